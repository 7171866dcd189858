/*
 * Registers RawImage and its texture field for reflection.
 */
#include "platform/ui/raw_image.h"

#include "platform/reflect/registry.h"

namespace vp {

VP_REGISTER(RawImage) { type.base<UIElement>().VP_FIELD(texture); }

}  // namespace vp
