// Image: a sprite (or a plain colour) filling the object's rectangle, whole or partly filled.
#pragma once

#include "platform/engine/handle.h"
#include "platform/ui/sprite.h"
#include "platform/ui/ui_element.h"

namespace vp {

// Whether an image is drawn whole or only up to its fill amount.
enum class ImageType : uint8_t { Simple, Filled };
// How a filled image grows.
enum class FillMethod : uint8_t { Horizontal, Vertical, Radial360 };

class Image : public UIElement {
public:
    // A raycast target unless told otherwise.
    Image() : UIElement(true) {}

    // The picture shown; none draws the colour alone.
    Ref<Sprite> sprite;
    // Whole, or filled up to fillAmount.
    ImageType type = ImageType::Simple;
    // How a filled image grows.
    FillMethod fillMethod = FillMethod::Radial360;
    // 0..1; setFillAmount keeps it there, and fill() clamps a value written straight in.
    float fillAmount = 1.0f;
    // Where the fill starts: Horizontal 0 left, 1 right; Vertical 0 bottom, 1 top; Radial360
    // 0 bottom, 1 right, 2 top, 3 left.
    int fillOrigin = 0;
    // Radial fills turn clockwise from their origin.
    bool fillClockwise = true;

    // Sets the fill amount, clamped to 0..1.
    void setFillAmount(float amount);
    // The fill amount in 0..1.
    float fill() const;
    // The sprite's name, or "" when there is none.
    std::string spriteName() const;
    // Shows the sprite of that name ("" for none).
    void setSprite(std::string_view name);
};

}  // namespace vp
