/*
 * Poses a jointed figure by formula, following the state an animator is in. Each lateUpdate()
 * reads the animator's state, times and speed, and poseFor() hands them to one pose function,
 * which adds up joint angles and a hips offset in a Builder. The result is a target that the
 * joints ease towards, applied on top of the rest pose that findJoints() recorded. That recording
 * has to come first, since every write to a joint is relative to it. The walk phase, the eased
 * rotations and the hips offset carry over from frame to frame, while the pose functions keep
 * nothing between calls.
 */
#include "platform/animation/humanoid_pose.h"

#include <algorithm>
#include <cmath>

#include "platform/animation/animator.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/object.h"
#include "platform/reflect/registry.h"

namespace vp {

namespace {

using J = HumanoidJoint;
constexpr float kPi = 3.14159265f;
constexpr float kTau = 2 * kPi;
// How far the hips sink to lie on the floor (rest height less half the body's thickness).
constexpr float kLieDrop = 0.84f;

// Paths start at the object that carries the component. Their order must follow the values of
// HumanoidJoint: jointPath() turns the enum straight into an index, and lateUpdate() uses one
// index for both the joint found here and its angles in the pose.
constexpr const char* kPaths[HumanoidPose::kJointCount] = {
    "Hips", "Hips/Spine", "Hips/Spine/Chest", "Hips/Spine/Chest/Neck", "Hips/Spine/Chest/Neck/Head",
    "Hips/Spine/Chest/ShoulderL", "Hips/Spine/Chest/ShoulderL/UpperArmL",
    "Hips/Spine/Chest/ShoulderL/UpperArmL/ForearmL", "Hips/Spine/Chest/ShoulderL/UpperArmL/ForearmL/HandL",
    "Hips/Spine/Chest/ShoulderR", "Hips/Spine/Chest/ShoulderR/UpperArmR",
    "Hips/Spine/Chest/ShoulderR/UpperArmR/ForearmR", "Hips/Spine/Chest/ShoulderR/UpperArmR/ForearmR/HandR",
    "Hips/ThighL", "Hips/ThighL/ShinL", "Hips/ThighL/ShinL/FootL",
    "Hips/ThighR", "Hips/ThighR/ShinR", "Hips/ThighR/ShinR/FootR",
};

float unit(float x) { return std::clamp(x, 0.0f, 1.0f); }
// Eases with zero slope at both ends: 0.25 gives 0.0625 * 2.5 = 0.156, and 0.5 stays 0.5. The
// clamp lets callers pass ratios such as t / 0.3 that run well past 1.
float smooth(float x) {
    x = unit(x);
    return x * x * (3 - 2 * x);
}
// Not clamped, so t above 1 extrapolates; lateUpdate() relies on this for the stride rate at
// speeds over 1.
float mix(float a, float b, float t) { return a + (b - a) * t; }
// 0 before a, up to 1 at b, held to c, back to 0 at d (eased).
float envelope(float t, float a, float b, float c, float d) {
    // With corners 0.05, 0.4, 0.55 and 1, t = 0.225 is halfway up and gives 0.5, 0.4 to 0.55 gives
    // 1, and 0.775 is halfway down. The early return also covers equal corners: with a == b or c
    // == d, the division by zero is never reached.
    if (t <= a || t >= d) return 0;
    if (t < b) return smooth((t - a) / (b - a));
    if (t <= c) return 1;
    return 1 - smooth((t - c) / (d - c));
}

// Pose editing in words. Angles in degrees. Rotating a joint about +X tips what is above it
// forward (+Z) and swings what hangs below it backward, so a hanging limb swings forward with a
// negative angle.
struct Builder {
    // The helpers below add to this pose and never overwrite it, so moves can be layered, as the
    // strikes are on guard().
    HumanoidPose::Pose p;
    Vec3& at(J j) { return p.euler[static_cast<size_t>(j)]; }
    // side: -1 left, +1 right.
    J upperArm(int side) { return side < 0 ? J::UpperArmL : J::UpperArmR; }
    J forearm(int side) { return side < 0 ? J::ForearmL : J::ForearmR; }
    J hand(int side) { return side < 0 ? J::HandL : J::HandR; }
    J thigh(int side) { return side < 0 ? J::ThighL : J::ThighR; }
    J shin(int side) { return side < 0 ? J::ShinL : J::ShinR; }
    J foot(int side) { return side < 0 ? J::FootL : J::FootR; }

