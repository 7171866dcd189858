#include "platform/window/gl_renderer.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <set>
#include <tuple>
#include <unordered_map>
#include <vector>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/object.h"
#include "platform/engine/transform.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_effect.h"
#include "platform/render/shader_globals.h"
#include "platform/render/text_mesh.h"
#include "platform/transition/fader.h"
#include "platform/window/ui_draw_list.h"
#include "platform/window/world_effects.h"

namespace vp::window {
namespace {

// ---- Shaders: one body, the #version line picked at load ----------------------------------

constexpr const char* kLitVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
uniform mat4 uModel;
uniform mat4 uViewProjection;
uniform mat3 uNormalMatrix;
out vec3 vNormal;
void main() {
    vNormal = uNormalMatrix * aNormal;
    gl_Position = uViewProjection * uModel * vec4(aPosition, 1.0);
}
)";

constexpr const char* kLitFragment = R"(
in vec3 vNormal;
uniform vec4 uColour;
uniform vec3 uLightDirection;
uniform vec3 uLightColour;
uniform vec3 uAmbient;
uniform float uLightStrength;
uniform float uEmission;
uniform float uBright;      // Brighten: added to every channel (global "_Bright")
uniform float uBrightness;  // Brighten: the lit colour's multiplier (global "_Brightness")
out vec4 fragColour;
void main() {
    float facing = max(dot(normalize(vNormal), -uLightDirection), 0.0);
    vec3 light = (uAmbient + uLightColour * facing) * uLightStrength;
    vec3 c = uColour.rgb * light + uColour.rgb * uEmission;
#ifdef BRIGHTEN
    c = c * uBrightness + vec3(uBright);
#endif
    fragColour = vec4(c, uColour.a);
}
)";

constexpr const char* kUiVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColour;
layout(location = 3) in vec2 aOffset;
layout(location = 4) in vec3 aCorner;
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
    gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

constexpr const char* kUiFragment = R"(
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
constexpr const char* kPostVertex = R"(
out vec2 vUv;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vUv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

constexpr const char* kPostFragment = R"(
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

GLuint compileShader(GLenum kind, const char* body, bool es, const char* defines = "") {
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

GLuint linkProgram(const char* vertex, const char* fragment, bool es, const char* defines = "") {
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

// ---- Meshes built from primitives ---------------------------------------------------------

struct MeshVertex {
    float px, py, pz, nx, ny, nz;
};

struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<uint32_t> indices;
};

// One point of a profile turned around +Y: radius, height and the profile's normal.
struct ProfilePoint {
    float radius, y, normalRadial, normalY;
};

void lathe(MeshData& mesh, const std::vector<ProfilePoint>& profile, int segments = 32) {
    const float pi = std::numbers::pi_v<float>;
    uint32_t base = static_cast<uint32_t>(mesh.vertices.size());
    for (const ProfilePoint& p : profile)
        for (int s = 0; s <= segments; ++s) {
            float a = 2.0f * pi * s / segments;
            float c = std::cos(a), sn = std::sin(a);
            Vec3 n = glm::normalize(Vec3(p.normalRadial * c, p.normalY, p.normalRadial * sn));
            mesh.vertices.push_back({p.radius * c, p.y, p.radius * sn, n.x, n.y, n.z});
        }
    uint32_t ring = static_cast<uint32_t>(segments + 1);
    for (uint32_t i = 0; i + 1 < profile.size(); ++i)
        for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s) {
            uint32_t a = base + i * ring + s, b = a + ring;
            mesh.indices.insert(mesh.indices.end(), {a, b, a + 1, a + 1, b, b + 1});
        }
}

// A half-sphere profile of `radius` around height `centreY`, from angle `from` to `to` (radians,
// -pi/2 bottom .. pi/2 top).
void arc(std::vector<ProfilePoint>& out, float radius, float centreY, float from, float to, int steps) {
    for (int i = 0; i <= steps; ++i) {
        float a = from + (to - from) * i / steps;
        out.push_back({radius * std::cos(a), centreY + radius * std::sin(a), std::cos(a), std::sin(a)});
    }
}

