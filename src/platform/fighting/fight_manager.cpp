/*
 * Moves the game from screen to screen and keeps the choices that the next battle reads. Every
 * change of screen goes through openScreen(), which hides the old screen, records the new one and
 * shows it. update() advances a private clock and runs the delayed actions due on it, which is how
 * loading leads to the battle; fixedUpdate() feeds the shown screen the previous and current
 * controls, so that it can tell a new press from a held button. The selected stage supplies the
 * arena, the music and the fallbacks for opponent and CPU level.
 */
#include "platform/fighting/fight_manager.h"

#include <algorithm>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/object.h"
#include "platform/engine/singleton.h"
#include "platform/fighting/battle_runner.h"
#include "platform/fighting/fight_screen.h"
#include "platform/fighting/fight_stage.h"
#include "platform/fighting/input_controller.h"
#include "platform/input/input.h"
#include "platform/reflect/registry.h"
#include "platform/scene/resources.h"
#include "platform/ui/canvas.h"

namespace vp::fighting {

void FightManager::awake() {
    // A manager that fails to claim Instance stops here and keeps an empty roster.
    if (!claimSingleton(Instance, this, false)) return;
    const std::string path = resources().contentDir() + "/" + rosterPath;
    if (!loadRosterFile(path, roster_)) log::error("FightManager: no roster, the fighter catalogue is empty");
}

void FightManager::onDestroy() {
    // Only the holder clears Instance, so destroying a duplicate leaves the real manager
    // registered.
    if (Instance.get() == this) Instance = nullptr;
}

void FightManager::start() {
    FightScreen* all[] = {introScreen.get(),   mainMenuScreen.get(), characterSelectionScreen.get(), storyScreen.get(),
                          stageSelectionScreen.get(), loadingScreen.get(), battleScreen.get(),
                          winScreen.get(),     loseScreen.get(),     networkOptionsScreen.get(),
                          roomMatchScreen.get()};
    // current_ is still unset here, so openScreen() would not hide screens that the scene left
    // showing.
    for (FightScreen* s : all)
        if (s && s->isShown()) s->OnHide();
    // The arenas stand only in a battle (the first stands by default, for scenes without screens).
    for (const Ref<FightStage>& stage : stages())
        if (FightStage* s = stage.get()) s->object()->setActive(false);
    if (introScreen) openIntro();
    else openMainMenu();
}

void FightManager::update() {
    // Delays follow the engine's deltaTime, added up here, not a wall clock. At most 64 actions
    // run per update, so one that keeps queuing itself with no delay can't hang the frame; the
    // rest wait for the next update.
    clock_ += engine().time().deltaTime;
    // Actions may add actions; run what is due now, in order of their due time.
    for (int guard = 0; guard < 64 && !actions_.empty(); ++guard) {
        // min_element returns the first of equal due times, so actions due together run in the
        // order they were added. playAfter() relies on this to start music before the sound.
        auto next = std::min_element(actions_.begin(), actions_.end(),
                                     [](const Delayed& a, const Delayed& b) { return a.due < b.due; });
        // The small margin absorbs rounding built up by summing frame times.
        if (next->due > clock_ + 1e-9) break;
        // The action is moved out and erased before it runs, because it may add to actions_ and
        // invalidate the iterator.
        std::function<void()> action = std::move(next->action);
        actions_.erase(next);
        action();
    }
}

void FightManager::fixedUpdate() {
    // Both players are read once, before the screen runs, so it sees one consistent pair. If the
    // screen opens another during its update, the new one gets its own baseline on the next fixed
    // step.
    const InputBits now[2] = {readPlayer(1), readPlayer(2)};
    // A screen opens without the presses that opened it: what is held then counts as held before.
    if (freshScreen_) previous_[0] = now[0], previous_[1] = now[1], freshScreen_ = false;
    if (FightScreen* screen = current_.get(); screen && screen->isShown())
        screen->DoFixedUpdate(previous_[0], now[0], previous_[1], now[1]);
    previous_[0] = now[0], previous_[1] = now[1];
}

// Any player number but 2 reads as player 1. Menu keys arrive as ordinary buttons: Return and
// Space as light punch, Escape and Backspace as heavy punch. Player 1 also takes the second key
// set when the CPU plays player 2 or in story mode.
InputBits FightManager::readPlayer(int player) const {
    const Input& in = vp::input();
    InputBits bits = BattleRunner::readControls(player == 2 ? 1 : 0);
    if (player != 2) {
        if (in.getKey(Key::Return) || in.getKey(Key::Space)) bits |= input::kLightPunch;
        if (in.getKey(Key::Escape) || in.getKey(Key::Backspace)) bits |= input::kHeavyPunch;
        if (InputController* c = inputController.get()) bits |= c->readBits();
        // With one player on the keys, the second set of keys steers the menus too.
        if (player2IsCpu || storyMode) bits |= BattleRunner::readControls(1);
    }
    return bits;
}

const std::vector<Ref<FightStage>>& FightManager::stages() {
    // The list is searched for again when a stage in it has gone, or when the last search found
    // none. A call can therefore rebuild the vector behind a reference returned earlier.
    if (!stagesFound_ || std::any_of(stages_.begin(), stages_.end(), [](const Ref<FightStage>& s) { return !s; })) {
        stages_.clear();
        if (SceneObject* root = stagesRoot.get()) {
            for (FightStage* s : root->getComponentsInChildren<FightStage>(true)) stages_.push_back(s);
        } else {
            for (FightStage* s : engine().findObjectsOfType<FightStage>(true)) stages_.push_back(s);
        }
        stagesFound_ = !stages_.empty();
    }
    return stages_;
}

FightStage* FightManager::selectedStageData() const {
    SceneObject* arena = selectedStage.prefab.get();
    return arena ? arena->getComponent<FightStage>() : nullptr;
}

// The target is checked before the old screen is hidden, so a missing screen leaves the current
// one up. current_ and freshScreen_ are set before OnShow(), so a screen that opens another from
// its OnShow() leaves the later one current.
void FightManager::openScreen(FightScreen* screen, const char* what) {
    if (!screen) {
        log::error(std::string("FightManager: no ") + what + " screen, the screen stays");
        return;
    }
    if (FightScreen* old = current_.get(); old && old->isShown()) old->OnHide();
    current_ = screen;
    freshScreen_ = true;
    screen->OnShow();
}

void FightManager::openIntro() { openScreen(introScreen.get(), "intro"); }
void FightManager::openMainMenu() { openScreen(mainMenuScreen.get(), "main menu"); }

void FightManager::openCharacterSelection() {
    // Choices from an earlier run are cleared before the screen opens, so its OnShow() already
    // sees the new mode and no fighter chosen.
    chosenPlayer1 = chosenPlayer2 = -1;
    player2IsCpu = true;
    storyMode = false;
    openScreen(characterSelectionScreen.get(), "fighter selection");
}

void FightManager::openVersus() {
    chosenPlayer1 = chosenPlayer2 = -1;
    // With story mode off too, this makes battleCpuLevel() return -1 and keeps the second key set
    // out of player 1's controls.
    player2IsCpu = false;
    storyMode = false;
    openScreen(characterSelectionScreen.get(), "fighter selection");
}

void FightManager::openStory() {
    chosenPlayer1 = chosenPlayer2 = -1;
    player2IsCpu = true;
    storyMode = true;
    if (storyScreen) openScreen(storyScreen.get(), "story");
    else openScreen(characterSelectionScreen.get(), "fighter selection");
}

void FightManager::openStageSelection() { openScreen(stageSelectionScreen.get(), "stage selection"); }
void FightManager::openNetworkOptions() { openScreen(networkOptionsScreen.get(), "network options"); }
void FightManager::openRoomMatch() { openScreen(roomMatchScreen.get(), "room match"); }

void FightManager::startLoading() {
    openScreen(loadingScreen.get(), "loading");
    // The action holds a handle rather than a bare pointer and checks it when it runs. The timer
    // starts even if no loading screen is set, so the battle still opens.
    Ref<FightManager> self = this;
    delayedAction(loadingSeconds, [self] {
        if (FightManager* m = self.get()) m->openBattle();
    });
}

void FightManager::openBattle() {
    // Only the selected arena stands.
    SceneObject* arena = selectedStage.prefab.get();
    if (!arena) log::error("FightManager: no stage selected, the battle has no arena");
    // Turns the chosen arena on and the other catalogued stages off in one pass; with no arena
    // selected, they all go off.
    for (const Ref<FightStage>& s : stages())
        if (FightStage* stage = s.get()) stage->object()->setActive(stage->object() == arena);
    // An arena without a FightStage is not in the catalogue, so the loop above never turns it on.
    if (arena && !arena->getComponent<FightStage>()) arena->setActive(true);
    if (AudioClip* music = selectedStage.music.get()) playMusic(music);
    openScreen(battleScreen.get(), "battle");
}

void FightManager::openResults(int winner) {
    lastWinner = winner;
    // Anything but a player 1 win shows the defeat screen, a draw (0) included; lastWinner keeps
    // the exact result.
    openScreen(winner == 1 ? winScreen.get() : loseScreen.get(), winner == 1 ? "win" : "defeat");
}

int FightManager::chosenFighter(int player) const { return player == 2 ? chosenPlayer2 : chosenPlayer1; }

void FightManager::setChosenFighter(int player, int fighter) {
    const int count = static_cast<int>(roster_.fighters.size());
    // An index past the roster is refused and the earlier choice stands, while any negative index
    // is stored as -1.
    if (fighter >= count) {
        log::error("FightManager: no fighter " + std::to_string(fighter) + ", the choice is refused");
        return;
    }
    (player == 2 ? chosenPlayer2 : chosenPlayer1) = fighter < 0 ? -1 : fighter;
}

int FightManager::opponentFighter() const {
    if (chosenPlayer2 >= 0) return chosenPlayer2;
    if (const FightStage* stage = selectedStageData(); stage && !stage->opponent.empty()) {
        const int i = roster_.indexOf(stage->opponent);
        if (i >= 0) return i;
        log::error("FightManager: the stage's opponent \"" + stage->opponent + "\" is not in the roster");
    }
    const int count = static_cast<int>(roster_.fighters.size());
    // Takes the fighter after player 1's, wrapping round: with four fighters, choice 3 gives (3 +
    // 1) % 4 = 0, and no choice counts as 0 and gives 1. A roster of one or none yields 0, so the
    // result is not proof that a fighter exists.
    return count > 1 ? (std::max(chosenPlayer1, 0) + 1) % count : 0;
}

int FightManager::battleCpuLevel() const {
    if (!player2IsCpu && !storyMode) return -1;
    // A level set on the manager wins over the stage's and is capped, so 12 becomes 9. With
    // neither a set level nor a stage marker, the CPU plays at level 0.
    if (versusCpuLevel >= 0) return std::min(versusCpuLevel, 9);
    const FightStage* stage = selectedStageData();
    return stage ? std::clamp(stage->cpuLevel, 0, 9) : 0;
}

void FightManager::playSoundFX(AudioClip* clip) {
    if (!clip || !soundEffects) return;
    if (AudioSource* source = soundSource.get()) source->playOneShot(clip);
    else log::error("FightManager: no sound source, \"" + clip->name + "\" not played");
}

void FightManager::playMusic(AudioClip* clip) {
    if (!clip || !musicOn) return;
    AudioSource* source = musicSource.get();
    if (!source) {
        log::error("FightManager: no music source, \"" + clip->name + "\" not played");
        return;
    }
    // Music already playing is left alone, so successive screens that share a clip don't restart
    // it.
    if (source->isPlaying() && source->playingClip() == clip) return;
    source->clip = clip;
    source->loop = true;
    source->play();
}

void FightManager::stopSounds() {
    if (AudioSource* source = soundSource.get()) source->stop();
}

void FightManager::delayedAction(double seconds, std::function<void()> action) {
    if (!action) return;
    // A negative delay counts as zero. An action queued with no delay from inside another one can
    // still run in the same update.
    actions_.push_back({clock_ + std::max(0.0, seconds), std::move(action)});
}

void FightManager::playAfter(double seconds, AudioClip* music, AudioClip* soundFX) {
    // Music and sound are queued as separate actions, each with its own handle to its clip, so
    // either may be null without affecting the other.
    Ref<FightManager> self = this;
    if (music) {
        Ref<AudioClip> clip = music;
        delayedAction(seconds, [self, clip] {
            if (FightManager* m = self.get()) m->playMusic(clip.get());
        });
    }
    if (soundFX) {
        Ref<AudioClip> clip = soundFX;
        delayedAction(seconds, [self, clip] {
            if (FightManager* m = self.get()) m->playSoundFX(clip.get());
        });
    }
}

VP_REGISTER(SelectedStage) {
    type.VP_FIELD(name).VP_FIELD(prefab).VP_FIELD(music);
}

// Lists the settings, references and choices; the private running state, such as the clock, the
// stage cache and the waiting actions, stays out.
VP_REGISTER(FightManager) {
    type.base<Behaviour>()
        .VP_SINGLETON(Instance)
        .VP_FIELD(rosterPath)
        .VP_FIELD(stagesRoot)
        .VP_FIELD(introScreen)
        .VP_FIELD(mainMenuScreen)
        .VP_FIELD(characterSelectionScreen)
        .VP_FIELD(stageSelectionScreen)
        .VP_FIELD(loadingScreen)
        .VP_FIELD(battleScreen)
        .VP_FIELD(winScreen)
        .VP_FIELD(loseScreen)
        .VP_FIELD(networkOptionsScreen)
        .VP_FIELD(roomMatchScreen)
        .VP_FIELD(storyScreen)
        .VP_FIELD(canvas)
        .VP_FIELD(musicSource)
        .VP_FIELD(soundSource)
        .VP_FIELD(inputController)
        .VP_FIELD(storyMode)
        .VP_FIELD(player2IsCpu)
        .VP_FIELD(soundEffects)
        .VP_FIELD(musicOn)
        .VP_FIELD(wrapInput)
        .VP_FIELD(bluetoothAddon)
        .VP_FIELD(networkPort)
        .VP_FIELD(cameraPosition)
        .VP_FIELD(cameraRotation)
        .VP_FIELD(cameraFieldOfView)
        .VP_FIELD(loadingSeconds)
        .VP_FIELD(resultsDelay)
        .VP_FIELD(versusCpuLevel)
        .VP_FIELD(selectedStage)
        .VP_FIELD(chosenPlayer1)
        .VP_FIELD(chosenPlayer2)
        .VP_FIELD(lastWinner)
        .VP_METHOD(openIntro)
        .VP_METHOD(openMainMenu)
        .VP_METHOD(openCharacterSelection)
        .VP_METHOD(openVersus)
        .VP_METHOD(openStory)
        .VP_METHOD(openStageSelection)
        .VP_METHOD(openNetworkOptions)
        .VP_METHOD(openRoomMatch)
        .VP_METHOD(startLoading)
        .VP_METHOD(openBattle)
        .VP_METHOD(openResults)
        .VP_METHOD(stopSounds)
        .VP_METHOD(pendingActions);
}

}  // namespace vp::fighting