    void armForward(int side, float deg) { at(upperArm(side)).x -= deg; }
    // Multiplying by side mirrors the angle, so one positive number moves either arm away from the
    // body.
    void armOut(int side, float deg) { at(upperArm(side)).z += side * deg; }
    void armTwist(int side, float deg) { at(upperArm(side)).y += side * deg; }
    void elbow(int side, float deg) { at(forearm(side)).x -= deg; }
    void legForward(int side, float deg) { at(thigh(side)).x -= deg; }
    void legOut(int side, float deg) { at(thigh(side)).z += side * deg; }
    void knee(int side, float deg) { at(shin(side)).x += deg; }
    void footPitch(int side, float deg) { at(foot(side)).x += deg; }
    void lean(J j, float forward, float turnRight = 0, float tiltRight = 0) {
        at(j).x += forward;
        at(j).y += turnRight;
        at(j).z -= tiltRight;
    }
    // Keeps the feet roughly flat whatever the legs do.
    void flattenFeet() {
        // Cancels the pitch that thigh and shin have at the moment of the call, so it belongs
        // after the last leg edit. With the thigh at -30 and the knee at 50, the foot gets -20. A
        // second call would subtract the same angles again.
        for (int s : {-1, 1}) at(foot(s)).x -= at(thigh(s)).x + at(shin(s)).x + at(J::Hips).x * 0;
    }

