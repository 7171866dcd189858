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
    // The size used instead on an upright screen (taller than wide), for small print that a
    // landscape layout can afford and an upright one cannot; 0 keeps fontSize there.
    int uprightFontSize = 0;
    // Where the text sits inside the rectangle.
    TextAnchor alignment = TextAnchor::UpperLeft;
    // The bold face.
    bool bold = false;
    // The font family; empty for the game's default face.
    std::string font;

    // The size in force on the current screen's shape, in reference pixels.
    int effectiveFontSize() const;
    // Replaces the text.
    void setText(std::string_view value) { text = std::string(value); }
};

}  // namespace vp
