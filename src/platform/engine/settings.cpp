#include "platform/engine/settings.h"

#include "platform/engine/log.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <sstream>

namespace vp {
namespace {

using Json = nlohmann::ordered_json;

// A settings file is a few hundred bytes nesting three or four levels ("ads": {"fill": {...}}).
// Past these a file is not one a person wrote: it is refused whole and every default stands,
// so that no file in the data folder can stop the game from starting.
constexpr size_t kMaxFileBytes = size_t{1} << 20;
constexpr int kMaxDepth = 32;

// One value of the loaded file under its dotted key.
struct Entry {
    std::string key;
    Json value;
    std::string pointer;
};

struct Registry {
    // Every declared setting, in declaration order. Several may share a key.
    std::vector<SettingBase*> settings;
    // The last file loaded: its name, its values and the line of every value by JSON pointer.
    std::string file;
    std::vector<Entry> entries;
    std::map<std::string, int> lines;
};

// Function-local, so that declarations in any translation unit find it built.
Registry& registry() {
    static Registry r;
    return r;
}

std::string escapePointerToken(const std::string& token) {
    std::string out;
    for (char c : token) {
        if (c == '~') out += "~0";
        else if (c == '/') out += "~1";
        else out += c;
    }
    return out;
}

// The line of every value of a well-formed JSON text, by JSON pointer ("" for the whole).
class LineIndex {
public:
    explicit LineIndex(std::string_view text) : text_(text) {}

    std::map<std::string, int> build() {
        value("");
        return std::move(lines_);
    }

private:
    bool more() const { return pos_ < text_.size(); }

    void space() {
        while (more() && (text_[pos_] == ' ' || text_[pos_] == '\t' || text_[pos_] == '\r' ||
                          text_[pos_] == '\n')) {
            if (text_[pos_] == '\n') ++line_;
            ++pos_;
        }
    }

    // A string token; JSON strings hold no raw line breaks.
    std::string string() {
        const size_t start = pos_++;
        while (more() && text_[pos_] != '"') pos_ += text_[pos_] == '\\' ? 2 : 1;
        pos_ = std::min(pos_ + 1, text_.size());
        try {
            return Json::parse(text_.substr(start, pos_ - start)).get<std::string>();
        } catch (const nlohmann::json::exception&) {
            return {};
        }
    }

    void value(const std::string& pointer) {
        space();
        if (!more()) return;
        lines_[pointer] = line_;
        const char c = text_[pos_];
        if (c == '{' || c == '[') {
            const char close = c == '{' ? '}' : ']';
            ++pos_;
            for (size_t index = 0;; ++index) {
                space();
                if (!more()) return;
                if (text_[pos_] == close) break;
                if (c == '{') {
                    const std::string key = string();
                    space();
                    if (more() && text_[pos_] == ':') ++pos_;
                    value(pointer + "/" + escapePointerToken(key));
                } else {
                    value(pointer + "/" + std::to_string(index));
                }
                space();
                if (more() && text_[pos_] == ',') ++pos_;
            }
            ++pos_;
        } else if (c == '"') {
            string();
        } else {
            while (more() && std::string_view(",]} \t\r\n").find(text_[pos_]) == std::string_view::npos)
                ++pos_;
        }
    }

