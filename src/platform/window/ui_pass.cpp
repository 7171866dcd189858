/*
 * Turns UI entries into textured triangles in a shared batch, back to front: the items, the
 * fader's cover, then the overlay. Each entry first settles which texture it reads, through the
 * picture lookup or the text cache, and only then appends its vertices. Pictures read from files
 * are kept by path, failures included, while live pictures are uploaded again when their version
 * changes.
 */
#include "platform/window/ui_pass.h"

#include <algorithm>
#include <cmath>

#include "platform/render/image_pixels.h"
#include "platform/render/live_texture.h"
#include "platform/transition/fader.h"
#include "platform/window/gl_textures.h"

namespace vp::window {
namespace {

// UI pictures no wider or taller than this go on the text atlas pages.
constexpr int kAtlasPictureSize = 256;

}  // namespace

UiPass::UiPass(QuadBatch& batch, TextCache& texts, const RenderTargets& targets)
    : batch_(batch), texts_(texts), targets_(targets) {}

void UiPass::draw(int width, int height, const std::vector<UiDrawItem>& items, const std::vector<UiDrawItem>& overlay,
                  uint64_t frame) {
    // Order alone decides what covers what, so a depth test left on by earlier drawing must not
    // reject entries.
    glDisable(GL_DEPTH_TEST);
    batch_.begin(width, height);
    for (const UiDrawItem& item : items) drawItem(item, frame);
    Fader& f = fader();
    // The cover is an untextured quad over the whole target, added before the overlay so that a
    // fade hides the items but not the overlay. A cover colour of alpha 1 at a fade of 0.25 blends
    // at 0.25.
    if (f.alpha() > 0.0f) {
        UiDrawItem cover;
        cover.rect = {{0.0f, 0.0f}, {static_cast<float>(width), static_cast<float>(height)}};
        cover.colour = f.colour();
        cover.colour.a *= f.alpha();
        drawItem(cover, frame);
    }
    for (const UiDrawItem& item : overlay) drawItem(item, frame);
    batch_.flush();
    glBindVertexArray(0);
}

AtlasSpot UiPass::image(const std::string& path) {
    AtlasSpot whole;
    whole.texture = batch_.white();
    if (path.empty()) return whole;
    if (GLuint target = targets_.shownTexture(path)) {
        whole.texture = target;
        return whole;
    }
    if (isLiveTextureKey(path)) {
        whole.texture = livePicture(path);
        return whole;
    }
    if (auto it = images_.find(path); it != images_.end()) return it->second.texture ? it->second : whole;
    ImagePixels picture;
    AtlasSpot spot;
    // Texture 0 marks a picture that could not be read. It is stored too, so the file is tried
    // once and later draws get white from the lookup above.
    spot.texture = 0;
    if (loadImagePixels(path, contentDir_, picture)) {
        const bool small = picture.width <= kAtlasPictureSize && picture.height <= kAtlasPictureSize;
        if (!small || !texts_.placePicture(picture.width, picture.height, picture.rgba.data(), spot)) {
            spot = {};
            // The GlTexture owns the GL name and images_ keeps only the bare id, so an entry here
            // must live as long as its spot there.
            ownTextures_.emplace_back(makeTexture(picture.width, picture.height, picture.rgba.data(), picture.width));
            spot.texture = ownTextures_.back().id();
        }
    }
    images_[path] = spot;
    return spot.texture ? spot : whole;
}

GLuint UiPass::livePicture(const std::string& key) {
    const LiveTextures::Entry* entry = liveTextures().find(key);
    if (!entry || entry->pixels.width <= 0 || entry->pixels.height <= 0) {
        live_.erase(key);  // a stopped video's picture goes with it
        if (!black_) {
            const uint8_t pixel[4] = {0, 0, 0, 255};
            black_ = GlTexture(makeTexture(1, 1, pixel, 1));
        }
        return black_.id();
    }
    LivePicture& p = live_[key];
    if (p.version != entry->version) {
        const ImagePixels& px = entry->pixels;
        // A picture of unchanged size overwrites the texture in place; the first one, or one of
        // another size, needs a new texture.
        if (p.texture && p.width == px.width && p.height == px.height) {
            glBindTexture(GL_TEXTURE_2D, p.texture.id());
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, px.width, px.height, GL_RGBA, GL_UNSIGNED_BYTE, px.rgba.data());
        } else {
            p.texture = GlTexture(makeTexture(px.width, px.height, px.rgba.data(), px.width));
            p.width = px.width;
            p.height = px.height;
        }
        p.version = entry->version;
    }
    return p.texture.id();
}

void UiPass::drawItem(const UiDrawItem& item, uint64_t frame) {
    std::vector<UiVertex>& batch = batch_.vertices();
    if (item.kind == UiDrawKind::Quad) {
        if (item.texture.empty() && texts_.isPage(batch_.texture())) {
            // A plain quad reads the bound page's white block: no new batch between texts.
            size_t first = batch.size();
            appendQuadTriangles(item, batch);
            for (size_t i = first; i < batch.size(); ++i) batch[i].u = batch[i].v = TextAtlas::kWhiteUv;
            return;
        }
        const AtlasSpot picture = image(item.texture);
        batch_.useTexture(picture.texture);
        size_t first = batch.size();
        appendQuadTriangles(item, batch);
        // The quad's coordinates span the whole picture, so on a shared page they are scaled into
        // its spot: with u0 0.25 and u1 0.5, a u of 0.5 becomes 0.375.
        if (picture.page >= 0)
            for (size_t i = first; i < batch.size(); ++i) {
                batch[i].u = picture.u0 + batch[i].u * (picture.u1 - picture.u0);
                batch[i].v = picture.v0 + batch[i].v * (picture.v1 - picture.v0);
            }
        return;
    }
    int wrap = std::max(1, static_cast<int>(std::lround(item.rect.size().x)));
    const TextTexture* t = texts_.text(item.text, item.pixelSize, item.bold, item.mono, item.alignment, wrap, frame);
    if (!t) return;
    // Anchors count row by row from the upper left: value 5 gives column 2 and row 1, the right
    // edge at middle height.
    int column = static_cast<int>(item.alignment) % 3, row = static_cast<int>(item.alignment) / 3;
    float x = column == 0 ? item.rect.min.x
            : column == 1 ? item.rect.centre().x - t->width * 0.5f
                          : item.rect.max.x - t->width;
    float y = row == 0 ? item.rect.max.y - t->height
            : row == 1 ? item.rect.centre().y - t->height * 0.5f
                       : item.rect.min.y;
    // Whole-pixel corners keep the text's texels on screen pixels; a centred 89.5 becomes 90.
    x = std::round(x);
    y = std::round(y);
    batch_.useTexture(t->spot.texture);
    UiDrawItem quad;
    quad.rect = {{x, y}, {x + t->width, y + t->height}};
    quad.colour = item.colour;
    size_t first = batch.size();
    appendQuadTriangles(quad, batch);
    batch_.mapTextUv(first, *t);
}

}  // namespace vp::window
