#include "platform/window/sprite_pass.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/object.h"
#include "platform/engine/transform.h"
#include "platform/render/particle_effect.h"
#include "platform/render/text_mesh.h"

namespace vp::window {
namespace {

// World labels are rendered at this font size and scaled to their size on screen.
constexpr int kLabelPixelSize = 64;

}  // namespace

void SpritePass::draw(const Mat4& view, const Mat4& projection, int width, int height, uint64_t frame) {
    glDepthMask(GL_FALSE);
    drawParticles(view, projection, width, height);
    drawLabels(view, projection, width, height, frame);
    glDepthMask(GL_TRUE);
}

void SpritePass::begin(int width, int height) {
    glEnable(GL_DEPTH_TEST);
    batch_.begin(width, height);
}

bool SpritePass::drawLabels(const Mat4& view, const Mat4& projection, int width, int height, uint64_t frame) {
    const Mat4 viewProjection = projection * view;
    const float focal = projection[1][1];
    std::vector<UiVertex>& batch = batch_.vertices();
    bool any = false;
    for (TextMesh* label : TextMesh::liveLabels()) {
        if (!label->isVisible()) continue;
        const Vec3 at3 = label->transform().position();
        glm::vec4 clip = viewProjection * glm::vec4(at3, 1.0f);
        if (clip.w <= 1e-4f || std::abs(clip.z) > clip.w) continue;  // behind the camera or past its planes
        float lineHeight = label->fontSize * focal / clip.w * 0.5f * static_cast<float>(height);
        if (lineHeight < 1.0f) continue;
        // Rendered once at a fixed size, then scaled to the line's height on screen.
        const TextTexture* t = texts_.text(label->text, kLabelPixelSize, false, false, label->anchor, 4096, frame);
        if (!t || t->height <= 0) continue;
        float scale = lineHeight / static_cast<float>(kLabelPixelSize);
        float w = t->width * scale, h = t->height * scale;
        Vec2 at{(clip.x / clip.w * 0.5f + 0.5f) * width, (clip.y / clip.w * 0.5f + 0.5f) * height};
        int column = static_cast<int>(label->anchor) % 3, row = static_cast<int>(label->anchor) / 3;
        float x = at.x - w * (column == 0 ? 0.0f : column == 1 ? 0.5f : 1.0f);
        float y = at.y - h * (row == 0 ? 1.0f : row == 1 ? 0.5f : 0.0f);
        if (!any) {
            begin(width, height);
            any = true;
        }
        batch_.useTexture(t->spot.texture);
        UiDrawItem quad;
        quad.rect = {{x, y}, {x + w, y + h}};
        quad.colour = label->color;
        // Nearer than its anchor by half a line or half its width, whichever is more: the card
        // faces the camera while the board it names faces the walk, so seen from the side its far
        // half would sink into the wall, the bars or the frame the board hangs on.
        const float halfWidth = label->fontSize * w / std::max(lineHeight, 1.0f) * 0.5f;
        const float depth = spriteDepth(view, projection, at3, std::max(label->fontSize * 0.5f, halfWidth));
        size_t first = batch.size();
        appendQuadTriangles(quad, batch);
        batch_.mapTextUv(first, *t);
        for (size_t i = first; i < batch.size(); ++i) batch[i].depth = depth;
    }
    if (any) batch_.flush();
    return any;
}

bool SpritePass::drawParticles(const Mat4& view, const Mat4& projection, int width, int height) {
    sprites_.clear();
    for (ParticleEffect* e : ParticleEffect::liveEffects()) appendParticles(*e, e->transform().position(), sprites_);
    if (sprites_.empty()) return false;
    const Mat4 viewProjection = projection * view;
    // A world size at clip w 1 per half height.
    const float focal = projection[1][1];
    std::vector<UiVertex>& batch = batch_.vertices();
    begin(width, height);
    for (const Billboard& b : sprites_) {
        glm::vec4 clip = viewProjection * glm::vec4(b.centre, 1.0f);
        if (clip.w <= 1e-4f) continue;  // behind the camera
        Vec2 centre{(clip.x / clip.w * 0.5f + 0.5f) * width, (clip.y / clip.w * 0.5f + 0.5f) * height};
        float pixels = b.size * focal / clip.w * 0.5f * static_cast<float>(height);
        if (pixels < 0.5f) continue;
        UiDrawItem dot;
        dot.rect = {centre - Vec2{pixels * 0.5f, pixels * 0.5f}, centre + Vec2{pixels * 0.5f, pixels * 0.5f}};
        dot.colour = b.colour;
        dot.cornerRadius = pixels * 0.5f;
        // Tested at the front of the round spark, as a ball of its size would be.
        const float depth = spriteDepth(view, projection, b.centre, b.size * 0.5f);
        size_t first = batch.size();
        appendQuadTriangles(dot, batch);
        for (size_t i = first; i < batch.size(); ++i) batch[i].depth = depth;
    }
    batch_.flush();
    return true;
}

}  // namespace vp::window
