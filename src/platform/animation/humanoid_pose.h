// HumanoidPose: poses the joints of a jointed humanoid (content/templates/Humanoid.json) each
// frame after the animator ran, from the animator's current state, the time in it and its
// "Speed" parameter: breathing, walk / run cycles, jumps, punches, kicks, the three special
// attacks, hit recoil, knock-down and stand-up, guard and death. Poses are eased into one
// another, so state switches blend over `blendTime`.
#pragma once

#include <array>
#include <string>

#include "platform/animation/animator.h"
#include "platform/engine/behaviour.h"
#include "platform/engine/handle.h"
#include "platform/engine/math.h"

namespace vp {

class SceneObject;

// The joints posed, in the order of HumanoidPose::jointPath.
enum class HumanoidJoint : uint8_t {
    Hips, Spine, Chest, Neck, Head,
    ShoulderL, UpperArmL, ForearmL, HandL,
    ShoulderR, UpperArmR, ForearmR, HandR,
    ThighL, ShinL, FootL, ThighR, ShinR, FootR,
    Count
};

class HumanoidPose : public Behaviour {
public:
    static constexpr int kJointCount = static_cast<int>(HumanoidJoint::Count);

    // The animator read (the object's own, else the first one below it, when unset).
    Ref<Animator> animator;
    // Seconds a switch of pose takes to settle (most of the way).
    float blendTime = 0.12f;
    // Scales the swing of the walk and run cycles.
    float strideScale = 1;
    // The float parameter read as the locomotion speed, and what it is multiplied by first (a
    // speed in units per second over the run speed gives the 0..1 the cycles expect).
    std::string speedParameter = "Speed";
    float speedScale = 1;

    // Path of a joint from the humanoid's root ("Hips/Spine/Chest").
    static const char* jointPath(HumanoidJoint joint);
    // One pose: a local rotation per joint (Euler degrees, over the rest pose) and the hips'
    // offset from their rest position (object space).
    struct Pose {
        std::array<Vec3, kJointCount> euler{};
        Vec3 hipsOffset{0, 0, 0};
    };
    // The pose for a state at `normalized` (0..1 of a one-shot state; passes of a looping one),
    // `seconds` in the state, locomotion `speed` and cycle `phase` (radians); pure, for tests
    // and tools.
    // `fromFront`: getting up from lying face down (after "Death") rather than on the back.
    static Pose poseFor(const std::string& state, float normalized, float seconds, float speed, float phase,
                        bool fromFront = false);

    // Poses the joints from the animator's state of this frame.
    void lateUpdate() override;
    // Snaps every joint to the current target (no easing), e.g. after a teleport or respawn.
    void snap() { snap_ = true; }

private:
    struct JointSlot {
        Ref<SceneObject> object;
        Quat rest{1, 0, 0, 0};
        Vec3 restPosition{0, 0, 0};
        Quat current{1, 0, 0, 0};
        bool missing = false;
    };
    bool findJoints();

    std::array<JointSlot, kJointCount> joints_{};
    Vec3 hipsOffset_{0, 0, 0};
    bool found_ = false;
    bool snap_ = true;
    bool warnedAnimator_ = false;
    float phase_ = 0;  // the walk / run cycle, radians
    std::string lastState_;    // the animator's state last frame
    bool standFromFront_ = false;
};

}  // namespace vp
