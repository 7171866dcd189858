// The platform log: info and error lines, an output switch, and a record of the recent lines.
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <string>
#include <string_view>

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
// How many of the latest lines the record keeps; older ones are dropped, oldest first.
inline constexpr std::size_t kRecordedLines = 10000;
// True when any recorded line (the latest kRecordedLines of this run) contains `text`.
bool contains(std::string_view text);
// The recorded lines, oldest first.
const std::deque<std::string>& lines();
// Forgets the recorded lines (tests).
void clearRecord();
// `text` fit for one log line: control characters written as \n, \t, \xNN and a backslash
// doubled, so that text from outside (an address in the settings) cannot forge or split lines.
std::string escaped(std::string_view text);
// Replaces the console writer (tests, the window's overlay); nullptr restores stderr.
void setSink(std::function<void(Level, std::string_view)> sink);

}  // namespace vp::log
