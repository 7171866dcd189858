#include "platform/window/gl_renderer.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <unordered_map>
#include <vector>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/object.h"
#include "platform/engine/transform.h"
#include "platform/render/image_pixels.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_effect.h"
#include "platform/render/shader_globals.h"
#include "platform/render/text_mesh.h"
#include "platform/transition/fader.h"
#include "platform/window/gl_meshes.h"
#include "platform/window/gl_shaders.h"
#include "platform/window/gl_textures.h"
#include "platform/window/text_cache.h"
#include "platform/window/ui_draw_list.h"
#include "platform/window/world_effects.h"
#include "platform/window/world_matrices.h"

namespace vp::window {
namespace {

// The side of every render target's picture, in pixels.
constexpr int kRenderTargetSize = 512;
// World labels are rendered at this font size and scaled to their size on screen.
constexpr int kLabelPixelSize = 64;
// UI pictures no wider or taller than this go on the text atlas pages.
constexpr int kAtlasPictureSize = 256;

constexpr int kPrimitiveCount = static_cast<int>(MeshPrimitive::Plane) + 1;

// One instanced draw: `count` instances of one mesh at one detail level, from `first` on,
// with or without their back faces.
struct InstanceRun {
    MeshPrimitive mesh;
    int level;
    bool cull;
    size_t first, count;
    uint32_t firstIndex = 0, indexCount = 0;  // a stretch of the mesh's indices; 0 count: all
};

// A visible renderer as every camera of the frame sees it, worked out once a frame.
struct FramePart {
    Mat4 model;
    glm::mat3 normal;
    MeshBounds bounds;
    Color colour;
    float strength, emission;
    MeshPrimitive mesh;
    int32_t layer;  // the layer's mask bit
};

// A blob shadow's widest ring (its square holds the others) with the mask bit of the layer of
// the renderer it lies under.
struct FrameDisc {
    ShadowDisc disc;
    MeshBounds bounds;
    int32_t layer;
};

// An offscreen picture a camera renders into and the UI can show by name.
// Two pictures in turn: while a camera draws the next one, the UI shows the one drawn the frame
// before, which the driver has long finished, so the frame never waits for it. After a frame
// without drawing (new, or hidden meanwhile) the camera draws the picture shown this frame.
struct RenderTarget {
    struct Picture {
        GLuint framebuffer = 0, texture = 0, depth = 0;
    };
    Picture pictures[2];
    int latest = 0;           // the picture drawn last
    int showing = 0;          // the picture the UI reads this frame
    uint64_t drawnFrame = 0;  // the frame `latest` was drawn in; 0 never

    bool ready() const { return pictures[0].framebuffer && pictures[1].framebuffer; }
};

}  // namespace

struct GlRenderer::State {
    bool ready = false;
    std::string contentDir;
    GLuint uiProgram = 0;
    LitProgram plainLit, brighten;          // meshes
    LitProgram plainTraced, brightenTraced; // parts traced on screen
    LitProgram plainShadow, brightenShadow; // blob shadows
    LitProgram lit, traced, shadow;  // the ones the current camera draws with
    std::unordered_map<std::string, RenderTarget> targets;  // by texture name
    GLint uiScreen = -1, uiTexture = -1;
    GLuint postProgram = 0, postVao = 0, postPicture = 0;
    int postWidth = 0, postHeight = 0;
    GLint postMode = -1, postColour = -1, postIntensity = -1, postGrain = -1, postVignette = -1, postSeed = -1,
          postTexture = -1;
    GpuMesh meshes[kPrimitiveCount][kDetailLevels];  // boxes and planes at level 0 only
    GpuMesh shadowSquare;               // blob shadows: each one square with its rings
    GpuMesh screenQuad;                 // parts traced on screen
    GLuint instanceVbo = 0;
    size_t instanceCapacity = 0;  // instances the buffer holds
    // Lists refilled for every camera, kept so a frame allocates nothing once they have grown.
    std::vector<MeshInstance> byMesh[kPrimitiveCount][kDetailLevels][2];  // opaque parts; [1] culled
    std::vector<MeshInstance> shadows;
    // Closed opaque boxes by the faces that can face the eye: each set is a stretch of the box
    // mesh's indices after its own 36, so a box sends down three faces at most.
    std::vector<MeshInstance> boxesByFaces[kBoxFaceSets];
    uint32_t boxSetFirst[kBoxFaceSets] = {}, boxSetCount[kBoxFaceSets] = {};
    // Closed opaque round parts and small boxes seen whole from outside, traced on screen.
    std::vector<MeshInstance> tracedParts;
    std::vector<std::pair<InstanceRun, MeshInstance>> translucent;     // in drawing order
    std::vector<MeshInstance> instances;
    std::vector<InstanceRun> opaqueRuns, tracedRuns, shadowRuns, translucentRuns;
    std::vector<FramePart> parts;  // this frame's, shared by every camera
    std::vector<FrameDisc> frameDiscs;
    std::vector<ShadowDisc> discs;
    std::vector<Billboard> sprites;
    std::vector<Camera*> onScreen;
    bool culling = false;  // GL_CULL_FACE is on
    // The current camera's light and Brighten's globals, for whichever lit program it uses.
    struct Lighting {
        Vec3 direction{0, -1, 0}, colour{1.0f}, ambient{0.0f};
        float bright = 0, brightness = 1;
    } lighting;
    GLuint uiVao = 0, uiVbo = 0;
    GLuint white = 0;
    TextCache texts;
    WorldMatrices worlds;  // this frame's, shared by every camera
    // Pictures by path: small ones on the atlas pages, larger ones in textures of their own;
    // no texture when it could not be read.
    std::unordered_map<std::string, AtlasSpot> images;
    std::set<std::string> reported;
    uint64_t frame = 0;
    std::vector<UiVertex> batch;
    std::vector<UiDrawItem> uiItems;  // the UI's list, refilled every frame
    GLuint batchTexture = 0;

