/*
 * Keeps two framebuffer-backed textures per name and swaps their roles, so that one can be sampled
 * while the other is drawn. framebufferToDraw() makes the pair on first use, settles the roles for
 * the frame and returns a framebuffer for the caller to bind. shownTexture() only reads that
 * choice, so it should follow framebufferToDraw() within a frame.
 */
#include "platform/window/render_targets.h"

#include "platform/engine/log.h"

namespace vp::window {

bool RenderTargets::make(Picture& p) {
    p.texture = GlTexture::create();
    glBindTexture(GL_TEXTURE_2D, p.texture.id());
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kRenderTargetSize, kRenderTargetSize, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    p.depth = GlRenderbuffer::create();
    glBindRenderbuffer(GL_RENDERBUFFER, p.depth.id());
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, kRenderTargetSize, kRenderTargetSize);
    p.framebuffer = GlFramebuffer::create();
    glBindFramebuffer(GL_FRAMEBUFFER, p.framebuffer.id());
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, p.texture.id(), 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, p.depth.id());
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    // Leaves framebuffer 0 bound, not the one bound before the call.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) p = {};
    return complete;
}

GLuint RenderTargets::framebufferToDraw(const std::string& name, uint64_t frame) {
    auto it = targets_.find(name);
    if (it == targets_.end()) {
        it = targets_.try_emplace(name).first;
        Target& made = it->second;
        // On failure both pictures are emptied but the entry stays in the map, so later calls
        // return 0 without another attempt or error line.
        if (!make(made.pictures[0]) || !make(made.pictures[1])) {
            log::error("window: cannot render into the texture " + name);
            made.pictures[0] = {};
            made.pictures[1] = {};
        }
    }
    Target& t = it->second;
    if (!t.ready()) return 0;
    // If picture 0 was drawn in frame 7, frame 8 shows 0 and draws 1, and frame 9 shows 1 and
    // draws 0. A second call within one frame takes neither branch and gets the same framebuffer.
    if (t.drawnFrame && t.drawnFrame + 1 == frame) {
        // Drawn last frame: the UI shows that one, the camera draws the other for the next.
        t.showing = t.latest;
        t.latest = 1 - t.latest;
    } else if (t.drawnFrame != frame) {
        t.showing = t.latest;  // new or stale: drawn now and shown now
    }
    t.drawnFrame = frame;
    return t.pictures[t.latest].framebuffer.id();
}

GLuint RenderTargets::shownTexture(const std::string& name) const {
    auto it = targets_.find(name);
    if (it == targets_.end() || !it->second.ready()) return 0;
    return it->second.pictures[it->second.showing].texture.id();
}

}  // namespace vp::window
