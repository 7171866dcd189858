#include "platform/sdk/browser.h"

#include "platform/engine/log.h"

namespace vp::sdk {

void Browser::open(std::string_view url) {
    last_ = std::string(url);
    ++count_;
    log::info("Browser opened " + last_);
}

void Browser::reset() {
    last_.clear();
    count_ = 0;
}

Browser& browser() {
    static Browser b;
    return b;
}

}  // namespace vp::sdk
