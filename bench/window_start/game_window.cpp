// The game's own start through its window, as the vorthane executable makes it: linked as that
// executable is, with the window front end loaded from the module beside it; the milliseconds
// from the launch to its first presented (and finished) frame printed (see start_clock.h).
// Usage: window_start_game START_NS [vorthane options...]
#include <cstdio>

#include "app/app.h"
#include "app/window_front_end.h"
#include "start_clock.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: window_start_game START_NS [vorthane options...]\n");
        return 2;
    }
    const char* start = argv[1];
    // The module the game would load when its window opens, loaded here to ask for the report.
    const vp::WindowFrontEnd* frontEnd = vp::windowFrontEnd();
    if (!frontEnd) return 1;
    frontEnd->onFirstWindowFrame([start] { bench::reportAndExit(start); });
    // The options after START_NS go to the game as its own command line.
    argv[1] = argv[0];
    return vp::runApp(argc - 1, argv + 1);
}
