// TrainingMode: turns a BattleRunner's battle into the training stage. Side 1 is a dummy that
// stands, crouches, blocks or fights as the CPU; the round clock stands still; health and meter
// fill up again once a combo is over; and a panel shows the frame data of each move side 0 does
// as it does it (start-up, active, recovery, advantage on hit and on block) with the frame it is
// on, and what the last contact really gave (measured: frames until each side could act again).
#pragma once

#include <memory>
#include <string>

#include "platform/engine/behaviour.h"
#include "platform/engine/handle.h"
#include "platform/fighting/battle.h"
#include "platform/fighting/cpu_opponent.h"

namespace vp {

class Text;

namespace fighting {

class BattleRunner;

// What the dummy on side 1 does.
enum class TrainingDummy : uint8_t { Stand, Crouch, Block, CrouchBlock, Cpu };

class TrainingMode : public Behaviour {
public:
    Ref<BattleRunner> runner;        // the battle trained in (on the same object when unset)
    Ref<Text> frameDataText;         // the move's frame data and the frame it is on
    Ref<Text> contactText;           // the last contact: hit or block, measured advantage
    Ref<Text> dummyText;             // the dummy's behaviour, by name
    TrainingDummy dummy = TrainingDummy::Stand;
    int cpuLevel = 3;                // the dummy's level when it fights (0..9)
    bool refill = true;              // health and meter back to full once both can act a while

    // The move's frame data line, as the panel shows it ("" before any move).
    std::string FrameData() const { return frameData_; }
    // The last contact's line ("" before any).
    std::string Contact() const { return contact_; }
    // The measured advantage of the last contact once both sides could act (0 before).
    int MeasuredAdvantage() const { return measured_; }
    // Whether the contact of side 0's latest move has been measured to its end.
    bool Measured() const { return measuredDone_; }
    // The next dummy behaviour, in enum order (a button's call).
    void NextDummy();
    // The dummy's behaviour by name ("Stand", "Block" ...).
    std::string DummyName() const;

    // Hooks into the runner; side 1 becomes the dummy.
    void start() override;
    // Shows the texts.
    void lateUpdate() override;
    // Gives side 1 back to the runner's own controls.
    void onDisable() override;

    // The panel line of `move`: "NAME  start-up S  active A  recovery R  on hit +H  on block B".
    static std::string frameDataLine(const MoveData& move);

private:
    InputBits dummyControls(const Battle& battle);
    void observe(const Battle& battle);
    void hook();

    std::unique_ptr<CpuOpponent> cpu_;
    std::string frameData_, contact_;
    int32_t shownStart_ = -1;  // lastStartFrame of the move on show
    // The contact being measured: steps since it until each side could act.
    bool measuring_ = false, measuredDone_ = false, onHit_ = false;
    int32_t attackerFrames_ = -1, defenderFrames_ = -1, since_ = 0;
    int measured_ = 0;
    int32_t calm_ = 0;  // steps both could act, for the refill
    bool hooked_ = false;
};

}  // namespace fighting
}  // namespace vp
