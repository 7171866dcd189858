/*
 * Checks the engine's rotation, angle, scalar and colour helpers against hand-worked values and
 * glm's own rotations. Small predicates return gtest assertion results, so a failure prints the
 * vectors or angles involved. A table of Euler angles drives one parameterised test that goes from
 * angles to quaternion, to axes, and back to angles; a random sweep then repeats the round trip
 * without expected angles. The remaining tests cover look rotations, wrapping angles,
 * interpolation, damping and hex colours, and share no state.
 */
#include "platform/engine/math.h"

#include "platform/engine/random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

namespace {

using vp::Quat;
using vp::Vec3;

std::string text(Vec3 v) {
    std::ostringstream out;
    out << "(" << v.x << ", " << v.y << ", " << v.z << ")";
    return out.str();
}

::testing::AssertionResult near(Vec3 got, Vec3 want, float eps = 1e-5f) {
    // Compares per component, not by distance. Written as "within eps" so that a NaN component
    // fails instead of passing.
    if (std::abs(got.x - want.x) <= eps && std::abs(got.y - want.y) <= eps && std::abs(got.z - want.z) <= eps)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got " << text(got) << ", want " << text(want);
}

// Angles compared on the circle, so 359.99999 and 0 agree.
::testing::AssertionResult sameAngles(Vec3 got, Vec3 want, float eps = 1e-3f) {
    for (int i = 0; i < 3; ++i)
        if (std::abs(vp::deltaAngle(got[i], want[i])) > eps)
            return ::testing::AssertionFailure() << "got " << text(got) << ", want " << text(want);
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult sameRotation(Quat a, Quat b, float eps = 1e-5f) {
    // A quaternion and its negation are the same rotation, hence the absolute dot product. The dot
    // is the cosine of half the angle between the two, so an eps of 1e-5 lets through a difference
    // of about half a degree.
    const float d = std::abs(glm::dot(glm::normalize(a), glm::normalize(b)));
    if (d >= 1 - eps) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "|dot| = " << d << ": " << text(vp::quatToEuler(a)) << " vs "
                                         << text(vp::quatToEuler(b));
}

::testing::AssertionResult inRange(Vec3 angles) {
    // The range is half open: 360 itself fails and must come back as 0. The negated test also
    // rejects NaN.
    for (int i = 0; i < 3; ++i)
        if (!(angles[i] >= 0 && angles[i] < 360))
            return ::testing::AssertionFailure() << text(angles) << " has an angle outside [0, 360)";
    return ::testing::AssertionSuccess();
}

// One row of the table: input angles in degrees, the axes they should produce, and the angles
// expected back. A zero forward or up means that axis is not checked for the row, which is
// unambiguous because a real axis has length 1.
struct EulerCase {
    const char* name;
    Vec3 euler;
    Vec3 forward;
    Vec3 up;
    Vec3 canonical;  // what quatToEuler gives back
};

// h is both the sine and the cosine of 45 degrees; s30 and c30 are the sine and cosine of 30.
const float h = std::sqrt(0.5f);
const float s30 = 0.5f, c30 = std::sqrt(3.0f) / 2;

// The last column shows which of several equal triples quatToEuler must choose. Pitch stays within
// 90 degrees of level, so 120 comes back as 60 with yaw and roll both turned by 180. Negative
// results wrap, so -90 becomes 270. At gimbal lock the roll is given as 0 and yaw carries the
// rest: 30 - 40 = -10, read as 350, looking down, and 30 + 40 = 70 looking up.
const EulerCase kEulerCases[] = {
    {"identity", {0, 0, 0}, {0, 0, 1}, {0, 1, 0}, {0, 0, 0}},
    {"yaw +90 turns forward to the right", {0, 90, 0}, {1, 0, 0}, {0, 1, 0}, {0, 90, 0}},
    {"yaw -90", {0, -90, 0}, {-1, 0, 0}, {0, 1, 0}, {0, 270, 0}},
    {"yaw 180", {0, 180, 0}, {0, 0, -1}, {0, 1, 0}, {0, 180, 0}},
    {"yaw 450 wraps", {0, 450, 0}, {1, 0, 0}, {0, 1, 0}, {0, 90, 0}},
    {"pitch +30 looks down", {30, 0, 0}, {0, -s30, c30}, {0, c30, s30}, {30, 0, 0}},
    {"pitch -30 looks up", {-30, 0, 0}, {0, s30, c30}, {0, c30, -s30}, {330, 0, 0}},
    {"pitch 120 is flipped pitch 60", {120, 0, 0}, {0, -c30, -s30}, {0, -s30, c30}, {60, 180, 180}},
    {"roll +90 tips up to the left", {0, 0, 90}, {0, 0, 1}, {-1, 0, 0}, {0, 0, 90}},
    {"roll -45", {0, 0, -45}, {0, 0, 1}, {h, h, 0}, {0, 0, 315}},
    {"pitch then yaw", {30, 45, 0}, {c30 * h, -s30, c30 * h}, {s30 * h, c30, s30 * h}, {30, 45, 0}},
    // Z first, then Y: the roll's up (-1,0,0) then turns about Y to (0,0,1).
    {"roll then yaw", {0, 90, 90}, {1, 0, 0}, {0, 0, 1}, {0, 90, 90}},
    // Z, X, then Y: pitch down, then the up (0,0,1) turns about Y to (1,0,0).
    {"pitch 90 then yaw 90 (gimbal lock)", {90, 90, 0}, {0, -1, 0}, {1, 0, 0}, {90, 90, 0}},
    {"all three", {30, 45, 60}, {c30 * h, -s30, c30 * h}, {0, 0, 0}, {30, 45, 60}},
    // At X = 90 only Y - Z matters; at X = -90 only Y + Z.
    {"gimbal lock down, Y and Z", {90, 30, 40}, {0, -1, 0}, {0, 0, 0}, {90, 350, 0}},
    {"gimbal lock up, Y and Z", {-90, 30, 40}, {0, 1, 0}, {0, 0, 0}, {270, 70, 0}},
    {"gimbal lock up written as 270", {270, 0, 0}, {0, 1, 0}, {0, 0, -1}, {270, 0, 0}},
    {"near the lock", {89.9f, 10, 20}, {0, 0, 0}, {0, 0, 0}, {89.9f, 10, 20}},
    {"negative angles", {-10, -20, -30}, {0, 0, 0}, {0, 0, 0}, {350, 340, 330}},
};

class EulerTest : public ::testing::TestWithParam<EulerCase> {};

TEST_P(EulerTest, AxesAndRoundTrip) {
    const EulerCase& c = GetParam();
    const Quat q = vp::eulerToQuat(c.euler);
    if (c.forward != Vec3(0)) {
        EXPECT_TRUE(near(vp::forwardOf(q), c.forward)) << "forward";
    }
    if (c.up != Vec3(0)) {
        EXPECT_TRUE(near(vp::upOf(q), c.up)) << "up";
    }
    // The order of the cross product fixes the handedness: for the identity, (0,1,0) x (0,0,1) =
    // (1,0,0), while the reverse would give -X.
    EXPECT_TRUE(near(vp::rightOf(q), glm::cross(vp::upOf(q), vp::forwardOf(q)))) << "right = up x forward";
    const Vec3 back = vp::quatToEuler(q);
    EXPECT_TRUE(inRange(back));
    // This pins the chosen triple; the next check pins its meaning, by rebuilding the same
    // rotation from it.
    EXPECT_TRUE(sameAngles(back, c.canonical));
    EXPECT_TRUE(sameRotation(vp::eulerToQuat(back), q));
}

INSTANTIATE_TEST_SUITE_P(Cases, EulerTest, ::testing::ValuesIn(kEulerCases),
                         [](const ::testing::TestParamInfo<EulerCase>& info) {
                             // gtest accepts only letters, digits and underscores in a parameter
                             // name, and names must be unique. Signs are lost here, "+90" and
                             // "-90" both becoming "_90", so the other words of two such rows have
                             // to differ.
                             std::string name;
                             for (const char* p = info.param.name; *p; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

// Ties the angle convention to glm. Quaternion products apply the rightmost factor first, so the
// composed value rolls about Z, then pitches about X, then yaws about Y. Using three different
// angles makes a swapped order show up.
TEST(Euler, FollowsGlmRotations) {
    EXPECT_TRUE(sameRotation(vp::eulerToQuat({0, 90, 0}), glm::angleAxis(glm::radians(90.0f), Vec3(0, 1, 0))));
    EXPECT_TRUE(near(glm::angleAxis(glm::radians(90.0f), Vec3(0, 1, 0)) * Vec3(0, 0, 1), {1, 0, 0}));
    EXPECT_TRUE(near(glm::angleAxis(glm::radians(90.0f), Vec3(1, 0, 0)) * Vec3(0, 0, 1), {0, -1, 0}));
    const Vec3 e(20, 30, 40);
    const Quat composed = glm::angleAxis(glm::radians(e.y), Vec3(0, 1, 0)) *
                          glm::angleAxis(glm::radians(e.x), Vec3(1, 0, 0)) *
                          glm::angleAxis(glm::radians(e.z), Vec3(0, 0, 1));
    EXPECT_TRUE(sameRotation(vp::eulerToQuat(e), composed));
}

// Compares rotations, not angles, because inputs up to 360 either way have many equal triples.
// Every tenth round forces a lock, alternating +90 and -90, which gives 250 of each.
TEST(Euler, RoundTripsManyRotations) {
    vp::random::Generator g(12345);
    for (int i = 0; i < 5000; ++i) {
        Vec3 e(g.range(-360.0f, 360.0f), g.range(-360.0f, 360.0f), g.range(-360.0f, 360.0f));
        if (i % 10 == 0) e.x = i % 20 == 0 ? 90.0f : -90.0f;  // plenty of gimbal locks
        const Quat q = vp::eulerToQuat(e);
        const Vec3 back = vp::quatToEuler(q);
        ASSERT_TRUE(inRange(back)) << text(e);
        ASSERT_TRUE(sameRotation(vp::eulerToQuat(back), q)) << text(e);
    }
}

// Scaling all four components leaves the rotation unchanged, so the length of 3 must not leak into
// the angles.
TEST(Euler, UnnormalisedQuaternionReadsAsItsRotation) {
    const Quat q = vp::eulerToQuat({10, 20, 30});
    EXPECT_TRUE(sameAngles(vp::quatToEuler(q * 3.0f), {10, 20, 30}));
}

// Yaw leaves up alone and swings right from +X to -Z; pitch leaves right alone and swings up from
// +Y to +Z.
TEST(Axes, OfAYawedAndPitchedRotation) {
    const Quat yaw = vp::eulerToQuat({0, 90, 0});
    EXPECT_TRUE(near(vp::forwardOf(yaw), {1, 0, 0}));
    EXPECT_TRUE(near(vp::rightOf(yaw), {0, 0, -1}));
    EXPECT_TRUE(near(vp::upOf(yaw), {0, 1, 0}));
    const Quat pitch = vp::eulerToQuat({90, 0, 0});
    EXPECT_TRUE(near(vp::forwardOf(pitch), {0, -1, 0}));
    EXPECT_TRUE(near(vp::rightOf(pitch), {1, 0, 0}));
    EXPECT_TRUE(near(vp::upOf(pitch), {0, 0, 1}));
}

TEST(LookRotation, PointsForwardWithUpUpwards) {
    // glm's Quat constructor takes w first, so this is the identity.
    EXPECT_TRUE(sameRotation(vp::lookRotation({0, 0, 1}), Quat(1, 0, 0, 0)));
    EXPECT_TRUE(sameRotation(vp::lookRotation({5, 0, 0}), vp::eulerToQuat({0, 90, 0})));
    EXPECT_TRUE(sameRotation(vp::lookRotation({0, 0, -1}), vp::eulerToQuat({0, 180, 0})));
    // Directions need not be unit length: one down for one forward is a pitch of 45.
    EXPECT_TRUE(sameRotation(vp::lookRotation({0, -1, 1}), vp::eulerToQuat({45, 0, 0})));
    // An explicit up sets the roll. Roll +90 tips up towards -X, so an up of +X is roll -90.
    EXPECT_TRUE(sameRotation(vp::lookRotation({0, 0, 1}, {1, 0, 0}), vp::eulerToQuat({0, 0, -90})));
    const Vec3 dir = glm::normalize(Vec3(1, 2, -3));
    const Quat q = vp::lookRotation(Vec3(1, 2, -3));
    EXPECT_TRUE(near(vp::forwardOf(q), dir));
    EXPECT_NEAR(vp::rightOf(q).y, 0.0f, 1e-6f);  // right stays level
    EXPECT_GT(vp::upOf(q).y, 0.0f);
}

// Inputs where up and direction are parallel, or the direction is zero, leave no sideways axis to
// derive. Vertical looks must settle on yaw 0 and a zero direction on the identity. In the last
// check the roll is left open, so only forward is compared.
TEST(LookRotation, StraightUpOrDownOrNowhere) {
    EXPECT_TRUE(sameRotation(vp::lookRotation({0, 1, 0}), vp::eulerToQuat({-90, 0, 0})));
    EXPECT_TRUE(sameRotation(vp::lookRotation({0, -2, 0}), vp::eulerToQuat({90, 0, 0})));
    EXPECT_TRUE(sameRotation(vp::lookRotation({0, 0, 0}), Quat(1, 0, 0, 0)));
    EXPECT_TRUE(near(vp::forwardOf(vp::lookRotation({1, 0, 0}, {1, 0, 0})), {1, 0, 0}));
}

// The result is the shortest signed turn from a to b, in (-180, 180]. From 350 to 10 is +20 across
// the wrap, and a half turn comes out as +180 even when b is -180.
TEST(Angles, DeltaAngle) {
    struct Case { float a, b, want; };
    const Case cases[] = {{0, 90, 90},   {90, 0, -90},   {350, 10, 20}, {10, 350, -20}, {0, 180, 180},
                          {0, -180, 180}, {0, 540, 180}, {720, 45, 45}, {-10, 10, 20},  {30, 30, 0}};
    for (const Case& c : cases) EXPECT_FLOAT_EQ(vp::deltaAngle(c.a, c.b), c.want) << c.a << " -> " << c.b;
}

TEST(Scalars, MoveTowardsLerpAndFriends) {
    EXPECT_FLOAT_EQ(vp::moveTowards(0, 10, 3), 3);
    EXPECT_FLOAT_EQ(vp::moveTowards(0, 10, 20), 10);
    EXPECT_FLOAT_EQ(vp::moveTowards(10, 0, 3), 7);
    EXPECT_FLOAT_EQ(vp::moveTowards(5, 5, 1), 5);
    EXPECT_FLOAT_EQ(vp::lerp(2, 4, 0.5f), 3);
    EXPECT_FLOAT_EQ(vp::lerp(0, 10, 1.5f), 10);
    EXPECT_FLOAT_EQ(vp::lerp(0, 10, -1), 0);
    EXPECT_FLOAT_EQ(vp::lerpUnclamped(0, 10, 1.5f), 15);
    EXPECT_FLOAT_EQ(vp::inverseLerp(0, 10, 5), 0.5f);
    EXPECT_FLOAT_EQ(vp::inverseLerp(10, 0, 2.5f), 0.75f);
    // Equal ends would divide zero by zero; the answer must be 0. With reversed ends, as above,
    // (2.5 - 10) / (0 - 10) = 0.75.
    EXPECT_FLOAT_EQ(vp::inverseLerp(3, 3, 3), 0);
    EXPECT_FLOAT_EQ(vp::inverseLerp(0, 10, 20), 1);
    EXPECT_FLOAT_EQ(vp::clamp01(-0.5f), 0);
    EXPECT_FLOAT_EQ(vp::clamp01(0.25f), 0.25f);
    EXPECT_FLOAT_EQ(vp::clamp01(2), 1);
}

TEST(Scalars, SmoothDampArrivesWithoutOvershoot) {
    float x = 0, velocity = 0;
    // 300 frames at 1/60 s is 5 seconds, ten times the smoothing time. The velocity is passed by
    // reference and carries over from frame to frame, so it must not be reset inside the loop.
    for (int frame = 0; frame < 300; ++frame) {
        x = vp::smoothDamp(x, 10, velocity, 0.5f, 1.0f / 60);
        ASSERT_LE(x, 10.0f);
    }
    EXPECT_NEAR(x, 10.0f, 1e-3f);
    float y = 0, vy = 0;
    y = vp::smoothDamp(y, 100, vy, 1.0f, 0.1f, 5.0f);
    EXPECT_LE(y, 5.0f * 0.1f + 1e-4f);  // the speed cap holds
}

TEST(Color, FromHex) {
    const vp::Color orange{0xF2 / 255.0f, 0x8C / 255.0f, 0x28 / 255.0f, 1};
    EXPECT_EQ(vp::Color::fromHex("#F28C28"), orange);
    EXPECT_EQ(vp::Color::fromHex("f28c28"), orange);
    EXPECT_EQ(vp::Color::fromHex("#F28C2880"), (vp::Color{orange.r, orange.g, orange.b, 0x80 / 255.0f}));
    EXPECT_EQ(vp::Color::fromHex("#000000"), (vp::Color{0, 0, 0, 1}));
    // Only 6 or 8 digits are accepted, with or without the #. These have none, 5, 7 or 9, a
    // non-hex letter, or a trailing space. parseHex reports the failure as an empty optional,
    // while fromHex falls back to the default colour, opaque white.
    for (const char* bad : {"", "#", "#F28C2", "#F28C28F", "#GG8C28", "F28C28 ", "#F28C28800"}) {
        EXPECT_FALSE(vp::Color::parseHex(bad).has_value()) << bad;
        EXPECT_EQ(vp::Color::fromHex(bad), vp::Color{}) << bad;
    }
    EXPECT_NE(vp::Color{}, orange);
    EXPECT_EQ(vp::Color{}, (vp::Color{1, 1, 1, 1}));
}

}  // namespace
