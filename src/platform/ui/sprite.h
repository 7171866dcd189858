// Sprite: a named picture an image shows. Scene files name one as {"asset": "NAME"}; its texture
// comes from content/resources/NAME.json when that file exists, else it has none and the front
// end draws the image's colour alone. The file gives either a picture file
// ({"type": "Sprite", "fields": {"texturePath": ...}}) or a texture made at run time
// ({"procedural": "ring", "size": [256, 256], "params": [{"name": "thickness", "value": 0.1}]}).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/math.h"
#include "platform/render/named_float.h"
#include "platform/scene/resources.h"

namespace vp {

class Sprite : public Asset {
public:
    // The texture: a file relative to the content folder, or a procedural texture key; empty for
    // a plain coloured sprite.
    std::string texturePath;

    // The generator of a texture made at run time (see procedural_texture.h); empty for none.
    std::string procedural;
    // The generated texture's size in pixels (256×256 when not given).
    Vec2 size{256, 256};
    // The colour of the generated pixels (white: the image's colour alone tints them).
    Color color;
    // The generator's parameters; missing ones take its defaults.
    std::vector<NamedFloat> params;

    // The texture key of the procedural fields, or "" when `procedural` is empty. A size that is
    // not a whole number of pixels is rounded; the key's checks happen when it is drawn.
    std::string proceduralKey() const;

    // The sprite of that name through the resources (loaded once, then shared); nullptr when
    // the name is empty.
    static Sprite* load(std::string_view name);
};

}  // namespace vp
