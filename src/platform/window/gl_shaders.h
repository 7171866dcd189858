// The window's GLSL programs (OpenGL 3.3 core, also valid as GLSL ES 3.00): the lit meshes,
// the UI and world sprites, the camera's post pass. Needs a current GL context.
#pragma once

#include <epoxy/gl.h>

#include "platform/window/gl_objects.h"

namespace vp::window {

// Sources of the programs' stages; the #version line is added at load.
extern const char* const kLitShading;
extern const char* const kLitVertex;
extern const char* const kLitFragment;
extern const char* const kTracedVertex;
extern const char* const kTracedFragment;
extern const char* const kShadowVertex;
extern const char* const kShadowFragment;
extern const char* const kUiVertex;
extern const char* const kUiFragment;
extern const char* const kPostVertex;
extern const char* const kPostFragment;

// Compiles one stage of `defines`, then `library`, then `body` (GLSL ES 3.00 when `es`); 0 with
// an error line when it fails.
GLuint compileShader(GLenum kind, const char* body, bool es, const char* defines = "", const char* library = "");
// Links a program of the two stages, the fragment stage after `fragmentLibrary`; 0 with an
// error line when either fails.
GLuint linkProgram(const char* vertex, const char* fragment, bool es, const char* defines = "",
                   const char* fragmentLibrary = "");

// What a lit program draws: meshes, parts traced on screen, or blob shadows.
enum class LitKind { Meshes, Traced, Shadow };

// A lit program, given back with it, and where its uniforms are (those another kind has alone
// are -1).
struct LitProgram {
    GlProgram program;
    GLint lightDirection = -1, lightColour = -1, ambient = -1, bright = -1, brightness = -1;
    GLint inverseViewProjection = -1, viewport = -1;  // parts traced on screen
    GLint ringReach = -1, ringOpacity = -1;           // blob shadows

    // Builds the lit program of `kind` after `defines`; false when it does not compile or link.
    bool load(bool es, const char* defines, LitKind kind = LitKind::Meshes);
};

}  // namespace vp::window
