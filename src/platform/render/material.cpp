/*
 * Copies materials and loads them from JSON files. A load finds the file, parses it, checks its
 * type and fills a default Material through the registered fields; a step that fails logs an error
 * and returns null.
 */
#include "platform/render/material.h"

#include <nlohmann/json.hpp>

#include "platform/engine/log.h"
#include "platform/reflect/registry.h"
#include "platform/scene/scene_file.h"

namespace vp {

// Asset() starts the copy as a fresh asset, so the name has to be copied by hand. A new field must
// be added here and in operator=, or copies lose it.
Material::Material(const Material& other)
    : Asset(), shader(other.shader), color(other.color), texture(other.texture), floats(other.floats) {
    name = other.name;
}

// Leaves this material's own name as it was; only the look is taken over.
Material& Material::operator=(const Material& other) {
    if (this == &other) return *this;
    shader = other.shader;
    color = other.color;
    texture = other.texture;
    floats = other.floats;
    return *this;
}

std::unique_ptr<Asset> loadMaterialAsset(std::string_view name) {
    const TypeInfo* type = TypeSlot<Material>::info;
    std::string file = resources().contentFile("resources", name, ".json");
    std::string text;
    if (!type || file.empty() || !readTextFile(file, text)) {
        log::error("No material named \"" + std::string(name) + "\" (" + file + ")");
        return nullptr;
    }
    nlohmann::json doc;
    SceneError error;
    if (!parseSceneJson(text, file, doc, error)) {
        log::error(error.text());
        return nullptr;
    }
    // is_object() comes first because value() throws on JSON that is not an object.
    if (!doc.is_object() || doc.value("type", std::string()) != "Material") {
        log::error(file + ": /type: not a Material");
        return nullptr;
    }
    auto material = std::make_unique<Material>();
    if (doc.contains("fields") && !readRecord(*type, material.get(), doc["fields"], file, error)) {
        log::error(error.text());
        return nullptr;
    }
    return material;
}

VP_REGISTER(Material) {
    type.VP_FIELD(shader).VP_FIELD(color).VP_FIELD(texture).VP_FIELD(floats)
        .VP_METHOD(setFloat).VP_METHOD(getFloat).VP_METHOD(hasProperty).assetLoader<&loadMaterialAsset>();
}

}  // namespace vp
