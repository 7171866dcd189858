// A camera's meshes under one directional light: opaque parts in instanced runs, the parts
// traced on screen, the blob shadows, then translucent parts. Its programs and meshes are built
// on first use, or ahead of it a piece at a time. Needs a current GL context.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "platform/render/camera.h"
#include "platform/window/gl_meshes.h"
#include "platform/window/gl_objects.h"
#include "platform/window/gl_shaders.h"
#include "platform/window/world_instances.h"

namespace vp::window {

class WorldPass {
public:
    // Shaders in GLSL ES 3.00 when `es`.
    explicit WorldPass(bool es) : es_(es) {}
    // Takes this frame's visible renderers and sets the depth and culling state every camera
    // starts from.
    void beginFrame();
    // Draws what `camera`, seen as `sight`, shows of this frame's parts into the current
    // framebuffer (cleared by the caller); nothing when its programs do not build.
    void draw(const Camera& camera, const CameraView& sight);
    // Builds one more piece (a program, or the meshes) before it is needed; false when all is
    // built or tried.
    bool prepare();

private:
    // The programs of one look: plain, or Brighten.
    struct Programs {
        LitProgram lit, traced, shadow;
        bool tried = false;
    };
    // The current camera's light and Brighten's globals, for whichever lit program it uses.
    struct Lighting {
        Vec3 direction{0, -1, 0}, colour{1.0f}, ambient{0.0f};
        float bright = 0, brightness = 1;
    };
    // The programs of the look, built on first use; nullptr when they do not build.
    const Programs* programs(bool bright);
    // Uploads the meshes on first use; false when there are none.
    bool meshesReady();
    // Whether `camera` draws with Brighten, its replacement shader; false when it names none or
    // one there is not (one error line per name).
    bool brightens(const Camera& camera);
    const GpuMesh& meshFor(MeshPrimitive kind, int level) const;
    // Puts `program` in use with the current camera's light and Brighten's globals.
    void useLit(const LitProgram& program);
    // Draws `runs` of meshes with the lit program in use.
    void drawRuns(const std::vector<InstanceRun>& runs);
    // Draws every instance of `runs` as the whole of `mesh`, with the program in use.
    void drawWholeRuns(const GpuMesh& mesh, const std::vector<InstanceRun>& runs);
    // The parts traced on screen (see kTracedFragment) through `sight`.
    void drawTracedRuns(const LitProgram& traced, const LitProgram& lit, const CameraView& sight);

    bool es_;
    Programs plain_, brighten_;
    bool meshesTried_ = false;
    GpuMesh meshes_[kPrimitiveCount][kDetailLevels];  // boxes and planes at level 0 only
    GpuMesh shadowSquare_;  // blob shadows: each one square with its rings
    GpuMesh screenQuad_;    // parts traced on screen
    // Closed opaque boxes by the faces that can face the eye: each set is a stretch of the box
    // mesh's indices after its own 36, so a box sends down three faces at most.
    uint32_t boxSetFirst_[kBoxFaceSets] = {}, boxSetCount_[kBoxFaceSets] = {};
    GlBuffer instanceVbo_;
    size_t instanceCapacity_ = 0;  // instances the buffer holds
    WorldInstances instances_;
    Lighting lighting_;
    bool culling_ = false;  // GL_CULL_FACE is on
    std::set<std::string> reported_;
};

}  // namespace vp::window
