// UIManagerBeatEmUp: the secret mode's menus and the buttons bound to them — pause, resume,
// retry, leave, the named menus, the gift offer and the special-power refill.
#pragma once

#include <string>
#include <vector>

#include "brawl/stage/ui_screen.h"
#include "brawl/units/nc_weapon.h"
#include "platform/engine/behaviour.h"
#include "platform/engine/handle.h"
#include "platform/engine/math.h"
#include "platform/engine/object.h"

namespace vorthane {

class UIManagerBeatEmUp : public vp::Behaviour {
public:
    std::vector<UI_Screen> UIMenus;               // the named menus
    vp::Ref<vp::SceneObject> Player;              // the object tagged "Player"
    NCWeapon weapon;                              // carried
    vp::Vec3 pos{0, 0.001f, 0};                   // carried
    vp::Ref<vp::SceneObject> PlayerHandTransform; // carried (the player's hand bone)
    vp::Ref<vp::SceneObject> GiftPickUpBtn;       // carried
    vp::Ref<vp::SceneObject> ItemPickUpBtn;       // carried
    vp::Ref<vp::SceneObject> itemInRange;         // the object tagged "GiftBox", every frame
    vp::Ref<vp::SceneObject> SpecialPowerBtn;     // the special-power button
    vp::Ref<vp::SceneObject> AskSpecialPowerBtn;  // the refill offer
    vp::Ref<vp::SceneObject> TutorialBtn;         // the tutorial's entry
    vp::Ref<vp::SceneObject> TouchScreenControls; // the on-screen controls
    vp::Ref<vp::SceneObject> RateusPrefab;        // the rate-us panel

    // The player; the menu music pauses.
    void awake() override;
    // Audio on; a player who never started a stage gets the tutorial button instead of the controls.
    void start() override;
    // The gift box in range.
    void update() override;

    // Shows every menu named `name` (after hiding all when disableAllScreens), with the touch
    // controls as the menu wants them.
    void ShowMenu(const std::string& name, bool disableAllScreens);
    // ShowMenu(name, true).
    void ShowMenuOnly(std::string name) { ShowMenu(name, true); }
    // ShowMenu(name, false): over what is shown (the buttons' form of the two-argument call).
    void ShowMenuOver(std::string name) { ShowMenu(name, false); }
    // Hides every menu named `name`.
    void CloseMenu(std::string name);
    // Hides every menu.
    void DisableAllScreens();
    // Pause: time scale 0, audio paused.
    void GamePause();
    // Play: time scale 1, audio on.
    void GamePlay();
    // The main menu.
    void HomeBtn();
    // The stage again.
    void Retry();
    // Mode selection.
    void MenuBtnClicked();
    // The rate-us panel, whose closing brings the next stage.
    void NextLevel();
    // Logs "Complete".
    void GameCompleteFunc();
    // The gift offer's buttons: the gift box goes either way.
    void YesForReward();
    void NoForReward();
    // The refill video: the button back on its reward; no video shows the offer again.
    void WatchVideoForSpecialPowerBtn();
    // The name of the menu shown last (tests, driver).
    const std::string& lastShown() const { return lastShown_; }

private:
    std::string lastShown_;
};

}  // namespace vorthane
