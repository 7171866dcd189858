#include "platform/engine/log.h"

#include <cstdio>

namespace vp::log {
namespace {

struct State {
    bool output = true;
    std::vector<std::string> lines;
    std::function<void(Level, std::string_view)> sink;
};

State& state() {
    static State s;
    return s;
}

void write(Level level, std::string_view text) {
    State& s = state();
    s.lines.emplace_back(text);
    if (!s.output) return;
    if (s.sink) {
        s.sink(level, text);
        return;
    }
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

const std::vector<std::string>& lines() { return state().lines; }
void clearRecord() { state().lines.clear(); }
void setSink(std::function<void(Level, std::string_view)> sink) { state().sink = std::move(sink); }

}  // namespace vp::log
