// BattleScreen: the engine's battle. On opening it starts a match on its runner with the chosen
// fighters and the stage's CPU, shows the start panel, and once the match is over hands the
// result to the manager after a pause.
#pragma once

#include "platform/engine/handle.h"
#include "platform/engine/math.h"
#include "platform/fighting/fight_screen.h"

namespace vp {

class SceneObject;
class Camera;
class Transform;

namespace fighting {

class BattleRunner;

class BattleScreen : public FightScreen {
public:
    // The runner of the match (its object is switched on with the screen and left standing after it).
    Ref<BattleRunner> runner;
    // Shown at each battle start (the start panel).
    Ref<SceneObject> startPanel;
    // The battle camera: its height, distance in front of the fighters (at 3 m apart; it backs
    // off as they part), pitch, and how far along the stage it may follow them.
    float cameraHeight = 1.25f, cameraDistance = 4.8f, cameraPitch = 4, cameraLimit = 5;

    // Starts the match.
    void OnShow() override;
    // Stops it.
    void OnHide() override;
    // Watches for the end of the match.
    void update() override;
    // Keeps the camera on the fighters.
    void lateUpdate() override;
    // Where the camera stands for fighters at x1 and x2 (metres).
    Vec3 cameraPlace(float x1, float x2) const;
    // What places the camera in the world: its parent (a rig, so a shake of the camera's own local
    // place rides on top) when it has one, else the camera itself.
    static Transform& rigOf(Camera& camera);

private:
    bool resultQueued_ = false;
};

}  // namespace fighting
}  // namespace vp
