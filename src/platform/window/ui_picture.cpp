/*
 * Draws a list of UI entries on the CPU into a float picture, then converts it to 8-bit RGBA that
 * can be read pixel by pixel or written as a PNG. Quads go through the same triangle builder as
 * the window's and are filled pixel by pixel; texts are rendered by SDL_ttf and blended in, or
 * drawn as one box per character when no font can be had. Drawing works with the bottom row first,
 * the finished picture with the top row first, so rows are flipped once at the end. Pictures and
 * fonts are cached across draws, including the ones that failed to load.
 */
#include "platform/window/ui_picture.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include "platform/engine/log.h"
#include "platform/render/live_texture.h"

namespace vp::window {

namespace {

// The largest picture side drawn: past any screen, short of sizes whose pixels overflow memory.
constexpr int kMaxSide = 16384;

// A 2D edge function: twice the signed area of (a, b, p).
float edge(float ax, float ay, float bx, float by, float px, float py) {
    // Positive when p lies to the left of a -> b with +Y up. For a (0,0), b (4,0) and p (0,3) it
    // gives 12, twice the triangle's area of 6.
    return (bx - ax) * (py - ay) - (by - ay) * (px - ax);
}

// Whether a pixel centre exactly on edge a -> b belongs to this triangle: of two triangles that
// share an edge (each walks it the other way), exactly one owns it, so no pixel is drawn twice.
bool ownsEdge(float ax, float ay, float bx, float by) { return ay < by || (ay == by && bx < ax); }

// Clamps before scaling so that values outside 0..1 cannot wrap around in a byte; 0.5 becomes
// 127.5 and rounds to 128.
uint8_t toByte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

}  // namespace

uint32_t UiPicture::at(int x, int y) const {
    // Coordinates outside the picture read as 0, the same value as a fully transparent black
    // pixel.
    if (x < 0 || y < 0 || x >= width || y >= height) return 0;
    // y counts from the bottom while rgba starts at the top row: in a picture 10 high, y 0 reads
    // row 9. The result is packed with red in the highest byte, so opaque red is 0xFF0000FF.
    const size_t i = (static_cast<size_t>(height - 1 - y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
    return (uint32_t{rgba[i]} << 24) | (uint32_t{rgba[i + 1]} << 16) | (uint32_t{rgba[i + 2]} << 8) | rgba[i + 3];
}

// The picture being drawn: RGBA floats, the bottom row first (screen coordinates).
struct UiRasterizer::Target {
    int width = 0, height = 0;
    std::vector<float> px;
    // Blends `c` (straight alpha) over the pixel at (x, y), which must lie inside.
    void blend(int x, int y, float r, float g, float b, float a) {
        // Written as a negated comparison so that a NaN alpha is skipped as well as zero and
        // negative ones.
        if (!(a > 0.0f)) return;
        a = std::min(a, 1.0f);
        float* p = &px[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
        p[0] = r * a + p[0] * (1.0f - a);
        p[1] = g * a + p[1] * (1.0f - a);
        p[2] = b * a + p[2] * (1.0f - a);
        // Alpha accumulates, so an opaque pixel stays opaque: 0.25 over 1 gives 0.25 + 0.75 = 1.
        p[3] = a + p[3] * (1.0f - a);
    }
};

UiRasterizer::UiRasterizer(std::string contentDir, std::string fontDir)
    : contentDir_(std::move(contentDir)), fontDir_(std::move(fontDir)) {}

UiRasterizer::~UiRasterizer() {
    // Fonts must be closed before TTF_Quit shuts the library down. Null entries stand for fonts
    // that failed to open.
    for (auto& [key, f] : fonts_)
        if (f) TTF_CloseFont(f);
    if (ttfStarted_) TTF_Quit();
}

UiPicture UiRasterizer::draw(const std::vector<UiDrawItem>& items, int width, int height, Color background) {
    UiPicture out;
    // A size outside 1..kMaxSide gives back the picture as constructed, before anything is
    // allocated.
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return out;
    Target target;
    target.width = width;
    target.height = height;
    target.px.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    for (size_t i = 0; i < target.px.size(); i += 4) {
        target.px[i] = background.r;
        target.px[i + 1] = background.g;
        target.px[i + 2] = background.b;
        target.px[i + 3] = background.a;
    }
    for (const UiDrawItem& item : items) {
        if (item.kind == UiDrawKind::Quad) drawQuad(target, item);
        else drawText(target, item);
    }
    out.width = width;
    out.height = height;
    out.rgba.resize(target.px.size());
    for (int y = 0; y < height; ++y) {
        // Flips the rows: with a height of 4, output row 0 comes from target row 3.
        const float* from = &target.px[static_cast<size_t>(height - 1 - y) * static_cast<size_t>(width) * 4];
        uint8_t* to = &out.rgba[static_cast<size_t>(y) * static_cast<size_t>(width) * 4];
        for (int i = 0; i < width * 4; ++i) to[i] = toByte(from[i]);
    }
    return out;
}

const ImagePixels* UiRasterizer::picture(const std::string& path) {
    if (isLiveTextureKey(path)) {
        // A video's latest picture, never kept; black until one is published.
        static const ImagePixels black{1, 1, {0, 0, 0, 255}};
        const LiveTextures::Entry* e = liveTextures().find(path);
        return e && e->pixels.width > 0 && e->pixels.height > 0 ? &e->pixels : &black;
    }
    auto it = pictures_.find(path);
    if (it == pictures_.end()) {
        ImagePixels pixels;
        // A failed read is cached as an empty picture, so the file is not tried again and the size
        // check below returns null for it.
        if (!loadImagePixels(path, contentDir_, pixels)) pixels = {};
        it = pictures_.emplace(path, std::move(pixels)).first;
    }
    return it->second.width > 0 && it->second.height > 0 ? &it->second : nullptr;
}

void UiRasterizer::drawQuad(Target& target, const UiDrawItem& item) {
    std::vector<UiVertex> tris;
    appendQuadTriangles(item, tris);
    // A picture that cannot be read draws white, as an untextured quad does.
    const ImagePixels* image = item.texture.empty() ? nullptr : picture(item.texture);
    for (size_t t = 0; t + 2 < tris.size(); t += 3) {
        const UiVertex* v[3] = {&tris[t], &tris[t + 1], &tris[t + 2]};
        float area = edge(v[0]->x, v[0]->y, v[1]->x, v[1]->y, v[2]->x, v[2]->y);
        // A triangle without area covers no pixels and would divide by zero below; a non-finite
        // area would make the weights meaningless.
        if (area == 0.0f || !std::isfinite(area)) continue;
        // Swapping two corners makes each triangle anticlockwise, which the inside test relies on:
        // its three edge values are then positive inside.
        if (area < 0.0f) {
            std::swap(v[1], v[2]);
            area = -area;
        }
        const float minX = std::min({v[0]->x, v[1]->x, v[2]->x}), maxX = std::max({v[0]->x, v[1]->x, v[2]->x});
        const float minY = std::min({v[0]->y, v[1]->y, v[2]->y}), maxY = std::max({v[0]->y, v[1]->y, v[2]->y});
        // Clamped as floats first: a rectangle far off screen must not overflow an int.
        auto pixel = [](float f, int last) { return static_cast<int>(std::clamp(f, -1.0f, static_cast<float>(last) + 1.0f)); };
        // The helper limits values to one pixel beyond either side, so a triangle fully off screen
        // gives an empty range: on a target 100 wide, one starting at x 200 gets x0 = 100 and x1 =
        // 99.
        const int x0 = std::max(0, pixel(std::floor(minX), target.width - 1));
        const int x1 = std::min(target.width - 1, pixel(std::ceil(maxX), target.width - 1));
        const int y0 = std::max(0, pixel(std::floor(minY), target.height - 1));
        const int y1 = std::min(target.height - 1, pixel(std::ceil(maxY), target.height - 1));
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                // Coverage is tested at the pixel's centre, hence the half-pixel offset.
                const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
                float w[3];
                bool inside = true;
                for (int k = 0; k < 3 && inside; ++k) {
                    // w[k] is measured on the edge opposite corner k, which makes it that corner's
                    // weight once divided by the area. The loop stops at the first failed edge, so
                    // w is complete only when inside is true.
                    const UiVertex& a = *v[(k + 1) % 3];
                    const UiVertex& b = *v[(k + 2) % 3];
                    w[k] = edge(a.x, a.y, b.x, b.y, px, py);
                    // On anticlockwise triangles the owned edges are the right and top ones: a
                    // rectangle from x 0.5 to 2.5 fills pixels 1 and 2 but not 0, whose centre
                    // lies on its left edge.
                    inside = w[k] > 0.0f || (w[k] == 0.0f && ownsEdge(a.x, a.y, b.x, b.y));
                }
                if (!inside) continue;
                const float l0 = w[0] / area, l1 = w[1] / area, l2 = w[2] / area;
                auto mix = [&](float UiVertex::*f) { return v[0]->*f * l0 + v[1]->*f * l1 + v[2]->*f * l2; };
                float r = item.colour.r, g = item.colour.g, b = item.colour.b, a = item.colour.a;
                if (image) {
                    const float u = std::clamp(mix(&UiVertex::u), 0.0f, 1.0f), vv = std::clamp(mix(&UiVertex::v), 0.0f, 1.0f);
                    // Takes the nearest texel. A coordinate of exactly 1 would land one past the
                    // end, so it is held back: at a width of 64, u 0.5 reads texel 32 and u 1
                    // reads 63.
                    const int tx = std::min(image->width - 1, static_cast<int>(u * static_cast<float>(image->width)));
                    const int ty = std::min(image->height - 1, static_cast<int>(vv * static_cast<float>(image->height)));
                    const uint8_t* texel =
                        &image->rgba[(static_cast<size_t>(ty) * static_cast<size_t>(image->width) + static_cast<size_t>(tx)) * 4];
                    r *= texel[0] / 255.0f;
                    g *= texel[1] / 255.0f;
                    b *= texel[2] / 255.0f;
                    a *= texel[3] / 255.0f;
                }
                if (v[0]->radius > 0.0f) {
                    // The window's rounded corners: the distance outside the rounded rectangle,
                    // with a one-pixel ramp.
                    const float qx = std::fabs(mix(&UiVertex::cx)) - (v[0]->halfW - v[0]->radius);
                    const float qy = std::fabs(mix(&UiVertex::cy)) - (v[0]->halfH - v[0]->radius);
                    // The first term measures distance past the straight sides or the corner arc,
                    // the second the depth inside. With halfW 50, halfH 20 and radius 16, the
                    // middle of the right side has qx 16 and qy -4, giving 0; the sharp corner has
                    // 16 and 16, giving about 6.6.
                    const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) +
                                          std::min(std::max(qx, qy), 0.0f) - v[0]->radius;
                    // Full cover half a pixel inside the outline, half on it, none from half a
                    // pixel outside.
                    a *= std::clamp(0.5f - outside, 0.0f, 1.0f);
                }
                target.blend(x, y, r, g, b, a);
            }
        }
    }
}

bool UiRasterizer::fontsAvailable() {
    // Start-up is tried once; ttfFailed_ keeps later texts from retrying and logging the same
    // error again.
    if (!ttfStarted_ && !ttfFailed_) {
        if (TTF_Init() == 0) {
            ttfStarted_ = true;
        } else {
            ttfFailed_ = true;
            log::error(std::string("uishot: cannot start SDL_ttf, texts are drawn as boxes: ") + TTF_GetError());
        }
    }
    // The regular face at size 16 stands for the whole font folder: if it cannot be opened, texts
    // in the other faces become boxes too.
    return ttfStarted_ && font(16, false, false);
}

TTF_Font* UiRasterizer::font(int size, bool bold, bool mono) {
    if (!ttfStarted_) return nullptr;
    const auto key = std::make_tuple(size, bold, mono);
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
    const std::string file = fontDir_ + "/DejaVuSans" + (mono ? "Mono" : "") + (bold ? "-Bold" : "") + ".ttf";
    TTF_Font* f = TTF_OpenFont(file.c_str(), size);
    if (!f) log::error("uishot: cannot open the font " + file + ", its texts are drawn as boxes: " + TTF_GetError());
    // Null is stored as well, so a missing font is logged once for each size and style rather than
    // for each text.
    fonts_[key] = f;
    return f;
}

void UiRasterizer::drawText(Target& target, const UiDrawItem& item) {
    if (item.pixelSize <= 0 || item.text.empty()) return;
    TTF_Font* f = fontsAvailable() ? font(item.pixelSize, item.bold, item.mono) : nullptr;
    if (!f) {
        drawGlyphBoxes(target, item);
        return;
    }
    const int column = static_cast<int>(item.alignment) % 3, row = static_cast<int>(item.alignment) / 3;
    // Set for each text because the cached font is shared by entries with different alignments.
    TTF_SetFontWrappedAlign(f, column == 0 ? TTF_WRAPPED_ALIGN_LEFT
                               : column == 1 ? TTF_WRAPPED_ALIGN_CENTER
                                             : TTF_WRAPPED_ALIGN_RIGHT);
    // The width is capped before rounding so that a huge rectangle still fits an int. It is at
    // least 1 because SDL_ttf takes 0 to mean breaking at line breaks only.
    const int wrap = std::max(1, static_cast<int>(std::lround(std::min(item.rect.size().x, float(kMaxSide)))));
    // Rendered in white so that the entry's colour can be multiplied in while blending; the
    // glyph's coverage is in the alpha.
    SDL_Surface* rendered =
        TTF_RenderUTF8_Blended_Wrapped(f, item.text.c_str(), SDL_Color{255, 255, 255, 255}, static_cast<Uint32>(wrap));
    if (!rendered) return;
    // RGBA32 fixes the byte order as red, green, blue, alpha on any machine, which the byte
    // indexing below depends on.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(rendered);
    if (!rgba) return;
    // Placed as the window places a text's picture in its rectangle.
    const float w = static_cast<float>(rgba->w), h = static_cast<float>(rgba->h);
    const float left = std::round(column == 0 ? item.rect.min.x : column == 1 ? item.rect.centre().x - w * 0.5f : item.rect.max.x - w);
    const float bottom = std::round(row == 0 ? item.rect.max.y - h : row == 1 ? item.rect.centre().y - h * 0.5f : item.rect.min.y);
    if (std::isfinite(left) && std::isfinite(bottom)) {
        const auto* pixels = static_cast<const uint8_t*>(rgba->pixels);
        for (int sy = 0; sy < rgba->h; ++sy) {
            const float fy = bottom + static_cast<float>(rgba->h - 1 - sy);  // the surface's first row is the top
            // Tested while still a float, since blend does not check bounds and a far-off position
            // might not fit an int.
            if (fy < 0.0f || fy >= static_cast<float>(target.height)) continue;
            for (int sx = 0; sx < rgba->w; ++sx) {
                const float fx = left + static_cast<float>(sx);
                if (fx < 0.0f || fx >= static_cast<float>(target.width)) continue;
                // Rows are stepped by pitch, as a surface's rows may be padded beyond four bytes a
                // pixel.
                const uint8_t* p = pixels + static_cast<size_t>(sy) * static_cast<size_t>(rgba->pitch) + static_cast<size_t>(sx) * 4;
                target.blend(static_cast<int>(fx), static_cast<int>(fy), item.colour.r * p[0] / 255.0f,
                             item.colour.g * p[1] / 255.0f, item.colour.b * p[2] / 255.0f, item.colour.a * p[3] / 255.0f);
            }
        }
    }
    SDL_FreeSurface(rgba);
}

void UiRasterizer::drawGlyphBoxes(Target& target, const UiDrawItem& item) {
    // Each character a box of about a glyph's size, lines at 1.2 sizes, placed by the alignment.
    const float size = static_cast<float>(item.pixelSize);
    // At size 20 a character advances 12 pixels and a line takes 24.
    const float advance = size * 0.6f, lineHeight = size * 1.2f;
    std::vector<int> lines{0};  // characters per line
    for (size_t i = 0; i < item.text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(item.text[i]);
        if (c == '\n') lines.push_back(0);
        else if ((c & 0xC0) != 0x80) ++lines.back();  // one per UTF-8 character
    }
    const int column = static_cast<int>(item.alignment) % 3, row = static_cast<int>(item.alignment) / 3;
    const float blockH = lineHeight * static_cast<float>(lines.size());
    // This is the top of the whole block: three lines at size 20 are 72 high, so when centred they
    // start 36 above the middle.
    const float top = row == 0 ? item.rect.max.y : row == 1 ? item.rect.centre().y + blockH * 0.5f : item.rect.min.y + blockH;
    size_t at = 0;
    for (size_t line = 0; line < lines.size(); ++line) {
        // Each line is aligned by its own width, so centred lines of different lengths are centred
        // separately.
        const float width = advance * static_cast<float>(lines[line]);
        float x = column == 0 ? item.rect.min.x : column == 1 ? item.rect.centre().x - width * 0.5f : item.rect.max.x - width;
        const float lineTop = top - lineHeight * static_cast<float>(line);
        // `at` runs on through the text from line to line, stopping at the break that ended the
        // same line in the count above.
        for (; at < item.text.size() && item.text[at] != '\n'; ++at) {
            const unsigned char c = static_cast<unsigned char>(item.text[at]);
            if ((c & 0xC0) == 0x80) continue;
            if (c != ' ') {
                UiDrawItem box;
                // Leaves gaps between boxes: at size 20 with the line's top at 100, a box spans y
                // 82 to 96 and x 1.2 to 10.8 from the pen.
                box.rect = {{x + advance * 0.1f, lineTop - size * 0.9f}, {x + advance * 0.9f, lineTop - size * 0.2f}};
                box.colour = item.colour;
                drawQuad(target, box);
            }
            x += advance;
        }
        ++at;  // the line break
    }
}

bool writePicturePng(const UiPicture& picture, const std::string& path) {
    // The PNG writer reads the buffer by the given size alone, so the byte count must match width
    // x height x 4 exactly.
    if (picture.width <= 0 || picture.height <= 0 ||
        picture.rgba.size() != static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height) * 4) {
        log::error("uishot: no picture to write to " + path);
        return false;
    }
    if (!stbi_write_png(path.c_str(), picture.width, picture.height, 4, picture.rgba.data(), picture.width * 4)) {
        log::error("uishot: cannot write " + path);
        return false;
    }
    return true;
}

}  // namespace vp::window
