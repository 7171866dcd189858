// Screen capture: asks whatever draws the picture (the window) to save the next frame as a PNG.
// Headless there is no picture, so a request is refused with a log line.
#pragma once

#include <functional>
#include <string>

namespace vp {

class ScreenCapture {
public:
    // Installed by the front end that draws; returns whether the request was taken.
    void setHandler(std::function<bool(const std::string& path)> handler) { handler_ = std::move(handler); }
    // Saves the next drawn frame to `path`; false (with an error line) when nothing draws.
    bool capture(const std::string& path);

private:
    std::function<bool(const std::string&)> handler_;
};

// The process-wide screen capture.
ScreenCapture& screenCapture();

}  // namespace vp
