#include "platform/ui/text.h"

#include "platform/reflect/registry.h"

namespace vp {

VP_REGISTER(TextAnchor) {
    type.VP_ENUM(UpperLeft).VP_ENUM(UpperCenter).VP_ENUM(UpperRight)
        .VP_ENUM(MiddleLeft).VP_ENUM(MiddleCenter).VP_ENUM(MiddleRight)
        .VP_ENUM(LowerLeft).VP_ENUM(LowerCenter).VP_ENUM(LowerRight);
}

VP_REGISTER(Text) {
    type.base<UIElement>()
        .VP_FIELD(text)
        .VP_FIELD(fontSize)
        .VP_FIELD(alignment)
        .VP_FIELD(bold)
        .VP_FIELD(font)
        .VP_METHOD(setText);
}

}  // namespace vp
