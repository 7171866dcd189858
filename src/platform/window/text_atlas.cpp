#include "platform/window/text_atlas.h"

#include <algorithm>
#include <cstring>

namespace vp::window {
namespace {

// The white block every page keeps in its top-left corner, in pixels.
constexpr int kWhiteBlock = 4;

}  // namespace

void TextAtlas::release() { pages_.clear(); }

bool TextAtlas::isPage(GLuint texture) const {
    if (!texture) return false;
    for (const Page& p : pages_)
        if (p.texture.id() == texture) return true;
    return false;
}

void TextAtlas::reset(Page& page) {
    // The white block is the first shelf; everything else is free again. Old pictures stay in
    // the texture until overwritten: every new one is uploaded with its cleared border.
    page.shelves.assign(1, Shelf{0, kWhiteBlock, kWhiteBlock});
    page.top = kWhiteBlock;
    page.live = 0;
}

bool TextAtlas::placeOn(Page& page, int w, int h, int& x, int& y) {
    // The lowest shelf tall enough with room left, unless it wastes more than half its height.
    for (Shelf& s : page.shelves)
        if (s.height >= h && s.height <= h * 2 && s.x + w <= kPageSize) {
            x = s.x;
            y = s.y;
            s.x += w;
            return true;
        }
    if (page.top + h > kPageSize) return false;
    page.shelves.push_back(Shelf{page.top, h, w});
    x = 0;
    y = page.top;
    page.top += h;
    return true;
}

bool TextAtlas::place(int w, int h, const void* rgba, int rowPixels, AtlasSpot& out, bool edgeBorder) {
    if (w <= 0 || h <= 0 || !rgba) return false;
    const int pw = w + 2 * kPadding, ph = h + 2 * kPadding;
    if (pw > kPageSize || ph > kPageSize - kWhiteBlock) return false;
    int index = -1, x = 0, y = 0;
    for (size_t i = 0; i < pages_.size() && index < 0; ++i)
        if (placeOn(pages_[i], pw, ph, x, y)) index = static_cast<int>(i);
    if (index < 0) {
        if (static_cast<int>(pages_.size()) >= kMaxPages) return false;
        Page page;
        page.texture = GlTexture::create();
        glBindTexture(GL_TEXTURE_2D, page.texture.id());
        // Only the white block is written here: nothing reads the rest of a page before a
        // picture is placed there, and every picture comes with its border.
        const std::vector<unsigned char> white(static_cast<size_t>(kWhiteBlock) * kWhiteBlock * 4, 255);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kPageSize, kPageSize, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kWhiteBlock, kWhiteBlock, GL_RGBA, GL_UNSIGNED_BYTE, white.data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        reset(page);
        pages_.push_back(std::move(page));
        index = static_cast<int>(pages_.size()) - 1;
        if (!placeOn(pages_.back(), pw, ph, x, y)) return false;
    }
    Page& page = pages_[static_cast<size_t>(index)];
    // The picture inside a cleared border, so filtering at its edges reads no neighbour.
    padded_.assign(static_cast<size_t>(pw) * ph * 4, 0);
    const auto* src = static_cast<const unsigned char*>(rgba);
    for (int row = 0; row < h; ++row)
        std::memcpy(padded_.data() + (static_cast<size_t>(row + kPadding) * pw + kPadding) * 4,
                    src + static_cast<size_t>(row) * rowPixels * 4, static_cast<size_t>(w) * 4);
    if (edgeBorder) {
        // Each border pixel takes the nearest picture pixel's colour, corners included.
        for (int row = 0; row < ph; ++row)
            for (int col = 0; col < pw; ++col) {
                if (row >= kPadding && row < h + kPadding && col >= kPadding && col < w + kPadding) continue;
                const int r = std::clamp(row - kPadding, 0, h - 1), c = std::clamp(col - kPadding, 0, w - 1);
                std::memcpy(padded_.data() + (static_cast<size_t>(row) * pw + col) * 4,
                            src + (static_cast<size_t>(r) * rowPixels + c) * 4, 4);
            }
    }
    glBindTexture(GL_TEXTURE_2D, page.texture.id());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, pw, ph, GL_RGBA, GL_UNSIGNED_BYTE, padded_.data());
    ++page.live;
    const float size = static_cast<float>(kPageSize);
    out.texture = page.texture.id();
    out.page = index;
    out.u0 = static_cast<float>(x + kPadding) / size;
    out.v0 = static_cast<float>(y + kPadding) / size;
    out.u1 = static_cast<float>(x + kPadding + w) / size;
    out.v1 = static_cast<float>(y + kPadding + h) / size;
    return true;
}

void TextAtlas::drop(const AtlasSpot& spot) {
    if (spot.page < 0 || spot.page >= static_cast<int>(pages_.size())) return;
    Page& page = pages_[static_cast<size_t>(spot.page)];
    if (page.texture.id() != spot.texture || page.live <= 0) return;
    if (--page.live == 0) reset(page);
}

}  // namespace vp::window
