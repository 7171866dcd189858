/*
 * Carries one story level from setup to its end. Awake claims the singleton, enabling picks the
 * level number and initializeLevel applies that level's record, and start logs the beginning.
 * During play, outside calls feed the kill count and task flag, and checkTask decides from them
 * whether the level is complete; the countdown runs beside this through a repeating timed call.
 * Success and failure share the ended_ flag, which lets just one of them run, and both show their
 * panel through the same delayed routine. Rewards are paid on success only.
 */
#include "story/level/game_manager.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/singleton.h"
#include "platform/physics/collider.h"
#include "platform/prefs/prefs.h"
#include "platform/reflect/registry.h"
#include "services/ads_manager_wrapper.h"  // meets: AdsManagerWrapper's singleton
#include "services/fire_base_initialization.h"  // meets: FireBaseInitialization's singleton (analytics events)
#include "shell/level_selection.h"  // meets: LevelSelection's chosen level (a program-wide static)
#include "shell/progress_keys.h"  // meets: the store's keys
#include "shell/sound_manager.h"  // meets: SoundManager's singleton
#include "shell/global_timer.h"  // meets: GlobalTimer's singleton (the level end holds the secret-mode opening back)
#include "story/camera/night_vision.h"
#include "story/doors/door_handler.h"
#include "story/level/level_end_moment.h"
#include "story/level/ui_manager.h"

