/*
 * Holds the GLSL stages of the lit, shadow, traced, UI and post-effect programs and turns a vertex
 * and fragment pair into a linked program. linkProgram compiles both stages through compileShader,
 * which joins header, defines, library and body; LitProgram::load picks the pair for its kind and
 * then looks up the uniforms. A failed compile or link is logged and comes back as 0 or false,
 * with its GL objects deleted. Attribute locations are fixed in the vertex sources, so those of
 * the instanced stages must agree with upload and pointInstances.
 */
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

// The light of a lit surface: its colour under the sun and ambient, scaled by the part's light
// strength, plus its emission; Brighten then scales it and adds to it. Both lit programs'
// fragment stages start with it.
const char* const kLitShading = R"(
uniform vec3 uLightDirection;
uniform vec3 uLightColour;
uniform vec3 uAmbient;
uniform float uBright;      // Brighten: added to every channel (global "_Bright")
uniform float uBrightness;  // Brighten: the lit colour's multiplier (global "_Brightness")
out vec4 fragColour;
vec4 shade(vec3 normal, vec4 colour, vec2 strengthEmission) {
    float facing = max(dot(normalize(normal), -uLightDirection), 0.0);
    vec3 light = (uAmbient + uLightColour * facing) * strengthEmission.x;
    vec3 c = colour.rgb * light + colour.rgb * strengthEmission.y;
#ifdef BRIGHTEN
    c = c * uBrightness + vec3(uBright);
#endif
    return vec4(c, colour.a);
}
)";

// Only compiles behind kLitShading, which declares fragColour and shade. The flat inputs must
// match the outputs of kLitVertex or the program does not link. Interpolation leaves vNormal
// shorter than unit length between corners; shade normalizes it.
const char* const kLitFragment = R"(
in vec3 vNormal;
flat in vec4 vColour;
flat in vec2 vLight;
void main() {
    fragColour = shade(vNormal, vColour, vLight);
}
)";

// A blob shadow: the square of its widest ring, flat on the ground.
const char* const kShadowVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 2) in mat4 aModelViewProjection;
out vec2 vAcross;  // from the middle: 0.5 at the widest ring's edge
void main() {
    vAcross = aPosition.xz;
    gl_Position = aModelViewProjection * vec4(aPosition, 1.0);
}
)";

// The rings inside the square, each a disc of black over the ones wider than it: the picture
// three translucent discs laid one on another would leave.
const char* const kShadowFragment = R"(
in vec2 vAcross;
uniform vec3 uRingReach;    // each ring's radius over the widest one's
uniform vec3 uRingOpacity;  // each ring's alpha
void main() {
    float r = length(vAcross) * 2.0;
    vec3 inside = vec3(lessThanEqual(vec3(r), uRingReach));
    vec3 through = vec3(1.0) - uRingOpacity * inside;
    float alpha = 1.0 - through.x * through.y * through.z;
    if (alpha <= 0.0) discard;
    fragColour = shade(vec3(0.0, 1.0, 0.0), vec4(0.0, 0.0, 0.0, alpha), vec2(0.0));
}
)";

// A part traced on screen: the rectangle around where its box lands (see TracedPlace),
// drawn at the depth of the box's nearest corner.
const char* const kTracedVertex = R"(
layout(location = 0) in vec3 aPosition;  // the rectangle's corner, 0..1 each way
layout(location = 2) in vec4 aRect;      // left, bottom, right, top (normalised device coordinates)
layout(location = 3) in vec4 aPlace;     // x: the nearest corner's depth; yzw: the part's origin
layout(location = 6) in mat3 aNormalMatrix;
layout(location = 9) in vec4 aColour;
layout(location = 10) in vec2 aLight;
layout(location = 11) in float aShape;   // 0 sphere, 1 capsule, 2 cylinder, 3 box
flat out vec3 vOrigin;
flat out mat3 vNormalMatrix;
flat out vec4 vColour;
flat out vec2 vLight;
flat out int vShape;
void main() {
    vOrigin = aPlace.yzw;
    vNormalMatrix = aNormalMatrix;
    vColour = aColour;
    vLight = aLight;
    vShape = int(aShape + 0.5);
    gl_Position = vec4(mix(aRect.xy, aRect.zw, aPosition.xy), aPlace.x, 1.0);
}
)";

