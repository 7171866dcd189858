/*
 * Turns command text into words, values and names, and turns engine values back into one-line
 * text. A line is read, split into words that keep their quotes, and those words are then
 * unquoted, grouped, read as numbers or parsed as names. Formatting goes the other way, and
 * quoting, path steps and number output are shaped so that the readers here can take them back.
 * Names pass through a tokenizer first, then through mutually recursive parsers for objects,
 * targets and field chains that work on spans of one shared token list. Failures come back as an
 * empty optional or as false with an error text. Name parsing checks grammar only and looks
 * nothing up in the scene.
 */
#include "app/script_text.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <istream>
#include <limits>
#include <system_error>

#include "platform/engine/engine.h"
#include "platform/engine/object.h"
#include "platform/reflect/registry.h"
#include "platform/scene/resources.h"

namespace vp::script {

// A fixed set rather than std::isspace, so the answer depends neither on the locale nor on whether
// char is signed for bytes above 0x7F.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

std::string_view trimBlanks(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    return text;
}

// Reads up to the next '\n', which is consumed but not stored; a '\r' before it stays in the line.
// Overlong input is swallowed to its end while memory stays bounded: with limit 4, "abcdef\n"
// gives TooLong and an empty line, and the next call starts on the following line. Exactly four
// characters still fit.
LineRead readLine(std::istream& in, std::string& line, size_t limit) {
    line.clear();
    // Reading from the buffer directly bypasses the stream's own bookkeeping, so the end-of-file
    // and fail bits have to be set by hand below.
    std::streambuf* buf = in.rdbuf();
    if (!buf || !in.good()) return LineRead::End;
    bool any = false, tooLong = false;
    while (true) {
        const int c = buf->sbumpc();
        if (c == std::char_traits<char>::eof()) {
            in.setstate(std::ios::eofbit);
            // Input that ends without a final newline still counts as a line; End is reported only
            // when not one character came before the end.
            if (!any) {
                in.setstate(std::ios::failbit);
                return LineRead::End;
            }
            break;
        }
        any = true;
        if (c == '\n') break;
        if (tooLong) continue;
        if (line.size() >= limit) {
            tooLong = true;
            // The partial text is dropped and its memory released, so a caller can't mistake the
            // beginning of an overlong line for a whole one.
            line.clear();
            line.shrink_to_fit();
            continue;
        }
        line += static_cast<char>(c);
    }
    return tooLong ? LineRead::TooLong : LineRead::Line;
}

namespace {

// The character an escape stands for: \n, \r and \t, else the character itself (\" and \\).
char unescaped(char c) { return c == 'n' ? '\n' : c == 'r' ? '\r' : c == 't' ? '\t' : c; }

// Characters that force a name into quotes so it reads back as one path step.
bool needsQuotes(std::string_view name) {
    // An unquoted empty name would leave no token at all, so it has to be written as "".
    if (name.empty()) return true;
    // strchr also matches the terminating zero, so a NUL character forces quotes as well. The cast
    // keeps bytes above 0x7F from looking negative and falling below 0x20.
    for (char c : name)
        if (isBlank(c) || std::strchr("/.:\"\\[]@#", c) || static_cast<unsigned char>(c) < 0x20) return true;
    return false;
}

std::string nameStep(std::string_view name) { return needsQuotes(name) ? quote(name) : std::string(name); }

}  // namespace

// ---- Words ---------------------------------------------------------------------------------------

bool splitWords(std::string_view line, std::vector<std::string>& words, std::string& error) {
    // Words keep their quotes and escapes so that later steps can still tell quoted text from
    // plain: the line `set "a b"/c 1` gives `set`, `"a b"/c` and `1`. A blank line succeeds with
    // no words. On failure the words before the broken one remain in the list.
    words.clear();
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && isBlank(line[i])) ++i;
        if (i >= line.size()) break;
        std::string word;
        while (i < line.size() && !isBlank(line[i])) {
            if (line[i] != '"') {
                word += line[i++];
                continue;
            }
            word += line[i++];
            bool closed = false;
            while (i < line.size()) {
                char c = line[i++];
                word += c;
                // The character after a backslash is taken along unseen, otherwise the quote in \"
                // would end the quoted part. Outside quotes a backslash is an ordinary character.
                if (c == '\\' && i < line.size()) {
                    word += line[i++];
                } else if (c == '"') {
                    closed = true;
                    break;
                }
            }
            if (!closed) {
                error = "a quote is not closed";
                return false;
            }
        }
        words.push_back(std::move(word));
    }
    return true;
}

