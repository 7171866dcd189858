// Sprite: a named picture an image shows. Scene files name one as {"asset": "NAME"}; its texture
// comes from content/resources/NAME.json ({"type": "Sprite", "fields": {"texturePath": ...}})
// when that file exists, else it has none and the front end draws the image's colour alone.
#pragma once

#include <string>
#include <string_view>

#include "platform/scene/resources.h"

namespace vp {

class Sprite : public Asset {
public:
    // The texture file, relative to the content folder; empty for a plain coloured sprite.
    std::string texturePath;

    // The sprite of that name through the resources (loaded once, then shared); nullptr when
    // the name is empty.
    static Sprite* load(std::string_view name);
};

}  // namespace vp
