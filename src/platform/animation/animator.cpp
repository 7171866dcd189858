/*
 * Runs a controller's states on one object. Public calls and advance() first go through
 * ensureStarted(), which notices a new or swapped controller and resets the values, so `running_`,
 * `values_` and `state_` belong together. A step picks a transition from the span covered by the
 * previous step, then moves time on, samples the clip, applies root motion and fires events. Time
 * is kept unwrapped in seconds, which lets exit times, events and root motion tell one pass from
 * the next. Exit listeners run in the middle of a step and may change the animator, so the step
 * checks its state again after them.
 */
#include "platform/animation/animator.h"

#include <algorithm>
#include <cmath>

#include "platform/animation/animation_system.h"
#include "platform/engine/log.h"
#include "platform/engine/object.h"
#include "platform/physics/character_controller.h"
#include "platform/reflect/registry.h"

namespace vp {

namespace {

const char* typeName(AnimatorParameterType t) {
    switch (t) {
        case AnimatorParameterType::Bool: return "bool";
        case AnimatorParameterType::Trigger: return "trigger";
        case AnimatorParameterType::Int: return "int";
        case AnimatorParameterType::Float: return "float";
    }
    return "?";
}

}  // namespace

// --- Parameters ---

const AnimatorParameter* Animator::param(std::string_view name, const char* use) const {
    const AnimatorController* c = controller.get();  // a swapped-in controller counts at once
    int i = c ? c->parameterIndex(name) : -1;
    if (i >= 0) return &c->parameters[static_cast<size_t>(i)];
    // The key joins the call and the name, so setBool and getBool on the same unknown name log
    // once each, not once a frame.
    std::string key = std::string(use) + ":" + std::string(name);
    if (warned_.insert(key).second) {
        const std::string who = object() ? object()->path() : std::string("?");
        log::error(c ? "Animator on \"" + who + "\": parameter \"" + std::string(name) + "\" does not exist (" + use + ")"
                     : "Animator on \"" + who + "\" has no controller (" + use + " \"" + std::string(name) + "\")");
    }
    return nullptr;
}

void Animator::setParam(std::string_view name, AnimatorParameterType type, double value, const char* use) {
    if (!ensureStarted()) {
        param(name, use);  // reports the missing controller
        return;
    }
    const AnimatorParameter* p = param(name, use);
    if (!p) return;
    if (p->type != type) {
        // "!" keeps a type mismatch apart from the ":" keys of param(), so both problems can be
        // reported for one name.
        std::string key = std::string(use) + "!" + std::string(name);
        if (warned_.insert(key).second)
            log::error("Animator: " + std::string(use) + " on the " + typeName(p->type) + " parameter \"" +
                       std::string(name) + "\"");
        return;
    }
    // ensureStarted() has made `running_` the controller that param() searched, so `p` points into
    // this same list and the subtraction gives its index: the third parameter gives 2. `values_`
    // runs parallel to that list.
    values_[static_cast<size_t>(p - running_->parameters.data())] = value;
}

void Animator::setBool(std::string_view name, bool value) { setParam(name, AnimatorParameterType::Bool, value ? 1 : 0, "setBool"); }
void Animator::setTrigger(std::string_view name) { setParam(name, AnimatorParameterType::Trigger, 1, "setTrigger"); }
void Animator::resetTrigger(std::string_view name) { setParam(name, AnimatorParameterType::Trigger, 0, "resetTrigger"); }
void Animator::setInteger(std::string_view name, int value) { setParam(name, AnimatorParameterType::Int, value, "setInteger"); }
void Animator::setFloat(std::string_view name, float value) { setParam(name, AnimatorParameterType::Float, value, "setFloat"); }

bool Animator::getBool(std::string_view name) const {
    double v = 0;
    const AnimatorParameter* p = param(name, "getBool");
    if (p && (p->type == AnimatorParameterType::Bool || p->type == AnimatorParameterType::Trigger)) parameterValue(name, v);
    return v != 0;
}

int Animator::getInteger(std::string_view name) const {
    double v = 0;
    const AnimatorParameter* p = param(name, "getInteger");
    // A parameter of another type reads as 0; a float of 2.7 is not cut down to 2.
    if (p && p->type == AnimatorParameterType::Int) parameterValue(name, v);
    return static_cast<int>(v);
}

float Animator::getFloat(std::string_view name) const {
    double v = 0;
    const AnimatorParameter* p = param(name, "getFloat");
    if (p && p->type == AnimatorParameterType::Float) parameterValue(name, v);
    return static_cast<float>(v);
}

bool Animator::hasParameter(std::string_view name) const {
    const AnimatorController* c = controller.get();  // a swapped-in controller counts at once
    return c && c->parameterIndex(name) >= 0;
}

// Unlike the typed getters this takes any type and logs nothing. `out` is left alone when it
// returns false.
bool Animator::parameterValue(std::string_view name, double& out) const {
    const AnimatorController* c = controller.get();  // a swapped-in controller counts at once
    const int i = c ? c->parameterIndex(name) : -1;
    if (i < 0) return false;
    // Before the first frame the values are still the defaults.
    out = running_.get() == c && static_cast<size_t>(i) < values_.size() ? values_[static_cast<size_t>(i)]
                                                              : c->parameters[static_cast<size_t>(i)].defaultValue;
    return true;
}

// --- States ---

bool Animator::ensureStarted() {
    // Starting is lazy: assigning `controller` does nothing until a call comes through here and
    // finds that `running_` differs. False means there is no controller, or it has no default
    // state to enter, and then `state_` must not be used as an index.
    AnimatorController* c = controller.get();
    if (!c) {
        running_ = nullptr;
        state_ = -1;
        return false;
    }
    if (running_.get() != c) {
        running_ = c;
        restart();
    }
    return state_ >= 0;
}

// `state_` goes to -1 before enter(), so no exit listener hears about a state of the earlier run.
// Clearing `clips_` lets a clip once marked missing be looked for again, and clearing `bound_`
// makes the curves find their targets anew.
void Animator::restart() {
    const AnimatorController& c = *running_;
    values_.clear();
    for (const AnimatorParameter& p : c.parameters) values_.push_back(p.defaultValue);
    clips_.clear();
    bound_.clear();
    state_ = -1;
    if (c.defaultState >= 0 && static_cast<size_t>(c.defaultState) < c.states.size()) enter(c.defaultState);
}

// The new state is fully set before the listeners run, so one that calls play() or reads the state
// sees the new one. Clearing `advanced_` keeps the old state's last span from satisfying an exit
// time of the new state.
void Animator::enter(int state) {
    const int old = state_;
    state_ = state;
    time_ = 0;
    fresh_ = true;
    advanced_ = false;
    if (old < 0 || !running_) return;
    // A copy, because a listener may swap the controller that holds the name.
    const std::string exited = running_->states[static_cast<size_t>(old)].name;
    // Over a snapshot: a listener may add or remove listeners, or switch state again.
    const auto listeners = exitListeners_;
    for (const auto& [token, listener] : listeners)
        if (listener) listener(exited);
}

void Animator::play(std::string_view stateName) {
    if (!ensureStarted()) {
        log::error("Animator on \"" + (object() ? object()->path() : std::string("?")) + "\": play(\"" +
                   std::string(stateName) + "\") without a controller");
        return;
    }
    const int s = running_->stateIndex(stateName);
    if (s < 0) {
        log::error("Animator on \"" + (object() ? object()->path() : std::string("?")) + "\": no state \"" +
                   std::string(stateName) + "\"");
        return;
    }
    enter(s);
}

std::string Animator::currentStateName() const {
    const AnimatorController* c = running_.get();
    if (!c || state_ < 0 || c != controller.get()) {
        // Not started yet: the state it will start in.
        c = controller.get();
        // The cast turns a negative index into a huge number, so one comparison refuses both ends.
        return c && static_cast<size_t>(c->defaultState) < c->states.size()
                   ? c->states[static_cast<size_t>(c->defaultState)].name : std::string();
    }
    return c->states[static_cast<size_t>(state_)].name;
}

float Animator::normalizedTime() const {
    if (!running_ || state_ < 0 || running_.get() != controller.get()) return 0;
    // Not wrapped: 1.25 s in a state with a 0.5 s clip gives 2.5. stateLength() is above zero, so
    // the division holds.
    return static_cast<float>(time_ / stateLength());
}

int Animator::addStateExitListener(std::function<void(const std::string&)> listener) {
    exitListeners_.emplace_back(nextToken_, std::move(listener));
    return nextToken_++;
}

// May be called from inside a listener, since enter() walks a copy; a listener removed that way
// can still get the call in progress.
void Animator::removeStateExitListener(int token) {
    exitListeners_.erase(std::remove_if(exitListeners_.begin(), exitListeners_.end(),
                                        [&](const auto& l) { return l.first == token; }),
                         exitListeners_.end());
}

// The cache goes by clip name, so states that share a clip share an entry. A failed load is
// remembered, otherwise the lookup and its error would come back on each step.
AnimationClip* Animator::stateClip() {
    const std::string& name = running_->states[static_cast<size_t>(state_)].clip;
    if (name.empty()) return nullptr;
    for (StateClip& sc : clips_)
        if (sc.name == name) {
            if (sc.missing) return nullptr;
            if (!sc.clip) sc.clip = AnimationClip::load(name);  // unloaded since: load again
            if (!sc.clip) sc.missing = true;
            return sc.clip.get();
        }
    AnimationClip* clip = AnimationClip::load(name);  // logs when there is none
    clips_.push_back(StateClip{name, clip, clip == nullptr});
    return clip;
}

// Reads the cache that stateClip() fills and loads nothing itself. A clip of zero length is passed
// over too, because callers divide by the result.
double Animator::stateLength() const {
    const std::string& name = running_->states[static_cast<size_t>(state_)].clip;
    for (const StateClip& sc : clips_)
        if (sc.name == name && sc.clip && sc.clip->length > 0) return sc.clip->length;
    return 1;  // a state without a clip lasts one second per pass
}

bool Animator::stateLoops() const {
    const AnimatorState& s = running_->states[static_cast<size_t>(state_)];
    // The state's own setting wins; a negative value leaves the choice to the clip.
    if (s.loop >= 0) return s.loop == 1;
    for (const StateClip& sc : clips_)
        if (sc.name == s.clip && sc.clip) return sc.clip->loop;
    return false;
}

// All conditions must hold, and an empty list does, which is how a transition with just an exit
// time fires. Equals and NotEqual compare exactly, with no tolerance.
bool Animator::conditionsHold(const AnimatorTransition& t) const {
    for (const AnimatorCondition& c : t.conditions) {
        const double v = values_[static_cast<size_t>(c.parameter)];
        bool ok = false;
        switch (c.mode) {
            case AnimatorConditionMode::True: ok = v != 0; break;
            case AnimatorConditionMode::False: ok = v == 0; break;
            case AnimatorConditionMode::Greater: ok = v > c.threshold; break;
            case AnimatorConditionMode::Less: ok = v < c.threshold; break;
            case AnimatorConditionMode::Equals: ok = v == c.threshold; break;
            case AnimatorConditionMode::NotEqual: ok = v != c.threshold; break;
        }
        if (!ok) return false;
    }
    return true;
}

// Tests whether the last step crossed the exit time, with the span in passes. The start of the
// span counts only for the first step in a state; later it belonged to the step before, and
// counting it again would fire twice. From 1 upward the time is a single moment: 1.5 is met once,
// half-way through the second pass.
bool Animator::exitTimeReached(double exitTime) const {
    if (!advanced_ || !(lastTo_ > lastFrom_)) return false;
    auto reached = [&](double at) { return (lastFromStart_ ? at >= lastFrom_ : at > lastFrom_) && at <= lastTo_; };
    if (exitTime >= 1) return reached(exitTime);
    // Under one pass: the same point of every pass.
    double at = exitTime + std::max(0.0, std::ceil(lastFrom_ - exitTime));
    // With exit time 0.75 and a span of 1.9 to 2.8, the line above gives 0.75 + 2 = 2.75, which is
    // reached. With a span starting exactly at 1.75 it gives 1.75, already counted by the step
    // before, so the next pass's 2.75 is tried.
    if (!reached(at)) at += 1;
    return reached(at);
}

void Animator::advance(double dt) {
    if (!ensureStarted()) return;
    const AnimatorController* c = running_.get();

    // 1. Transitions: Any State first, then the current state's; the first that holds fires.
    const AnimatorTransition* chosen = nullptr;
    for (int pass = 0; pass < 2 && !chosen; ++pass)
        for (const AnimatorTransition& t : c->transitions) {
            if (pass == 0 ? t.from != -1 : t.from != state_) continue;
            // Without this, an Any State transition whose condition stays true would enter its
            // target again on each step and hold it at time 0.
            if (t.from == -1 && t.to == state_ && !t.toSelf) continue;
            // Uses the span of the previous step, so an exit time crossed in this step fires at
            // the start of the next one.
            if (t.hasExitTime && !exitTimeReached(t.exitTime)) continue;
            if (!conditionsHold(t)) continue;
            chosen = &t;
            break;
        }
    if (chosen) {
        // Only the triggers of the transition taken are used up; others stay set until a
        // transition uses them or resetTrigger() is called. This comes before enter(), so a
        // trigger set by an exit listener survives.
        for (const AnimatorCondition& cond : chosen->conditions)
            if (c->parameters[static_cast<size_t>(cond.parameter)].type == AnimatorParameterType::Trigger)
                values_[static_cast<size_t>(cond.parameter)] = 0;
        enter(chosen->to);
        // A listener may have taken the controller away or switched the object off.
        if (running_.get() != c || state_ < 0 || !live()) return;
    }

    // 2. Time.
    AnimationClip* clip = stateClip();
    // stateClip() must come first: the length and the loop flag are read from the entry it caches.
    const double length = stateLength();
    const bool loop = stateLoops();
    const double step = dt * speed * c->states[static_cast<size_t>(state_)].speed;
    const double from = time_;
    time_ += step;
    // In passes: going from 0.9 s to 1.1 s on a 0.5 s clip gives 1.8 to 2.2.
    lastFrom_ = from / length;
    lastTo_ = time_ / length;
    lastFromStart_ = fresh_;
    advanced_ = true;
    const bool fromStart = fresh_;
    // A step of zero does not use up the start, so after evaluate(0) the first real step still
    // counts as beginning there.
    if (step > 0) fresh_ = false;

    // 3. Sampling, 4. events.
    SceneObject* root = object();
    // A state without a clip has kept its time by now, so its exit times work in passes of one
    // second.
    if (!clip || !root) return;
    const float clipLength = clip->length;
    double t = time_;
    // floor() also wraps time that runs backwards: on a 1 s clip, 2.3 becomes 0.3 and -0.2 becomes
    // 0.8. Without looping the pose stays at the end it ran past.
    if (loop && clipLength > 0) t -= std::floor(t / clipLength) * clipLength;
    else t = std::clamp(t, 0.0, static_cast<double>(clipLength));
    if (applyRootMotion) {
        // The clip writes the root as it stands; it is put back and moved by the change instead.
        const Vec3 position = root->transform().localPosition();
        const Quat rotation = root->transform().localRotation();
        BoundClip::findOrBind(bound_, clip, root).sample(static_cast<float>(t));
        // Position and rotation alone are put back; whatever else the sample wrote stays.
        root->transform().setLocalPosition(position);
        root->transform().setLocalRotation(rotation);
        // Gets the unwrapped times, so passing the loop point is not taken for a jump back to the
        // start.
        moveByRoot(*clip, from, time_, loop);
    } else {
        BoundClip::findOrBind(bound_, clip, root).sample(static_cast<float>(t));
    }
    // Last, so a called method finds the pose and the movement of this step in place. Playing
    // backwards or standing still fires nothing.
    if (step > 0 && fireEvents) BoundClip::fireEvents(clip, root, from, time_, fromStart, loop);
}

namespace {

// The root's own position and rotation curves at playback time `raw` (seconds since the state
// began, not wrapped). Looping, every finished pass adds its whole change, so the value keeps
// growing across the wrap. False when the clip has no such curve.
bool rootPose(const AnimationClip& clip, double raw, bool loop, Vec3& position, Vec3& euler) {
    const float length = clip.length;
    double passes = 0, t = raw;
    if (loop && length > 0) {
        passes = std::floor(raw / length);
        t = raw - passes * length;
    } else {
        t = std::clamp(raw, 0.0, static_cast<double>(length));
    }
    bool any = false;
    position = Vec3(0);
    euler = Vec3(0);
    for (const ClipCurve& c : clip.curves) {
        if (!c.path.empty() || c.component != "Transform") continue;
        // rfind with position 0 tests whether the text starts with the prefix.
        const bool isPosition = c.property.rfind("localPosition.", 0) == 0;
        const bool isRotation = c.property.rfind("localEulerAngles.", 0) == 0;
        if (!isPosition && !isRotation) continue;
        const char axis = c.property.back();
        const int a = axis == 'x' ? 0 : axis == 'y' ? 1 : axis == 'z' ? 2 : -1;
        if (a < 0) continue;
        double v = c.curve.evaluate(static_cast<float>(t));
        // For a curve rising evenly from 0 to 3 over 2 s, raw time 5 gives 2 passes and t = 1, so
        // 1.5 + 2 * 3 = 7.5. Axes without a curve stay 0 at both ends of a step and add no
        // movement.
        if (passes != 0) v += passes * (c.curve.evaluate(length) - c.curve.evaluate(0));
        (isPosition ? position : euler)[a] = static_cast<float>(v);
        any = true;
    }
    return any;
}

}  // namespace

void Animator::moveByRoot(const AnimationClip& clip, double from, double to, bool loop) {
    Vec3 p0, e0, p1, e1;
    if (!rootPose(clip, from, loop, p0, e0) || !rootPose(clip, to, loop, p1, e1)) return;
    SceneObject* o = object();
    Transform& tr = o->transform();
    // The clip's moves are in the object's own frame: forward is where it faces.
    const Vec3 delta = tr.rotation() * (p1 - p0);
    const Vec3 turn = e1 - e0;
    if (delta != Vec3(0)) {
        if (CharacterController* cc = o->getComponent<CharacterController>(); cc && cc->enabled()) cc->move(delta);
        else tr.setPosition(tr.position() + delta);
    }
    // Multiplied on the right, so the turn is about the object's own axes. `delta` was worked out
    // above with the rotation from before this turn.
    if (turn != Vec3(0)) tr.setLocalRotation(tr.localRotation() * eulerToQuat(turn));
}

// Exit listeners stay registered and are not called. When nothing runs yet, the next start
// resolves the targets itself.
void Animator::rebind() {
    bound_.clear();
    if (!running_) return;
    restart();
}

// A negative `dt` counts as 0. Transitions are still tried, so even evaluate(0) can change the
// state.
void Animator::evaluate(float dt) {
    if (!live()) return;
    advance(std::max(0.0f, dt));
}

void Animator::liveChanged(bool nowLive) {
    if (nowLive) {
        animation().add(this);
    } else {
        animation().remove(this);
        // With `running_` kept, ensureStarted() sees no change later and the state goes on from
        // where it stopped.
        if (!keepStateOnDisable) running_ = nullptr;  // starts over: defaults, default state
    }
}

VP_REGISTER(Animator) {
    type.base<Component>()
        .VP_FIELD(controller).VP_FIELD(speed).VP_FIELD(unscaledTime).VP_FIELD(keepStateOnDisable).VP_FIELD(applyRootMotion)
        .VP_FIELD(fireEvents)
        .VP_METHOD(setBool).VP_METHOD(setTrigger).VP_METHOD(resetTrigger).VP_METHOD(setInteger).VP_METHOD(setFloat)
        .VP_METHOD(getBool).VP_METHOD(getInteger).VP_METHOD(getFloat).VP_METHOD(hasParameter)
        .VP_METHOD(play).VP_METHOD(currentStateName).VP_METHOD(isInState).VP_METHOD(normalizedTime)
        .VP_METHOD(stateTime).VP_METHOD(rebind).VP_METHOD(evaluate)
        // The same methods under the names scene data written for the original game uses.
        .method<&Self::setBool>("SetBool").method<&Self::setTrigger>("SetTrigger")
        .method<&Self::resetTrigger>("ResetTrigger").method<&Self::setInteger>("SetInteger")
        .method<&Self::setFloat>("SetFloat").method<&Self::getBool>("GetBool")
        .method<&Self::getInteger>("GetInteger").method<&Self::getFloat>("GetFloat").method<&Self::play>("Play")
        .method<&Self::rebind>("Rebind");
}

}  // namespace vp