MeshData buildMesh(MeshPrimitive kind) {
    const float half = std::numbers::pi_v<float> / 2;
    MeshData m;
    switch (kind) {
        case MeshPrimitive::Box: {
            // Unit cube: each face its own four corners so the normals stay flat.
            const Vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
            for (const Vec3& n : normals) {
                Vec3 u = std::abs(n.y) > 0.5f ? Vec3(1, 0, 0) : Vec3(0, 1, 0);
                Vec3 v = glm::cross(n, u);
                uint32_t base = static_cast<uint32_t>(m.vertices.size());
                for (int k = 0; k < 4; ++k) {
                    float su = (k == 1 || k == 2) ? 0.5f : -0.5f, sv = k >= 2 ? 0.5f : -0.5f;
                    Vec3 p = n * 0.5f + u * su + v * sv;
                    m.vertices.push_back({p.x, p.y, p.z, n.x, n.y, n.z});
                }
                m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
            }
            break;
        }
        case MeshPrimitive::Sphere: {
            std::vector<ProfilePoint> p;
            arc(p, 0.5f, 0.0f, -half, half, 16);
            lathe(m, p);
            break;
        }
        case MeshPrimitive::Capsule: {
            // Radius 0.5, height 2: two half-spheres joined by a cylinder.
            std::vector<ProfilePoint> p;
            arc(p, 0.5f, -0.5f, -half, 0.0f, 8);
            arc(p, 0.5f, 0.5f, 0.0f, half, 8);
            lathe(m, p);
            break;
        }
        case MeshPrimitive::Cylinder: {
            // Radius 0.5, height 2, with flat caps.
            lathe(m, {{0.5f, -1.0f, 1, 0}, {0.5f, 1.0f, 1, 0}});
            lathe(m, {{0.0f, 1.0f, 0, 1}, {0.5f, 1.0f, 0, 1}});
            lathe(m, {{0.5f, -1.0f, 0, -1}, {0.0f, -1.0f, 0, -1}});
            break;
        }
        case MeshPrimitive::Plane: {
            // 10 x 10 on the XZ plane, facing +Y.
            m.vertices = {{-5, 0, -5, 0, 1, 0}, {5, 0, -5, 0, 1, 0}, {5, 0, 5, 0, 1, 0}, {-5, 0, 5, 0, 1, 0}};
            m.indices = {0, 1, 2, 0, 2, 3};
            break;
        }
    }
    return m;
}

struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei count = 0;
};

GpuMesh upload(const MeshData& data) {
    GpuMesh g;
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
    glGenBuffers(1, &g.ibo);
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
                 data.vertices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(uint32_t)),
                 data.indices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<const void*>(3 * sizeof(float)));
    glBindVertexArray(0);
    g.count = static_cast<GLsizei>(data.indices.size());
    return g;
}

// ---- Textures -----------------------------------------------------------------------------

GLuint makeTexture(int w, int h, const void* rgba, int rowPixels) {
    GLuint tex = 0;
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, rowPixels);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return tex;
}

// A rendered text: its texture and size in pixels, and the frame it was last drawn in.
struct TextTexture {
    GLuint texture = 0;
    int width = 0, height = 0;
    uint64_t lastFrame = 0;
};

// The side of every render target's picture, in pixels.
constexpr int kRenderTargetSize = 512;
// World labels are rendered at this font size and scaled to their size on screen.
constexpr int kLabelPixelSize = 64;

// Texts not drawn for this many frames give their texture back.
constexpr uint64_t kTextKeepFrames = 120;

// A lit program and where its uniforms are.
struct LitProgram {
    GLuint program = 0;
    GLint model = -1, viewProjection = -1, normalMatrix = -1, colour = -1, lightDirection = -1, lightColour = -1,
          ambient = -1, lightStrength = -1, emission = -1, bright = -1, brightness = -1;