    std::string_view text_;
    size_t pos_ = 0;
    int line_ = 1;
    std::map<std::string, int> lines_;
};

// "file:line: /pointer", or "file: /pointer" when the line is not known.
std::string location(const std::string& pointer) {
    const Registry& r = registry();
    const auto line = r.lines.find(pointer);
    std::string out = r.file;
    if (line != r.lines.end()) out += ":" + std::to_string(line->second);
    return out + ": " + (pointer.empty() ? "/" : pointer);
}

// What kind of value this is, never the value itself.
std::string kindOf(const Json& v) {
    switch (v.type()) {
        case Json::value_t::null: return "null";
        case Json::value_t::boolean: return "a boolean";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned: return "an integer";
        case Json::value_t::number_float: return "a number";
        case Json::value_t::string: return "a string";
        case Json::value_t::array: return "a list";
        case Json::value_t::object: return "an object";
        default: return "a value of another kind";
    }
}

// Gives one entry of the file to one setting; reports a value of the wrong type.
bool apply(const Entry& entry, SettingBase& setting) {
    std::string problem, where;
    if (setting.take(entry.value, problem, where)) return true;
    log::error("settings: " + location(entry.pointer + where) + ": expected " + setting.expected() +
               " for \"" + setting.key() + "\", found " + problem + "; it keeps its default");
    return false;
}

// The file's values under their dotted keys, in the file's order; nested objects are walked,
// except where an object stands at a declared key (so that it is reported as a value of the
// wrong type). Walked with a stack of its own, so depth costs no call stack.
void flatten(const Json& top, std::vector<Entry>& out) {
    const Registry& r = registry();
    struct Level {
        Json::const_iterator next, end;
        std::string prefix, pointer;
    };
    std::vector<Level> stack;
    stack.push_back({top.begin(), top.end(), "", ""});
    while (!stack.empty()) {
        Level& level = stack.back();
        if (level.next == level.end) {
            stack.pop_back();
            continue;
        }
        const std::string& name = level.next.key();
        const Json& value = level.next.value();
        ++level.next;
        std::string key = level.prefix.empty() ? name : level.prefix + "." + name;
        std::string at = level.pointer + "/" + escapePointerToken(name);
        const bool declared = std::any_of(r.settings.begin(), r.settings.end(),
                                          [&](const SettingBase* s) { return s->key() == key; });
        if (value.is_object() && !declared)
            stack.push_back({value.begin(), value.end(), std::move(key), std::move(at)});  // `level` dangles from here
        else
            out.push_back({std::move(key), value, std::move(at)});
    }
}

// Where the text first opens an object or list deeper than kMaxDepth, as the byte offset of
// that bracket; npos when it never does. Strings are skipped, so brackets inside them do not count.
size_t tooDeepAt(std::string_view text) {
    int depth = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"') {
            for (++i; i < text.size() && text[i] != '"'; ++i)
                if (text[i] == '\\') ++i;
        } else if (c == '{' || c == '[') {
            if (++depth > kMaxDepth) return i;
        } else if (c == '}' || c == ']') {
            --depth;
        }
    }
    return std::string_view::npos;
}

// The parser's reason without the text it last read, which may be part of a secret.
std::string reasonOf(const nlohmann::json::exception& e) {
    std::string what = e.what();  // "[json.exception.parse_error.101] parse error at ...: REASON"
    const size_t head = what.find("parse error");
    const size_t colon = what.find(": ", head == std::string::npos ? 0 : head);
    if (colon != std::string::npos) what.erase(0, colon + 2);
    // "...; last read: 'TEXT'" or "...; last read: 'TEXT'; expected ..."
    const std::string lastRead = "; last read: '";
    const size_t start = what.find(lastRead);
    if (start == std::string::npos) return what;
    const size_t close = what.rfind("'; expected ");
    if (close != std::string::npos && close >= start + lastRead.size())
        return what.erase(start, close + 1 - start);
    return what.erase(start);
}

// "line:column" (both from 1) of the byte a parse error names; nlohmann counts bytes from 1.
std::string lineAndColumn(std::string_view text, size_t byte) {
    const std::string_view before = text.substr(0, std::min(byte > 0 ? byte - 1 : 0, text.size()));
    const size_t line = 1 + static_cast<size_t>(std::count(before.begin(), before.end(), '\n'));
    const size_t lineStart = before.rfind('\n');
    const size_t column = before.size() - (lineStart == std::string_view::npos ? 0 : lineStart + 1) + 1;
    return std::to_string(line) + ":" + std::to_string(column);
}

