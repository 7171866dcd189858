// RawImage: a texture by name (a render target, a downloaded picture) over the rectangle.
#pragma once

#include <string>

#include "platform/ui/ui_element.h"

namespace vp {

class RawImage : public UIElement {
public:
    // A raycast target unless told otherwise.
    RawImage() : UIElement(true) {}

    // The texture's name or path; empty draws the colour alone.
    std::string texture;
};

}  // namespace vp
