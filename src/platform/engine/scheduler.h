// The engine's timed calls and routines (internal to the engine).
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/routine.h"

namespace vp {

// Holds the state behind timed calls and routines. Behaviours keep the slots and ids of their own
// entries, and the functions here keep those lists in step as entries start and end.
struct Engine::Scheduler {
    explicit Scheduler(Engine& e) : engine(e) {}
    ~Scheduler();

    // --- Timed calls ---
    struct TimedCall {
        double due = 0;
        double period = -1;  // < 0: once
        Behaviour* owner = nullptr;
        const MethodInfo* method = nullptr;
        // True until schedule() fills the slot, and again while a one-shot runs, so that its slot
        // is freed afterwards.
        bool cancelled = true;
    };
    struct Due {
        double due;
        uint64_t seq;
        uint32_t slot;
        bool operator>(const Due& o) const { return due != o.due ? due > o.due : seq > o.seq; }
    };
    void schedule(Behaviour* owner, std::string_view method, double delay, double period);
    void cancel(Behaviour* owner, std::string_view method);  // empty name: all of them
    int count(const Behaviour* owner, std::string_view method) const;
    void runDueCalls(double now);

    // --- Routines ---
    struct RoutineState {
        Routine::Handle handle;
        Behaviour* owner = nullptr;
        std::string name;
        bool running = false;
        // Set when a routine is stopped during its own step; the coroutine cannot be destroyed
        // while it runs, so resume() finishes it once the step returns.
        bool stopped = false;
        std::function<bool()> condition;
        // Ids of routines to resume when this one ends, however it ends through finish().
        std::vector<uint32_t> waiters;
        int64_t queuedFrame = 0;  // frame in which it began waiting for the next frame
    };
    struct Wake {
        double at;
        uint64_t seq;
        uint32_t id;
        bool operator>(const Wake& o) const { return at != o.at ? at > o.at : seq > o.seq; }
    };
    RoutineHandle start(Behaviour* owner, Routine routine, std::string_view name);
    void stop(uint32_t id);
    void stopNamed(Behaviour* owner, std::string_view name);
    void stopAll(Behaviour* owner);
    // Still true for a routine stopped inside its own step, until that step returns.
    bool running(uint32_t id) const { return routines.count(id) != 0; }
    void resume(uint32_t id);
    void finish(uint32_t id);
    void runRoutines();
    void runPhysicsRoutines();
    void clear();

    Engine& engine;
    // Slots are referred to by index, since a reference is lost when the vector grows.
    std::vector<TimedCall> calls;
    std::vector<uint32_t> freeCalls;
    std::vector<Due> callHeap;
    // Shared by all three heaps; it orders entries with equal times and tells runRoutines() which
    // waits are new.
    uint64_t seq = 0;
    bool runningCalls = false;
    int zeroDelayChain = 0;
    static constexpr int kZeroDelayChainLimit = 10000;

    std::unordered_map<uint32_t, std::unique_ptr<RoutineState>> routines;
    uint32_t nextRoutineId = 1;
    std::vector<uint32_t> nextFrameQueue, physicsQueue, untilQueue;
    std::vector<uint32_t> scratch;  // the batch being resumed
    std::vector<Wake> gameWaits, realWaits;
};

}  // namespace vp