bool readNumber(const Json& v, double& out, std::string& problem) {
    if (!v.is_number()) {
        problem = kindOf(v);
        return false;
    }
    out = v.get<double>();
    return true;
}

// ---- the types a setting can have ----

template <class T>
struct Kind;

template <>
struct Kind<bool> {
    static constexpr const char* expected = "a boolean";
    static constexpr const char* name = "bool";
    static bool read(const Json& v, bool& out, std::string& problem, std::string&) {
        if (!v.is_boolean()) {
            problem = kindOf(v);
            return false;
        }
        out = v.get<bool>();
        return true;
    }
};

template <>
struct Kind<int> {
    static constexpr const char* expected = "an integer";
    static constexpr const char* name = "int";
    static bool read(const Json& v, int& out, std::string& problem, std::string&) {
        double d;
        if (!readNumber(v, d, problem)) return false;
        if (v.is_number_float() && d != std::trunc(d)) {
            problem = "a number with a fraction";
            return false;
        }
        constexpr int lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
        const bool fits = v.is_number_unsigned() ? v.get<uint64_t>() <= static_cast<uint64_t>(hi)
                          : v.is_number_integer() ? v.get<int64_t>() >= lo && v.get<int64_t>() <= hi
                                                  : d >= lo && d <= hi;
        if (!fits) {
            problem = "a number out of the range of an int";
            return false;
        }
        out = v.is_number_float() ? static_cast<int>(d) : static_cast<int>(v.get<int64_t>());
        return true;
    }
};

template <>
struct Kind<float> {
    static constexpr const char* expected = "a number";
    static constexpr const char* name = "float";
    static bool read(const Json& v, float& out, std::string& problem, std::string&) {
        double d;
        if (!readNumber(v, d, problem)) return false;
        if (std::abs(d) > std::numeric_limits<float>::max()) {
            problem = "a number out of the range of a float";
            return false;
        }
        out = static_cast<float>(d);
        return true;
    }
};

template <>
struct Kind<double> {
    static constexpr const char* expected = "a number";
    static constexpr const char* name = "double";
    static bool read(const Json& v, double& out, std::string& problem, std::string&) {
        return readNumber(v, out, problem);
    }
};

template <>
struct Kind<std::string> {
    static constexpr const char* expected = "a string";
    static constexpr const char* name = "string";
    static bool read(const Json& v, std::string& out, std::string& problem, std::string&) {
        if (!v.is_string()) {
            problem = kindOf(v);
            return false;
        }
        out = v.get<std::string>();
        return true;
    }
};

template <>
struct Kind<std::vector<std::string>> {
    static constexpr const char* expected = "a list of strings";
    static constexpr const char* name = "string list";
    static bool read(const Json& v, std::vector<std::string>& out, std::string& problem,
                     std::string& where) {
        if (!v.is_array()) {
            problem = kindOf(v);
            return false;
        }
        out.clear();
        for (size_t i = 0; i < v.size(); ++i) {
            if (!v[i].is_string()) {
                problem = kindOf(v[i]) + " in the list";
                where = "/" + std::to_string(i);
                return false;
            }
            out.push_back(v[i].get<std::string>());
        }
        return true;
    }
};

template <class T>
std::string textOf(const T& v) {
    if constexpr (std::is_floating_point_v<T>) {
        char text[64];
        return std::string(text, std::to_chars(text, text + sizeof text, v).ptr);
    } else {
        return Json(v).dump(-1, ' ', false, Json::error_handler_t::replace);
    }
}

}  // namespace

SettingBase::SettingBase(std::string key, SettingFlag flag)
    : key_(std::move(key)), secret_(flag == SettingFlag::Secret) {}

void SettingBase::enrol() {
    Registry& r = registry();
    r.settings.push_back(this);
    for (const Entry& entry : r.entries)
        if (entry.key == key_) apply(entry, *this);
}