    const TextTexture* text(const UiDrawItem& item, int wrapWidth) {
        return texts.text(item.text, item.pixelSize, item.bold, item.mono, item.alignment, wrapWidth, frame);
    }
    const TextTexture* text(const std::string& str, int pixelSize, bool bold, bool mono, TextAnchor alignment,
                            int wrapWidth) {
        return texts.text(str, pixelSize, bold, mono, alignment, wrapWidth, frame);
    }

    // Where the picture at `path` sits: a render target's texture, its spot on a page, its own
    // texture, or the white texture when there is none.
    AtlasSpot image(const std::string& path) {
        AtlasSpot whole;
        whole.texture = white;
        if (path.empty()) return whole;
        if (auto it = targets.find(path); it != targets.end() && it->second.ready()) {
            whole.texture = it->second.pictures[it->second.showing].texture;
            return whole;
        }
        if (auto it = images.find(path); it != images.end()) return it->second.texture ? it->second : whole;
        ImagePixels picture;
        AtlasSpot spot;
        spot.texture = 0;
        if (loadImagePixels(path, contentDir, picture)) {
            const bool small = picture.width <= kAtlasPictureSize && picture.height <= kAtlasPictureSize;
            if (!small || !texts.placePicture(picture.width, picture.height, picture.rgba.data(), spot)) {
                spot = {};
                spot.texture = makeTexture(picture.width, picture.height, picture.rgba.data(), picture.width);
            }
        }
        images[path] = spot;
        return spot.texture ? spot : whole;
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

    // One offscreen picture with its depth; false (nothing left behind) when the GPU refuses it.
    static bool makePicture(RenderTarget::Picture& p) {
        glGenTextures(1, &p.texture);
        glBindTexture(GL_TEXTURE_2D, p.texture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kRenderTargetSize, kRenderTargetSize, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glGenRenderbuffers(1, &p.depth);
        glBindRenderbuffer(GL_RENDERBUFFER, p.depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, kRenderTargetSize, kRenderTargetSize);
        glGenFramebuffers(1, &p.framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, p.framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, p.texture, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, p.depth);
        const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        if (!complete) releasePicture(p);
        return complete;
    }
    static void releasePicture(RenderTarget::Picture& p) {
        if (p.framebuffer) glDeleteFramebuffers(1, &p.framebuffer);
        if (p.texture) glDeleteTextures(1, &p.texture);
        if (p.depth) glDeleteRenderbuffers(1, &p.depth);
        p = {};
    }

    // The offscreen pictures named `name`, made on first use; nullptr when the GPU refuses them.
    RenderTarget* target(const std::string& name) {
        if (auto it = targets.find(name); it != targets.end()) return it->second.ready() ? &it->second : nullptr;
        RenderTarget t;
        if (!makePicture(t.pictures[0]) || !makePicture(t.pictures[1])) {
            log::error("window: cannot render into the texture " + name);
            releasePicture(t.pictures[0]);
            releasePicture(t.pictures[1]);
        }
        auto& stored = targets.emplace(name, t).first->second;
        return stored.ready() ? &stored : nullptr;
    }

    // The picture of `t` a camera draws into this frame, and which one the UI reads.
    GLuint pictureToDraw(RenderTarget& t) {
        if (t.drawnFrame && t.drawnFrame + 1 == frame) {
            // Drawn last frame: the UI shows that one, the camera draws the other for the next.
            t.showing = t.latest;
            t.latest = 1 - t.latest;
        } else if (t.drawnFrame != frame) {
            t.showing = t.latest;  // new or stale: drawn now and shown now
        }
        t.drawnFrame = frame;
        return t.pictures[t.latest].framebuffer;
    }

    // Whether this frame's UI (its list, or the overlay) shows the picture named `name`.
    bool onShow(const std::string& name, const std::vector<UiDrawItem>& overlay) const {
        auto shows = [&](const UiDrawItem& item) { return item.kind == UiDrawKind::Quad && item.texture == name; };
        return std::any_of(uiItems.begin(), uiItems.end(), shows) || std::any_of(overlay.begin(), overlay.end(), shows);
    }

    // Cameras with a target texture first, each into its own picture (when the UI shows it: a
    // hidden minimap costs nothing), then the screen's cameras.
    void drawCameras(int width, int height, const std::vector<UiDrawItem>& overlay) {
        onScreen.clear();
        collectParts(MeshRenderer::liveRenderers());
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        // Primitives are seen from inside too (rooms, planes from below): back faces are skipped
        // only for closed shapes seen whole from outside. Seen from outside, every primitive's
        // triangles run clockwise on screen.
        glDisable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glFrontFace(GL_CW);
        culling = false;
        for (Camera* c : Camera::allCameras()) {
            if (c->targetTexture.empty()) {
                onScreen.push_back(c);
                continue;
            }
            if (!onShow(c->targetTexture, overlay)) continue;
            RenderTarget* t = target(c->targetTexture);
            if (!t) continue;
            glBindFramebuffer(GL_FRAMEBUFFER, pictureToDraw(*t));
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
        lit = plainLit;
        traced = plainTraced;
        shadow = plainShadow;
    }

    // Whether `camera` draws with Brighten, its replacement shader; false when it names none or
    // one there is not.
    bool brightens(const Camera& camera) {
        if (camera.replacementShader.empty()) return false;
        if (camera.replacementShader == "Brighten") return true;
        if (reported.insert("shader:" + camera.replacementShader).second)
            log::error("window: no replacement shader named " + camera.replacementShader);
        return false;
    }

    const GpuMesh& meshFor(MeshPrimitive kind, int level) const {
        bool round = kind != MeshPrimitive::Box && kind != MeshPrimitive::Plane;
        return meshes[static_cast<int>(kind)][round ? std::clamp(level, 0, kDetailLevels - 1) : 0];
    }

    static MeshInstance instanceOf(const Mat4& modelViewProjection, const glm::mat3& normal, const Color& colour,
                                   float strength, float emission) {
        MeshInstance i;
        std::copy_n(&modelViewProjection[0][0], 16, i.modelViewProjection);
        std::copy_n(&normal[0][0], 9, i.normal);
        i.colour[0] = colour.r;
        i.colour[1] = colour.g;
        i.colour[2] = colour.b;
        i.colour[3] = colour.a;
        i.lightStrength = strength;
        i.emission = emission;
        i.shape = 0;
        return i;
    }

    // What every camera of this frame may draw: the visible renderers with their world matrices,
    // bounds and material values, and the rings of their blob shadows.
    void collectParts(const LiveList<MeshRenderer>::Walk& renderers) {
        parts.clear();
        frameDiscs.clear();
        for (MeshRenderer* r : renderers) {
            if (!r->isVisible()) continue;
            const int32_t layer = layerBit(r->object()->layer);
            // A shadow is drawn as its widest ring's square, the rings inside it.
            discs.clear();
            appendBlobShadowDiscs(*r, discs);
            if (!discs.empty())
                frameDiscs.push_back({discs.front(), meshBounds(MeshPrimitive::Cylinder, discs.front().model), layer});
            FramePart p;
            p.model = worlds.of(r->transform());
            p.normal = glm::transpose(glm::inverse(glm::mat3(p.model)));
            p.bounds = meshBounds(r->mesh, p.model);
            const Material& m = r->activeMaterial();
            p.colour = m.color;
            p.strength = m.hasProperty("_LightStrength") ? m.getFloat("_LightStrength") : 1.0f;
            p.emission = m.getFloat("_Emission");
            p.mesh = r->mesh;
            p.layer = layer;
            parts.push_back(p);
        }
    }

    // Sorts what `camera` sees of this frame's parts on the layers of `mask` into instanced
    // runs in one buffer: opaque parts by mesh and detail, then the blob shadows, then
    // translucent parts in their own order.
    void gatherInstances(const CameraView& camera, int32_t mask) {
        for (auto& perLevel : byMesh)
            for (auto& perCull : perLevel)
                for (auto& list : perCull) list.clear();
        shadows.clear();
        for (auto& list : boxesByFaces) list.clear();
        tracedParts.clear();
        translucent.clear();
        const Frustum frustum(camera.viewProjection);
        for (const FramePart& p : parts) {
            if (!(p.layer & mask)) continue;
            MeshPlacement at = placeMesh(p.mesh, p.bounds, camera, frustum);
            if (!at.visible) continue;
            const Mat4 modelViewProjection = camera.viewProjection * p.model;
            MeshInstance inst = instanceOf(modelViewProjection, p.normal, p.colour, p.strength, p.emission);
            if (at.backFacesHidden && p.colour.a >= 1.0f && p.mesh != MeshPrimitive::Plane) {
                if (auto box = tracedPartScreenBox(p.mesh, modelViewProjection)) {
                    const float across = std::max((box->rect.z - box->rect.x) * 0.5f * static_cast<float>(camera.width),
                                                  (box->rect.w - box->rect.y) * 0.5f * static_cast<float>(camera.height));
                    if (p.mesh != MeshPrimitive::Box || across <= kTracedBoxPixels) {
                        std::copy_n(&box->rect[0], 4, inst.place.rect);
                        inst.place.nearestDepth = box->nearestDepth;
                        std::copy_n(&p.model[3][0], 3, inst.place.origin);
                        inst.shape = p.mesh == MeshPrimitive::Sphere    ? 0.0f
                                   : p.mesh == MeshPrimitive::Capsule   ? 1.0f
                                   : p.mesh == MeshPrimitive::Cylinder ? 2.0f
                                                                        : 3.0f;
                        tracedParts.push_back(inst);
                        continue;
                    }
                }
            }
            if (p.mesh == MeshPrimitive::Box && at.backFacesHidden && p.colour.a >= 1.0f) {
                if (int set = boxFaceSet(p.normal, Vec3(p.model[3]), camera.eye)) boxesByFaces[set].push_back(inst);
                continue;
            }
            if (p.colour.a >= 1.0f) byMesh[static_cast<int>(p.mesh)][at.level][at.backFacesHidden].push_back(inst);
            else translucent.push_back({InstanceRun{p.mesh, at.level, at.backFacesHidden, 0, 1}, inst});
        }
        // Blob shadows: screen cameras only.
        const glm::mat3 flat(1.0f);
        for (const FrameDisc& d : frameDiscs) {
            if (camera.intoTexture || !(d.layer & mask)) continue;
            MeshPlacement at = placeMesh(MeshPrimitive::Cylinder, d.bounds, camera, frustum);
            if (at.visible) shadows.push_back(instanceOf(camera.viewProjection * d.disc.model, flat, {}, 0, 0));
        }

        instances.clear();
        opaqueRuns.clear();
        tracedRuns.clear();
        shadowRuns.clear();
        translucentRuns.clear();
        auto addRun = [&](std::vector<InstanceRun>& runs, MeshPrimitive mesh, int level, bool cull,
                          const std::vector<MeshInstance>& list) {
            if (list.empty()) return;
            runs.push_back({mesh, level, cull, instances.size(), list.size()});
            instances.insert(instances.end(), list.begin(), list.end());
        };
        for (int cull = 0; cull < 2; ++cull)
            for (int k = 0; k < kPrimitiveCount; ++k)
                for (int level = 0; level < kDetailLevels; ++level)
                    addRun(opaqueRuns, static_cast<MeshPrimitive>(k), level, cull, byMesh[k][level][cull]);
        for (int set = 1; set < kBoxFaceSets; ++set) {
            const size_t before = opaqueRuns.size();
            addRun(opaqueRuns, MeshPrimitive::Box, 0, true, boxesByFaces[set]);
            if (opaqueRuns.size() > before) {
                opaqueRuns.back().firstIndex = boxSetFirst[set];
                opaqueRuns.back().indexCount = boxSetCount[set];
            }
        }
        addRun(tracedRuns, MeshPrimitive::Sphere, 0, false, tracedParts);
        addRun(shadowRuns, MeshPrimitive::Cylinder, 0, false, shadows);
        // Neighbours in drawing order that share a mesh, detail and culling go in one run.
        for (const auto& [run, inst] : translucent) {
            const InstanceRun* last = translucentRuns.empty() ? nullptr : &translucentRuns.back();
            if (last && last->mesh == run.mesh && last->level == run.level && last->cull == run.cull)
                ++translucentRuns.back().count;
            else
                translucentRuns.push_back({run.mesh, run.level, run.cull, instances.size(), 1});
            instances.push_back(inst);
        }
        if (instances.empty()) return;
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
        const size_t bytes = instances.size() * sizeof(MeshInstance);
        if (instances.size() > instanceCapacity) instanceCapacity = std::max(instances.size(), instanceCapacity * 2);
        // A fresh store each time: the driver need not wait for the last camera's draws.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity * sizeof(MeshInstance)), nullptr,
                     GL_STREAM_DRAW);
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), instances.data());
    }

