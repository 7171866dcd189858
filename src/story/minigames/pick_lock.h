// PickLock: the lock-picking game on its story panel. Five pins raised by the pick slide the bolt
// open, and the door the player entered last opens for good. Its own 90 s countdown fails the
// level; cash or a rewarded video skip it.
#pragma once

#include "platform/engine/behaviour.h"
#include "platform/engine/handle.h"
#include "platform/engine/object.h"
#include "platform/ui/text.h"

namespace vorthane {

class Move;

class PickLock : public vp::Behaviour {
public:
    // The bolt picture, slid along its local x.
    vp::Ref<vp::SceneObject> UnlockImage;
    // Pins raised so far (kept for the scene).
    int counter = 0;
    // The pick.
    vp::Ref<Move> move;
    // The countdown text.
    vp::Ref<vp::Text> txt_timer;
    // Remaining seconds.
    float timer = 0;
    // The price of the cash skip.
    int cash = 0;

    // Bolt closed, level countdown stopped, own countdown started (first tick now) at 90 s, the
    // pick moving.
    void onEnable() override;
    // Stops its countdown.
    void onDisable() override;
    // Keeps the selection off the panel's buttons, so the jump keys never press one.
    void update() override;
    // Slides the bolt one physics step's worth; at its end the door opens.
    void fixedUpdate() override;

    // One pin counted; the fifth stops the pick and starts the bolt.
    void checkCounter();
    // Only the play HUD, the level countdown again, the door entered last open for good.
    void unlockCurrentDoor();
    // With at least `cash` saved: pays, stops the pick and starts the bolt. Otherwise nothing.
    void skipWithCash();
    // Asks for a rewarded video that pays GiveReward.
    void showRewardedVideo();
    // The video skip: stops the pick, starts the bolt, marks the reward as paid.
    void GiveReward();
    // One countdown tick (timed call, every 1 s): at 0 the level fails.
    void checkTimer();

    // Whether the pick's tip stands right under a pin not set yet (a jump now would raise it).
    bool pickUnderPin() const;
    // Whether the bolt is sliding.
    bool boltMoving() const { return isMove; }
    // Whether the lock is won (bolt sliding or open) or lost: pins and skips do nothing more.
    bool finished() const { return unlocking_ || lost_; }

private:
    void startBolt();
    void stopPick();

    bool isMove = false;
    bool unlocking_ = false;
    bool lost_ = false;
};

}  // namespace vorthane
