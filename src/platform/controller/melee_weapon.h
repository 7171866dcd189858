// MeleeWeapon: marks an object the prisoner can hold in the right hand and hit with.
#pragma once

#include "platform/engine/behaviour.h"

namespace vp {

class MeleeWeapon : public Behaviour {
public:
    // Damage of one hit at tier 1 (higher tiers scale it).
    float damage = 20.0f;
    // How far in front of the holder a hit reaches (metres).
    float range = 1.6f;
};

}  // namespace vp
