// Light: the scene's light. The look uses one directional light with an ambient fill; a part of
// the scene switched on later (a level) may bring its own, which then shines instead.
#pragma once

#include "platform/engine/component.h"
#include "platform/engine/live_list.h"
#include "platform/engine/math.h"

namespace vp {

// What kind of light it is.
enum class LightType : uint8_t { Directional, Point };

class Light : public Component {
public:
    // Leaves the list of live lights.
    ~Light() override;

    LightType type = LightType::Directional;  // directional lights shine along their forward
    Color color{1, 0.97f, 0.92f, 1};      // soft warm white
    float intensity = 1;                  // multiplies color (dark levels lower it)
    Color ambientColor{0.35f, 0.37f, 0.4f, 1};  // the fill every surface gets
    float range = 10;                     // point lights: reach in world units
    bool shadows = true;                  // casts shadows

    // The sun: the enabled directional light on an active object that came on last (a level's
    // own light over its scene's, which shines again once the level's goes off), or nullptr.
    static Light* main();
    // The direction the light shines along (its object's forward).
    Vec3 direction() const;

protected:
    void liveChanged(bool nowLive) override;

private:
    LiveSlot liveSlot_;  // its place among the live lights
};

}  // namespace vp
