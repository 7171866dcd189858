#include "platform/fighting/battle_runner.h"

#include <cstdio>

#include "platform/animation/animator.h"
#include "platform/controller/outfit.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/object.h"
#include "platform/engine/transform.h"
#include "platform/input/input.h"
#include "platform/reflect/registry.h"
#include "platform/scene/resources.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace vp::fighting {

namespace {

constexpr double kFrameSeconds = 1.0 / 60.0;
constexpr int kMaxFramesPerUpdate = 8;  // after a stall the battle slows rather than races

struct KeySet {
    Key up, down, left, right, lightPunch, heavyPunch, lightKick, heavyKick, special, super;
};
constexpr KeySet kKeys[2] = {
    {Key::W, Key::S, Key::A, Key::D, Key::U, Key::I, Key::J, Key::K, Key::L, Key::O},
    {Key::UpArrow, Key::DownArrow, Key::LeftArrow, Key::RightArrow, Key::Keypad4, Key::Keypad5, Key::Keypad1,
     Key::Keypad2, Key::Keypad3, Key::Keypad6},
};

}  // namespace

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
        if (h > 0.5f) bits |= input::kRight;
        if (h < -0.5f) bits |= input::kLeft;
        if (v > 0.5f) bits |= input::kUp;
        if (v < -0.5f) bits |= input::kDown;
        const InputBits pad[6] = {input::kLightPunch, input::kHeavyPunch, input::kLightKick,
                                  input::kHeavyKick,  input::kSpecial,    input::kSuper};
        for (int b = 0; b < 6; ++b)
            if (in.getKey(static_cast<Key>(static_cast<int>(Key::JoystickButton0) + b))) bits |= pad[b];
    }
    return bits;
}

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
            if (move->kind == MoveKind::Super) return "Special3";
            if (move->kind == MoveKind::Special) return (move->button & input::kKicks) ? "Special2" : "Special1";
            if (move->kind == MoveKind::Throw) return "Punch3";
            if (move->button & input::kHeavyPunch) return "Punch2";
            if (move->button & input::kLightKick) return "Kick1";
            if (move->button & input::kHeavyKick) return "Kick2";
            return "Punch1";
        case Action::HitStun: return f.airHit ? "KnockDown" : "Hit";
        case Action::BlockStun: return "Defend";
        case Action::Knockdown: return f.stun > 20 ? "KnockDown" : "StandUp";
        case Action::Thrown: return "Hit";
        case Action::Ko: return "Death";
        case Action::Victory: return "Win";
    }
    return "Idle";
}

std::string BattleRunner::bannerOf(const BattleState& s) {
    switch (s.phase) {
        case Phase::Intro: return "ROUND " + std::to_string(s.round);
        case Phase::Fight: return s.phaseFrame < 45 ? "FIGHT" : "";
        case Phase::RoundOver: {
            const bool knockOut = s.fighters[0].health <= 0 || s.fighters[1].health <= 0;
            if (s.roundOutcome == Outcome::Draw) return knockOut ? "DOUBLE K.O." : "DRAW";
            return knockOut ? "K.O." : "TIME";
        }
        case Phase::MatchOver:
            return s.matchOutcome == Outcome::Player1 ? "YOU WIN" : s.matchOutcome == Outcome::Player2 ? "YOU LOSE" : "DRAW";
    }
    return "";
}

void BattleRunner::start() {
    if (autoStart) begin(fighter1, fighter2, cpuLevel);
}

void BattleRunner::begin(const std::string& name1, const std::string& name2, int cpu) {
    fighter1 = name1, fighter2 = name2, cpuLevel = cpu;
    battle_.reset();
    cpu_.reset();
    const std::string path = resources().contentDir() + "/" + rosterPath;
    if (!loadRosterFile(path, roster_) || roster_.fighters.empty()) {
        log::error("BattleRunner: no roster, battle skipped");
        return;
    }
    int first = roster_.indexOf(fighter1), second = roster_.indexOf(fighter2);
    if (first < 0) first = 0;
    if (second < 0) second = roster_.fighters.size() > 1 ? 1 : 0;
    battle_ = std::make_unique<Battle>(roster_, first, second);
    // Each fighter wears its look's colour.
    SceneObject* objects[2] = {fighterObject1.get(), fighterObject2.get()};
    for (int side = 0; side < 2; ++side) {
        Outfit* outfit = objects[side] ? objects[side]->getComponent<Outfit>() : nullptr;
        if (!outfit) continue;
        if (auto colour = Color::parseHex(battle_->fighter(side).look)) outfit->setColor(*colour);
        else log::error("BattleRunner: look \"" + battle_->fighter(side).look + "\" is not a colour, outfit kept");
    }
    if (cpuLevel > 9) cpuLevel = 9;
    if (cpuLevel >= 0) cpu_ = std::make_unique<CpuOpponent>(1, cpuLevel, 7u + static_cast<uint32_t>(cpuLevel));
    carry_ = 0;
    show();
}

void BattleRunner::update() {
    if (!battle_) return;
    carry_ += engine().time().deltaTime;
    int frames = 0;
    while (carry_ >= kFrameSeconds - 1e-9 && frames < kMaxFramesPerUpdate) {
        carry_ -= kFrameSeconds;
        ++frames;
        const InputBits first = readControls(0);
        const InputBits second = cpu_ ? cpu_->think(*battle_) : readControls(1);
        battle_->step(first, second);
    }
    if (frames == kMaxFramesPerUpdate) carry_ = 0;
    show();
}

void BattleRunner::show() {
    const BattleState& s = battle_->state();
    SceneObject* objects[2] = {fighterObject1.get(), fighterObject2.get()};
    Image* health[2] = {healthBar1.get(), healthBar2.get()};
    Image* meter[2] = {meterBar1.get(), meterBar2.get()};
    for (int side = 0; side < 2; ++side) {
        const FighterState& f = s.fighters[side];
        if (SceneObject* o = objects[side]) {
            o->transform().setPosition(Vec3(f.x / 1000.0f, f.y / 1000.0f, 0.0f));
            o->transform().setEulerAngles(Vec3(0.0f, f.facing > 0 ? 90.0f : -90.0f, 0.0f));
            if (Animator* animator = o->getComponentInChildren<Animator>()) {
                const char* pose = poseOf(f, battle_->currentMove(side));
                if (!animator->isInState(pose)) animator->play(pose);
            }
        }
        if (health[side]) health[side]->setFillAmount(static_cast<float>(f.health) / battle_->fighter(side).health);
        if (meter[side]) meter[side]->setFillAmount(static_cast<float>(f.meter) / battle_->rules().meterMax);
    }
    if (Text* t = timerText.get()) t->text = std::to_string((s.timer + 59) / 60);
    if (Text* t = bannerText.get()) t->text = bannerOf(s);
}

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

VP_REGISTER(BattleRunner) {
    type.base<Behaviour>()
        .VP_FIELD(rosterPath)
        .VP_FIELD(fighter1)
        .VP_FIELD(fighter2)
        .VP_FIELD(cpuLevel)
        .VP_FIELD(autoStart)
        .VP_FIELD(fighterObject1)
        .VP_FIELD(fighterObject2)
        .VP_FIELD(healthBar1)
        .VP_FIELD(healthBar2)
        .VP_FIELD(meterBar1)
        .VP_FIELD(meterBar2)
        .VP_FIELD(timerText)
        .VP_FIELD(bannerText)
        .VP_METHOD(MatchResult)
        .VP_METHOD(RoundNumber);
}

}  // namespace vp::fighting
