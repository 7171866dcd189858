// FightManager: the fighting-game engine's manager of a scene. It runs the screen sequence
// (intro, main menu, fighter selection, stage selection, loading, battle, results, and the
// network menus), holds the fighter and stage catalogue, each player's chosen fighter, the
// selected stage, the story-mode flag and the settings, plays the screens' music and sounds, and
// runs delayed actions in game time.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/behaviour.h"
#include "platform/engine/handle.h"
#include "platform/engine/math.h"
#include "platform/fighting/fight_input.h"
#include "platform/fighting/fighter_data.h"
#include "platform/fighting/loading_battle_screen.h"

namespace vp {

class SceneObject;
class Canvas;

namespace fighting {

class FightScreen;
class FightStage;
class InputController;

// The stage a battle is fought on: its name, its arena object and its music.
struct SelectedStage {
    std::string name;
    Ref<SceneObject> prefab;
    Ref<AudioClip> music;
};

class FightManager : public Behaviour {
public:
    // The registered manager of the running scene (the first one).
    static inline Ref<FightManager> Instance;

    // The roster file, under the content folder: the catalogue's fighters.
    std::string rosterPath = "packs/assets/fighting/roster.json";
    // Where the stages are looked for (every FightStage below it, in order); the whole scene when unset.
    Ref<SceneObject> stagesRoot;
    // The screens of the sequence (any may be missing; a move to a missing one logs and stays).
    Ref<FightScreen> introScreen, mainMenuScreen, characterSelectionScreen, stageSelectionScreen;
    Ref<LoadingBattleScreen> loadingScreen;
    Ref<FightScreen> battleScreen, winScreen, loseScreen, networkOptionsScreen, roomMatchScreen;
    // The first screen of the single-player story (a story video, say); none: the story starts at
    // the fighter selection.
    Ref<FightScreen> storyScreen;
    // The canvas the screens draw on.
    Ref<Canvas> canvas;
    // The players of music and of sound effects.
    Ref<AudioSource> musicSource, soundSource;
    // An on-screen controller whose controls join player 1's (optional).
    Ref<InputController> inputController;

    // Settings.
    bool storyMode = false;          // the single-player story run (one player picks both fighters)
    bool player2IsCpu = true;        // player 2 is played by the CPU
    bool soundEffects = true;        // sound effects on
    bool musicOn = true;             // music on
    bool wrapInput = true;           // menu cursors wrap at the edges
    bool bluetoothAddon = false;     // the bluetooth add-on is installed
    int networkPort = 50000;         // the port of network battles
    Vec3 cameraPosition{0, 1.3f, -5.2f};   // the camera's initial place on the menus
    Vec3 cameraRotation{6, 0, 0};          // its initial rotation (Euler degrees)
    float cameraFieldOfView = 50;          // its initial field of view
    float loadingSeconds = 2;        // how long the loading screen stands before the battle
    float resultsDelay = 2.5f;       // seconds between the end of a match and its result screen
    int versusCpuLevel = -1;         // -1: the CPU's level comes from the stage

    // The selected stage and each player's chosen fighter (catalogue index, -1 none).
    SelectedStage selectedStage;
    int chosenPlayer1 = -1, chosenPlayer2 = -1;
    // The result of the last match: 1 player 1 won, 2 player 2 won, 0 a draw, -1 none yet.
    int lastWinner = -1;

    // Claims Instance; loads the catalogue.
    void awake() override;
    void onDestroy() override;
    // Hides every screen and opens the first one (intro, else main menu).
    void start() override;
    // Runs due delayed actions.
    void update() override;
    // Hands the shown screen both players' menu controls.
    void fixedUpdate() override;

    // The fighter catalogue (the roster's fighters, in order).
    const std::vector<FighterData>& fighters() const { return roster_.fighters; }
    // The roster the catalogue comes from.
    const Roster& roster() const { return roster_; }
    // The stage catalogue (found on first use).
    const std::vector<Ref<FightStage>>& stages();
    // The stage marker on the selected stage's arena, or nullptr.
    FightStage* selectedStageData() const;

    // The screen shown now, or nullptr.
    FightScreen* currentScreen() const { return current_.get(); }
    // Hides the shown screen and shows `screen` (logs and stays when it is missing).
    void openScreen(FightScreen* screen, const char* what);
    // The moves of the sequence.
    void openIntro();
    void openMainMenu();
    void openCharacterSelection();
    void openVersus();  // fighter selection with a second player on the keys
    void openStory();   // the single-player story: its first screen, then one fighter to choose
    void openStageSelection();
    void openNetworkOptions();
    void openRoomMatch();
    // The loading screen, then the battle after loadingSeconds.
    void startLoading();
    // Shows the selected stage's arena and the battle screen.
    void openBattle();
    // The result screen of a match that `winner` (1, 2, 0 draw) won.
    void openResults(int winner);

    // The chosen fighter of player 1 or 2 (catalogue index, -1 none).
    int chosenFighter(int player) const;
    // Records player 1's or 2's choice (-1 clears it).
    void setChosenFighter(int player, int fighter);
    // The fighter player 2 fights with: its choice, else the stage's opponent, else the next one.
    int opponentFighter() const;
    // The CPU's level of a battle on the selected stage (-1: player 2 is no CPU).
    int battleCpuLevel() const;

    // Plays a sound effect (when they are on) / music (looping, when on); stops the effects.
    void playSoundFX(AudioClip* clip);
    void playMusic(AudioClip* clip);
    void stopSounds();
    // Runs `action` after `seconds` of game time (dropped with the manager).
    void delayedAction(double seconds, std::function<void()> action);
    // After `seconds`, plays `music` (playMusic) and then `soundFX` (playSoundFX); a null clip is
    // skipped. A screen's opening sounds.
    void playAfter(double seconds, AudioClip* music, AudioClip* soundFX);
    // How many delayed actions wait.
    int pendingActions() const { return static_cast<int>(actions_.size()); }

    // Player 1's or 2's menu and battle controls this frame (keys, pad, and the on-screen controller).
    InputBits readPlayer(int player) const;

private:
    struct Delayed {
        double due;
        std::function<void()> action;
    };
    Roster roster_;
    std::vector<Ref<FightStage>> stages_;
    bool stagesFound_ = false;
    Ref<FightScreen> current_;
    std::vector<Delayed> actions_;
    double clock_ = 0;
    InputBits previous_[2] = {0, 0};
    bool freshScreen_ = false;
};

}  // namespace fighting
}  // namespace vp
