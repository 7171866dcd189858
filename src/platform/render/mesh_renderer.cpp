#include "platform/render/mesh_renderer.h"

#include <algorithm>

#include "platform/reflect/registry.h"

namespace vp {

namespace {
std::vector<MeshRenderer*>& renderers() {
    // Never freed: components may outlive static destruction order.
    static auto* list = new std::vector<MeshRenderer*>;
    return *list;
}
void forget(MeshRenderer* r) {
    auto& list = renderers();
    list.erase(std::remove(list.begin(), list.end(), r), list.end());
}
}  // namespace

MeshRenderer::~MeshRenderer() { forget(this); }

const std::vector<MeshRenderer*>& MeshRenderer::liveRenderers() { return renderers(); }

void MeshRenderer::liveChanged(bool nowLive) {
    forget(this);
    if (nowLive) renderers().push_back(this);
}

Material& MeshRenderer::instanceMaterial() {
    if (Material* shared = sharedMaterial.get()) {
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
