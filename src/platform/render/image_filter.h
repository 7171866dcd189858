// ImageFilter: a full-screen effect on a camera's picture (night vision, the alarm's red edge),
// switched with its enabled flag; its parameters are named floats.
#pragma once

#include <string_view>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/render/named_float.h"

namespace vp {

class Camera;

// The effects the window knows how to apply.
enum class ImageFilterKind : uint8_t { NightVision, Grayscale, Vignette, EdgeFlash, Tint };

class ImageFilter : public Component {
public:
    ImageFilterKind kind = ImageFilterKind::NightVision;  // which effect the window applies
    Color color{0.486f, 1.0f, 0.42f, 1};  // the filter's tint (night-vision green #7CFF6B)
    std::vector<NamedFloat> params;       // e.g. "_Grain", "_Vignette", "_Intensity"

    // Sets the parameter `name`, adding it when missing.
    void setFloat(std::string_view name, float value) { setNamedFloat(params, name, value); }
    // The parameter `name`, 0 when missing.
    float getFloat(std::string_view name) const { return getNamedFloat(params, name, 0); }
    // Whether the parameter `name` is set.
    bool hasProperty(std::string_view name) const { return findNamedFloat(params, name) != nullptr; }
    // The camera on the same object, or nullptr (the filter then shows nowhere).
    Camera* camera() const;
    // Whether the filter changes the picture this frame: live, on an object with a live camera.
    bool isApplied() const;
};

}  // namespace vp
