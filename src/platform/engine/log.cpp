/*
 * Sends each line through write(), which records it first and then, while output is on, passes it
 * to the sink or, without one, to stderr. The record, the switch and the sink share one State,
 * built on first use, so logging works even during static initialisation. write() does not call
 * escaped(), so a caller that wants escaping applies it before logging.
 */
#include "platform/engine/log.h"

#include <cstdio>

namespace vp::log {
namespace {

struct State {
    bool output = true;
    std::deque<std::string> lines;
    std::function<void(Level, std::string_view)> sink;
};

State& state() {
    static State s;
    return s;
}

void write(Level level, std::string_view text) {
    State& s = state();
    // Dropping before appending keeps the record at kRecordedLines at most.
    if (s.lines.size() >= kRecordedLines) s.lines.pop_front();
    s.lines.emplace_back(text);
    if (!s.output) return;
    if (s.sink) {
        s.sink(level, text);
        return;
    }
    // The explicit length is needed because a string_view may lack a terminating null.
    std::fprintf(stderr, "%s %.*s\n", level == Level::Error ? "[error]" : "[info]",
                 static_cast<int>(text.size()), text.data());
}

}  // namespace

void info(std::string_view text) { write(Level::Info, text); }
void error(std::string_view text) { write(Level::Error, text); }
void setOutputEnabled(bool enabled) { state().output = enabled; }
bool outputEnabled() { return state().output; }

bool contains(std::string_view text) {
    for (const std::string& line : state().lines)
        if (line.find(text) != std::string::npos) return true;
    return false;
}

const std::deque<std::string>& lines() { return state().lines; }
void clearRecord() { state().lines.clear(); }
std::string escaped(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        // Where char is signed, bytes from 0x80 up are negative and would pass the < 0x20 test; as
        // unsigned they don't, so UTF-8 text stays unchanged.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\\') out += "\\\\";
        else if (c == '\n') out += "\\n";
        else if (c == '\r') out += "\\r";
        else if (c == '\t') out += "\\t";
        else if (byte < 0x20 || byte == 0x7f) {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02x", byte);
            out += hex;
        } else {
            out += c;
        }
    }
    return out;
}

void setSink(std::function<void(Level, std::string_view)> sink) { state().sink = std::move(sink); }

}  // namespace vp::log