    bool load(bool es, const char* defines) {
        program = linkProgram(kLitVertex, kLitFragment, es, defines);
        if (!program) return false;
        model = glGetUniformLocation(program, "uModel");
        viewProjection = glGetUniformLocation(program, "uViewProjection");
        normalMatrix = glGetUniformLocation(program, "uNormalMatrix");
        colour = glGetUniformLocation(program, "uColour");
        lightDirection = glGetUniformLocation(program, "uLightDirection");
        lightColour = glGetUniformLocation(program, "uLightColour");
        ambient = glGetUniformLocation(program, "uAmbient");
        lightStrength = glGetUniformLocation(program, "uLightStrength");
        emission = glGetUniformLocation(program, "uEmission");
        bright = glGetUniformLocation(program, "uBright");
        brightness = glGetUniformLocation(program, "uBrightness");
        return true;
    }
};

// An offscreen picture a camera renders into and the UI can show by name.
struct RenderTarget {
    GLuint framebuffer = 0, texture = 0, depth = 0;
};

}  // namespace

struct GlRenderer::State {
    bool ready = false;
    std::string fontDir, contentDir;
    GLuint uiProgram = 0;
    LitProgram plainLit, brighten;
    LitProgram lit;  // the one the current camera draws with
    std::unordered_map<std::string, RenderTarget> targets;  // by texture name
    GLint uiScreen = -1, uiTexture = -1;
    GLuint postProgram = 0, postVao = 0, postPicture = 0;
    int postWidth = 0, postHeight = 0;
    GLint postMode = -1, postColour = -1, postIntensity = -1, postGrain = -1, postVignette = -1, postSeed = -1,
          postTexture = -1;
    std::map<MeshPrimitive, GpuMesh> meshes;
    GLuint uiVao = 0, uiVbo = 0;
    GLuint white = 0;
    std::map<std::tuple<int, bool, bool>, TTF_Font*> fonts;
    std::unordered_map<std::string, TextTexture> texts;
    std::unordered_map<std::string, GLuint> images;  // by path; 0 when it could not be read
    std::set<std::string> reported;
    uint64_t frame = 0;
    std::vector<UiVertex> batch;
    GLuint batchTexture = 0;

    TTF_Font* font(int size, bool bold, bool mono) {
        auto key = std::make_tuple(size, bold, mono);
        if (auto it = fonts.find(key); it != fonts.end()) return it->second;
        std::string file = fontDir + "/DejaVuSans" + (mono ? "Mono" : "") + (bold ? "-Bold" : "") + ".ttf";
        TTF_Font* f = TTF_OpenFont(file.c_str(), size);
        if (!f && reported.insert(file).second) log::error("window: cannot open the font " + file + ": " + TTF_GetError());
        fonts[key] = f;
        return f;
    }

    const TextTexture* text(const UiDrawItem& item, int wrapWidth) {
        std::string key = item.text;
        key += '\x1f' + std::to_string(item.pixelSize) + (item.bold ? "b" : "") + (item.mono ? "m" : "") + '/' +
               std::to_string(wrapWidth) + '/' + std::to_string(static_cast<int>(item.alignment));
        if (auto it = texts.find(key); it != texts.end()) {
            it->second.lastFrame = frame;
            return &it->second;
        }
        TTF_Font* f = font(item.pixelSize, item.bold, item.mono);
        if (!f) return nullptr;
        int column = static_cast<int>(item.alignment) % 3;
        TTF_SetFontWrappedAlign(f, column == 0 ? TTF_WRAPPED_ALIGN_LEFT
                                   : column == 1 ? TTF_WRAPPED_ALIGN_CENTER
                                                 : TTF_WRAPPED_ALIGN_RIGHT);
        SDL_Surface* rendered =
            TTF_RenderUTF8_Blended_Wrapped(f, item.text.c_str(), SDL_Color{255, 255, 255, 255}, static_cast<Uint32>(wrapWidth));
        if (!rendered) return nullptr;
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(rendered);
        if (!rgba) return nullptr;
        TextTexture t;
        t.width = rgba->w;
        t.height = rgba->h;
        t.texture = makeTexture(rgba->w, rgba->h, rgba->pixels, rgba->pitch / 4);
        t.lastFrame = frame;
        SDL_FreeSurface(rgba);
        return &texts.emplace(std::move(key), t).first->second;
    }

