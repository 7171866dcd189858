#include "platform/render/text_mesh.h"

#include "platform/reflect/registry.h"

namespace vp {

VP_REGISTER(TextMesh) {
    type.base<Component>().VP_FIELD(text).VP_FIELD(fontSize).VP_FIELD(color).VP_FIELD(anchor);
}

}  // namespace vp
