#include "platform/ui/sprite.h"

#include <memory>

#include "platform/reflect/registry.h"

namespace vp {

Sprite* Sprite::load(std::string_view name) {
    if (name.empty() || !TypeSlot<Sprite>::info) return nullptr;
    return static_cast<Sprite*>(resources().loadAsset(*TypeSlot<Sprite>::info, name));
}

VP_REGISTER(Sprite) { type.VP_FIELD(name).VP_FIELD(texturePath); }

namespace {
// Made after Sprite's registration above, so its registry entry is there.
const bool spriteLoaderAdded = [] {
    resources().addAssetLoader(TypeSlot<Sprite>::info, [](std::string_view name) -> std::unique_ptr<Asset> {
        auto sprite = std::make_unique<Sprite>();
        if (resources().exists(name))
            if (const Sprite* described = resources().load<Sprite>(name)) sprite->texturePath = described->texturePath;
        return sprite;
    });
    return true;
}();
}  // namespace

}  // namespace vp
