/*
 * Turns key names into Key values and back, and button numbers into Keys. Names come from the
 * VP_INPUT_KEYS list plus a set of aliases, and keyFromName looks them up in one table built on
 * first use, ignoring case and spaces. The button functions add an offset to the first button's
 * value, which relies on the enum's order.
 */
#include "platform/input/keys.h"

#include <array>
#include <string>
#include <unordered_map>
#include <utility>

namespace vp {
namespace {

// An entry's position must equal its Key value: nameTable casts the index to a Key, and keyName
// indexes by the key.
constexpr std::array<std::string_view, kKeyCount> kNames = {
#define VP_INPUT_KEY_NAME(name) #name,
    VP_INPUT_KEYS(VP_INPUT_KEY_NAME)
#undef VP_INPUT_KEY_NAME
};

// mouseButtonKey and joystickButtonKey add the index to the first button, so these stop the build
// if the distance from first to last button no longer fits the count.
static_assert(static_cast<int>(Key::Mouse4) - static_cast<int>(Key::Mouse0) == kMouseButtonCount - 1);
static_assert(static_cast<int>(Key::JoystickButton19) - static_cast<int>(Key::JoystickButton0) ==
              kJoystickButtonCount - 1);

// Friendlier names people type or bind, besides the canonical ones. Controller buttons follow the
// usual pad layout: A, B, X, Y, the bumpers, select (back), start, then the stick clicks.
constexpr std::pair<std::string_view, Key> kAliases[] = {
    {"Enter", Key::Return},
    {"Esc", Key::Escape},
    {"Up", Key::UpArrow},
    {"Down", Key::DownArrow},
    {"Left", Key::LeftArrow},
    {"Right", Key::RightArrow},
    {"LeftCtrl", Key::LeftControl},
    {"RightCtrl", Key::RightControl},
    {"0", Key::Alpha0},
    {"1", Key::Alpha1},
    {"2", Key::Alpha2},
    {"3", Key::Alpha3},
    {"4", Key::Alpha4},
    {"5", Key::Alpha5},
    {"6", Key::Alpha6},
    {"7", Key::Alpha7},
    {"8", Key::Alpha8},
    {"9", Key::Alpha9},
    {"ButtonA", Key::JoystickButton0},
    {"ButtonB", Key::JoystickButton1},
    {"ButtonX", Key::JoystickButton2},
    {"ButtonY", Key::JoystickButton3},
    {"LeftBumper", Key::JoystickButton4},
    {"RightBumper", Key::JoystickButton5},
    {"Select", Key::JoystickButton6},
    {"Start", Key::JoystickButton7},
    {"LeftStickButton", Key::JoystickButton8},
    {"RightStickButton", Key::JoystickButton9},
};

// Lower case with spaces dropped: the form names are compared in.
std::string normalise(std::string_view name) {
    std::string out;
    out.reserve(name.size());
    for (char c : name) {
        if (c == ' ') continue;
        // Converts A to Z only, whatever the locale; other bytes stay as they are. "Left Arrow"
        // becomes "leftarrow".
        out.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
    }
    return out;
}

const std::unordered_map<std::string, Key>& nameTable() {
    static const std::unordered_map<std::string, Key> table = [] {
        std::unordered_map<std::string, Key> t;
        // emplace keeps an entry that already exists, so on a clash the canonical name wins over
        // an alias added later.
        for (int i = 0; i < kKeyCount; ++i) t.emplace(normalise(kNames[i]), static_cast<Key>(i));
        for (const auto& [alias, key] : kAliases) t.emplace(normalise(alias), key);
        return t;
    }();
    return table;
}

}  // namespace

std::optional<Key> keyFromName(std::string_view name) {
    const auto& table = nameTable();
    auto it = table.find(normalise(name));
    if (it == table.end()) return std::nullopt;
    return it->second;
}

std::string_view keyName(Key key) {
    auto index = static_cast<std::size_t>(key);
    // A value past the table gets the first name rather than reading out of bounds.
    return index < kNames.size() ? kNames[index] : kNames[0];
}

std::optional<Key> mouseButtonKey(int index) {
    // Checked before the cast, since a larger index would land on some other key. Index 2 gives
    // Mouse2, and 5 gives nullopt.
    if (index < 0 || index >= kMouseButtonCount) return std::nullopt;
    return static_cast<Key>(static_cast<int>(Key::Mouse0) + index);
}

std::optional<Key> joystickButtonKey(int index) {
    if (index < 0 || index >= kJoystickButtonCount) return std::nullopt;
    return static_cast<Key>(static_cast<int>(Key::JoystickButton0) + index);
}

}  // namespace vp
