// UIManager: the story scene's HUD manager on the "Canvas": the in-play HUD (countdown,
// objective and task texts, pause, night-vision, door and combo buttons, alarm overlay) and the
// story panels, which are the canvas's children by index.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/behaviour.h"
#include "platform/engine/handle.h"
#include "platform/engine/object.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace vorthane {

class FadeHandler;

class UIManager : public vp::Behaviour {
public:
    // The scene's HUD manager.
    static inline vp::Ref<UIManager> Instance;

    // The saved experience, shown at level start.
    vp::Ref<vp::Text> txt_expirence;
    // The level countdown.
    vp::Ref<vp::Text> gamePlayTimer;
    // The level objective.
    vp::Ref<vp::Text> objectiveText;
    // Cash and experience totals on the level-complete panels.
    vp::Ref<vp::Text> txt_levelCompCash;
    vp::Ref<vp::Text> txt_levelCompExp;
    // The canvas's children in order; the index is the panel number.
    std::vector<vp::Ref<vp::SceneObject>> panels;
    // The screen fader on the same object.
    vp::Ref<FadeHandler> fadeHandler;
    // The button that opens a lock-picked door.
    vp::Ref<vp::SceneObject> doorOpneButton;
    // The alarm overlay.
    vp::Ref<vp::SceneObject> imgObject;
    // The night-vision button.
    vp::Ref<vp::SceneObject> btnNightVision;
    // The one-line current-task message.
    vp::Ref<vp::Text> currentTaskText;
    // The combo attack button and its charge gauge.
    vp::Ref<vp::Button> comboButton;
    vp::Ref<vp::Image> comboFillerImage;
    // The HUD's pause button.
    vp::Ref<vp::SceneObject> pauseButton;
    // The time-up panel's health and time offer pictures.
    vp::Ref<vp::SceneObject> imgHealth;
    vp::Ref<vp::SceneObject> imgTime;
    // The warning shown by a warning trigger.
    vp::Ref<vp::SceneObject> WarningText;
    // The bribe offer.
    vp::Ref<vp::SceneObject> BribeDialogue;
    vp::Ref<vp::SceneObject> BribeButton;
    // The rating prompt.
    vp::Ref<vp::SceneObject> RateUsPrefab;
    // Set once the player re-opened the objective during play.
    bool Help = false;

    // Registers (a second HUD manager removes its object).
    void awake() override;
    // Experience text, panels, objective panel, fader, pause button.
    void onEnable() override;
    // Frees the Instance slot when this is the registered HUD manager.
    void onDestroy() override;

    // Shows panel `val` and panel 0, hides every other panel.
    void activatingPanels(int val);
    // Shows `val` seconds on the countdown text.
    void setGamePlayTimer(float val);
    // "MM:SS" of whole seconds (minutes may pass two digits); a negative or unreadable time reads
    // "00:00".
    std::string convertFloatToTimer(float val);
    // Alarm overlay on or off: raises the alarm event; plays the alarm when on.
    void activatingAlarmImageEffect(bool val);
    // Handler of every named HUD and panel button; always plays the button click. "RateUs" and
    // "MoreApps" open the settings "storePageUrl" and "moreAppsUrl".
    void btnEvents(std::string name);
    // Night vision, beams, go-back task text, hides the button, shows the guide arrows.
    void activatingNightVision();
    // Combo button not interactable, gauge emptied.
    void comboButtonPressed();
    // Set the objective, current-task, level-end cash and level-end experience texts.
    void setObjectiveText(std::string txt);
    void setCurrentTaskText(std::string txt);
    // Shows the play HUD's control HudPanel/`name` (a level's lesson brings its control in).
    void showControl(std::string name);
    void setLevelEndCash(std::string txt);
    void setLevelEndExp(std::string txt);
    // Shows or hides the current-task text's object, the pause button, the door button.
    void activatingCurrentTaskText(bool val);
    void activatingPauseButton(bool val);
    void doorButtonActivation(bool val);
    // The saved "Exp" on the experience text.
    void setGamePlayExperience();
    // Rebuilds `panels` from this object's children.
    void fetchPanels();

private:
    // One handler per named button of btnEvents (the click is played by btnEvents).
    void onPause();          // stops the level's timed calls, time scale 0, pause panel
    void onResume();         // time scale 1, countdown restarted, HUD only
    void onRestart();        // rectangle banner off, time scale 1, the scene before this one
    void onHome();           // rectangle banner off, time scale 1, the main menu
    void onRateUs();         // the store page
    void onRewardedVideo();  // a rewarded video paying the second chance
    void onObjectiveOk();    // countdown, minimap, HUD, first-time transition, gameplay music
    void onNext();           // rectangle banner off, rating prompt
    void onMoreApps();       // the developer's page
    void onObjectiveShow();  // stops the level's timed calls, objective panel over the others
};

}  // namespace vorthane
