/*
 * Keeps the live cameras in a shared list, picks among them, and turns a camera's settings into
 * matrices. liveChanged() updates the list through the camera's slot; main(), drawingInto() and
 * allCameras() walk it, skipping entries that aren't alive. projectionMatrix() takes its angle
 * from fieldOfViewFor(), and worldToViewportPoint() chains the view and projection matrices, so
 * its result includes the widening and the upright shift.
 */
#include "platform/render/camera.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/engine/engine.h"
#include "platform/reflect/registry.h"
#include "platform/render/image_filter.h"

namespace vp {

Camera::~Camera() { liveListOf<Camera>().leave(liveSlot_); }

void Camera::liveChanged(bool nowLive) {
    liveListOf<Camera>().set(this, liveSlot_, nowLive);
}

// The walk counts tagged cameras and keeps the first, so with none or one the tag search is
// skipped.
Camera* Camera::main() {
    Camera* found = nullptr;
    int candidates = 0;
    for (Camera* c : liveListOf<Camera>().walk())
        if (c->alive() && c->object()->compareTag("MainCamera") && candidates++ == 0) found = c;
    if (candidates <= 1) return found;
    // Several: the first in hierarchy order wins, as a lookup by tag finds it.
    for (SceneObject* o : engine().findAllWithTag("MainCamera"))
        for (Camera* c : o->getComponents<Camera>())
            if (c->live()) return c;
    // Reached when the tag search yields no live camera: the first one met in the list still
    // serves.
    return found;
}

Camera* Camera::drawingInto(std::string_view name) {
    if (name.empty()) return nullptr;
    for (Camera* c : liveListOf<Camera>().walk())
        if (c->alive() && c->targetTexture == name) return c;
    return nullptr;
}

std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> out;
    for (Camera* c : liveListOf<Camera>().walk())
        if (c->alive()) out.push_back(c);
    std::stable_sort(out.begin(), out.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    return out;
}

ImageFilter* Camera::imageFilter() const { return object() ? object()->getComponent<ImageFilter>() : nullptr; }

ImageFilter* Camera::imageFilter(ImageFilterKind kind) const {
    if (!object()) return nullptr;
    for (ImageFilter* f : object()->getComponents<ImageFilter>())
        if (f->kind == kind) return f;
    return nullptr;
}

Mat4 Camera::viewMatrix() const {
    Transform& t = transform();
    // Only position and rotation enter, so the object's scale doesn't stretch the view.
    return glm::inverse(glm::translate(Mat4(1), t.position()) * glm::mat4_cast(t.rotation()));
}

Mat4 Camera::projectionMatrix(float aspect) const {
    if (!(aspect > 0)) aspect = kDefaultAspect;
    // Far is pushed past near because both projections divide by f - n.
    float n = std::max(nearClipPlane, 1e-4f), f = std::max(farClipPlane, n + 1e-3f);
    // The shift moves the picture in clip space: y gains 2 * shift * w, w being z in perspective
    // (the row that makes w) and 1 in orthographic.
    const float shift = aspect < 1 ? uprightShift * 2.0f : 0.0f;
    if (orthographic) {
        float h = orthographicSize, w = h * aspect;
        Mat4 m = glm::orthoLH_NO(-w, w, -h, h, n, f);
        m[3][1] += shift;
        return m;
    }
    Mat4 m = glm::perspectiveLH_NO(glm::radians(fieldOfViewFor(aspect)), aspect, n, f);
    m[2][1] += shift;
    return m;
}

float Camera::fieldOfViewFor(float aspect) const {
    const float fov = std::clamp(fieldOfView, 1e-3f, 179.0f);
    // An angle already at or above the cap is returned as it is, not narrowed to it.
    if (!(keepWidthOfAspect > 0) || !(aspect > 0) || aspect >= keepWidthOfAspect || fov >= kMaxWidenedFieldOfView) return fov;
    // With 60 degrees kept for 16:9, an aspect of 1 gives about 91.5 degrees; 9:16 would need
    // about 123 and stops at 100.
    const float half = std::atan(std::tan(glm::radians(fov) * 0.5f) * keepWidthOfAspect / aspect);
    return std::min(glm::degrees(half * 2.0f), kMaxWidenedFieldOfView);
}

Vec3 Camera::worldToViewportPoint(Vec3 world, float aspect) const {
    Vec4 view = viewMatrix() * Vec4(world, 1);
    Vec4 clip = projectionMatrix(aspect) * view;
    // A point in the camera's own plane has w 0 in perspective. Behind the camera w is negative
    // and mirrors x and y, so callers must check z.
    float w = clip.w != 0 ? clip.w : 1e-6f;
    if (orthographic) w = 1;
    return Vec3(clip.x / w * 0.5f + 0.5f, clip.y / w * 0.5f + 0.5f, view.z);
}

VP_REGISTER(Camera) {
    type.base<Component>()
        .VP_FIELD(fieldOfView)
        .VP_FIELD(keepWidthOfAspect)
        .VP_FIELD(uprightShift)
        .VP_FIELD(orthographic).VP_FIELD(orthographicSize).VP_FIELD(nearClipPlane)
        .VP_FIELD(farClipPlane).VP_FIELD(clearColor).VP_FIELD(depth).VP_FIELD(targetTexture)
        .VP_FIELD(replacementShader).VP_FIELD(cullingMask).VP_METHOD(setReplacementShader).VP_METHOD(resetReplacementShader);
}

}  // namespace vp
