/*
 * Drives the story scene's HUD and panels. Named button presses come in through btnEvents, which
 * finds the handler in a table, runs it and then plays the click. The handlers steer the countdown
 * and level effects through GameManager, freeze play through the engine's time scale, and switch
 * panels by number. A panel number is a child position under the canvas, so it depends on the
 * scene's layout; onEnable refills the list before it first switches panels. Where a reference is
 * missing, that step is skipped and the rest of the handler still runs.
 */
#include "story/level/ui_manager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string_view>
#include <unordered_map>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/settings.h"
#include "platform/engine/singleton.h"
#include "platform/prefs/prefs.h"
#include "platform/reflect/registry.h"
#include "platform/scene/scene_manager.h"
#include "platform/sdk/browser.h"
#include "services/ads_manager_wrapper.h"  // meets: AdsManagerWrapper's singleton
#include "services/store_links.h"  // meets: the store addresses of the settings
#include "shell/events_handler.h"  // meets: EventsHandler's program-wide events
#include "shell/level_selection.h"  // meets: LevelSelection's chosen level (a program-wide static)
#include "shell/progress_keys.h"  // meets: the store's keys
#include "shell/sound_manager.h"  // meets: SoundManager's singleton
#include "story/level/game_manager.h"
#include "ui/fade_handler.h"  // meets: FadeHandler's singleton
#include "economy/rewarded_video_enable.h"  // meets: RewardedVideoEnable's reward, paid when a video closes
#include "shell/scene_numbers.h"  // meets: the scene catalogue's build indices