    // Draws `runs` of meshes with the lit program in use.
    void drawRuns(const std::vector<InstanceRun>& runs) {
        for (const InstanceRun& run : runs) {
            if (run.cull != culling) {
                run.cull ? glEnable(GL_CULL_FACE) : glDisable(GL_CULL_FACE);
                culling = run.cull;
            }
            const GpuMesh& mesh = meshFor(run.mesh, run.level);
            glBindVertexArray(mesh.vao);
            pointInstances(instanceVbo, run.first);
            const GLsizei indices = run.indexCount ? static_cast<GLsizei>(run.indexCount) : mesh.count;
            glDrawElementsInstanced(GL_TRIANGLES, indices, GL_UNSIGNED_INT,
                                    reinterpret_cast<const void*>(run.firstIndex * sizeof(uint32_t)),
                                    static_cast<GLsizei>(run.count));
        }
        if (culling) {
            glDisable(GL_CULL_FACE);
            culling = false;
        }
    }

    // This camera's parts traced on screen (see kTracedFragment), through its
    // view-projection `viewProjection` into a picture `width` x `height` pixels.
    void drawTracedRuns(const Mat4& viewProjection, int width, int height) {
        if (tracedRuns.empty()) return;
        useLit(traced);
        const Mat4 inverse = glm::inverse(viewProjection);
        glUniformMatrix4fv(traced.inverseViewProjection, 1, GL_FALSE, &inverse[0][0]);
        glUniform4f(traced.viewport, 0, 0, static_cast<float>(width), static_cast<float>(height));
        drawWholeRuns(screenQuad, tracedRuns);
        glUseProgram(lit.program);
    }

