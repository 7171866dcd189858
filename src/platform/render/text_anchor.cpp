/*
 * Registers the nine anchors by enumerator name, so that reflected data can name them as text.
 */
#include "platform/render/text_anchor.h"

#include "platform/reflect/registry.h"

namespace vp {

VP_REGISTER(TextAnchor) {
    type.VP_ENUM(UpperLeft).VP_ENUM(UpperCenter).VP_ENUM(UpperRight)
        .VP_ENUM(MiddleLeft).VP_ENUM(MiddleCenter).VP_ENUM(MiddleRight)
        .VP_ENUM(LowerLeft).VP_ENUM(LowerCenter).VP_ENUM(LowerRight);
}

}  // namespace vp
