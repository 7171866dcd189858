/*
 * Runs a fight inside a scene: gathers both sides' controls, steps the battle in fixed sixtieths
 * of a second and paints the result on the fighters, bars and texts. A battle comes from begin or
 * from PlayReplay; until one exists, update does nothing. After that, update turns elapsed time
 * into whole steps, and a step takes its inputs either from the replay being played or from CPU,
 * touch, keys and pad. Live inputs are recorded until the match ends, together with a hash of the
 * final state, so that a replay can be checked against it.
 */
#include "platform/fighting/battle_runner.h"

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "platform/animation/animator.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/object.h"
#include "platform/engine/transform.h"
#include "platform/fighting/fighter_look.h"
#include "platform/fighting/touch_fight_controls.h"
#include "platform/input/input.h"
#include "platform/reflect/registry.h"
#include "platform/scene/resources.h"
#include "platform/sdk/services.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace vp::fighting {

namespace {

constexpr double kFrameSeconds = 1.0 / 60.0;
// At eight steps an update covers at most about 0.133 s of game time.
constexpr int kMaxFramesPerUpdate = 8;  // after a stall the battle slows rather than races

// The field order matters: the rows of kKeys are filled by position, so moving a field here
// silently rebinds keys there.
struct KeySet {
    Key up, down, left, right, lightPunch, heavyPunch, lightKick, heavyKick, special, super;
};
// Row 0 serves side 0 and row 1 side 1.
constexpr KeySet kKeys[2] = {
    {Key::W, Key::S, Key::A, Key::D, Key::U, Key::I, Key::J, Key::K, Key::L, Key::O},
    {Key::UpArrow, Key::DownArrow, Key::LeftArrow, Key::RightArrow, Key::Keypad4, Key::Keypad5, Key::Keypad1,
     Key::Keypad2, Key::Keypad3, Key::Keypad6},
};

}  // namespace

// Builds one side's control bits from what is held down now. Sources are merged with OR, so
// keyboard and pad work together for side 0, and opposite directions can both be set in the
// result. Nothing is remembered between calls.
InputBits BattleRunner::readControls(int side) {
    const Input& in = vp::input();
    const KeySet& k = kKeys[side & 1];
    InputBits bits = 0;
    auto add = [&](Key key, InputBits bit) {
        if (in.getKey(key)) bits |= bit;
    };
    add(k.up, input::kUp), add(k.down, input::kDown), add(k.left, input::kLeft), add(k.right, input::kRight);
    add(k.lightPunch, input::kLightPunch), add(k.heavyPunch, input::kHeavyPunch);
    add(k.lightKick, input::kLightKick), add(k.heavyKick, input::kHeavyKick);
    add(k.special, input::kSpecial), add(k.super, input::kSuper);
    if (side == 0) {
        // The pad: its stick and its first six buttons.
        const float h = in.getAxisRaw("Joypad Left-Right"), v = in.getAxisRaw("Joypad Up-Down");
        // The stick counts as a direction only beyond half its travel: 0.4 gives nothing, 0.6 sets
        // the bit. A diagonal sets two bits, since the axes are tested apart.
        if (h > 0.5f) bits |= input::kRight;
        if (h < -0.5f) bits |= input::kLeft;
        if (v > 0.5f) bits |= input::kUp;
        if (v < -0.5f) bits |= input::kDown;
        const InputBits pad[6] = {input::kLightPunch, input::kHeavyPunch, input::kLightKick,
                                  input::kHeavyKick,  input::kSpecial,    input::kSuper};
        // Relies on the joystick button keys having consecutive values from JoystickButton0 on;
        // pad[b] is the bit for button b.
        for (int b = 0; b < 6; ++b)
            if (in.getKey(static_cast<Key>(static_cast<int>(Key::JoystickButton0) + b))) bits |= pad[b];
    }
    return bits;
}

