// Material: how a surface looks. Shared materials are assets loaded by name
// (content/resources/NAME.json, {"type": "Material", "fields": {...}}); a renderer also carries
// a value of its own.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/math.h"
#include "platform/render/named_float.h"
#include "platform/scene/resources.h"

namespace vp {

class Material : public Asset {
public:
    // A white "Lit" material without floats.
    Material() = default;
    // A copy takes the values; it is an asset of its own (its own handle).
    Material(const Material& other);
    Material& operator=(const Material& other);

    std::string shader = "Lit";   // the shader's name
    Color color;                  // main colour (white)
    std::string texture;          // texture name, empty for none
    std::vector<NamedFloat> floats;

    // Sets the float property `name`, adding it when missing.
    void setFloat(std::string_view name, float value) { setNamedFloat(floats, name, value); }
    // The float property `name`, 0 when the material has none.
    float getFloat(std::string_view name) const { return getNamedFloat(floats, name, 0); }
    // Whether the material has the float property `name`.
    bool hasProperty(std::string_view name) const { return findNamedFloat(floats, name) != nullptr; }
};

// Loads a material asset from content/resources/NAME.json; nullptr with an error line when the
// file is missing, malformed or not a material. The scene loader reaches it by {"asset": NAME}.
std::unique_ptr<Asset> loadMaterialAsset(std::string_view name);

}  // namespace vp
