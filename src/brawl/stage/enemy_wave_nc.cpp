/*
 * Takes enemies off a wave's list and registers the wave's fields.
 */
#include "brawl/stage/enemy_wave_nc.h"

#include <algorithm>

#include "platform/reflect/registry.h"

namespace vorthane {

void EnemyWaveNC::RemoveEnemyFromWave(vp::SceneObject* g) {
    // Matches by object identity; an object from another wave is simply not found.
    EnemyList.erase(std::remove_if(EnemyList.begin(), EnemyList.end(), [g](const auto& e) { return e.get() == g; }),
                    EnemyList.end());
}

VP_REGISTER(EnemyWaveNC) { type.VP_FIELD(WaveName).VP_FIELD(AreaCollider).VP_FIELD(EnemyList); }

}  // namespace vorthane
