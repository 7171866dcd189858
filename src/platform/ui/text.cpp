/*
 * Picks a label's font size by screen shape: with fontSize 32 and uprightFontSize 40, an upright
 * screen gets 40 and a wide one 32.
 */
#include "platform/ui/text.h"

#include "platform/reflect/registry.h"
#include "platform/ui/canvas.h"

namespace vp {

int Text::effectiveFontSize() const { return uprightFontSize > 0 && Canvas::screenUpright() ? uprightFontSize : fontSize; }

VP_REGISTER(Text) {
    type.base<UIElement>()
        .VP_FIELD(text)
        .VP_FIELD(fontSize)
        .VP_FIELD(uprightFontSize)
        .VP_FIELD(alignment)
        .VP_FIELD(bold)
        .VP_FIELD(font)
        .VP_METHOD(setText);
}

}  // namespace vp
