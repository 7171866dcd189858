/*
 * Turns the command line into options, brings the game up around them, plays it and takes it down
 * again, giving the process its exit status. Control runs through runApp: parseAppOptions fills an
 * AppOptions, the folder helpers supply paths left empty, then settings, seed, clock, store,
 * services and the scene catalogue are set up in that order before scene 0 loads. From there
 * either the driver reads commands or a window runs. The engine, input, store and scenes are
 * process-wide objects, so the steps share them without passing them along. The frame systems
 * refer to a Driver owned by runApp and must be removed before it is destroyed.
 */
#include "app/app.h"

#include <unistd.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <system_error>

#include "app/data_folder.h"
#include "app/driver.h"
#include "app/script_text.h"
#include "app/window_front_end.h"
#include "app/window_script.h"
#include "platform/animation/animation_system.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_2d.h"
#include "platform/audio/audio_system.h"
#include "platform/render/render_system.h"
#include "platform/sdk/crash_reports.h"
#include "platform/sdk/notifications.h"
#include "platform/sdk/services.h"
#include "platform/transition/fader.h"
#include "platform/ui/event_system.h"
#include "platform/engine/clock.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/random.h"
#include "platform/engine/settings.h"
#include "platform/input/input.h"
#include "platform/prefs/prefs.h"
#include "platform/scene/scene_manager.h"

namespace vp {

namespace fs = std::filesystem;

namespace {

// Upper bound for --frame-dt, itself allowed: 10 is taken, 10.5 refused. The error text prints
// this constant, so the two stay in step.
constexpr double kMaxFrameDt = 10;

// Succeeds only if the whole text is one number that fits 64 bits: "12x" stops at the x, "-1" has
// no unsigned reading, and a value past UINT64_MAX reports out of range. After false, out may
// still hold a partial result (12 for "12x"), so callers must not use it.
bool readUnsigned(std::string_view text, uint64_t& out) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return !text.empty() && ec == std::errc() && end == text.data() + text.size();
}

// Follows Linux's link to the running program, so the answer does not depend on the directory the
// game was launched from. That directory is only the fallback when the link cannot be read.
std::string executableDir() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::current_path(ec).string() : exe.parent_path().string();
}

// Returns the exit status 2, the same as for a bad command line, so callers can report and return
// in one statement. It undoes nothing: whatever the caller has installed by then it must remove
// first.
int startFailure(const std::string& what) {
    log::error(what);
    std::cerr << "vorthane: " << what << "\n";
    return 2;
}

}  // namespace

// The two folder defaults are worked out at the call, so the text shows the real paths for this
// user and build. The 1/60 and 1280x720 are plain text and have to be changed together with
// AppOptions.
std::string appUsage() {
    return "usage: vorthane [--headless] [--script FILE|-] [--data-dir DIR] [--settings FILE]\n"
           "                [--seed N] [--frame-dt SECONDS] [--clock ISO-8601]\n"
           "                [--fresh-data] [--content DIR] [--screenshot FILE] [--screenshot-after S]\n"
           "                [--window-size WxH]\n"
           "  --headless        no window, no audio; commands from the script (shared/driver.md)\n"
           "  --script FILE|-   the commands, one a line (default and '-': standard input)\n"
           "  --data-dir DIR    progress store, logs, downloads (default: " + defaultDataDir() + ")\n"
           "  --settings FILE   the settings file (default: settings.json in the data folder)\n"
           "  --seed N          seeds every random draw\n"
           "  --frame-dt S      real seconds per frame (default 1/60)\n"
           "  --clock ISO       the wall clock at start, e.g. 2026-03-15T10:00:00Z\n"
           "  --fresh-data      empty the data folder first (only a folder the game wrote)\n"
           "  --content DIR     the content folder (default: " + defaultContentDir() + ")\n"
           "  --screenshot FILE window: write a PNG of the window, then exit\n"
           "  --screenshot-after S  window: real seconds before the screenshot (default 0)\n"
           "  --window-size WxH the window's size (headless: the screen's), e.g. 800x1280 (default 1280x720)\n";
}

