/*
 * Plays, checks, writes and reads battle records. playsTrue builds a new battle, runs it through
 * playInto and compares the final state's hash with the recorded one. save writes a small JSON
 * document with the frames as one string of hex digits, and load accepts just that layout, so a
 * change to the format has to be made in both.
 */
#include "platform/fighting/replay.h"

#include <cstdio>
#include <filesystem>
#include <system_error>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/engine/log.h"

namespace vp::fighting {

bool Replay::playInto(Battle& battle, const Roster& roster) const {
    // The battle must have the same fighters on the same sides; swapped sides are refused too.
    if (roster.indexOf(fighters[0]) != battle.state().fighterIndex[0] ||
        roster.indexOf(fighters[1]) != battle.state().fighterIndex[1]) {
        log::error("Replay: recorded for " + fighters[0] + " against " + fighters[1] + ", not played");
        return false;
    }
    // The recorded controls count from the first frame, so steps already played must be undone
    // first.
    battle.reset();
    for (uint32_t frame : frames)
        battle.step(static_cast<InputBits>(frame & 0xFFFF), static_cast<InputBits>(frame >> 16));
    return true;
}

bool Replay::playsTrue(const Roster& roster) const {
    const int first = roster.indexOf(fighters[0]), second = roster.indexOf(fighters[1]);
    // Checked before the battle is built, which takes these values as its fighter indices.
    if (first < 0 || second < 0) {
        log::error("Replay: a fighter is not in the roster (" + fighters[0] + ", " + fighters[1] + ")");
        return false;
    }
    Battle battle(roster, first, second);
    return playInto(battle, roster) && stateHash(battle.state()) == endHash;
}

bool Replay::save(const std::string& path) const {
    std::string controls;
    controls.reserve(frames.size() * 8);
    // Eight hex digits and the closing zero.
    char word[9];
    for (uint32_t frame : frames) {
        std::snprintf(word, sizeof word, "%08x", frame);
        controls += word;
    }
    char hash[17];
    // Padded with zeros to sixteen digits, the exact length load asks for.
    std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(endHash));
    const nlohmann::json document = {
        {"version", 1}, {"fighters", {fighters[0], fighters[1]}}, {"frames", controls}, {"hash", hash}};
    // The text goes to a neighbouring file first, so a write error seen below returns with any
    // earlier replay at this path untouched.
    const std::string temporary = path + ".new";
    {
        // The stream closes at the end of this block, which flushes it before the rename.
        std::ofstream file(temporary, std::ios::trunc);
        if (!(file << document.dump())) {
            log::error("Replay: cannot write " + path + ", replay not saved");
            return false;
        }
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        log::error("Replay: cannot write " + path + ", replay not saved");
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

bool Replay::load(const std::string& path, Replay& out) {
    std::string error;
    if (load(path, out, error)) return true;
    log::error("Replay: " + error + ", not loaded");
    return false;
}

bool Replay::load(const std::string& path, Replay& out, std::string& error) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec || !std::filesystem::is_regular_file(path, ec)) {
        error = "cannot read " + path;
        return false;
    }
    // Eight digits a frame and a little around them.
    if (size > kMaxFrames * 8 + 4096) {
        error = path + ": too large for a replay (" + std::to_string(size) + " bytes)";
        return false;
    }
    std::ifstream file(path);
    if (!file) {
        error = "cannot read " + path;
        return false;
    }
    // With exceptions off, malformed JSON gives a discarded value, which the object test below
    // turns down.
    const nlohmann::json document = nlohmann::json::parse(file, nullptr, false);
    auto bad = [&](const std::string& where, const std::string& why) {
        error = path + " " + where + ": " + why;
        return false;
    };
    if (!document.is_object()) return bad("/", "not a replay document");
    const auto version = document.find("version");
    if (version == document.end() || !version->is_number_integer() || version->get<int64_t>() != 1)
        return bad("/version", "unknown version");
    const auto names = document.find("fighters");
    if (names == document.end() || !names->is_array() || names->size() != 2 || !(*names)[0].is_string() ||
        !(*names)[1].is_string())
        return bad("/fighters", "expected two fighter names");
    const auto controls = document.find("frames");
    // A length that is a multiple of eight keeps the digit loop below inside the string.
    if (controls == document.end() || !controls->is_string() || controls->get_ref<const std::string&>().size() % 8)
        return bad("/frames", "expected eight hex digits a frame");
    const auto hash = document.find("hash");
    if (hash == document.end() || !hash->is_string() || hash->get_ref<const std::string&>().size() != 16)
        return bad("/hash", "expected sixteen hex digits");
    // Filled apart from out, which is assigned only after the last check and so stays as it was on
    // any failure.
    Replay replay;
    replay.fighters[0] = (*names)[0].get<std::string>();
    replay.fighters[1] = (*names)[1].get<std::string>();
    const std::string& text = controls->get_ref<const std::string&>();
    if (text.size() / 8 > kMaxFrames) return bad("/frames", "more than " + std::to_string(kMaxFrames) + " frames");
    // Reads count digits, highest first: "0000001a" gives 26. Capital letters are refused, as save
    // writes small ones.
    auto hex = [](const std::string& digits, size_t from, size_t count, uint64_t& value) {
        value = 0;
        for (size_t i = from; i < from + count; ++i) {
            const char c = digits[i];
            const int v = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
            if (v < 0) return false;
            value = value * 16 + static_cast<uint64_t>(v);
        }
        return true;
    };
    constexpr uint32_t kControls = input::kDirections | input::kButtons;
    replay.frames.reserve(text.size() / 8);
    for (size_t i = 0; i < text.size(); i += 8) {
        uint64_t value;
        if (!hex(text, i, 8, value)) return bad("/frames", "not hex at frame " + std::to_string(i / 8));
        const uint32_t frame = static_cast<uint32_t>(value);
        // Both halves may hold only direction and button bits; one unknown bit on either side
        // rejects the file.
        if ((frame & 0xFFFF & ~kControls) || ((frame >> 16) & ~kControls))
            return bad("/frames", "no such controls at frame " + std::to_string(i / 8));
        replay.frames.push_back(frame);
    }
    if (!hex(hash->get_ref<const std::string&>(), 0, 16, replay.endHash)) return bad("/hash", "not hex");
    out = std::move(replay);
    return true;
}

}  // namespace vp::fighting
