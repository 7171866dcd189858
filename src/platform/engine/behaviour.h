// Behaviour: a component with hooks, timed calls and routines. A behaviour overrides only the
// hooks it needs (publicly); the frame loop calls only those.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/routine.h"

namespace vp {

class Collider;
class Collider2D;
class Camera;

// Bits naming the per-frame hook lists a behaviour belongs to.
enum HookBits : uint32_t {
    kHookStart = 1u << 0,
    kHookUpdate = 1u << 1,
    kHookFixedUpdate = 1u << 2,
    kHookLateUpdate = 1u << 3,
    kHookPause = 1u << 4,
    kHookPreRender = 1u << 5,
    kHookTriggers = 1u << 6,
    kHookTriggers2D = 1u << 7,
};

// The hook lists the engine keeps, in the order of HookBits.
enum class HookList : uint8_t { Update, FixedUpdate, LateUpdate, Pause, PreRender, Count };

class Behaviour : public Component {
public:
    Behaviour() = default;
    ~Behaviour() override;

    // --- Hooks, in the order a behaviour meets them ---
    // Once in its life, when its object is first active.
    virtual void awake() {}
    // Each time it becomes enabled on an active object.
    virtual void onEnable() {}
    // Once, before its first physics step and first frame update.
    virtual void start() {}
    // Every physics step (0.02 s of game time).
    virtual void fixedUpdate() {}
    // Every frame.
    virtual void update() {}
    // Every frame, after every behaviour's update, routines, timed calls and animators.
    virtual void lateUpdate() {}
    // A trigger contact began / ended (3D and 2D), delivered after the physics step.
    virtual void onTriggerEnter(Collider* other) { (void)other; }
    virtual void onTriggerExit(Collider* other) { (void)other; }
    virtual void onTriggerEnter2D(Collider2D* other) { (void)other; }
    virtual void onTriggerExit2D(Collider2D* other) { (void)other; }
    // The application went to the background (true) or came back (false).
    virtual void onApplicationPause(bool paused) { (void)paused; }
    // A camera is about to render.
    virtual void onPreRender(Camera* camera) { (void)camera; }
    // Each time it stops being enabled on an active object.
    virtual void onDisable() {}
    // Once, when it or its object is destroyed (only if it ever woke).
    virtual void onDestroy() {}

    // Enabled and on an object that is active in the hierarchy.
    bool isActiveAndEnabled() const;

    // --- Timed calls, named by a registered method of this behaviour ---
    // Calls `method` once after `delay` seconds of game time.
    void invoke(std::string_view method, double delay);
    // Calls `method` after `delay`, then every `period` seconds of game time.
    void invokeRepeating(std::string_view method, double delay, double period);
    // Cancels every pending call of `method`.
    void cancelInvoke(std::string_view method);
    // Cancels every pending call of this behaviour.
    void cancelInvoke();
    // How many calls of `method` are pending.
    int invokeCount(std::string_view method) const;
    bool isInvoking(std::string_view method) const { return invokeCount(method) > 0; }
    // Whether any call of this behaviour is pending.
    bool isInvoking() const;

    // --- Routines ---
    // Starts `routine`: it runs at once up to its first wait. On an inactive object it logs an
    // error and does nothing.
    RoutineHandle startRoutine(Routine routine, std::string_view name = {});
    // Stops one routine; from inside itself it finishes its current step first.
    void stopRoutine(RoutineHandle handle);
    // Stops every routine of this behaviour started under `name`.
    void stopRoutine(std::string_view name);
    // Stops every routine of this behaviour.
    void stopAllRoutines();
    // Whether the routine is still running.
    bool routineRunning(RoutineHandle handle) const;

    // Hook lists this behaviour takes part in (HookBits).
    uint32_t hookMask() const { return hookMask_; }
    // Set once at creation from the type's overridden hooks.
    void assignHookMask(uint32_t mask) { hookMask_ = mask; }
    // Whether start() has run.
    bool started() const { return started_; }

private:
    friend class Engine;
    friend class SceneObject;
    uint32_t hookMask_ = 0;
    int32_t slots_[static_cast<int>(HookList::Count)] = {-1, -1, -1, -1, -1};
    int32_t startSlot_ = -1;
    bool awoken_ = false;
    bool started_ = false;
    std::vector<uint32_t> timedCalls_;
    std::vector<uint32_t> routines_;
};

// The hook bits of behaviour type T, found from the hooks it overrides.
template <class T>
constexpr uint32_t hooksOf() {
    uint32_t m = 0;
    if constexpr (std::is_base_of_v<Behaviour, T>) {
        if constexpr (!std::is_same_v<decltype(&T::start), void (Behaviour::*)()>) m |= kHookStart;
        if constexpr (!std::is_same_v<decltype(&T::update), void (Behaviour::*)()>) m |= kHookUpdate;
        if constexpr (!std::is_same_v<decltype(&T::fixedUpdate), void (Behaviour::*)()>) m |= kHookFixedUpdate;
        if constexpr (!std::is_same_v<decltype(&T::lateUpdate), void (Behaviour::*)()>) m |= kHookLateUpdate;
        if constexpr (!std::is_same_v<decltype(&T::onApplicationPause), void (Behaviour::*)(bool)>) m |= kHookPause;
        if constexpr (!std::is_same_v<decltype(&T::onPreRender), void (Behaviour::*)(Camera*)>) m |= kHookPreRender;
        if constexpr (!std::is_same_v<decltype(&T::onTriggerEnter), void (Behaviour::*)(Collider*)> ||
                      !std::is_same_v<decltype(&T::onTriggerExit), void (Behaviour::*)(Collider*)>)
            m |= kHookTriggers;
        if constexpr (!std::is_same_v<decltype(&T::onTriggerEnter2D), void (Behaviour::*)(Collider2D*)> ||
                      !std::is_same_v<decltype(&T::onTriggerExit2D), void (Behaviour::*)(Collider2D*)>)
            m |= kHookTriggers2D;
    }
    return m;
}

}  // namespace vp
