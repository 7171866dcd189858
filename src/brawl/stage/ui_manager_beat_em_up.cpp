/*
 * Switches named menu panels on and off and carries out the buttons' actions: pausing, scene
 * changes, the gift box and the refill video. ShowMenu and CloseMenu look panels up by name in
 * UIMenus, and ShowMenu also brings the touch controls into line with the menu shown. Pausing
 * works through the engine's time scale and the audio system's pause, so the methods that leave or
 * resume have to undo it there.
 */
#include "brawl/stage/ui_manager_beat_em_up.h"

#include "brawl/input/nc_input_manager.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/singleton.h"
#include "platform/prefs/prefs.h"
#include "platform/reflect/registry.h"
#include "platform/scene/scene_manager.h"
#include "services/ads_manager_wrapper.h"  // meets: AdsManagerWrapper's singleton
#include "shell/progress_keys.h"  // meets: the store's keys
#include "shell/scene_numbers.h"  // meets: the scene catalogue's build indices
#include "shell/sound_manager.h"  // meets: SoundManager's singleton

namespace vorthane {

namespace {

constexpr const char* kTouchControls = "TouchScreenControls";

// False also when the scene has no input manager; ShowMenu then leaves the touch controls as they
// are.
bool touchScreenInput() {
    NCInputManager* input = vp::engine().findObjectOfType<NCInputManager>();
    return input && input->inputType == NCINPUTTYPE::TOUCHSCREEN;
}

}  // namespace

void UIManagerBeatEmUp::awake() {
    if (!Player) Player = vp::engine().findWithTag("Player");
    // Pauses this one source only, so the menu music stays quiet when start() lifts the audio
    // system's pause.
    if (SoundManager* sound = SoundManager::Instance.get())
        if (vp::AudioSource* music = sound->musicPlayer.get()) music->pause();
}

void UIManagerBeatEmUp::start() {
    vp::audio().setPaused(false);
    // Any value other than 0 leaves both objects as the scene set them.
    if (vp::prefs().getInt(keys::kPosNum1) == 0) {
        if (TouchScreenControls) TouchScreenControls->setActive(false);
        if (TutorialBtn) TutorialBtn->setActive(true);
    }
}

// No distance is measured: an object counts as in range as soon as the tag lookup returns it.
void UIManagerBeatEmUp::update() { itemInRange = vp::engine().findWithTag("GiftBox"); }

// Goes through the whole list, so entries sharing a name are all shown. A name that matches no
// entry does nothing, though with disableAllScreens the other menus are already hidden by then.
void UIManagerBeatEmUp::ShowMenu(const std::string& name, bool disableAllScreens) {
    if (disableAllScreens) DisableAllScreens();
    for (const UI_Screen& menu : UIMenus) {
        if (menu.UI_Name != name) continue;
        vp::SceneObject* panel = menu.UI_Gameobject.get();
        if (!panel) {
            // Reached when an entry has the name but no panel, not when the name is absent from
            // the list.
            vp::log::info("no menu found with name: " + name);
            continue;
        }
        panel->setActive(true);
        lastShown_ = name;
        // The name test ends the recursion: the nested call below shows the touch controls and
        // must not ask about them again.
        if (name == kTouchControls || !touchScreenInput()) continue;
        // Hiding all menus hides a touch panel listed among them too, so a menu that wants it has
        // to bring it back. The nested call passes false to keep the menu just shown, and it
        // records its own name in lastShown_ if it finds a panel.
        if (menu.showTouchControls) ShowMenu(kTouchControls, false);
        else CloseMenu(kTouchControls);
    }
}

void UIManagerBeatEmUp::CloseMenu(std::string name) {
    for (const UI_Screen& menu : UIMenus)
        if (menu.UI_Name == name && menu.UI_Gameobject) menu.UI_Gameobject->setActive(false);
}

void UIManagerBeatEmUp::DisableAllScreens() {
    for (const UI_Screen& menu : UIMenus) {
        if (menu.UI_Gameobject) menu.UI_Gameobject->setActive(false);
        else vp::log::info("Null ref found in UI with name: " + menu.UI_Name);
    }
}

void UIManagerBeatEmUp::GamePause() {
    vp::engine().setTimeScale(0);
    vp::audio().setPaused(true);
}

void UIManagerBeatEmUp::GamePlay() {
    vp::engine().setTimeScale(1);
    vp::audio().setPaused(false);
}

// Undoes both halves of GamePause, so leaving from a paused stage doesn't depend on GamePlay
// having run.
void UIManagerBeatEmUp::HomeBtn() {
    vp::scenes().requestLoad(scene_numbers::kMainMenu);
    vp::engine().setTimeScale(1);
    vp::audio().setPaused(false);
}

void UIManagerBeatEmUp::Retry() {
    vp::scenes().requestLoad(scene_numbers::kSecretMode);
    vp::audio().setPaused(false);
}

void UIManagerBeatEmUp::MenuBtnClicked() {
    vp::scenes().requestLoad(scene_numbers::kModeSelection);
    vp::audio().setPaused(false);
}

// Requests no scene itself; it only opens the panel, and without one it logs an error.
void UIManagerBeatEmUp::NextLevel() {
    vp::audio().setPaused(false);
    if (RateusPrefab) RateusPrefab->setActive(true);
    else vp::log::error("UIManagerBeatEmUp: no rate-us panel, next stage not offered");
}

void UIManagerBeatEmUp::GameCompleteFunc() { vp::log::info("Complete"); }

void UIManagerBeatEmUp::YesForReward() {
    if (itemInRange) vp::engine().destroy(itemInRange.get());
}

void UIManagerBeatEmUp::NoForReward() {
    if (itemInRange) vp::engine().destroy(itemInRange.get());
}

void UIManagerBeatEmUp::WatchVideoForSpecialPowerBtn() {
    AdsManagerWrapper* ads = vp::instanceOr(AdsManagerWrapper::Instance, "UIManagerBeatEmUp", "refill video skipped");
    // With no video ready the offer is opened again and the power button is left as it was.
    if (!ads || !ads->IsRewardedVideoAvailable()) {
        if (AskSpecialPowerBtn) AskSpecialPowerBtn->setActive(true);
        return;
    }
    // The reward may arrive after this component is gone, so the callback holds a handle and
    // checks it; a captured raw pointer could dangle.
    vp::Ref<UIManagerBeatEmUp> self(this);
    ads->ShowRewardedVideo([self] {
        if (UIManagerBeatEmUp* ui = self.get())
            if (ui->SpecialPowerBtn) ui->SpecialPowerBtn->setActive(true);
    });
}

// ShowMenu is bound by hand to the one-argument ShowMenuOnly, so a call by that name hides the
// other menus first; ShowMenuOver is the name that keeps them.
VP_REGISTER(UIManagerBeatEmUp) {
    type.base<vp::Behaviour>()
        .VP_FIELD(UIMenus)
        .VP_FIELD(Player)
        .VP_FIELD(weapon)
        .VP_FIELD(pos)
        .VP_FIELD(PlayerHandTransform)
        .VP_FIELD(GiftPickUpBtn)
        .VP_FIELD(ItemPickUpBtn)
        .VP_FIELD(itemInRange)
        .VP_FIELD(SpecialPowerBtn)
        .VP_FIELD(AskSpecialPowerBtn)
        .VP_FIELD(TutorialBtn)
        .VP_FIELD(TouchScreenControls)
        .VP_FIELD(RateusPrefab)
        .method<&UIManagerBeatEmUp::ShowMenuOnly>("ShowMenu")
        .VP_METHOD(ShowMenuOver)
        .VP_METHOD(CloseMenu)
        .VP_METHOD(DisableAllScreens)
        .VP_METHOD(GamePause)
        .VP_METHOD(GamePlay)
        .VP_METHOD(HomeBtn)
        .VP_METHOD(Retry)
        .VP_METHOD(MenuBtnClicked)
        .VP_METHOD(NextLevel)
        .VP_METHOD(GameCompleteFunc)
        .VP_METHOD(YesForReward)
        .VP_METHOD(NoForReward)
        .VP_METHOD(WatchVideoForSpecialPowerBtn)
        .VP_METHOD(lastShown);
}

}  // namespace vorthane
