#include "platform/render/light.h"

#include <algorithm>
#include <vector>

#include "platform/engine/transform.h"
#include "platform/reflect/registry.h"

namespace vp {

Light::~Light() { liveListOf<Light>().leave(liveSlot_); }

void Light::liveChanged(bool nowLive) {
    liveListOf<Light>().set(this, liveSlot_, nowLive);
}

Light* Light::main() {
    // Members join the list as they come on, so the last one standing came on last.
    Light* latest = nullptr;
    for (Light* l : liveListOf<Light>().walk())
        if (l->alive() && l->type == LightType::Directional) latest = l;
    return latest;
}

Vec3 Light::direction() const { return transform().forward(); }

VP_REGISTER(LightType) { type.VP_ENUM(Directional).VP_ENUM(Point); }
VP_REGISTER(Light) {
    type.base<Component>()
        .VP_FIELD(type).VP_FIELD(color).VP_FIELD(intensity).VP_FIELD(ambientColor).VP_FIELD(range)
        .VP_FIELD(shadows);
}

}  // namespace vp
