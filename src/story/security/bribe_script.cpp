/*
 * Sells the end of an alarm for cash or a rewarded video. BribeFun takes the cash if there is
 * enough, otherwise asks for a video, and failing both puts a message in the dialogue. Payment and
 * GiveReward both end in alarmBought, which clears the detection, puts the offer away and sets
 * time running at normal speed.
 */
#include "story/security/bribe_script.h"

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/singleton.h"
#include "platform/prefs/prefs.h"
#include "platform/reflect/registry.h"
#include "services/ads_manager_wrapper.h"  // meets: AdsManagerWrapper's singleton
#include "services/plugins_initialization.h"  // meets: PluginsInitialization's program-wide flags
#include "shell/progress_keys.h"  // meets: the store's keys
#include "story/level/ui_manager.h"
#include "story/security/camera_handler.h"

namespace vorthane {

namespace {

constexpr int kBribePrice = 50;
// The price is written out in this text, so it must be changed together with kBribePrice.
constexpr const char* kShortMessage = "Not enough cash (50 needed) and no video to watch right now. Try again in a moment.";

// Takes a pointer to a UIManager member, so one function can hide whichever HUD object the caller
// names.
void hideHudObject(vp::Ref<vp::SceneObject> UIManager::*which) {
    if (UIManager* ui = UIManager::Instance.get()) {
        if (vp::SceneObject* o = (ui->*which).get()) o->setActive(false);
    } else {
        vp::log::error("bribeScript: no UIManager, the bribe offer stays on screen");
    }
}

}  // namespace

void bribeScript::awake() { vp::claimSingleton(instance, this, false); }

void bribeScript::start() {
    CurrentCash = vp::prefs().getInt(keys::kCash);
    if (vp::Text* text = Message.get()) ownMessage_ = text->text;
}

void bribeScript::onDestroy() {
    // Only the holder clears the singleton; destroying a duplicate leaves the registered one in
    // place.
    if (instance.get() == this) instance = nullptr;
}

void bribeScript::BribeFun() {
    // Read afresh, since the stored cash may have changed since start. Exactly 50 is enough and
    // leaves 0; 49 goes on to the video.
    CurrentCash = vp::prefs().getInt(keys::kCash);
    if (CurrentCash >= kBribePrice) {
        CurrentCash -= kBribePrice;
        vp::prefs().setInt(keys::kCash, CurrentCash);
        alarmBought();
    } else {
        AdsManagerWrapper* ads = AdsManagerWrapper::Instance.get();
        if (ads && ads->IsRewardedVideoAvailable()) {
            vp::Ref<bribeScript> self(this);
            ads->ShowRewardedVideo([self] {
                if (bribeScript* bribe = self.get()) bribe->GiveReward();
            });
        } else {
            if (!ads) vp::log::error("bribeScript: no AdsManagerWrapper, no video to offer");
            if (vp::Text* text = Message.get()) text->setText(kShortMessage);
        }
    }
    if (vp::AudioSource* source = Audiosource.get()) source->playOneShot(CashDeducted);
    else vp::log::error("bribeScript: no audio source, pay sound skipped");
}

void bribeScript::GiveReward() {
    alarmBought();
    PluginsInitialization::isRewarded = true;
}

// Takes away only the button and the police; unlike alarmBought it leaves isDetect, the dialogue
// and the time scale as they are.
void bribeScript::Level_4_DoorsUnlocked() {
    hideHudObject(&UIManager::BribeButton);
    CameraHandler::PoliceAI_Disable();
}

void bribeScript::alarmBought() {
    CameraHandler::isDetect = false;
    CameraHandler::PoliceAI_Disable();
    hideHudObject(&UIManager::BribeDialogue);
    hideHudObject(&UIManager::BribeButton);  // the offer is spent with the alarm
    // Puts back the text saved in start, so an earlier cash-shortage message is gone when the
    // dialogue next opens.
    if (vp::Text* text = Message.get()) text->setText(ownMessage_);
    vp::engine().setTimeScale(1);
}

VP_REGISTER(bribeScript) {
    type.base<vp::Behaviour>()
        .VP_SINGLETON(instance)
        .VP_FIELD(CurrentCash)
        .VP_FIELD(Audiosource)
        .VP_FIELD(CashDeducted)
        .VP_FIELD(Message)
        .VP_METHOD(BribeFun)
        .VP_METHOD(GiveReward)
        .VP_METHOD(Level_4_DoorsUnlocked);
}

}  // namespace vorthane
