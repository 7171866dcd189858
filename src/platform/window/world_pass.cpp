/*
 * Draws one camera's picture with OpenGL: it works out the light, gathers the camera's instances,
 * uploads them to one buffer, then draws opaque, traced, shadow and translucent runs in that
 * order, so what blends comes after what it covers. beginFrame must come before the frame's draws,
 * as it collects the parts and sets the depth and culling state they rely on. Programs and meshes
 * are built once, whether they succeed or not, by the first draw that needs them or by prepare.
 * The helpers share lighting_, which draw fills before any program is put in use, and culling_,
 * which mirrors the GL state.
 */
#include "platform/window/world_pass.h"

#include <algorithm>

#include "platform/engine/log.h"
#include "platform/render/light.h"
#include "platform/render/shader_globals.h"

namespace vp::window {
namespace {

constexpr const char* kBrightenDefines = "#define BRIGHTEN 1\n";

}  // namespace

const WorldPass::Programs* WorldPass::programs(bool bright) {
    Programs& p = bright ? brighten_ : plain_;
    if (!p.tried) {
        // Set before building, so a look that fails is not compiled again on every draw.
        p.tried = true;
        const char* defines = bright ? kBrightenDefines : "";
        if (p.lit.load(es_, defines) && p.traced.load(es_, defines, LitKind::Traced) &&
            p.shadow.load(es_, defines, LitKind::Shadow)) {
            glUseProgram(p.shadow.program.id());
            // The square is as wide as the widest ring, so the others are given as fractions of
            // it: 1.0 / 1.3 is about 0.77 and 0.7 / 1.3 about 0.54. Uniforms stay with their
            // program, so setting them once is enough.
            glUniform3f(p.shadow.ringReach, 1.0f, kShadowRings[1].grow / kShadowRings[0].grow,
                        kShadowRings[2].grow / kShadowRings[0].grow);
            glUniform3f(p.shadow.ringOpacity, kShadowRings[0].alpha, kShadowRings[1].alpha, kShadowRings[2].alpha);
            glUseProgram(0);
        } else {
            // One failed program drops all three, which lets the return below test lit alone.
            p.lit = {};
            p.traced = {};
            p.shadow = {};
        }
    }
    return p.lit.program ? &p : nullptr;
}

bool WorldPass::meshesReady() {
    if (!meshesTried_) {
        meshesTried_ = true;
        instanceVbo_ = GlBuffer::create();
        // The buffer has to exist before the uploads, which all take its id; its contents come
        // later, in draw.
        const GLuint instances = instanceVbo_.id();
        for (MeshPrimitive kind : {MeshPrimitive::Box, MeshPrimitive::Sphere, MeshPrimitive::Capsule,
                                   MeshPrimitive::Cylinder, MeshPrimitive::Plane}) {
            bool round = kind != MeshPrimitive::Box && kind != MeshPrimitive::Plane;
            for (int level = 0; level < (round ? kDetailLevels : 1); ++level) {
                MeshData data = buildMesh(kind, level);
                GpuMesh& mesh = meshes_[static_cast<int>(kind)][level];
                if (kind != MeshPrimitive::Box) {
                    mesh = upload(data, instances);
                    continue;
                }
                // After the whole box, each face set's faces: six indices a face, in mesh order.
                const std::vector<uint32_t> whole = data.indices;
                // Faces are copied from `whole` because inserting a vector's own elements may
                // invalidate the iterators being read. Set 0 adds nothing, so set 1, a single
                // face, starts at index 36 and counts 6; set 13 (9 + 3 + 1) has three faces and
                // counts 18.
                for (int set = 0; set < kBoxFaceSets; ++set) {
                    boxSetFirst_[set] = static_cast<uint32_t>(data.indices.size());
                    for (int face : facesOfSet(set))
                        data.indices.insert(data.indices.end(), whole.begin() + face * 6, whole.begin() + face * 6 + 6);
                    boxSetCount_[set] = static_cast<uint32_t>(data.indices.size()) - boxSetFirst_[set];
                }
                mesh = upload(data, instances);
                // Keeps plain box draws to the first 36 indices, without the face sets appended
                // after them.
                mesh.count = static_cast<GLsizei>(whole.size());
            }
        }
        shadowSquare_ = upload(buildShadowSquare(), instances);
        screenQuad_ = upload(buildScreenQuad(), instances);
    }
    // The quad is uploaded last, and its vertex array stands for the whole set.
    return static_cast<bool>(screenQuad_.vao);
}

// Does one step a call: meshes, plain programs, Brighten programs. True means a step was tried,
// not that it succeeded, so a caller looping until false always ends.
bool WorldPass::prepare() {
    if (!meshesTried_) {
        meshesReady();
    } else if (!plain_.tried) {
        programs(false);
    } else if (!brighten_.tried) {
        programs(true);
    } else {
        return false;
    }
    return true;
}

void WorldPass::beginFrame() {
    instances_.beginFrame();
    instances_.collect(MeshRenderer::liveRenderers());
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // Primitives are seen from inside too (rooms, planes from below): back faces are skipped
    // only for closed shapes seen whole from outside. Seen from outside, every primitive's
    // triangles run clockwise on screen.
    glDisable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);
    // Must agree with the glDisable above, since drawRuns touches the GL state only where a run
    // differs from this flag.
    culling_ = false;
}

