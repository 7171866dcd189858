// The world's overlays over a camera's meshes and sprites: floor decals (flat, translucent,
// clipped at the near plane), then world canvases farthest first. Both are tested against the
// scene's depth and write none. Needs a current GL context.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/engine/math.h"
#include "platform/window/quad_batch.h"
#include "platform/window/ui_draw_list.h"
#include "platform/window/ui_pass.h"

namespace vp::window {

// One floor decal's triangles seen through `viewProjection` on a `width` x `height` picture, as
// vertices at their depth (three a triangle), appended to `out`: parts before the near plane
// are cut off. Used by the pass; public for the tests.
void appendDecalVertices(const std::vector<Vec3>& worldTriangles, const Mat4& viewProjection, int width, int height,
                         Color colour, std::vector<UiVertex>& out);

class OverlayPass {
public:
    // Draws through `batch` and `ui` (for pictures and texts); both outlive the pass.
    OverlayPass(QuadBatch& batch, UiPass& ui) : batch_(batch), ui_(ui) {}
    // Draws the overlays of layers in `cullingMask` seen through `view` and `projection` into the
    // current framebuffer of `width` x `height` pixels, texts as drawn in `frame`.
    void draw(const Mat4& view, const Mat4& projection, int32_t cullingMask, int width, int height, uint64_t frame);

private:
    QuadBatch& batch_;
    UiPass& ui_;
    std::vector<Vec3> triangles_;   // one decal's, reused
    std::vector<UiDrawItem> items_; // the world canvases' entries, refilled every camera
};

}  // namespace vp::window