// Resets out first, so nothing survives from an earlier call. A repeated option keeps its last
// value, and after a failure out holds whatever was read before the bad argument.
bool parseAppOptions(const std::vector<std::string>& args, AppOptions& out, std::string& error) {
    out = {};
    for (size_t i = 0; i < args.size(); ++i) {
        std::string arg = args[i];
        std::optional<std::string> inlineValue;
        // Splits at the first '=' only, so "--data-dir=/a=b" gives the value "/a=b". An argument
        // without the leading dashes is left whole.
        if (size_t eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            inlineValue = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
        }
        // For options that are on by being present: "--headless=1" is refused, not quietly read as
        // on.
        auto flag = [&](bool& target) {
            if (inlineValue) {
                error = arg + " takes no value";
                return false;
            }
            target = true;
            return true;
        };
        // Takes the inline value, or else the next argument whatever it looks like, so "--script
        // --seed" names a script called "--seed". Advancing i here keeps the loop from reading the
        // value as an option. Empty values are refused because an empty string in AppOptions means
        // "use the default".
        auto value = [&](std::string& target) {
            if (inlineValue) {
                target = *inlineValue;
            } else if (i + 1 < args.size()) {
                target = args[++i];
            } else {
                error = arg + " needs a value";
                return false;
            }
            if (target.empty()) {
                error = arg + " needs a value";
                return false;
            }
            return true;
        };
        std::string v;
        if (arg == "--headless") {
            if (!flag(out.headless)) return false;
        } else if (arg == "--fresh-data") {
            if (!flag(out.freshData)) return false;
        } else if (arg == "--help" || arg == "-h") {
            if (!flag(out.help)) return false;
        } else if (arg == "--script") {
            if (!value(out.script)) return false;
        } else if (arg == "--data-dir") {
            if (!value(out.dataDir)) return false;
        } else if (arg == "--settings") {
            if (!value(out.settingsFile)) return false;
        } else if (arg == "--content") {
            if (!value(out.contentDir)) return false;
        } else if (arg == "--clock") {
            if (!value(out.clock)) return false;
        } else if (arg == "--screenshot") {
            if (!value(out.screenshot)) return false;
        } else if (arg == "--screenshot-after") {
            if (!value(v)) return false;
            auto after = script::readNumber(v);
            // Written as a negated >= so that a NaN, which fails every comparison, is refused as
            // well; a plain "< 0" would let it through.
            if (!after || !(*after >= 0)) {
                error = "--screenshot-after takes seconds, 0 or more, got " + v;
                return false;
            }
            out.screenshotAfter = *after;
        } else if (arg == "--window-size") {
            if (!value(v)) return false;
            auto size = script::readScreenSize(v);
            if (!size) {
                error = "--window-size takes WIDTHxHEIGHT, each " + std::to_string(script::kMinScreenSide) + ".." +
                        std::to_string(script::kMaxScreenSide) + ", got " + v;
                return false;
            }
            out.width = size->first;
            out.height = size->second;
        } else if (arg == "--seed") {
            uint64_t seed = 0;
            if (!value(v)) return false;
            if (!readUnsigned(v, seed)) {
                error = "--seed takes a whole number 0.." + std::to_string(UINT64_MAX) + ", got " + v;
                return false;
            }
            // Stored as an optional, so "--seed 0" is a real seed and differs from giving none.
            out.seed = seed;
        } else if (arg == "--frame-dt") {
            if (!value(v)) return false;
            auto dt = script::readNumber(v);
            // The negated test catches NaN along with zero and negatives; the upper bound also
            // stops infinity.
            if (!dt || !(*dt > 0) || *dt > kMaxFrameDt) {
                error = "--frame-dt takes seconds above 0 and at most " + script::formatNumber(kMaxFrameDt) + ", got " + v;
                return false;
            }
            out.frameDt = *dt;
        } else {
            // Prints args[i], not arg, so the message shows the argument as typed, with any
            // "=value" part.
            error = "unknown argument " + args[i];
            return false;
        }
    }
    return true;
}

// A relative XDG_DATA_HOME is passed over as if unset. With no usable variable at all, the folder
// goes under the current directory.
std::string defaultDataDir() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg && fs::path(xdg).is_absolute()) return (fs::path(xdg) / "vorthane").string();
    const char* home = std::getenv("HOME");
    if (home && *home) return (fs::path(home) / ".local" / "share" / "vorthane").string();
    return (fs::current_path() / "vorthane-data").string();
}

std::string defaultContentDir() {
    fs::path beside = fs::path(executableDir()) / "content";
#ifdef VORTHANE_CONTENT_DIR
    std::error_code ec;
    // The folder beside the executable wins only when it exists and the built-in one does not. If
    // both are missing the built-in path is returned, and the catalogue error then names it.
    if (fs::is_directory(VORTHANE_CONTENT_DIR, ec) || !fs::is_directory(beside, ec)) return VORTHANE_CONTENT_DIR;
#endif
    return beside.string();
}

// The input system keeps a reference to the driver, so the driver must outlive it. Queued input is
// delivered before beginFrame, so that it belongs to the frame being started.
void installFrameSystems(Driver& driver) {
    Engine& eng = engine();
    eng.addSystem(Phase::Input, "driver.input", [&driver, &eng] {
        driver.deliverInput();
        input().beginFrame(static_cast<float>(eng.time().unscaledDeltaTime));
    });
    // The platform's own systems: UI events after the frame's input is latched, then the
    // animators, the picture, the fader and the sound.
    installEventSystem();
    installPhysics();
    installPhysics2D();
    installAnimation();
    installRender();
    installFader();
    installAudio();
    eng.addSystem(Phase::EndOfFrame, "driver.scenes", [] { scenes().endOfFrame(); });
    eng.addSystem(Phase::EndOfFrame, "driver.prefs", [] { prefs().endFrame(); });
}

