/*
 * Turns a roster JSON document into a Roster, checking types and ranges on the way. Parsing goes
 * from the rules to the shared normals to the fighters, because each fighter merges the shared
 * moves with its own. One Reader passes through all the steps and holds the first error, and the
 * steps stop or are skipped once it is set. Results are built in local objects and handed over
 * only on success. An absent optional key keeps the struct's default, and unknown keys are
 * ignored.
 */
#include "platform/fighting/fighter_data.h"

#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/engine/log.h"

namespace vp::fighting {

using nlohmann::json;

// The pointer leads into `fighters`, so it holds only until that vector changes or the roster is
// replaced.
const FighterData* Roster::find(const std::string& name) const {
    const int index = indexOf(name);
    return index < 0 ? nullptr : &fighters[static_cast<size_t>(index)];
}

// The comparison is exact, including case. A roster filled by readRoster has no duplicate or empty
// names, so at most one entry matches there.
int Roster::indexOf(const std::string& name) const {
    for (size_t i = 0; i < fighters.size(); ++i)
        if (fighters[i].name == name) return static_cast<int>(i);
    return -1;
}

namespace {

// Reads values out of a document, remembering the first problem with its JSON pointer.
class Reader {
public:
    // Doubles as the failure flag: empty means that nothing has gone wrong yet.
    std::string error;

    bool failed() const { return !error.empty(); }
    // Later problems are dropped, so a follow-up error cannot hide its cause. An empty `where` is
    // the document's root and is written as "/".
    void fail(const std::string& where, const std::string& why) {
        if (error.empty()) error = (where.empty() ? "/" : where) + ": " + why;
    }

