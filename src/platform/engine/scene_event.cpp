/*
 * Runs an event's configured calls and its run-time listeners. invoke() copies both lists, hands
 * each configured call to runEventCall(), then runs the listeners. runEventCall() finds its type
 * and method by name at the moment of the call, so a misspelt name shows up only as an error line
 * when the event fires.
 */
#include "platform/engine/scene_event.h"

#include <algorithm>
#include <span>

#include "platform/engine/event_call_scope.h"
#include "platform/engine/log.h"
#include "platform/engine/object.h"
#include "platform/reflect/registry.h"

namespace vp {

int SceneEvent::addListener(std::function<void()> listener) {
    // Tokens count up from 1 and are not reused after a removal, so an old token cannot remove a
    // newer listener.
    int token = nextToken_++;
    listeners_.emplace_back(token, std::move(listener));
    return token;
}

void SceneEvent::removeListener(int token) {
    listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(), [&](auto& l) { return l.first == token; }),
                     listeners_.end());
}

void SceneEvent::invoke() const {
    // From here on only the copies are read, so a call or listener may change this event: a
    // listener added during the run waits for the next invoke(), and one removed during it still
    // runs this time.
    std::vector<EventCall> configured = calls;
    auto snapshot = listeners_;
    for (const EventCall& c : configured) runEventCall(c);
    for (auto& [token, fn] : snapshot)
        if (fn) fn();
}

bool runEventCall(const EventCall& call) {
    EventCallScope scope(call);
    if (!scope.entered()) return false;
    std::string error;
    std::span<const Value> args;
    // The span points into `call` itself, so `call` has to stay alive until the method returns.
    if (!call.argument.isNone()) args = std::span<const Value>(&call.argument, 1);
    // A singleton name takes precedence: `target` and `component` are then not looked at.
    if (!call.singleton.empty()) {
        const TypeInfo* t = registry().find(call.singleton);
        Identity* inst = t ? t->instance() : nullptr;
        const MethodInfo* m = t ? t->method(call.method) : nullptr;
        if (!inst || !m) {
            log::error("Event call " + call.singleton + "." + call.method + ": no such instance or method");
            return false;
        }
        if (!m->invoke(static_cast<Component*>(inst), args, nullptr, error)) {
            log::error("Event call " + call.singleton + "." + call.method + ": " + error);
            return false;
        }
        return true;
    }
    SceneObject* o = call.target.get();
    if (!o) {
        log::error("Event call " + call.method + ": its target is missing");
        return false;
    }
    if (call.component.empty()) {
        const TypeInfo* t = TypeSlot<SceneObject>::info;
        const MethodInfo* m = t ? t->method(call.method) : nullptr;
        if (!m || !m->invoke(o, args, nullptr, error)) {
            log::error("Event call " + o->name + "." + call.method + ": " + (m ? error : "no such method"));
            return false;
        }
        return true;
    }
    const TypeInfo* t = registry().find(call.component);
    Component* c = t ? o->getComponent(*t) : nullptr;
    const MethodInfo* m = t ? t->method(call.method) : nullptr;
    if (!c || !m) {
        log::error("Event call " + o->name + ":" + call.component + "." + call.method + ": no such component or method");
        return false;
    }
    if (!m->invoke(c, args, nullptr, error)) {
        log::error("Event call " + o->name + ":" + call.component + "." + call.method + ": " + error);
        return false;
    }
    return true;
}

}  // namespace vp
