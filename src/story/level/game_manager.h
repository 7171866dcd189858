// GameManager: the story scene's level manager, on the level root. Shows the chosen level, places
// the player, runs the countdown, decides completion, pays the reward and unlocks the next level.
#pragma once

#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/behaviour.h"
#include "platform/engine/handle.h"
#include "platform/engine/object.h"
#include "platform/render/image_filter.h"
#include "platform/render/material.h"
#include "story/level/level_designing.h"

namespace vorthane {

class GameManager : public vp::Behaviour {
public:
    // The scene's level manager.
    static inline vp::Ref<GameManager> Instance;

    // Index of the current level (into `levels` and the level root's children).
    int dummyLevelNum = 0;
    // Remaining level time, seconds.
    float gamePlayTimer = 0;
    // Kills counted so far.
    int currentEnemyCount = 0;
    // Set by the completion triggers.
    bool taskTrigger = false;
    // The main camera's night-vision filter (looked up at level start).
    vp::Ref<vp::ImageFilter> nightVisionFX;
    // The binocular overlay shown with night vision.
    vp::Ref<vp::SceneObject> binocular;
    // The player character.
    vp::Ref<vp::SceneObject> _player;
    // The materials whose lighting the dark mode changes.
    std::vector<vp::Ref<vp::Material>> mats;

private:
    float defaultLightStrength = 1.0f;
    float defaultEmission = 0.45f;
    float darkLightStrength = 0.25f;
    float darkEmission = 0.1f;

public:
    // One record per level, by level number.
    std::vector<LevelDesigning> levels;
    // The minimap.
    vp::Ref<vp::SceneObject> _map;
    // The special-power button.
    vp::Ref<vp::SceneObject> SpecialAttackButton;
    // Designer switch: start TestLevelNum and store it as "Levels".
    bool TestMode = false;
    int TestLevelNum = 0;
    // Guide arrows of the night-vision level.
    vp::Ref<vp::SceneObject> Level_4_Arrows;
    // The night-vision cue sounds.
    vp::Ref<vp::AudioSource> audiosource;
    vp::Ref<vp::AudioClip> Buzzer;
    vp::Ref<vp::AudioClip> GoBackClip;

    // The record of level dummyLevelNum (an empty record, logged, when there is none).
    LevelDesigning& currentLevel();

    // Time scale 1, registers (a second manager removes itself), lights not dark.
    void awake() override;
    // Picks the level (test mode or the selected one) and starts it.
    void onEnable() override;
    // Time scale 1, logs StartLevel<n>, special-power button off on level 0, deletes "Weapon".
    void start() override;
    // Frees the Instance slot when this is the registered manager.
    void onDestroy() override;

    // Sets "_LightStrength" and "_Emission" of every material in mats to the dark or default values.
    void setDarkMode(bool val);
    // Starts level `val`: cut-scene, inventory, timer, player placement, lighting, content, objective.
    void initializeLevel(int val);
    // Each child of the level root is active exactly when its index is `val`.
    void enableCurrentLevel(int val);
    // Deactivates every child of the level root.
    void disableAllLevels();
    // One countdown tick: at 0 or below stops and shows the time-up panel, else -1 s and shows it;
    // after the level has ended it only stops itself.
    void checkTimer();
    // (Re)starts the countdown: first tick now, then one every second; never two at once.
    void startCountdown();
    // Pauses the level: stops the countdown and every other pending timed call of the manager.
    void pauseCountdown();
    // Adds `seconds` to the remaining time (counting from 0 once it has run out) and restarts the
    // countdown; a non-finite or negative amount is refused with a log line.
    void addCountdownTime(float seconds);
    // Whether the countdown is ticking.
    bool countdownRunning() const;
    // Night vision on (filter and the camera's NightVision, binocular, buzzer, go-back clip 2 s
    // later) or off.
    void enableNightVision(bool val);
    // Shows or hides the minimap.
    void enableMap(bool val);
    // Counts one kill.
    void KillEnemyCountInc();
    // Completes the level when the task flag matches and enough kills are counted.
    void checkTask();
    // Shows or hides the level's police group.
    void activatingCameraEnemy(bool val);
    // Locks every door of a door level.
    void lockAllDoors();
    // Unlocks every door of the level.
    void OpenAllDoors();
    // Switches the level's security beams (and their colliders and LaserBeam behaviours).
    void enableSecurityBeam(bool val);
    // Ends the level in success: end panel after 4 s, unlock, cash, experience, offer, analytics
    // (once per level: a second end of either kind does nothing).
    void levelComplete();
    // Ends the level in failure: failed panel after 4 s, sound, analytics (once per level).
    void levelFail();
    // Asks the ads manager for its rewarded-interstitial offer.
    void activeRewardedInterstitial();
    // Time scale 0.3.
    void StopPoliceAi();
    // Time scale 1.
    void PlayPoliceAi();
    // Refreshes the level-complete cash text from the saved "Cash".
    void Reward_On_Interstitial();
    // Plays GoBackClip once on audiosource (timed call).
    void GoBackSoundFunc();

    // Stops the countdown only (a mini-game holds it while its own runs); startCountdown resumes.
    void stopCountdown();

private:
    vp::Routine activeLevelEndPanel(int panelNo);
    // From the level's end until the scene goes, a run-out secret-mode countdown waits, so the
    // end panel is shown and stays until the player leaves (the time scale 0 of its 3-2-1 would
    // otherwise freeze the 4 s before the panel for good).
    void holdSecretModeBack();
    void releaseSecretModeHold();
    bool holdsSecretMode_ = false;
    bool ended_ = false;  // the level has ended (complete or failed); later ends and ticks do nothing
};

}  // namespace vorthane
