/*
 * Gives each level button its look and its click action by comparing its sibling index with the
 * selected and stored levels. A selection writes the static LevelSelection::levelNumber and then
 * messages the buttons, which each update themselves. The selected one runs changeLockMode, which
 * ends by setting isSelected through LevelSelection, and update() then slides its bars apart. A
 * reward also raises the stored level and re-enables the container, so that onEnable assigns the
 * click actions anew.
 */
#include "shell/levels.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/singleton.h"
#include "platform/prefs/prefs.h"
#include "platform/reflect/registry.h"
#include "platform/render/camera.h"
#include "platform/ui/ui_rect.h"
#include "services/ads_manager_wrapper.h"  // meets: AdsManagerWrapper's singleton
#include "services/plugins_initialization.h"  // meets: PluginsInitialization's program-wide flags
#include "shell/level_selection.h"
#include "shell/progress_keys.h"
#include "shell/sound_manager.h"

namespace vorthane {

namespace {

// The last story level (ten levels, 0..9).
constexpr int kLastLevel = 9;
// Local x of the bars: open on the selected level, closed otherwise.
constexpr float kLeftRodOpen = -208;
constexpr float kRightRodOpen = 208;
constexpr float kLeftRodClosed = -57;
constexpr float kRightRodClosed = 92;

void show(const vp::Ref<vp::SceneObject>& object, bool visible) {
    if (vp::SceneObject* o = object.get()) o->setActive(visible);
}

// A missing object counts as hidden, so changeLockMode then skips the breaking padlock.
bool shown(const vp::Ref<vp::SceneObject>& object) {
    vp::SceneObject* o = object.get();
    return o && o->activeSelf();
}

int storedLevels() { return vp::prefs().getInt(keys::kLevels); }

// Sets a bar's local x; on the canvas its rectangle follows (y and z stay).
void placeRod(vp::SceneObject* rod, float x) {
    vp::Vec3 p = rod->transform().localPosition();
    p.x = x;
    rod->transform().setLocalPosition(p);
    if (vp::UIRect* rect = rod->getComponent<vp::UIRect>()) rect->anchoredPosition.x = x;
}

// Moves a bar's local x toward `target` by `fraction` of the remaining distance.
void slideRod(const vp::Ref<vp::SceneObject>& rod, float target, float fraction) {
    if (vp::SceneObject* o = rod.get()) {
        const float x = o->transform().localPosition().x;
        placeRod(o, x + (target - x) * fraction);
    }
}

void placeRod(const vp::Ref<vp::SceneObject>& rod, float x) {
    if (vp::SceneObject* o = rod.get()) placeRod(o, x);
}

}  // namespace

// The level is the position in the hierarchy, so reordering the buttons renumbers them.
int Levels::levelIndex() const { return transform().siblingIndex(); }

void Levels::onEnable() {
    if (vp::Camera* camera = vp::Camera::main())
        levelSelection = camera->object()->getComponent<LevelSelection>();
    // Covers both a missing main camera and one without the component.
    if (!levelSelection) levelSelection = vp::engine().findObjectOfType<LevelSelection>();
    if (!levelSelection) vp::log::error("Levels: no LevelSelection on the main camera of " + object()->name);

    if (!btn) btn = object()->getComponent<vp::Button>();
    if (!btn) {
        vp::log::error("Levels: no button on " + object()->name);
        return;
    }
    // onEnable runs again whenever the row is switched off and on. Without this, listeners would
    // pile up and one click would act several times.
    btn->onClick.removeAllListeners();

    const int i = levelIndex();
    const int n = LevelSelection::levelNumber;
    // The listeners hold a Ref and test it at the click, so they do nothing once this button is
    // gone.
    const vp::Ref<Levels> self(this);
    if (n < i) {
        // With level 3 selected, buttons 0 to 3 can be selected, button 4 offers the video and
        // those from 5 on open the lock notice. With level 9 selected there is no offer.
        if (i == n + 1 && i <= kLastLevel) {
            btn->onClick.addListener([self] { if (self) self->RewardedVideoShow(); });
            show(rewardedVideoText, true);
        } else {
            btn->onClick.addListener([self] { if (self) self->lockLevelPopup(); });
            show(rewardedVideoText, false);
        }
    } else {
        unlockedStatus(n);
        btn->onClick.addListener([self] { if (self) self->selectLevel(); });
    }
}

void Levels::update() {
    if (isSelected) {
        // Covers a share of the remaining distance, so the bars slow down as they near the target.
        // At 0.02 s the share is 0.04: the left bar goes from -57 to -63.04. The cap at 1 keeps a
        // frame longer than half a second from overshooting.
        const float fraction = std::min(1.0f, 2.0f * static_cast<float>(vp::engine().time().deltaTime));
        slideRod(leftCellRod, kLeftRodOpen, fraction);
        slideRod(rightCellRod, kRightRodOpen, fraction);
    } else {
        // Closing has no slide: the bars jump shut on the next update.
        placeRod(leftCellRod, kLeftRodClosed);
        placeRod(rightCellRod, kRightRodClosed);
    }
}

void Levels::unlockedStatus(int n) {
    if (levelIndex() == n) {
        show(lockImage, false);
        // Must be visible before the routine starts, because changeLockMode reads it to decide
        // whether to play the break.
        show(unlockImage, true);
        restartLockMode();
    } else {
        show(levelNumObject, true);
        show(darkLayer, true);
        show(unlockImage, true);
        show(LockPanel, true);
        show(lockImage, false);
        show(brokenLockImage, false);
    }
    show(rewardedVideoText, false);
}

vp::Routine Levels::changeLockMode() {
    // Read before the wait, so a change during the 0.3 s does not alter the sequence.
    const bool wasUnlocked = shown(unlockImage);
    co_await vp::waitSeconds(0.3);
    // With an open padlock showing, the cover is lifted after about 1.1 s, otherwise after 0.3 s.
    if (wasUnlocked) {
        playSoundClip(false);
        show(unlockImage, false);
        show(brokenLockImage, true);
        co_await vp::waitSeconds(0.8);
        playSoundClip(true);
    }
    show(darkLayer, false);
    show(levelNumObject, false);
    show(LockPanel, false);
    // setSelected sets isSelected on this button and clears it on the others, so it has to come
    // before the last line, which keeps the broken padlock only on a selected cell.
    if (LevelSelection* selection = levelSelection.get()) selection->setSelected(levelIndex());
    else vp::log::error("Levels: no LevelSelection to select level " + std::to_string(levelIndex()));
    show(brokenLockImage, isSelected);
}

void Levels::restartLockMode() {
    // Two copies running together would play the sounds twice and compete for the same images. The
    // stop goes by name, so the text must match the one given to startRoutine.
    stopRoutine("changeLockMode");
    startRoutine(changeLockMode(), "changeLockMode");
}

void Levels::playSoundClip(bool gate) {
    SoundManager* sound = SoundManager::Instance.get();
    if (!sound || !sound->soundPlayer) {
        vp::log::error("Levels: no SoundManager sound player, lock sound skipped");
        return;
    }
    // True plays the gate sound, false the lock sound.
    sound->soundPlayer->playOneShot(gate ? sound->gateOpen : sound->lockClip);
}

void Levels::selectLevel() {
    stopAllRoutines();
    // Written before the broadcast, because each receiver compares its own index with it. This
    // button is normally among the receivers and starts its padlock routine there.
    LevelSelection::levelNumber = levelIndex();
    broadcastToLevels();
}

void Levels::broadCastReciever() {
    const int i = levelIndex();
    // Levels still locked keep their look: with 3 stored, button 4 returns here.
    if (storedLevels() < i) return;
    if (LevelSelection::levelNumber == i) {
        show(lockImage, false);
        show(rewardedVideoText, false);
        show(unlockImage, true);
        restartLockMode();
    } else {
        // A padlock still opening here would finish with this cell looking selected.
        stopRoutine("changeLockMode");
        isSelected = false;
        show(levelNumObject, true);
        show(LockPanel, true);
        show(unlockImage, true);
        show(darkLayer, true);
        show(lockImage, false);
        show(brokenLockImage, false);
        show(rewardedVideoText, false);
    }
}

void Levels::RewardedVideoShow() {
    AdsManagerWrapper* ads = vp::instanceOr(AdsManagerWrapper::Instance, "Levels", "rewarded video skipped");
    if (!ads) return;
    // The reward arrives through a callback that may outlive this button, hence the Ref and the
    // check inside.
    const vp::Ref<Levels> self(this);
    ads->ShowRewardedVideo([self] {
        if (self) self->GiveReward();
        else vp::log::error("Levels: reward arrived after the level button was gone");
    });
}

void Levels::GiveReward() {
    // Capped at the last level: a stored 8 becomes 9, and 9 stays 9.
    const int unlocked = std::min(storedLevels() + 1, kLastLevel);
    // Stored before the broadcast: going from 3 to 4, button 4 would otherwise still find itself
    // locked in broadCastReciever and ignore the message.
    vp::prefs().setInt(keys::kLevels, unlocked);
    stopAllRoutines();
    LevelSelection::levelNumber = unlocked;
    broadcastToLevels();
    vp::SceneObject* container = levelSelection ? levelSelection->container.get() : nullptr;
    if (!container && transform().parent()) container = transform().parent()->object();
    if (container) {
        // Off and on again makes onEnable run on the buttons. The new level's video offer becomes
        // a select action, and the offer moves on to the next level if there is one.
        container->setActive(false);
        container->setActive(true);
    } else {
        vp::log::error("Levels: no container to rebuild the level buttons");
    }
    PluginsInitialization::isRewarded = true;
}

void Levels::lockLevelPopup() {
    if (LevelSelection* selection = levelSelection.get()) selection->activatingPanels(2);
    else vp::log::error("Levels: no LevelSelection for the lock notice");
}

void Levels::broadcastToLevels() {
    // The parent stands in when the selection or its container is missing. With neither, this
    // button alone gets the message.
    vp::SceneObject* container = levelSelection ? levelSelection->container.get() : nullptr;
    if (!container && transform().parent()) container = transform().parent()->object();
    if (!container) {
        vp::engine().sendMessage(object(), "broadCastReciever");
        return;
    }
    // A snapshot: a receiver may change the hierarchy.
    std::vector<vp::Ref<vp::SceneObject>> buttons;
    // Held as Refs, so a button destroyed by an earlier receiver is skipped in the loop below.
    for (vp::Transform* child : container->transform().children()) buttons.emplace_back(child->object());
    for (const auto& button : buttons)
        if (vp::SceneObject* o = button.get()) vp::engine().sendMessage(o, "broadCastReciever");
}

// broadCastReciever is sent by name as text, so its spelling here and in broadcastToLevels has to
// stay the same.
VP_REGISTER(Levels) {
    type.base<vp::Behaviour>()
        .VP_FIELD(btn)
        .VP_FIELD(isSelected)
        .VP_FIELD(leftCellRod)
        .VP_FIELD(rightCellRod)
        .VP_FIELD(lockImage)
        .VP_FIELD(unlockImage)
        .VP_FIELD(brokenLockImage)
        .VP_FIELD(LockPanel)
        .VP_FIELD(darkLayer)
        .VP_FIELD(levelNumObject)
        .VP_FIELD(rewardedVideoText)
        .VP_FIELD(levelSelection)
        .VP_METHOD(unlockedStatus)
        .VP_METHOD(selectLevel)
        .VP_METHOD(broadCastReciever)
        .VP_METHOD(RewardedVideoShow)
        .VP_METHOD(GiveReward)
        .VP_METHOD(lockLevelPopup)
        .VP_METHOD(levelIndex);
}

}  // namespace vorthane
