// LevelSelection: the story level-selection screen (scene 4), on its main camera. Holds the
// chosen level for the story scene and the screen's panels.
#pragma once

#include <vector>

#include "platform/engine/behaviour.h"
#include "platform/engine/handle.h"
#include "platform/engine/object.h"

namespace vorthane {

class LevelSelection : public vp::Behaviour {
public:
    // The selected story level; set from "Levels" when the screen opens, read by the story scene.
    static inline int levelNumber = 0;

    // Parent of the level buttons; child i is the button of level i.
    vp::Ref<vp::SceneObject> container;
    // x position of `container` for each level, so that the current level is in view.
    std::vector<float> containerPos;
    // Panel 0 the level list, panel 2 the lock notice.
    std::vector<vp::Ref<vp::SceneObject>> panels;

    // Screen open: levelNumber from "Levels", container scrolled to it, panel 0 only, time scale 1.
    void awake() override;

    // Interstitial, button sound, then the next scene (the story level).
    void btnPlayEvent();
    // Button sound, then the previous scene (mode selection).
    void btnBackEvent();
    // Content pack missing: shows the content panel and stays; else loads the secret mode.
    void StoryModeScene();
    // Shows panel n and hides every other one.
    void activatingPanels(int n);
    // Marks level button n selected and every other one unselected.
    void setSelected(int n);
    // Applies the unlocked look for levelNumber to the buttons 0.."Levels".
    void changeStatus();

private:
    // Loads the scene `offset` build indices away from the active one.
    void loadRelative(int offset);
};

}  // namespace vorthane