bool WorldPass::brightens(const Camera& camera) {
    if (camera.replacementShader.empty()) return false;
    if (camera.replacementShader == "Brighten") return true;
    if (reported_.insert("shader:" + camera.replacementShader).second)
        log::error("window: no replacement shader named " + camera.replacementShader);
    return false;
}

const GpuMesh& WorldPass::meshFor(MeshPrimitive kind, int level) const {
    bool round = kind != MeshPrimitive::Box && kind != MeshPrimitive::Plane;
    // Boxes and planes are uploaded at level 0 only, so any level asked of them maps there.
    return meshes_[static_cast<int>(kind)][round ? std::clamp(level, 0, kDetailLevels - 1) : 0];
}

// Uniforms belong to a program, so the light is sent again for each one a camera uses.
void WorldPass::useLit(const LitProgram& program) {
    glUseProgram(program.program.id());
    glUniform3f(program.lightDirection, lighting_.direction.x, lighting_.direction.y, lighting_.direction.z);
    glUniform3f(program.lightColour, lighting_.colour.x, lighting_.colour.y, lighting_.colour.z);
    glUniform3f(program.ambient, lighting_.ambient.x, lighting_.ambient.y, lighting_.ambient.z);
    glUniform1f(program.bright, lighting_.bright);
    glUniform1f(program.brightness, lighting_.brightness);
}

void WorldPass::draw(const Camera& camera, const CameraView& sight) {
    Light* sun = Light::main();
    lighting_.direction = sun ? sun->direction() : glm::normalize(Vec3(0.3f, -1.0f, 0.5f));
    const Color lc = sun ? sun->color : Color{1, 0.97f, 0.92f, 1};
    const float li = sun ? sun->intensity : 1.0f;
    // Intensity is folded into the colour here; the programs receive no separate value for it.
    lighting_.colour = Vec3(lc.r, lc.g, lc.b) * li;
    const Color ambient = sun ? sun->ambientColor : Color{0.35f, 0.37f, 0.4f, 1};
    lighting_.ambient = Vec3(ambient.r, ambient.g, ambient.b);
    lighting_.bright = shaderGlobals().getFloat("_Bright", 0.0f);
    lighting_.brightness = shaderGlobals().getFloat("_Brightness", 1.0f);
    // Asked before the empty-list return, so an unknown shader name is reported even when the
    // camera sees nothing.
    const bool bright = brightens(camera);

    instances_.gather(sight, camera.cullingMask);
    const std::vector<MeshInstance>& list = instances_.instances();
    // A camera with nothing to draw needs no program: a picture of only the UI builds none.
    if (list.empty()) return;
    const Programs* look = programs(bright);
    if (!look || !meshesReady()) return;
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_.id());
    const size_t bytes = list.size() * sizeof(MeshInstance);
    // Growth at least doubles: with room for 100, a list of 101 makes it 200 and a list of 350
    // makes it 350.
    if (list.size() > instanceCapacity_) instanceCapacity_ = std::max(list.size(), instanceCapacity_ * 2);
    // A fresh store each time: the driver need not wait for the last camera's draws.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_ * sizeof(MeshInstance)), nullptr,
                 GL_STREAM_DRAW);
    // Only the used part is filled; the rest stays undefined, and no run reaches past the list.
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), list.data());

    useLit(look->lit);
    drawRuns(instances_.opaqueRuns());
    drawTracedRuns(look->traced, look->lit, sight);
    // Soft round shadows: dark translucent rings that write no depth.
    if (!instances_.shadowRuns().empty()) {
        glDepthMask(GL_FALSE);
        useLit(look->shadow);
        drawWholeRuns(shadowSquare_, instances_.shadowRuns());
        // A plain switch is enough: the lit program still holds this camera's light from useLit
        // above.
        glUseProgram(look->lit.program.id());
        glDepthMask(GL_TRUE);
    }
    // Runs with depth writes back on, so an earlier translucent part can hide a later one behind
    // it.
    drawRuns(instances_.translucentRuns());
    glBindVertexArray(0);
}

