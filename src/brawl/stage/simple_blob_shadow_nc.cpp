/*
 * Keeps a blob on the ground below a followed bone: a downward ray finds the surface, which then
 * sets position, size and, if wanted, tilt.
 */
#include "brawl/stage/simple_blob_shadow_nc.h"

#include <glm/gtx/quaternion.hpp>

#include "platform/physics/physics.h"
#include "platform/reflect/registry.h"
#include "platform/render/mesh_renderer.h"

namespace vorthane {

void SimpleBlobShadowNC::lateUpdate() {
    if (!FollowBone) return;
    const vp::Vec3 bone = FollowBone->transform().position();
    const vp::RaycastHit hit = vp::Physics::raycast(bone, vp::Vec3(0, -1, 0), rayDist_, GroundLayerMask, false);
    auto* renderer = object()->getComponent<vp::MeshRenderer>();
    // With no ground within rayDist_ the renderer is hidden, and a later hit shows it again.
    if (!hit) {
        if (renderer) renderer->setEnabled(false);
        return;
    }
    if (renderer) renderer->setEnabled(true);
    vp::Transform& t = object()->transform();
    t.setPosition(hit.point + vp::Vec3(0, Yoffset, 0));
    // The blob grows with height: size 1, DistanceScale 4 and a bone 2 above the ground give 1 + 2
    // / 4 = 1.5. DistanceScale must not be 0.
    const float s = BlobShadowSize + (bone.y - hit.point.y) / DistanceScale;
    t.setLocalScale(vp::Vec3(s, s, s));
    // Replaces the whole rotation with the shortest turn from world up to the surface normal.
    if (followTerrainRotation) t.setRotation(glm::rotation(vp::Vec3(0, 1, 0), glm::normalize(hit.normal)));
}

VP_REGISTER(SimpleBlobShadowNC) {
    type.base<vp::Behaviour>()
        .VP_FIELD(FollowBone)
        .VP_FIELD(BlobShadowSize)
        .VP_FIELD(DistanceScale)
        .VP_FIELD(Yoffset)
        .VP_FIELD(GroundLayerMask)
        .VP_FIELD(followTerrainRotation);
}

}  // namespace vorthane
