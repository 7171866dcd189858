#include "platform/render/light.h"

#include <algorithm>
#include <vector>

#include "platform/engine/transform.h"
#include "platform/reflect/registry.h"

namespace vp {

namespace {
std::vector<Light*>& liveLights() {
    // Never freed: components may outlive static destruction order.
    static auto* list = new std::vector<Light*>;
    return *list;
}
void forget(Light* l) {
    auto& list = liveLights();
    list.erase(std::remove(list.begin(), list.end(), l), list.end());
}
}  // namespace

Light::~Light() { forget(this); }

void Light::liveChanged(bool nowLive) {
    forget(this);
    if (nowLive) liveLights().push_back(this);
}

Light* Light::main() {
    for (Light* l : liveLights())
        if (l->alive() && l->type == LightType::Directional) return l;
    return nullptr;
}

Vec3 Light::direction() const { return transform().forward(); }

VP_REGISTER(LightType) { type.VP_ENUM(Directional).VP_ENUM(Point); }
VP_REGISTER(Light) {
    type.base<Component>()
        .VP_FIELD(type).VP_FIELD(color).VP_FIELD(intensity).VP_FIELD(ambientColor).VP_FIELD(range)
        .VP_FIELD(shadows);
}

}  // namespace vp
