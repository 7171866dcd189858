// Browser: the system browser stand-in. It records the addresses opened.
#pragma once

#include <string>
#include <string_view>

namespace vp::sdk {

class Browser {
public:
    // Opens a web address (records it as the last one) and returns true. Anything else — another
    // scheme (file:, javascript:), no host, spaces or control characters — is refused with an
    // error line and false.
    bool open(std::string_view url);
    // Whether open() would take this address.
    static bool acceptable(std::string_view url);
    // The last address opened, "" when none.
    const std::string& lastOpened() const { return last_; }
    int openCount() const { return count_; }
    // Back to the state at start-up (tests).
    void reset();

private:
    std::string last_;
    int count_ = 0;
};

// The process-wide browser.
Browser& browser();

}  // namespace vp::sdk
