// BattleRunner: hosts a battle in a scene. Steps it at its own 60 Hz from game time, feeds side 0
// from the keyboard or a pad and side 1 from the CPU (or the second set of keys), places and
// poses the two fighter objects from the battle's state, and fills the health bars, meters and
// round timer.
#pragma once

#include <memory>
#include <string>

#include "platform/engine/behaviour.h"
#include "platform/engine/handle.h"
#include "platform/fighting/battle.h"
#include "platform/fighting/cpu_opponent.h"
#include "platform/fighting/fighter_data.h"

namespace vp {

class SceneObject;
class Image;
class Text;

namespace fighting {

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
    // The humanoids standing for side 0 and 1 (moved, turned and posed every frame).
    Ref<SceneObject> fighterObject1, fighterObject2;
    // Health bars (filled to the health left), super meters and the round timer (optional).
    Ref<Image> healthBar1, healthBar2, meterBar1, meterBar2;
    Ref<Text> timerText, bannerText;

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

private:
    void show();

    Roster roster_;
    std::unique_ptr<Battle> battle_;
    std::unique_ptr<CpuOpponent> cpu_;
    double carry_ = 0;
};

}  // namespace fighting
}  // namespace vp
