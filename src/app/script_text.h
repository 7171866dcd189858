// The text side of driver scripts: splitting lines into words, printing values, comparing
// answers, and reading the names of objects, behaviours and fields (shared/driver.md).
#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/reflect/value.h"

namespace vp {
class Identity;
class SceneObject;
}  // namespace vp

namespace vp::script {

// ---- Lines and words ------------------------------------------------------------------------------

// The longest script line the driver reads, in bytes (far past any real command; a longer line
// is refused rather than held in memory).
inline constexpr size_t kMaxLineBytes = 1 << 20;
// How a line read turned out.
enum class LineRead { Line, TooLong, End };
// Reads the next line of `in` into `line`, without its line break. A line longer than `limit`
// bytes is read to its end but not kept: TooLong, with `line` empty. End when nothing is left.
LineRead readLine(std::istream& in, std::string& line, size_t limit = kMaxLineBytes);
// Whether `c` separates words: a blank, a tab, a line break, a vertical tab or a form feed.
bool isBlank(char c);
// `text` without the blanks (isBlank) at either end.
std::string_view trimBlanks(std::string_view text);

// Splits a line at blanks; double quotes group a word (\" and \\ escaped inside). Words keep their
// quotes so names can tell a quoted '/' from a separator. False with `error` on an open quote.
bool splitWords(std::string_view line, std::vector<std::string>& words, std::string& error);
// The word's text with its quotes taken off and escapes (\" \\ \n \r \t) undone inside them.
std::string unquote(std::string_view word);
// Whether the whole word is one quoted text ("..." with nothing outside the quotes).
bool isQuotedText(std::string_view word);
// A text in double quotes with " and \ escaped, and line breaks and tabs as \n \r \t.
std::string quote(std::string_view text);
// Joins words with single blanks.
std::string joinWords(const std::vector<std::string>& words, size_t from = 0, size_t to = SIZE_MAX);
// Regroups words that split a bracketed value ("(1," "2," "3)") back into one word each.
std::vector<std::string> groupBracketed(const std::vector<std::string>& words);

// ---- Numbers and values --------------------------------------------------------------------------

// A bare word that reads fully as a number (an optional sign, decimal or exponent form, inf, nan).
std::optional<double> readNumber(std::string_view word);
// A number for a float: nothing when `d` is finite but past a float's range (it would turn into
// infinity); NaN and infinities stay as they are.
std::optional<float> toFloat(double d);
// The range a float holds, for error lines.
inline constexpr const char* kFloatRange = "-3.4028235e38..3.4028235e38";
// A bare word that reads fully as a whole number.
std::optional<int64_t> readInteger(std::string_view word);
// The screen sizes a window or the headless screen may take, pixels each way.
inline constexpr int kMinScreenSide = 64;
inline constexpr int kMaxScreenSide = 8192;
// A screen size written "WIDTHxHEIGHT" ("1920x1080"), each side within kMinScreenSide..
// kMaxScreenSide; nothing for any other text.
std::optional<std::pair<int, int>> readScreenSize(std::string_view word);
// The shortest text that reads back as the same double ("0.1", "4", "1e+20").
std::string formatDouble(double d);
// The shortest text that reads back as the same float ("0.1" for 0.1f).
std::string formatFloat(float f);
// A number from a Value: a float's 32-bit value prints as the float, anything else as the double.
std::string formatNumber(double d);
// The path that names `object` again when read back: names quoted where needed, #N where a name
// would find an earlier sibling. "none" for nullptr or a destroyed object.
std::string objectPath(const SceneObject* object);
// A reference: the path of the object (a component's object), an asset's quoted name, or none.
std::string referenceText(const Identity* item);
// A value as scripts print it: numbers, true/false, "texts", enumerators by name, (x, y, z),
// [a, b], {name: value}, object paths, none.
std::string formatValue(const Value& value);

// ---- Checks --------------------------------------------------------------------------------------

// The comparison operators of expect and until.
enum class CompareOp { Equal, NotEqual, Less, LessEqual, Greater, GreaterEqual, Contains };
// The operator a word spells ("==", "~" ...), if any.
std::optional<CompareOp> readCompareOp(std::string_view word);
// Whether answer `got` stands in relation `op` to `want`: as numbers within 1e-4 when both read
// as numbers (element by element for equal-length tuples and lists), else as texts with the
// quotes of either side taken off.
bool compareAnswer(std::string_view got, CompareOp op, std::string_view want);
// A run's exit status: 2 when a command errored, else 1 when an expect failed, else 0.
int exitStatus(int errors, int failed);

// ---- Names ---------------------------------------------------------------------------------------

// One step of an object path: a child (or a root) by name, or by index (#N).
struct PathStep {
    std::string name;
    int64_t index = -1;  // >= 0 for #N
    bool operator==(const PathStep&) const = default;
};
// One step of a field chain: .field or [i].
struct FieldStep {
    std::string field;   // empty for an index step
    int64_t index = -1;  // >= 0 for [i]
    bool operator==(const FieldStep&) const = default;
};

struct ObjectName;
struct FieldChain;

// A behaviour: Type, Type[N], OBJECT:Type, or a field chain that refers to one.
struct TargetName {
    std::string type;
    std::optional<int64_t> index;          // Type[N]
    std::shared_ptr<ObjectName> object;    // OBJECT:Type
    std::shared_ptr<FieldChain> chain;     // TARGET.FIELD... referring to a behaviour
};
// TARGET followed by .field and [i] steps; the first step is always a field.
struct FieldChain {
    TargetName target;
    std::vector<FieldStep> steps;
};
// An object: a path from a root, @Type and a path below it, a field chain and a path below the
// object it reaches, or a TARGET's object.
struct ObjectName {
    std::string carrierType;              // @Type
    std::vector<PathStep> path;           // from a root, or below the carrier or the chain's object
    std::shared_ptr<FieldChain> chain;    // TARGET.FIELD...
    std::shared_ptr<TargetName> target;   // OBJECT:Type or Type[N]
};

// The most ':' a name holds: OBJECT:Type nests once per ':', and no real name nests deeper.
inline constexpr size_t kMaxNameColons = 16;
// Reads an OBJECT ("Canvas/#2", "\"Vantor Manager\"/#0", "@Type/Child", "Type.field[1]",
// "Type.field[1]/Child").
bool parseObjectName(std::string_view word, ObjectName& out, std::string& error);
// Reads a TARGET ("Type", "Type[2]", "Canvas/Panel:Type", "Type.fieldHoldingABehaviour").
bool parseTargetName(std::string_view word, TargetName& out, std::string& error);
// Reads TARGET.FIELD with further .FIELD and [i] steps.
bool parseFieldChain(std::string_view word, FieldChain& out, std::string& error);

}  // namespace vp::script
