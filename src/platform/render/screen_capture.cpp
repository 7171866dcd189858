/*
 * Hands a capture request to the installed handler, or refuses it with an error line while none is
 * set.
 */
#include "platform/render/screen_capture.h"

#include "platform/engine/log.h"

namespace vp {

ScreenCapture& screenCapture() {
    static ScreenCapture c;
    return c;
}

bool ScreenCapture::capture(const std::string& path) {
    if (!handler_) {
        log::error("Screen capture: no picture is drawn in this run; " + path + " not written");
        return false;
    }
    return handler_(path);
}

}  // namespace vp
