// ProjectileNC: a thrown or fired object that flies along its facing and hits what it meets;
// NCProjectileSpawnPos: marks where projectiles leave a hand.
#pragma once

#include <string>

#include "brawl/input/nc_input_manager.h"
#include "brawl/units/damage_object_nc.h"
#include "platform/engine/behaviour.h"

namespace vorthane {

class ProjectileNC : public vp::Behaviour {
public:
    float speed = 10;                       // units per second along its forward
    DIRECTIONNC direction = DIRECTIONNC::Right;  // set by the thrower; recorded
    bool destroyOnHit = false;              // removed after its first hit
    std::string EffectOnSpawn;              // template copied where it starts
    DamageObjectNC damage;                  // what it does to what it hits
    std::string targetTag = "Enemy";        // the tag of what it may hit (an enemy's throw: "Player")

    // damage = d.
    void SetDamage(DamageObjectNC d) { damage = d; }
    // Launches: velocity along forward, collider made a trigger, spawn effect.
    void start() override;
    // Hits a damageable collider with the target tag.
    void onTriggerEnter(vp::Collider* other) override;
};

class NCProjectileSpawnPos : public vp::Behaviour {};

}  // namespace vorthane
