// DisableCurrentSceneScript: the hand-over from a cut-scene to play. Enabled, it switches the
// cut-scene objects off and the gameplay objects on.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/behaviour.h"
#include "platform/engine/handle.h"
#include "platform/engine/object.h"

namespace vorthane {

class DisableCurrentSceneScript : public vp::Behaviour {
public:
    // The scene's hand-over.
    static inline vp::Ref<DisableCurrentSceneScript> Instance;

    // Switched off at the hand-over.
    std::vector<vp::Ref<vp::SceneObject>> Cutscenes;
    // Switched on at the hand-over.
    std::vector<vp::Ref<vp::SceneObject>> ObjectsToEnable;
    // The store's int set to 1 at the hand-over, so the cut-scene is known as seen ("" for none).
    std::string playedKey;

    // Registers as Instance.
    void awake() override;
    // Cut-scene off, gameplay on, the cut-scene marked as seen.
    void onEnable() override;
    // Frees the slot.
    void onDestroy() override;
    // Switches every gameplay object off again.
    void AllObjectsDisable();
};

}  // namespace vorthane
