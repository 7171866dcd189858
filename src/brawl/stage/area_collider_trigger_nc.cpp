/*
 * Each area starts at most one wave, and it removes itself even when no wave system is set.
 */
#include "brawl/stage/area_collider_trigger_nc.h"

#include "brawl/stage/enemy_wave_system_nc.h"
#include "platform/engine/engine.h"
#include "platform/physics/collider.h"
#include "platform/reflect/registry.h"

namespace vorthane {

void AreaColliderTriggerNC::onTriggerEnter(vp::Collider* other) {
    // The destroyed() test turns away a second player collider arriving after the destroy call.
    if (!other || !other->object()->compareTag("Player") || object()->destroyed()) return;
    if (EnemyWaveSystemNC* system = EnemyWaveSystem.get()) system->StartNewWave();
    vp::engine().destroy(object());
}

VP_REGISTER(AreaColliderTriggerNC) { type.base<vp::Behaviour>().VP_FIELD(EnemyWaveSystem); }

}  // namespace vorthane
