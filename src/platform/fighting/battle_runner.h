// BattleRunner: hosts a battle in a scene. Steps it at its own 60 Hz from game time, feeds side 0
// from the keyboard or a pad and side 1 from the CPU (or the second set of keys), places and
// poses the two fighter objects from the battle's state, and fills the health bars, meters and
// round timer.
#pragma once

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/engine/behaviour.h"
#include "platform/engine/handle.h"
#include "platform/fighting/battle.h"
#include "platform/fighting/cpu_opponent.h"
#include "platform/fighting/fighter_data.h"
#include "platform/fighting/replay.h"

namespace vp {

class SceneObject;
class Image;
class Text;

namespace fighting {

class TouchFightControls;

class BattleRunner : public Behaviour {
public:
    // The roster file, under the content folder.
    std::string rosterPath = "packs/assets/fighting/roster.json";
    // The fighters of side 0 and 1 by roster name (the first two when empty or unknown).
    std::string fighter1, fighter2;
    // Side 1 is played by the CPU at this level (0..9); -1 gives it the second set of keys.
    int cpuLevel = 0;
    // Start the match with the fields above on the first frame (off: begin() starts it).
    bool autoStart = true;
    // Side 0 played by the CPU too, at this level (0..9: a demonstration fight, as in the game's
    // videos); -1 the player.
    int cpuLevel1 = -1;
    // The humanoids standing for side 0 and 1 (moved, turned and posed every frame).
    Ref<SceneObject> fighterObject1, fighterObject2;
    // Health bars (filled to the health left), super meters and the round timer (optional).
    Ref<Image> healthBar1, healthBar2, meterBar1, meterBar2;
    Ref<Text> timerText, bannerText;
    // The on-screen controls read with the keys and the pad for side 0 (optional).
    Ref<TouchFightControls> touchControls;
    // Every finished match's controls are saved as this replay in the data folder ("" saves none).
    std::string replayName = "last";

    // Side 1's controls in place of the CPU or the keys (the training dummy); empty for none.
    std::function<InputBits(const Battle&)> side2Controls;
    // Called after every battle frame (the training stage watches and adjusts the battle there).
    std::function<void(const Battle&)> afterStep;
    // Adds a listener told every battle frame's events (hits, blocks, throws, KOs, rounds) right
    // after the frame; it only watches, the battle runs the same with or without it.
    void listen(std::function<void(std::span<const BattleEvent>)> listener) { listeners_.push_back(std::move(listener)); }
    // The battle, to adjust between frames (the training stage's refills); nullptr before start.
    Battle* mutableBattle() { return battle_.get(); }

    // Starts the match from the fields when autoStart is on.
    void start() override;
    // Loads the roster and starts a match of `name1` against `name2` (roster names; the first two
    // when unknown), side 1 played by the CPU at `cpu` (0..9; -1 for the second set of keys).
    void begin(const std::string& name1, const std::string& name2, int cpu);
    // Runs the battle frames due by this frame's game time, then shows the state.
    void update() override;

    // The battle, or nullptr before start or when the roster could not be read.
    const Battle* battle() const { return battle_.get(); }
    // The controls read for side `side` (0 keyboard / pad, 1 the second keys) this frame.
    static InputBits readControls(int side);
    // The animator state a fighter's state is shown with.
    static const char* poseOf(const FighterState& fighter, const MoveData* move);
    // The text on the round banner for a battle state ("ROUND 1", "FIGHT", "K.O.", "YOU WIN" ...).
    static std::string bannerOf(const BattleState& state);

    // How the match ended: "none" while it goes on, "Player1", "Player2" or "Draw".
    std::string MatchResult() const;
    // The round being fought (0 without a battle).
    int RoundNumber() const;
    // The name of the move side `side` is doing, "" when none.
    std::string CurrentMove(int side) const;
    // Side `side`'s health (0 without a battle).
    int Health(int side) const;
    // The battle state's hash as sixteen hex digits ("" without a battle).
    std::string StateHash() const;

    // Saves the controls recorded since the match began as replays/NAME.json in the data folder;
    // false (logged) for a bad name, no data folder, no battle or a file that cannot be written.
    bool SaveReplay(std::string name);
    // Plays replays/NAME.json from a fresh battle of its fighters, a battle frame at a time, the
    // live controls ignored; false (logged, the battle left as it was) for a missing or corrupt
    // file or fighters the roster does not have.
    bool PlayReplay(std::string name);
    // "none"; "playing" while a replay plays; then "same" when it ended in the state it was
    // recorded with, else "differs".
    std::string ReplayStatus() const { return replayStatus_; }
    // Why the last replay could not be saved or played, "" when it could.
    std::string ReplayError() const { return replayError_; }
    // The file of replay `name`: the data folder's replays/NAME.json. Empty, with `error`, for a
    // name that is not 1..64 letters, digits, '-' or '_', or when there is no data folder.
    static std::string replayPath(const std::string& name, std::string& error);

private:
    void show();
    void dress();
    void stepOnce();
    void stepControls();
    bool replayError(const std::string& why);

    Roster roster_;
    std::vector<std::function<void(std::span<const BattleEvent>)>> listeners_;
    std::unique_ptr<Battle> battle_;
    std::unique_ptr<CpuOpponent> cpu_;
    std::unique_ptr<CpuOpponent> cpu1_;  // side 0's, in a demonstration
    double carry_ = 0;
    Replay record_;            // this match's controls, frame by frame
    bool recordDone_ = false;  // the match is over and its record closed
    Replay playing_;           // the replay being played
    size_t playFrame_ = 0;
    bool replaying_ = false;
    std::string replayStatus_ = "none";
    std::string replayError_;
};

}  // namespace fighting
}  // namespace vp
