/*
 * Places a marker at the edge of a picture, pointing to a target that is out of view. placement()
 * picks the camera and the screen area, projects the target and hands the clip position to
 * place(), which does the geometry in pixels from the area's own corner. An unshown result means
 * the target is in view or something needed is absent.
 */
#include "platform/ui/edge_pointer.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/object.h"
#include "platform/engine/transform.h"
#include "platform/reflect/registry.h"
#include "platform/render/camera.h"
#include "platform/ui/canvas.h"
#include "platform/ui/raw_image.h"
#include "platform/ui/ui_rect.h"

namespace vp {

EdgePlacement EdgePointer::place(Vec4 clip, Vec2 screen, float margin, float inset) {
    EdgePlacement out;
    if (!(screen.x > 0.0f) || !(screen.y > 0.0f)) return out;
    const Vec2 half = screen * 0.5f;
    Vec2 d;  // from the screen's centre, in pixels
    if (clip.w > 1e-4f) {
        d = Vec2(clip.x / clip.w, clip.y / clip.w) * half;
        // A larger inset shrinks the region that counts as in view, so the marker appears before
        // the target leaves the picture.
        const Vec2 in = glm::max(half - Vec2(inset), Vec2(0.0f));
        if (std::abs(d.x) <= in.x && std::abs(d.y) <= in.y) return out;  // in view
    } else {
        // Behind: the projection turns it round; seen from behind a point to the left lies right.
        d = -Vec2(clip.x, clip.y);
        if (glm::length(d) < 1e-6f) d = Vec2(0.0f, -1.0f);  // straight behind: turn round, point down
        d *= 1e6f;                                           // far outside, whatever its size
    }
    const Vec2 box = glm::max(half - Vec2(margin), Vec2(1.0f));
    // Each value is the factor that brings `d` onto that pair of edges; a near-zero component gets
    // a huge one, leaving the choice to the other axis.
    const float tx = std::abs(d.x) > 1e-6f ? box.x / std::abs(d.x) : 1e30f;
    const float ty = std::abs(d.y) > 1e-6f ? box.y / std::abs(d.y) : 1e30f;
    const float t = std::min(tx, ty);
    out.shown = true;
    // On 800x600 with margin 50 the box is (350, 250); d = (700, 100) gives t = 0.5 and a centre
    // of (750, 350). The cap at 1 keeps a point already inside the box where it is instead of
    // pushing it outwards.
    out.centre = half + d * std::min(t, 1.0f);
    // In radians, 0 pointing right and positive towards +y.
    out.angle = std::atan2(d.y, d.x);
    return out;
}

EdgePlacement EdgePointer::placement() const {
    const SceneObject* goal = target.get();
    if (!live() || !goal || !goal->activeInHierarchy()) return {};
    const SceneObject* picture = frame.get();
    const Camera* camera = Camera::main();
    ScreenRect area{{0.0f, 0.0f}, Canvas::screenSize()};
    if (picture) {
        const RawImage* image = picture->activeInHierarchy() ? picture->getComponent<RawImage>() : nullptr;
        // With a frame set, the main camera is no fallback: an inactive frame or one without a
        // RawImage shows no marker.
        camera = image ? Camera::drawingInto(image->texture) : nullptr;
        area = UIRect::rectOf(picture);
    }
    if (!camera) return {};
    const Vec2 size = area.size();
    if (!(size.x > 0.0f) || !(size.y > 0.0f)) return {};
    // The frame shows the camera's whole picture, stretched to the frame's shape.
    const Mat4 vp = camera->projectionMatrix(size.x / size.y) * camera->viewMatrix();
    const Canvas* canvas = Canvas::of(object());
    const float scale = canvas ? canvas->scaleFactor() : 1.0f;
    // The margins are in reference pixels, so a margin of 40 at scale 1.5 becomes 60 screen
    // pixels.
    EdgePlacement at = place(vp * Vec4(goal->transform().position(), 1.0f), size, margin * scale, inViewInset * scale);
    // Moves the result from the frame's corner to screen coordinates.
    if (at.shown) at.centre += area.min;
    return at;
}

VP_REGISTER(EdgePointer) {
    type.base<UIElement>().VP_FIELD(target).VP_FIELD(frame).VP_FIELD(margin).VP_FIELD(inViewInset);
}

}  // namespace vp
