// MainMenuHandler: the main menu's garage (browse, buy and select one of seven vehicles), the
// level buttons gated by the unlocked fight stages, and the quit buttons.
#pragma once

#include <vector>

#include "platform/animation/animator.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/behaviour.h"
#include "platform/engine/handle.h"
#include "platform/engine/routine.h"
#include "platform/ui/text.h"

namespace vorthane {

class MainMenuHandler : public vp::Behaviour {
public:
    std::vector<vp::Ref<vp::SceneObject>> cars;  // the vehicles, by index; vehicle 0 is owned from the start
    std::vector<int> CarPrices;                   // coin price per vehicle
    int car = 0;                                  // the vehicle on display
    int cash = 0;                                 // the coin balance, read when the garage starts
    std::vector<vp::Ref<vp::SceneObject>> locks;  // lock images of the four level buttons
    int currentlevel = 0;                         // the level button last pressed
    vp::Ref<vp::Text> CashText;                   // the coin balance
    vp::Ref<vp::Text> CarPricesText;              // the price of a locked vehicle
    vp::Ref<vp::SceneObject> NextBtn, PrevBtn;    // browse buttons
    vp::Ref<vp::SceneObject> LockImg, BuyBtn, SelectBtn;  // padlock, buy and select of the vehicle on display
    vp::Ref<vp::SceneObject> BuyDialogue;         // shown when the coins do not cover the price
    vp::Ref<vp::SceneObject> LoadingImg;          // the loading picture
    vp::Ref<vp::Animator> Camera;                 // the menu camera (bools "Garage0", "Garage1")
    vp::Ref<vp::AudioSource> CarUnlockS;          // plays CarUnlockClip on a purchase
    vp::Ref<vp::AudioClip> CarUnlockClip;

    // Reads the coins and the selected vehicle, shows it, and opens the unlocked level buttons.
    void start() override;
    // Keeps the coin box true when another shop on the menu (the inventory, the weapon carousel,
    // the timed reward) changed the stored balance.
    void update() override;

    // Shows the next vehicle (the forward button goes at the last).
    void NextBtnClicked();
    // Shows the previous vehicle (the back button goes at the first).
    void PrevBtnClicked();
    // Shows vehicle n as owned or locked.
    void CarStatus(int n);
    // Stores the vehicle on display as the selected one.
    void SelectBtnClicked();
    // Buys the vehicle on display when the coins cover its price, else opens BuyDialogue.
    void BuyFunction();
    // Stores the level button pressed and loads scene 1.
    void LevelSelectionBtn(int i);
    // Hides LoadingImg 3 s later.
    vp::Routine LoadingImgFunc();
    // The camera into the garage / back to the menu view.
    void CameraInGarage();
    void NormalCamPoss();
    // Both quit the application.
    void QuitFunction();
    void QuitFun();

private:
    void showOnly(int n);
    int priceOf(int n) const;
};

}  // namespace vorthane