    GLuint image(const std::string& path) {
        if (path.empty()) return white;
        if (auto it = targets.find(path); it != targets.end() && it->second.texture) return it->second.texture;
        if (auto it = images.find(path); it != images.end()) return it->second ? it->second : white;
        std::string file = !path.empty() && path[0] == '/' ? path : contentDir + "/" + path;
        int w = 0, h = 0, channels = 0;
        unsigned char* pixels = stbi_load(file.c_str(), &w, &h, &channels, 4);
        GLuint tex = 0;
        if (pixels) {
            // Image files start at the top row; the UI's texture coordinates start at the bottom.
            std::vector<unsigned char> flipped(static_cast<size_t>(w) * h * 4);
            for (int y = 0; y < h; ++y)
                std::copy_n(pixels + static_cast<size_t>(h - 1 - y) * w * 4, static_cast<size_t>(w) * 4,
                            flipped.data() + static_cast<size_t>(y) * w * 4);
            stbi_image_free(pixels);
            tex = makeTexture(w, h, flipped.data(), w);
        } else if (path.find('.') != std::string::npos) {
            // Names without an extension are render targets or downloads still to come.
            log::error("window: cannot read the picture " + file);
        }
        images[path] = tex;
        return tex ? tex : white;
    }

    void flush() {
        if (batch.empty()) return;
        glBindTexture(GL_TEXTURE_2D, batchTexture);
        glBindBuffer(GL_ARRAY_BUFFER, uiVbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(batch.size() * sizeof(UiVertex)), batch.data(),
                     GL_STREAM_DRAW);
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(batch.size()));
        batch.clear();
    }

    void useTexture(GLuint texture) {
        if (texture != batchTexture) {
            flush();
            batchTexture = texture;
        }
    }

    // The offscreen picture named `name`, made on first use; nullptr when the GPU refuses it.
    const RenderTarget* target(const std::string& name) {
        if (auto it = targets.find(name); it != targets.end()) return it->second.framebuffer ? &it->second : nullptr;
        RenderTarget t;
        glGenTextures(1, &t.texture);
        glBindTexture(GL_TEXTURE_2D, t.texture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kRenderTargetSize, kRenderTargetSize, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glGenRenderbuffers(1, &t.depth);
        glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, kRenderTargetSize, kRenderTargetSize);
        glGenFramebuffers(1, &t.framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, t.framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.texture, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
        bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        if (!complete) {
            log::error("window: cannot render into the texture " + name);
            glDeleteFramebuffers(1, &t.framebuffer);
            glDeleteTextures(1, &t.texture);
            glDeleteRenderbuffers(1, &t.depth);
            t = {};
        }
        auto& stored = targets.emplace(name, t).first->second;
        return stored.framebuffer ? &stored : nullptr;
    }

    // Cameras with a target texture first, each into its own picture, then the screen's cameras.
    void drawCameras(int width, int height) {
        std::vector<Camera*> onScreen;
        std::vector<MeshRenderer*> renderers = engine().findObjectsOfType<MeshRenderer>();
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDisable(GL_CULL_FACE);  // primitives are seen from inside too (rooms, planes from below)
        for (Camera* c : Camera::allCameras()) {
            if (c->targetTexture.empty()) {
                onScreen.push_back(c);
                continue;
            }
            const RenderTarget* t = target(c->targetTexture);
            if (!t) continue;
            glBindFramebuffer(GL_FRAMEBUFFER, t->framebuffer);
            glViewport(0, 0, kRenderTargetSize, kRenderTargetSize);
            drawCamera(*c, renderers, kRenderTargetSize, kRenderTargetSize);
        }
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, width, height);
        glClearColor(0.169f, 0.184f, 0.2f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        for (Camera* c : onScreen) drawCamera(*c, renderers, width, height);
        glBindVertexArray(0);
        lit = plainLit;
    }

    // The lit program `camera` draws with: its replacement shader's when it names a known one.
    const LitProgram& programFor(const Camera& camera) {
        if (camera.replacementShader.empty()) return plainLit;
        if (camera.replacementShader == "Brighten") return brighten;
        if (reported.insert("shader:" + camera.replacementShader).second)
            log::error("window: no replacement shader named " + camera.replacementShader);
        return plainLit;
    }

    // One camera's picture into the current framebuffer of `width` x `height` pixels.
    void drawCamera(const Camera& camera, const std::vector<MeshRenderer*>& renderers, int width, int height) {
        Light* sun = Light::main();
        Vec3 lightDir = sun ? sun->direction() : glm::normalize(Vec3(0.3f, -1.0f, 0.5f));
        Color lc = sun ? sun->color : Color{1, 0.97f, 0.92f, 1};
        float li = sun ? sun->intensity : 1.0f;
        Color ambient = sun ? sun->ambientColor : Color{0.35f, 0.37f, 0.4f, 1};
        float aspect = height > 0 ? static_cast<float>(width) / height : Camera::kDefaultAspect;

        lit = programFor(camera);
        glUseProgram(lit.program);
        glUniform3f(lit.lightDirection, lightDir.x, lightDir.y, lightDir.z);
        glUniform3f(lit.lightColour, lc.r * li, lc.g * li, lc.b * li);
        glUniform3f(lit.ambient, ambient.r, ambient.g, ambient.b);
        glUniform1f(lit.bright, shaderGlobals().getFloat("_Bright", 0.0f));
        glUniform1f(lit.brightness, shaderGlobals().getFloat("_Brightness", 1.0f));
        Color cc = camera.clearColor;
        glClearColor(cc.r, cc.g, cc.b, cc.a);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        Mat4 projection = camera.projectionMatrix(aspect);
        Mat4 viewProjection = projection * camera.viewMatrix();
        glUniformMatrix4fv(lit.viewProjection, 1, GL_FALSE, &viewProjection[0][0]);
        for (MeshRenderer* r : renderers) {
            if (!r->isVisible()) continue;
            const Material& m = r->activeMaterial();
            Mat4 model = r->transform().localToWorldMatrix();
            glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(model)));
            glUniformMatrix4fv(lit.model, 1, GL_FALSE, &model[0][0]);
            glUniformMatrix3fv(lit.normalMatrix, 1, GL_FALSE, &normalMatrix[0][0]);
            glUniform4f(lit.colour, m.color.r, m.color.g, m.color.b, m.color.a);
            glUniform1f(lit.lightStrength, m.hasProperty("_LightStrength") ? m.getFloat("_LightStrength") : 1.0f);
            glUniform1f(lit.emission, m.getFloat("_Emission"));
            const GpuMesh& mesh = meshes[r->mesh];
            glBindVertexArray(mesh.vao);
            glDrawElements(GL_TRIANGLES, mesh.count, GL_UNSIGNED_INT, nullptr);
        }
        drawBlobShadows(renderers);
        drawParticles(viewProjection, projection[1][1], width, height);
        drawTextMeshes(viewProjection, projection[1][1], width, height);
        if (auto pass = postPassFor(camera)) drawPostPass(*pass, width, height);
        glEnable(GL_DEPTH_TEST);
    }

    // World-space labels as camera-facing quads of their rendered text, over the meshes.
    void drawTextMeshes(const Mat4& viewProjection, float focal, int width, int height) {
        std::vector<TextMesh*> labels = engine().findObjectsOfType<TextMesh>();
        bool any = false;
        for (TextMesh* label : labels) {
            if (!label->isVisible()) continue;
            glm::vec4 clip = viewProjection * glm::vec4(label->transform().position(), 1.0f);
            if (clip.w <= 1e-4f || std::abs(clip.z) > clip.w) continue;  // behind the camera or past its planes
            float lineHeight = label->fontSize * focal / clip.w * 0.5f * static_cast<float>(height);
            if (lineHeight < 1.0f) continue;
            UiDrawItem item;
            item.kind = UiDrawKind::Text;
            item.text = label->text;
            item.pixelSize = kLabelPixelSize;
            item.alignment = label->anchor;
            // Rendered once at a fixed size, then scaled to the line's height on screen.
            const TextTexture* t = text(item, 4096);
            if (!t || t->height <= 0) continue;
            float scale = lineHeight / static_cast<float>(kLabelPixelSize);
            float w = t->width * scale, h = t->height * scale;
            Vec2 at{(clip.x / clip.w * 0.5f + 0.5f) * width, (clip.y / clip.w * 0.5f + 0.5f) * height};
            int column = static_cast<int>(label->anchor) % 3, row = static_cast<int>(label->anchor) / 3;
            float x = at.x - w * (column == 0 ? 0.0f : column == 1 ? 0.5f : 1.0f);
            float y = at.y - h * (row == 0 ? 1.0f : row == 1 ? 0.5f : 0.0f);
            if (!any) {
                glDisable(GL_DEPTH_TEST);
                glUseProgram(uiProgram);
                glUniform2f(uiScreen, static_cast<float>(width), static_cast<float>(height));
                glUniform1i(uiTexture, 0);
                glActiveTexture(GL_TEXTURE0);
                glBindVertexArray(uiVao);
                batchTexture = white;
                any = true;
            }
            useTexture(t->texture);
            UiDrawItem quad;
            quad.rect = {{x, y}, {x + w, y + h}};
            quad.colour = label->color;
            size_t first = batch.size();
            appendQuadTriangles(quad, batch);
            for (size_t i = first; i < batch.size(); ++i) batch[i].v = 1.0f - batch[i].v;
        }
        if (!any) return;
        flush();
        glUseProgram(lit.program);
    }

    // Soft round shadows: dark translucent discs that write no depth, on the lit program.
    void drawBlobShadows(const std::vector<MeshRenderer*>& renderers) {
        const GpuMesh& disc = meshes[MeshPrimitive::Cylinder];
        bool any = false;
        for (MeshRenderer* r : renderers) {
            for (const ShadowDisc& d : blobShadowDiscs(*r)) {
                if (!any) {
                    glDepthMask(GL_FALSE);
                    glBindVertexArray(disc.vao);
                    glUniform1f(lit.lightStrength, 0.0f);
                    glUniform1f(lit.emission, 0.0f);
                    any = true;
                }
                glm::mat3 normalMatrix(1.0f);
                glUniformMatrix4fv(lit.model, 1, GL_FALSE, &d.model[0][0]);
                glUniformMatrix3fv(lit.normalMatrix, 1, GL_FALSE, &normalMatrix[0][0]);
                glUniform4f(lit.colour, 0.0f, 0.0f, 0.0f, d.alpha);
                glDrawElements(GL_TRIANGLES, disc.count, GL_UNSIGNED_INT, nullptr);
            }
        }
        if (any) glDepthMask(GL_TRUE);
    }

    // Playing particle effects as round camera-facing sprites, on the UI program over the meshes.
    // `focal` is the projection's vertical scale (its [1][1]): a world size at clip w 1 per half height.
    void drawParticles(const Mat4& viewProjection, float focal, int width, int height) {
        std::vector<Billboard> sprites;
        for (ParticleEffect* e : ParticleEffect::liveEffects()) appendParticles(*e, e->transform().position(), sprites);
        if (sprites.empty()) return;
        glDisable(GL_DEPTH_TEST);
        glUseProgram(uiProgram);
        glUniform2f(uiScreen, static_cast<float>(width), static_cast<float>(height));
        glUniform1i(uiTexture, 0);
        glActiveTexture(GL_TEXTURE0);
        glBindVertexArray(uiVao);
        batchTexture = white;
        for (const Billboard& b : sprites) {
            glm::vec4 clip = viewProjection * glm::vec4(b.centre, 1.0f);
            if (clip.w <= 1e-4f) continue;  // behind the camera
            Vec2 centre{(clip.x / clip.w * 0.5f + 0.5f) * width, (clip.y / clip.w * 0.5f + 0.5f) * height};
            float pixels = b.size * focal / clip.w * 0.5f * static_cast<float>(height);
            if (pixels < 0.5f) continue;
            UiDrawItem dot;
            dot.rect = {centre - Vec2{pixels * 0.5f, pixels * 0.5f}, centre + Vec2{pixels * 0.5f, pixels * 0.5f}};
            dot.colour = b.colour;
            dot.cornerRadius = pixels * 0.5f;
            appendQuadTriangles(dot, batch);
        }
        flush();
    }

    // The camera's filter: its picture so far copied to a texture and drawn back through the filter.
    void drawPostPass(const PostPass& pass, int width, int height) {
        glDisable(GL_DEPTH_TEST);
        glActiveTexture(GL_TEXTURE0);
        if (!postPicture) glGenTextures(1, &postPicture);
        glBindTexture(GL_TEXTURE_2D, postPicture);
        if (postWidth != width || postHeight != height) {
            // RGB only: a copy into it is valid whether or not the window has an alpha channel (ES 3.0).
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, width, height, 0, GL_RGB, GL_UNSIGNED_BYTE, nullptr);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            postWidth = width;
            postHeight = height;
        }
        glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, width, height);
        glUseProgram(postProgram);
        glUniform1i(postTexture, 0);
        glUniform1i(postMode, static_cast<int>(pass.kind));
        glUniform4f(postColour, pass.colour.r, pass.colour.g, pass.colour.b, pass.colour.a);
        glUniform1f(postIntensity, pass.intensity);
        glUniform1f(postGrain, pass.grain);
        glUniform1f(postVignette, pass.vignette);
        glUniform1f(postSeed, static_cast<float>(frame % 997));
        glDisable(GL_BLEND);
        glBindVertexArray(postVao);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glEnable(GL_BLEND);
        glBindVertexArray(0);
    }

    void drawUi(int width, int height, const std::vector<UiDrawItem>& overlay) {
        glDisable(GL_DEPTH_TEST);
        glUseProgram(uiProgram);
        glUniform2f(uiScreen, static_cast<float>(width), static_cast<float>(height));
        glUniform1i(uiTexture, 0);
        glActiveTexture(GL_TEXTURE0);
        glBindVertexArray(uiVao);
        batchTexture = white;
        for (const UiDrawItem& item : buildUiDrawList()) drawItem(item);
        Fader& f = fader();
        if (f.alpha() > 0.0f) {
            useTexture(white);
            UiDrawItem cover;
            cover.rect = {{0.0f, 0.0f}, {static_cast<float>(width), static_cast<float>(height)}};
            cover.colour = f.colour();
            cover.colour.a *= f.alpha();
            appendQuadTriangles(cover, batch);
        }
        for (const UiDrawItem& item : overlay) drawItem(item);
        flush();
        glBindVertexArray(0);
    }

    // Adds one UI entry to the batch: a quad with its texture, or a text as its rendered texture.
    void drawItem(const UiDrawItem& item) {
        if (item.kind == UiDrawKind::Quad) {
            useTexture(image(item.texture));
            appendQuadTriangles(item, batch);
            return;
        }
        int wrap = std::max(1, static_cast<int>(std::lround(item.rect.size().x)));
        const TextTexture* t = text(item, wrap);
        if (!t) return;
        int column = static_cast<int>(item.alignment) % 3, row = static_cast<int>(item.alignment) / 3;
        float x = column == 0 ? item.rect.min.x
                : column == 1 ? item.rect.centre().x - t->width * 0.5f
                              : item.rect.max.x - t->width;
        float y = row == 0 ? item.rect.max.y - t->height
                : row == 1 ? item.rect.centre().y - t->height * 0.5f
                           : item.rect.min.y;
        x = std::round(x);
        y = std::round(y);
        useTexture(t->texture);
        UiDrawItem quad;
        quad.rect = {{x, y}, {x + t->width, y + t->height}};
        quad.colour = item.colour;
        // The text's first row is its top: flip the texture coordinates with the rectangle.
        size_t first = batch.size();
        appendQuadTriangles(quad, batch);
        for (size_t i = first; i < batch.size(); ++i) batch[i].v = 1.0f - batch[i].v;
    }

    void dropStaleTexts() {
        for (auto it = texts.begin(); it != texts.end();) {
            if (frame - it->second.lastFrame > kTextKeepFrames) {
                glDeleteTextures(1, &it->second.texture);
                it = texts.erase(it);
            } else {
                ++it;
            }
        }
    }
};