    // Draws every instance of `runs` as the whole of `mesh`, with the program in use.
    void drawWholeRuns(const GpuMesh& mesh, const std::vector<InstanceRun>& runs) {
        glBindVertexArray(mesh.vao);
        for (const InstanceRun& run : runs) {
            pointInstances(instanceVbo, run.first);
            glDrawElementsInstanced(GL_TRIANGLES, mesh.count, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(run.count));
        }
    }

    // Puts `program` in use with the current camera's light and Brighten's globals.
    void useLit(const LitProgram& program) {
        glUseProgram(program.program);
        glUniform3f(program.lightDirection, lighting.direction.x, lighting.direction.y, lighting.direction.z);
        glUniform3f(program.lightColour, lighting.colour.x, lighting.colour.y, lighting.colour.z);
        glUniform3f(program.ambient, lighting.ambient.x, lighting.ambient.y, lighting.ambient.z);
        glUniform1f(program.bright, lighting.bright);
        glUniform1f(program.brightness, lighting.brightness);
    }

    // One camera's picture into the current framebuffer of `width` x `height` pixels.
    void drawCamera(const Camera& camera, int width, int height) {
        Light* sun = Light::main();
        lighting.direction = sun ? sun->direction() : glm::normalize(Vec3(0.3f, -1.0f, 0.5f));
        const Color lc = sun ? sun->color : Color{1, 0.97f, 0.92f, 1};
        const float li = sun ? sun->intensity : 1.0f;
        lighting.colour = Vec3(lc.r, lc.g, lc.b) * li;
        const Color ambient = sun ? sun->ambientColor : Color{0.35f, 0.37f, 0.4f, 1};
        lighting.ambient = Vec3(ambient.r, ambient.g, ambient.b);
        lighting.bright = shaderGlobals().getFloat("_Bright", 0.0f);
        lighting.brightness = shaderGlobals().getFloat("_Brightness", 1.0f);
        float aspect = height > 0 ? static_cast<float>(width) / height : Camera::kDefaultAspect;

        const bool bright = brightens(camera);
        lit = bright ? brighten : plainLit;
        traced = bright ? brightenTraced : plainTraced;
        shadow = bright ? brightenShadow : plainShadow;
        useLit(lit);
        Color cc = camera.clearColor;
        glClearColor(cc.r, cc.g, cc.b, cc.a);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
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
        const Mat4& view = sight.view;
        const Mat4& projection = sight.projection;
        gatherInstances(sight, camera.cullingMask);
        drawRuns(opaqueRuns);
        drawTracedRuns(sight.viewProjection, width, height);
        // Soft round shadows: dark translucent rings that write no depth.
        if (!shadowRuns.empty()) {
            glDepthMask(GL_FALSE);
            useLit(shadow);
            drawWholeRuns(shadowSquare, shadowRuns);
            glUseProgram(lit.program);
            glDepthMask(GL_TRUE);
        }
        drawRuns(translucentRuns);
        glBindVertexArray(0);
        // Sprites are tested against the scene's depth but write none: they never hide each other.
        glDepthMask(GL_FALSE);
        drawParticles(view, projection, width, height);
        drawTextMeshes(view, projection, width, height);
        glDepthMask(GL_TRUE);
        if (auto pass = postPassFor(camera)) drawPostPass(*pass, width, height);
        glEnable(GL_DEPTH_TEST);
    }

