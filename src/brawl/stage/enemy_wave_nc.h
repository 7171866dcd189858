// EnemyWaveNC: one wave of a stage — its enemies and the box that closes its area.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/handle.h"
#include "platform/engine/object.h"
#include "platform/physics/collider.h"

namespace vorthane {

struct EnemyWaveNC {
    std::string WaveName = "Wave";                    // label for the scene author
    vp::Ref<vp::BoxCollider> AreaCollider;             // the area's closing box (optional)
    std::vector<vp::Ref<vp::SceneObject>> EnemyList;   // the wave's enemies; the dead leave it

    // Whether every enemy of the wave has died.
    bool waveComplete() const { return EnemyList.empty(); }
    // Takes `g` off the list when it is there.
    void RemoveEnemyFromWave(vp::SceneObject* g);
};

}  // namespace vorthane