// Quotes may open and close anywhere in the word, so `a"b c"d` becomes `ab cd`. Escapes are
// resolved only between quotes; a backslash elsewhere, or as the last character, is kept.
std::string unquote(std::string_view word) {
    std::string out;
    bool inside = false;
    for (size_t i = 0; i < word.size(); ++i) {
        char c = word[i];
        if (c == '"') {
            inside = !inside;
        } else if (inside && c == '\\' && i + 1 < word.size()) {
            out += unescaped(word[++i]);
        } else {
            out += c;
        }
    }
    return out;
}

// True only when a single quoted piece spans the whole word. `"a"/"b"` begins and ends with a
// quote but is refused, because its first closing quote is not the last character.
bool isQuotedText(std::string_view word) {
    if (word.size() < 2 || word.front() != '"') return false;
    for (size_t i = 1; i < word.size(); ++i) {
        if (word[i] == '\\') {
            ++i;
        } else if (word[i] == '"') {
            return i == word.size() - 1;
        }
    }
    return false;
}

// Inverse of unquote: the characters escaped here are the ones unescaped() maps back. Other
// control characters pass through unchanged.
std::string quote(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        if (c == '\n') out += "\\n";  // every answer stays on one line
        else if (c == '\r') out += "\\r";
        else if (c == '\t') out += "\\t";
        else out += c;
    }
    out += '"';
    return out;
}

// Joins the half-open range [from, to); a `to` beyond the end is cut to the list, and an empty
// range gives an empty string.
std::string joinWords(const std::vector<std::string>& words, size_t from, size_t to) {
    std::string out;
    for (size_t i = from; i < words.size() && i < to; ++i) {
        if (i > from) out += ' ';
        out += words[i];
    }
    return out;
}

// Undoes the splitting at blanks inside brackets: `(1,` `2,` `3)` becomes the one word `(1, 2,
// 3)`, with single spaces between the parts. One depth counter serves all three bracket kinds, so
// kinds are not matched against each other. A bracket left open gathers all remaining words into
// its group.
std::vector<std::string> groupBracketed(const std::vector<std::string>& words) {
    std::vector<std::string> out;
    int depth = 0;
    for (const std::string& w : words) {
        // out.back() exists here, since depth can only be above zero after an earlier word was
        // pushed.
        if (depth > 0) out.back() += " " + w;
        else out.push_back(w);
        // Brackets inside quotes don't count. The flag can restart with each word because
        // splitWords never leaves a quote open across words.
        bool inside = false;
        for (size_t i = 0; i < w.size(); ++i) {
            char c = w[i];
            if (inside) {
                if (c == '\\') ++i;
                else if (c == '"') inside = false;
            } else if (c == '"') {
                inside = true;
            } else if (c == '(' || c == '[' || c == '{') {
                ++depth;
            } else if ((c == ')' || c == ']' || c == '}') && depth > 0) {
                --depth;
            }
        }
    }
    return out;
}

// ---- Numbers and values --------------------------------------------------------------------------

std::optional<double> readNumber(std::string_view word) {
    // std::from_chars takes a minus sign but no plus, so one leading '+' is removed by hand; the
    // check after it refuses a second one.
    if (!word.empty() && word.front() == '+') word.remove_prefix(1);
    if (word.empty() || word.front() == '+') return std::nullopt;
    double d = 0;
    auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), d);
    // The whole word must be used up, so "12px" is no number, and a value beyond the range of
    // double is refused rather than clamped. "inf" and "nan" are accepted.
    if (ec != std::errc() || end != word.data() + word.size()) return std::nullopt;
    return d;
}

