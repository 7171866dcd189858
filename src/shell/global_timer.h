// GlobalTimer: the persistent loader and secret-mode countdown. It shows the loading panel while
// an asynchronous load runs, counts the once-per-installation countdown down in game time and,
// when it runs out, counts 3-2-1 in real time and opens the secret mode.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/behaviour.h"
#include "platform/engine/handle.h"
#include "platform/engine/object.h"
#include "platform/scene/scene_manager.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace vorthane {

// Where the countdown display sits in the scene called `name`, and the sort order its canvas
// takes there: below the scene's own canvases it hides behind the panels they open; by default
// just under the loader's own panels (the loading, pause and mode-unlocked screens at 90).
struct TimerAnchors {
    std::string name;
    vp::Ref<vp::SceneObject> RectTrans;
    int sortOrder = 89;
};

class GlobalTimer : public vp::Behaviour {
public:
    // The registered object (the first one created).
    static inline vp::Ref<GlobalTimer> Instance;

    // Full length of the secret-mode countdown, and the seconds left.
    float maxGlobalTimer = 600;
    float currentGlobalTimer = 0;
    // The countdown stands still.
    bool IsTimerStop = false;
    // The countdown display and its "MM:SS" text.
    vp::Ref<vp::Image> TimerImage;
    vp::Ref<vp::Text> TimerText;
    // Where the display sits in each scene, by scene name.
    std::vector<TimerAnchors> timerImageAnchors;
    // Scene indices of the load operations.
    int secretModeIndex = 7;
    int gamePlayIndex = 4;
    int homeIndex = 2;
    int racingModeIndex = 8;
    // The loading, pause and mode-unlocked panels, and the mode-unlocked panel's OK button.
    vp::Ref<vp::SceneObject> loadingScreen;
    vp::Ref<vp::SceneObject> pauseScreen;
    vp::Ref<vp::SceneObject> modeUnlockedScreen;
    vp::Ref<vp::SceneObject> OkButton;
    // The asynchronous load in progress (null when none).
    std::shared_ptr<vp::SceneLoad> LoaderSync;
    // While set, LoadingFiller's fill amount follows LoaderSync's progress.
    bool IsLoading = false;
    vp::Ref<vp::Image> LoadingFiller;
    // The 3-2-1 count before the secret mode opens.
    vp::Ref<vp::Text> timeText;
    // Faded by OpacityTime.
    vp::Ref<vp::CanvasGroup> _CanvasGroup;

    // Registers the first object and keeps it across scene loads; a later copy destroys itself.
    void awake() override;
    // Starts (or stops) the countdown from "SecretModeUnlocked" and listens for scene loads.
    void start() override;
    // Runs the countdown and moves the loading filler.
    void update() override;
    void onDestroy() override;

    // Show / hide the pause panel; time scale 0 / 1.
    void PauseGame();
    void ResumeGame();
    // Asynchronous loads of secretModeIndex, homeIndex and racingModeIndex behind the loading panel.
    void RestartGame();
    void Home();
    void LoadRacingMode();
    // The secret mode behind the loading panel; hides the mode-unlocked panel.
    void LoadSecretMode();
    // Scene 5 when "FirstTimeCutScenePlayed" is 1, else scene 4, behind the loading panel.
    void LoadMainGamePlay();
    // LoadMainGamePlay after `t` seconds of game time.
    void LoadGamePlayWithTime(float t);
    // Set IsLoading.
    void SetBool(bool b);
    void SetBool2(bool b);
    // Canvas group alpha = v; it takes the pointer while v is not 0.
    void OpacityTime(float v);
    // Shows OkButton after `t` seconds of game time.
    void EnableObjectWithTime(float t);
    // Shows OkButton (the timed call of EnableObjectWithTime).
    void showOkButton();
    // Moves the countdown display to the anchor named like the active scene and gives its canvas
    // the anchor's sort order (no anchor: it stays).
    void koiBmathod();
    // The 3-2-1 count in real time, then LoadSecretMode.
    vp::Routine unlockRoutine();
    // Holds the secret-mode opening back (the countdown stops at 00:00) until every hold is
    // released: a story level's end keeps its panel up until the player leaves the level.
    void holdUnlock();
    // Releases one hold; the last release lets a run-out countdown open the secret mode.
    void releaseUnlock();
    // Whether something holds the opening back.
    bool unlockHeld() const { return unlockHolds_ > 0; }

private:
    void startLoad(int index);
    void sceneLoaded(int index);
    void countDown();
    bool duplicate_ = false;
    int listener_ = 0;
    int unlockHolds_ = 0;
};

}  // namespace vorthane