    // Relaxed stance arms (slightly out, elbows soft).
    void relaxedArms(float breathe) {
        for (int s : {-1, 1}) {
            armOut(s, 7 + 2 * breathe);
            armForward(s, 4);
            elbow(s, 12);
        }
    }
    // Fists up in front of the chin, feet apart.
    void guard(float w) {
        // Strikes start from guard(1) and add to it, so their own numbers are differences from
        // these angles. Changing a value here shifts every move built on it.
        for (int s : {-1, 1}) {
            armForward(s, 45 * w);
            armOut(s, 12 * w);
            elbow(s, 105 * w);
            at(hand(s)).z -= s * 10 * w;
        }
        legForward(-1, 14 * w);
        legForward(1, -10 * w);
        knee(-1, 14 * w);
        knee(1, 16 * w);
        lean(J::Spine, 5 * w);
        lean(J::Chest, 0, 8 * w);
        p.hipsOffset.y -= 0.035f * w;
    }
};

void locomotion(Builder& b, float seconds, float speed, float phase) {
    const float breathe = std::sin(kTau * seconds / 3.2f);
    // Speed 0 to 0.5 fades from idle to walk, and 0.5 to 1 from walk to run. At 0.25 idle and walk
    // are each at half weight; at 0.75 walk is full and run is 0.5, which makes the leg swing
    // mix(26, 44, 0.5) = 35 degrees.
    const float walk = unit(speed / 0.5f);
    const float run = unit((speed - 0.5f) / 0.5f);
    const float still = 1 - walk;
    // Idle: breathing and a slow weight shift.
    b.lean(J::Spine, 1.2f * breathe * still);
    b.lean(J::Chest, -1.6f * breathe * still);
    b.lean(J::Head, 2.0f * breathe * still, 4 * std::sin(kTau * seconds / 7.0f) * still);
    b.lean(J::Hips, 0, 0, 2.0f * std::sin(kTau * seconds / 6.0f) * still);
    b.p.hipsOffset.y += 0.006f * breathe * still;
    b.p.hipsOffset.x += 0.012f * std::sin(kTau * seconds / 6.0f) * still;
    b.relaxedArms(breathe * still);

    // Walk / run: legs and arms swing against each other, more and faster with speed.
    const float s = std::sin(phase), c = std::cos(phase);
    const float legAmp = mix(26, 44, run) * walk;
    const float armAmp = mix(22, 48, run) * walk;
    const float kneeAmp = mix(35, 85, run) * walk;
    b.legForward(-1, legAmp * s);
    b.legForward(1, -legAmp * s);
    // The knee bends most as its leg passes under the body on the way forward: the left one at
    // phase 0, the right one half a cycle later. Squaring keeps the bend brief; midway, at 0.5,
    // only a quarter of it is left.
    const float swingL = 0.5f + 0.5f * c, swingR = 0.5f - 0.5f * c;  // each leg's forward swing
    b.knee(-1, 5 * walk + kneeAmp * swingL * swingL);
    b.knee(1, 5 * walk + kneeAmp * swingR * swingR);
    b.armForward(-1, -armAmp * s);
    b.armForward(1, armAmp * s);
    b.elbow(-1, mix(8, 75, run) * walk);
    b.elbow(1, mix(8, 75, run) * walk);
    b.lean(J::Spine, mix(3, 12, run) * walk);
    // Hips and chest twist against each other. The chest hangs below the hips in the hierarchy, so
    // its -10 against their 7 leaves a net turn of 3 degrees the other way.
    b.lean(J::Hips, 0, 7 * s * walk);
    b.lean(J::Chest, 0, -10 * s * walk);
    b.lean(J::Head, -mix(2, 8, run) * walk);
    // Doubling the phase makes the hips bob twice per cycle, once for each leg's step.
    b.p.hipsOffset.y -= mix(0.02f, 0.07f, run) * walk * (0.5f + 0.5f * std::cos(2 * phase));
    b.flattenFeet();
    // Added on top of the flattened foot, and only while that leg is swinging backward.
    b.footPitch(-1, -12 * walk * std::max(0.0f, -c));
    b.footPitch(1, -12 * walk * std::max(0.0f, c));
}

void jump(Builder& b, float t, bool airborne, float seconds) {
    // Take-off crouch, then tucked legs and raised arms in the air.
    const float up = airborne ? 1 : smooth(t * 1.6f);
    const float crouch = airborne ? 0 : envelope(t, 0, 0.25f, 0.3f, 0.7f);
    const float drift = airborne ? std::sin(seconds * 5) : 0;
    for (int s : {-1, 1}) {
        b.armForward(s, mix(10, 60 + 6 * drift, up));
        b.armOut(s, mix(10, 30, up));
        b.elbow(s, mix(20, 35, up));
        b.legForward(s, 45 * crouch + (s < 0 ? 38 : 18) * up);
        b.knee(s, 80 * crouch + (s < 0 ? 70 : 45) * up);
    }
    b.lean(J::Spine, 18 * crouch + 4 * up);
    b.p.hipsOffset.y -= 0.2f * crouch;
    b.flattenFeet();
}

void land(Builder& b, float t) {
    // Starts at the deepest point of the crouch and only rises from there. By t = 1 just the arms
    // are off rest, 7 degrees out with the elbows at 20.
    const float k = 1 - smooth(t);
    for (int s : {-1, 1}) {
        b.legForward(s, 55 * k);
        b.knee(s, 95 * k);
        b.armOut(s, 25 * k + 7);
        b.armForward(s, 25 * k);
        b.elbow(s, 20);
    }
    b.lean(J::Spine, 20 * k);
    b.p.hipsOffset.y -= 0.24f * k;
    b.flattenFeet();
}

// Punches: side -1 jab with the left, +1 cross with the right; uppercut separately.
void punch(Builder& b, float t, int side, float hit) {
    b.guard(1);
    // The hit argument is the fraction of the state at which the arm is fully out; it stays out
    // for 0.15 more and is back in guard at 1. Keep it above 0.05 and no higher than 0.85, so that
    // the corners stay in order.
    const float e = envelope(t, 0.05f, hit, hit + 0.15f, 1.0f);
    b.armForward(side, 45 * e);
    // Undoes most of the guard's 105 degree bend, leaving 5 at full reach, while the upper arm
    // goes from 45 to 90 degrees forward.
    b.elbow(side, -100 * e);
    b.armOut(side, -10 * e);
    // Turns the chest away from the striking side, which brings that shoulder forward. The hips
    // follow by a smaller amount.
    b.lean(J::Chest, 4 * e, -side * 28 * e);
    b.lean(J::Hips, 0, -side * 12 * e);
    b.lean(J::Spine, 6 * e);
    b.legForward(side, -8 * e);
    b.knee(-side, 10 * e);
    b.p.hipsOffset.z += 0.06f * e;
    b.flattenFeet();
}

void uppercut(Builder& b, float t) {
    b.guard(1);
    // The dip is still fading when the rise begins at 0.3, so the body drives upward without a
    // pause. Once the dip has gone at 0.5, the arm is at 45 + 115 = 160 degrees forward with the
    // elbow at 105 - 45 = 60.
    const float dip = envelope(t, 0.0f, 0.3f, 0.32f, 0.5f);
    const float rise = envelope(t, 0.3f, 0.46f, 0.6f, 1.0f);
    b.armForward(1, -40 * dip + 115 * rise);
    b.elbow(1, -20 * dip - 45 * rise);
    b.lean(J::Spine, 18 * dip - 14 * rise);
    b.lean(J::Chest, 0, -25 * dip + 10 * rise);
    for (int s : {-1, 1}) b.knee(s, 40 * dip);
    for (int s : {-1, 1}) b.legForward(s, 20 * dip);
    b.p.hipsOffset.y += -0.12f * dip + 0.05f * rise;
    b.flattenFeet();
}

void frontKick(Builder& b, float t) {
    b.guard(1);
    const float chamber = envelope(t, 0.0f, 0.28f, 0.32f, 0.9f);
    const float extend = envelope(t, 0.28f, 0.47f, 0.58f, 0.8f);
    // The constant 10 here and the -16 on the knee below cancel what guard() gave the right leg.
    // As the kick extends, the factor (1 - extend) takes the knee to 0, a straight leg, while the
    // thigh stays raised.
    b.legForward(1, 10 + 75 * chamber + 15 * extend);
    b.knee(1, 100 * chamber * (1 - extend) - 16);
    b.footPitch(1, -30 * extend);
    b.knee(-1, 12 * chamber);
    b.lean(J::Spine, -14 * chamber);
    b.lean(J::Chest, 0, 10 * chamber);
    b.p.hipsOffset.z -= 0.04f * chamber;
}

void roundhouse(Builder& b, float t) {
    b.guard(1);
    const float turn = envelope(t, 0.0f, 0.4f, 0.6f, 1.0f);
    const float extend = envelope(t, 0.25f, 0.5f, 0.62f, 0.85f);
    // The other joints hang from the hips, so this turns the whole body, and the chest then turns
    // part of the way back.
    b.lean(J::Hips, 0, -70 * turn);
    b.lean(J::Spine, -6 * turn, 0, -22 * turn);
    b.lean(J::Chest, 0, 20 * turn);
    b.legForward(1, 70 * turn);
    b.legOut(1, 60 * turn);
    // At full extension the knee keeps 5 degrees from here and 16 from the guard, so the leg never
    // locks straight.
    b.knee(1, 90 * turn * (1 - extend) + 5);
    b.knee(-1, 15 * turn);
    b.armOut(-1, 40 * turn);
    b.armOut(1, 30 * turn);
}

// Spinning strike: wind up, one full turn with the arms out, stop with the fist out.
void spinningStrike(Builder& b, float t) {
    const float wind = envelope(t, 0.0f, 0.18f, 0.25f, 0.4f);
    const float spread = envelope(t, 0.2f, 0.3f, 0.6f, 0.85f);
    // The turn runs from t = 0.25 to 0.65 and then stays at 360 degrees, which is the starting
    // direction again, so nothing has to unwind. The wind-up first pulls 40 degrees the other way
    // and has faded out by 0.4.
    const float spin = smooth((t - 0.25f) / 0.4f);
    b.lean(J::Hips, 0, 360 * spin - 40 * wind);
    b.lean(J::Chest, 0, -30 * wind);
    for (int s : {-1, 1}) {
        b.armOut(s, 10 + 70 * spread - 20 * wind);
        b.armForward(s, 40 * wind + 10 * spread);
        b.elbow(s, 90 * wind + 10 * (1 - spread));
        b.knee(s, 30 * wind + 15 * spread);
        b.legForward(s, 20 * wind + 10 * spread);
    }
    b.lean(J::Spine, 10 * wind - 6 * spread);
    b.p.hipsOffset.y -= 0.1f * wind + 0.05f * spread;
    b.flattenFeet();
}

// Ground slam: leap with both arms overhead, then both fists into the floor in a deep crouch.
void groundSlam(Builder& b, float t) {
    // Three overlapping phases: prep crouches until 0.3, leap peaks around 0.4, and slam takes
    // over between 0.45 and 0.53, as the leap dies away. The hips therefore go from raised to 0.38
    // below rest within a small part of the state.
    const float leap = envelope(t, 0.05f, 0.38f, 0.42f, 0.53f);
    const float slam = envelope(t, 0.45f, 0.53f, 0.78f, 1.0f);
    const float prep = envelope(t, 0.0f, 0.1f, 0.12f, 0.3f);
    for (int s : {-1, 1}) {
        b.armForward(s, 170 * leap + 75 * slam + 20 * prep);
        b.armOut(s, 15 * leap + 10 * slam);
        b.elbow(s, 25 * leap + 10 * slam);
        b.legForward(s, 30 * leap + 70 * slam + 40 * prep);
        b.knee(s, 50 * leap + 110 * slam + 70 * prep);
    }
    b.lean(J::Spine, -10 * leap + 40 * slam + 15 * prep);
    b.lean(J::Chest, 20 * slam);
    b.lean(J::Head, -25 * slam);
    b.p.hipsOffset.y += 0.3f * leap - 0.38f * slam - 0.15f * prep;
    b.flattenFeet();
}

// Energy push: gather at the hip with a tremble, then both palms thrust forward and held.
void energyPush(Builder& b, float t, float seconds) {
    const float gather = envelope(t, 0.0f, 0.3f, 0.45f, 0.52f);
    const float push = envelope(t, 0.45f, 0.52f, 0.8f, 1.0f);
    // Driven by seconds and not by t, so the shake keeps its rate of about 9.5 per second (60 /
    // 2π) whatever the state's length. It is half as strong during the push.
    const float tremble = std::sin(seconds * 60) * (gather + push * 0.5f);
    b.lean(J::Chest, 0, 35 * gather + 1.5f * tremble);
    b.lean(J::Spine, -5 * gather + 12 * push);
    for (int s : {-1, 1}) {
        b.armForward(s, -25 * gather + 88 * push);
        b.armOut(s, 8 * gather - 8 * push);
        b.elbow(s, 100 * gather + 5 * push);
        b.at(b.hand(s)).x += 60 * push;  // palms out
    }
    b.legForward(-1, 30 * push + 10 * gather);
    b.legForward(1, -25 * push);
    b.knee(-1, 25 * push + 30 * gather);
    b.knee(1, 10 * push + 30 * gather);
    b.p.hipsOffset.y -= 0.06f * push + 0.08f * gather;
    b.flattenFeet();
}

void hitRecoil(Builder& b, float t) {
    // Snaps back within the first 0.15 and recovers slowly from 0.3 to the end.
    const float e = envelope(t, 0.0f, 0.15f, 0.3f, 1.0f);
    b.lean(J::Spine, -18 * e);
    b.lean(J::Chest, -10 * e, 10 * e);
    b.lean(J::Head, -25 * e);
    for (int s : {-1, 1}) {
        b.armForward(s, -10 * e);
        b.armOut(s, 28 * e);
        b.elbow(s, 30 * e + 10);
    }
    b.knee(-1, 20 * e);
    b.legForward(1, -12 * e);
    b.p.hipsOffset.z -= 0.08f * e;
    b.p.hipsOffset.y -= 0.03f * e;
    b.flattenFeet();
}

// Lying on the back, arms sprawled (w: how far into the lie).
void lieOnBack(Builder& b, float w) {
    // Leaning the hips lays the whole figure down. The offsets below change the hips' position in
    // their parent's space, so this lean does not turn them.
    b.lean(J::Hips, -88 * w);
    b.lean(J::Head, 10 * w, 20 * w);
    for (int s : {-1, 1}) {
        b.armOut(s, 65 * w);
        b.elbow(s, 25 * w);
        b.legOut(s, 8 * w);
        b.knee(s, (s < 0 ? 25 : 5) * w);
        b.legForward(s, (s < 0 ? 15 : 0) * w);
    }
    b.p.hipsOffset.y -= kLieDrop * w;
    b.p.hipsOffset.z -= 0.55f * w;
}

void knockDown(Builder& b, float t) {
    // Falls backwards in the first third, then lies still.
    const float fall = smooth(t / 0.3f);
    const float flail = envelope(t, 0.0f, 0.12f, 0.2f, 0.32f);
    lieOnBack(b, fall);
    for (int s : {-1, 1}) b.armForward(s, 60 * flail);
    b.lean(J::Spine, 25 * flail);
    b.legForward(-1, 30 * flail);
}

void standUp(Builder& b, float t, bool fromFront) {
    // Roll up to sitting, feet under, push up to standing.
    const float lie = 1 - smooth(t / 0.55f);
    const float squat = envelope(t, 0.15f, 0.5f, 0.6f, 1.0f);
    if (fromFront) {
        // Lean, drop and forward shift nearly or exactly repeat the final values in death();
        // change them together, or the body will slide when it starts to rise.
        b.lean(J::Hips, 86 * lie);
        b.p.hipsOffset.y -= kLieDrop * lie;
        b.p.hipsOffset.z += 0.45f * lie;
        for (int s : {-1, 1}) b.armForward(s, 120 * lie);
    } else {
        lieOnBack(b, lie);
    }
    for (int s : {-1, 1}) {
        b.legForward(s, 85 * squat);
        b.knee(s, 120 * squat);
        b.armForward(s, 30 * squat);
        b.armOut(s, 15 * squat);
    }
    b.lean(J::Spine, 35 * squat);
    // Weighted by (1 - lie) so that the squat's drop does not stack on the lying drop and push the
    // hips through the floor.
    b.p.hipsOffset.y -= 0.35f * squat * (1 - lie);
}

void death(Builder& b, float t) {
    // Knees buckle, then the body falls forward and lies still, face turned aside.
    const float buckle = envelope(t, 0.0f, 0.25f, 0.3f, 0.6f);
    const float fall = smooth((t - 0.2f) / 0.4f);
    for (int s : {-1, 1}) {
        b.knee(s, 70 * buckle);
        b.legForward(s, 30 * buckle);
        b.armOut(s, 15 * buckle + 45 * fall);
        b.armForward(s, 20 * buckle + 100 * fall);
        b.elbow(s, 30 * fall);
    }
    b.knee(-1, 25 * fall);
    b.lean(J::Hips, 86 * fall);
    b.lean(J::Head, -20 * fall, 70 * fall);
    // The buckle's drop gives way to the lying drop as the fall proceeds, ending at exactly
    // kLieDrop.
    b.p.hipsOffset.y -= 0.25f * buckle * (1 - fall) + kLieDrop * fall;
    b.p.hipsOffset.z += 0.45f * fall;
}

void defend(Builder& b, float seconds) {
    b.guard(1);
    // Uses seconds alone, so the block can be held for as long as the state lasts. The same goes
    // for victory().
    const float sway = std::sin(kTau * seconds / 1.4f);
    for (int s : {-1, 1}) {
        b.armForward(s, 22);
        // Against the guard's 12 degrees outward this leaves 6 inward, closing the arms in front
        // of the body.
        b.armOut(s, -18);
        b.elbow(s, 25);
    }
    b.lean(J::Spine, 10 + 1.5f * sway);
    b.lean(J::Head, 12);
    b.p.hipsOffset.y -= 0.05f + 0.01f * sway;
}

// Both fists up in a V, chest out, a small bounce on the toes.
void victory(Builder& b, float seconds) {
    const float bounce = 0.5f + 0.5f * std::sin(kTau * seconds / 0.8f);
    for (int s : {-1, 1}) {
        b.armOut(s, 150 + 6 * bounce);
        b.armForward(s, 12);
        b.elbow(s, 18);
    }
    b.lean(J::Spine, -6);
    b.lean(J::Head, -12);
    b.p.hipsOffset.y += 0.03f * bounce;
}

}  // namespace

const char* HumanoidPose::jointPath(HumanoidJoint joint) {
    // Values outside the table give an empty string and not a null pointer.
    const int i = static_cast<int>(joint);
    return i >= 0 && i < kJointCount ? kPaths[i] : "";
}

HumanoidPose::Pose HumanoidPose::poseFor(const std::string& state, float normalized, float seconds, float speed,
                                         float phase, bool fromFront) {
    Builder b;
    // The finite check has to come before the clamp, because std::clamp passes NaN through and it
    // would spread into the joint rotations. A normalized time past 1 holds the end of the move.
    const float t = unit(std::isfinite(normalized) ? normalized : 0);
    if (!std::isfinite(seconds)) seconds = 0;
    if (!std::isfinite(speed)) speed = 0;
    if (!std::isfinite(phase)) phase = 0;
    // Names must match exactly, case included; one that matches nothing falls through to
    // locomotion without a message.
    if (state == "Jump") jump(b, t, false, seconds);
    else if (state == "Airborne") jump(b, t, true, seconds);
    else if (state == "Land") land(b, t);
    else if (state == "Punch1") punch(b, t, -1, 0.4f);
    else if (state == "Punch2") punch(b, t, 1, 0.4f);
    else if (state == "Punch3") uppercut(b, t);
    else if (state == "Kick1") frontKick(b, t);
    else if (state == "Kick2") roundhouse(b, t);
    else if (state == "Special1") spinningStrike(b, t);
    else if (state == "Special2") groundSlam(b, t);
    else if (state == "Special3") energyPush(b, t, seconds);
    else if (state == "Hit") hitRecoil(b, t);
    else if (state == "KnockDown") knockDown(b, t);
    else if (state == "StandUp") standUp(b, t, fromFront);
    else if (state == "Defend") defend(b, seconds);
    else if (state == "Death") death(b, t);
    else if (state == "Win") victory(b, seconds);
    // The beat 'em up's moves.
    else if (state == "Jab") punch(b, t, -1, 0.3f);
    else if (state == "Cross") punch(b, t, 1, 0.45f);
    else if (state == "Hook") {
        punch(b, t, 1, 0.4f);
        // Half a sine wave, 0 at both ends and strongest at t = 0.5, varies a shared move without
        // disturbing its first and last pose. The kicks and hits below use the same trick.
        b.lean(J::Spine, -12.0f * std::sin(t * 3.1415927f));
    } else if (state == "Uppercut") uppercut(b, t);
    else if (state == "FrontKick") frontKick(b, t);
    else if (state == "SideKick") roundhouse(b, t);
    else if (state == "JumpKick") {
        // Frozen at 0.5, inside the stretch from 0.47 to 0.58 where the leg is fully extended, so
        // the kick is held for the whole state.
        frontKick(b, 0.5f);
        b.lean(J::Spine, -10);
    } else if (state == "GroundPunch") groundSlam(b, t);
    else if (state == "GroundKick") {
        frontKick(b, t);
        b.lean(J::Spine, 25.0f * std::sin(t * 3.1415927f));
    } else if (state == "Block") defend(b, seconds);
    else if (state == "Hit1") hitRecoil(b, t);
    else if (state == "Hit2") {
        hitRecoil(b, t);
        b.lean(J::Chest, -14.0f * std::sin(t * 3.1415927f));
    } else if (state == "Hit3") {
        hitRecoil(b, t);
        b.lean(J::Head, 18.0f * std::sin(t * 3.1415927f));
    } else if (state == "Fall") knockDown(b, t * 0.8f);
    else if (state == "Lie") knockDown(b, 1);
    else if (state == "PickUp") groundSlam(b, std::min(t, 0.5f));
    else if (state == "WeaponSwing") spinningStrike(b, t);
    else if (state == "Throw") punch(b, t, 1, 0.6f);
    else locomotion(b, seconds, std::max(0.0f, speed), phase);  // Idle, Walk, Run and any other state
    return b.p;
}

bool HumanoidPose::findJoints() {
    SceneObject* root = object();
    if (!root) return false;
    std::string missing;
    for (int i = 0; i < kJointCount; ++i) {
        JointSlot& j = joints_[static_cast<size_t>(i)];
        Transform* t = root->transform().find(kPaths[i]);
        // A missing joint is only marked, so a partial skeleton still moves with the joints it
        // has.
        j.missing = t == nullptr;
        if (!t) {
            missing += (missing.empty() ? "" : ", ") + std::string(kPaths[i]);
            continue;
        }
        j.object = t->object();
        // Whatever pose the joint has at this moment becomes its rest pose, and all later poses
        // are offsets from it. The object should therefore not be posed in some other way before
        // the first update.
        j.rest = t->localRotation();
        j.restPosition = t->localPosition();
        j.current = Quat(1, 0, 0, 0);
    }
    if (!missing.empty())
        log::error("HumanoidPose on \"" + root->path() + "\": no joint " + missing + " (left unposed)");
    // Set even when joints are missing, so the search and its error line are not repeated every
    // frame.
    found_ = true;
    return true;
}

void HumanoidPose::lateUpdate() {
    if (!found_ && !findJoints()) return;
    // Looks on this object first and then among its children, again on each update until one turns
    // up; the error is logged only once.
    if (!animator) animator = object()->getComponent<Animator>();
    if (!animator) animator = object()->getComponentInChildren<Animator>();
    if (!animator) {
        if (!warnedAnimator_) log::error("HumanoidPose on \"" + object()->path() + "\": no animator to follow");
        warnedAnimator_ = true;
        return;
    }
    const float dt = std::clamp(static_cast<float>(engine().time().deltaTime), 0.0f, 1.0f);
    double speedValue = 0;
    // Without the named parameter the speed stays 0, and locomotion shows the idle pose.
    if (animator->hasParameter(speedParameter)) animator->parameterValue(speedParameter, speedValue);
    speedValue *= speedScale;
    const float speed = std::isfinite(speedValue) ? std::clamp(static_cast<float>(speedValue), 0.0f, 2.0f) : 0.0f;
    // Steps per second grow with speed: a slow walk to a sprint.
    const float cyclesPerSecond = speed <= 0.5f ? mix(0.0f, 0.9f, speed / 0.5f) : mix(0.9f, 1.45f, (speed - 0.5f) / 0.5f);
    // The phase is accumulated step by step, not computed from the time, so a change of speed
    // alters the pace without making the legs jump. At speed 1 and stride scale 1, a 0.02 second
    // frame adds 1.45 * 0.02 = 0.029 of a cycle.
    phase_ = std::fmod(phase_ + kTau * cyclesPerSecond * strideScale * dt, kTau);

    const std::string state = animator->currentStateName();
    if (state != lastState_) {
        // lastState_ still holds the previous state here, so this must run before the assignment
        // below. Only a direct change from "Death" counts as lying face down.
        if (state == "StandUp") standFromFront_ = lastState_ == "Death";
        lastState_ = state;
    }
    const Pose target = poseFor(state, animator->normalizedTime(), animator->stateTime(), speed * strideScale, phase_,
                                standFromFront_);
    // Eased towards the target: most of the way in blendTime.
    const float k = snap_ || blendTime <= 0 ? 1.0f : 1.0f - std::exp(-dt * 3.0f / blendTime);
    // The exponential makes the easing independent of frame rate: two half steps leave the same
    // remainder as one whole step. After blendTime seconds 1 - e^-3, about 95 percent, is covered.
    // A requested snap lasts for one update.
    snap_ = false;
    hipsOffset_ = glm::mix(hipsOffset_, target.hipsOffset, k);
    for (int i = 0; i < kJointCount; ++i) {
        JointSlot& j = joints_[static_cast<size_t>(i)];
        if (j.missing) continue;
        SceneObject* o = j.object.get();
        if (!o) continue;
        // The eased offset is kept in the slot and not read back from the transform, so other
        // writes to the joint do not build up in it. Slerp takes the shorter way round, and
        // normalizing stops rounding errors from accumulating.
        j.current = glm::normalize(glm::slerp(j.current, eulerToQuat(target.euler[static_cast<size_t>(i)]), k));
        o->transform().setLocalRotation(j.rest * j.current);
        // Only the hips are moved; the other joints keep their local positions and are carried
        // along by the hierarchy.
        if (i == static_cast<int>(HumanoidJoint::Hips)) o->transform().setLocalPosition(j.restPosition + hipsOffset_);
    }
}

VP_REGISTER(HumanoidPose) {
    type.base<Behaviour>().VP_FIELD(animator).VP_FIELD(blendTime).VP_FIELD(strideScale).VP_FIELD(speedParameter).VP_FIELD(speedScale).VP_METHOD(snap);
}

}  // namespace vp
