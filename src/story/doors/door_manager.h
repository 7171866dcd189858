// DoorManager: the scene's doors and the door the player entered last (the lock pick opens it).
#pragma once

#include <vector>

#include "platform/engine/behaviour.h"
#include "platform/engine/handle.h"

namespace vorthane {

class DoorHandler;

class DoorManager : public vp::Behaviour {
public:
    // The scene's door manager.
    static inline vp::Ref<DoorManager> Instance;
    // The scene's doors (designer data).
    std::vector<vp::Ref<DoorHandler>> doorHandlers;
    // The door whose volume the player entered last.
    vp::Ref<DoorHandler> activeDoor;

    // Registers (a second manager removes its object).
    void awake() override;
    // Frees the Instance slot when this is the registered manager.
    void onDestroy() override;
    // The active door stays open, unlocked, and opens.
    void openDoor();
};

}  // namespace vorthane