namespace vorthane {

namespace {

constexpr int kPanelHud = 0;
constexpr int kPanelPause = 1;
// Must match the order of the canvas's children: inserting a child ahead of the objective panel
// shifts this number. onObjectiveShow uses it directly on the Canvas, the others through the
// panels list.
constexpr int kPanelObjective = 5;

// Where the "RateUs" and "MoreApps" buttons lead.

void setShown(const vp::Ref<vp::SceneObject>& o, bool shown) {
    if (vp::SceneObject* obj = o.get()) obj->setActive(shown);
}

void setText(const vp::Ref<vp::Text>& t, const std::string& value) {
    if (vp::Text* text = t.get()) text->setText(value);
}

// Logs the skipped step and returns null, so callers test the result and still do the work that
// needs no manager.
GameManager* levelManager(const std::string& step) {
    GameManager* gm = GameManager::Instance.get();
    if (!gm) vp::log::error("UIManager: no GameManager, " + step + " skipped");
    return gm;
}

void hideRectBanner() {
    if (auto* ads = vp::instanceOr(AdsManagerWrapper::Instance, "UIManager", "rectangle banner not hidden"))
        ads->HideRectBanner();
}

}  // namespace

void UIManager::awake() { vp::claimSingleton(Instance, this, false); }

void UIManager::onDestroy() {
    if (Instance.get() == this) Instance = nullptr;
}

void UIManager::onEnable() {
    // An instance that did not get the slot in awake stops here, before it can switch panels or
    // write texts.
    if (Instance.get() != this) return;
    setGamePlayExperience();
    // Has to come before the panel switch below, which only loops over this list.
    fetchPanels();
    activatingPanels(kPanelObjective);
    fadeHandler = object()->getComponent<FadeHandler>();
    if (!fadeHandler) vp::log::error("UIManager: no FadeHandler on " + object()->name);
    activatingPauseButton(true);
}

void UIManager::activatingPanels(int val) {
    for (size_t i = 0; i < panels.size(); ++i) {
        const int index = static_cast<int>(i);
        // The HUD stays on beside the chosen panel, so passing 0 leaves the HUD alone, and so does
        // a number outside the list.
        setShown(panels[i], index == val || index == kPanelHud);
    }
}

void UIManager::setGamePlayTimer(float val) { setText(gamePlayTimer, convertFloatToTimer(val)); }

std::string UIManager::convertFloatToTimer(float val) {
    // Comparisons with NaN are false, so the negated form catches it where `val <= 0` would let it
    // through.
    if (!(val > 0)) val = 0;                // negative and NaN
    val = std::min(val, 99999.0f * 60.0f);  // stays inside an int and the buffer
    // Fractions are cut, not rounded: 125.7 gives 2 minutes and 5 seconds, "02:05", and 59.9 still
    // reads "00:59".
    const int minutes = static_cast<int>(std::floor(val / 60.0f));
    const int seconds = static_cast<int>(std::fmod(val, 60.0f));
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%02d:%02d", minutes, seconds);
    return buffer;
}

void UIManager::activatingAlarmImageEffect(bool val) {
    setShown(imgObject, val);
    // Raised for switching off as well as on, with the level number, so listeners can undo what
    // they did; only the sound below is limited to switching on.
    EventsHandler::alarmActivate.raise(LevelSelection::levelNumber, val);
    if (!val) return;
    if (auto* sound = vp::instanceOr(SoundManager::Instance, "UIManager", "alarm not played"))
        sound->playSoundEffect(sound->alarm_.get());
}

void UIManager::btnEvents(std::string name) {
    using Handler = void (UIManager::*)();
    // Built on the first press and kept. The string_view keys point at literals, which live as
    // long as the program; a key made from a temporary string would dangle. A new button needs a
    // row here.
    static const std::unordered_map<std::string_view, Handler> kButtons{
        {"Pause", &UIManager::onPause},
        {"Resume", &UIManager::onResume},
        {"Restart", &UIManager::onRestart},
        {"Home", &UIManager::onHome},
        {"RateUs", &UIManager::onRateUs},
        {"RewardedVideo", &UIManager::onRewardedVideo},
        {"ObjectiveOk", &UIManager::onObjectiveOk},
        {"Next", &UIManager::onNext},
        {"MoreApps", &UIManager::onMoreApps},
        {"ObjectiveShow", &UIManager::onObjectiveShow},
    };
    // The handler runs before the click, so the click sounds after any time scale change or scene
    // request the handler made.
    if (const auto it = kButtons.find(name); it != kButtons.end()) (this->*it->second)();
    else vp::log::info("UIManager: no button named \"" + name + "\", only the click plays");
    if (auto* sound = vp::instanceOr(SoundManager::Instance, "UIManager", "button click skipped"))
        sound->playButtonEffect();
}

void UIManager::onPause() {
    if (GameManager* gm = levelManager("Pause")) gm->pauseCountdown();
    // Freezes game time until onResume, onRestart or onHome sets the scale back to 1.
    vp::engine().setTimeScale(0);
    activatingPanels(kPanelPause);
}

void UIManager::onResume() {
    vp::engine().setTimeScale(1);
    if (GameManager* gm = levelManager("Resume")) gm->startCountdown();
    activatingPanels(kPanelHud);
}

void UIManager::onRestart() {
    hideRectBanner();
    // The scale may still be 0 from onPause, and it belongs to the engine rather than to this
    // scene, so it is restored before leaving.
    vp::engine().setTimeScale(1);
    // Relative to the build order: from index 5 this loads index 4, so moving scenes in that order
    // changes what a restart opens.
    vp::scenes().requestLoad(vp::scenes().activeIndex() - 1);
}

void UIManager::onHome() {
    hideRectBanner();
    vp::engine().setTimeScale(1);
    vp::scenes().requestLoad(scene_numbers::kMainMenu);
}

void UIManager::onRateUs() { vp::sdk::browser().open(gameStorePage()); }

void UIManager::onRewardedVideo() {
    if (auto* ads = vp::instanceOr(AdsManagerWrapper::Instance, "UIManager", "rewarded video skipped"))
        ads->ShowRewardedVideo([] { RewardedVideoEnable::GiveReward(); });
}

void UIManager::onObjectiveOk() {
    if (GameManager* gm = levelManager("ObjectiveOk")) {
        gm->startCountdown();
        // The map is on for each level number except 0.
        gm->enableMap(LevelSelection::levelNumber != 0);
    }
    activatingPanels(kPanelHud);
    // onObjectiveShow sets Help and nothing here clears it, so the fade plays only on
    // confirmations made before the player re-opened the objective.
    if (!Help) {
        if (FadeHandler* fade = fadeHandler.get()) fade->FadingIn();
        else vp::log::error("UIManager: no FadeHandler, transition skipped");
    }
    if (SoundManager* sound = SoundManager::Instance.get()) {
        if (vp::AudioSource* music = sound->musicPlayer.get()) {
            music->clip = sound->gamePlayClip;
            music->play();
        }
    } else {
        vp::log::error("UIManager: no SoundManager, gameplay music skipped");
    }
}

void UIManager::onNext() {
    hideRectBanner();
    setShown(RateUsPrefab, true);
}

void UIManager::onMoreApps() { vp::sdk::browser().open(moreAppsPage()); }

void UIManager::onObjectiveShow() {
    if (GameManager* gm = levelManager("ObjectiveShow")) gm->pauseCountdown();
    Help = true;
    if (vp::SceneObject* canvas = vp::engine().find("Canvas")) {
        // Reads the canvas directly and only switches the panel on; activatingPanels would hide
        // whatever else is showing. Index 5 needs at least six children, hence the size check.
        const auto& children = canvas->transform().children();
        if (children.size() > static_cast<size_t>(kPanelObjective)) children[kPanelObjective]->object()->setActive(true);
        else vp::log::error("UIManager: the Canvas has no objective panel");
    } else {
        vp::log::error("UIManager: no Canvas for the objective panel");
    }
}

void UIManager::activatingNightVision() {
    // Fetched once and tested twice: without a manager the task text still appears and the button
    // still goes, while the beams, night vision and arrows are left out.
    GameManager* gm = levelManager("night vision");
    if (gm) {
        gm->enableNightVision(true);
        gm->enableSecurityBeam(true);
    }
    setCurrentTaskText("Go back and disable the security system");
    activatingCurrentTaskText(true);
    setShown(btnNightVision, false);
    if (gm) setShown(gm->Level_4_Arrows, true);
}

void UIManager::comboButtonPressed() {
    if (vp::Button* button = comboButton.get()) button->interactable = false;
    if (vp::Image* fill = comboFillerImage.get()) fill->setFillAmount(0);
}

void UIManager::setObjectiveText(std::string txt) { setText(objectiveText, txt); }
void UIManager::setCurrentTaskText(std::string txt) { setText(currentTaskText, txt); }

void UIManager::showControl(std::string name) {
    // Searches by path from this object's own transform, so the HUD panel has to keep the name
    // "HudPanel" whatever its panel number.
    vp::Transform* control = transform().find("HudPanel/" + name);
    if (!control) {
        vp::log::error("UIManager: no HUD control " + name + " to show");
        return;
    }
    control->object()->setActive(true);
}
void UIManager::setLevelEndCash(std::string txt) { setText(txt_levelCompCash, txt); }
void UIManager::setLevelEndExp(std::string txt) { setText(txt_levelCompExp, txt); }

void UIManager::activatingCurrentTaskText(bool val) {
    if (vp::Text* text = currentTaskText.get()) text->object()->setActive(val);
}

void UIManager::activatingPauseButton(bool val) { setShown(pauseButton, val); }

void UIManager::doorButtonActivation(bool val) { setShown(doorOpneButton, val); }

// Reads the store once per call, so a total saved later shows only after another call.
void UIManager::setGamePlayExperience() { setText(txt_expirence, std::to_string(vp::prefs().getInt(keys::kExp))); }

void UIManager::fetchPanels() {
    // onEnable can run again, and appending would list the children twice: with six children,
    // index 6 would be the HUD once more, and activatingPanels would hide it.
    panels.clear();
    for (vp::Transform* child : object()->transform().children()) panels.emplace_back(child->object());
}

VP_REGISTER(UIManager) {
    type.base<vp::Behaviour>()
        .VP_SINGLETON(Instance)
        .VP_FIELD(txt_expirence)
        .VP_FIELD(gamePlayTimer)
        .VP_FIELD(objectiveText)
        .VP_FIELD(txt_levelCompCash)
        .VP_FIELD(txt_levelCompExp)
        .VP_FIELD(panels)
        .VP_FIELD(fadeHandler)
        .VP_FIELD(doorOpneButton)
        .VP_FIELD(imgObject)
        .VP_FIELD(btnNightVision)
        .VP_FIELD(currentTaskText)
        .VP_FIELD(comboButton)
        .VP_FIELD(comboFillerImage)
        .VP_FIELD(pauseButton)
        .VP_FIELD(imgHealth)
        .VP_FIELD(imgTime)
        .VP_FIELD(WarningText)
        .VP_FIELD(BribeDialogue)
        .VP_FIELD(BribeButton)
        .VP_FIELD(RateUsPrefab)
        .VP_FIELD(Help)
        .VP_METHOD(activatingPanels)
        .VP_METHOD(setGamePlayTimer)
        .VP_METHOD(convertFloatToTimer)
        .VP_METHOD(activatingAlarmImageEffect)
        .VP_METHOD(btnEvents)
        .VP_METHOD(activatingNightVision)
        .VP_METHOD(showControl)
        .VP_METHOD(comboButtonPressed)
        .VP_METHOD(setObjectiveText)
        .VP_METHOD(setCurrentTaskText)
        .VP_METHOD(setLevelEndCash)
        .VP_METHOD(setLevelEndExp)
        .VP_METHOD(activatingCurrentTaskText)
        .VP_METHOD(activatingPauseButton)
        .VP_METHOD(doorButtonActivation)
        .VP_METHOD(setGamePlayExperience)
        .VP_METHOD(fetchPanels);
}

}  // namespace vorthane
