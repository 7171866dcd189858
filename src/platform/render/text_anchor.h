// TextAnchor: which point of a block of text sits on its rectangle or its object, shared by UI
// labels and world labels.
#pragma once

#include <cstdint>

namespace vp {

// Where text sits inside its rectangle (UI) or on its object (world labels).
enum class TextAnchor : uint8_t {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight
};

}  // namespace vp