    // Starts sprites over the scene on the UI program, depth-tested.
    void beginSprites(int width, int height) {
        glEnable(GL_DEPTH_TEST);
        glUseProgram(uiProgram);
        glUniform2f(uiScreen, static_cast<float>(width), static_cast<float>(height));
        glUniform1i(uiTexture, 0);
        glActiveTexture(GL_TEXTURE0);
        glBindVertexArray(uiVao);
        batchTexture = white;
    }

    // World-space labels as camera-facing quads of their rendered text, hidden behind what
    // stands in front of them; true when any was drawn.
    bool drawTextMeshes(const Mat4& view, const Mat4& projection, int width, int height) {
        const Mat4 viewProjection = projection * view;
        const float focal = projection[1][1];
        bool any = false;
        for (TextMesh* label : TextMesh::liveLabels()) {
            if (!label->isVisible()) continue;
            const Vec3 at3 = label->transform().position();
            glm::vec4 clip = viewProjection * glm::vec4(at3, 1.0f);
            if (clip.w <= 1e-4f || std::abs(clip.z) > clip.w) continue;  // behind the camera or past its planes
            float lineHeight = label->fontSize * focal / clip.w * 0.5f * static_cast<float>(height);
            if (lineHeight < 1.0f) continue;
            // Rendered once at a fixed size, then scaled to the line's height on screen.
            const TextTexture* t = text(label->text, kLabelPixelSize, false, false, label->anchor, 4096);
            if (!t || t->height <= 0) continue;
            float scale = lineHeight / static_cast<float>(kLabelPixelSize);
            float w = t->width * scale, h = t->height * scale;
            Vec2 at{(clip.x / clip.w * 0.5f + 0.5f) * width, (clip.y / clip.w * 0.5f + 0.5f) * height};
            int column = static_cast<int>(label->anchor) % 3, row = static_cast<int>(label->anchor) / 3;
            float x = at.x - w * (column == 0 ? 0.0f : column == 1 ? 0.5f : 1.0f);
            float y = at.y - h * (row == 0 ? 1.0f : row == 1 ? 0.5f : 0.0f);
            if (!any) {
                beginSprites(width, height);
                any = true;
            }
            useTexture(t->spot.texture);
            UiDrawItem quad;
            quad.rect = {{x, y}, {x + w, y + h}};
            quad.colour = label->color;
            // Half a line nearer than its anchor: a sign on a wall shows whole.
            const float depth = spriteDepth(view, projection, at3, label->fontSize * 0.5f);
            size_t first = batch.size();
            appendQuadTriangles(quad, batch);
            mapTextUv(first, *t);
            for (size_t i = first; i < batch.size(); ++i) batch[i].depth = depth;
        }
        if (any) flush();
        return any;
    }

