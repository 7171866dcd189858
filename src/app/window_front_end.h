// Finds the window front end: linked into this program, or else the module beside the executable,
// loaded on first use (a headless run that never asks for it never maps SDL).
#pragma once

#include "platform/window/front_end.h"

namespace vp {

// The front end's table, loading the module on the first call; null, after logging why, when
// there is none to load.
const WindowFrontEnd* windowFrontEnd();

}  // namespace vp