// Picks the animation state for a fighter's action. The names must match states in the fighter's
// animator. A null move is accepted: an attack without one falls back to "Idle", an airborne
// fighter to "Airborne".
const char* BattleRunner::poseOf(const FighterState& f, const MoveData* move) {
    switch (f.action) {
        case Action::Idle: return "Idle";
        case Action::Walk: return "Walk";
        case Action::Crouch: return "Defend";
        case Action::Prejump: return "Jump";
        case Action::Air:
            if (!move) return "Airborne";
            return (move->button & input::kKicks) ? "Kick2" : "Punch2";
        case Action::Landing: return "Land";
        case Action::Dash: return "Run";
        case Action::Attack:
            if (!move) return "Idle";
            // The kind is tested before the buttons, because a super, special or throw may carry a
            // button too. A special on a heavy kick thus gives "Special2", not "Kick2". What is
            // left is a normal move, and one with none of the three tested buttons ends as
            // "Punch1".
            if (move->kind == MoveKind::Super) return "Special3";
            if (move->kind == MoveKind::Special) return (move->button & input::kKicks) ? "Special2" : "Special1";
            if (move->kind == MoveKind::Throw) return "Punch3";
            if (move->button & input::kHeavyPunch) return "Punch2";
            if (move->button & input::kLightKick) return "Kick1";
            if (move->button & input::kHeavyKick) return "Kick2";
            return "Punch1";
        case Action::HitStun: return f.airHit ? "KnockDown" : "Hit";
        case Action::BlockStun: return "Defend";
        // The fighter stays down while more than 20 frames of stun remain and rises during the
        // last 20, so at 21 the pose is "KnockDown" and at 20 "StandUp".
        case Action::Knockdown: return f.stun > 20 ? "KnockDown" : "StandUp";
        case Action::Thrown: return "Hit";
        case Action::Ko: return "Death";
        case Action::Victory: return "Win";
    }
    return "Idle";
}

// Gives the big text for the current phase, empty when there is nothing to announce. "FIGHT" stays
// for the first 45 frames of the phase, three quarters of a second.
std::string BattleRunner::bannerOf(const BattleState& s) {
    switch (s.phase) {
        case Phase::Intro: return "ROUND " + std::to_string(s.round);
        case Phase::Fight: return s.phaseFrame < 45 ? "FIGHT" : "";
        case Phase::RoundOver: {
            // Health tells how the round ended: if either fighter is at zero it was a knock-out,
            // otherwise time ran out. A draw with empty health is therefore a double knock-out,
            // and a draw with health left is shown as "DRAW".
            const bool knockOut = s.fighters[0].health <= 0 || s.fighters[1].health <= 0;
            if (s.roundOutcome == Outcome::Draw) return knockOut ? "DOUBLE K.O." : "DRAW";
            return knockOut ? "K.O." : "TIME";
        }
        case Phase::MatchOver:
            // The wording is from side 0's point of view, even when a second person plays side 1.
            return s.matchOutcome == Outcome::Player1 ? "YOU WIN" : s.matchOutcome == Outcome::Player2 ? "YOU LOSE" : "DRAW";
    }
    return "";
}

// With autoStart off no battle exists until begin is called from elsewhere.
void BattleRunner::start() {
    if (autoStart) begin(fighter1, fighter2, cpuLevel);
}

// Loads the roster and sets up a new battle with its opponents and an empty recording. A roster
// that fails to load or is empty leaves no battle, and update then stays idle. A negative cpu
// means no CPU on side 1; levels above 9 are cut to 9.
void BattleRunner::begin(const std::string& name1, const std::string& name2, int cpu) {
    fighter1 = name1, fighter2 = name2, cpuLevel = cpu;
    // The old battle must go before the roster is reloaded: it keeps a reference to roster_ and
    // pointers to its fighters, which loading would leave dangling.
    battle_.reset();
    cpu_.reset();
    const std::string path = resources().contentDir() + "/" + rosterPath;
    if (!loadRosterFile(path, roster_) || roster_.fighters.empty()) {
        log::error("BattleRunner: no roster, battle skipped");
        return;
    }
    int first = roster_.indexOf(fighter1), second = roster_.indexOf(fighter2);
    // Unknown names fall back to the roster's first two entries: with both unknown and three
    // fighters, the battle is 0 against 1. A roster of one gives a mirror match.
    if (first < 0) first = 0;
    if (second < 0) second = roster_.fighters.size() > 1 ? 1 : 0;
    battle_ = std::make_unique<Battle>(roster_, first, second);
    dress();
    if (cpuLevel > 9) cpuLevel = 9;
    if (cpuLevel >= 0) cpu_ = std::make_unique<CpuOpponent>(1, cpuLevel, 7u + static_cast<uint32_t>(cpuLevel));
    replaying_ = false;
    replayStatus_ = "none";
    if (cpuLevel1 >= 0) cpu1_ = std::make_unique<CpuOpponent>(0, cpuLevel1, 3u + static_cast<uint32_t>(cpuLevel1));
    record_ = {};
    // The names come from the battle, not from the fields, so a fallback choice is recorded as the
    // fighter who really fought. PlayReplay finds the fighters by these names.
    record_.fighters[0] = battle_->fighter(0).name;
    record_.fighters[1] = battle_->fighter(1).name;
    recordDone_ = false;
    carry_ = 0;
    show();
}