// Where this pixel's sight line enters the true shape (a sphere of radius 0.5; a capsule or
// cylinder of radius 0.5, two units along Y; the unit box), in the part's own space: its normal
// and depth.
// Pixels of the rectangle it misses are dropped.
const char* const kTracedFragment = R"(
flat in vec3 vOrigin;
flat in mat3 vNormalMatrix;
flat in vec4 vColour;
flat in vec2 vLight;
flat in int vShape;     // as aShape
uniform mat4 uInverseViewProjection;
uniform vec4 uViewport;  // x, y, width, height in pixels
// The first root of t^2 + 2 b t + c = 0; false when there is none.
bool enters(float b, float c, out float t) {
    float d = b * b - c;
    if (d < 0.0) return false;
    t = -b - sqrt(d);
    return true;
}
void main() {
    // The pixel's sight line from the near plane to the far one, homogeneous, then in the part's
    // own space (the inverse of the model's 3x3 is the transpose of its inverse-transpose).
    vec2 ndc = (gl_FragCoord.xy - uViewport.xy) / uViewport.zw * 2.0 - 1.0;
    vec4 nearH = uInverseViewProjection * vec4(ndc, -1.0, 1.0);
    vec4 farH = uInverseViewProjection * vec4(ndc, 1.0, 1.0);
    mat3 toPart = transpose(vNormalMatrix);
    vec3 o = toPart * (nearH.xyz / nearH.w - vOrigin);
    vec3 d = toPart * (farH.xyz / farH.w - vOrigin) - o;
    float len = length(d);
    d /= len;
    float t = 0.0;
    vec3 n;
    if (vShape == 3) {
        // The unit box: where the line is inside all three slabs at once, entering by the
        // face of the slab it enters last.
        vec3 safe = mix(d, vec3(1e-8), lessThan(abs(d), vec3(1e-8)));
        vec3 t0 = (vec3(-0.5) - o) / safe, t1 = (vec3(0.5) - o) / safe;
        vec3 first = min(t0, t1);
        vec3 last = max(t0, t1);
        t = max(max(first.x, first.y), first.z);
        if (t > min(min(last.x, last.y), last.z)) discard;
        vec3 axis = first.x == t ? vec3(1.0, 0.0, 0.0) : first.y == t ? vec3(0.0, 1.0, 0.0) : vec3(0.0, 0.0, 1.0);
        n = -sign(d) * axis;
    } else if (vShape == 0) {
        if (!enters(dot(o, d), dot(o, o) - 0.25, t)) discard;
        n = o + t * d;
    } else {
        // The tube of radius 0.5 around Y, then the end the line meets past it: a half-sphere
        // around y +-0.5 (capsule) or the flat cap at y +-1 (cylinder).
        float end = vShape == 1 ? 0.5 : 1.0;
        float a = dot(d.xz, d.xz), b = dot(o.xz, d.xz), c = dot(o.xz, o.xz) - 0.25;
        float cap;
        if (a > 1e-8) {
            if (!enters(b / a, c / a, t)) discard;
            float y = o.y + t * d.y;
            cap = abs(y) <= end ? 0.0 : sign(y);
        } else {
            // Along the axis: in through an end, or past the side.
            if (c > 0.0) discard;
            cap = d.y > 0.0 ? -1.0 : 1.0;
        }
        if (cap == 0.0) {
            n = vec3(o.x + t * d.x, 0.0, o.z + t * d.z);
        } else if (vShape == 1) {
            vec3 oc = o - vec3(0.0, 0.5 * cap, 0.0);
            if (!enters(dot(oc, d), dot(oc, oc) - 0.25, t)) discard;
            n = oc + t * d;
        } else {
            if (abs(d.y) < 1e-6) discard;
            t = (cap - o.y) / d.y;
            vec3 p = o + t * d;
            if (dot(p.xz, p.xz) > 0.25) discard;
            n = vec3(0.0, cap, 0.0);
        }
    }
    // NDC depth runs linearly in homogeneous space from the near plane's -1 to the far one's 1;
    // `u` is how far along the line the hit is in world space.
    float u = t / len;
    float depth = u * nearH.w / (farH.w - u * (farH.w - nearH.w));
    if (depth < 0.0 || depth > 1.0) discard;
    gl_FragDepth = depth;
    fragColour = shade(vNormalMatrix * n, vColour, vLight);
}
)";

// Maps positions in the units of uScreen, origin bottom-left, to clip space: on a screen 1920
// wide, x 0 gives -1, 960 gives 0 and 1920 gives 1. The w of 1 means no perspective division, so
// aDepth has to be a finished normalised depth.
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

// Example with half size 50 x 20 and radius 8: at offset (50, 0), on the edge, q is (8, -12) and
// outside is 8 - 8 = 0, so alpha is halved. At the square corner (50, 20), q is (8, 8) and outside
// is about 3.3, so the pixel vanishes. At the centre outside is -20 and alpha is kept. A radius of
// 0 skips all this and leaves the edges hard.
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

