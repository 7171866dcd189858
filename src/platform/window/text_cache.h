// Texts rendered through SDL2_ttf with the DejaVu faces, each once per text, size, face, wrap
// width and alignment, kept on the atlas pages while they are drawn. Needs a current GL context.
#pragma once

#include <SDL_ttf.h>
#include <epoxy/gl.h>

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <unordered_map>

#include "platform/ui/text.h"
#include "platform/window/gl_objects.h"
#include "platform/window/text_atlas.h"

namespace vp::window {

// A rendered text: where its picture sits (an atlas page, or its own texture when it fits on
// none), its size in pixels, and the frame it was last drawn in.
struct TextTexture {
    AtlasSpot spot;
    GlTexture own;  // the texture of its own, when it is on no page
    int width = 0, height = 0;
    uint64_t lastFrame = 0;
};

// Texts not drawn for this many frames give their picture back.
inline constexpr uint64_t kTextKeepFrames = 120;

// The window's rendered texts and their fonts.
class TextCache {
public:
    TextCache() = default;
    // Closes the fonts and gives the pictures back (a GL context is current if any was made).
    ~TextCache() { release(); }
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;
    // The folder of the DejaVu font files.
    void setFontDir(std::string dir);
    // The face at `size` pixels (opened on first use), or nullptr with one error line per file.
    TTF_Font* font(int size, bool bold, bool mono);
    // The rendered picture of `str` (made on first use, then kept while it is drawn in `frame`
    // and the frames after), or nullptr when it cannot be rendered.
    const TextTexture* text(const std::string& str, int pixelSize, bool bold, bool mono, TextAnchor alignment,
                            int wrapWidth, uint64_t frame);
    // Puts a small RGBA picture (rows from the bottom) on a page for good, so the UI draws it
    // in the same batch as the texts there; false when it fits on no page.
    bool placePicture(int w, int h, const void* rgba, AtlasSpot& out) {
        return atlas_.place(w, h, rgba, w, out, true);
    }
    // Whether `texture` is an atlas page (which has a white block for plain quads).
    bool isPage(GLuint texture) const { return atlas_.isPage(texture); }
    // Gives back the pictures of texts not drawn for kTextKeepFrames frames before `frame`.
    void dropStale(uint64_t frame);
    // Closes the fonts and gives the pictures back.
    void release();

private:
    std::string fontDir_;
    std::map<std::tuple<int, bool, bool>, TTF_Font*> fonts_;
    std::unordered_map<std::string, TextTexture> texts_;
    TextAtlas atlas_;
    std::set<std::string> reported_;
    std::string key_;  // built in place so a cached text costs no allocation
};

}  // namespace vp::window
