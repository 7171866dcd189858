// The driver's typing command: `type OBJECT [FROM [COUNT]]` types on the keyboard the text shown
// by the text element on OBJECT (from character FROM, COUNT characters; all of it by default):
// each character a key pressed in one frame and released in the next. Digits are the number
// row's keys, letters their keys, a blank the space bar; a line break or any other character is
// refused before anything is typed. It lets a script type what the game shows, a code on a
// screen, without knowing it in advance.
#include <cctype>
#include <optional>
#include <string>
#include <vector>

#include "app/driver.h"
#include "platform/engine/object.h"
#include "platform/input/input.h"
#include "platform/ui/text.h"

namespace vp {

namespace {

std::optional<Key> keyFor(char c) {
    if (c >= '0' && c <= '9') return static_cast<Key>(static_cast<int>(Key::Alpha0) + (c - '0'));
    if (std::isalpha(static_cast<unsigned char>(c))) return keyFromName(std::string(1, c));
    if (c == ' ') return Key::Space;
    return std::nullopt;
}

std::optional<size_t> readCount(const std::string& word) {
    auto n = script::readNumber(word);
    if (!n || *n < 0 || *n > 1e6 || *n != static_cast<double>(static_cast<size_t>(*n))) return std::nullopt;
    return static_cast<size_t>(*n);
}

Answer type(Driver& d, const Driver::Args& a) {
    if (a.empty() || a.size() > 3) return Answer::error("usage: type OBJECT [FROM [COUNT]]");
    SceneObject* o = nullptr;
    std::string error;
    if (d.findObject(a[0], o, error) != Found::Yes || !o)
        return Answer::error(error.empty() ? "no object " + a[0] : error);
    const Text* text = o->getComponent<Text>();
    if (!text) return Answer::error(a[0] + " shows no text");
    std::optional<size_t> from = a.size() > 1 ? readCount(a[1]) : std::optional<size_t>(0);
    if (!from) return Answer::error("type: FROM is a whole number, got " + a[1]);
    std::optional<size_t> count = a.size() > 2 ? readCount(a[2]) : std::optional<size_t>(std::string::npos);
    if (!count) return Answer::error("type: COUNT is a whole number, got " + a[2]);
    if (*from > text->text.size()) return Answer::error("type: the text has only " + std::to_string(text->text.size()) + " characters");
    const std::string typed = text->text.substr(*from, *count);
    std::vector<Key> keys;
    for (char c : typed) {
        std::optional<Key> k = keyFor(c);
        if (!k) return Answer::error("type: no key types \"" + std::string(1, c) + "\"");
        keys.push_back(*k);
    }
    for (Key k : keys) {
        d.queueInput([k] { input().setKeyState(k, true); });
        d.runFrames(1);
        d.queueInput([k] { input().setKeyState(k, false); });
        d.runFrames(1);
    }
    return Answer::value(script::quote(typed));
}

const bool kTypingCommands = Driver::addCommandSet([](Driver& d) { d.addCommand("type", type); });

}  // namespace

}  // namespace vp
