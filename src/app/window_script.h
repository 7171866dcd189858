// Scripts in the window: the driver's commands run between the window's frames, one line a
// frame, so a run under a virtual display can walk through the game and take screenshots.
#pragma once

#include <iosfwd>
#include <string>

#include "platform/window/window.h"

namespace vp {

class Driver;

// Opens the window with the commands of `scriptPath` fed to `driver` one line before each frame
// (answers and the summary on `out`) and the window-only command `screenshot FILE` added; each of
// the window's frames moves the game on by the driver's frame time, not real time. A
// screenshot in `window` is taken once the script is done; without one the window closes then.
// Returns the window's exit status when it failed, else the script's (2 errored, 1 a check
// failed, 0 all well); 2 when the script cannot be read.
int runWindowScript(Driver& driver, const std::string& scriptPath, WindowOptions window, std::ostream& out);

}  // namespace vp
