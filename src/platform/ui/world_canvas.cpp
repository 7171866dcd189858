/*
 * Projects a panel's anchor point through a camera and sizes a screen rectangle around it. The
 * live list tracks panels through liveChanged() and the destructor, and place() is then asked per
 * view, changing nothing in the component. Its output may be partly written when it returns false,
 * so use it only on true.
 */
#include "platform/ui/world_canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/object.h"
#include "platform/engine/transform.h"
#include "platform/reflect/registry.h"
#include "platform/ui/canvas.h"

namespace vp {

// Leaves the list here so that it keeps no pointer to a destroyed component.
WorldCanvas::~WorldCanvas() { liveListOf<WorldCanvas>().leave(liveSlot_); }

void WorldCanvas::liveChanged(bool nowLive) { liveListOf<WorldCanvas>().set(this, liveSlot_, nowLive); }

LiveList<WorldCanvas>::Walk WorldCanvas::liveWorldCanvases() { return liveListOf<WorldCanvas>().walk(); }

Canvas* WorldCanvas::canvas() const { return object() ? object()->getComponent<Canvas>() : nullptr; }

Vec3 WorldCanvas::anchor() const { return transform().position() + offset; }

bool WorldCanvas::inWorld(const Canvas* canvas) {
    if (!canvas) return false;
    const Canvas* root = canvas->rootCanvas();
    // Tests the canvas itself and its root; canvases between the two are not looked at.
    for (const Canvas* c : {canvas, root}) {
        const WorldCanvas* w = c->object()->getComponent<WorldCanvas>();
        if (w && w->enabled()) return true;
    }
    return false;
}

bool WorldCanvas::place(const Mat4& view, const Mat4& projection, int width, int height,
                        WorldCanvasPlacement& out) const {
    const Canvas* own = canvas();
    if (!own || width <= 0 || height <= 0 || !(unitsPerPixel > 0.0f)) return false;
    const Vec3 at = anchor();
    const glm::vec4 eye = view * glm::vec4(at, 1.0f);
    const glm::vec4 clip = projection * eye;
    // The lower bound on w also keeps the divisions below away from zero.
    if (clip.w <= 1e-4f || std::abs(clip.z) > clip.w) return false;  // behind the camera or past its planes
    // +Z is forward in camera space; an orthographic camera has w 1 and sees no distance.
    const float distance = eye.z;
    if (maxDistance > 0.0f && distance > maxDistance) return false;
    const float h = static_cast<float>(height);
    // Screen pixels of one world unit at this depth, then of one reference pixel.
    float scale = unitsPerPixel * projection[1][1] / clip.w * 0.5f * h;
    const float reference = h / 1080.0f;
    if (minScreenScale > 0.0f) scale = std::max(scale, minScreenScale * reference);
    // Applied last, so the upper bound wins if the two cross. At a height of 540, a bound of 1.25
    // acts as 0.625.
    if (maxScreenScale > 0.0f) scale = std::min(scale, maxScreenScale * reference);
    const Vec2 size = own->referenceResolution * scale;
    const Vec2 centre{(clip.x / clip.w * 0.5f + 0.5f) * static_cast<float>(width),
                      (clip.y / clip.w * 0.5f + 0.5f) * h};
    out.rect = {centre - size * 0.5f, centre + size * 0.5f};
    if (out.rect.max.x <= 0.0f || out.rect.max.y <= 0.0f || out.rect.min.x >= static_cast<float>(width) ||
        out.rect.min.y >= h)
        return false;  // wholly off the picture
    out.scale = scale;
    out.distance = distance;
    glm::vec4 pulled = eye;
    // Only the depth uses the pulled point; the rectangle, scale and sorting distance keep the
    // true one.
    pulled.z -= std::max(0.0f, depthPull);
    glm::vec4 pulledClip = projection * pulled;
    // A pull that carries the point to or behind the camera leaves no valid division, so the
    // nearest depth is used.
    out.depth = pulledClip.w > 1e-6f ? std::clamp(pulledClip.z / pulledClip.w, -0.999999f, 0.999999f) : -0.999999f;
    return true;
}

VP_REGISTER(WorldCanvas) {
    type.base<Component>()
        .VP_FIELD(offset)
        .VP_FIELD(unitsPerPixel)
        .VP_FIELD(minScreenScale)
        .VP_FIELD(maxScreenScale)
        .VP_FIELD(maxDistance)
        .VP_FIELD(depthPull)
        .VP_METHOD(anchor);
}

}  // namespace vp
