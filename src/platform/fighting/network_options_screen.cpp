/*
 * Reads the bluetooth setting from the current manager, giving false when there is none, and
 * settles the platform question at compile time: true only in Android builds.
 */
#include "platform/fighting/network_options_screen.h"

#include "platform/fighting/fight_manager.h"
#include "platform/reflect/registry.h"

namespace vp::fighting {

bool NetworkOptionsScreen::bluetoothInstalled() const {
    const FightManager* m = FightManager::Instance.get();
    return m && m->bluetoothAddon;
}

bool NetworkOptionsScreen::isMobilePlatform() {
#if defined(__ANDROID__)
    return true;
#else
    return false;
#endif
}

VP_REGISTER(NetworkOptionsScreen) {
    type.base<MenuScreen>();
}

}  // namespace vp::fighting
