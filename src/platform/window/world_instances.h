// What the world pass sends down for one camera, worked out without a GPU: this frame's visible
// renderers (once for every camera), then for each camera the instances it sees sorted into
// instanced runs in one list.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/engine/math.h"
#include "platform/render/mesh_renderer.h"
#include "platform/window/gl_meshes.h"
#include "platform/window/world_effects.h"
#include "platform/window/world_matrices.h"

namespace vp::window {

inline constexpr int kPrimitiveCount = static_cast<int>(MeshPrimitive::Plane) + 1;

// One instanced draw: `count` instances of one mesh at one detail level from `first` on, with
// or without their back faces; of a box, only the faces of face set `faceSet` (0: all).
struct InstanceRun {
    MeshPrimitive mesh;
    int level;
    bool cull;
    size_t first, count;
    int faceSet = 0;
};

class WorldInstances {
public:
    // Forgets the last frame's parts and world matrices.
    void beginFrame();
    // Takes what every camera of this frame may draw: the visible renderers of `renderers` with
    // their world matrices, bounds and material values, and the rings of their blob shadows.
    void collect(const LiveList<MeshRenderer>::Walk& renderers);
    // Sorts what `camera` sees of this frame's parts on the layers of `mask` into runs of one
    // list: opaque parts by mesh and detail (closed boxes by the faces that can face the eye),
    // the parts traced on screen, the blob shadows, then translucent parts in their own order.
    void gather(const CameraView& camera, int32_t mask);

    // The last gather's instances and its runs of them.
    const std::vector<MeshInstance>& instances() const { return instances_; }
    const std::vector<InstanceRun>& opaqueRuns() const { return opaqueRuns_; }
    const std::vector<InstanceRun>& tracedRuns() const { return tracedRuns_; }
    const std::vector<InstanceRun>& shadowRuns() const { return shadowRuns_; }
    const std::vector<InstanceRun>& translucentRuns() const { return translucentRuns_; }

private:
    // A visible renderer as every camera of the frame sees it.
    struct FramePart {
        Mat4 model;
        glm::mat3 normal;
        MeshBounds bounds;
        Color colour;
        float strength, emission;
        MeshPrimitive mesh;
        int32_t layer;  // the layer's mask bit
    };
    // A blob shadow's widest ring (its square holds the others) with the mask bit of the layer
    // of the renderer it lies under.
    struct FrameDisc {
        ShadowDisc disc;
        MeshBounds bounds;
        int32_t layer;
    };

    WorldMatrices worlds_;  // this frame's, shared by every camera
    std::vector<FramePart> parts_;
    std::vector<FrameDisc> frameDiscs_;
    std::vector<ShadowDisc> discs_;
    // Lists refilled for every camera, kept so a frame allocates nothing once they have grown.
    std::vector<MeshInstance> byMesh_[kPrimitiveCount][kDetailLevels][2];  // opaque parts; [1] culled
    std::vector<MeshInstance> shadows_;
    std::vector<MeshInstance> boxesByFaces_[kBoxFaceSets];
    std::vector<MeshInstance> tracedParts_;
    std::vector<std::pair<InstanceRun, MeshInstance>> translucent_;  // in drawing order
    std::vector<MeshInstance> instances_;
    std::vector<InstanceRun> opaqueRuns_, tracedRuns_, shadowRuns_, translucentRuns_;
};

}  // namespace vp::window