    // Playing particle effects as round camera-facing sprites, hidden behind what stands in
    // front of them; true when any was drawn.
    bool drawParticles(const Mat4& view, const Mat4& projection, int width, int height) {
        sprites.clear();
        for (ParticleEffect* e : ParticleEffect::liveEffects()) appendParticles(*e, e->transform().position(), sprites);
        if (sprites.empty()) return false;
        const Mat4 viewProjection = projection * view;
        // A world size at clip w 1 per half height.
        const float focal = projection[1][1];
        beginSprites(width, height);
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
            // Tested at the front of the round spark, as a ball of its size would be.
            const float depth = spriteDepth(view, projection, b.centre, b.size * 0.5f);
            size_t first = batch.size();
            appendQuadTriangles(dot, batch);
            for (size_t i = first; i < batch.size(); ++i) batch[i].depth = depth;
        }
        flush();
        return true;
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
        for (const UiDrawItem& item : uiItems) drawItem(item);
        Fader& f = fader();
        if (f.alpha() > 0.0f) {
            UiDrawItem cover;
            cover.rect = {{0.0f, 0.0f}, {static_cast<float>(width), static_cast<float>(height)}};
            cover.colour = f.colour();
            cover.colour.a *= f.alpha();
            drawItem(cover);
        }
        for (const UiDrawItem& item : overlay) drawItem(item);
        flush();
        glBindVertexArray(0);
    }

