#include "platform/engine/event_call_scope.h"

#include <vector>

#include "platform/engine/log.h"
#include "platform/engine/object.h"
#include "platform/engine/scene_event.h"

namespace vp {

namespace {

// The running calls, outermost first.
std::vector<const EventCall*>& running() {
    thread_local std::vector<const EventCall*> calls;
    return calls;
}

// One call as the log names it: "Object:Type.method", "Object.method" or "Type.method".
std::string label(const EventCall& call) {
    if (!call.singleton.empty()) return call.singleton + "." + call.method;
    const SceneObject* o = call.target.get();
    std::string out = o ? o->name : "(missing)";
    if (!call.component.empty()) out += ":" + call.component;
    return out + "." + call.method;
}

// Calls are the same when they act on the same thing; the argument does not count.
bool sameCall(const EventCall& a, const EventCall& b) {
    return a.target.get() == b.target.get() && a.component == b.component && a.singleton == b.singleton &&
           a.method == b.method;
}

}  // namespace

EventCallScope::EventCallScope(const EventCall& call) {
    auto& calls = running();
    int times = 0;
    for (const EventCall* c : calls) times += sameCall(*c, call) ? 1 : 0;
    if (times >= kMaxCallReentries || calls.size() >= static_cast<size_t>(kMaxCallDepth)) {
        const char* why = times >= kMaxCallReentries ? "it re-enters itself" : "the calls nest too deep";
        log::error("Event call " + label(call) + " refused: " + why + " (" + runningCallChain() + " > " + label(call) +
                   ")");
        return;
    }
    calls.push_back(&call);
    entered_ = true;
}

EventCallScope::~EventCallScope() {
    if (entered_) running().pop_back();
}

std::string runningCallChain() {
    std::string out;
    for (const EventCall* c : running()) out += (out.empty() ? "" : " > ") + label(*c);
    return out;
}

}  // namespace vp