void WorldPass::drawRuns(const std::vector<InstanceRun>& runs) {
    for (const InstanceRun& run : runs) {
        if (run.cull != culling_) {
            run.cull ? glEnable(GL_CULL_FACE) : glDisable(GL_CULL_FACE);
            culling_ = run.cull;
        }
        const GpuMesh& mesh = meshFor(run.mesh, run.level);
        glBindVertexArray(mesh.vao.id());
        // glDrawElementsInstanced counts instances from 0, so the attributes are pointed at the
        // run's first instance before each draw.
        pointInstances(instanceVbo_.id(), run.first);
        // A face set draws its own stretch of the box's indices; 0 draws the whole mesh.
        const GLsizei indices = run.faceSet ? static_cast<GLsizei>(boxSetCount_[run.faceSet]) : mesh.count;
        const size_t firstIndex = run.faceSet ? boxSetFirst_[run.faceSet] : 0;
        // With a buffer bound, this pointer is a byte offset: first index 36 gives 144.
        glDrawElementsInstanced(GL_TRIANGLES, indices, GL_UNSIGNED_INT,
                                reinterpret_cast<const void*>(firstIndex * sizeof(uint32_t)),
                                static_cast<GLsizei>(run.count));
    }
    // Culling is left off on return, because the traced parts and shadows are drawn next without
    // setting it.
    if (culling_) {
        glDisable(GL_CULL_FACE);
        culling_ = false;
    }
}

void WorldPass::drawTracedRuns(const LitProgram& traced, const LitProgram& lit, const CameraView& sight) {
    if (instances_.tracedRuns().empty()) return;
    useLit(traced);
    // The inverse takes a pixel back to world space, which gives the sight line that meets the
    // shape.
    const Mat4 inverse = glm::inverse(sight.viewProjection);
    glUniformMatrix4fv(traced.inverseViewProjection, 1, GL_FALSE, &inverse[0][0]);
    glUniform4f(traced.viewport, 0, 0, static_cast<float>(sight.width), static_cast<float>(sight.height));
    drawWholeRuns(screenQuad_, instances_.tracedRuns());
    // Puts the lit program back, which the translucent runs need when no shadows are drawn in
    // between.
    glUseProgram(lit.program.id());
}

// Ignores each run's own mesh, level and culling, and expects culling to be off already.
void WorldPass::drawWholeRuns(const GpuMesh& mesh, const std::vector<InstanceRun>& runs) {
    glBindVertexArray(mesh.vao.id());
    for (const InstanceRun& run : runs) {
        pointInstances(instanceVbo_.id(), run.first);
        glDrawElementsInstanced(GL_TRIANGLES, mesh.count, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(run.count));
    }
}

}  // namespace vp::window