// Reads "1280x720" as 1280 and 720. Both sides must lie within the screen limits, bounds included.
std::optional<std::pair<int, int>> readScreenSize(std::string_view word) {
    const size_t x = word.find_first_of("xX");
    if (x == std::string_view::npos) return std::nullopt;
    auto side = [](std::string_view digits) -> std::optional<int> {
        // readInteger would accept a sign, so the first character must be a digit: "+1280x720" is
        // refused. In "1x2x3" the second side is "2x3", which fails there.
        if (digits.empty() || digits.front() < '0' || digits.front() > '9') return std::nullopt;
        auto v = readInteger(digits);
        if (!v || *v < kMinScreenSide || *v > kMaxScreenSide) return std::nullopt;
        return static_cast<int>(*v);
    };
    auto w = side(word.substr(0, x)), h = side(word.substr(x + 1));
    if (!w || !h) return std::nullopt;
    return std::pair{*w, *h};
}

std::optional<float> toFloat(double d) {
    // Converting a finite double outside the range of float is undefined, so it is refused first.
    // Infinities and NaN have float counterparts and pass through.
    if (std::isfinite(d) && std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max())) return std::nullopt;
    return static_cast<float>(d);
}

// Decimal whole numbers only: "1.0", "0x10" and anything that doesn't fit in 64 bits give nothing.
std::optional<int64_t> readInteger(std::string_view word) {
    if (!word.empty() && word.front() == '+') word.remove_prefix(1);
    if (word.empty() || word.front() == '+') return std::nullopt;
    int64_t v = 0;
    auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), v);
    if (ec != std::errc() || end != word.data() + word.size()) return std::nullopt;
    return v;
}

std::string formatDouble(double d) {
    if (d == 0) return "0";  // -0 too
    if (std::isnan(d)) return "nan";
    char buf[64];
    // Without a precision, to_chars writes the shortest text that reads back to the same double,
    // far below 64 characters.
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, d);
    return ec == std::errc() ? std::string(buf, end) : std::string("nan");
}

// Kept apart from formatDouble because the shortest text depends on the type: 0.1f prints as "0.1"
// here, but widened to double it would print as 0.10000000149011612.
std::string formatFloat(float f) {
    if (f == 0) return "0";
    if (std::isnan(f)) return "nan";
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, f);
    return ec == std::errc() ? std::string(buf, end) : std::string("nan");
}

std::string formatNumber(double d) {
    // A double that holds an exact float value is printed as that float, so a widened 0.1f shows
    // as "0.1". 16777217 has no float equal to it and goes to formatDouble with all its digits.
    if (std::isfinite(d) && static_cast<double>(static_cast<float>(d)) == d) return formatFloat(static_cast<float>(d));
    if (std::isinf(d)) return d > 0 ? "inf" : "-inf";
    return formatDouble(d);
}

// Collects the object and its ancestors from the bottom up, then writes the steps from the root
// down, joined by '/'. Two children of Level both called Box come out as "Level/Box" and
// "Level/#1".
std::string objectPath(const SceneObject* object) {
    if (!object || object->destroyed()) return "none";
    std::vector<const SceneObject*> chain;
    for (const SceneObject* o = object; o; o = o->transform().parent() ? o->transform().parent()->object() : nullptr)
        chain.push_back(o);
    const std::vector<SceneObject*> roots = engine().roots();
    std::string out;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const SceneObject* o = *it;
        std::vector<const SceneObject*> siblings;
        // Children are compared with their parent's children; a top object has no parent, so the
        // engine's list of roots takes that place.
        if (const Transform* parent = o->transform().parent()) {
            for (Transform* t : parent->children()) siblings.push_back(t->object());
        } else {
            for (SceneObject* r : roots) siblings.push_back(r);
        }
        // The name reads back to this object when it is the first live sibling of that name;
        // else its index does.
        std::string step = nameStep(o->name);
        for (size_t i = 0; i < siblings.size(); ++i) {
            if (siblings[i] == o) break;
            if (!siblings[i]->destroyed() && siblings[i]->name == o->name) {
                // The index counts every entry in the sibling list, destroyed ones included,
                // although those are ignored when looking for a name clash.
                for (size_t k = i + 1; k < siblings.size(); ++k)
                    if (siblings[k] == o) step = "#" + std::to_string(k);
                break;
            }
        }
        if (!out.empty()) out += '/';
        out += step;
    }
    return out;
}

