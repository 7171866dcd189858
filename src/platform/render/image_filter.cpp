/*
 * Ties a filter to the camera on its own object: camera() looks it up on each call, and
 * isApplied() requires both to be live, so a filter without a live camera has no effect.
 */
#include "platform/render/image_filter.h"

#include "platform/reflect/registry.h"
#include "platform/render/camera.h"

namespace vp {

Camera* ImageFilter::camera() const { return object() ? object()->getComponent<Camera>() : nullptr; }

bool ImageFilter::isApplied() const {
    Camera* c = camera();
    return live() && c && c->live();
}

VP_REGISTER(ImageFilterKind) {
    type.VP_ENUM(NightVision).VP_ENUM(Grayscale).VP_ENUM(Vignette).VP_ENUM(EdgeFlash).VP_ENUM(Tint);
}
VP_REGISTER(ImageFilter) {
    type.base<Component>()
        .VP_FIELD(kind).VP_FIELD(color).VP_FIELD(params)
        .VP_METHOD(setFloat).VP_METHOD(getFloat).VP_METHOD(hasProperty).VP_METHOD(isApplied);
}

}  // namespace vp