namespace vorthane {

namespace {

// The countdown is the repeating timed call of checkTimer, one tick a second.
constexpr const char* kCountdownCall = "checkTimer";
constexpr double kCountdownTick = 1.0;
constexpr double kEndPanelDelay = 4.0;
constexpr double kOfferDelay = 1.0;
constexpr double kGoBackDelay = 2.0;
constexpr int kCompletionCash = 200;
// Level numbers start at 0, so this is the tenth level; it gets the story-complete panel instead
// of the usual one.
constexpr int kLastLevel = 9;
constexpr int kLevelKeepingContent = 1;
// Zero-based index into laserNumber, so 6 is the seventh beam.
constexpr int kCapsuleBeam = 6;
constexpr int kPanelLevelComplete = 2;
constexpr int kPanelLevelFailed = 3;
constexpr int kPanelStoryComplete = 4;
constexpr int kPanelTimeUp = 6;

void logEvent(const std::string& name) {
    if (FireBaseInitialization* analytics = FireBaseInitialization::instance.get()) analytics->LogEvent(name);
    else vp::log::error("GameManager: no analytics object, event " + name + " not logged");
}

void playClip(vp::Ref<vp::AudioClip> SoundManager::*clip, const char* what) {
    SoundManager* sound = SoundManager::Instance.get();
    if (!sound) {
        vp::log::error(std::string("GameManager: no SoundManager, ") + what + " not played");
        return;
    }
    sound->playSoundEffect((sound->*clip).get());
}

void setShown(const vp::Ref<vp::SceneObject>& o, bool shown) {
    if (vp::SceneObject* obj = o.get()) obj->setActive(shown);
}

// Returns null after logging, so callers guard each use and the rest of their step still runs.
UIManager* hud(const char* step) {
    UIManager* ui = UIManager::Instance.get();
    if (!ui) vp::log::error(std::string("GameManager: no UIManager, ") + step + " skipped");
    return ui;
}

}  // namespace

// The index is checked on each call. For a missing record the shared static is reset first, so
// changes made through an earlier reference do not linger; a reference kept from before sees that
// reset too.
LevelDesigning& GameManager::currentLevel() {
    if (dummyLevelNum >= 0 && dummyLevelNum < static_cast<int>(levels.size())) return levels[dummyLevelNum];
    static LevelDesigning empty;
    empty = LevelDesigning{};
    vp::log::error("GameManager: no level record " + std::to_string(dummyLevelNum));
    return empty;
}

void GameManager::awake() {
    vp::engine().setTimeScale(1);
    // A duplicate stops here, leaving the materials alone; onEnable has its own check against
    // Instance for the same reason.
    if (!vp::claimSingleton(Instance, this, false)) return;
    setDarkMode(false);
}

void GameManager::onDestroy() {
    releaseSecretModeHold();
    if (Instance.get() == this) Instance = nullptr;
}

void GameManager::holdSecretModeBack() {
    // One hold per manager, so holdUnlock and releaseUnlock stay paired.
    if (holdsSecretMode_) return;
    GlobalTimer* timer = GlobalTimer::Instance.get();
    if (!timer) return;  // no countdown in this run, nothing to hold back
    timer->holdUnlock();
    holdsSecretMode_ = true;
}

void GameManager::releaseSecretModeHold() {
    if (!holdsSecretMode_) return;
    holdsSecretMode_ = false;
    if (GlobalTimer* timer = GlobalTimer::Instance.get()) timer->releaseUnlock();
}

void GameManager::onEnable() {
    if (Instance.get() != this) return;
    if (TestMode) {
        disableAllLevels();
        // Storing the test level as the unlocked one means that finishing it counts as progress:
        // with TestLevelNum 4, levelComplete finds 4 equal to 4 and saves 5.
        vp::prefs().setInt(keys::kLevels, TestLevelNum);
        dummyLevelNum = TestLevelNum;
    } else {
        dummyLevelNum = LevelSelection::levelNumber;
        nightVisionFX = nullptr;
        if (vp::SceneObject* cam = vp::engine().findWithTag("MainCamera")) {
            for (vp::ImageFilter* f : cam->getComponents<vp::ImageFilter>())
                if (f->kind == vp::ImageFilterKind::NightVision) {
                    nightVisionFX = f;
                    break;
                }
        }
        if (!nightVisionFX) vp::log::error("GameManager: no night-vision filter on the main camera");
        enableNightVision(false);
    }
    initializeLevel(dummyLevelNum);
}

void GameManager::start() {
    vp::engine().setTimeScale(1);
    logEvent("StartLevel" + std::to_string(LevelSelection::levelNumber));
    setShown(SpecialAttackButton, LevelSelection::levelNumber != 0);
    vp::prefs().deleteKey(keys::kWeapon);
}

// Writes to the materials themselves, so the values stay until the next call; awake and
// initializeLevel both set them rather than rely on what was left.
void GameManager::setDarkMode(bool val) {
    for (const auto& m : mats) {
        vp::Material* mat = m.get();
        if (!mat) continue;
        mat->setFloat("_LightStrength", val ? darkLightStrength : defaultLightStrength);
        mat->setFloat("_Emission", val ? darkEmission : defaultEmission);
    }
}

void GameManager::initializeLevel(int val) {
    // Stores the number first, because currentLevel reads the record through dummyLevelNum.
    dummyLevelNum = val;
    LevelDesigning& level = currentLevel();
    // The story's opening plays once: after its hand-over the level starts straight into play.
    const bool cutSceneSeen = vp::prefs().getInt(keys::kOpeningCutScenePlayed) == 1;
    if (level.CutSceneLevelCheck && cutSceneSeen) setShown(level.CutSceneLevel, false);
    if (level.CutSceneLevelCheck && !cutSceneSeen) {
        if (vp::SceneObject* canvas = vp::engine().find("Canvas")) canvas->setActive(false);
        else vp::log::error("GameManager: no Canvas to hide for the cut-scene");
        setShown(level.CutSceneLevel, true);
    }
    if (level.isTriggerForInventory) setShown(level.Inventory, true);
    // Only loads the time; ticking begins with startCountdown.
    gamePlayTimer = level.levelTime;
    if (vp::SceneObject* player = _player.get()) {
        if (vp::SceneObject* marker = level.playerPos.get()) {
            player->transform().setPosition(marker->transform().position());
            player->transform().setRotation(marker->transform().rotation());
        } else {
            vp::log::error("GameManager: level " + std::to_string(val) + " has no player position");
        }
    } else {
        vp::log::error("GameManager: no player to place");
    }
    setDarkMode(level.isNightVision);
    enableCurrentLevel(val);
    if (UIManager* ui = hud("objective text")) ui->setObjectiveText(level.objectText);
}

void GameManager::enableCurrentLevel(int val) {
    const auto children = object()->transform().children();
    // Children and `levels` share the same numbering, so their order in the scene must match. An
    // index outside the children matches none, and all of them end up inactive.
    for (size_t i = 0; i < children.size(); ++i) children[i]->object()->setActive(static_cast<int>(i) == val);
}

void GameManager::disableAllLevels() {
    const auto children = object()->transform().children();
    for (vp::Transform* child : children) child->object()->setActive(false);
}

void GameManager::startCountdown() {
    stopCountdown();  // one countdown at a time
    // The first tick comes at once and already takes a second: 60 shows 59 right away, 0 after 59
    // s, and the time-up panel comes on the tick at 60 s.
    invokeRepeating(kCountdownCall, 0, kCountdownTick);
}

// Without a name, cancelInvoke drops each pending call, so a waiting GoBackSoundFunc or
// activeRewardedInterstitial is lost and is not brought back by startCountdown.
void GameManager::pauseCountdown() { cancelInvoke(); }

void GameManager::addCountdownTime(float seconds) {
    // A NaN or infinite time would never count down to 0, so the value is refused before it
    // reaches gamePlayTimer.
    if (!std::isfinite(seconds) || seconds < 0) {
        vp::log::error("GameManager: refused to add " + std::to_string(seconds) + " s to the countdown");
        return;
    }
    // From -0.5 with 30 added the result is 30, not 29.5; the restart ticks at once, so 29 is
    // shown.
    gamePlayTimer = std::max(gamePlayTimer, 0.0f) + seconds;
    startCountdown();
}

bool GameManager::countdownRunning() const { return isInvoking(kCountdownCall); }

void GameManager::stopCountdown() { cancelInvoke(kCountdownCall); }

void GameManager::checkTimer() {
    if (ended_) {  // a Resume after the end must not bring the time-up panel over the end panel
        stopCountdown();
        return;
    }
    // The panel comes one tick after 0 was shown. ended_ stays false here, so addCountdownTime can
    // still bring the level back into play.
    if (gamePlayTimer <= 0) {
        stopCountdown();
        gamePlayTimer = 0;
        if (UIManager* ui = hud("time-up panel")) ui->activatingPanels(kPanelTimeUp);
        return;
    }
    gamePlayTimer -= 1;
    if (UIManager* ui = hud("timer text")) ui->setGamePlayTimer(gamePlayTimer);
}

void GameManager::enableNightVision(bool val) {
    if (vp::ImageFilter* fx = nightVisionFX.get()) {
        fx->setEnabled(val);
        // The goggles brighten what the filter tints: the camera's own night-vision shader.
        if (auto* goggles = fx->object()->getComponent<NightVision>()) goggles->setEnabled(val);
    }
    setShown(binocular, val);
    if (!val) return;
    if (vp::AudioSource* source = audiosource.get()) {
        source->playOneShot(Buzzer);
        invoke("GoBackSoundFunc", kGoBackDelay);
    }
}

void GameManager::GoBackSoundFunc() {
    if (vp::AudioSource* source = audiosource.get()) source->playOneShot(GoBackClip);
}

void GameManager::enableMap(bool val) { setShown(_map, val); }

// Only counts; completion is not noticed until someone calls checkTask afterwards.
void GameManager::KillEnemyCountInc() { currentEnemyCount += 1; }

void GameManager::checkTask() {
    if (ended_) return;  // one end per level: a later trigger pays nothing
    LevelDesigning& level = currentLevel();
    // An exact match is needed, so a flag set on a level that does not ask for one blocks
    // completion as much as a missing flag does.
    if (taskTrigger != level.isTrigger) return;
    // With totalEnemyKill 3, two kills return here and the third passes; 0 passes without any
    // kill.
    if (currentEnemyCount < level.totalEnemyKill) return;
    // The children go inactive, not the manager's own object, which still has to run the delayed
    // panel and offer.
    if (dummyLevelNum != kLevelKeepingContent) disableAllLevels();
    levelComplete();
}

void GameManager::activatingCameraEnemy(bool val) { setShown(currentLevel().CamEnemyInstance, val); }

void GameManager::lockAllDoors() {
    LevelDesigning& level = currentLevel();
    // Levels without the door switch are left alone here, while OpenAllDoors works on whatever the
    // record lists.
    if (!level.isDoor) return;
    for (const auto& d : level.Doors) {
        DoorHandler* door = d ? d->getComponent<DoorHandler>() : nullptr;
        if (!door) {
            vp::log::error("GameManager: a door of level " + std::to_string(dummyLevelNum) + " has no DoorHandler");
            continue;
        }
        door->remainOpen = false;
        door->isOpen = false;
        door->islocked = true;
        door->isPickLock = false;
    }
}

// Clears only the lock flag: isOpen, remainOpen and isPickLock keep what lockAllDoors gave them.
void GameManager::OpenAllDoors() {
    for (const auto& d : currentLevel().Doors) {
        DoorHandler* door = d ? d->getComponent<DoorHandler>() : nullptr;
        if (door) door->islocked = false;
        else vp::log::error("GameManager: a door of level " + std::to_string(dummyLevelNum) + " has no DoorHandler");
    }
}

void GameManager::enableSecurityBeam(bool val) {
    // LaserBeam is looked up by its registered name, so this code needs no header for it and copes
    // with a build that lacks it.
    const vp::TypeInfo* laserType = vp::registry().find("LaserBeam");
    const auto& beams = currentLevel().laserNumber;
    for (const auto& b : beams) {
        vp::SceneObject* beam = b.get();
        if (!beam) continue;
        beam->setActive(val);
        // The box collider and the laser behaviour are searched on the beam's parent; a beam
        // without a parent skips both.
        vp::Transform* parentT = beam->transform().parent();
        vp::SceneObject* parent = parentT ? parentT->object() : nullptr;
        if (!parent) continue;
        if (vp::BoxCollider* box = parent->getComponent<vp::BoxCollider>()) box->setEnabled(val);
        if (!laserType) {
            vp::log::info("GameManager: no LaserBeam behaviour in this build, beam switch skipped");
        } else if (vp::Component* laser = parent->getComponent(*laserType)) {
            laser->setEnabled(val);
        }
    }
    // The size check keeps the index in range: a level with six beams or fewer has no seventh to
    // switch.
    if (beams.size() > static_cast<size_t>(kCapsuleBeam))
        if (vp::SceneObject* seventh = beams[kCapsuleBeam].get())
            if (vp::CapsuleCollider* capsule = seventh->getComponent<vp::CapsuleCollider>()) capsule->setEnabled(val);
}

void GameManager::levelComplete() {
    if (ended_) return;
    ended_ = true;
    holdSecretModeBack();
    stopCountdown();
    startRoutine(activeLevelEndPanel(LevelSelection::levelNumber == kLastLevel ? kPanelStoryComplete : kPanelLevelComplete),
                 "activeLevelEndPanel");
    auto& store = vp::prefs();
    const int unlocked = store.getInt(keys::kLevels);
    // Only finishing the highest unlocked level opens the next: with 3 stored, level 3 saves 4 and
    // a replay of level 2 changes nothing. The limit of 8 lets 9 be saved but nothing higher.
    if (unlocked == dummyLevelNum && unlocked <= 8) store.setInt(keys::kLevels, unlocked + 1);
    // The old totals are kept because the win moment is given both ends, such as 350 and 550.
    const int cashBefore = store.getInt(keys::kCash);
    store.setInt(keys::kCash, cashBefore + kCompletionCash);
    UIManager* ui = hud("level-end totals");
    if (ui) ui->setLevelEndCash(std::to_string(store.getInt(keys::kCash)));
    const int expBefore = store.getInt(keys::kExp);
    store.setInt(keys::kExp, expBefore + currentLevel().experience);
    if (ui) ui->setLevelEndExp(std::to_string(store.getInt(keys::kExp)));
    // The seconds before the panel are the win moment, where the scene has a stage for it.
    if (LevelEndMoment* moment = LevelEndMoment::Instance.get())
        moment->play(_player.get(), cashBefore, store.getInt(keys::kCash), expBefore, store.getInt(keys::kExp));
    playClip(&SoundManager::LevelComplete, "LevelComplete");
    // Comes 1 s in, before the end panel at 4 s; pauseCountdown cancels it while it is pending.
    invoke("activeRewardedInterstitial", kOfferDelay);
    logEvent("CompleteLevel" + std::to_string(LevelSelection::levelNumber));
}

void GameManager::levelFail() {
    if (ended_) return;
    ended_ = true;
    holdSecretModeBack();
    stopCountdown();
    if (UIManager* ui = hud("pause button")) ui->activatingPauseButton(false);
    startRoutine(activeLevelEndPanel(kPanelLevelFailed), "activeLevelEndPanel");
    playClip(&SoundManager::levelFail, "levelFail");
    logEvent("FailLevel" + std::to_string(LevelSelection::levelNumber));
}

vp::Routine GameManager::activeLevelEndPanel(int panelNo) {
    co_await vp::waitSeconds(kEndPanelDelay);
    // A missing ads manager skips the banner only; the panel step is still reached.
    if (auto* ads = vp::instanceOr(AdsManagerWrapper::Instance, "GameManager", "rectangle banner skipped"))
        ads->ShowRectBanner(kBannerBottomLeft, kMediumRectangle);
    if (UIManager* ui = hud("end panel")) ui->activatingPanels(panelNo);
}

void GameManager::activeRewardedInterstitial() {
    if (auto* ads = vp::instanceOr(AdsManagerWrapper::Instance, "GameManager", "rewarded-interstitial offer skipped"))
        ads->ShowRewardedInterStitialHandler();
}

void GameManager::StopPoliceAi() { vp::engine().setTimeScale(0.3f); }

void GameManager::PlayPoliceAi() { vp::engine().setTimeScale(1); }

void GameManager::Reward_On_Interstitial() {
    // Reads the store again, so a reward must be saved to the cash key before this is called.
    if (UIManager* ui = hud("cash text")) ui->setLevelEndCash(std::to_string(vp::prefs().getInt(keys::kCash)));
}

VP_REGISTER(GameManager) {
    type.base<vp::Behaviour>()
        .VP_SINGLETON(Instance)
        .VP_FIELD(dummyLevelNum)
        .VP_FIELD(gamePlayTimer)
        .VP_FIELD(currentEnemyCount)
        .VP_FIELD(taskTrigger)
        .VP_FIELD(nightVisionFX)
        .VP_FIELD(binocular)
        .VP_FIELD(_player)
        .VP_FIELD(mats)
        .VP_FIELD(levels)
        .VP_FIELD(_map)
        .VP_FIELD(SpecialAttackButton)
        .VP_FIELD(TestMode)
        .VP_FIELD(TestLevelNum)
        .VP_FIELD(Level_4_Arrows)
        .VP_FIELD(audiosource)
        .VP_FIELD(Buzzer)
        .VP_FIELD(GoBackClip)
        .VP_METHOD(setDarkMode)
        .VP_METHOD(initializeLevel)
        .VP_METHOD(enableCurrentLevel)
        .VP_METHOD(disableAllLevels)
        .VP_METHOD(checkTimer)
        .VP_METHOD(enableNightVision)
        .VP_METHOD(GoBackSoundFunc)
        .VP_METHOD(enableMap)
        .VP_METHOD(KillEnemyCountInc)
        .VP_METHOD(checkTask)
        .VP_METHOD(activatingCameraEnemy)
        .VP_METHOD(lockAllDoors)
        .VP_METHOD(OpenAllDoors)
        .VP_METHOD(enableSecurityBeam)
        .VP_METHOD(levelComplete)
        .VP_METHOD(levelFail)
        .VP_METHOD(activeRewardedInterstitial)
        .VP_METHOD(StopPoliceAi)
        .VP_METHOD(PlayPoliceAi)
        .VP_METHOD(Reward_On_Interstitial);
}

}  // namespace vorthane
