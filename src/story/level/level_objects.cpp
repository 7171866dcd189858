/*
 * Adds the record's two object lists to the reflection registry.
 */
#include "story/level/level_objects.h"

#include "platform/reflect/registry.h"

namespace vorthane {

VP_REGISTER(LevelObjects) {
    type.VP_FIELD(objectsToShow).VP_FIELD(objectsToHide);
}

}  // namespace vorthane
