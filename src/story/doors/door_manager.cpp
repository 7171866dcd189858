/*
 * Gives other code one place to open the door the player entered last. DoorHandler fills
 * activeDoor through Instance, and openDoor then sets that door's flags, leaving the movement to
 * DoorHandler::update.
 */
#include "story/doors/door_manager.h"

#include "platform/engine/log.h"
#include "platform/engine/singleton.h"
#include "platform/reflect/registry.h"
#include "story/doors/door_handler.h"

namespace vorthane {

void DoorManager::awake() { vp::claimSingleton(Instance, this, false); }

void DoorManager::onDestroy() {
    // The check keeps a duplicate manager from emptying the slot of the registered one.
    if (Instance.get() == this) Instance = nullptr;
}

void DoorManager::openDoor() {
    DoorHandler* door = activeDoor.get();
    if (!door) {
        vp::log::error("DoorManager: no active door to open");
        return;
    }
    door->remainOpen = true;
    // Without this, DoorHandler::update would set isOpen back to false on its next run.
    door->islocked = false;
    door->isOpen = true;
}

VP_REGISTER(DoorManager) {
    type.base<vp::Behaviour>()
        .VP_SINGLETON(Instance)
        .VP_FIELD(doorHandlers)
        .VP_FIELD(activeDoor)
        .VP_METHOD(openDoor);
}

}  // namespace vorthane
