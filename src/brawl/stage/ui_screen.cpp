/*
 * Registers the menu record's three fields with the reflection registry.
 */
#include "brawl/stage/ui_screen.h"

#include "platform/reflect/registry.h"

namespace vorthane {

VP_REGISTER(UI_Screen) { type.VP_FIELD(UI_Name).VP_FIELD(UI_Gameobject).VP_FIELD(showTouchControls); }

}  // namespace vorthane
