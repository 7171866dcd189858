// Browser: the system browser stand-in. It records the addresses opened.
#pragma once

#include <string>
#include <string_view>

namespace vp::sdk {

class Browser {
public:
    // Opens an address (records it as the last one).
    void open(std::string_view url);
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
