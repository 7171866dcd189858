// A battle's record: which fighters met and both sides' controls of every frame. Stepping a new
// battle through the controls gives the identical battle, so a replay is its inputs and the
// hash of the state they end in (to tell a replay that no longer plays true).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/fighting/battle.h"

namespace vp::fighting {

class Replay {
public:
    std::string fighters[2];          // roster names of side 0 and 1
    std::vector<uint32_t> frames;     // per frame: side 0's bits | side 1's bits << 16
    uint64_t endHash = 0;             // stateHash after the last frame

    // Records one frame's controls.
    void record(InputBits first, InputBits second) { frames.push_back(first | (uint32_t{second} << 16)); }
    // Plays the record into `battle` from a reset; false (logged) when it names fighters other
    // than the battle's.
    bool playInto(Battle& battle, const Roster& roster) const;
    // Whether playing it gives the state it was recorded with.
    bool playsTrue(const Roster& roster) const;

    // Writes it to `path` as JSON; false (logged) when the file cannot be written.
    bool save(const std::string& path) const;
    // Reads a replay file; false (logged, `out` untouched) when it is missing or malformed.
    static bool load(const std::string& path, Replay& out);
    // The same, with the reason in `error` ("<path> /frames: not hex at frame 12") and not logged.
    static bool load(const std::string& path, Replay& out, std::string& error);

    // Longest replay read: five full rounds with their intros and endings, with room to spare.
    static constexpr size_t kMaxFrames = 200000;
};

}  // namespace vp::fighting
