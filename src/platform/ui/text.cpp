#include "platform/ui/text.h"

#include "platform/reflect/registry.h"

namespace vp {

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
