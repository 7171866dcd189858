/*
 * Copies the chosen level number once, on waking, and writes it into the title text.
 */
#include "story/story_level_banner.h"

#include <string>

#include "platform/engine/log.h"
#include "platform/engine/object.h"
#include "platform/reflect/registry.h"
#include "shell/level_selection.h"  // meets: LevelSelection's chosen level (a program-wide static)

namespace vorthane {

void StoryLevelBanner::awake() {
    shownLevel = LevelSelection::levelNumber;
    if (!levelText) levelText = object()->getComponent<vp::Text>();
    // The stored number counts from 0 and just the text adds 1: level 4 is shown as "STORY LEVEL
    // 5".
    if (vp::Text* text = levelText.get()) text->setText("STORY LEVEL " + std::to_string(shownLevel + 1));
    else vp::log::error("StoryLevelBanner: no text on " + object()->name);
}

VP_REGISTER(StoryLevelBanner) {
    type.base<vp::Behaviour>().VP_FIELD(levelText).VP_FIELD(shownLevel);
}

}  // namespace vorthane
