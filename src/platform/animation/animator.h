// Animator: runs an AnimatorController's state machine on its object. Each frame (the animation
// phase, in game time unless `unscaledTime`) it tries the transitions, moves the current state's
// time on, samples the state's clip into the object and fires the clip's events crossed on the
// way. Leaving a state calls the state-exit listeners. Switching is instant (no cross-fade).
// A disabled animator neither advances nor fires events. With `applyRootMotion`, the clip's
// curves on the object's own position and rotation move it by their change each frame (through
// its CharacterController when it has one) instead of being written as they are.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/animation/animator_controller.h"
#include "platform/animation/bound_clip.h"
#include "platform/engine/component.h"
#include "platform/engine/handle.h"

namespace vp {

class Animator : public Component {
public:
    Ref<AnimatorController> controller;  // the state machine; switching it starts over
    float speed = 1;                  // multiplies every state's speed
    bool unscaledTime = false;        // advance in real time (menus that run while paused)
    bool keepStateOnDisable = false;  // otherwise a re-enabled animator starts over
    bool applyRootMotion = false;     // root position / rotation curves move the object by their change
    bool fireEvents = true;           // send the clips' events (off for a rig whose rules act without them)

    // --- Parameters (an unknown name or a parameter of another type logs an error) ---
    void setBool(std::string_view name, bool value);
    void setTrigger(std::string_view name);
    void resetTrigger(std::string_view name);
    void setInteger(std::string_view name, int value);
    void setFloat(std::string_view name, float value);
    bool getBool(std::string_view name) const;  // bools and triggers
    int getInteger(std::string_view name) const;
    float getFloat(std::string_view name) const;
    bool hasParameter(std::string_view name) const;
    // Any parameter's value as a number (flags 0 / 1); false when there is no such parameter.
    bool parameterValue(std::string_view name, double& out) const;

    // --- States ---
    // Switches to the state at once, its time at 0 (state-exit listeners run for the old one).
    void play(std::string_view stateName);
    // The current state's name, "" without a controller.
    std::string currentStateName() const;
    bool isInState(std::string_view stateName) const { return !stateName.empty() && currentStateName() == stateName; }
    // Time in the current state in passes of its clip (1.5: half-way through the second pass).
    float normalizedTime() const;
    // Seconds in the current state (after its speed).
    float stateTime() const { return running_ && running_.get() == controller.get() ? static_cast<float>(time_) : 0.0f; }

    // Adds a listener called with a state's name each time the animator leaves it; returns a
    // token for removeStateExitListener.
    int addStateExitListener(std::function<void(const std::string& exitedState)> listener);
    void removeStateExitListener(int token);

    // Starts the state machine over: the default state, every parameter at its default, and the
    // curve targets resolved again on the next sample (after the object's children changed).
    void rebind();
    // Advances by `dt` seconds now and samples (evaluate(0) applies the current state's pose at
    // once); nothing while the animator is disabled or its object inactive.
    void evaluate(float dt);
    // One step of `dt` seconds: transitions, time, sampling, events (the animation system calls it).
    void advance(double dt);

protected:
    void liveChanged(bool nowLive) override;

private:
    const AnimatorParameter* param(std::string_view name, const char* use) const;
    void setParam(std::string_view name, AnimatorParameterType type, double value, const char* use);
    bool ensureStarted();
    void restart();
    void enter(int state);
    bool conditionsHold(const AnimatorTransition& t) const;
    bool exitTimeReached(double exitTime) const;
    double stateLength() const;
    bool stateLoops() const;
    AnimationClip* stateClip();
    void moveByRoot(const AnimationClip& clip, double from, double to, bool loop);

    Ref<AnimatorController> running_;  // the controller the values below belong to
    std::vector<double> values_;
    int state_ = -1;
    double time_ = 0;           // seconds in the state
    bool fresh_ = true;         // no time has passed in the state yet
    // The last advance, in passes, for exit times.
    double lastFrom_ = 0, lastTo_ = 0;
    bool lastFromStart_ = false;
    bool advanced_ = false;
    std::vector<BoundClip> bound_;
    struct StateClip {
        std::string name;
        Ref<AnimationClip> clip;
        bool missing = false;  // reported once, not looked for again
    };
    std::vector<StateClip> clips_;
    std::vector<std::pair<int, std::function<void(const std::string&)>>> exitListeners_;
    int nextToken_ = 1;
    mutable std::unordered_set<std::string> warned_;  // names already reported as unknown
};

}  // namespace vp
