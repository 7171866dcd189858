/*
 * Loads sprites by name and turns a procedural description into a texture key. The loader copies
 * the described sprite's fields into a new asset and, for a procedural one, stores the key in
 * texturePath, so users of the sprite read one field for both kinds.
 */
#include "platform/ui/sprite.h"

#include <cmath>
#include <limits>
#include <memory>

#include "platform/engine/log.h"
#include "platform/reflect/registry.h"
#include "platform/render/procedural_texture.h"

namespace vp {

namespace {
// A size component as whole pixels; out-of-range values stay out of range (0) so the
// generator reports them instead of wrapping.
int pixels(float v) {
    // The finiteness test comes first because std::lround has no defined result for NaN or
    // infinity. 255.6 becomes 256, while -3 becomes 0.
    if (!std::isfinite(v) || v < 0 || v > static_cast<float>(std::numeric_limits<int>::max() / 2)) return 0;
    return static_cast<int>(std::lround(v));
}
}  // namespace

std::string Sprite::proceduralKey() const {
    if (procedural.empty()) return {};
    ProceduralTexture texture;
    texture.generator = procedural;
    texture.width = pixels(size.x);
    texture.height = pixels(size.y);
    texture.color = color;
    texture.params = params;
    return vp::proceduralKey(texture);
}

Sprite* Sprite::load(std::string_view name) {
    // The type info pointer is dereferenced below, so a null one ends the call here.
    if (name.empty() || !TypeSlot<Sprite>::info) return nullptr;
    return static_cast<Sprite*>(resources().loadAsset(*TypeSlot<Sprite>::info, name));
}

namespace {
// A sprite by name: the described one from content/resources/NAME.json, or a plain white one.
std::unique_ptr<Asset> loadSpriteAsset(std::string_view name) {
    auto sprite = std::make_unique<Sprite>();
    // A missing description is no failure: the caller gets a sprite with default fields and no
    // texture.
    if (!resources().exists(name)) return sprite;
    const Sprite* described = resources().load<Sprite>(name);
    if (!described) return sprite;
    sprite->texturePath = described->texturePath;
    sprite->procedural = described->procedural;
    sprite->size = described->size;
    sprite->color = described->color;
    sprite->params = described->params;
    if (!sprite->procedural.empty()) {
        if (!sprite->texturePath.empty())
            log::error("sprite " + std::string(name) + ": both a picture file and a procedural texture; "
                       "the procedural one is used");
        // Must follow the copies above, since the key is built from size, color and params. It
        // replaces a picture path given as well.
        sprite->texturePath = sprite->proceduralKey();
    }
    return sprite;
}
}  // namespace

VP_REGISTER(Sprite) {
    type.VP_FIELD(name).VP_FIELD(texturePath).VP_FIELD(procedural).VP_FIELD(size).VP_FIELD(color).VP_FIELD(params)
        .assetLoader<&loadSpriteAsset>();
}

}  // namespace vp
