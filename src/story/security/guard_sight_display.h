// GuardSightDisplay: shows what a guard sees, read off its GuardAI without changing it: a cone on
// the floor along its heading that turns red when it has the prisoner, a "?" over its head while
// the prisoner is near its sight, "!" while it chases, and its health bar while it fights.
#pragma once

#include <string_view>

#include "platform/engine/behaviour.h"
#include "platform/engine/handle.h"
#include "platform/engine/math.h"

namespace vp {
class FloorDecal;
class GuardAI;
class Image;
class SceneObject;
class Text;
}  // namespace vp

namespace vorthane {

// How aware of the prisoner a guard is, as the display shows it.
enum class GuardAwareness { Down = 0, Calm = 1, Suspicious = 2, Chasing = 3, Fighting = 4 };

// What a guard shows in one state.
struct GuardSightLook {
    vp::Color cone;         // the floor cone's colour (alpha 0: none)
    std::string_view mark;  // over its head: "", "?" or "!"
    vp::Color markColour;
};

class GuardSightDisplay : public vp::Behaviour {
public:
    // The guard shown; its own object's GuardAI when not set.
    vp::Ref<vp::GuardAI> guard;
    // The cone on the floor.
    vp::Ref<vp::FloorDecal> cone;
    // The "?" / "!" over the head.
    vp::Ref<vp::Text> mark;
    // The health bar's object (shown while fighting) and its fill.
    vp::Ref<vp::SceneObject> healthBar;
    vp::Ref<vp::Image> healthFill;
    // The prisoner this far (metres) beyond a guard's sight range makes it suspicious.
    float suspicionMargin = 3.0f;
    // The cone's length for a guard that sees from anywhere (sight range 0).
    float coneRange = 6.0f;

    // The state a guard is shown in: `chasing` as GuardAI reports it, the prisoner `distance`
    // away (negative: no prisoner), against its sight and attack ranges, at `healthFraction`.
    static GuardAwareness awarenessOf(bool knockedOut, bool chasing, float distance, float sightRange,
                                      float attackRange, float healthFraction, float suspicionMargin);
    // The cone, mark and colours of `state`.
    static GuardSightLook lookOf(GuardAwareness state);
    // Whether the health bar shows in `state` at `healthFraction`: while fighting, or while
    // chasing hurt.
    static bool showsHealth(GuardAwareness state, float healthFraction);
    // The state shown now.
    GuardAwareness awareness() const { return state_; }

    // Finds the guard when not set.
    void awake() override;
    // Reads the guard and updates cone, mark and bar.
    void lateUpdate() override;

private:
    GuardAwareness state_ = GuardAwareness::Calm;
};

}  // namespace vorthane
