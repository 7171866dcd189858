// The world's camera-facing sprites over a camera's meshes: playing particle effects as round
// dots and world-space labels as their rendered texts, tested against the scene's depth but
// writing none (they never hide each other). Needs a current GL context.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/engine/math.h"
#include "platform/window/quad_batch.h"
#include "platform/window/text_cache.h"
#include "platform/window/world_effects.h"

namespace vp::window {

class SpritePass {
public:
    // Draws through `batch` with texts from `texts`; both outlive the pass.
    SpritePass(QuadBatch& batch, TextCache& texts) : batch_(batch), texts_(texts) {}
    // Draws the sprites seen through `view` and `projection` into the current framebuffer of
    // `width` x `height` pixels, texts as drawn in `frame`.
    void draw(const Mat4& view, const Mat4& projection, int width, int height, uint64_t frame);

private:
    // Playing particle effects as round dots; true when any was drawn.
    bool drawParticles(const Mat4& view, const Mat4& projection, int width, int height);
    // Labels as camera-facing quads of their text; true when any was drawn.
    bool drawLabels(const Mat4& view, const Mat4& projection, int width, int height, uint64_t frame);
    // Starts sprites over the scene, depth-tested.
    void begin(int width, int height);

    QuadBatch& batch_;
    TextCache& texts_;
    std::vector<Billboard> sprites_;  // refilled every camera, kept so a frame allocates nothing
};

}  // namespace vp::window
