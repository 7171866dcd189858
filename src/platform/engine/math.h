// Space conventions and the small maths the game leans on.
//
// +Y is up, +Z forward, +X right (a left-handed frame); angles are in degrees. Euler angles
// (x, y, z) apply the Z rotation first, then X, then Y: q = qY * qX * qZ. Rotations are glm's
// as they are, so a +90 degree turn about +Y takes forward (0,0,1) to right (1,0,0), and a
// +90 degree turn about +X takes forward to down (0,-1,0): positive X pitches the nose down.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <optional>
#include <string_view>

namespace vp {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

// An RGBA colour, each channel 0..1; opaque white by default.
struct Color {
    float r = 1, g = 1, b = 1, a = 1;

    bool operator==(const Color&) const = default;

    // "#RRGGBB" or "#RRGGBBAA" (the '#' optional, hex digits in either case); nothing on bad input.
    static std::optional<Color> parseHex(std::string_view hex);
    // As parseHex, for colours written in code: bad input gives opaque white.
    static Color fromHex(std::string_view hex);
};

// The rotation of Euler angles in degrees: Z first, then X, then Y.
Quat eulerToQuat(Vec3 degrees);
// Euler angles in degrees, each in [0, 360), with eulerToQuat(quatToEuler(q)) the rotation of q.
// At X = +-90 (gimbal lock) Z is 0 and Y carries the whole turn about the vertical.
Vec3 quatToEuler(Quat q);

// The local axes of a rotation in world space.
Vec3 forwardOf(Quat q);  // q * (0,0,1)
Vec3 rightOf(Quat q);    // q * (1,0,0)
Vec3 upOf(Quat q);       // q * (0,1,0)

// The rotation whose forward is `forward` and whose up lies in the plane of `forward` and `up`.
// A zero forward gives the identity; a forward along `up` keeps right as close to +X as it can.
Quat lookRotation(Vec3 forward, Vec3 up = Vec3(0, 1, 0));

// The shortest signed turn from angle a to angle b in degrees, in (-180, 180].
float deltaAngle(float a, float b);
// `current` moved towards `target` by at most `maxDelta`, never past it.
float moveTowards(float current, float target, float maxDelta);
// a + (b - a) * t with t clamped to 0..1.
float lerp(float a, float b, float t);
// a + (b - a) * t for any t.
float lerpUnclamped(float a, float b, float t);
// Where v lies between a and b, clamped to 0..1; 0 when a == b.
float inverseLerp(float a, float b, float v);
float clamp01(float v);
// A critically damped spring from `current` towards `target` that takes about `smoothTime`
// seconds, its speed capped at `maxSpeed`; `velocity` carries the spring's state between calls.
float smoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed = 1e30f);

}  // namespace vp