    // An optional whole number within [min, max].
    void number(const json& object, const std::string& where, const char* key, int32_t& out, int32_t min = 0,
                int32_t max = 1000000) {
        auto it = object.find(key);
        if (it == object.end()) return;
        // A value written as 5.0 is a floating-point number to the JSON library and is refused,
        // not rounded.
        if (!it->is_number_integer()) return fail(where + "/" + key, "expected a whole number");
        // Held in 64 bits so that a value such as 5000000000 meets the range check at full size
        // instead of being cut down by the cast to 32 bits.
        const int64_t value = it->get<int64_t>();
        if (value < min || value > max)
            return fail(where + "/" + key, "out of range " + std::to_string(min) + ".." + std::to_string(max));
        out = static_cast<int32_t>(value);
    }
    // An absent key leaves the caller's default in `out`. The numbers 0 and 1 are not taken as
    // booleans.
    void flag(const json& object, const std::string& where, const char* key, bool& out) {
        auto it = object.find(key);
        if (it == object.end()) return;
        if (!it->is_boolean()) return fail(where + "/" + key, "expected true or false");
        out = it->get<bool>();
    }
    // An absent key leaves `out` as it was, so a caller that uses one string for several keys must
    // clear it in between.
    void text(const json& object, const std::string& where, const char* key, std::string& out) {
        auto it = object.find(key);
        if (it == object.end()) return;
        if (!it->is_string()) return fail(where + "/" + key, "expected a string");
        out = it->get<std::string>();
    }
    // An optional array of exactly `count` whole numbers within [min, max].
    bool numbers(const json& object, const std::string& where, const char* key, int32_t* out, size_t count,
                 int32_t min = -100000, int32_t max = 100000) {
        // False means either an absent key, with no error recorded, or a bad array, with one. A
        // caller that requires the key tells them apart with failed().
        auto it = object.find(key);
        if (it == object.end()) return false;
        return numbersOf(*it, where + "/" + key, out, count, min, max);
    }
    // Takes the value itself rather than a key, so it also serves the entries of a list. Elements
    // are stored as they pass, so after a false return `out` may be partly written and must not be
    // used.
    bool numbersOf(const json& value, const std::string& where, int32_t* out, size_t count, int32_t min,
                   int32_t max) {
        // Checking the size first keeps the loop from indexing past the end of a short array, and
        // a true return means that all `count` elements of `out` are set.
        if (!value.is_array() || value.size() != count) {
            fail(where, "expected " + std::to_string(count) + " whole numbers");
            return false;
        }
        for (size_t i = 0; i < count; ++i) {
            if (!value[i].is_number_integer() || value[i].get<int64_t>() < min || value[i].get<int64_t>() > max) {
                fail(where + "/" + std::to_string(i), "expected a whole number in " + std::to_string(min) + ".." +
                                                          std::to_string(max));
                return false;
            }
            out[i] = static_cast<int32_t>(value[i].get<int64_t>());
        }
        return true;
    }
};

// Returns 0 for a name it does not know, which readMove reports as an error. Matching is exact, so
// "lp", "LK+LP" and an empty name all give 0.
InputBits buttonNamed(const std::string& name) {
    if (name == "LP") return input::kLightPunch;
    if (name == "HP") return input::kHeavyPunch;
    if (name == "LK") return input::kLightKick;
    if (name == "HK") return input::kHeavyKick;
    if (name == "P") return input::kPunches;
    if (name == "K") return input::kKicks;
    if (name == "SP") return input::kSpecial;
    if (name == "SU") return input::kSuper;
    if (name == "LP+LK") return input::kLightPunch | input::kLightKick;
    return 0;
}

// Needs the startup, active and recovery of `data` to be set already, since the windows are
// checked against totalFrames(). An absent key is no error and adds nothing.
void readBoxes(Reader& reader, const json& move, const std::string& where, const char* key,
               const MoveData& data, std::vector<BoxWindow>& out) {
    auto it = move.find(key);
    if (it == move.end()) return;
    if (!it->is_array()) return reader.fail(where + "/" + key, "expected a list of [from, to, x, y, w, h]");
    for (size_t i = 0; i < it->size(); ++i) {
        const std::string at = where + "/" + key + "/" + std::to_string(i);
        int32_t v[6];
        if (!reader.numbersOf((*it)[i], at, v, 6, -5000, 5000)) return;
        // Both ends are inclusive and count from 1. A move with frames [4, 3, 10] lasts 17 frames:
        // a window of 5..7 covers its active part, while 5..18 is refused.
        if (v[0] < 1 || v[1] < v[0] || v[1] > data.totalFrames())
            return reader.fail(at, "frames must lie within 1.." + std::to_string(data.totalFrames()));
        // toWorld adds the width and height to the box's lower corner, so a negative size would
        // put the right edge left of the left one, or the top below the bottom.
        if (v[4] <= 0 || v[5] <= 0) return reader.fail(at, "a box needs a width and height");
        out.push_back({v[0], v[1], {v[2], v[3], v[4], v[5]}});
    }
}

// Fills a local move and hands it over at the very end, so `out` is untouched on failure. Name,
// button and frames are required; the other keys have defaults, apart from the hitboxes or
// throwRange checked last.
void readMove(Reader& reader, const json& move, const std::string& where, MoveData& out) {
    if (!move.is_object()) return reader.fail(where, "expected a move object");
    MoveData data;
    reader.text(move, where, "name", data.name);
    // A name of the wrong type also ends here, but the type error was recorded first and is the
    // one reported.
    if (data.name.empty()) return reader.fail(where + "/name", "a move needs a name");
    std::string word;
    reader.text(move, where, "kind", word);
    if (word == "special") data.kind = MoveKind::Special;
    else if (word == "super") data.kind = MoveKind::Super;
    else if (word == "throw") data.kind = MoveKind::Throw;
    else if (!word.empty() && word != "normal") return reader.fail(where + "/kind", "unknown kind \"" + word + "\"");
    // text() does not touch the string when the key is absent. Without this clearing, a "special"
    // move with no stance would fail with an unknown stance "special".
    word.clear();
    reader.text(move, where, "stance", word);
    if (word == "crouch") data.stance = Stance::Crouch;
    else if (word == "air") data.stance = Stance::Air;
    else if (!word.empty() && word != "stand") return reader.fail(where + "/stance", "unknown stance \"" + word + "\"");
    word.clear();
    reader.text(move, where, "button", word);
    data.button = buttonNamed(word);
    // The plus sign decides how the bits are read: "LP+LK" wants both buttons together, while "P"
    // accepts either punch.
    data.chord = word.find('+') != std::string::npos;
    if (data.button == 0) return reader.fail(where + "/button", "unknown button \"" + word + "\"");
    reader.text(move, where, "motion", data.motion);
    // An empty motion passes, as there is no digit to check; it means that the button alone starts
    // the move.
    for (char c : data.motion)
        if (c < '1' || c > '9') return reader.fail(where + "/motion", "a motion is keypad digits 1..9");
    reader.number(move, where, "direction", data.direction, 0, 9);
    int32_t frames[3];
    if (!reader.numbers(move, where, "frames", frames, 3, 0, 300)) {
        // A missing key leaves no error behind, so one is supplied here; a malformed array keeps
        // its more exact message.
        if (!reader.failed()) reader.fail(where + "/frames", "a move needs [startup, active, recovery]");
        return;
    }
    // Startup and recovery may be 0. At least one active frame keeps the `active - 1` in the
    // advantage sums from going negative.
    if (frames[1] < 1) return reader.fail(where + "/frames/1", "a move is active at least one frame");
    data.startup = frames[0], data.active = frames[1], data.recovery = frames[2];
    reader.number(move, where, "damage", data.damage, 0, 1000);
    reader.number(move, where, "chip", data.chip, 0, 1000);
    int32_t stun[2];
    // The pair is [on hit, on block]. With frames [4, 3, 10] and stun [16, 12], the advantage is
    // 16 - 2 - 10 = 4 on hit and 12 - 2 - 10 = 0 on block.
    if (reader.numbers(move, where, "stun", stun, 2, 0, 300)) data.hitStun = stun[0], data.blockStun = stun[1];
    reader.number(move, where, "hitstop", data.hitstop, 0, 60);
    reader.number(move, where, "pushback", data.pushback, 0, 5000);
    word.clear();
    reader.text(move, where, "level", word);
    if (word == "low") data.level = HitLevel::Low;
    else if (word == "overhead") data.level = HitLevel::Overhead;
    else if (!word.empty() && word != "mid") return reader.fail(where + "/level", "unknown level \"" + word + "\"");
    reader.number(move, where, "launch", data.launch, 0, 1000);
    // Some keys are shorter than the members they fill: "juggle" sets juggleCost and "cancel" sets
    // cancellable.
    reader.number(move, where, "juggle", data.juggleCost, 0, 100);
    reader.flag(move, where, "knockdown", data.knockdown);
    reader.flag(move, where, "cancel", data.cancellable);
    int32_t meter[2];
    if (reader.numbers(move, where, "meter", meter, 2, 0, 100000)) data.meterCost = meter[0], data.meterGain = meter[1];
    // Shared by a pair and a triple. Each is copied out only after a successful read, so nothing
    // left from the first reaches the second.
    int32_t span[3];
    if (reader.numbers(move, where, "invulnerable", span, 2, 0, 300))
        data.invulnerableFrom = span[0], data.invulnerableTo = span[1];
    if (reader.numbers(move, where, "advance", span, 3, -500, 500))
        data.advanceFrom = span[0], data.advanceTo = span[1], data.advanceSpeed = span[2];
    reader.number(move, where, "throwRange", data.throwRange, 0, 3000);
    readBoxes(reader, move, where, "hitboxes", data, data.hitboxes);
    readBoxes(reader, move, where, "hurtboxes", data, data.hurtboxes);
    // Most readers above record an error and carry on, so this is the point where a bad optional
    // value rejects the move.
    if (reader.failed()) return;
    // What a move needs in order to connect depends on its kind: a throw needs a reach above 0,
    // while normals, specials and supers need at least one hitbox.
    if (data.kind == MoveKind::Throw ? data.throwRange <= 0 : data.hitboxes.empty())
        return reader.fail(where, data.kind == MoveKind::Throw ? "a throw needs a throwRange" : "an attack needs hitboxes");
    out = std::move(data);
}

// Appends in document order and stops at the first failure. Moves already appended stay in `out`,
// so the callers discard the list when the reader has failed.
void readMoves(Reader& reader, const json& list, const std::string& where, std::vector<MoveData>& out) {
    if (!list.is_array()) return reader.fail(where, "expected a list of moves");
    for (size_t i = 0; i < list.size() && !reader.failed(); ++i) {
        MoveData move;
        const std::string at = where + "/" + std::to_string(i);
        readMove(reader, list[i], at, move);
        if (reader.failed()) return;
        // "touch": the same move on the touch controls' one-button special or super.
        auto touch = list[i].find("touch");
        if (touch != list[i].end()) {
            if (!touch->is_object()) return reader.fail(at + "/touch", "expected {\"button\", \"direction\"}");
            // Copied before `move` is moved from below. The copy keeps the name, frame data and
            // boxes, so the two entries differ only in how they are entered.
            MoveData oneButton = move;
            std::string button;
            reader.text(*touch, at + "/touch", "button", button);
            oneButton.button = buttonNamed(button);
            // An absent "button" is refused here too, since the empty string maps to 0.
            if (oneButton.button != input::kSpecial && oneButton.button != input::kSuper)
                return reader.fail(at + "/touch/button", "expected \"SP\" or \"SU\"");
            // Drops the entry conditions of the full version, which would otherwise still be
            // demanded. Direction 0 accepts any direction unless "touch" names one.
            oneButton.chord = false;
            oneButton.motion.clear();
            oneButton.direction = 0;
            reader.number(*touch, at + "/touch", "direction", oneButton.direction, 0, 9);
            // One list entry becomes two moves of the same name, the full input first; both count
            // towards a fighter's limit of moves.
            out.push_back(std::move(move));
            out.push_back(std::move(oneButton));
        } else {
            out.push_back(std::move(move));
        }
    }
}

// Writes straight into `out`, even after an error has been recorded. readRoster passes the rules
// of its local roster, which it drops on failure.
void readRules(Reader& reader, const json& rules, BattleRules& out) {
    const std::string where = "/rules";
    if (!rules.is_object()) return reader.fail(where, "expected an object");
    reader.number(rules, where, "roundSeconds", out.roundSeconds, 1, 999);
    reader.number(rules, where, "introFrames", out.introFrames, 0, 600);
    reader.number(rules, where, "roundOverFrames", out.roundOverFrames, 1, 600);
    reader.number(rules, where, "roundsToWin", out.roundsToWin, 1, 9);
    reader.number(rules, where, "maxRounds", out.maxRounds, 1, 19);
    reader.number(rules, where, "stageHalfWidth", out.stageHalfWidth, 1000, 100000);
    reader.number(rules, where, "maxSeparation", out.maxSeparation, 500, 100000);
    reader.number(rules, where, "startDistance", out.startDistance, 0, 100000);
    // The upper limits of these three windows follow kHistoryFrames, so changing that constant
    // also changes which documents are accepted.
    reader.number(rules, where, "bufferFrames", out.bufferFrames, 1, kHistoryFrames / 2);
    reader.number(rules, where, "motionFrames", out.motionFrames, 1, kHistoryFrames - 1);
    reader.number(rules, where, "dashTapFrames", out.dashTapFrames, 2, kHistoryFrames - 1);
    reader.number(rules, where, "throwTechFrames", out.throwTechFrames, 0, 60);
    reader.number(rules, where, "juggleLimit", out.juggleLimit, 0, 100);
    reader.number(rules, where, "scalingFromHit", out.scalingFromHit, 1, 100);
    reader.number(rules, where, "scalingStep", out.scalingStep, 0, 100);
    reader.number(rules, where, "scalingFloor", out.scalingFloor, 0, 100);
    reader.number(rules, where, "meterMax", out.meterMax, 1, 100000);
    reader.number(rules, where, "meterOnWhiff", out.meterOnWhiff, 0, 1000);
    reader.number(rules, where, "blockHitstop", out.blockHitstop, 0, 60);
    // Two fighters who each need N wins can take 2N - 1 decided rounds. With roundsToWin 2 that is
    // 3, so the default maxRounds of 5 passes and 2 is refused. The check comes after both reads
    // because either value may be the default.
    if (!reader.failed() && out.roundsToWin * 2 - 1 > out.maxRounds)
        reader.fail(where + "/maxRounds", "fewer rounds than two fighters can need");
}

void readFighter(Reader& reader, const json& fighter, const std::string& where,
                 const std::vector<MoveData>& shared, FighterData& out) {
    if (!fighter.is_object()) return reader.fail(where, "expected a fighter object");
    FighterData data;
    reader.text(fighter, where, "name", data.name);
    if (data.name.empty()) return reader.fail(where + "/name", "a fighter needs a name");
    // Must come before the read below: the name is the fallback that a "look" key overwrites.
    data.look = data.name;
    reader.text(fighter, where, "look", data.look);
    reader.text(fighter, where, "portrait", data.portrait);
    reader.text(fighter, where, "selectPose", data.selectPose);
    reader.text(fighter, where, "model", data.model);
    reader.text(fighter, where, "headwear", data.headwear);
    reader.number(fighter, where, "health", data.health, 1, 100000);
    reader.number(fighter, where, "halfWidth", data.halfWidth, 50, 2000);
    reader.number(fighter, where, "height", data.height, 100, 5000);
    reader.number(fighter, where, "crouchHeight", data.crouchHeight, 100, 5000);
    reader.number(fighter, where, "walkForward", data.walkForward, 0, 1000);
    reader.number(fighter, where, "walkBack", data.walkBack, 0, 1000);
    reader.number(fighter, where, "dashFrames", data.dashFrames, 1, 120);
    reader.number(fighter, where, "dashSpeed", data.dashSpeed, 0, 1000);
    reader.number(fighter, where, "backdashSpeed", data.backdashSpeed, 0, 1000);
    reader.number(fighter, where, "prejumpFrames", data.prejumpFrames, 0, 30);
    reader.number(fighter, where, "landingFrames", data.landingFrames, 0, 30);
    reader.number(fighter, where, "jumpSpeed", data.jumpSpeed, 1, 1000);
    reader.number(fighter, where, "jumpForward", data.jumpForward, 0, 1000);
    // At least 1, since a jump with no gravity would not come down. With the defaults, a rise of
    // 160 mm per frame is used up after 160 / 8 = 20 frames.
    reader.number(fighter, where, "gravity", data.gravity, 1, 200);
    reader.number(fighter, where, "wakeUpFrames", data.wakeUpFrames, 1, 300);
    std::vector<MoveData> own;
    // A fighter without this key is left with the shared normals alone.
    if (auto it = fighter.find("moves"); it != fighter.end()) readMoves(reader, *it, where + "/moves", own);
    if (reader.failed()) return;
    // The shared normals, unless the fighter has its own of the same name, then its own moves.
    for (const MoveData& move : shared) {
        bool replaced = false;
        // Only names are compared, so one own move displaces all shared entries of its name, a
        // touch copy included, even if its button or stance differs.
        for (const MoveData& mine : own) replaced = replaced || mine.name == move.name;
        if (!replaced) data.moves.push_back(move);
    }
    for (MoveData& move : own) data.moves.push_back(std::move(move));
    // Counted after the merge, so the shared normals and the touch copies are included.
    if (data.moves.size() > 120) return reader.fail(where + "/moves", "more than 120 moves");
    out = std::move(data);
}

}  // namespace

bool readRoster(const json& document, Roster& out, std::string& error) {
    Reader reader;
    Roster roster;
    if (!document.is_object()) reader.fail("", "expected an object");
    // The const operator[] requires the key to exist, so contains() has to come first. Without
    // "rules" the defaults stand, and without "normals" fighters have just their own moves.
    if (!reader.failed() && document.contains("rules")) readRules(reader, document["rules"], roster.rules);
    std::vector<MoveData> shared;
    if (!reader.failed() && document.contains("normals")) readMoves(reader, document["normals"], "/normals", shared);
    if (!reader.failed()) {
        auto it = document.find("fighters");
        if (it == document.end() || !it->is_array() || it->empty()) {
            reader.fail("/fighters", "expected a list of at least one fighter");
        } else {
            for (size_t i = 0; i < it->size() && !reader.failed(); ++i) {
                FighterData fighter;
                const std::string where = "/fighters/" + std::to_string(i);
                readFighter(reader, (*it)[i], where, shared, fighter);
                // After a failure `fighter` is still empty and must be neither looked up nor
                // added.
                if (reader.failed()) break;
                // find() and indexOf() stop at the first match, so a second fighter of the same
                // name could not be reached by name.
                if (roster.find(fighter.name)) reader.fail(where + "/name", "a second fighter \"" + fighter.name + "\"");
                else roster.fighters.push_back(std::move(fighter));
            }
        }
    }
    if (reader.failed()) {
        error = reader.error;
        return false;
    }
    // `out` is replaced as a whole, so pointers obtained earlier from its find() must be looked up
    // again.
    out = std::move(roster);
    return true;
}

bool loadRosterFile(const std::string& path, Roster& out) {
    std::ifstream file(path);
    if (!file) {
        log::error("Roster: cannot read " + path + ", roster unchanged");
        return false;
    }
    // The last argument turns exceptions off: malformed text, or an empty file, gives a discarded
    // value that is tested next.
    json document = json::parse(file, nullptr, false);
    if (document.is_discarded()) {
        log::error("Roster: " + path + ": not valid JSON, roster unchanged");
        return false;
    }
    std::string error;
    // The error starts with the JSON pointer, so the log names the path and then, for example,
    // "/rules/maxRounds: out of range 1..19".
    if (!readRoster(document, out, error)) {
        log::error("Roster: " + path + " " + error + ", roster unchanged");
        return false;
    }
    return true;
}

}  // namespace vp::fighting
