// Text: a label laid out inside the rectangle. It lets the pointer through unless told otherwise.
#pragma once

#include <string>

#include "platform/render/text_anchor.h"
#include "platform/ui/ui_element.h"

namespace vp {

class Text : public UIElement {
public:
    // Lets the pointer through unless told otherwise.
    Text() : UIElement(false) {}

    // What is shown.
    std::string text;
    // In reference pixels.
    int fontSize = 32;
    // Where the text sits inside the rectangle.
    TextAnchor alignment = TextAnchor::UpperLeft;
    // The bold face.
    bool bold = false;
    // The font family; empty for the game's default face.
    std::string font;

    // Replaces the text.
    void setText(std::string_view value) { text = std::string(value); }
};

}  // namespace vp