GlRenderer::GlRenderer() : state_(std::make_unique<State>()) {}

GlRenderer::~GlRenderer() {
    State& s = *state_;
    for (auto& [key, f] : s.fonts)
        if (f) TTF_CloseFont(f);
    if (!s.ready) return;
    for (auto& [key, t] : s.texts) glDeleteTextures(1, &t.texture);
    for (auto& [key, t] : s.images)
        if (t) glDeleteTextures(1, &t);
    for (auto& [kind, m] : s.meshes) {
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
        glDeleteVertexArrays(1, &m.vao);
    }
    glDeleteTextures(1, &s.white);
    if (s.postPicture) glDeleteTextures(1, &s.postPicture);
    glDeleteVertexArrays(1, &s.postVao);
    glDeleteProgram(s.postProgram);
    glDeleteBuffers(1, &s.uiVbo);
    glDeleteVertexArrays(1, &s.uiVao);
    glDeleteProgram(s.plainLit.program);
    glDeleteProgram(s.brighten.program);
    for (auto& [name, t] : s.targets) {
        glDeleteFramebuffers(1, &t.framebuffer);
        glDeleteTextures(1, &t.texture);
        glDeleteRenderbuffers(1, &t.depth);
    }
    glDeleteProgram(s.uiProgram);
}

