/*
 * Turns strings into white pictures and keeps them in a map keyed by everything that shapes them.
 * A lookup stamps the entry with the caller's frame. A miss opens the face, renders, and uploads
 * to an atlas page or a texture of its own. dropStale compares those stamps with the current frame
 * to evict.
 */
#include "platform/window/text_cache.h"

#include <charconv>

#include "platform/engine/log.h"
#include "platform/window/gl_textures.h"
#include "platform/window/ui_draw_list.h"

namespace vp::window {

void TextCache::setFontDir(std::string dir) { fontDir_ = std::move(dir); }

TTF_Font* TextCache::font(int size, bool bold, bool mono) {
    auto key = std::make_tuple(size, bold, mono);
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
    std::string file = fontDir_ + "/DejaVuSans" + (mono ? "Mono" : "") + (bold ? "-Bold" : "") + ".ttf";
    TTF_Font* f = TTF_OpenFont(file.c_str(), size);
    if (!f && reported_.insert(file).second) log::error("window: cannot open the font " + file + ": " + TTF_GetError());
    // A failed open is stored as nullptr too, so that size and style is not tried again until
    // release().
    fonts_[key] = f;
    return f;
}


const TextTexture* TextCache::text(const std::string& str, int pixelSize, bool bold, bool mono,
                                   TextAnchor alignment, int wrapWidth, uint64_t frame) {
    // The key is built in place so a cached text costs no allocation.
    std::string& key = key_;
    // Text "Hi" at size 64, bold, wrap 4096 and alignment value 4 gives "Hi", the separator, then
    // "64b/4096/4".
    key.assign(str);
    char digits[16];
    auto number = [&](int n) {
        auto [end, ec] = std::to_chars(digits, digits + sizeof digits, n);
        key.append(digits, end);
    };
    key += '\x1f';
    number(pixelSize);
    if (bold) key += 'b';
    if (mono) key += 'm';
    key += '/';
    number(wrapWidth);
    key += '/';
    number(static_cast<int>(alignment));
    if (auto it = texts_.find(key); it != texts_.end()) {
        it->second.lastFrame = frame;
        return &it->second;
    }
    UiDrawItem item;
    item.text = str;
    item.pixelSize = pixelSize;
    item.bold = bold;
    item.mono = mono;
    item.alignment = alignment;
    TTF_Font* f = font(item.pixelSize, item.bold, item.mono);
    if (!f) return nullptr;
    int column = static_cast<int>(item.alignment) % 3;
    // The face is shared by all alignments, so this is set before each render.
    TTF_SetFontWrappedAlign(f, column == 0 ? TTF_WRAPPED_ALIGN_LEFT
                               : column == 1 ? TTF_WRAPPED_ALIGN_CENTER
                                             : TTF_WRAPPED_ALIGN_RIGHT);
    SDL_Surface* rendered =
        TTF_RenderUTF8_Blended_Wrapped(f, item.text.c_str(), SDL_Color{255, 255, 255, 255}, static_cast<Uint32>(wrapWidth));
    if (!rendered) return nullptr;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(rendered);
    if (!rgba) return nullptr;
    TextTexture t;
    t.width = rgba->w;
    t.height = rgba->h;
    // The pitch is in bytes, four to a pixel. On failure the page stays -1, which tells dropStale
    // there is no spot to give back.
    if (!atlas_.place(rgba->w, rgba->h, rgba->pixels, rgba->pitch / 4, t.spot)) {
        t.spot = {};
        t.own = GlTexture(makeTexture(rgba->w, rgba->h, rgba->pixels, rgba->pitch / 4));
        t.spot.texture = t.own.id();
    }
    t.lastFrame = frame;
    SDL_FreeSurface(rgba);
    // Map growth does not move entries, so the pointer holds until dropStale or release erases
    // this one.
    return &texts_.emplace(key, std::move(t)).first->second;
}

void TextCache::dropStale(uint64_t frame) {
    for (auto it = texts_.begin(); it != texts_.end();) {
        // Last drawn in frame 100, a text survives frame 220 and goes at 221. The subtraction is
        // unsigned, so `frame` must not lie before a stamp.
        if (frame - it->second.lastFrame > kTextKeepFrames) {
            if (it->second.spot.page >= 0) atlas_.drop(it->second.spot);
            it = texts_.erase(it);
        } else {
            ++it;
        }
    }
}

void TextCache::release() {
    for (auto& [key, f] : fonts_)
        if (f) TTF_CloseFont(f);
    fonts_.clear();
    texts_.clear();
    atlas_.release();
}

}  // namespace vp::window