// Needs a battle, as the looks come from its fighter data; begin and PlayReplay call it right
// after making one.
void BattleRunner::dress() {
    // Each fighter wears its look: the outfit's colour and its headwear.
    SceneObject* objects[2] = {fighterObject1.get(), fighterObject2.get()};
    for (int side = 0; side < 2; ++side) {
        dressFighter(objects[side], battle_->fighter(side));
        // The battle's hits come from its frame data; the humanoid clips' hit and energy events
        // are the beat 'em up's and have no receiver on a fighter.
        if (SceneObject* o = objects[side])
            for (Animator* animator : o->getComponentsInChildren<Animator>(true)) animator->fireEvents = false;
    }
}

// One battle frame, then its observers. Listeners are told here rather than once per update
// because the battle keeps only the last step's events; with three steps in one update the first
// two steps' events would be lost. Listeners run only when there are events, afterStep after every
// step.
void BattleRunner::stepOnce() {
    stepControls();
    if (!battle_) return;
    if (!listeners_.empty() && !battle_->events().empty())
        for (const auto& listener : listeners_) listener(battle_->events());
    if (afterStep) afterStep(*battle_);
}

// Chooses the inputs for one frame and steps the battle with them, from the replay while one is
// playing, else live.
void BattleRunner::stepControls() {
    if (replaying_) {
        // A recorded frame packs both sides in 32 bits, side 0 in the low half and side 1 in the
        // high half: 0x00020001 gives 1 to the first and 2 to the second. The index stays in range
        // because replaying_ is set only for a non-empty replay and cleared at its last frame.
        const uint32_t frame = playing_.frames[playFrame_++];
        battle_->step(static_cast<InputBits>(frame & 0xFFFF), static_cast<InputBits>(frame >> 16));
        if (playFrame_ == playing_.frames.size()) {
            replaying_ = false;
            // Compared right after the last recorded step, before live controls can take the
            // battle further. Equal hashes mean the simulation reproduced the recorded match.
            replayStatus_ = stateHash(battle_->state()) == playing_.endHash ? "same" : "differs";
            if (replayStatus_ == "differs")
                log::error("BattleRunner: the replay did not end in the state it was recorded with");
        }
        return;
    }
    // Both sides' inputs are gathered before the step, so two CPUs decide on the same state. A CPU
    // on side 0 shuts out keys, pad and touch.
    InputBits first = cpu1_ ? cpu1_->think(*battle_) : readControls(0);
    if (TouchFightControls* touch = touchControls.get(); touch && !cpu1_) first |= touch->bits();
    // For side 1 the callback comes first, then the CPU, then the keyboard.
    const InputBits second = side2Controls ? side2Controls(*battle_) : cpu_ ? cpu_->think(*battle_) : readControls(1);
    battle_->step(first, second);
    if (recordDone_) return;
    // The final bits are stored, whoever made them, so a replay needs no CPU to repeat its
    // choices.
    record_.record(first, second);
    if (battle_->state().phase == Phase::MatchOver) {
        // Set before saving, so that SaveReplay keeps the hash taken here on the match's last
        // frame. Later steps still run but are not recorded.
        recordDone_ = true;
        record_.endHash = stateHash(battle_->state());
        if (!replayName.empty()) SaveReplay(replayName);
    }
}