// Finds the systems by name, so these strings must match those in installFrameSystems. The
// platform's own systems are not taken out here.
void removeFrameSystems() {
    engine().removeSystem("driver.input");
    engine().removeSystem("driver.scenes");
    engine().removeSystem("driver.prefs");
}

int runApp(int argc, char** argv) {
    // Guards against argc being 0, where skipping the program name would start the range past its
    // end.
    std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    AppOptions opt;
    std::string error;
    if (!parseAppOptions(args, opt, error)) {
        std::cerr << "vorthane: " << error << "\n" << appUsage();
        return 2;
    }
    if (opt.help) {
        std::cout << appUsage();
        return 0;
    }
    // Declared out here because in may point to it until the driver has finished. Opening the
    // script before the data folder is touched means a mistyped name ends the run before
    // --fresh-data empties anything.
    std::ifstream file;
    std::istream* in = &std::cin;
    if (opt.headless && opt.script != "-") {
        file.open(opt.script);
        if (!file) return startFailure("cannot read the script " + opt.script);
        in = &file;
    }

    const std::string dataDir = opt.dataDir.empty() ? defaultDataDir() : opt.dataDir;
    // Has to come before the settings and the store are opened from this folder.
    if (opt.freshData && !emptyDataFolder(dataDir, error)) return startFailure(error);
    prepareDataFolder(dataDir);
    std::error_code ec;

    // Start-up, in the order a device build goes through it.
    if (!opt.settingsFile.empty()) {
        // A file named on the command line must exist; a missing settings.json in the data folder
        // is simply skipped.
        if (!fs::is_regular_file(opt.settingsFile, ec)) return startFailure("no settings file " + opt.settingsFile);
        settings::load(opt.settingsFile);
    } else if (fs::path s = fs::path(dataDir) / "settings.json"; fs::is_regular_file(s, ec)) {
        settings::load(s.string());
    }
    // Seed and clock are set ahead of the services and scene 0, so start-up code that draws
    // numbers or reads the time already gets the requested values.
    if (opt.seed) random::seed(*opt.seed);
    if (!opt.clock.empty() && !wallClock().setFromIso(opt.clock))
        return startFailure("cannot read --clock " + opt.clock + " (YYYY-MM-DDTHH:MM[:SS][Z|+HH:MM])");
    prefs().open(dataDir);
    sdk::setDataDir(dataDir);
    // Local notifications: the desktop's service in the window; headless runs only record them.
    if (!opt.headless) sdk::notifications().setBackend(sdk::desktopNotificationBackend("Vorthane Prison"));
    sdk::notifications().start();
    sdk::crashReports().start();
    const std::string content = opt.contentDir.empty() ? defaultContentDir() : opt.contentDir;
    if (!scenes().init(content)) return startFailure("cannot read the scene catalogue in " + content);

    Driver driver(opt.frameDt);
    installFrameSystems(driver);
    // Set before scene 0 loads, so its objects start with the requested screen size.
    input().setScreenSize(opt.width, opt.height);
    if (!scenes().loadNow(0)) {
        // The driver is destroyed on this return, so the system that refers to it goes first.
        removeFrameSystems();
        return startFailure("cannot load scene 0: " + scenes().lastError());
    }

    int status = 0;
    if (opt.headless) {
        status = driver.run(*in, std::cout);
    } else {
        WindowOptions window;
        window.screenshotPath = opt.screenshot;
        window.screenshotAfter = opt.screenshotAfter;
        window.width = opt.width;
        window.height = opt.height;
        // VORTHANE_GL=es tries the OpenGL ES 3.0 path of phones on a desktop.
        const char* gl = std::getenv("VORTHANE_GL");
        window.glES = gl && std::string_view(gl) == "es";
        // A --script in the window runs one line a frame ('-', the default, means none).
        if (opt.script != "-") {
            status = runWindowScript(driver, opt.script, window, std::cout);
        } else if (const WindowFrontEnd* frontEnd = windowFrontEnd()) {
            status = frontEnd->runWindow(window);
        } else {
            // No front end is available to open a window; the run still goes through the shut-down
            // below and ends with 1, distinct from the 2 of a failed start.
            status = 1;
        }
    }

    engine().reset();  // the objects' disabled and destroyed hooks, as when the game closes
    removeFrameSystems();
    // Closed after the engine is emptied, so the store is still open while the objects' last hooks
    // run.
    prefs().close();
    return status;
}

}  // namespace vp
