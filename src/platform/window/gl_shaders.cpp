#include "platform/window/gl_shaders.h"

#include <string>

#include "platform/engine/log.h"

namespace vp::window {

// One body per stage; the #version line is picked at load.

// Drawn instanced: each instance brings its model-view-projection and normal matrices, colour,
// light strength and emission, so one call draws every part of one mesh at one detail level.
const char* const kLitVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in mat4 aModelViewProjection;
layout(location = 6) in mat3 aNormalMatrix;
layout(location = 9) in vec4 aColour;
layout(location = 10) in vec2 aLight;  // light strength, emission
// Colour and light are the instance's own: flat, so the rasteriser sets up one value a triangle.
out vec3 vNormal;
flat out vec4 vColour;
flat out vec2 vLight;
void main() {
    vNormal = aNormalMatrix * aNormal;
    vColour = aColour;
    vLight = aLight;
    gl_Position = aModelViewProjection * vec4(aPosition, 1.0);
}
)";

const char* const kLitFragment = R"(
in vec3 vNormal;
flat in vec4 vColour;
flat in vec2 vLight;
uniform vec3 uLightDirection;
uniform vec3 uLightColour;
uniform vec3 uAmbient;
uniform float uBright;      // Brighten: added to every channel (global "_Bright")
uniform float uBrightness;  // Brighten: the lit colour's multiplier (global "_Brightness")
out vec4 fragColour;
void main() {
    float facing = max(dot(normalize(vNormal), -uLightDirection), 0.0);
    vec3 light = (uAmbient + uLightColour * facing) * vLight.x;
    vec3 c = vColour.rgb * light + vColour.rgb * vLight.y;
#ifdef BRIGHTEN
    c = c * uBrightness + vec3(uBright);
#endif
    fragColour = vec4(c, vColour.a);
}
)";

const char* const kUiVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColour;
layout(location = 3) in vec2 aOffset;
layout(location = 4) in vec3 aCorner;
layout(location = 5) in float aDepth;  // clip depth of world sprites; the UI's is never tested
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColour;
out vec2 vOffset;
out vec3 vCorner;
void main() {
    vUv = aUv;
    vColour = aColour;
    vOffset = aOffset;
    vCorner = aCorner;
    gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, aDepth, 1.0);
}
)";

const char* const kUiFragment = R"(
in vec2 vUv;
in vec4 vColour;
in vec2 vOffset;
in vec3 vCorner;  // half width, half height, corner radius
uniform sampler2D uTexture;
out vec4 fragColour;
void main() {
    vec4 colour = vColour * texture(uTexture, vUv);
    if (vCorner.z > 0.0) {
        // Distance outside the rounded rectangle; a one-pixel ramp smooths the edge.
        vec2 q = abs(vOffset) - (vCorner.xy - vCorner.z);
        float outside = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - vCorner.z;
        colour.a *= clamp(0.5 - outside, 0.0, 1.0);
    }
    fragColour = colour;
}
)";

// The camera's image filter over its picture: one full-screen triangle sampling a copy of it.
const char* const kPostVertex = R"(
out vec2 vUv;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vUv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* const kPostFragment = R"(
in vec2 vUv;
uniform sampler2D uPicture;
uniform int uMode;         // 0 night vision, 1 grayscale, 2 vignette, 3 edge flash, 4 tint
uniform vec4 uColour;
uniform float uIntensity;
uniform float uGrain;
uniform float uVignette;
uniform float uSeed;
out vec4 fragColour;
float noise(vec2 p) { return fract(sin(dot(p, vec2(12.9898, 78.233)) + uSeed) * 43758.5453); }
void main() {
    vec3 c = texture(uPicture, vUv).rgb;
    float luma = dot(c, vec3(0.299, 0.587, 0.114));
    vec3 effect = c;
    if (uMode == 0) effect = uColour.rgb * min(luma * 1.6 + 0.08, 1.0);
    else if (uMode == 1) effect = vec3(luma);
    else if (uMode == 4) effect = c * uColour.rgb;
    vec2 d = vUv - 0.5;
    float edge = smoothstep(0.25, 0.75, length(d) * 1.41421);
    if (uMode == 3) effect = mix(c, uColour.rgb, edge * uColour.a);
    effect += (noise(gl_FragCoord.xy) - 0.5) * uGrain;
    effect *= 1.0 - uVignette * edge;
    fragColour = vec4(mix(c, clamp(effect, 0.0, 1.0), uIntensity), 1.0);
}
)";

GLuint compileShader(GLenum kind, const char* body, bool es, const char* defines) {
    const char* header = es ? "#version 300 es\nprecision highp float;\n" : "#version 330 core\n";
    const char* sources[] = {header, defines, body};
    GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 3, sources, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char text[1024] = {};
        glGetShaderInfoLog(shader, sizeof text, nullptr, text);
        log::error(std::string("window: a shader did not compile: ") + text);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

GLuint linkProgram(const char* vertex, const char* fragment, bool es, const char* defines) {
    GLuint vs = compileShader(GL_VERTEX_SHADER, vertex, es, defines);
    GLuint fs = compileShader(GL_FRAGMENT_SHADER, fragment, es, defines);
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        return 0;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char text[1024] = {};
        glGetProgramInfoLog(program, sizeof text, nullptr, text);
        log::error(std::string("window: a shader program did not link: ") + text);
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

bool LitProgram::load(bool es, const char* defines) {
    program = linkProgram(kLitVertex, kLitFragment, es, defines);
    if (!program) return false;
    lightDirection = glGetUniformLocation(program, "uLightDirection");
    lightColour = glGetUniformLocation(program, "uLightColour");
    ambient = glGetUniformLocation(program, "uAmbient");
    bright = glGetUniformLocation(program, "uBright");
    brightness = glGetUniformLocation(program, "uBrightness");
    return true;
}

}  // namespace vp::window
