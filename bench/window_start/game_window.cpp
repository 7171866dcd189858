// The game's own start through its window (the same start-up as the vorthane executable), the
// milliseconds from the launch to its first presented frame printed (see start_clock.h).
// Usage: window_start_game START_NS [vorthane options...]
#include <epoxy/gl.h>

#include <cstdio>

#include "app/app.h"
#include "platform/window/window.h"
#include "start_clock.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: window_start_game START_NS [vorthane options...]\n");
        return 2;
    }
    const char* start = argv[1];
    vp::onFirstWindowFrame([start] {
        glFinish();
        bench::reportAndExit(start);
    });
    // The options after START_NS go to the game as its own command line.
    argv[1] = argv[0];
    return vp::runApp(argc - 1, argv + 1);
}
