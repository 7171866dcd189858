#include "platform/sdk/browser.h"

#include <cctype>

#include "platform/engine/log.h"

namespace vp::sdk {

namespace {

// The schemes the browser is handed. A platform whose store has an address scheme of its own
// adds it here; the desktop has none.
constexpr std::string_view kSchemes[] = {"https", "http"};

bool sameLetters(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

}  // namespace

bool Browser::acceptable(std::string_view url) {
    for (const char c : url) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte == 0x7f) return false;
    }
    const size_t colon = url.find(':');
    if (colon == std::string_view::npos) return false;
    bool known = false;
    for (std::string_view scheme : kSchemes) known = known || sameLetters(url.substr(0, colon), scheme);
    const std::string_view rest = url.substr(colon + 1);
    // "//" and a host: "https:///x" and "https:" alone name no page.
    return known && rest.size() > 2 && rest.substr(0, 2) == "//" && rest[2] != '/';
}

bool Browser::open(std::string_view url) {
    if (!acceptable(url)) {
        log::error("Browser refused \"" + log::escaped(url) + "\": only http and https addresses are opened");
        return false;
    }
    last_ = std::string(url);
    ++count_;
    log::info("Browser opened " + last_);
    return true;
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