void BattleRunner::update() {
    if (!battle_) return;
    carry_ += engine().time().deltaTime;
    int frames = 0;
    // Spends the saved-up time in whole frames and keeps the rest for the next update: 0.05 s
    // gives three steps. The small tolerance stops rounding in the subtractions from pushing a due
    // frame into the next update.
    while (carry_ >= kFrameSeconds - 1e-9 && frames < kMaxFramesPerUpdate) {
        carry_ -= kFrameSeconds;
        ++frames;
        stepOnce();
    }
    // At the limit the backlog is dropped: after half a second's stall, 8 of the 30 due frames run
    // and the other 22 are never made up.
    if (frames == kMaxFramesPerUpdate) carry_ = 0;
    show();
}

// Turns a replay name into a file path, or returns an empty path and fills error. Since dots and
// slashes are refused, a name like "../x" cannot lead out of the replays folder.
std::string BattleRunner::replayPath(const std::string& name, std::string& error) {
    bool ok = !name.empty() && name.size() <= 64;
    // The cast is needed because isalnum is undefined for negative char values, which bytes of
    // non-ASCII text can be.
    for (char c : name) ok = ok && (std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_');
    if (!ok) {
        error = "replay name \"" + name + "\" must be 1 to 64 letters, digits, '-' or '_'";
        return {};
    }
    if (sdk::dataDir().empty()) {
        error = "no data folder";
        return {};
    }
    return (std::filesystem::path(sdk::dataDir()) / "replays" / (name + ".json")).string();
}

// Keeps the reason for later reading, logs it and returns false, so callers can fail in one return
// statement. A successful save or play clears the reason.
bool BattleRunner::replayError(const std::string& why) {
    replayError_ = why;
    log::error("BattleRunner: " + why);
    return false;
}

// Can be called in mid-match: it writes a copy ending at the current state, and the recording
// itself goes on unchanged.
bool BattleRunner::SaveReplay(std::string name) {
    std::string error;
    const std::string path = replayPath(name, error);
    if (path.empty()) return replayError(error + ", replay not saved");
    if (!battle_) return replayError("no battle, replay not saved");
    Replay out = record_;
    if (!recordDone_) out.endHash = stateHash(battle_->state());
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    if (ec || !out.save(path)) return replayError("cannot write " + path + ", replay not saved");
    replayError_.clear();
    log::info("BattleRunner: replay saved to " + path + " (" + std::to_string(out.frames.size()) + " frames)");
    return true;
}

// Replaces the running battle with a recorded one. Everything that can fail is checked first, so a
// bad name, file or fighter leaves the current battle running. The roster must already have been
// loaded by begin.
bool BattleRunner::PlayReplay(std::string name) {
    std::string error;
    const std::string path = replayPath(name, error);
    if (path.empty()) return replayError(error + ", replay not played");
    if (roster_.fighters.empty()) return replayError("no roster, replay not played");
    Replay replay;
    if (!Replay::load(path, replay, error)) return replayError(error + ", replay not played");
    const int first = roster_.indexOf(replay.fighters[0]), second = roster_.indexOf(replay.fighters[1]);
    if (first < 0 || second < 0)
        return replayError(path + ": fighters " + replay.fighters[0] + " and " + replay.fighters[1] +
                           " are not both in the roster, replay not played");
    battle_ = std::make_unique<Battle>(roster_, first, second);
    dress();
    playing_ = std::move(replay);
    playFrame_ = 0;
    replaying_ = !playing_.frames.empty();
    // A replay without frames has no step to finish it, so its hash is judged at once against the
    // starting state.
    replayStatus_ = replaying_ ? "playing" : (stateHash(battle_->state()) == playing_.endHash ? "same" : "differs");
    replayError_.clear();
    // What is replayed is not recorded again.
    recordDone_ = true;
    carry_ = 0;
    show();
    return true;
}

// Copies the battle's state to the scene and changes nothing in the battle. It needs a battle, but
// scene objects, bars and texts that are not set are skipped.
void BattleRunner::show() {
    const BattleState& s = battle_->state();
    SceneObject* objects[2] = {fighterObject1.get(), fighterObject2.get()};
    Image* health[2] = {healthBar1.get(), healthBar2.get()};
    Image* meter[2] = {meterBar1.get(), meterBar2.get()};
    for (int side = 0; side < 2; ++side) {
        const FighterState& f = s.fighters[side];
        if (SceneObject* o = objects[side]) {
            // Battle positions are whole thousandths of a scene unit: x = 1500 is drawn at 1.5.
            o->transform().setPosition(Vec3(f.x / 1000.0f, f.y / 1000.0f, 0.0f));
            o->transform().setEulerAngles(Vec3(0.0f, f.facing > 0 ? 90.0f : -90.0f, 0.0f));
            if (Animator* animator = o->getComponentInChildren<Animator>()) {
                const char* pose = poseOf(f, battle_->currentMove(side));
                // Played only on a change of pose; calling play every frame would keep restarting
                // the clip.
                if (!animator->isInState(pose)) animator->play(pose);
            }
        }
        if (health[side]) health[side]->setFillAmount(static_cast<float>(f.health) / battle_->fighter(side).health);
        if (meter[side]) meter[side]->setFillAmount(static_cast<float>(f.meter) / battle_->rules().meterMax);
    }
    // Frames are rounded up to whole seconds, so the clock reads 1 from 60 frames down to 1 and
    // shows 0 only when time is really up.
    if (Text* t = timerText.get()) t->text = std::to_string((s.timer + 59) / 60);
    if (Text* t = bannerText.get()) t->text = bannerOf(s);
}

// Gives "none" both without a battle and while the match is undecided.
std::string BattleRunner::MatchResult() const {
    if (!battle_) return "none";
    switch (battle_->state().matchOutcome) {
        case Outcome::None: return "none";
        case Outcome::Player1: return "Player1";
        case Outcome::Player2: return "Player2";
        case Outcome::Draw: return "Draw";
    }
    return "none";
}

int BattleRunner::RoundNumber() const { return battle_ ? battle_->state().round : 0; }

std::string BattleRunner::CurrentMove(int side) const {
    const MoveData* move = battle_ ? battle_->currentMove(side & 1) : nullptr;
    return move ? move->name : std::string();
}

// Zero can mean a fallen fighter or no battle at all.
int BattleRunner::Health(int side) const { return battle_ ? battle_->state().fighters[side & 1].health : 0; }

std::string BattleRunner::StateHash() const {
    if (!battle_) return {};
    // Sixteen hex digits and the closing null. Leading zeros are kept, so a hash of 255 reads
    // 00000000000000ff and texts can be compared directly.
    char hash[17];
    std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(stateHash(battle_->state())));
    return hash;
}

// The callbacks side2Controls and afterStep and the listeners are not registered here.
VP_REGISTER(BattleRunner) {
    type.base<Behaviour>()
        .VP_FIELD(rosterPath)
        .VP_FIELD(fighter1)
        .VP_FIELD(fighter2)
        .VP_FIELD(cpuLevel)
        .VP_FIELD(autoStart)
        .VP_FIELD(cpuLevel1)
        .VP_FIELD(fighterObject1)
        .VP_FIELD(fighterObject2)
        .VP_FIELD(healthBar1)
        .VP_FIELD(healthBar2)
        .VP_FIELD(meterBar1)
        .VP_FIELD(meterBar2)
        .VP_FIELD(timerText)
        .VP_FIELD(bannerText)
        .VP_FIELD(touchControls)
        .VP_FIELD(replayName)
        .VP_METHOD(MatchResult)
        .VP_METHOD(RoundNumber)
        .VP_METHOD(CurrentMove)
        .VP_METHOD(Health)
        .VP_METHOD(StateHash)
        .VP_METHOD(SaveReplay)
        .VP_METHOD(PlayReplay)
        .VP_METHOD(ReplayStatus)
        .VP_METHOD(ReplayError);
}

}  // namespace vp::fighting
