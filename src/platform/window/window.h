// The desktop front end: an SDL2 window with an OpenGL 3.3 core picture (shaders that also fit
// OpenGL ES 3.0), real keyboard, mouse, touch and controller input, and the frame loop.
#pragma once

#include <functional>
#include <string>

#include "platform/render/image_pixels.h"

namespace vp {

// How the window opens and when it closes by itself.
struct WindowOptions {
    int width = 1280;              // initial client size in pixels (landscape 16:9)
    int height = 720;
    bool fullscreen = false;       // start in desktop fullscreen (F11 toggles it)
    bool vsync = true;             // wait for the display between frames
    bool glES = false;             // an OpenGL ES 3.0 context, as on Android (always there)
    std::string title = "Vorthane Prison";
    std::string screenshotPath;    // non-empty: write a PNG of the window, then close
    double screenshotAfter = 0;    // real seconds after start-up for that screenshot
    // Called once before each frame (a script's next line); returns false once it has nothing
    // more to do. While it is set, the screenshot above waits for it to be done; with no
    // screenshot asked for, the window closes when it is done.
    std::function<bool()> betweenFrames;
    // Recording and scripts: when positive, every frame moves the game on by exactly this many
    // seconds, whatever the real time, so the same run draws the same pictures.
    double fixedFrameSeconds = 0;
    // Recording: called with the pixels of every drawn frame (RGBA8, bottom row first), before
    // the frame shows.
    std::function<void(const ImagePixels&)> onFrameDrawn;
};

// Asks the open window to write a PNG of the next frame it draws (a later request for the same
// frame replaces it), `shrink` times smaller each way (1: as drawn). False, with nothing asked,
// when no window is open, `path` is empty or `shrink` is not 1..8.
bool requestWindowScreenshot(std::string path, int shrink = 1);
// Asks the open window to take a client size of `width` x `height` pixels before its next frame,
// leaving fullscreen for it. False, with nothing asked, when no window is open or a side is not
// above 0.
bool requestWindowSize(int width, int height);
// Whether every screenshot asked for by requestWindowScreenshot has been written so far.
bool windowScreenshotsWritten();
// Calls `handler` once, right after the next window presents its first frame and GL has
// finished drawing it (a start-up timing probe uses it); an empty handler asks for nothing.
void onFirstWindowFrame(std::function<void()> handler);

// Opens the window and runs the game in it until the window closes, engine().quitRequested()
// or a requested screenshot is written. Returns the exit status (0 fine, 1 no window or GL,
// 2 a screenshot could not be written). The scene to show is loaded by the caller.
int runWindow(const WindowOptions& options);

}  // namespace vp
