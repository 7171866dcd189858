// wireBoardType: what winning the wire board switches off.
#pragma once

namespace vorthane {

enum class wireBoardType { Camera = 0, LaserBeam = 1 };

}  // namespace vorthane
