// Guards the configured-call runner against calls that set each other off without end (two
// buttons whose clicks press each other): every running configured call is on a stack, and a
// call that would run a further time while already running kMaxCallReentries times, or that
// would nest past kMaxCallDepth calls, is refused with one error line naming the chain.
#pragma once

#include <string>

namespace vp {

struct EventCall;

// How many times one configured call (its target, component and method) may be running at once.
inline constexpr int kMaxCallReentries = 4;
// How many configured calls may be running inside each other at once.
inline constexpr int kMaxCallDepth = 64;

// Marks one configured call as running for its lifetime, when the guard lets it.
class EventCallScope {
public:
    // Enters `call` (which must outlive the scope); entered() is false, with an error line logged,
    // when it would re-enter itself or nest too deep.
    explicit EventCallScope(const EventCall& call);
    ~EventCallScope();
    EventCallScope(const EventCallScope&) = delete;
    EventCallScope& operator=(const EventCallScope&) = delete;
    // Whether the call may run.
    bool entered() const { return entered_; }

private:
    bool entered_ = false;
};

// The configured calls running now, outermost first: "Object:Type.method > ...", "" when none.
std::string runningCallChain();

}  // namespace vp
