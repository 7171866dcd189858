// The executable's start-up: the command line, the data and content folders, and the headless
// run (shared/driver.md, docs/driver-extensions.md).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vp {

// What the command line asked for.
struct AppOptions {
    bool headless = false;
    bool help = false;
    std::string script = "-";      // "-": standard input
    std::string dataDir;           // empty: the per-user data folder
    std::string settingsFile;      // empty: settings.json in the data folder, when there is one
    std::optional<uint64_t> seed;
    double frameDt = 1.0 / 60.0;
    std::string clock;             // empty: the system clock
    bool freshData = false;
    std::string contentDir;        // empty: the built-in content folder
    std::string screenshot;        // window: write a PNG of the window to this file, then exit
    double screenshotAfter = 0;    // window: real seconds before that screenshot
    int width = 1280;              // the window's size (headless: the screen's), in pixels
    int height = 720;
};

// Reads the arguments after the program name ("--opt value" or "--opt=value"); false with
// `error` on an unknown option, a missing or bad value.
bool parseAppOptions(const std::vector<std::string>& args, AppOptions& out, std::string& error);
// The usage text, one option a line.
std::string appUsage();
// The per-user data folder: $XDG_DATA_HOME/vorthane, else ~/.local/share/vorthane.
std::string defaultDataDir();
// The content folder the build was made with, else ./content next to the executable.
std::string defaultContentDir();
class Driver;

// Adds the driver's systems to the frame: the input phase applies the driver's queued input and
// latches the input model; the end of the frame runs scene loads and commits the store.
void installFrameSystems(Driver& driver);
// Takes those systems out again.
void removeFrameSystems();
// The whole program: start-up, the script, shut-down; returns the exit status.
int runApp(int argc, char** argv);

}  // namespace vp
