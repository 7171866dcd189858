/*
 * Gates two of the three modes by story progress and by downloaded content. awake copies "Levels"
 * into the static levelNumber and sets the locks from it; start reads the store again to decide on
 * the unlock effects. The bounds come from the remote values when that singleton exists and from
 * the constants here otherwise. A mode button then requests its scene and records the mode, with
 * the content test first for secret and arcade.
 */
#include "shell/mode_selection_script.h"

#include <string>

#include "platform/engine/log.h"
#include "platform/engine/singleton.h"
#include "platform/prefs/prefs.h"
#include "platform/reflect/registry.h"
#include "platform/scene/scene_manager.h"
#include "services/ads_manager_wrapper.h"  // meets: AdsManagerWrapper's singleton
#include "services/bundles_retriever.h"  // meets: BundlesRetriever's singleton
#include "services/remote_values.h"  // meets: RemoteValues' singleton
#include "shell/constant_values.h"
#include "shell/progress_keys.h"
#include "shell/sound_manager.h"
#include "shell/scene_numbers.h"

namespace vorthane {

namespace {

constexpr int kDefaultSecretBound = 5;
constexpr int kDefaultArcadeBound = 3;

// Asks again on each call instead of keeping the answer, so awake and start each use the bound in
// force at that moment.
int secretBound() {
    if (auto* remote = vp::instanceOr(RemoteValues::Instance, "ModeSelectionScript", "default secret-mode bound"))
        return remote->GetSecretModeBound();
    return kDefaultSecretBound;
}

int arcadeBound() {
    if (auto* remote = vp::instanceOr(RemoteValues::Instance, "ModeSelectionScript", "default arcade-mode bound"))
        return remote->GetArcadeModeBound();
    return kDefaultArcadeBound;
}

void applyLock(int bound, vp::SceneObject* lock, vp::Button* button, vp::Text* info) {
    // The bound itself is open: with 5, level 4 is locked and level 5 is not. The value comes from
    // the static, so levelNumber must be set before this is called.
    const bool locked = ModeSelectionScript::levelNumber < bound;
    if (lock) lock->setActive(locked);
    if (button) button->interactable = !locked;
    // The text is written just for a locked mode; an open one keeps whatever the scene gave it.
    if (locked && info) info->setText(ModeSelectionScript::lockText(bound));
}

// The content pack is here; otherwise its panel opens (false).
bool contentReady() {
    // When the flag is off the answer is false even if no retriever exists to show the panel, so
    // the mode stays shut either way.
    if (ConstantValues::AssetBundleLoaded) return true;
    if (auto* retriever = vp::instanceOr(BundlesRetriever::Instance, "ModeSelectionScript", "content panel skipped"))
        retriever->ShowError();
    return false;
}

}  // namespace

std::string ModeSelectionScript::lockText(int bound) {
    return "Complete " + std::to_string(bound) + " Levels From Story Mode To Unlock";
}

void ModeSelectionScript::awake() {
    levelNumber = vp::prefs().getInt(keys::kLevels);
    applyLock(secretBound(), SecretModeLockObject.get(), SecretModeButton.get(), SecretModeInfo.get());
    applyLock(arcadeBound(), ArcadeModeLockObject.get(), ArcadeModeButton.get(), ArcadeModeInfo.get());
}

void ModeSelectionScript::start() {
    if (auto* ads = vp::instanceOr(AdsManagerWrapper::Instance, "ModeSelectionScript", "banner skipped")) {
        ads->HideBanner();
        ads->ShowBanner(kBannerTop, kSmartBanner);
    }
    // Reads the instance directly so that one error message covers both a missing manager and a
    // manager without a music player.
    if (SoundManager* sound = SoundManager::Instance.get(); sound && sound->musicPlayer) {
        sound->musicPlayer->clip = sound->gamePlayClip;
        sound->musicPlayer->play();
    } else {
        vp::log::error("ModeSelectionScript: no music player");
    }
    const int levels = vp::prefs().getInt(keys::kLevels);
    // Particles and sound are tested separately, so a missing effect does not silence the unlock
    // sound.
    auto celebrate = [this](vp::ParticleEffect* particles) {
        if (particles) particles->play();
        if (UnlockSound && UnlockSoundClip) UnlockSound->playOneShot(UnlockSoundClip);
    };
    // Equality, not at least, ties the effect to the level that opens the mode. With the default
    // bounds, 3 plays Particles2, 5 plays Particles1 and 4 plays neither. Nothing records that it
    // has played, so opening the screen again at the same level repeats it.
    if (levels == secretBound()) celebrate(Particles1.get());
    if (levels == arcadeBound()) celebrate(Particles2.get());
}

void ModeSelectionScript::StoryModeBtn() {
    vp::scenes().requestLoad(vp::scenes().activeIndex() + 1);
    vp::prefs().setInt(keys::kMode, 0);
}

void ModeSelectionScript::SecretModeBtn() {
    // Leaves before the load and the write, so a refused press keeps the stored mode as it was.
    if (!contentReady()) return;
    vp::scenes().requestLoad(scene_numbers::kSecretMode);
    vp::prefs().setInt(keys::kMode, 1);
}

void ModeSelectionScript::ArcadeModeBtn() {
    if (!contentReady()) return;
    vp::scenes().requestLoad(scene_numbers::kArcadeMode);
    vp::prefs().setInt(keys::kMode, 2);
    // Pauses the music that start set going; with no player there is nothing to pause, so no error
    // is logged.
    if (SoundManager* sound = SoundManager::Instance.get(); sound && sound->musicPlayer) sound->musicPlayer->pause();
}

void ModeSelectionScript::BackBtnClicked() {
    vp::scenes().requestLoad("MainMenu");
    if (auto* sound = vp::instanceOr(SoundManager::Instance, "ModeSelectionScript", "button sound skipped"))
        sound->playButtonEffect();
}

VP_REGISTER(ModeSelectionScript) {
    type.base<vp::Behaviour>()
        .VP_STATIC(levelNumber)
        .VP_FIELD(SecretModeLockObject)
        .VP_FIELD(ArcadeModeLockObject)
        .VP_FIELD(SecretModeButton)
        .VP_FIELD(ArcadeModeButton)
        .VP_FIELD(SecretModeInfo)
        .VP_FIELD(ArcadeModeInfo)
        .VP_FIELD(Particles1)
        .VP_FIELD(Particles2)
        .VP_FIELD(UnlockSound)
        .VP_FIELD(UnlockSoundClip)
        .VP_METHOD(StoryModeBtn)
        .VP_METHOD(SecretModeBtn)
        .VP_METHOD(ArcadeModeBtn)
        .VP_METHOD(BackBtnClicked);
}

}  // namespace vorthane
