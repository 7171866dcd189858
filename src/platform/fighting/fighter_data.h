// The data a battle runs on, read from content: the rules of a battle, each fighter's body and
// movement, and its moves with their frame data and boxes. Lengths are millimetres, speeds
// millimetres per frame, times frames of the 60 Hz battle.
#pragma once

#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "platform/fighting/fight_input.h"

namespace vp::fighting {

// A rectangle in a fighter's own space: x forward from its centre, y up from its feet.
struct Box {
    int32_t x = 0, y = 0, w = 0, h = 0;
};

// A box live on the frames `from`..`to` (1 = the move's first frame) of a move.
struct BoxWindow {
    int32_t from = 1, to = 1;
    Box box;
};

// Where an attack must be blocked: `Mid` either way, `Low` crouching, `Overhead` standing.
enum class HitLevel : uint8_t { Mid, Low, Overhead };
// What a move is: between moves whose inputs are both entered, see Battle for the order.
enum class MoveKind : uint8_t { Normal, Special, Super, Throw };
// Where a move may start.
enum class Stance : uint8_t { Stand, Crouch, Air };

// One move: how it is entered, its frame data, what it does on hit and block, and its boxes.
struct MoveData {
    std::string name;
    MoveKind kind = MoveKind::Normal;
    Stance stance = Stance::Stand;
    InputBits button = 0;            // the button that starts it (any of them for several)
    bool chord = false;              // every button of `button` together (the throw's LP+LK)
    std::string motion;              // keypad digits before the button ("236"); empty for none
    int32_t direction = 0;           // keypad digit held with a one-button special (0 any)
    int32_t startup = 1, active = 1, recovery = 1;  // frames before, of and after the hit
    int32_t damage = 0, chip = 0;    // on hit; on block
    int32_t hitStun = 0, blockStun = 0;
    int32_t hitstop = 8;             // frames both fighters freeze when it connects
    int32_t pushback = 0;            // the defender's slide (mm) on hit and block
    HitLevel level = HitLevel::Mid;
    int32_t launch = 0;              // upward speed given to the defender on hit; 0 keeps it grounded
    int32_t juggleCost = 1;          // juggle points a hit on an airborne defender uses
    bool knockdown = false;          // a grounded hit knocks down
    bool cancellable = false;        // specials and the super may cancel it once it connected
    int32_t meterCost = 0, meterGain = 0;  // meter spent to start it; gained when it connects
    int32_t invulnerableFrom = 0, invulnerableTo = 0;  // frames no hit reaches the user
    int32_t advanceFrom = 0, advanceTo = 0, advanceSpeed = 0;  // forward travel of the user
    int32_t throwRange = 0;          // throws: reach from the user's front edge
    std::vector<BoxWindow> hitboxes; // empty for throws
    std::vector<BoxWindow> hurtboxes; // replace the stance's hurt box on their frames

    // Frames from the start to the end of recovery.
    int32_t totalFrames() const { return startup + active + recovery; }
    // Frames the attacker is free before (+) or after (-) the defender after a hit on its first
    // active frame (without a knock-down or launch).
    int32_t advantageOnHit() const { return hitStun - (active - 1) - recovery; }
    // The same after a block.
    int32_t advantageOnBlock() const { return blockStun - (active - 1) - recovery; }
};

// One fighter: its look's name, body, movement and moves.
struct FighterData {
    std::string name;
    std::string look;                // its outfit's colour ("#RRGGBB") on the humanoid
    std::string portrait;            // its portrait's sprite name (none: the look's colour alone)
    std::string selectPose = "Win";  // the humanoid pose it strikes when chosen on a menu
    std::string model = "FighterModel";  // the template of its model on menus
    std::string headwear;            // the template worn on its head (none: bare-headed)
    int32_t health = 1000;
    int32_t halfWidth = 250;         // the push box, centred on x
    int32_t height = 1700, crouchHeight = 1100;
    int32_t walkForward = 40, walkBack = 32;
    int32_t dashFrames = 18, dashSpeed = 90, backdashSpeed = 75;
    int32_t prejumpFrames = 4, landingFrames = 3;
    int32_t jumpSpeed = 160, jumpForward = 45, gravity = 8;  // mm / frame and mm / frame²
    int32_t wakeUpFrames = 40;       // on the ground after a knock-down
    std::vector<MoveData> moves;
};

// The rules every battle shares.
struct BattleRules {
    int32_t roundSeconds = 99;
    int32_t introFrames = 90, roundOverFrames = 150;
    int32_t roundsToWin = 2, maxRounds = 5;
    int32_t stageHalfWidth = 7000;
    int32_t maxSeparation = 5200;    // how far apart the camera lets the fighters be
    int32_t startDistance = 1400;
    int32_t bufferFrames = 5;        // a press this many frames early still starts a move
    int32_t motionFrames = 14;       // a motion must fit in this many frames before its button
    int32_t dashTapFrames = 12;
    int32_t throwTechFrames = 7;     // the thrown side breaks the throw pressing it this late
    int32_t juggleLimit = 4;         // juggle points a launched fighter can take
    int32_t scalingFromHit = 3;      // the first hit of a combo that is scaled
    int32_t scalingStep = 15;        // percent less per further hit
    int32_t scalingFloor = 30;       // percent never gone below
    int32_t meterMax = 1000;
    int32_t meterOnWhiff = 2;        // meter a fighter earns starting a move
    int32_t blockHitstop = 6;
};

// Everything a battle is configured from: the rules and the roster.
struct Roster {
    BattleRules rules;
    std::vector<FighterData> fighters;

    // The fighter named `name`, or nullptr.
    const FighterData* find(const std::string& name) const;
    // The index of the fighter named `name`, or -1.
    int indexOf(const std::string& name) const;
};

// Reads a roster document; on the first problem returns false with `error` naming the JSON
// pointer and the reason, and leaves `out` untouched.
bool readRoster(const nlohmann::json& document, Roster& out, std::string& error);
// Reads a roster file, logging any problem with the file's name; false when unusable.
bool loadRosterFile(const std::string& path, Roster& out);

}  // namespace vp::fighting
