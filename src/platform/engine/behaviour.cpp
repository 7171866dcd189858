/*
 * Forwards a behaviour's timed calls and routines to the engine's one scheduler, passing itself as
 * the owner so that calls can be counted and cancelled per behaviour. Only the check for any
 * pending call is answered from the behaviour's own list.
 */
#include "platform/engine/behaviour.h"

#include "platform/engine/engine.h"
#include "platform/engine/object.h"
#include "platform/engine/scheduler.h"

namespace vp {

Behaviour::~Behaviour() = default;

bool Behaviour::isActiveAndEnabled() const {
    return enabled() && object() && object()->activeInHierarchy() && !destroyed();
}

// The period of -1 marks a call that does not repeat.
void Behaviour::invoke(std::string_view method, double delay) { engine().scheduler().schedule(this, method, delay, -1); }

void Behaviour::invokeRepeating(std::string_view method, double delay, double period) {
    engine().scheduler().schedule(this, method, delay, period);
}

void Behaviour::cancelInvoke(std::string_view method) {
    // An empty name is ignored here because the scheduler gets one from the overload below to
    // cancel everything.
    if (!method.empty()) engine().scheduler().cancel(this, method);
}

void Behaviour::cancelInvoke() { engine().scheduler().cancel(this, {}); }

int Behaviour::invokeCount(std::string_view method) const { return engine().scheduler().count(this, method); }

bool Behaviour::isInvoking() const { return !timedCalls_.empty(); }

RoutineHandle Behaviour::startRoutine(Routine routine, std::string_view name) {
    return engine().scheduler().start(this, std::move(routine), name);
}

void Behaviour::stopRoutine(RoutineHandle handle) {
    // An empty handle is ignored, so a routine that never started can be stopped without a check.
    if (handle) engine().scheduler().stop(handle.id);
}

void Behaviour::stopRoutine(std::string_view name) { engine().scheduler().stopNamed(this, name); }

void Behaviour::stopAllRoutines() { engine().scheduler().stopAll(this); }

bool Behaviour::routineRunning(RoutineHandle handle) const { return handle && engine().scheduler().running(handle.id); }

}  // namespace vp
