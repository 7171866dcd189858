// Routines: behaviour-owned coroutines that wait for frames, physics steps, game or real
// seconds, a condition, or another routine.
#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>
#include <string>

namespace vp {

// What a suspended routine waits for.
enum class WaitKind : uint8_t { None, NextFrame, PhysicsStep, GameSeconds, RealSeconds, Until, Routine };

struct WaitSpec {
    WaitKind kind = WaitKind::None;
    double seconds = 0;
    std::function<bool()> condition;
    uint32_t routineId = 0;
};

// The return type of a routine function: `vp::Routine blink() { co_await vp::nextFrame(); }`.
class Routine {
public:
    struct promise_type {
        WaitSpec wait;
        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = {}; }
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            reset();
            handle_ = o.handle_;
            o.handle_ = {};
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { reset(); }

    // Hands the coroutine over to the scheduler.
    Handle release() {
        Handle h = handle_;
        handle_ = {};
        return h;
    }
    explicit operator bool() const { return static_cast<bool>(handle_); }

private:
    void reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

// Awaitable that parks the routine on what it waits for.
struct WaitAwaiter {
    WaitSpec what;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) { h.promise().wait = std::move(what); }
    void await_resume() const noexcept {}
};

inline WaitSpec makeWait(WaitKind kind, double seconds = 0) {
    WaitSpec s;
    s.kind = kind;
    s.seconds = seconds;
    return s;
}
// Resume in the next frame's routine phase.
inline WaitAwaiter nextFrame() { return {makeWait(WaitKind::NextFrame)}; }
// Resume after the next physics step.
inline WaitAwaiter physicsStep() { return {makeWait(WaitKind::PhysicsStep)}; }
// Resume once `seconds` of game time have passed (frozen at time scale 0).
inline WaitAwaiter waitSeconds(double seconds) { return {makeWait(WaitKind::GameSeconds, seconds)}; }
// Resume once `seconds` of real time have passed (runs at time scale 0 too).
inline WaitAwaiter waitRealSeconds(double seconds) { return {makeWait(WaitKind::RealSeconds, seconds)}; }
// Resume in the first routine phase in which `condition` holds.
inline WaitAwaiter waitUntil(std::function<bool()> condition) {
    WaitSpec s = makeWait(WaitKind::Until);
    s.condition = std::move(condition);
    return {std::move(s)};
}
// Resume in the first routine phase in which `condition` no longer holds.
inline WaitAwaiter waitWhile(std::function<bool()> condition) {
    return waitUntil([c = std::move(condition)] { return !c(); });
}

// Names a started routine so it can be stopped; reads as finished once it ends.
struct RoutineHandle {
    uint32_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

// Awaitable that resumes when another routine has finished (or was stopped).
inline WaitAwaiter waitFor(RoutineHandle other) {
    WaitSpec s = makeWait(WaitKind::Routine);
    s.routineId = other.id;
    return {std::move(s)};
}

}  // namespace vp
