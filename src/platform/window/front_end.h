// The window front end's entry points as one table. The game's executable maps the front end (and
// SDL with it) as a module only when it opens a window or draws a uishot, so a headless run does
// not pay for loading SDL's hundred libraries; programs that link the front end in use it directly.
#pragma once

#include <functional>
#include <string>

#include "platform/engine/math.h"
#include "platform/window/window.h"

namespace vp {

// What the app reaches in the front end.
struct WindowFrontEnd {
    int (*runWindow)(const WindowOptions& options);     // see runWindow in window.h
    bool (*requestWindowScreenshot)(std::string path, int shrink);  // see requestWindowScreenshot in window.h
    bool (*requestWindowSize)(int width, int height);                // see requestWindowSize in window.h
    // Draws the UI draw list in software at `width` x `height` over `background`, with pictures
    // from `contentDir`, and writes it to `path` as a PNG; "" when done, else the error to show.
    std::string (*writeUiShot)(const std::string& path, const std::string& contentDir, int width, int height,
                               Color background);
    void (*onFirstWindowFrame)(std::function<void()> handler);      // see onFirstWindowFrame in window.h
};

}  // namespace vp

// The table of the front end this module (or program) holds; never null.
extern "C" const vp::WindowFrontEnd* vorthaneWindowFrontEnd();
