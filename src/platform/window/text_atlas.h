// Rendered texts share a few large textures ("pages") so the UI draws runs of texts and plain
// panels in one call instead of one call per text. Each page keeps a small white block, so an
// untextured quad can be drawn from whichever page is bound. Needs a current GL context.
#pragma once

#include <epoxy/gl.h>

#include <vector>

#include "platform/window/gl_objects.h"

namespace vp::window {

// Where one picture sits: its texture, its rectangle there in texture coordinates (v0 is the
// picture's first row) and its page (-1 when it has a texture of its own).
struct AtlasSpot {
    GLuint texture = 0;
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    int page = -1;
};

// Shelf-packed pages of texts. A page whose texts are all given back starts over empty.
class TextAtlas {
public:
    // Side of a page in pixels, the empty border kept around every picture, the most pages.
    static constexpr int kPageSize = 1024;
    static constexpr int kPadding = 1;
    static constexpr int kMaxPages = 8;

    TextAtlas() = default;
    TextAtlas(const TextAtlas&) = delete;
    TextAtlas& operator=(const TextAtlas&) = delete;

    // Copies the `w` x `h` RGBA picture (rows `rowPixels` apart) onto a page; false (nothing
    // placed) when it is empty, wider or taller than a page, or every page is full. With
    // `edgeBorder` its border repeats its edge pixels, so it filters as a texture of its own
    // clamped to its edges; otherwise the border is clear.
    bool place(int w, int h, const void* rgba, int rowPixels, AtlasSpot& out, bool edgeBorder = false);
    // Gives back a spot `place` handed out; the last one off a page empties it.
    void drop(const AtlasSpot& spot);
    // Whether `texture` is one of the pages.
    bool isPage(GLuint texture) const;
    // Texture coordinate (both axes) in the middle of every page's white block.
    static constexpr float kWhiteUv = 2.0f / kPageSize;
    // Pages in use.
    int pageCount() const { return static_cast<int>(pages_.size()); }
    // Deletes every page.
    void release();

private:
    struct Shelf {
        int y = 0, height = 0, x = 0;
    };
    struct Page {
        GlTexture texture;
        std::vector<Shelf> shelves;
        int top = 0;   // first row no shelf holds
        int live = 0;  // spots handed out and not given back
    };
    bool placeOn(Page& page, int w, int h, int& x, int& y);
    void reset(Page& page);
    std::vector<Page> pages_;
    std::vector<unsigned char> padded_;  // a picture with its border, reused between uploads
};

}  // namespace vp::window
