/*
 * Keeps an image's fill amount usable and its sprite reachable by name, and registers the type,
 * its enums and its fields for reflection.
 */
#include "platform/ui/image.h"

#include <cmath>

#include "platform/reflect/registry.h"

namespace vp {

// NaN becomes 0 before clamping; 1.7 is stored as 1.
void Image::setFillAmount(float amount) { fillAmount = std::isnan(amount) ? 0.0f : clamp01(amount); }

// Repeats the check because fillAmount is public and can be written without the setter.
float Image::fill() const { return std::isnan(fillAmount) ? 0.0f : clamp01(fillAmount); }

std::string Image::spriteName() const {
    const Sprite* s = sprite.get();
    return s ? s->name : std::string();
}

void Image::setSprite(std::string_view name) { sprite = Sprite::load(name); }

VP_REGISTER(ImageType) { type.VP_ENUM(Simple).VP_ENUM(Filled); }
VP_REGISTER(FillMethod) { type.VP_ENUM(Horizontal).VP_ENUM(Vertical).VP_ENUM(Radial360); }

VP_REGISTER(Image) {
    type.base<UIElement>()
        .VP_FIELD(sprite)
        .VP_FIELD(type)
        .VP_FIELD(fillMethod)
        .VP_FIELD(fillAmount)
        .VP_FIELD(fillOrigin)
        .VP_FIELD(fillClockwise)
        .VP_METHOD(setFillAmount)
        .VP_METHOD(fill)
        .VP_METHOD(spriteName)
        .VP_METHOD(setSprite);
}

}  // namespace vp