bool GlRenderer::init(bool es, const std::string& fontDir, const std::string& contentDir) {
    State& s = *state_;
    s.fontDir = fontDir;
    s.contentDir = contentDir;
    bool litOk = s.plainLit.load(es, "") && s.brighten.load(es, "#define BRIGHTEN 1\n");
    s.lit = s.plainLit;
    s.uiProgram = linkProgram(kUiVertex, kUiFragment, es);
    s.postProgram = linkProgram(kPostVertex, kPostFragment, es);
    if (!litOk || !s.uiProgram || !s.postProgram) return false;
    s.postTexture = glGetUniformLocation(s.postProgram, "uPicture");
    s.postMode = glGetUniformLocation(s.postProgram, "uMode");
    s.postColour = glGetUniformLocation(s.postProgram, "uColour");
    s.postIntensity = glGetUniformLocation(s.postProgram, "uIntensity");
    s.postGrain = glGetUniformLocation(s.postProgram, "uGrain");
    s.postVignette = glGetUniformLocation(s.postProgram, "uVignette");
    s.postSeed = glGetUniformLocation(s.postProgram, "uSeed");
    glGenVertexArrays(1, &s.postVao);
    s.uiScreen = glGetUniformLocation(s.uiProgram, "uScreen");
    s.uiTexture = glGetUniformLocation(s.uiProgram, "uTexture");

    for (MeshPrimitive kind : {MeshPrimitive::Box, MeshPrimitive::Sphere, MeshPrimitive::Capsule,
                               MeshPrimitive::Cylinder, MeshPrimitive::Plane})
        s.meshes[kind] = upload(buildMesh(kind));

    glGenVertexArrays(1, &s.uiVao);
    glGenBuffers(1, &s.uiVbo);
    glBindVertexArray(s.uiVao);
    glBindBuffer(GL_ARRAY_BUFFER, s.uiVbo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<const void*>(2 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<const void*>(4 * sizeof(float)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<const void*>(8 * sizeof(float)));
    glEnableVertexAttribArray(4);
    glVertexAttribPointer(4, 3, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<const void*>(10 * sizeof(float)));
    glBindVertexArray(0);

    const unsigned char whitePixel[4] = {255, 255, 255, 255};
    s.white = makeTexture(1, 1, whitePixel, 1);
    s.ready = s.font(32, false, false) != nullptr;
    return s.ready;
}

void GlRenderer::draw(int width, int height, const std::vector<UiDrawItem>& overlay) {
    State& s = *state_;
    if (!s.ready || width <= 0 || height <= 0) return;
    ++s.frame;
    glViewport(0, 0, width, height);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    s.drawCameras(width, height);
    s.drawUi(width, height, overlay);
    s.dropStaleTexts();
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