// A component is written as the path of its object, without its type, so two components on one
// object give the same text. The casts rely on identityKind() matching the real type.
std::string referenceText(const Identity* item) {
    if (!item || !item->alive()) return "none";
    switch (item->identityKind()) {
        case IdentityKind::Object: return objectPath(static_cast<const SceneObject*>(item));
        case IdentityKind::Component: return objectPath(static_cast<const Component*>(item)->object());
        case IdentityKind::Asset: return quote(static_cast<const Asset*>(item)->name);
    }
    return "none";
}

// One overload per type a Value can store, with lists and records recursing through formatValue.
// Strings are quoted, so the text "true" stays distinct from the boolean.
std::string formatValue(const Value& value) {
    struct Printer {
        std::string operator()(std::monostate) const { return "none"; }
        std::string operator()(bool b) const { return b ? "true" : "false"; }
        std::string operator()(int64_t i) const { return std::to_string(i); }
        std::string operator()(double d) const { return formatNumber(d); }
        std::string operator()(const std::string& s) const { return quote(s); }
        std::string operator()(Vec2 v) const { return "(" + formatFloat(v.x) + ", " + formatFloat(v.y) + ")"; }
        std::string operator()(Vec3 v) const {
            return "(" + formatFloat(v.x) + ", " + formatFloat(v.y) + ", " + formatFloat(v.z) + ")";
        }
        std::string operator()(Vec4 v) const {
            return "(" + formatFloat(v.x) + ", " + formatFloat(v.y) + ", " + formatFloat(v.z) + ", " +
                   formatFloat(v.w) + ")";
        }
        // Rotations are shown as three Euler angles, not as the four quaternion parts.
        std::string operator()(Quat q) const { return (*this)(quatToEuler(q)); }
        std::string operator()(Color c) const { return (*this)(Vec4(c.r, c.g, c.b, c.a)); }
        // Falls back to the bare number when the enum type is unset or has no name for the value.
        std::string operator()(const EnumValue& e) const {
            if (e.type) {
                std::string_view n = e.type->enumName(e.value);
                if (!n.empty()) return std::string(n);
            }
            return std::to_string(e.value);
        }
        std::string operator()(const IdRef& r) const { return referenceText(r.get()); }
        std::string operator()(const Value::List& l) const {
            std::string out = "[";
            for (size_t i = 0; i < l.size(); ++i) out += (i ? ", " : "") + formatValue(l[i]);
            return out + "]";
        }
        std::string operator()(const Value::Record& r) const {
            std::string out = "{";
            for (size_t i = 0; i < r.size(); ++i) out += (i ? ", " : "") + r[i].first + ": " + formatValue(r[i].second);
            return out + "}";
        }
    };
    return std::visit(Printer{}, value.storage());
}

// ---- Checks --------------------------------------------------------------------------------------

std::optional<CompareOp> readCompareOp(std::string_view word) {
    if (word == "==") return CompareOp::Equal;
    if (word == "!=") return CompareOp::NotEqual;
    if (word == "<") return CompareOp::Less;
    if (word == "<=") return CompareOp::LessEqual;
    if (word == ">") return CompareOp::Greater;
    if (word == ">=") return CompareOp::GreaterEqual;
    if (word == "~") return CompareOp::Contains;
    return std::nullopt;
}

namespace {

// An absolute tolerance, the same for large and small numbers.
constexpr double kTolerance = 1e-4;

// The exact test comes first for infinities: inf minus inf is NaN, which would fail the tolerance
// test. NaN equals nothing, itself included.
bool nearlyEqual(double a, double b) { return a == b || std::fabs(a - b) <= kTolerance; }

bool compareNumbers(double a, CompareOp op, double b) {
    bool eq = nearlyEqual(a, b);
    switch (op) {
        case CompareOp::Equal: return eq;
        case CompareOp::NotEqual: return !eq;
        case CompareOp::Less: return a < b && !eq;
        case CompareOp::LessEqual: return a < b || eq;
        case CompareOp::Greater: return a > b && !eq;
        case CompareOp::GreaterEqual: return a > b || eq;
        case CompareOp::Contains: return false;
    }
    return false;
}

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
    return s;
}

