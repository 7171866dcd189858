// WireBoard: the wire board puzzle on its story panel. A light runs along the upper row, one step
// every 2 s; a cut counts only while it stands over the lit target of the lower row. Five right
// cuts (targets 0 to 4 in a random order) win: the cameras or the beams go off, by boardType. The
// board's own 180 s countdown fails the level; cash or a rewarded video skip it.
#pragma once

#include <vector>

#include "platform/engine/behaviour.h"
#include "platform/engine/handle.h"
#include "platform/engine/object.h"
#include "platform/ui/image.h"
#include "platform/ui/sprite.h"
#include "platform/ui/text.h"
#include "story/security/wire_board_type.h"

namespace vorthane {

class WireBoard : public vp::Behaviour {
public:
    // The running lights.
    std::vector<vp::Ref<vp::SceneObject>> upperLights;
    // The target lights.
    std::vector<vp::Ref<vp::SceneObject>> lowerLights;
    // The cut and the whole picture of each wire.
    std::vector<vp::Ref<vp::Sprite>> brokenWires;
    std::vector<vp::Ref<vp::Sprite>> unBrokenWires;
    // The wires; each is a button calling cutWire with its index.
    std::vector<vp::Ref<vp::Image>> wireImages;
    // Right cuts so far (kept for the scene).
    int counter = 0;
    // The target position: the lit lower light.
    int currentLightIndex = 0;
    // Target positions not used yet.
    std::vector<int> savedValue;
    // The wrong-cut indicator.
    vp::Ref<vp::SceneObject> wrongWire;
    // The board's countdown text.
    vp::Ref<vp::Text> txt_timer;
    // The board's remaining seconds.
    float timer = 0;
    // The price of the cash skip.
    int cash = 0;
    // What winning switches off; the camera pointer sets it before the panel opens.
    wireBoardType boardType = wireBoardType::Camera;

    // Whole wires, targets 0..4 refilled and one drawn, the running light and countdown started
    // (first step now), the level countdown stopped, 180 s on the clock.
    void onEnable() override;
    // Stops the board's countdown and light.
    void onDisable() override;
    // Keys 1 to 5 (and the keypad's) cut that wire.
    void update() override;

    // One cut of wire `val`: counts when the running light is over the target, else shows the
    // wrong-cut indicator; the fifth right cut starts the win.
    void cutWire(int val);
    // With at least `cash` saved: pays and wins. Otherwise nothing.
    void skipWithCash();
    // Asks for a rewarded video that pays GiveReward.
    void showRewardedVideo();
    // The video skip: wins and marks the reward as paid.
    void GiveReward();
    // One step of the running light (timed call, every 2 s).
    void startTimer();
    // One tick of the board's countdown (timed call, every 1 s): at 0 the level fails.
    void checkTimer();
    // The win: only the play HUD, cameras or beams off, the level countdown running again.
    void TaskDone();

    // The running light's position (-1 before its first step).
    int runningLight() const { return tempIndex; }
    // Whether a cut now would count.
    bool lightOnTarget() const;
    // Whether the board is won (the blink under way or done) or lost: cuts and skips do nothing.
    bool finished() const { return won_ || lost_; }

private:
    void setUnbrokenSprites();
    void getIndex();
    void activationgLowerLights(int val);
    void activatingUpperLights(int val);
    void activatingAllLight(bool val);
    void win();
    vp::Routine onAllLights();
    vp::Routine acitvatingWrongWire(bool val);

    int tempIndex = -1;
    bool won_ = false;
    bool lost_ = false;
};

}  // namespace vorthane
