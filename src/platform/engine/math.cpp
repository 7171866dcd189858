#include "platform/engine/math.h"

#include <algorithm>
#include <cmath>

namespace vp {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kRadToDeg = 180.0 / kPi;

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// An angle in degrees brought into [0, 360); never -0 and never 360 after rounding to float.
float wrapDegrees(double degrees) {
    double r = std::fmod(degrees, 360.0);
    if (r < 0) r += 360.0;
    float f = static_cast<float>(r) + 0.0f;
    return f >= 360.0f ? 0.0f : f;
}

}  // namespace

std::optional<Color> Color::parseHex(std::string_view hex) {
    if (!hex.empty() && hex.front() == '#') hex.remove_prefix(1);
    if (hex.size() != 6 && hex.size() != 8) return std::nullopt;
    float channels[4] = {1, 1, 1, 1};
    for (size_t i = 0; i < hex.size(); i += 2) {
        int hi = hexDigit(hex[i]), lo = hexDigit(hex[i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        channels[i / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    return Color{channels[0], channels[1], channels[2], channels[3]};
}

Color Color::fromHex(std::string_view hex) { return parseHex(hex).value_or(Color{}); }

Quat eulerToQuat(Vec3 degrees) {
    const Vec3 r = glm::radians(degrees);
    const Quat qx = glm::angleAxis(r.x, Vec3(1, 0, 0));
    const Quat qy = glm::angleAxis(r.y, Vec3(0, 1, 0));
    const Quat qz = glm::angleAxis(r.z, Vec3(0, 0, 1));
    return qy * qx * qz;
}

Vec3 quatToEuler(Quat q) {
    // Worked in double from the normalised quaternion, so the decomposition itself adds no
    // error worth speaking of, even close to the gimbal lock.
    double w = q.w, x = q.x, y = q.y, z = q.z;
    const double n = std::sqrt(w * w + x * x + y * y + z * z);
    if (n == 0) return Vec3(0);
    w /= n, x /= n, y /= n, z /= n;
    // The rotation matrix R = Ry * Rx * Rz, row by column:
    //   m02 = sy cx, m22 = cy cx, m10 = cx sz, m11 = cx cz, m12 = -sx, m00 and m20 used at the lock.
    const double m00 = 1 - 2 * (y * y + z * z);
    const double m02 = 2 * (x * z + w * y);
    const double m10 = 2 * (x * y + w * z);
    const double m11 = 1 - 2 * (x * x + z * z);
    const double m12 = 2 * (y * z - w * x);
    const double m20 = 2 * (x * z - w * y);
    const double m22 = 1 - 2 * (x * x + y * y);
    const double cx = std::hypot(m10, m11);
    const double ex = std::atan2(-m12, cx);
    double ey, ez;
    if (cx > 1e-6) {
        ey = std::atan2(m02, m22);
        ez = std::atan2(m10, m11);
    } else {
        // X = +-90: only Y - Z (or Y + Z) is defined; put all of it in Y.
        ez = 0;
        ey = std::atan2(-m20, m00);
    }
    return Vec3(wrapDegrees(ex * kRadToDeg), wrapDegrees(ey * kRadToDeg), wrapDegrees(ez * kRadToDeg));
}

Vec3 forwardOf(Quat q) { return q * Vec3(0, 0, 1); }
Vec3 rightOf(Quat q) { return q * Vec3(1, 0, 0); }
Vec3 upOf(Quat q) { return q * Vec3(0, 1, 0); }

Quat lookRotation(Vec3 forward, Vec3 up) {
    const float length = glm::length(forward);
    if (!(length > 1e-12f)) return Quat(1, 0, 0, 0);
    const Vec3 f = forward / length;
    Vec3 r = glm::cross(up, f);
    float rl = glm::length(r);
    if (!(rl > 1e-6f)) {
        // Forward along up (or up is zero): choose the side that keeps right nearest +X, as a
        // pure pitch would when looking straight up or down.
        const Vec3 side = std::abs(f.y) > 0.9f ? Vec3(0, 0, f.y > 0 ? -1.0f : 1.0f) : Vec3(0, 1, 0);
        r = glm::cross(side, f);
        rl = glm::length(r);
    }
    r /= rl;
    const Vec3 u = glm::cross(f, r);
    return glm::normalize(glm::quat_cast(glm::mat3(r, u, f)));
}

float deltaAngle(float a, float b) {
    float d = std::fmod(b - a, 360.0f);
    if (d < 0) d += 360.0f;
    if (d > 180.0f) d -= 360.0f;
    return d;
}

float moveTowards(float current, float target, float maxDelta) {
    if (std::abs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
float lerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
float lerp(float a, float b, float t) { return lerpUnclamped(a, b, clamp01(t)); }

float inverseLerp(float a, float b, float v) {
    if (a == b) return 0.0f;
    return clamp01((v - a) / (b - a));
}

float smoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed) {
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float maxChange = maxSpeed * smoothTime;
    const float change = std::clamp(current - target, -maxChange, maxChange);
    const float goal = current - change;
    const float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * decay;
    float output = goal + (change + temp) * decay;
    // Never overshoot the real target.
    if ((target - current > 0.0f) == (output > target)) {
        output = target;
        velocity = 0.0f;
    }
    return output;
}

}  // namespace vp
