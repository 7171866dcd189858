// LevelHandlerBeatEmUp: the secret mode's stage chooser. It switches on the saved stage "PosNum"
// among the eight stage roots and puts the player at that stage's start point.
#pragma once

#include <vector>

#include "platform/engine/behaviour.h"
#include "platform/engine/handle.h"
#include "platform/engine/object.h"

namespace vorthane {

class LevelHandlerBeatEmUp : public vp::Behaviour {
public:
    std::vector<vp::Ref<vp::SceneObject>> StartPos;   // each stage's start point
    int PosNum = 0;                                   // the stage in play
    bool TestMode = false;                            // play TestPosNum instead (authoring aid)
    int TestPosNum = 0;                               // that stage
    vp::Ref<vp::SceneObject> Player;                  // the player
    std::vector<vp::Ref<vp::SceneObject>> AllLevels;  // each stage's root
    vp::Ref<vp::SceneObject> GameCamera;              // the camera; its first child serves stage 1
    vp::Ref<vp::SceneObject> ConnectInternetPopUp;    // asks for a connection (optional)

    // The stage start.
    void start() override;
    // PosNum from the store (a stage that does not exist plays stage 0); the player at its start.
    void UpdatePos();
    // Every stage root off.
    void DisableAllLevels();
    // Every start point off.
    void DisableAllPos();
    // Time scale 1.
    void TimeScale();

private:
    void placePlayer(int stage);
};

}  // namespace vorthane
