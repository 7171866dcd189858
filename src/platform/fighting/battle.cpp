/*
 * Runs a two-fighter match one frame at a time from both players' input bits. step() records the
 * inputs in a history ring and acts on the phase; simulate() then lets each fighter decide, move,
 * be pushed apart and finally touch the other through hits and throws. Each stage finishes for
 * both sides before the next begins, so neither player gains from going first. What changes during
 * play lives in state_, which restore() can replace whole, while the move data and the order moves
 * are tried in stay fixed. Events describe the latest step only.
 */
#include "platform/fighting/battle.h"

#include <algorithm>
#include <cstdlib>

#include "platform/engine/log.h"

namespace vp::fighting {

namespace {

// Settles ties between moves with motions of equal length; a lower rank is tried first.
int kindRank(MoveKind kind) {
    switch (kind) {
        case MoveKind::Super: return 0;
        case MoveKind::Special: return 1;
        case MoveKind::Throw: return 2;
        case MoveKind::Normal: return 3;
    }
    return 3;
}

// Directions are keypad digits seen from the fighter: 1 to 3 down, 7 to 9 up, 4 back and 6
// forward.
bool isDown(int digit) { return digit >= 1 && digit <= 3; }
bool isUp(int digit) { return digit >= 7; }

}  // namespace

// Keeps pointers into roster.fighters, so the caller's roster has to outlive the battle and its
// fighter list must not be resized meanwhile.
Battle::Battle(const Roster& roster, int first, int second) : roster_(roster) {
    const int count = static_cast<int>(roster.fighters.size());
    if (count == 0) log::error("Battle: the roster has no fighters, battle left empty");
    const int picks[2] = {first, second};
    for (int side = 0; side < 2; ++side) {
        // Picks out of range go to the nearest fighter: of four, 9 becomes 3 and -1 becomes 0.
        const int index = count == 0 ? 0 : std::clamp(picks[side], 0, count - 1);
        data_[side] = count == 0 ? &fallback_ : &roster.fighters[static_cast<size_t>(index)];
        state_.fighterIndex[side] = index;
        // Supers first, then longer motions (a dragon punch motion ends in a fireball's, a
        // half circle in a quarter), then specials before throws before normals, then moves
        // asking for a held direction.
        const auto& moves = data_[side]->moves;
        for (size_t m = 0; m < moves.size(); ++m) order_[side].push_back(static_cast<int>(m));
        // chooseMove() takes the first move that fits, so this order decides which of several
        // matching moves comes out. The sort is stable: moves equal on all tests keep their roster
        // order.
        std::stable_sort(order_[side].begin(), order_[side].end(), [&](int a, int b) {
            const MoveData& x = moves[static_cast<size_t>(a)];
            const MoveData& y = moves[static_cast<size_t>(b)];
            const bool superX = x.kind == MoveKind::Super, superY = y.kind == MoveKind::Super;
            if (superX != superY) return superX;
            if (x.motion.size() != y.motion.size()) return x.motion.size() > y.motion.size();
            if (kindRank(x.kind) != kindRank(y.kind)) return kindRank(x.kind) < kindRank(y.kind);
            return (x.direction != 0) > (y.direction != 0);
        });
    }
    reset();
}

// Starts the match over with the same two fighters; data_ and order_ depend on the indices, so
// these are carried across the wipe.
void Battle::reset() {
    const int32_t indices[2] = {state_.fighterIndex[0], state_.fighterIndex[1]};
    state_ = BattleState{};
    state_.fighterIndex[0] = indices[0];
    state_.fighterIndex[1] = indices[1];
    // startRound() carries the meter from round to round, so a new match has to clear it first.
    for (auto& f : state_.fighters) f.meter = 0;
    startRound();
}

bool Battle::restore(const BattleState& saved) {
    // The move index in a saved state points into one fighter's own list, and data_ and order_ are
    // not part of the state, so a state of other fighters would be read against the wrong moves.
    if (saved.fighterIndex[0] != state_.fighterIndex[0] || saved.fighterIndex[1] != state_.fighterIndex[1]) {
        log::error("Battle: a saved state of other fighters, restore refused");
        return false;
    }
    state_ = saved;
    // The stored events belong to the step that was left behind.
    eventCount_ = 0;
    return true;
}

// Resets both fighters for a round but keeps their meter, rounds won and input history. The
// history has to survive because its slots follow state_.frame, which runs on through the match.
void Battle::startRound() {
    state_.phase = Phase::Intro;
    state_.phaseFrame = 0;
    // The timer counts frames at 60 a second: 99 seconds are 5940.
    state_.timer = rules().roundSeconds * 60;
    state_.roundOutcome = Outcome::None;
    for (int side = 0; side < 2; ++side) {
        FighterState& f = state_.fighters[side];
        const int32_t keptMeter = f.meter, keptRounds = f.roundsWon;
        InputBits history[kHistoryFrames];
        std::copy(std::begin(f.history), std::end(f.history), history);
        f = FighterState{};
        f.meter = keptMeter;
        f.roundsWon = keptRounds;
        std::copy(std::begin(history), std::end(history), f.history);
        f.facing = side == 0 ? 1 : -1;
        // Placed evenly about the centre: a distance of 3000 gives -1500 and 1500.
        f.x = (side == 0 ? -1 : 1) * rules().startDistance / 2;
        f.health = data_[side]->health;
        // Presses from before the round may not start a move in it.
        f.lastStartFrame = state_.frame;
    }
}

InputReader Battle::reader(int side) const {
    const FighterState& f = state_.fighters[side];
    // Facing is passed along so that directions read as forward and back rather than left and
    // right.
    return InputReader(f.history, state_.frame, f.facing);
}

void Battle::emit(const BattleEvent& event) {
    // Events beyond the array's capacity are dropped; the simulation does not read them back, so
    // its result is unaffected.
    if (eventCount_ < events_.size()) events_[eventCount_++] = event;
}

const MoveData* Battle::currentMove(int side) const {
    const FighterState& f = state_.fighters[side & 1];
    const auto& moves = data_[side & 1]->moves;
    // -1 stands for no move; callers have to handle nullptr.
    if (f.move < 0 || f.move >= static_cast<int32_t>(moves.size())) return nullptr;
    return &moves[static_cast<size_t>(f.move)];
}

bool Battle::actionable(int side) const {
    const FighterState& f = state_.fighters[side & 1];
    // A stun that has run out counts already, although think() makes the fighter neutral only in
    // the next step.
    return free(f) || (stunned(f) && f.stun <= 0);
}

bool Battle::free(const FighterState& f) {
    return f.action == Action::Idle || f.action == Action::Walk || f.action == Action::Crouch;
}

bool Battle::stunned(const FighterState& f) {
    const Action a = f.action;
    return !f.airHit && (a == Action::HitStun || a == Action::BlockStun || a == Action::Landing || a == Action::Knockdown);
}

// --- the frame ---

void Battle::step(InputBits first, InputBits second) {
    // Callers need to read the events of one step before running the next.
    eventCount_ = 0;
    ++state_.frame;
    // The frame counter moves first, so the reader's at(0) is this frame's input. The mask wraps
    // the index and needs kHistoryFrames to be a power of two: with 64 slots, frame 65 goes to
    // slot 1. Inputs are recorded in every phase.
    state_.fighters[0].history[state_.frame & (kHistoryFrames - 1)] = first;
    state_.fighters[1].history[state_.frame & (kHistoryFrames - 1)] = second;
    ++state_.phaseFrame;
    switch (state_.phase) {
        case Phase::Intro:
            if (state_.phaseFrame >= rules().introFrames) {
                state_.phase = Phase::Fight;
                state_.phaseFrame = 0;
                // Presses made during the intro start nothing.
                for (auto& f : state_.fighters) f.lastStartFrame = state_.frame;
                emit({BattleEvent::Kind::RoundStart, 0, state_.round, 0, 0});
            }
            return;
        case Phase::Fight:
            simulate(true);
            // The clock runs only while fighting, and after the simulation, so a knock-out on the
            // last frame is seen before the time-out.
            if (state_.timer > 0) --state_.timer;
            checkRoundEnd();
            return;
        case Phase::RoundOver:
            // Without control, falls, stuns and moves under way play out. Health may still drop,
            // but rounds are no longer awarded, as only the Fight phase checks for a round's end.
            simulate(false);
            // The winner, once free, strikes its pose.
            for (int side = 0; side < 2; ++side) {
                const Outcome mine = side == 0 ? Outcome::Player1 : Outcome::Player2;
                FighterState& f = state_.fighters[side];
                // Victory is not a free action, so the pose is struck once and actionFrame then
                // counts on from zero.
                if (state_.roundOutcome == mine && free(f) && f.y == 0) {
                    f.action = Action::Victory;
                    f.actionFrame = 0;
                }
            }
            if (state_.phaseFrame >= rules().roundOverFrames) {
                const int32_t won0 = state_.fighters[0].roundsWon, won1 = state_.fighters[1].roundsWon;
                // The match also ends at the round limit without enough wins; a score of 1 to 0
                // then decides it for the first player, and equal scores are a draw.
                if (won0 >= rules().roundsToWin || won1 >= rules().roundsToWin || state_.round >= rules().maxRounds) {
                    state_.phase = Phase::MatchOver;
                    state_.phaseFrame = 0;
                    state_.matchOutcome = won0 > won1 ? Outcome::Player1 : won1 > won0 ? Outcome::Player2 : Outcome::Draw;
                    emit({BattleEvent::Kind::MatchEnd, 0, static_cast<int32_t>(state_.matchOutcome), 0, 0});
                } else {
                    ++state_.round;
                    startRound();
                }
            }
            return;
        case Phase::MatchOver:
            simulate(false);
            return;
    }
}

// Runs one frame for both fighters. Hits and throws come last, so they are judged on final
// positions and facings.
void Battle::simulate(bool controlled) {
    bool frozen[2];
    // Positions before any movement; separate() compares against them to see who walked away.
    const int32_t before[2] = {state_.fighters[0].x, state_.fighters[1].x};
    for (int side = 0; side < 2; ++side) {
        FighterState& f = state_.fighters[side];
        // Noted before the countdown, so a hitstop of 8 skips exactly eight frames of thinking and
        // moving. A frozen fighter can still be pushed and hit.
        frozen[side] = f.hitstop > 0;
        if (frozen[side]) --f.hitstop;
    }
    for (int side = 0; side < 2; ++side)
        if (!frozen[side]) think(side, controlled);
    for (int side = 0; side < 2; ++side)
        if (!frozen[side]) advance(side);
    separate(before);
    // Grounded fighters that are free turn to face the other.
    for (int side = 0; side < 2; ++side) {
        FighterState& f = state_.fighters[side];
        const FighterState& o = state_.fighters[1 - side];
        // An attack, dash or jump keeps the facing it began with, even when the fighters change
        // sides.
        if ((free(f) || f.action == Action::Landing) && f.y == 0 && o.x != f.x) f.facing = o.x > f.x ? 1 : -1;
    }
    resolveHits();
    resolveThrows();
}

// Turns this frame's input into an action for one fighter. A move is tried first, then a dash, a
// jump and finally walking or crouching; a state that cannot be left by choice returns early.
void Battle::think(int side, bool controlled) {
    FighterState& f = state_.fighters[side];
    const FighterData& d = *data_[side];
    // The last frame of a stun was the one before: free from this one.
    if (stunned(f) && f.stun <= 0 && f.health > 0) toNeutral(f);
    if (!controlled) {
        // Without control, walking and crouching fighters come to rest; a move or jump already
        // started is left to finish.
        if (free(f)) {
            f.action = Action::Idle;
            f.vx = 0;
        }
        return;
    }
    const InputReader in = reader(side);
    const int dir = keypadDirection(in.at(0), f.facing);
    if (f.action == Action::Attack) {
        // A connected cancellable move gives way to a special or the super.
        const MoveData* move = currentMove(side);
        if (move && move->cancellable && f.moveConnected) {
            const int next = chooseMove(side, true);
            if (next >= 0) startMove(side, next);
        }
        return;
    }
    if (f.action == Action::Air) {
        // One air attack at a time; advance() clears the move when it has run its length, and
        // another may follow before landing.
        if (f.move < 0) {
            const int next = chooseMove(side, false);
            if (next >= 0) startMove(side, next);
        }
        return;
    }
    if (f.action == Action::BlockStun) {
        f.crouchBlocking = isDown(dir) ? 1 : 0;  // the guard may switch during block-stun
        return;
    }
    if (!free(f)) return;
    const int next = chooseMove(side, false);
    if (next >= 0) return startMove(side, next);
    if (in.doubleTapped(6, rules().dashTapFrames) || in.doubleTapped(4, rules().dashTapFrames)) {
        f.action = Action::Dash;
        f.actionFrame = 0;
        f.vx = dir == 6 ? d.dashSpeed * f.facing : -d.backdashSpeed * f.facing;
        // Marks earlier presses as used, so a button pressed before the dash does not fire when it
        // ends.
        f.lastStartFrame = state_.frame;
        return;
    }
    if (isUp(dir)) {
        f.action = Action::Prejump;
        f.actionFrame = 0;
        // Stored relative to facing and turned into a speed at take-off: 9 is forward, 7 back, 8
        // straight up.
        f.jumpDirection = dir == 9 ? 1 : dir == 7 ? -1 : 0;
        f.vx = 0;
        return;
    }
    const Action was = f.action;
    if (isDown(dir)) {
        f.action = Action::Crouch;
        f.vx = 0;
    } else if (dir == 6) {
        f.action = Action::Walk;
        f.vx = d.walkForward * f.facing;
    } else if (dir == 4) {
        f.action = Action::Walk;
        f.vx = -d.walkBack * f.facing;
    } else {
        f.action = Action::Idle;
        f.vx = 0;
    }
    // Holding the same direction keeps the frame count running; only a change of action restarts
    // it.
    if (f.action != was) f.actionFrame = 0;
}

// Returns the index of the first move in priority order whose stance, direction, meter, button and
// motion all fit, or -1. With cancelOnly, only specials and supers are considered.
int Battle::chooseMove(int side, bool cancelOnly) const {
    const FighterState& f = state_.fighters[side];
    const InputReader in = reader(side);
    const int dir = keypadDirection(in.at(0), f.facing);
    const bool inAir = f.action == Action::Air;
    const auto& moves = data_[side]->moves;
    // Presses made during a contact's freeze still count once it thaws.
    int buffer = rules().bufferFrames;
    // The look-back grows by the length of a recent freeze. With a buffer of 5 and a freeze of 10
    // ending at frame 110, presses up to 15 frames old count through frame 115. The cap keeps the
    // search within the recorded history.
    if (state_.frame - f.frozenUntil <= buffer) buffer = std::min(kHistoryFrames - 2, buffer + f.frozenFor);
    for (int index : order_[side]) {
        const MoveData& m = moves[static_cast<size_t>(index)];
        if (cancelOnly && m.kind != MoveKind::Special && m.kind != MoveKind::Super) continue;
        if ((m.stance == Stance::Air) != inAir) continue;
        // Only ground normals must match standing or crouching; specials and supers on the ground
        // come out of either.
        if (m.kind == MoveKind::Normal && !inAir && (m.stance == Stance::Crouch) != isDown(dir)) continue;
        if (m.direction != 0 && m.direction != dir) continue;
        // Too little meter passes the move over, so a cheaper one with the same input may come out
        // instead.
        if (f.meter < m.meterCost) continue;
        int32_t pressedAt;
        if (m.chord) {
            if (!in.chordPressed(m.button, buffer, f.lastStartFrame)) continue;
            // The chord test gives only yes or no, so the motion is checked as of the current
            // frame.
            pressedAt = state_.frame;
        } else {
            // lastStartFrame bounds the search, which keeps one press from starting two moves.
            pressedAt = in.pressFrame(m.button, buffer, f.lastStartFrame);
            if (pressedAt < 0) continue;
        }
        // The motion came before (or with) the press.
        if (!m.motion.empty()) {
            // Read as of the frame of the press, so directions entered after a buffered press do
            // not spoil the motion.
            const InputReader atPress(f.history, pressedAt, f.facing);
            // One span of motionFrames for each three directions, rounded up: three directions get
            // one span, five or six get two, seven get three.
            const int window = rules().motionFrames * static_cast<int>((m.motion.size() + 2) / 3);
            if (!atPress.motionEntered(m.motion, std::min(window, kHistoryFrames - 1))) continue;
        }
        return index;
    }
    return -1;
}

// The caller has checked meter and stance through chooseMove(). actionFrame becomes 1 in the same
// step, when advance() runs, so a move's frames count from 1.
void Battle::startMove(int side, int move) {
    FighterState& f = state_.fighters[side];
    const MoveData& m = data_[side]->moves[static_cast<size_t>(move)];
    const bool inAir = f.action == Action::Air;
    // An air attack stays in Air, so the jump goes on along its arc with its speed kept.
    f.action = inAir ? Action::Air : Action::Attack;
    f.actionFrame = 0;
    f.move = move;
    f.moveConnected = 0;
    f.lastStartFrame = state_.frame;
    // The cost is paid at the start, whether or not the move connects. A meter of 1000 with a cost
    // of 1000 and a whiff gain of 10 leaves 10.
    f.meter = std::clamp(f.meter - m.meterCost + rules().meterOnWhiff, 0, rules().meterMax);
    if (!inAir) f.vx = 0;
    if (m.kind == MoveKind::Super) emit({BattleEvent::Kind::Super, side, 0, f.x, f.y});
}

// Also ends the combo against this fighter, as the counters are kept on the one being hit.
void Battle::toNeutral(FighterState& f) {
    f.action = Action::Idle;
    f.actionFrame = 0;
    f.move = -1;
    f.stun = 0;
    f.vx = 0;
    f.airHit = 0;
    f.comboHits = 0;
    f.comboDamage = 0;
    f.juggle = 0;
}

// Moves one fighter by one frame: the slide from a contact first, then either flight or the
// progress of the ground action.
void Battle::advance(int side) {
    FighterState& f = state_.fighters[side];
    const FighterData& d = *data_[side];
    ++f.actionFrame;
    if (f.slideFrames > 0) {
        // Dividing what is left by the frames left loses nothing to rounding: 100 over 8 frames
        // goes 12 four times, then 13 four times.
        const int32_t share = f.slide / f.slideFrames;
        f.x += share;
        f.slide -= share;
        --f.slideFrames;
    }
    const MoveData* move = currentMove(side);
    // Airborne: a jump, an air attack, a juggled or knocked-out fall.
    const bool airborne = f.y > 0 || f.vy > 0;
    if (airborne && f.action != Action::Thrown) {
        f.x += f.vx;
        // Height changes before gravity is taken off, so the first frame rises by the full speed:
        // 60 with gravity 4 gives heights of 60, 116 and 168.
        f.y += f.vy;
        f.vy -= d.gravity;
        if (f.action == Action::Air && move && f.actionFrame >= move->totalFrames()) f.move = -1;
        if (f.y <= 0) {
            f.y = 0;
            f.vy = 0;
            f.vx = 0;
            // Touching the ground cuts an air attack short, however many frames it had left.
            f.move = -1;
            f.actionFrame = 0;
            if (f.action == Action::Ko || f.health <= 0) {
                f.action = Action::Ko;
            } else if (f.airHit) {
                f.action = Action::Knockdown;
                f.stun = d.wakeUpFrames;
            } else {
                f.action = Action::Landing;
                f.stun = d.landingFrames;
            }
        }
        return;
    }
    switch (f.action) {
        case Action::Idle:
        case Action::Walk:
        case Action::Crouch:
            f.x += f.vx;
            break;
        case Action::Prejump:
            // With prejumpFrames at 4 the fighter stays down for frames 1 to 4, and frame 5
            // switches to Air and sets the speed. The first rise comes one frame later, which is
            // why an upward speed at height 0 counts as airborne.
            if (f.actionFrame > d.prejumpFrames) {
                f.action = Action::Air;
                f.actionFrame = 0;
                f.vy = d.jumpSpeed;
                f.vx = f.jumpDirection * d.jumpForward * f.facing;
                f.move = -1;
            }
            break;
        case Action::Attack:
            if (move && f.actionFrame >= move->advanceFrom && f.actionFrame <= move->advanceTo)
                f.x += move->advanceSpeed * f.facing;
            if (!move || f.actionFrame >= move->totalFrames()) {
                // Idle is set at the end of the last frame, so a move of 20 frames takes 20 steps
                // and the next step may start another.
                f.action = Action::Idle;
                f.actionFrame = 0;
                f.move = -1;
            }
            break;
        case Action::Dash:
            f.x += f.vx;
            if (f.actionFrame >= d.dashFrames) {
                f.action = Action::Idle;
                f.actionFrame = 0;
                f.vx = 0;
            }
            break;
        case Action::HitStun:
        case Action::BlockStun:
        case Action::Landing:
        case Action::Knockdown:
            // Stays at zero once it has run out; think() makes the change to neutral at the start
            // of a later frame.
            if (f.stun > 0) --f.stun;
            break;
        case Action::Thrown: {
            const InputReader in = reader(side);
            // Reaches back a little before the catch, so a break pressed just ahead of it still
            // counts.
            const int32_t since = f.thrownAt - 3;
            if (in.chordPressed(input::kLightPunch | input::kLightKick, kHistoryFrames - 1, since)) {
                // Broken: both step apart and the throw is over.
                toNeutral(f);
                slideAway(side, 1 - side, 600);
                emit({BattleEvent::Kind::ThrowTech, 1 - side, 0, f.x, f.y + 1000});
            } else if (--f.stun <= 0) {
                // The time to break the throw has run out; damage falls here and not at the catch.
                landThrow(side);
            }
            break;
        }
        case Action::Air:
        case Action::Ko:
        case Action::Victory:
            break;
    }
}

void Battle::separate(const int32_t (&before)[2]) {
    FighterState& a = state_.fighters[0];
    FighterState& b = state_.fighters[1];
    const int32_t wall = rules().stageHalfWidth;
    // The camera: the fighter moving away takes the excess of a too wide gap.
    const int32_t gap = std::abs(a.x - b.x) - rules().maxSeparation;
    if (gap > 0) {
        const int left = a.x < b.x ? 0 : 1;
        FighterState* sides[2] = {&a, &b};
        const int32_t awayLeft = before[left] - sides[left]->x;                    // > 0: moved left
        const int32_t awayRight = sides[1 - left]->x - before[1 - left];          // > 0: moved right
        // Whoever moved further outwards this frame is the one held back; on a tie it is the left
        // one.
        if (awayLeft >= awayRight) sides[left]->x += gap;
        else sides[1 - left]->x -= gap;
    }
    // Push boxes: overlapping bodies part, each half the overlap (the whole of it at a wall).
    const int32_t lowTop = std::min(a.y + data_[0]->height, b.y + data_[1]->height);
    // True when the bodies share some height, so a jumper whose feet are at or above the other's
    // head passes over without being pushed.
    const bool level = std::max(a.y, b.y) < lowTop;
    const int32_t overlap = data_[0]->halfWidth + data_[1]->halfWidth - std::abs(a.x - b.x);
    if (level && overlap > 0) {
        // Fighters at the same spot have no natural side: one facing the other is pushed
        // backwards, and when both face the same way the next line sends a left.
        int32_t aSide = a.x < b.x ? -1 : a.x > b.x ? 1 : -a.facing;  // the way a is pushed
        if (a.x == b.x && a.facing == b.facing) aSide = -1;
        const int32_t half = overlap / 2;
        a.x += aSide * half;
        // The second fighter takes the odd unit: an overlap of 5 moves a by 2 and b by 3, which
        // leaves the bodies just touching.
        b.x -= aSide * (overlap - half);
    }
    // The limit applies to the fighter's centre, so half the body may reach past it.
    for (FighterState* f : {&a, &b}) f->x = std::clamp(f->x, -wall, wall);
    // A fighter pushed into the wall pushes the other out instead.
    const int32_t still = data_[0]->halfWidth + data_[1]->halfWidth - std::abs(a.x - b.x);
    if (level && still > 0) {
        FighterState& free = std::abs(a.x) >= wall ? b : a;
        const FighterState& stuck = &free == &a ? b : a;
        free.x = std::clamp(free.x + (free.x >= stuck.x ? still : -still), -wall, wall);
    }
}

// --- contacts ---

bool Battle::canBeHit(int side) const {
    const FighterState& f = state_.fighters[side];
    // A fighter lying down, knocked out or held in a throw cannot be struck.
    if (f.action == Action::Knockdown || f.action == Action::Ko || f.action == Action::Thrown) return false;
    // An invulnerableTo of 0 means the move has no such frames; otherwise both ends of the range
    // are included.
    if (const MoveData* m = currentMove(side); m && m->invulnerableTo > 0)
        if (f.actionFrame >= m->invulnerableFrom && f.actionFrame <= m->invulnerableTo) return false;
    return true;
}

std::vector<WorldBox> Battle::hurtBoxes(int side) const {
    std::vector<WorldBox> boxes;
    // No boxes at all means untouchable, so tryHit() needs no test of its own for it.
    if (!canBeHit(side)) return boxes;
    const FighterState& f = state_.fighters[side];
    const FighterData& d = *data_[side];
    if (const MoveData* m = currentMove(side)) {
        for (const BoxWindow& w : m->hurtboxes)
            if (f.actionFrame >= w.from && f.actionFrame <= w.to) boxes.push_back(toWorld(w.box, f.x, f.y, f.facing));
        // A move's own boxes replace the body box; on frames where it lists none, the body box
        // below applies.
        if (!boxes.empty()) return boxes;
    }
    const bool low = f.action == Action::Crouch || (f.action == Action::BlockStun && f.crouchBlocking) ||
                     (f.action == Action::Attack && currentMove(side) && currentMove(side)->stance == Stance::Crouch);
    const int32_t height = low ? d.crouchHeight : d.height;
    // Left edge, bottom, width and height relative to the feet: a half width of 300 covers 300 to
    // each side.
    boxes.push_back(toWorld({-d.halfWidth, 0, 2 * d.halfWidth, height}, f.x, f.y, f.facing));
    return boxes;
}

std::vector<WorldBox> Battle::hitBoxes(int side) const {
    std::vector<WorldBox> boxes;
    const FighterState& f = state_.fighters[side];
    const MoveData* m = currentMove(side);
    // Once a move has connected it has no boxes any more, so it strikes at most once. Throws are
    // handled by resolveThrows() alone.
    if (!m || m->kind == MoveKind::Throw || f.moveConnected) return boxes;
    if (f.action != Action::Attack && f.action != Action::Air) return boxes;
    // With a startup of 5 and 3 active frames, the move can hit on frames 6, 7 and 8.
    if (f.actionFrame <= m->startup || f.actionFrame > m->startup + m->active) return boxes;
    for (const BoxWindow& w : m->hitboxes)
        if (f.actionFrame >= w.from && f.actionFrame <= w.to) boxes.push_back(toWorld(w.box, f.x, f.y, f.facing));
    return boxes;
}

// Only tests, and changes no fighter. It fills in the attacker and the contact point, while
// applyHit() sets the kind and value.
bool Battle::tryHit(int attacker, BattleEvent& contact) {
    const int defender = 1 - attacker;
    const MoveData* m = currentMove(attacker);
    const FighterState& d = state_.fighters[defender];
    if (!m) return false;
    // A juggled fighter past its limit falls through further hits.
    if (d.airHit && !juggleAllowed(d.juggle, m->juggleCost, rules())) return false;
    const auto hits = hitBoxes(attacker);
    if (hits.empty()) return false;
    const auto hurts = hurtBoxes(defender);
    for (const WorldBox& hit : hits)
        for (const WorldBox& hurt : hurts)
            if (overlaps(hit, hurt)) {
                contact.side = attacker;
                // The middle of the shared area: a hit from 100 to 300 against a body from 250 to
                // 500 meets at 275.
                contact.x = (std::max(hit.left, hurt.left) + std::min(hit.right, hurt.right)) / 2;
                contact.y = (std::max(hit.bottom, hurt.bottom) + std::min(hit.top, hurt.top)) / 2;
                return true;
            }
    return false;
}

void Battle::resolveHits() {
    // Both sides are tested before either is applied, so two attacks on the same frame trade.
    // The moves are taken first: the first hit applied ends the other side's move.
    BattleEvent contacts[2];
    // The pointers lead into the roster data, so they stay valid after a fighter's move index is
    // cleared.
    const MoveData* moves[2] = {currentMove(0), currentMove(1)};
    bool hit[2];
    for (int side = 0; side < 2; ++side) hit[side] = tryHit(side, contacts[side]);
    for (int side = 0; side < 2; ++side)
        if (hit[side]) applyHit(side, *moves[side], contacts[side]);
}

// Pushes the defender away from the attacker over several frames; advance() does the moving. A new
// slide replaces one still running.
void Battle::slideAway(int defender, int attacker, int32_t distance) {
    FighterState& d = state_.fighters[defender];
    FighterState& a = state_.fighters[attacker];
    const int32_t away = d.x > a.x ? 1 : d.x < a.x ? -1 : a.facing;
    const int32_t wall = rules().stageHalfWidth - data_[defender]->halfWidth / 2;
    // Room left to the wall on the side being pushed to. With a distance of 600 and room for 200,
    // the defender slides 200 and the attacker 400 the other way.
    const int32_t room = std::max(0, away > 0 ? wall - d.x : d.x + wall);
    const int32_t own = std::min(distance, room);
    const int32_t frames = 8;
    d.slide = away * own;
    d.slideFrames = frames;
    // At the wall the attacker is pushed back by what the defender could not travel.
    if (own < distance) {
        a.slide = -away * (distance - own);
        a.slideFrames = frames;
    }
}

void Battle::freeze(FighterState& a, FighterState& d, int32_t frames) {
    for (FighterState* f : {&a, &d}) {
        f->hitstop = frames;
        // Kept after the freeze has ended, so chooseMove() can still widen its buffer for presses
        // made during it.
        f->frozenFor = frames;
        f->frozenUntil = state_.frame + frames;
    }
}

// Applies one contact, as a block or a hit. In a trade it runs once for each side, and the second
// call's freeze overwrites the first's on both fighters.
void Battle::applyHit(int attacker, const MoveData& m, const BattleEvent& contact) {
    const int defender = 1 - attacker;
    FighterState& a = state_.fighters[attacker];
    FighterState& d = state_.fighters[defender];
    a.moveConnected = 1;
    const InputReader in = reader(defender);
    const int dir = keypadDirection(in.at(0), d.facing);
    // There is no block button: holding back or down-back at the moment of contact is the guard.
    // It needs a grounded fighter that is free or already in block-stun, so one attacking, dashing
    // or landing cannot block.
    const bool guarding = (dir == 4 || dir == 1) && d.y == 0 && !d.airHit &&
                          (free(d) || d.action == Action::BlockStun);
    const bool crouching = dir == 1;
    BattleEvent event = contact;
    // A guard of the wrong height for the move's level falls through to the hit below.
    if (guarding && guardStops(m.level, crouching)) {
        d.action = Action::BlockStun;
        d.actionFrame = 0;
        d.stun = m.blockStun;
        d.crouchBlocking = crouching ? 1 : 0;
        d.move = -1;
        d.vx = 0;
        d.health = std::max(0, d.health - m.chip);
        freeze(a, d, rules().blockHitstop);
        // A block earns half as much as a hit on both sides: a gain of 100 gives 50 and 25 here,
        // but 100 and 50 on a hit.
        a.meter = std::min(rules().meterMax, a.meter + m.meterGain / 2);
        d.meter = std::min(rules().meterMax, d.meter + m.meterGain / 4);
        slideAway(defender, attacker, m.pushback);
        event.kind = BattleEvent::Kind::Block;
        event.value = m.chip;
        if (d.health <= 0) d.action = Action::Ko;
        emit(event);
        return;
    }
    const bool inCombo = d.action == Action::HitStun || d.airHit;
    // The defender had recovered, so this hit opens a new combo and is not scaled down by the last
    // one.
    if (!inCombo) {
        d.comboHits = 0;
        d.comboDamage = 0;
        d.juggle = 0;
    }
    // The scale goes by this hit's number in the combo, so the first hit passes 1.
    const int32_t damage = scaledDamage(m.damage, d.comboHits + 1, rules());
    d.health = std::max(0, d.health - damage);
    ++d.comboHits;
    d.comboDamage += damage;
    d.move = -1;
    d.actionFrame = 0;
    freeze(a, d, m.hitstop);
    a.meter = std::min(rules().meterMax, a.meter + m.meterGain);
    d.meter = std::min(rules().meterMax, d.meter + m.meterGain / 2);
    const bool airborne = d.y > 0 || d.airHit;
    // The knock-out comes first, so it overrides launch, knock-down and stun.
    if (d.health <= 0) {
        d.action = Action::Ko;
        d.airHit = 1;
        // At least 60 upwards, so even a move without launch lifts a beaten fighter off the
        // ground.
        d.vy = std::max(m.launch, 60);
        d.vx = 0;
    } else if (m.launch > 0 || airborne) {
        d.action = Action::HitStun;
        // A launch from the ground starts the count at its own cost, and later hits add theirs: 2,
        // then 1, makes 3. tryHit() checks this total before letting the next one connect.
        d.juggle = (airborne ? d.juggle : 0) + m.juggleCost;
        d.airHit = 1;
        // A move without launch gives a fighter already in the air a small lift of 45.
        d.vy = m.launch > 0 ? m.launch : 45;
        d.vx = 0;
    } else if (m.knockdown) {
        d.action = Action::Knockdown;
        d.stun = data_[defender]->wakeUpFrames;
        d.vx = 0;
    } else {
        d.action = Action::HitStun;
        d.stun = m.hitStun;
        d.vx = 0;
    }
    slideAway(defender, attacker, m.pushback);
    event.kind = BattleEvent::Kind::Hit;
    event.value = damage;
    emit(event);
    if (d.health <= 0) emit({BattleEvent::Kind::Ko, defender, 0, d.x, d.y});
}

// Runs after resolveHits(), which clears the move of a fighter that was struck, so a strike
// landing on the same frame beats a throw. Both sides are examined before either catch is applied.
void Battle::resolveThrows() {
    int catches[2] = {-1, -1};
    for (int side = 0; side < 2; ++side) {
        const FighterState& a = state_.fighters[side];
        const FighterState& d = state_.fighters[1 - side];
        const MoveData* m = currentMove(side);
        if (!m || m->kind != MoveKind::Throw || a.action != Action::Attack || a.moveConnected) continue;
        if (a.actionFrame <= m->startup || a.actionFrame > m->startup + m->active) continue;
        // Throws catch a grounded fighter that is not reeling: a guard does not stop them, but
        // block-stun, hit-stun, a jump and a knock-down do.
        const bool throwable = d.y == 0 && !d.airHit && canBeHit(1 - side) && d.action != Action::HitStun &&
                               d.action != Action::BlockStun && d.action != Action::Air;
        // The space between the two bodies: centres 900 apart with half widths of 300 each leave
        // 300.
        const int32_t reach = std::abs(d.x - a.x) - data_[0]->halfWidth - data_[1]->halfWidth;
        const bool inFront = (d.x - a.x) * a.facing >= 0;
        // Stores the move's index in the thrower's list; -1 stays for no catch.
        if (throwable && inFront && reach <= m->throwRange) catches[side] = static_cast<int>(m - data_[side]->moves.data());
    }
    if (catches[0] >= 0 && catches[1] >= 0) {
        // Both threw at once: the throws cancel out.
        for (int side = 0; side < 2; ++side) {
            // Marked as connected so that the remaining active frames do not try the same throw
            // again.
            state_.fighters[side].moveConnected = 1;
            slideAway(side, 1 - side, 300);
        }
        emit({BattleEvent::Kind::ThrowTech, 0, 0, (state_.fighters[0].x + state_.fighters[1].x) / 2, 1000});
        return;
    }
    for (int side = 0; side < 2; ++side) {
        if (catches[side] < 0) continue;
        FighterState& a = state_.fighters[side];
        FighterState& d = state_.fighters[1 - side];
        const MoveData& m = data_[side]->moves[static_cast<size_t>(catches[side])];
        a.moveConnected = 1;
        d.action = Action::Thrown;
        d.actionFrame = 0;
        d.move = -1;
        d.vx = 0;
        // While the action is Thrown, stun counts down the frames left to break free; at least one
        // is given.
        d.stun = std::max(1, rules().throwTechFrames);
        d.thrownAt = state_.frame;
        // Kept on the victim because the damage comes later, when the thrower's move may be over.
        d.throwDamage = m.damage;
        a.meter = std::min(rules().meterMax, a.meter + m.meterGain);
        // Stops a slide still running, which would carry the victim away during the hold.
        d.slide = d.slideFrames = 0;
    }
}

// Here side is the fighter being thrown, and the event names the thrower.
void Battle::landThrow(int side) {
    FighterState& d = state_.fighters[side];
    const int thrower = 1 - side;
    // A throw counts as the first hit of a combo, so earlier hits do not weaken it.
    const int32_t damage = scaledDamage(d.throwDamage, 1, rules());
    d.health = std::max(0, d.health - damage);
    d.comboHits = 1;
    d.comboDamage = damage;
    d.action = d.health <= 0 ? Action::Ko : Action::Knockdown;
    d.actionFrame = 0;
    d.stun = data_[side]->wakeUpFrames;
    slideAway(side, thrower, 900);
    emit({BattleEvent::Kind::Throw, thrower, damage, d.x, d.y + 900});
    if (d.health <= 0) emit({BattleEvent::Kind::Ko, side, 0, d.x, d.y});
}

// --- rounds ---

void Battle::checkRoundEnd() {
    const FighterState& a = state_.fighters[0];
    const FighterState& b = state_.fighters[1];
    // Health is checked before the clock, so a knock-out on the last frame is not decided by the
    // health left.
    if (a.health <= 0 || b.health <= 0) {
        endRound(a.health <= 0 && b.health <= 0 ? Outcome::Draw : a.health <= 0 ? Outcome::Player2 : Outcome::Player1);
    } else if (state_.timer <= 0) {
        // Time: the larger share of health left wins.
        const int64_t left0 = int64_t{a.health} * data_[1]->health;
        // Cross-multiplied to compare shares without fractions: 500 of 1000 against 450 of 800
        // gives 400000 to 450000, so the second player wins with less health but a larger share.
        // The 64-bit type keeps the products from overflowing.
        const int64_t left1 = int64_t{b.health} * data_[0]->health;
        endRound(left0 > left1 ? Outcome::Player1 : left1 > left0 ? Outcome::Player2 : Outcome::Draw);
    }
}

// Leaving the Fight phase here is what keeps a round from being scored twice.
void Battle::endRound(Outcome outcome) {
    state_.phase = Phase::RoundOver;
    state_.phaseFrame = 0;
    state_.roundOutcome = outcome;
    if (outcome == Outcome::Player1) ++state_.fighters[0].roundsWon;
    // A draw gives neither side a round, but it still counts towards maxRounds.
    if (outcome == Outcome::Player2) ++state_.fighters[1].roundsWon;
    emit({BattleEvent::Kind::RoundEnd, 0, static_cast<int32_t>(outcome), 0, 0});
}

}  // namespace vp::fighting