// Returns a compiled shader that the caller must delete, or 0 after logging why it failed. The
// strings are passed without lengths, so each must be null-terminated; a stage without defines or
// library passes an empty string, not null.
GLuint compileShader(GLenum kind, const char* body, bool es, const char* defines, const char* library) {
    // GLSL ES gives floats no default precision in fragment shaders, so the ES header sets one for
    // the bodies, which declare none.
    const char* header = es ? "#version 300 es\nprecision highp float;\nprecision highp int;\n" : "#version 330 core\n";
    // The order matters: #version must come before everything else, the defines before the library
    // because shade tests BRIGHTEN, and the library before the body that calls it. GL joins the
    // strings with no separator; the line break that opens each raw string ends a last define line
    // that lacks one.
    const char* sources[] = {header, defines, library, body};
    GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 4, sources, nullptr);
    glCompileShader(shader);
    // Starts as failure, so a query that GL rejects, as for a shader name of 0, is not taken for
    // success.
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        // A longer log is cut to 1023 characters and stays terminated; the zero fill keeps the
        // text valid if GL writes nothing.
        char text[1024] = {};
        glGetShaderInfoLog(shader, sizeof text, nullptr, text);
        log::error(std::string("window: a shader did not compile: ") + text);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// Returns a program that the caller owns, or 0 after an error has been logged. The defines go to
// both stages, the library to the fragment stage alone.
GLuint linkProgram(const char* vertex, const char* fragment, bool es, const char* defines,
                   const char* fragmentLibrary) {
    // Both stages are compiled before either result is checked, so one run logs the errors of
    // both.
    GLuint vs = compileShader(GL_VERTEX_SHADER, vertex, es, defines);
    GLuint fs = compileShader(GL_FRAGMENT_SHADER, fragment, es, defines, fragmentLibrary);
    // When only one stage failed, the other is still a live shader and has to be deleted here.
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        return 0;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // Deleting an attached shader only marks it: GL keeps it until the program goes, so the
    // program's deletion, here on a failed link or later by its owner, frees the shaders too.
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

// Needs a current GL context. Loading again replaces the held program even when the new build
// fails: the empty GlProgram moves in and the old one is dropped, while the locations keep their
// former values. They mean something only after a true result.
bool LitProgram::load(bool es, const char* defines, LitKind kind) {
    // Both choices test the kind in the same way, which keeps the stages paired: kShadowFragment,
    // for one, reads vAcross, which only kShadowVertex writes. A kind that is neither Traced nor
    // Shadow gets the mesh pair.
    const char* vertex = kind == LitKind::Traced ? kTracedVertex : kind == LitKind::Shadow ? kShadowVertex : kLitVertex;
    const char* fragment = kind == LitKind::Traced    ? kTracedFragment
                         : kind == LitKind::Shadow ? kShadowFragment
                                                   : kLitFragment;
    // All three fragment stages get kLitShading, so each kind can also be built with BRIGHTEN
    // among the defines.
    program = GlProgram(linkProgram(vertex, fragment, es, defines, kLitShading));
    if (!program) return false;
    const GLuint p = program.id();
    // No pair has all of these uniforms: GL answers -1 for a name the program lacks or does not
    // use, such as uBright without BRIGHTEN, and setting a uniform at -1 does nothing. The ring
    // opacities multiply as light let through: where two rings of 0.5 overlap and the third does
    // not reach, alpha is 1 - 0.5 * 0.5 = 0.75.
    ringReach = glGetUniformLocation(p, "uRingReach");
    ringOpacity = glGetUniformLocation(p, "uRingOpacity");
    inverseViewProjection = glGetUniformLocation(p, "uInverseViewProjection");
    // Must hold the viewport in force at the draw, since the traced stage turns gl_FragCoord into
    // a sight line with it: with x 0 and width 800, a pixel centre at 200.5 gives about -0.499. A
    // different rectangle would shift or stretch the traced shapes.
    viewport = glGetUniformLocation(p, "uViewport");
    // Points the way the light travels, as shade negates it before comparing it with the normal.
    // It must have unit length, because shade normalizes only the normal.
    lightDirection = glGetUniformLocation(p, "uLightDirection");
    lightColour = glGetUniformLocation(p, "uLightColour");
    ambient = glGetUniformLocation(p, "uAmbient");
    bright = glGetUniformLocation(p, "uBright");
    brightness = glGetUniformLocation(p, "uBrightness");
    return true;
}

}  // namespace vp::window
