/*
 * Turns floor decals and world canvases into vertices of one shared quad batch. Each visible decal
 * is projected on the CPU, cut at the near plane and appended under the white texture; the
 * canvases' items follow through the UI pass. Drawing state is set up only once something is to be
 * drawn, and depth writes come back on after the final flush.
 */
#include "platform/window/overlay_pass.h"

#include <epoxy/gl.h>

#include <algorithm>

#include "platform/engine/layers.h"
#include "platform/engine/object.h"
#include "platform/render/floor_decal.h"

namespace vp::window {
namespace {

// Keeps the part of a polygon in clip space on the near plane's inner side (z >= -w), into `out`.
void clipNear(const std::vector<glm::vec4>& in, std::vector<glm::vec4>& out) {
    out.clear();
    const size_t n = in.size();
    for (size_t i = 0; i < n; ++i) {
        const glm::vec4& a = in[i];
        const glm::vec4& b = in[(i + 1) % n];
        const float da = a.z + a.w, db = b.z + b.w;
        if (da >= 0.0f) out.push_back(a);
        // An edge whose ends lie on different sides adds its crossing point: da = 1 and db = -3
        // put it a quarter of the way from a to b. The signs differ here, so the divisor is never
        // zero.
        if ((da >= 0.0f) != (db >= 0.0f)) out.push_back(a + (b - a) * (da / (da - db)));
    }
}

}  // namespace

void appendDecalVertices(const std::vector<Vec3>& worldTriangles, const Mat4& viewProjection, int width, int height,
                         Color colour, std::vector<UiVertex>& out) {
    thread_local std::vector<glm::vec4> polygon, kept;
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    auto vertex = [&](const glm::vec4& c) {
        const float iw = 1.0f / std::max(c.w, 1e-6f);
        // Clip x from -w to w becomes 0 to the width, so x = 0 lands in the middle.
        UiVertex v{(c.x * iw * 0.5f + 0.5f) * w, (c.y * iw * 0.5f + 0.5f) * h, 0.5f, 0.5f,
                   colour.r, colour.g, colour.b, colour.a};
        // Points beyond the far plane are held just short of 1, since clipNear cuts at the near
        // plane alone.
        v.depth = std::clamp(c.z * iw, -1.0f, 0.999999f);
        out.push_back(v);
    };
    for (size_t t = 0; t + 2 < worldTriangles.size(); t += 3) {
        polygon.clear();
        for (size_t k = 0; k < 3; ++k) polygon.push_back(viewProjection * glm::vec4(worldTriangles[t + k], 1.0f));
        clipNear(polygon, kept);
        // Cutting off one corner leaves four points and so two triangles; fewer than three points
        // give none.
        for (size_t k = 1; k + 1 < kept.size(); ++k) {  // a fan over what is left
            vertex(kept[0]);
            vertex(kept[k]);
            vertex(kept[k + 1]);
        }
    }
}

void OverlayPass::draw(const Mat4& view, const Mat4& projection, int32_t cullingMask, int width, int height,
                       uint64_t frame) {
    const Mat4 viewProjection = projection * view;
    bool begun = false;
    auto begin = [&] {
        if (begun) return;
        begun = true;
        glEnable(GL_DEPTH_TEST);
        glDepthMask(GL_FALSE);
        batch_.begin(width, height);
    };
    for (const FloorDecal* decal : FloorDecal::liveDecals()) {
        if (!decal->isVisible() || !(cullingMask & layerBit(decal->object()->layer))) continue;
        triangles_.clear();
        decal->appendTriangles(triangles_);
        if (triangles_.empty()) continue;
        begin();
        batch_.useTexture(batch_.white());
        appendDecalVertices(triangles_, viewProjection, width, height, decal->color, batch_.vertices());
    }
    buildWorldCanvasList(view, projection, width, height, cullingMask, items_);
    if (!items_.empty()) {
        begin();
        for (const UiDrawItem& item : items_) ui_.drawItem(item, frame, true);
    }
    if (begun) {
        // The vertices still gathered are drawn here, so depth writes must stay off until after
        // it.
        batch_.flush();
        glDepthMask(GL_TRUE);
    }
}

}  // namespace vp::window
