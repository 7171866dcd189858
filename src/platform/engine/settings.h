// The settings file: one JSON file, every setting with a built-in default.
//
// A setting is declared by the code that uses it, with its default, as a static or at start-up:
//
//     vp::Setting<int> kWidth{"window.width", 1280};
//     vp::Setting<std::string> kAdKey{"ads.key", "", vp::Secret};
//
// and read with get(): the value from the loaded file, else the default. Keys are dotted paths
// into nested objects ({"window": {"width": 1920}}); a flat dotted key ({"window.width": 1920})
// means the same. A setting declared after the file was loaded still gets its value.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include <string>
#include <utility>
#include <vector>

namespace vp {

enum class SettingFlag { None, Secret };
// A setting whose value never appears in a log line or in describe().
inline constexpr SettingFlag Secret = SettingFlag::Secret;

class SettingBase {
public:
    SettingBase(const SettingBase&) = delete;
    SettingBase& operator=(const SettingBase&) = delete;

    const std::string& key() const { return key_; }
    bool secret() const { return secret_; }
    // Whether the value came from the settings file.
    bool fromFile() const { return fromFile_; }

    // What a value of this setting must be, as "an integer".
    virtual const char* expected() const = 0;
    // The short type name describe() shows, as "int".
    virtual const char* typeName() const = 0;
    // The default and the current value written as JSON.
    virtual std::string defaultText() const = 0;
    virtual std::string valueText() const = 0;

    // Takes a value from the file; on a value of the wrong type sets `problem` to what was found
    // and, when it lies inside the value (a list entry), `where` to the JSON pointer below the
    // value, keeps the default and returns false.
    virtual bool take(const nlohmann::ordered_json& value, std::string& problem, std::string& where) = 0;
    virtual void reset() = 0;

protected:
    SettingBase(std::string key, SettingFlag flag);
    // Registration needs the finished object, so the derived constructor does it.
    void enrol();
    ~SettingBase();

    bool fromFile_ = false;

private:
    std::string key_;
    bool secret_;
};

// T is bool, int, float, double, std::string or std::vector<std::string>.
template <class T>
class Setting final : public SettingBase {
public:
    Setting(std::string key, T defaultValue, SettingFlag flag = SettingFlag::None)
        : SettingBase(std::move(key), flag), default_(defaultValue), value_(std::move(defaultValue)) {
        enrol();
    }

    // The loaded value, or the default.
    const T& get() const { return value_; }
    const T& defaultValue() const { return default_; }

    const char* expected() const override;
    const char* typeName() const override;
    std::string defaultText() const override;
    std::string valueText() const override;
    bool take(const nlohmann::ordered_json& value, std::string& problem, std::string& where) override;
    void reset() override {
        value_ = default_;
        fromFile_ = false;
    }

private:
    T default_;
    T value_;
};

extern template class Setting<bool>;
extern template class Setting<int>;
extern template class Setting<float>;
extern template class Setting<double>;
extern template class Setting<std::string>;
extern template class Setting<std::vector<std::string>>;

namespace settings {

// Reads the settings file at `path`, every setting first going back to its default.
// - Missing file: an info line, the defaults stand.
// - Empty file: the defaults stand.
// - Malformed JSON, or a top level that is not an object: an error line with the file, line,
//   column and reason; every default stands.
// - A file over 1 MB, or one nesting objects and lists more than 32 deep: an error line (with the
//   line and column where it goes too deep); every default stands.
// - A value of the wrong type: an error line with the file, line, JSON pointer and the expected
//   type; that setting keeps its default, the others load.
// - An unknown key: an info line; it is ignored.
// True when the file was read and every value in it taken (unknown keys aside).
bool load(const std::string& path);
// Every setting back to its default, and the loaded file forgotten (tests).
void resetToDefaults();
// One line per declared setting, by key: "window.width (int) = 1280", with "; file: 1920" when
// the file set it. Secret values show as ***.
std::string describe();

}  // namespace settings
}  // namespace vp
