// GiftBoxTrigger: a gift box in the stage. Standing at it shows the knife offer; leaving hides it.
#pragma once

#include "platform/engine/behaviour.h"
#include "platform/engine/handle.h"
#include "platform/engine/object.h"

namespace vorthane {

class GiftBoxTrigger : public vp::Behaviour {
public:
    vp::Ref<vp::SceneObject> NewUI;  // the stage's canvas (found by name "NewUI")

    // Finds the canvas.
    void start() override;
    // The player in / out: the gift offer on / off.
    void onTriggerEnter(vp::Collider* other) override;
    void onTriggerExit(vp::Collider* other) override;
    // The gift offer (NewUI's child 0, its child 3, that one's child 5), or nullptr.
    vp::SceneObject* offer() const;
    // The offer goes with the box.
    void onDestroy() override;
};

}  // namespace vorthane