    // Adds one UI entry to the batch: a quad with its texture, or a text as its rendered texture.
    void drawItem(const UiDrawItem& item) {
        if (item.kind == UiDrawKind::Quad) {
            if (item.texture.empty() && texts.isPage(batchTexture)) {
                // A plain quad reads the bound page's white block: no new batch between texts.
                size_t first = batch.size();
                appendQuadTriangles(item, batch);
                for (size_t i = first; i < batch.size(); ++i) batch[i].u = batch[i].v = TextAtlas::kWhiteUv;
                return;
            }
            const AtlasSpot picture = image(item.texture);
            useTexture(picture.texture);
            size_t first = batch.size();
            appendQuadTriangles(item, batch);
            if (picture.page >= 0)
                for (size_t i = first; i < batch.size(); ++i) {
                    batch[i].u = picture.u0 + batch[i].u * (picture.u1 - picture.u0);
                    batch[i].v = picture.v0 + batch[i].v * (picture.v1 - picture.v0);
                }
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
        useTexture(t->spot.texture);
        UiDrawItem quad;
        quad.rect = {{x, y}, {x + t->width, y + t->height}};
        quad.colour = item.colour;
        size_t first = batch.size();
        appendQuadTriangles(quad, batch);
        mapTextUv(first, *t);
    }

    // Points the batch's vertices from `first` on at text `t`'s picture. Its first row is its
    // top: the texture's rows run against the rectangle's.
    void mapTextUv(size_t first, const TextTexture& t) {
        const AtlasSpot& a = t.spot;
        for (size_t i = first; i < batch.size(); ++i) {
            batch[i].u = a.u0 + batch[i].u * (a.u1 - a.u0);
            batch[i].v = a.v0 + (1.0f - batch[i].v) * (a.v1 - a.v0);
        }
    }

};

GlRenderer::GlRenderer() : state_(std::make_unique<State>()) {}

GlRenderer::~GlRenderer() {
    State& s = *state_;
    s.texts.release(s.ready);
    if (!s.ready) return;
    for (auto& [key, spot] : s.images)
        if (spot.texture && spot.page < 0) glDeleteTextures(1, &spot.texture);
    for (auto& perLevel : s.meshes)
        for (GpuMesh& m : perLevel) release(m);
    release(s.shadowSquare);
    release(s.screenQuad);
    glDeleteBuffers(1, &s.instanceVbo);
    glDeleteTextures(1, &s.white);
    if (s.postPicture) glDeleteTextures(1, &s.postPicture);
    glDeleteVertexArrays(1, &s.postVao);
    glDeleteProgram(s.postProgram);
    glDeleteBuffers(1, &s.uiVbo);
    glDeleteVertexArrays(1, &s.uiVao);
    glDeleteProgram(s.plainLit.program);
    glDeleteProgram(s.brighten.program);
    glDeleteProgram(s.plainTraced.program);
    glDeleteProgram(s.brightenTraced.program);
    glDeleteProgram(s.plainShadow.program);
    glDeleteProgram(s.brightenShadow.program);
    for (auto& [name, t] : s.targets)
        for (RenderTarget::Picture& p : t.pictures) State::releasePicture(p);
    glDeleteProgram(s.uiProgram);
}

bool GlRenderer::init(bool es, const std::string& fontDir, const std::string& contentDir) {
    State& s = *state_;
    s.texts.setFontDir(fontDir);
    s.contentDir = contentDir;
    bool litOk = s.plainLit.load(es, "") && s.brighten.load(es, "#define BRIGHTEN 1\n") &&
                 s.plainTraced.load(es, "", LitKind::Traced) &&
                 s.brightenTraced.load(es, "#define BRIGHTEN 1\n", LitKind::Traced) &&
                 s.plainShadow.load(es, "", LitKind::Shadow) &&
                 s.brightenShadow.load(es, "#define BRIGHTEN 1\n", LitKind::Shadow);
    s.lit = s.plainLit;
    s.traced = s.plainTraced;
    s.shadow = s.plainShadow;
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

    glGenBuffers(1, &s.instanceVbo);
    for (MeshPrimitive kind : {MeshPrimitive::Box, MeshPrimitive::Sphere, MeshPrimitive::Capsule,
                               MeshPrimitive::Cylinder, MeshPrimitive::Plane}) {
        bool round = kind != MeshPrimitive::Box && kind != MeshPrimitive::Plane;
        for (int level = 0; level < (round ? kDetailLevels : 1); ++level) {
            MeshData data = buildMesh(kind, level);
            if (kind == MeshPrimitive::Box) {
                // After the whole box, each face set's faces: six indices a face, in mesh order.
                const std::vector<uint32_t> whole = data.indices;
                for (int set = 0; set < kBoxFaceSets; ++set) {
                    s.boxSetFirst[set] = static_cast<uint32_t>(data.indices.size());
                    for (int face : facesOfSet(set))
                        data.indices.insert(data.indices.end(), whole.begin() + face * 6, whole.begin() + face * 6 + 6);
                    s.boxSetCount[set] = static_cast<uint32_t>(data.indices.size()) - s.boxSetFirst[set];
                }
                s.meshes[static_cast<int>(kind)][level] = upload(data, s.instanceVbo);
                s.meshes[static_cast<int>(kind)][level].count = static_cast<GLsizei>(whole.size());
                continue;
            }
            s.meshes[static_cast<int>(kind)][level] = upload(data, s.instanceVbo);
        }
    }
    s.shadowSquare = upload(buildShadowSquare(), s.instanceVbo);
    for (LitProgram* p : {&s.plainShadow, &s.brightenShadow}) {
        glUseProgram(p->program);
        glUniform3f(p->ringReach, 1.0f, kShadowRings[1].grow / kShadowRings[0].grow, kShadowRings[2].grow / kShadowRings[0].grow);
        glUniform3f(p->ringOpacity, kShadowRings[0].alpha, kShadowRings[1].alpha, kShadowRings[2].alpha);
    }
    glUseProgram(0);
    s.screenQuad = upload(buildScreenQuad(), s.instanceVbo);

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
    glEnableVertexAttribArray(5);
    glVertexAttribPointer(5, 1, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<const void*>(13 * sizeof(float)));
    glBindVertexArray(0);

    const unsigned char whitePixel[4] = {255, 255, 255, 255};
    s.white = makeTexture(1, 1, whitePixel, 1);
    s.ready = s.texts.font(32, false, false) != nullptr;
    return s.ready;
}

void GlRenderer::draw(int width, int height, const std::vector<UiDrawItem>& overlay) {
    State& s = *state_;
    if (!s.ready || width <= 0 || height <= 0) return;
    ++s.frame;
    s.worlds.clear();
    glViewport(0, 0, width, height);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // The UI's list first: it tells which render targets are on show this frame.
    buildUiDrawList(s.uiItems);
    s.drawCameras(width, height, overlay);
    s.drawUi(width, height, overlay);
    s.texts.dropStale(s.frame);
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
