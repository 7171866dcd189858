// The window's GLSL programs (OpenGL 3.3 core, also valid as GLSL ES 3.00): the lit meshes,
// the UI and world sprites, the camera's post pass. Needs a current GL context.
#pragma once

#include <epoxy/gl.h>

namespace vp::window {

// Sources of the programs' stages; the #version line is added at load.
extern const char* const kLitVertex;
extern const char* const kLitFragment;
extern const char* const kUiVertex;
extern const char* const kUiFragment;
extern const char* const kPostVertex;
extern const char* const kPostFragment;

// Compiles one stage after `defines` (GLSL ES 3.00 when `es`); 0 with an error line when it fails.
GLuint compileShader(GLenum kind, const char* body, bool es, const char* defines = "");
// Links a program of the two stages; 0 with an error line when either fails.
GLuint linkProgram(const char* vertex, const char* fragment, bool es, const char* defines = "");

// A lit program and where its uniforms are.
struct LitProgram {
    GLuint program = 0;
    GLint lightDirection = -1, lightColour = -1, ambient = -1, bright = -1, brightness = -1;

    // Builds the lit program after `defines`; false when it does not compile or link.
    bool load(bool es, const char* defines);
};

}  // namespace vp::window
