/*
 * Runs methods by name after a delay, once or repeatedly, and steps coroutines that wait for a
 * frame, a physics step, a time, a condition or another routine. A timed call lives in a slot of
 * `calls`, with one entry in a heap ordered by due time. A routine lives in `routines` under its
 * id, and the wait queues hold only ids, so an id whose routine has ended is skipped when its turn
 * comes. resume() runs one step and files the routine under its next wait; finish() removes it and
 * resumes those waiting for it.
 */
#include "platform/engine/scheduler.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/engine/log.h"
#include "platform/reflect/registry.h"

namespace vp {

namespace {
// std::greater turns the standard max-heap into a min-heap, so front() is the earliest entry.
// Equal times fall back to the sequence number: of two entries due at 2.0 with numbers 5 and 3,
// number 3 comes out first.
template <class T>
void heapPush(std::vector<T>& heap, T item) {
    heap.push_back(item);
    std::push_heap(heap.begin(), heap.end(), std::greater<T>());
}
template <class T>
T heapPop(std::vector<T>& heap) {
    std::pop_heap(heap.begin(), heap.end(), std::greater<T>());
    T item = heap.back();
    heap.pop_back();
    return item;
}
std::string ownerName(const Behaviour* b) {
    const TypeInfo* t = typeOf(b);
    return (b->object() ? b->object()->name : std::string("?")) + "." + (t ? t->name : std::string("?"));
}
}  // namespace

// The exception goes no further than this. The coroutine then reaches its final suspend point,
// where resume() sees done() and finishes it, so routines waiting for it go on as after a normal
// end.
void Routine::promise_type::unhandled_exception() {
    log::error("A routine threw an exception and was stopped");
}

Engine::Scheduler::~Scheduler() { clear(); }

// --- Timed calls ---

void Engine::Scheduler::schedule(Behaviour* owner, std::string_view name, double delay, double period) {
    if (!owner || owner->destroyed()) return;
    const TypeInfo* type = typeOf(owner);
    const MethodInfo* m = type ? type->method(name) : nullptr;
    if (!m) {
        log::error("Trying to Invoke method: " + ownerName(owner) + "." + std::string(name) + " couldn't be called.");
        return;
    }
    if (!m->params.empty()) {
        log::error("Trying to Invoke method: " + ownerName(owner) + "." + std::string(name) +
                   " couldn't be called: it takes arguments.");
        return;
    }
    // A repeat is queued again at its due time plus the period, so a period of 0 would stay due
    // and keep runDueCalls() looping. A period of 0 or 0.00005 becomes a single call; a negative
    // one already means once.
    if (period == 0 || (period > 0 && period < 1e-4)) {
        log::error("InvokeRepeating of " + std::string(name) + " needs a period above 0; calling it once");
        period = -1;
    }
    uint32_t slot;
    // A slot enters `freeCalls` only after its heap entry has been popped, so a slot has at most
    // one entry in the heap. Reusing it sooner would let the old entry fire the new call.
    if (!freeCalls.empty()) {
        slot = freeCalls.back();
        freeCalls.pop_back();
    } else {
        slot = static_cast<uint32_t>(calls.size());
        calls.emplace_back();
    }
    double due = engine.time().time + std::max(0.0, delay);
    // Calls made with no delay from inside timed calls run in the same phase, but a chain that
    // keeps scheduling itself is cut after a bound and goes on in the next frame instead of
    // holding this one forever.
    if (runningCalls && delay <= 0 && ++zeroDelayChain > kZeroDelayChainLimit) {
        // True for one value of the counter only, so the error is logged once per phase however
        // long the chain gets.
        if (zeroDelayChain == kZeroDelayChainLimit + 1)
            log::error("Timed call " + ownerName(owner) + "." + std::string(name) +
                       " keeps scheduling calls with no delay; the rest wait for the next frame");
        // The smallest double above the current time: late enough to miss a phase running at that
        // time, early enough to be due as soon as time advances.
        due = std::nextafter(engine.time().time, std::numeric_limits<double>::infinity());
    }
    calls[slot] = TimedCall{due, period, owner, m, false};
    owner->timedCalls_.push_back(slot);
    heapPush(callHeap, Due{due, seq++, slot});
}

// Only marks the call and takes it off the owner's list. The heap entry stays until it is due,
// when runDueCalls() drops it and frees the slot.
void Engine::Scheduler::cancel(Behaviour* owner, std::string_view name) {
    auto& list = owner->timedCalls_;
    for (size_t i = 0; i < list.size();) {
        TimedCall& c = calls[list[i]];
        if (name.empty() || c.method->name == name) {
            c.cancelled = true;
            // The last element fills the gap, so `i` stays put to have that element checked too.
            list[i] = list.back();
            list.pop_back();
        } else {
            ++i;
        }
    }
}

int Engine::Scheduler::count(const Behaviour* owner, std::string_view name) const {
    int n = 0;
    for (uint32_t slot : owner->timedCalls_)
        if (name.empty() || calls[slot].method->name == name) ++n;
    return n;
}

void Engine::Scheduler::runDueCalls(double now) {
    runningCalls = true;
    zeroDelayChain = 0;
    // Resets the flag on every way out, including an exception from a called method. Left set, it
    // would make later calls with no delay count towards the chain limit.
    struct Clear {
        bool& flag;
        ~Clear() { flag = false; }
    } clear{runningCalls};
    while (!callHeap.empty() && callHeap.front().due <= now) {
        Due d = heapPop(callHeap);
        if (calls[d.slot].cancelled) {
            freeCalls.push_back(d.slot);
            continue;
        }
        Behaviour* owner = calls[d.slot].owner;
        const MethodInfo* m = calls[d.slot].method;
        if (calls[d.slot].period < 0) {
            // A one-shot leaves the pending list before it runs, so it can schedule itself again.
            calls[d.slot].cancelled = true;
            auto& list = owner->timedCalls_;
            list.erase(std::find(list.begin(), list.end(), d.slot));
        }
        std::string error;
        if (!m->invoke(static_cast<Component*>(owner), {}, nullptr, error))
            log::error("Timed call " + ownerName(owner) + "." + m->name + " failed: " + error);
        TimedCall& c = calls[d.slot];  // the vector may have grown inside the call
        // Set for a one-shot above, or by cancel() when a repeating call cancels itself while
        // running.
        if (c.cancelled) {
            freeCalls.push_back(d.slot);
            continue;
        }
        // Counts from the due time, not from `now`, so repeats do not drift and missed ones are
        // caught up. With now = 10, due = 9 and period = 0.5 the call runs for 9, 9.5 and 10, and
        // is queued for 10.5.
        c.due = d.due + c.period;
        heapPush(callHeap, Due{c.due, seq++, d.slot});
    }
}

// --- Routines ---

RoutineHandle Engine::Scheduler::start(Behaviour* owner, Routine routine, std::string_view name) {
    if (!routine) return {};
    if (!owner || owner->destroyed() || !owner->object() || !owner->object()->activeInHierarchy()) {
        log::error("Coroutine couldn't be started because the the game object '" +
                   (owner && owner->object() ? owner->object()->name : std::string("?")) + "' is inactive!");
        return {};
    }
    uint32_t id = nextRoutineId++;
    // Keeps 0 from being given out as an id when the counter wraps.
    if (nextRoutineId == 0) nextRoutineId = 1;
    auto state = std::make_unique<RoutineState>();
    state->handle = routine.release();
    state->owner = owner;
    state->name = std::string(name);
    routines.emplace(id, std::move(state));
    owner->routines_.push_back(id);
    // The first step runs before start() returns, so the routine may already be over when the
    // caller gets its handle. It has to be in both lists by now, because the step may stop it or
    // start others.
    resume(id);
    return RoutineHandle{id};
}

void Engine::Scheduler::resume(uint32_t id) {
    auto it = routines.find(id);
    if (it == routines.end()) return;
    // The state sits behind a unique_ptr, so `s` stays valid if the step starts routines and the
    // map rehashes.
    RoutineState* s = it->second.get();
    if (s->stopped || s->running) return;
    s->running = true;
    s->handle.resume();
    s->running = false;
    if (s->stopped || s->handle.done()) {
        finish(id);
        return;
    }
    WaitSpec wait = std::move(s->handle.promise().wait);
    s->handle.promise().wait = WaitSpec{};
    switch (wait.kind) {
        case WaitKind::None:
        case WaitKind::NextFrame:
            s->queuedFrame = engine.time().frameCount;
            nextFrameQueue.push_back(id);
            break;
        case WaitKind::PhysicsStep: physicsQueue.push_back(id); break;
        case WaitKind::GameSeconds:
            heapPush(gameWaits, Wake{engine.time().time + std::max(0.0, wait.seconds), seq++, id});
            break;
        case WaitKind::RealSeconds:
            heapPush(realWaits, Wake{engine.time().realtimeSinceStartup + std::max(0.0, wait.seconds), seq++, id});
            break;
        case WaitKind::Until:
            s->condition = std::move(wait.condition);
            untilQueue.push_back(id);
            break;
        case WaitKind::Routine: {
            auto child = routines.find(wait.routineId);
            // A routine that waits for one already over, or for itself, would never be woken; it
            // goes on in the next frame instead.
            if (child == routines.end() || child->first == id) {
                s->queuedFrame = engine.time().frameCount;
                nextFrameQueue.push_back(id);
            } else {
                child->second->waiters.push_back(id);
            }
            break;
        }
    }
}

void Engine::Scheduler::finish(uint32_t id) {
    auto it = routines.find(id);
    if (it == routines.end()) return;
    RoutineState* s = it->second.get();
    if (s->running) {  // stopped from inside its own step: it ends when the step does
        s->stopped = true;
        // It no longer belongs to its behaviour, which may be freed before the step ends.
        if (s->owner) {
            auto& list = s->owner->routines_;
            auto pos = std::find(list.begin(), list.end(), id);
            if (pos != list.end()) list.erase(pos);
            s->owner = nullptr;
        }
        return;
    }
    std::unique_ptr<RoutineState> state = std::move(it->second);
    // Out of the map before the frame is destroyed: destructors of the coroutine's locals run
    // then, and a call they make with this id must find nothing.
    routines.erase(it);
    if (state->handle) state->handle.destroy();
    if (state->owner) {
        auto& list = state->owner->routines_;
        auto pos = std::find(list.begin(), list.end(), id);
        if (pos != list.end()) list.erase(pos);
    }
    // Waiters go on at once, within this call; those stopped in the meantime are ignored by
    // resume().
    for (uint32_t waiter : state->waiters) resume(waiter);
}

void Engine::Scheduler::stop(uint32_t id) { finish(id); }

void Engine::Scheduler::stopNamed(Behaviour* owner, std::string_view name) {
    // finish() edits the owner's list, so the ids are gathered first.
    std::vector<uint32_t> ids;
    for (uint32_t id : owner->routines_)
        if (routines.at(id)->name == name) ids.push_back(id);
    for (uint32_t id : ids) finish(id);
}

void Engine::Scheduler::stopAll(Behaviour* owner) {
    std::vector<uint32_t> ids = owner->routines_;
    for (uint32_t id : ids) finish(id);
}

void Engine::Scheduler::runRoutines() {
    // The queues and the scratch batch trade buffers, so a steady frame allocates nothing.
    std::vector<uint32_t>& batch = scratch;
    // runPhysicsRoutines() uses the same buffer, so neither may be called from inside a routine's
    // step.
    batch.clear();
    batch.swap(nextFrameQueue);
    // A routine that began waiting earlier in this frame (a first-frame hook, a physics step,
    // an update) waits for the next one.
    const int64_t frame = engine.time().frameCount;
    for (uint32_t id : batch) {
        auto it = routines.find(id);
        if (it == routines.end()) continue;
        // A routine queued in frame 7 is put back during frame 7 and resumed in frame 8.
        if (it->second->queuedFrame >= frame) nextFrameQueue.push_back(id);
        else resume(id);
    }

    // Only waits that were pending when the phase began wake in it.
    uint64_t limit = seq;
    double now = engine.time().time;
    // A routine that waits 0 seconds again gets a number at or above `limit`, which ends the loop
    // instead of spinning in this frame.
    while (!gameWaits.empty() && gameWaits.front().at <= now && gameWaits.front().seq < limit)
        resume(heapPop(gameWaits).id);
    double real = engine.time().realtimeSinceStartup;
    while (!realWaits.empty() && realWaits.front().at <= real && realWaits.front().seq < limit)
        resume(heapPop(realWaits).id);

    batch.clear();
    batch.swap(untilQueue);
    for (uint32_t id : batch) {
        auto it = routines.find(id);
        if (it == routines.end()) continue;
        RoutineState* s = it->second.get();
        if (s->condition && !s->condition()) {
            untilQueue.push_back(id);
            continue;
        }
        // Cleared before the step, because resume() may store the condition of the next wait here.
        s->condition = nullptr;
        resume(id);
    }
}

void Engine::Scheduler::runPhysicsRoutines() {
    std::vector<uint32_t>& batch = scratch;
    batch.clear();
    // A routine that waits for another physics step lands in the emptied queue and runs in the
    // next call, not in this one.
    batch.swap(physicsQueue);
    for (uint32_t id : batch) resume(id);
}

// Ends everything without resuming any waiters, unlike finish().
void Engine::Scheduler::clear() {
    for (auto& [id, s] : routines)
        if (s->handle) s->handle.destroy();
    routines.clear();
    nextFrameQueue.clear();
    physicsQueue.clear();
    untilQueue.clear();
    gameWaits.clear();
    realWaits.clear();
    calls.clear();
    freeCalls.clear();
    callHeap.clear();
}

}  // namespace vp
