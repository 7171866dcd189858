/*
 * Turns the frame's renderers into draw lists in two stages. collect copies out of each visible
 * renderer what no camera changes, and gather then runs once per camera: it culls those parts,
 * drops them into buckets by how they are drawn, and lays the buckets end to end in one instance
 * list. Runs refer to that list by index, so they hold only until the next gather. A frame must go
 * beginFrame, collect, then its gathers, since collect reads world matrices through a memo that
 * only beginFrame empties.
 */
#include "platform/window/world_instances.h"

#include <algorithm>

#include "platform/engine/object.h"
#include "platform/engine/transform.h"

namespace vp::window {
namespace {

MeshInstance instanceOf(const Mat4& modelViewProjection, const glm::mat3& normal, const Color& colour, float strength,
                        float emission) {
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

}  // namespace

// Only the matrix memo is dropped here; the part and shadow lists are emptied at the start of
// collect.
void WorldInstances::beginFrame() { worlds_.clear(); }

void WorldInstances::collect(const LiveList<MeshRenderer>::Walk& renderers) {
    parts_.clear();
    frameDiscs_.clear();
    for (MeshRenderer* r : renderers) {
        if (!r->isVisible()) continue;
        const int32_t layer = layerBit(r->object()->layer);
        // A shadow is drawn as its widest ring's square, the rings inside it.
        discs_.clear();
        appendBlobShadowDiscs(*r, discs_);
        // Bounds are worked out here because the disc's matrix is the same for every camera.
        if (!discs_.empty())
            frameDiscs_.push_back({discs_.front(), meshBounds(MeshPrimitive::Cylinder, discs_.front().model), layer});
        FramePart p;
        p.model = worlds_.of(r->transform());
        // The inverse transpose keeps normals perpendicular to their surface under uneven scale: a
        // scale of 2 along x multiplies a normal's x by 1/2, not 2.
        p.normal = glm::transpose(glm::inverse(glm::mat3(p.model)));
        p.bounds = meshBounds(r->mesh, p.model);
        const Material& m = r->activeMaterial();
        p.colour = m.color;
        // A material without the property takes the light at full strength.
        p.strength = m.hasProperty("_LightStrength") ? m.getFloat("_LightStrength") : 1.0f;
        p.emission = m.getFloat("_Emission");
        p.mesh = r->mesh;
        p.layer = layer;
        parts_.push_back(p);
    }
}

void WorldInstances::gather(const CameraView& camera, int32_t mask) {
    for (auto& perLevel : byMesh_)
        for (auto& perCull : perLevel)
            for (auto& list : perCull) list.clear();
    shadows_.clear();
    for (auto& list : boxesByFaces_) list.clear();
    tracedParts_.clear();
    translucent_.clear();
    const Frustum frustum(camera.viewProjection);
    for (const FramePart& p : parts_) {
        if (!(p.layer & mask)) continue;
        MeshPlacement at = placeMesh(p.mesh, p.bounds, camera, frustum);
        if (!at.visible) continue;
        const Mat4 modelViewProjection = camera.viewProjection * p.model;
        MeshInstance inst = instanceOf(modelViewProjection, p.normal, p.colour, p.strength, p.emission);
        // Tracing needs an opaque solid seen whole from outside. Translucent parts must blend in
        // order, so they stay out of this branch.
        if (at.backFacesHidden && p.colour.a >= 1.0f && p.mesh != MeshPrimitive::Plane) {
            if (auto box = tracedPartScreenBox(p.mesh, modelViewProjection)) {
                // Device coordinates span 2 across the picture, hence the half. At width 1280 a
                // rect from -0.05 to 0.05 is 64 pixels wide, so a box that is no taller is traced;
                // from -0.2 to 0.2 it is 256, and the box goes on to the face sets below.
                const float across = std::max((box->rect.z - box->rect.x) * 0.5f * static_cast<float>(camera.width),
                                              (box->rect.w - box->rect.y) * 0.5f * static_cast<float>(camera.height));
                if (p.mesh != MeshPrimitive::Box || across <= kTracedBoxPixels) {
                    std::copy_n(&box->rect[0], 4, inst.place.rect);
                    inst.place.nearestDepth = box->nearestDepth;
                    std::copy_n(&p.model[3][0], 3, inst.place.origin);
                    // The shape travels with each instance, so all four kinds share one run.
                    inst.shape = p.mesh == MeshPrimitive::Sphere    ? 0.0f
                               : p.mesh == MeshPrimitive::Capsule   ? 1.0f
                               : p.mesh == MeshPrimitive::Cylinder ? 2.0f
                                                                    : 3.0f;
                    tracedParts_.push_back(inst);
                    continue;
                }
            }
        }
        if (p.mesh == MeshPrimitive::Box && at.backFacesHidden && p.colour.a >= 1.0f) {
            // Set 0 means no face is turned to the eye, so the box is dropped. It must not be
            // stored either, as a run with face set 0 draws the whole mesh.
            if (int set = boxFaceSet(p.normal, Vec3(p.model[3]), camera.eye)) boxesByFaces_[set].push_back(inst);
            continue;
        }
        if (p.colour.a >= 1.0f) byMesh_[static_cast<int>(p.mesh)][at.level][at.backFacesHidden].push_back(inst);
        else translucent_.push_back({InstanceRun{p.mesh, at.level, at.backFacesHidden, 0, 1}, inst});
    }
    // Blob shadows: screen cameras only.
    const glm::mat3 flat(1.0f);
    for (const FrameDisc& d : frameDiscs_) {
        if (camera.intoTexture || !(d.layer & mask)) continue;
        MeshPlacement at = placeMesh(MeshPrimitive::Cylinder, d.bounds, camera, frustum);
        // Ring opacities are not carried in the instance: WorldPass sets them as uniforms from
        // kShadowRings.
        if (at.visible) shadows_.push_back(instanceOf(camera.viewProjection * d.disc.model, flat, {}, 0, 0));
    }

    instances_.clear();
    opaqueRuns_.clear();
    tracedRuns_.clear();
    shadowRuns_.clear();
    translucentRuns_.clear();
    auto addRun = [&](std::vector<InstanceRun>& runs, MeshPrimitive mesh, int level, bool cull,
                      const std::vector<MeshInstance>& list) {
        if (list.empty()) return;
        // The run's start is the list's size before the insert, so the two lines cannot be
        // swapped.
        runs.push_back({mesh, level, cull, instances_.size(), list.size()});
        instances_.insert(instances_.end(), list.begin(), list.end());
    };
    // Culling is the outermost loop so that GL state changes at most once over the opaque runs;
    // the box face sets after it are culled too and carry on in the same state.
    for (int cull = 0; cull < 2; ++cull)
        for (int k = 0; k < kPrimitiveCount; ++k)
            for (int level = 0; level < kDetailLevels; ++level)
                addRun(opaqueRuns_, static_cast<MeshPrimitive>(k), level, cull, byMesh_[k][level][cull]);
    for (int set = 1; set < kBoxFaceSets; ++set) {
        // addRun skips an empty list, and without this check back() would then put the face set on
        // an earlier run.
        const size_t before = opaqueRuns_.size();
        addRun(opaqueRuns_, MeshPrimitive::Box, 0, true, boxesByFaces_[set]);
        if (opaqueRuns_.size() > before) opaqueRuns_.back().faceSet = set;
    }
    // The mesh named in these two calls is nominal: WorldPass draws the runs with its own screen
    // quad and shadow square.
    addRun(tracedRuns_, MeshPrimitive::Sphere, 0, false, tracedParts_);
    addRun(shadowRuns_, MeshPrimitive::Cylinder, 0, false, shadows_);
    // Neighbours in drawing order that share a mesh, detail and culling go in one run.
    for (const auto& [run, inst] : translucent_) {
        // Only the last run can be extended, which keeps the blending order: box, box, sphere, box
        // at one level and culling gives runs of 2, 1 and 1.
        const InstanceRun* last = translucentRuns_.empty() ? nullptr : &translucentRuns_.back();
        if (last && last->mesh == run.mesh && last->level == run.level && last->cull == run.cull)
            ++translucentRuns_.back().count;
        else
            translucentRuns_.push_back({run.mesh, run.level, run.cull, instances_.size(), 1});
        instances_.push_back(inst);
    }
}

}  // namespace vp::window
