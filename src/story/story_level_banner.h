// StoryLevelBanner: names the story level chosen on the level-selection screen in the story
// scene's title text (a stand-in until the story level manager takes the scene over).
#pragma once

#include "platform/engine/behaviour.h"
#include "platform/engine/handle.h"
#include "platform/ui/text.h"

namespace vorthane {

class StoryLevelBanner : public vp::Behaviour {
public:
    // The text that shows "STORY LEVEL " and the level's number as players count (level 0 is 1).
    vp::Ref<vp::Text> levelText;
    // The level shown (LevelSelection::levelNumber when the scene opened).
    int shownLevel = -1;

    // Reads the chosen level and fills levelText.
    void awake() override;
};

}  // namespace vorthane
