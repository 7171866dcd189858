/*
 * Finds the settings resource anew on each call and otherwise returns one static set of defaults,
 * so callers get a valid reference either way.
 */
#include "brawl/stage/game_settings.h"

#include "platform/reflect/registry.h"
#include "platform/scene/resources.h"

namespace vorthane {

const GameSettings& GameSettings::get() {
    static const GameSettings defaults;
    const GameSettings* found = vp::resources().load<GameSettings>("GameSettings");
    return found ? *found : defaults;
}

VP_REGISTER(GameSettings) {
    type.VP_FIELD(timeScale).VP_FIELD(framerate).VP_FIELD(showFPSCounter).VP_FIELD(MusicVolume).VP_FIELD(SFXVolume);
}

}  // namespace vorthane