SettingBase::~SettingBase() {
    std::vector<SettingBase*>& all = registry().settings;
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

template <class T>
const char* Setting<T>::expected() const { return Kind<T>::expected; }
template <class T>
const char* Setting<T>::typeName() const { return Kind<T>::name; }
template <class T>
std::string Setting<T>::defaultText() const { return textOf(default_); }
template <class T>
std::string Setting<T>::valueText() const { return textOf(value_); }

template <class T>
bool Setting<T>::take(const Json& v, std::string& problem, std::string& where) {
    T read{};
    if (!Kind<T>::read(v, read, problem, where)) return false;
    value_ = std::move(read);
    fromFile_ = true;
    return true;
}

template class Setting<bool>;
template class Setting<int>;
template class Setting<float>;
template class Setting<double>;
template class Setting<std::string>;
template class Setting<std::vector<std::string>>;

namespace settings {

void resetToDefaults() {
    Registry& r = registry();
    for (SettingBase* s : r.settings) s->reset();
    r.file.clear();
    r.entries.clear();
    r.lines.clear();
}

bool load(const std::string& path) {
    resetToDefaults();
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        log::info("settings: no settings file at " + path + "; the built-in defaults stand");
        return false;
    }
    // Read one byte past the limit, never the whole of a file of any size.
    std::string text(kMaxFileBytes + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<size_t>(in.gcount()));
    if (text.size() > kMaxFileBytes) {
        log::error("settings: " + path + " is larger than " + std::to_string(kMaxFileBytes >> 20) +
                   " MB, which no settings file needs; all built-in defaults stand");
        return false;
    }
    if (text.find_first_not_of(" \t\r\n") == std::string::npos) {
        log::info("settings: " + path + " is empty; the built-in defaults stand");
        return true;
    }

    if (const size_t at = tooDeepAt(text); at != std::string_view::npos) {
        log::error("settings: " + path + ":" + lineAndColumn(text, at + 1) + ": nested deeper than " +
                   std::to_string(kMaxDepth) + " levels, which no settings file needs; all built-in defaults stand");
        return false;
    }

    Json doc;
    try {
        doc = Json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        log::error("settings: " + path + ":" + lineAndColumn(text, e.byte) + ": malformed JSON: " +
                   reasonOf(e) + "; all built-in defaults stand");
        return false;
    } catch (const nlohmann::json::exception& e) {
        log::error("settings: " + path + ": malformed JSON: " + reasonOf(e) +
                   "; all built-in defaults stand");
        return false;
    }
    if (!doc.is_object()) {
        log::error("settings: " + path + ": malformed settings: the top level is " + kindOf(doc) +
                   ", not an object; all built-in defaults stand");
        return false;
    }

    Registry& r = registry();
    r.file = path;
    r.lines = LineIndex(text).build();  // recursive, but the depth is bounded above
    flatten(doc, r.entries);
    bool clean = true;
    for (const Entry& entry : r.entries) {
        bool known = false;
        for (SettingBase* s : r.settings) {
            if (s->key() != entry.key) continue;
            known = true;
            clean = apply(entry, *s) && clean;
        }
        if (!known)
            log::info("settings: " + location(entry.pointer) + ": unknown setting \"" + entry.key + "\", ignored");
    }
    return clean;
}

std::string describe() {
    std::vector<const SettingBase*> all(registry().settings.begin(), registry().settings.end());
    std::stable_sort(all.begin(), all.end(),
                     [](const SettingBase* a, const SettingBase* b) { return a->key() < b->key(); });
    std::ostringstream out;
    for (const SettingBase* s : all) {
        out << s->key() << " (" << s->typeName() << (s->secret() ? ", secret" : "") << ") = "
            << (s->secret() ? "***" : s->defaultText());
        if (s->fromFile()) out << "; file: " << (s->secret() ? "***" : s->valueText());
        out << "\n";
    }
    return out.str();
}

}  // namespace settings
}  // namespace vp
