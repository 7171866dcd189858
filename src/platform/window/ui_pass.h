// The UI over the cameras' pictures: the UI's list of items, the fader's cover, then the
// device's own overlay (ads), with the pictures they show. Needs a current GL context.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/window/gl_objects.h"
#include "platform/window/quad_batch.h"
#include "platform/window/render_targets.h"
#include "platform/window/text_cache.h"
#include "platform/window/ui_draw_list.h"

namespace vp::window {

class UiPass {
public:
    // Draws through `batch`, texts from `texts`, pictures from `contentDir` and the render
    // targets of `targets`; all outlive the pass.
    UiPass(QuadBatch& batch, TextCache& texts, const RenderTargets& targets);
    // Where pictures named by path are read from.
    void setContentDir(std::string dir) { contentDir_ = std::move(dir); }
    // Draws `items`, the fader's cover and `overlay` into the current framebuffer of `width` x
    // `height` pixels, texts as drawn in `frame`.
    void draw(int width, int height, const std::vector<UiDrawItem>& items, const std::vector<UiDrawItem>& overlay,
              uint64_t frame);

private:
    // Adds one entry to the batch: a quad with its picture, or a text as its rendered picture.
    void drawItem(const UiDrawItem& item, uint64_t frame);
    // Where the picture at `path` sits: a render target's texture, its spot on a page, its own
    // texture, or the white texture when there is none.
    AtlasSpot image(const std::string& path);

    QuadBatch& batch_;
    TextCache& texts_;
    const RenderTargets& targets_;
    std::string contentDir_;
    // Pictures by path: small ones on the atlas pages, larger ones in textures of their own;
    // no texture when it could not be read.
    std::unordered_map<std::string, AtlasSpot> images_;
    std::vector<GlTexture> ownTextures_;  // the textures of the larger ones
    // Live textures (a video's pictures), uploaded again when a newer picture is published.
    struct LivePicture {
        GlTexture texture;
        uint64_t version = 0;
        int width = 0, height = 0;
    };
    // The texture of the live picture `key`: black until one is published.
    GLuint livePicture(const std::string& key);
    std::unordered_map<std::string, LivePicture> live_;
    GlTexture black_;
};

}  // namespace vp::window
