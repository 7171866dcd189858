// The platform log: info and error lines, an output switch, and a record of every line.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vp::log {

enum class Level { Info, Error };

// Writes an info line (to stderr while output is on) and records it.
void info(std::string_view text);
// Writes an error line (to stderr while output is on) and records it.
void error(std::string_view text);
// Switches console output on or off; lines are recorded either way.
void setOutputEnabled(bool enabled);
// Whether lines currently reach the console.
bool outputEnabled();
// True when any line written in this run contains `text`.
bool contains(std::string_view text);
// Every line written in this run, oldest first.
const std::vector<std::string>& lines();
// Forgets the recorded lines (tests).
void clearRecord();
// Replaces the console writer (tests, the window's overlay); nullptr restores stderr.
void setSink(std::function<void(Level, std::string_view)> sink);

}  // namespace vp::log
