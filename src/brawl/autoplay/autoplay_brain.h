// AutoplayBrain: the decisions of the beat 'em up's autoplay player, apart from the game so they
// can be read and tested on their own. It sees the stage as a strip seen from the side — every
// position is (along the screen's right, depth away from the camera) — and answers, each frame,
// which way to push the stick and which button to press. Its rules, first match wins:
//   1. dead: nothing;
//   2. a foe close by winds up an attack: hold Defend for defendHold seconds, then strike back for
//      counterTime seconds before guarding again;
//   3. a pickup is within reach: Punch (that picks it up);
//   3a. hurt (health at or below healAt) with a medkit within medkitDetour: walk onto it;
//   4. a foe stands: a weapon lying nearer than the foe and within weaponDetour is fetched first;
//      else walk to the foe's side (strikeAlong from it, at its depth), turn to it, and strike in
//      combos (Punch, Punch, Punch, Kick); held off that spot (a rail, a crowd) for stuckTime, it
//      strikes from as deep as a blow reaches (hitDepth), and a breakable prop in its way towards
//      the foe is struck first;
//   5. no foe: a weapon within weaponDetour is fetched, else a breakable prop ahead within
//      breakableReach is struck as a foe would be;
//   6. otherwise walk on, to the right.
// Walking along the strip without getting anywhere for sidestepAfter, it steps round in depth,
// one side and then the other, and keeps that step up for sidestepHold once it moves again.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/math.h"

namespace vorthane {

// What the brain presses this frame.
enum class AutoplayAction { None = 0, Punch = 1, Kick = 2 };

// A foe as the brain sees it.
struct AutoplayFoe {
    vp::Vec2 at{0, 0};        // (along, depth)
    bool windingUp = false;   // started an attack whose blow has not landed yet
};

// The stage this frame, in the strip's coordinates.
struct AutoplayView {
    float time = 0;                     // game seconds
    vp::Vec2 at{0, 0};                  // the prisoner (along, depth)
    int facing = 0;                     // +1 faces the screen's right, -1 its left, 0 not known
    bool canAct = true;                 // standing free (idle, walking, running, landed, defending)
    bool dead = false;
    bool itemInRange = false;           // a pickup is within reach
    float health = 1;                   // the prisoner's hit points as a share of the most
    std::vector<vp::Vec2> medkits;      // health pickups lying about
    std::vector<AutoplayFoe> foes;      // the living enemies on the stage
    std::vector<vp::Vec2> weapons;      // weapons lying about worth fetching
    std::vector<vp::Vec2> breakables;   // props that break when struck
};

// What the brain does this frame.
struct AutoplayIntent {
    vp::Vec2 move{0, 0};                          // stick: each axis -1, 0 or 1 (+x the screen's right, +y away)
    AutoplayAction press = AutoplayAction::None;  // a button tapped this frame
    bool defend = false;                          // Defend held
    std::string why;                              // the rule that decided: dead, defend, pickup, turn,
                                                  // attack, approach, weapon, breakable, walk on
};

// The brain's distances (metres along the strip) and timings (game seconds).
struct AutoplayTuning {
    float strikeAlong = 1.0f;      // where it stands from a foe
    float reachAlong = 1.35f;      // a foe closer than this along the strip can be struck
    float reachDepth = 0.35f;      // ... and closer than this in depth
    float threatAlong = 2.2f;      // a foe winding up closer than this is a threat
    float threatDepth = 0.9f;
    float defendHold = 0.5f;       // how long a threat keeps the guard up
    float counterTime = 0.8f;      // after a guard, threats are let be for this long
    float comboGap = 0.16f;        // between the first presses of a combo
    float finisherGap = 0.3f;      // before the finishing kick
    float restGap = 0.35f;         // after the kick
    float weaponDetour = 5.0f;     // how far it goes for a weapon
    float breakableReach = 6.0f;   // how far ahead it goes for a prop
    float healAt = 0.5f;           // at this share of health or less it goes for a medkit
    float medkitDetour = 8.0f;     // how far it goes for one
    float deadZone = 0.12f;        // offsets smaller than this are reached
    float hitDepth = 0.9f;         // the depth a blow reaches, used once held off the spot
    float stuckTime = 0.5f;        // pushing this long without moving counts as held off
    float stuckStep = 0.005f;      // less than this per sixtieth of a second is not moving
    float sidestepAfter = 1.0f;    // walking this long without moving, it steps round in depth
    float sidestepHold = 0.6f;     // ... and keeps stepping that way this long once moving again
};

class AutoplayBrain {
public:
    AutoplayTuning tuning;   // distances and timings

    // The intent for this frame (the brain keeps its combo and guard timing between calls).
    AutoplayIntent decide(const AutoplayView& view);
    // Forgets the combo and the guard (a new stage, or autoplay switched on again).
    void reset();

private:
    AutoplayIntent choose(const AutoplayView& view);
    AutoplayIntent strike(const AutoplayView& view, vp::Vec2 target, const char* approachWhy);
    AutoplayIntent walkTo(const AutoplayView& view, vp::Vec2 spot, const char* why) const;
    AutoplayAction comboPress(float now);

    int comboStep_ = 0;
    float nextPressAt_ = -1000;
    float lastPressAt_ = -1000;
    float defendUntil_ = -1000;
    float lastTime_ = -1000;
    vp::Vec2 lastAt_{0, 0};
    bool lastMoved_ = false;
    float stuckFor_ = 0;
    float sidestepDepth_ = 0;
    float sidestepUntil_ = -1000;
};

}  // namespace vorthane
