// WorldCanvas: turns the Canvas on its object into a small UI panel that hangs in the world at
// the object's position (plus an offset), facing the camera: health bars over heads, "?" and
// "!" over guards, labels on goals. Its tree is laid out as on the screen, in its own reference
// pixels (the Canvas's referenceResolution is the panel's size), then scaled by distance.
// World canvases are drawn by every camera whose culling mask holds their object's layer,
// farthest first, tested against the scene's depth; they never take the pointer.
#pragma once

#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/live_list.h"
#include "platform/engine/math.h"
#include "platform/ui/ui_rect.h"

namespace vp {

class Canvas;

// Where a world canvas lands on one camera's picture.
struct WorldCanvasPlacement {
    ScreenRect rect;     // the panel's rectangle in screen pixels (bottom-left origin)
    float scale = 1.0f;  // screen pixels per reference pixel
    float depth = 0.0f;  // clip depth of the panel (-1 near .. 1 far), pulled towards the camera
    float distance = 0;  // from the camera, for sorting far to near
};

class WorldCanvas : public Component {
public:
    // Leaves the list of live world canvases.
    ~WorldCanvas() override;

    // The anchor: this far from the object's position, in world units (world axes).
    Vec3 offset{0.0f, 2.2f, 0.0f};
    // The world size of one reference pixel.
    float unitsPerPixel = 0.01f;
    // Screen pixels per reference pixel stay in this range at any distance (0: no bound), read
    // against a 1080-pixel-high picture: far panels stay legible, near ones do not fill the screen.
    float minScreenScale = 0.35f;
    float maxScreenScale = 1.25f;
    // Not drawn farther than this from the camera (world units; 0: at any distance).
    float maxDistance = 40.0f;
    // Pulled this far towards the camera before the depth test (world units): a bar over a head
    // is not cut by the head's own hat.
    float depthPull = 0.4f;

    // The Canvas on the same object, or nullptr.
    Canvas* canvas() const;
    // The world point the panel hangs at.
    Vec3 anchor() const;
    // Where the panel lands through `view` and `projection` on a picture of `width` x `height`
    // pixels; false when it is not drawn (behind the camera, past its planes or maxDistance, or
    // wholly off the picture).
    bool place(const Mat4& view, const Mat4& projection, int width, int height, WorldCanvasPlacement& out) const;
    // Whether `canvas` (or a canvas above it) is drawn in the world rather than on the screen.
    static bool inWorld(const Canvas* canvas);
    // Every live world canvas whose Canvas is live, in the order they came on.
    static LiveList<WorldCanvas>::Walk liveWorldCanvases();

protected:
    void liveChanged(bool nowLive) override;

private:
    LiveSlot liveSlot_;  // its place among the live world canvases
};

}  // namespace vp
