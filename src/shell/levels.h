// Levels: one story level button of the level-selection screen; its index among its siblings is
// its level. Shows locked / unlocked / selected looks and owns its single click action.
#pragma once

#include "platform/engine/behaviour.h"
#include "platform/engine/handle.h"
#include "platform/engine/object.h"
#include "platform/ui/button.h"

namespace vorthane {

class LevelSelection;

class Levels : public vp::Behaviour {
public:
    // The button itself; its click action is rebuilt each time this behaviour is enabled.
    vp::Ref<vp::Button> btn;
    // This level is the selected one.
    bool isSelected = false;
    // The two bars of the cell; they slide apart on the selected level.
    vp::Ref<vp::SceneObject> leftCellRod;
    vp::Ref<vp::SceneObject> rightCellRod;
    // Padlock closed, open and broken.
    vp::Ref<vp::SceneObject> lockImage;
    vp::Ref<vp::SceneObject> unlockImage;
    vp::Ref<vp::SceneObject> brokenLockImage;
    // Cover, dimming layer and level number of an unselected unlocked level.
    vp::Ref<vp::SceneObject> LockPanel;
    vp::Ref<vp::SceneObject> darkLayer;
    vp::Ref<vp::SceneObject> levelNumObject;
    // The offer to unlock this level for a rewarded video (next locked level only).
    vp::Ref<vp::SceneObject> rewardedVideoText;
    // The screen's selection, found on the main camera when enabled.
    vp::Ref<LevelSelection> levelSelection;

    // Set-up: finds the selection, sets the look and exactly one click action.
    void onEnable() override;
    // Cell bars: open toward -208 / 208 when selected, closed at -57 / 92 otherwise.
    void update() override;

    // The look of an unlocked level with `n` the selected level.
    void unlockedStatus(int n);
    // Makes this level the selected one and tells every level button.
    void selectLevel();
    // Message sent to every level button after a selection or an unlock.
    void broadCastReciever();
    // Asks the ads manager for a rewarded video paying GiveReward.
    void RewardedVideoShow();
    // Reward: unlocks the next level ("Levels" + 1), selects it and rebuilds every button.
    void GiveReward();
    // Opens the lock notice (panel 2).
    void lockLevelPopup();

    // This button's level: its index among its siblings.
    int levelIndex() const;

private:
    // Padlock breaks, bars open, this level becomes the selected one (game time).
    vp::Routine changeLockMode();
    // Starts changeLockMode, replacing a running one.
    void restartLockMode();
    // Sends "broadCastReciever" to every level button.
    void broadcastToLevels();
    // Plays a sound manager clip once on its sound player (skipped with a log line when missing).
    void playSoundClip(bool gate);
};

}  // namespace vorthane