// "(1, 2, 3)" or "[1, 2]" as numbers; nothing when the text is not a flat bracketed list of them.
std::optional<std::vector<double>> readNumberTuple(std::string_view text, char& open) {
    text = trimmed(text);
    if (text.size() < 2) return std::nullopt;
    open = text.front();
    // The bracket is handed back through `open` so the caller can keep "(1, 2)" and "[1, 2]"
    // apart. A nested list fails later, since "[1" is no number.
    char close = open == '(' ? ')' : open == '[' ? ']' : 0;
    if (!close || text.back() != close) return std::nullopt;
    std::string_view inner = trimmed(text.substr(1, text.size() - 2));
    std::vector<double> out;
    if (inner.empty()) return out;
    while (true) {
        size_t comma = inner.find(',');
        // With no comma left, substr takes the whole rest as the last part. A trailing comma
        // leaves an empty part, which readNumber refuses.
        auto n = readNumber(trimmed(inner.substr(0, comma)));
        if (!n) return std::nullopt;
        out.push_back(*n);
        if (comma == std::string_view::npos) break;
        inner = inner.substr(comma + 1);
    }
    return out;
}

std::string plainText(std::string_view s) {
    s = trimmed(s);
    return isQuotedText(s) ? unquote(s) : std::string(s);
}

}  // namespace

// Tries the strictest reading first: two numbers, then two number lists for == and != only, then
// plain text. So "1.0" == "1" holds, and "10" < "9" is false as numbers, while "a10" < "a9" is
// true as text.
bool compareAnswer(std::string_view got, CompareOp op, std::string_view want) {
    got = trimmed(got);
    want = trimmed(want);
    // Contains always works on text, so 12 ~ 2 holds.
    if (op != CompareOp::Contains) {
        auto a = readNumber(got), b = readNumber(want);
        if (a && b) return compareNumbers(*a, op, *b);
    }
    if (op == CompareOp::Equal || op == CompareOp::NotEqual) {
        char ga = 0, wa = 0;
        auto a = readNumberTuple(got, ga), b = readNumberTuple(want, wa);
        // Lists of different length are unequal. Different bracket kinds go on to the text
        // comparison.
        if (a && b && ga == wa) {
            bool eq = a->size() == b->size();
            for (size_t i = 0; eq && i < a->size(); ++i) eq = nearlyEqual((*a)[i], (*b)[i]);
            return op == CompareOp::Equal ? eq : !eq;
        }
    }
    // Quotes around the whole text are removed on both sides, so a quoted answer matches the same
    // word written without them. An empty wanted text is contained in everything.
    std::string g = plainText(got), w = plainText(want);
    switch (op) {
        case CompareOp::Equal: return g == w;
        case CompareOp::NotEqual: return g != w;
        case CompareOp::Less: return g < w;
        case CompareOp::LessEqual: return g <= w;
        case CompareOp::Greater: return g > w;
        case CompareOp::GreaterEqual: return g >= w;
        case CompareOp::Contains: return g.find(w) != std::string::npos;
    }
    return false;
}

// Errors outrank failed checks: 2 errors and 3 failures give 2, failures alone give 1.
int exitStatus(int errors, int failed) { return errors > 0 ? 2 : failed > 0 ? 1 : 0; }

// ---- Names ---------------------------------------------------------------------------------------

