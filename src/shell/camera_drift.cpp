/*
 * Adds a sway to the camera's rest pose each frame, after comparing the current pose with the one
 * it last wrote to notice moves made elsewhere.
 */
#include "shell/camera_drift.h"

#include <cmath>

#include "platform/engine/engine.h"
#include "platform/engine/object.h"
#include "platform/engine/transform.h"
#include "platform/reflect/registry.h"

namespace vorthane {

namespace {

bool samePlace(vp::Vec3 a, vp::Vec3 b) { return glm::length(a - b) < 1e-4f; }

// A quaternion and its negative describe the same turn, hence the absolute value of the dot
// product.
bool sameTurn(vp::Quat a, vp::Quat b) { return std::abs(glm::dot(a, b)) > 1.0f - 1e-6f; }

}  // namespace

void CameraDrift::start() {
    const vp::Transform& t = object()->transform();
    rest_ = written_ = t.localPosition();
    restRotation_ = writtenRotation_ = t.localRotation();
}

void CameraDrift::lateUpdate() {
    vp::Transform& t = object()->transform();
    // A difference from the last written place means something else moved the camera. Without this
    // test the sway's own offset would be taken as rest and build up.
    if (!samePlace(t.localPosition(), written_)) rest_ = t.localPosition();
    if (!sameTurn(t.localRotation(), writtenRotation_)) restRotation_ = t.localRotation();
    // Written as a negated comparison so that a NaN period also stops here, before the division.
    if (!(period > 0.1f) || !std::isfinite(period)) return;
    time_ += vp::engine().time().unscaledDeltaTime;
    const double w = 2.0 * 3.14159265358979 / period;
    // Two sways a little out of step, so the path is a slow figure rather than a line.
    const float side = static_cast<float>(std::sin(w * time_));
    const float lift = static_cast<float>(std::sin(w * 1.7 * time_ + 0.6));
    written_ = rest_ + vp::Vec3(amplitude.x * side, amplitude.y * lift, amplitude.z * lift);
    writtenRotation_ = vp::eulerToQuat(vp::Vec3(0, -yawDegrees * side, 0)) * restRotation_;
    t.setLocalPosition(written_);
    t.setLocalRotation(writtenRotation_);
}

VP_REGISTER(CameraDrift) {
    type.base<vp::Behaviour>().VP_FIELD(amplitude).VP_FIELD(yawDegrees).VP_FIELD(period);
}

}  // namespace vorthane
