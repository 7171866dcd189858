// SceneEvent: a list of calls configured in a scene file (target + method + at most one
// argument), plus listeners added at run time. Buttons' click lists are scene events.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/handle.h"
#include "platform/reflect/value.h"

namespace vp {

class SceneObject;

// One configured call. The target is a scene object (and the component type on it that has the
// method, or none for the object's own operations such as setActive), or a type's registered
// singleton.
struct EventCall {
    Ref<SceneObject> target;
    std::string component;   // type on the target object; empty for the object itself
    std::string singleton;   // type whose registered instance is the target (instead of `target`)
    std::string method;
    Value argument;          // none when the method takes no argument
};

class SceneEvent {
public:
    std::vector<EventCall> calls;

    SceneEvent() = default;
    // Copies carry the configured calls only, never run-time listeners.
    SceneEvent(const SceneEvent& o) : calls(o.calls) {}
    SceneEvent& operator=(const SceneEvent& o) {
        calls = o.calls;
        return *this;
    }

    // Adds a run-time listener; returns a token for removeListener.
    int addListener(std::function<void()> listener);
    // Removes the listener added under `token`.
    void removeListener(int token);
    void removeAllListeners() { listeners_.clear(); }
    size_t listenerCount() const { return listeners_.size(); }
    // Runs the configured calls in order, then the listeners (over a snapshot). A call whose
    // target is gone or lacks the method is skipped with an error line.
    void invoke() const;

private:
    std::vector<std::pair<int, std::function<void()>>> listeners_;
    int nextToken_ = 1;
};

// Runs one configured call; false (with an error line) when it cannot.
bool runEventCall(const EventCall& call);

}  // namespace vp
