#include "platform/window/gl_renderer.h"

#include <epoxy/gl.h>

#include <algorithm>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include "platform/engine/log.h"
#include "platform/render/camera.h"
#include "platform/window/post_effect_pass.h"
#include "platform/window/quad_batch.h"
#include "platform/window/render_targets.h"
#include "platform/window/sprite_pass.h"
#include "platform/window/text_cache.h"
#include "platform/window/ui_pass.h"
#include "platform/window/world_effects.h"
#include "platform/window/world_pass.h"

namespace vp::window {
namespace {

// How `camera` sees into a picture of `width` x `height` pixels.
CameraView sightOf(const Camera& camera, int width, int height) {
    const float aspect = height > 0 ? static_cast<float>(width) / height : Camera::kDefaultAspect;
    CameraView sight;
    sight.projection = camera.projectionMatrix(aspect);
    sight.view = camera.viewMatrix();
    sight.viewProjection = sight.projection * sight.view;
    sight.nearPlane = camera.nearClipPlane;
    sight.width = width;
    sight.height = height;
    sight.intoTexture = !camera.targetTexture.empty();
    const Mat4 toWorld = glm::inverse(sight.view);
    // +Z is forward in camera space: an orthographic eye lies back along -Z.
    sight.eye = camera.orthographic ? -toWorld[2] : toWorld[3];
    sight.eye.w = camera.orthographic ? 0.0f : 1.0f;
    return sight;
}

// Whether `items` or `overlay` show the picture named `name`.
bool onShow(const std::string& name, const std::vector<UiDrawItem>& items, const std::vector<UiDrawItem>& overlay) {
    auto shows = [&](const UiDrawItem& item) { return item.kind == UiDrawKind::Quad && item.texture == name; };
    return std::any_of(items.begin(), items.end(), shows) || std::any_of(overlay.begin(), overlay.end(), shows);
}

}  // namespace

// The passes a frame runs, in that order for each camera (world, sprites, post effect), then
// the UI; and what they share.
struct GlRenderer::Passes {
    explicit Passes(bool es) : world(es), sprites(batch, texts), post(es), ui(batch, texts, targets) {}

    TextCache texts;
    QuadBatch batch;
    RenderTargets targets;
    WorldPass world;
    SpritePass sprites;
    PostEffectPass post;
    UiPass ui;
    uint64_t frame = 0;
    std::vector<UiDrawItem> uiItems;  // the UI's list, refilled every frame
    std::vector<Camera*> onScreen;

    // Cameras with a target texture first, each into its own picture (when the UI shows it: a
    // hidden minimap costs nothing), then the screen's cameras.
    void drawCameras(int width, int height, const std::vector<UiDrawItem>& overlay) {
        onScreen.clear();
        world.beginFrame();
        for (Camera* c : Camera::allCameras()) {
            if (c->targetTexture.empty()) {
                onScreen.push_back(c);
                continue;
            }
            if (!onShow(c->targetTexture, uiItems, overlay)) continue;
            const GLuint framebuffer = targets.framebufferToDraw(c->targetTexture, frame);
            if (!framebuffer) continue;
            glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
            glViewport(0, 0, kRenderTargetSize, kRenderTargetSize);
            drawCamera(*c, kRenderTargetSize, kRenderTargetSize);
        }
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, width, height);
        // Each camera clears its own picture: the screen needs a clear of its own only when none draws on it.
        if (onScreen.empty()) {
            glClearColor(0.169f, 0.184f, 0.2f, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        }
        for (Camera* c : onScreen) drawCamera(*c, width, height);
        glBindVertexArray(0);
    }

    // One camera's picture into the current framebuffer of `width` x `height` pixels.
    void drawCamera(const Camera& camera, int width, int height) {
        const Color cc = camera.clearColor;
        glClearColor(cc.r, cc.g, cc.b, cc.a);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        const CameraView sight = sightOf(camera, width, height);
        world.draw(camera, sight);
        sprites.draw(sight.view, sight.projection, width, height, frame);
        if (auto pass = postPassFor(camera)) post.draw(*pass, width, height, frame);
        glEnable(GL_DEPTH_TEST);
    }
};

GlRenderer::GlRenderer() = default;
GlRenderer::~GlRenderer() = default;

bool GlRenderer::init(bool es, const std::string& fontDir, const std::string& contentDir) {
    passes_ = std::make_unique<Passes>(es);
    passes_->texts.setFontDir(fontDir);
    passes_->ui.setContentDir(contentDir);
    const bool ready = passes_->batch.init(es) && passes_->texts.font(32, false, false) != nullptr;
    if (!ready) passes_.reset();
    return ready;
}

void GlRenderer::draw(int width, int height, const std::vector<UiDrawItem>& overlay) {
    if (!passes_ || width <= 0 || height <= 0) return;
    Passes& p = *passes_;
    ++p.frame;
    glViewport(0, 0, width, height);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // The UI's list first: it tells which render targets are on show this frame.
    buildUiDrawList(p.uiItems);
    p.drawCameras(width, height, overlay);
    p.ui.draw(width, height, p.uiItems, overlay, p.frame);
    p.texts.dropStale(p.frame);
}

bool GlRenderer::prepareAhead() {
    if (!passes_) return false;
    return passes_->world.prepare() || passes_->post.prepare();
}

void GlRenderer::readPixels(int width, int height, ImagePixels& out) const {
    out.width = std::max(0, width);
    out.height = std::max(0, height);
    out.rgba.resize(static_cast<size_t>(out.width) * out.height * 4);
    if (out.rgba.empty()) return;
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, out.rgba.data());
    for (size_t i = 3; i < out.rgba.size(); i += 4) out.rgba[i] = 255;
}

bool GlRenderer::writeScreenshot(const std::string& path, int width, int height) const {
    if (width <= 0 || height <= 0) return false;
    std::vector<unsigned char> pixels(static_cast<size_t>(width) * height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // GL reads bottom row first; a PNG starts at the top. The window is opaque.
    std::vector<unsigned char> rows(pixels.size());
    size_t stride = static_cast<size_t>(width) * 4;
    for (int y = 0; y < height; ++y)
        std::copy_n(pixels.data() + static_cast<size_t>(height - 1 - y) * stride, stride, rows.data() + y * stride);
    for (size_t i = 3; i < rows.size(); i += 4) rows[i] = 255;
    if (!stbi_write_png(path.c_str(), width, height, 4, rows.data(), static_cast<int>(stride))) {
        log::error("window: cannot write the screenshot " + path);
        return false;
    }
    return true;
}

}  // namespace vp::window