namespace {

struct Token {
    enum Kind { Name, Slash, Dot, Colon, Index, Hash, At } kind;
    std::string text;  // Name
    int64_t number = 0;  // Index, Hash
};

// Moves i past the digits and leaves it on the first character that isn't one; with no digit at
// all it returns false.
bool readDigits(std::string_view word, size_t& i, int64_t& out) {
    size_t start = i;
    out = 0;
    while (i < word.size() && word[i] >= '0' && word[i] <= '9') {
        // Tested before multiplying, so that out * 10 + 9 can't overflow. The limit lies slightly
        // under INT64_MAX, and the last few values below that maximum are refused too.
        if (out > (INT64_MAX - 9) / 10) return false;
        out = out * 10 + (word[i] - '0');
        ++i;
    }
    return i > start;
}

// Separators lose their special meaning inside quotes, and a quoted piece joins the plain
// characters beside it: `ab"c/d"` is the single name `ab"c/d"` without its quotes. An empty pair
// of quotes still makes a Name token, with empty text.
bool tokenize(std::string_view word, std::vector<Token>& tokens, std::string& error) {
    tokens.clear();
    bool nameOpen = false;  // the last token is a name still being written
    auto appendName = [&](char c) {
        if (!nameOpen) tokens.push_back({Token::Name, {}, 0});
        nameOpen = true;
        tokens.back().text += c;
    };
    for (size_t i = 0; i < word.size();) {
        char c = word[i];
        if (c == '"') {
            if (!nameOpen) tokens.push_back({Token::Name, {}, 0});
            nameOpen = true;
            ++i;
            bool closed = false;
            while (i < word.size()) {
                char q = word[i++];
                if (q == '\\' && i < word.size()) {
                    tokens.back().text += unescaped(word[i++]);
                } else if (q == '"') {
                    closed = true;
                    break;
                } else {
                    tokens.back().text += q;
                }
            }
            if (!closed) {
                error = "a quote is not closed in " + std::string(word);
                return false;
            }
            continue;
        }
        if (c == '/' || c == '.' || c == ':' || c == '@') {
            nameOpen = false;
            tokens.push_back({c == '/' ? Token::Slash : c == '.' ? Token::Dot : c == ':' ? Token::Colon : Token::At, {}, 0});
            ++i;
            continue;
        }
        if (c == '[') {
            nameOpen = false;
            ++i;
            int64_t n = 0;
            if (!readDigits(word, i, n) || i >= word.size() || word[i] != ']') {
                error = "an index is written [N] with a whole number N, in " + std::string(word);
                return false;
            }
            ++i;
            tokens.push_back({Token::Index, {}, n});
            continue;
        }
        if (c == ']') {
            error = "a ']' without its '[' in " + std::string(word);
            return false;
        }
        // '#' starts an index only where no name is being written, so "a#1" is one plain name
        // while "a/#1" is a name and a child index.
        if (c == '#' && !nameOpen) {
            ++i;
            int64_t n = 0;
            if (!readDigits(word, i, n)) {
                error = "a child index is written #N with a whole number N, in " + std::string(word);
                return false;
            }
            tokens.push_back({Token::Hash, {}, n});
            continue;
        }
        appendName(c);
        ++i;
    }
    if (tokens.empty()) {
        error = "an empty name";
        return false;
    }
    // Each ':' can nest one more object inside the name, and the parsers recurse once per nesting,
    // so this limit bounds their depth. A ':' inside quotes is part of a Name and isn't counted.
    size_t colons = 0;
    for (const Token& t : tokens) colons += t.kind == Token::Colon ? 1 : 0;
    if (colons > kMaxNameColons) {
        error = "a name holds at most " + std::to_string(kMaxNameColons) + " ':', got " + std::to_string(colons);
        return false;
    }
    return true;
}

using Tokens = std::vector<Token>;
using Span = std::pair<size_t, size_t>;  // [first, last)

bool parseObject(const Tokens& t, Span s, ObjectName& out, const std::string& word, std::string& error);
bool parseTarget(const Tokens& t, Span s, TargetName& out, const std::string& word, std::string& error);
bool parseChain(const Tokens& t, Span s, FieldChain& out, const std::string& word, std::string& error);

bool has(const Tokens& t, Span s, Token::Kind k) {
    for (size_t i = s.first; i < s.second; ++i)
        if (t[i].kind == k) return true;
    return false;
}

// Counts down with i one above the tested position, because an unsigned index would wrap below
// zero when the span starts at 0.
size_t lastOf(const Tokens& t, Span s, Token::Kind k) {
    for (size_t i = s.second; i > s.first; --i)
        if (t[i - 1].kind == k) return i - 1;
    return SIZE_MAX;
}

// Returns false in every case, so a parser can report and leave in one statement.
bool bad(std::string& error, const std::string& word, const std::string& why) {
    error = "cannot read the name " + word + ": " + why;
    return false;
}

// Reads [/]step/step or @Type[/step...]. "Level/#2" gives {"Level", -1} and {"", 2}; the index -1
// marks a step by name, which keeps a quoted empty name distinct from #N. A trailing '/' is an
// error, while @Type may stand alone.
bool parsePath(const Tokens& t, Span s, ObjectName& out, const std::string& word, std::string& error) {
    size_t i = s.first;
    if (i < s.second && t[i].kind == Token::At) {
        if (i + 1 >= s.second || t[i + 1].kind != Token::Name) return bad(error, word, "@ is followed by a type name");
        out.carrierType = t[i + 1].text;
        i += 2;
        if (i == s.second) return true;
        if (t[i].kind != Token::Slash) return bad(error, word, "a path below @Type goes on with /");
        ++i;
    } else if (i < s.second && t[i].kind == Token::Slash) {
        ++i;  // a leading '/' names the same root
    }
    while (true) {
        if (i >= s.second) return bad(error, word, "a path step is missing");
        const Token& step = t[i];
        if (step.kind == Token::Name) out.path.push_back({step.text, -1});
        else if (step.kind == Token::Hash) out.path.push_back({{}, step.number});
        else return bad(error, word, "expected a name or #N");
        ++i;
        if (i == s.second) return true;
        if (t[i].kind != Token::Slash) return bad(error, word, "path steps are joined by /");
        ++i;
    }
}

// Where the path below a field chain starts in `s`: the first '/' after the first '.' that
// follows the last ':' (slashes before that belong to the OBJECT of an OBJECT:Type); SIZE_MAX
// when there is none.
size_t slashAfterChain(const Tokens& t, Span s) {
    // In "Root/Cam:Follow.target/Child" the search starts after the ':', passes the '.', and stops
    // at the '/' before Child; the one after Root is never considered.
    size_t colon = lastOf(t, s, Token::Colon);
    size_t i = colon == SIZE_MAX ? s.first : colon + 1;
    while (i < s.second && t[i].kind != Token::Dot) ++i;
    while (i < s.second && t[i].kind != Token::Slash) ++i;
    return i < s.second ? i : SIZE_MAX;
}

bool parseObject(const Tokens& t, Span s, ObjectName& out, const std::string& word, std::string& error) {
    if (s.first >= s.second) return bad(error, word, "an object is missing");
    // OBJECT:Type names the behaviour's object, whatever OBJECT is.
    size_t colon = lastOf(t, s, Token::Colon);
    // Tested before looking for dots, because in "A.b:T" the dot belongs to the object in front of
    // the colon. That name is the behaviour T on the object that A.b refers to.
    const bool targetForm = colon != SIZE_MAX && colon + 2 == s.second && t[colon + 1].kind == Token::Name;
    if (!targetForm && has(t, s, Token::Dot)) {
        out.chain = std::make_shared<FieldChain>();
        size_t slash = slashAfterChain(t, s);
        if (slash == SIZE_MAX) return parseChain(t, s, *out.chain, word, error);
        // TARGET.FIELD/Child/#2: the children of the object the field refers to.
        if (!parseChain(t, {s.first, slash}, *out.chain, word, error)) return false;
        // Parsed into a separate name so that an @Type after the field can be noticed and refused;
        // only the steps are moved over.
        ObjectName below;
        if (!parsePath(t, {slash + 1, s.second}, below, word, error)) return false;
        if (!below.carrierType.empty()) return bad(error, word, "@Type does not follow a field");
        out.path = std::move(below.path);
        return true;
    }
    // A bare name is a path, so "Door" means an object, while "Door[1]" is read as a behaviour
    // type with an index.
    if (has(t, s, Token::Colon) || (s.second - s.first == 2 && t[s.first].kind == Token::Name &&
                                    t[s.first + 1].kind == Token::Index)) {
        out.target = std::make_shared<TargetName>();
        return parseTarget(t, s, *out.target, word, error);
    }
    return parsePath(t, s, out, word, error);
}

bool parseTarget(const Tokens& t, Span s, TargetName& out, const std::string& word, std::string& error) {
    if (s.first >= s.second) return bad(error, word, "a behaviour is missing");
    // Splitting at the last ':' makes the name nest to the left: "A:B:C" is type C on the object
    // named by "A:B", which in turn is type B on object A.
    size_t colon = lastOf(t, s, Token::Colon);
    if (colon != SIZE_MAX) {
        if (colon + 2 != s.second || t[colon + 1].kind != Token::Name)
            return bad(error, word, "OBJECT:Type ends with one type name");
        out.type = t[colon + 1].text;
        out.object = std::make_shared<ObjectName>();
        return parseObject(t, {s.first, colon}, *out.object, word, error);
    }
    // Without a colon, a dotted name is a behaviour reached through a field.
    if (has(t, s, Token::Dot)) {
        out.chain = std::make_shared<FieldChain>();
        return parseChain(t, s, *out.chain, word, error);
    }
    if (t[s.first].kind != Token::Name) return bad(error, word, "a behaviour is named by its type");
    out.type = t[s.first].text;
    if (s.second - s.first == 1) return true;
    if (s.second - s.first == 2 && t[s.first + 1].kind == Token::Index) {
        out.index = t[s.first + 1].number;
        return true;
    }
    return bad(error, word, "expected Type, Type[N] or OBJECT:Type");
}

// Reads the target, then its fields: "Inventory.items[2].count" has the target Inventory and the
// steps items, [2] and count. The span must hold at least one token, which every caller makes sure
// of, since t[s.first] is read unchecked.
bool parseChain(const Tokens& t, Span s, FieldChain& out, const std::string& word, std::string& error) {
    size_t colon = lastOf(t, s, Token::Colon);
    size_t i;
    if (colon != SIZE_MAX) {
        if (colon + 1 >= s.second || t[colon + 1].kind != Token::Name)
            return bad(error, word, "OBJECT: is followed by a type name");
        out.target.type = t[colon + 1].text;
        out.target.object = std::make_shared<ObjectName>();
        if (!parseObject(t, {s.first, colon}, *out.target.object, word, error)) return false;
        i = colon + 2;
    } else {
        if (t[s.first].kind != Token::Name) return bad(error, word, "a field chain starts with a type");
        out.target.type = t[s.first].text;
        i = s.first + 1;
        // An index right after the type picks the behaviour and is not a step: "Door[1].open" has
        // target index 1 and the single step open. After OBJECT:Type an index isn't taken here.
        if (i < s.second && t[i].kind == Token::Index) out.target.index = t[i++].number;
    }
    while (i < s.second) {
        if (t[i].kind == Token::Index) {
            out.steps.push_back({{}, t[i].number});
            ++i;
        } else if (t[i].kind == Token::Dot && i + 1 < s.second && t[i + 1].kind == Token::Name) {
            out.steps.push_back({t[i + 1].text, -1});
            i += 2;
        } else {
            return bad(error, word, "expected .field or [i]");
        }
    }
    // The first step must be a named field, which also refuses "A:T[0].x", where the index would
    // come first.
    if (out.steps.empty() || out.steps.front().field.empty()) return bad(error, word, "expected TARGET.FIELD");
    return true;
}

}  // namespace

// The entry point decides how a bare word is read: "Door" is a scene path here, a behaviour type
// in parseTargetName, and an error in parseFieldChain, which needs a field. `out` is cleared
// first, but after a failure it may hold parts already read, so use it only when true comes back.
bool parseObjectName(std::string_view word, ObjectName& out, std::string& error) {
    out = {};
    Tokens t;
    if (!tokenize(word, t, error)) return false;
    return parseObject(t, {0, t.size()}, out, std::string(word), error);
}

bool parseTargetName(std::string_view word, TargetName& out, std::string& error) {
    out = {};
    Tokens t;
    if (!tokenize(word, t, error)) return false;
    return parseTarget(t, {0, t.size()}, out, std::string(word), error);
}

bool parseFieldChain(std::string_view word, FieldChain& out, std::string& error) {
    out = {};
    Tokens t;
    if (!tokenize(word, t, error)) return false;
    return parseChain(t, {0, t.size()}, out, std::string(word), error);
}

}  // namespace vp::script
