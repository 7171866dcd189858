// Named float values: the properties of materials, the parameters of image filters and the
// global shader values, looked up by name ("_LightStrength").
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vp {

// One named value; a record, so scene files list them as {"name": "_Emission", "value": 0.5}.
struct NamedFloat {
    std::string name;
    float value = 0;
};

// The entry called `name`, or nullptr.
const NamedFloat* findNamedFloat(const std::vector<NamedFloat>& list, std::string_view name);
// Sets the entry called `name`, adding it at the end when missing.
void setNamedFloat(std::vector<NamedFloat>& list, std::string_view name, float value);
// The value of the entry called `name`, or `fallback` when missing.
float getNamedFloat(const std::vector<NamedFloat>& list, std::string_view name, float fallback = 0);

}  // namespace vp
