/*
 * Keeps each renderer in the list of live ones and lets it split off from a shared material.
 */
#include "platform/render/mesh_renderer.h"

#include <algorithm>

#include "platform/reflect/registry.h"

namespace vp {

// The list was given this object's address, so the object must leave before it goes.
MeshRenderer::~MeshRenderer() { liveListOf<MeshRenderer>().leave(liveSlot_); }

LiveList<MeshRenderer>::Walk MeshRenderer::liveRenderers() { return liveListOf<MeshRenderer>().walk(); }

void MeshRenderer::liveChanged(bool nowLive) {
    liveListOf<MeshRenderer>().set(this, liveSlot_, nowLive);
}

Material& MeshRenderer::instanceMaterial() {
    if (Material* shared = sharedMaterial.get()) {
        // Copy first, then drop the reference. Later calls find no shared material and return the
        // same copy, with its changes kept.
        material = *shared;
        sharedMaterial = nullptr;
    }
    return material;
}

VP_REGISTER(MeshPrimitive) { type.VP_ENUM(Box).VP_ENUM(Sphere).VP_ENUM(Capsule).VP_ENUM(Cylinder).VP_ENUM(Plane); }
VP_REGISTER(MeshRenderer) {
    type.base<Component>()
        .VP_FIELD(mesh).VP_FIELD(sharedMaterial).VP_FIELD(material).VP_FIELD(castShadow).VP_FIELD(blobShadow)
        .VP_METHOD(setFloat).VP_METHOD(getFloat).VP_METHOD(hasProperty).VP_METHOD(isVisible);
}

}  // namespace vp
