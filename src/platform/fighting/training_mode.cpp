/*
 * Drives side 1 as a training dummy and reports on side 0's moves. start finds the battle runner
 * and hooks two callbacks into it: one supplies the dummy's controls, the other hands the battle
 * to observe. observe prepares the panel texts, times contacts and writes clock, health and meter
 * back into the battle; lateUpdate copies the texts to the screen. onDisable takes the callbacks
 * out, and a later lateUpdate puts them back.
 */
#include "platform/fighting/training_mode.h"

#include <cctype>

#include "platform/engine/log.h"
#include "platform/engine/object.h"
#include "platform/fighting/battle_runner.h"
#include "platform/reflect/registry.h"
#include "platform/ui/text.h"

namespace vp::fighting {
namespace {

// Steps both sides must be able to act before health and meter fill up again.
constexpr int32_t kCalmSteps = 30;

// Only the plus needs adding: 3 gives "+3", 0 gives "0" and -2 gives "-2".
std::string signedFrames(int v) { return (v > 0 ? "+" : "") + std::to_string(v); }

// "rush_punch" → "RUSH PUNCH".
std::string shownName(const std::string& name) {
    std::string out = name;
    // The cast to unsigned char matters because toupper is undefined for negative values other
    // than EOF.
    for (char& c : out) c = c == '_' ? ' ' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace

std::string TrainingMode::frameDataLine(const MoveData& m) {
    return shownName(m.name) + "   start-up " + std::to_string(m.startup) + "   active " + std::to_string(m.active) +
           "   recovery " + std::to_string(m.recovery) + "   on hit " + signedFrames(m.advantageOnHit()) +
           "   on block " + signedFrames(m.advantageOnBlock());
}

std::string TrainingMode::DummyName() const {
    switch (dummy) {
        case TrainingDummy::Stand: return "Stand";
        case TrainingDummy::Crouch: return "Crouch";
        case TrainingDummy::Block: return "Block";
        case TrainingDummy::CrouchBlock: return "CrouchBlock";
        case TrainingDummy::Cpu: return "Cpu";
    }
    return "Stand";
}

void TrainingMode::NextDummy() {
    // The 5 is the number of dummy kinds and must grow with the enum, or a new kind is never
    // reached.
    dummy = static_cast<TrainingDummy>((static_cast<int>(dummy) + 1) % 5);
    // Dropped so that the next turn as Cpu builds a new opponent with the cpuLevel of that time.
    cpu_.reset();
}

void TrainingMode::start() {
    if (!runner) runner = object()->getComponent<BattleRunner>();
    if (!runner) {
        log::error("TrainingMode on " + object()->name + ": no BattleRunner, training skipped");
        return;
    }
    // Training battles are changed from outside their controls: they are not replays.
    runner->replayName.clear();
    hook();
}

void TrainingMode::hook() {
    BattleRunner* r = runner.get();
    if (!r || hooked_) return;
    Ref<TrainingMode> self(this);
    // The callbacks hold a handle and test it at each call; without a training mode behind it the
    // dummy gets no controls.
    r->side2Controls = [self](const Battle& b) { return self ? self->dummyControls(b) : InputBits{0}; };
    r->afterStep = [self](const Battle& b) {
        if (self) self->observe(b);
    };
    hooked_ = true;
}

void TrainingMode::onDisable() {
    if (BattleRunner* r = runner.get(); r && hooked_) {
        r->side2Controls = nullptr;
        r->afterStep = nullptr;
    }
    // Cleared so that lateUpdate hooks in again once this component runs again.
    hooked_ = false;
}

InputBits TrainingMode::dummyControls(const Battle& battle) {
    const int facing = battle.state().fighters[1].facing;
    switch (dummy) {
        case TrainingDummy::Stand: return 0;
        case TrainingDummy::Crouch: return input::kDown;
        // Blocking means holding away from the opponent, so the direction depends on which way the
        // dummy faces.
        case TrainingDummy::Block: return bitsOfKeypad(4, facing);
        case TrainingDummy::CrouchBlock: return bitsOfKeypad(1, facing);
        case TrainingDummy::Cpu:
            // Built on first use; a change of cpuLevel has no effect while this opponent exists.
            if (!cpu_) cpu_ = std::make_unique<CpuOpponent>(1, cpuLevel, 11u);
            return cpu_->think(battle);
    }
    return 0;
}

void TrainingMode::observe(const Battle& battle) {
    const BattleState& s = battle.state();
    // The move on show: side 0's running move, kept on the panel after it ends.
    const FighterState& me = s.fighters[0];
    if (const MoveData* move = battle.currentMove(0)) {
        if (me.lastStartFrame != shownStart_) {
            shownStart_ = me.lastStartFrame;
            if (!measuring_) measuredDone_ = false;  // a new move: its own contact is still to come
        }
        const int32_t k = me.actionFrame;
        // With a start-up of 5 and 3 active frames, frames 1 to 5 are start-up, 6 to 8 active and
        // the rest recovery.
        const char* part = k <= move->startup ? "start-up" : k <= move->startup + move->active ? "active" : "recovery";
        frameData_ = frameDataLine(*move) + "\nframe " + std::to_string(k) + " of " + std::to_string(move->totalFrames()) +
                     ": " + part;
    }
    // A contact of side 0 starts a measurement; the contact's own step does not count.
    bool contactNow = false;
    for (const BattleEvent& e : battle.events())
        if ((e.kind == BattleEvent::Kind::Hit || e.kind == BattleEvent::Kind::Block) && e.side == 0) {
            contactNow = true;
            onHit_ = e.kind == BattleEvent::Kind::Hit;
        }
    if (contactNow) {
        if (measuring_) contact_ = "COMBO: the last contact was followed up before the dummy could act";
        measuring_ = true;
        measuredDone_ = false;
        // -1 stands for a side that has not yet been able to act since the contact.
        attackerFrames_ = defenderFrames_ = -1;
        since_ = 0;
        // A combo notice is kept until the finished measurement replaces it.
        if (contact_.rfind("COMBO", 0) != 0) contact_ = onHit_ ? "HIT: measuring" : "BLOCKED: measuring";
    } else if (measuring_) {
        ++since_;
        // Only the first step on which a side can act is noted; later ones leave it alone.
        if (attackerFrames_ < 0 && battle.actionable(0)) attackerFrames_ = since_;
        if (defenderFrames_ < 0 && battle.actionable(1)) defenderFrames_ = since_;
        if (attackerFrames_ >= 0 && defenderFrames_ >= 0) {
            measuring_ = false;
            measuredDone_ = true;
            // If the attacker can act after 20 steps and the defender after 17, the result is -3,
            // their turn. Zero counts as your turn.
            measured_ = defenderFrames_ - attackerFrames_;
            contact_ = std::string(onHit_ ? "HIT" : "BLOCKED") + ": measured " + signedFrames(measured_) +
                       (measured_ >= 0 ? " (your turn)" : " (their turn)");
        }
    }
    // Measuring above goes on in other phases; the clock, the refill and the calm count are
    // touched only during the fight.
    if (s.phase != Phase::Fight) return;
    // The clock stands still; health and meter come back once things are calm.
    const bool calm = !measuring_ && battle.actionable(0) && battle.actionable(1);
    // Counts calm steps in a row; one step that is not calm starts it over.
    calm_ = calm ? calm_ + 1 : 0;
    const int32_t fullTime = battle.rules().roundSeconds * 60;
    // Testing for equality refills at most once in a calm stretch, on its thirtieth step.
    const bool refillNow = refill && calm_ == kCalmSteps &&
                           (s.fighters[0].health < battle.fighter(0).health ||
                            s.fighters[1].health < battle.fighter(1).health || s.fighters[0].meter < battle.rules().meterMax);
    // Leaves the battle alone when there is nothing to put back.
    if (s.timer == fullTime && !refillNow) return;
    Battle* b = runner ? runner->mutableBattle() : nullptr;
    // The battle comes in as const, so the change goes through the runner, and only if it holds
    // this very battle.
    if (!b || b != &battle) return;
    // A full copy is changed and restored as a whole, so everything not set here stays as it was.
    BattleState next = s;
    next.timer = fullTime;
    if (refillNow) {
        next.fighters[0].health = battle.fighter(0).health;
        next.fighters[1].health = battle.fighter(1).health;
        next.fighters[0].meter = battle.rules().meterMax;
    }
    b->restore(next);
}

void TrainingMode::lateUpdate() {
    if (!hooked_ && runner) hook();
    if (Text* t = frameDataText.get()) t->text = frameData_.empty() ? "DO A MOVE TO SEE ITS FRAME DATA" : frameData_;
    if (Text* t = contactText.get()) t->text = contact_;
    // The enum name has no underscore to turn into a space, so this one is spelled out to show as
    // "CROUCH BLOCK".
    if (Text* t = dummyText.get()) t->text = "DUMMY: " + shownName(DummyName() == "CrouchBlock" ? "crouch_block" : DummyName());
}

VP_REGISTER(TrainingDummy) { type.VP_ENUM(Stand).VP_ENUM(Crouch).VP_ENUM(Block).VP_ENUM(CrouchBlock).VP_ENUM(Cpu); }

VP_REGISTER(TrainingMode) {
    type.base<Behaviour>()
        .VP_FIELD(runner).VP_FIELD(frameDataText).VP_FIELD(contactText).VP_FIELD(dummyText).VP_FIELD(dummy)
        .VP_FIELD(cpuLevel).VP_FIELD(refill)
        .VP_METHOD(FrameData).VP_METHOD(Contact).VP_METHOD(MeasuredAdvantage).VP_METHOD(Measured)
        .VP_METHOD(NextDummy).VP_METHOD(DummyName);
}

}  // namespace vp::fighting
