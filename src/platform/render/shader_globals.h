// Global shader values: named floats every shader can read, set by replacement-shader effects
// before a camera renders (night vision's "_Bright", "_Brightness").
#pragma once

#include <string_view>
#include <vector>

#include "platform/render/named_float.h"

namespace vp {

class ShaderGlobals {
public:
    // Sets the global value `name`.
    void setFloat(std::string_view name, float value) { setNamedFloat(values_, name, value); }
    // The global value `name`, or `fallback` when it was never set.
    float getFloat(std::string_view name, float fallback = 0) const { return getNamedFloat(values_, name, fallback); }
    // Whether `name` has been set.
    bool hasFloat(std::string_view name) const { return findNamedFloat(values_, name) != nullptr; }
    // Every value set so far, in the order first set.
    const std::vector<NamedFloat>& values() const { return values_; }
    // Forgets every value (tests, shutdown).
    void clear() { values_.clear(); }

private:
    std::vector<NamedFloat> values_;
};

// The process-wide table.
ShaderGlobals& shaderGlobals();

}  // namespace vp
