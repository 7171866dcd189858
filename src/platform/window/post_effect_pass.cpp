/*
 * Filters a camera's picture: the framebuffer's pixels are copied into a texture, then drawn back
 * over the whole picture through the post program. The program is built at the first prepare(),
 * which draw() calls itself, while the texture waits for the first draw and gets new storage when
 * the size changes. Depth testing is left off and blending on afterwards.
 */
#include "platform/window/post_effect_pass.h"

#include "platform/window/gl_shaders.h"

namespace vp::window {

bool PostEffectPass::prepare() {
    if (tried_) return false;
    // Set before the build, so a program that failed is not built again every frame.
    tried_ = true;
    program_ = GlProgram(linkProgram(kPostVertex, kPostFragment, es_));
    // True tells that this call made the attempt, not that it succeeded.
    if (!program_) return true;
    const GLuint p = program_.id();
    sampler_ = glGetUniformLocation(p, "uPicture");
    mode_ = glGetUniformLocation(p, "uMode");
    colour_ = glGetUniformLocation(p, "uColour");
    intensity_ = glGetUniformLocation(p, "uIntensity");
    grain_ = glGetUniformLocation(p, "uGrain");
    vignette_ = glGetUniformLocation(p, "uVignette");
    seed_ = glGetUniformLocation(p, "uSeed");
    // No attributes are set up in it, but a core profile draws only with a vertex array bound.
    vao_ = GlVertexArray::create();
    return true;
}

void PostEffectPass::draw(const PostPass& pass, int width, int height, uint64_t frame) {
    prepare();
    if (!program_) return;
    glDisable(GL_DEPTH_TEST);
    glActiveTexture(GL_TEXTURE0);
    if (!picture_) picture_ = GlTexture::create();
    glBindTexture(GL_TEXTURE_2D, picture_.id());
    if (pictureWidth_ != width || pictureHeight_ != height) {
        // RGB only: a copy into it is valid whether or not the window has an alpha channel (ES 3.0).
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, width, height, 0, GL_RGB, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        pictureWidth_ = width;
        pictureHeight_ = height;
    }
    // The copy comes before the draw, because a picture cannot be reliably sampled while it is
    // being drawn into.
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, width, height);
    glUseProgram(program_.id());
    glUniform1i(sampler_, 0);
    glUniform1i(mode_, static_cast<int>(pass.kind));
    glUniform4f(colour_, pass.colour.r, pass.colour.g, pass.colour.b, pass.colour.a);
    glUniform1f(intensity_, pass.intensity);
    glUniform1f(grain_, pass.grain);
    glUniform1f(vignette_, pass.vignette);
    // The remainder keeps the seed within 0 to 996, which a float holds exactly: frame 1000 gives
    // 3.
    glUniform1f(seed_, static_cast<float>(frame % 997));
    glDisable(GL_BLEND);
    glBindVertexArray(vao_.id());
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glEnable(GL_BLEND);
    glBindVertexArray(0);
}

}  // namespace vp::window
