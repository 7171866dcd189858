// Where an animation asset's JSON text comes from (clips and animator controllers alike).
#pragma once

#include <algorithm>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace vp {

// Where one kind of animation asset gets its JSON text: a text defined in code under its name,
// else content/FOLDER/NAME.json. `kind` names the asset in messages ("animation clip").
class AnimationAssetSource {
public:
    AnimationAssetSource(std::string_view folder, std::string_view kind) : folder_(folder), kind_(kind) {}

    // The text for `name` into `text`, and what it was read from into `file`; false, with an
    // error line, when the name is refused or there is no such file (`file` names what was looked for).
    bool read(std::string_view name, std::string& text, std::string& file) const;
    // Whether `name` is defined in code or has a file.
    bool exists(std::string_view name) const;
    // Keeps `jsonText` under `name` (replacing an earlier one) when `check(text, label, error)`
    // accepts it; false, with an error line, when it does not.
    template <class Check>
    bool define(std::string name, std::string jsonText, Check check) {
        std::string error;
        if (!check(jsonText, kind_ + " \"" + name + "\"", error)) {
            refused(error);
            return false;
        }
        defined_[std::move(name)] = std::move(jsonText);
        return true;
    }
    // Logs that a text was refused, with the reader's `error`.
    void refused(const std::string& error) const;
    // Reads `name` and hands its text to `parse(text, file, error)`, which returns the asset or
    // nullptr; nullptr, with an error line, when the name has no text or the text is refused.
    template <class Parse>
    auto load(std::string_view name, Parse parse) const -> decltype(parse(std::string(), std::string(), std::declval<std::string&>())) {
        std::string text, file, error;
        if (!read(name, text, file)) return nullptr;
        auto asset = parse(text, file, error);
        if (!asset) refused(error);
        return asset;
    }

private:
    std::string label() const;  // the kind, capitalised
    std::string folder_, kind_;
    std::unordered_map<std::string, std::string> defined_;
};

// The shared part of the clip and controller readers: the first problem, with its JSON pointer,
// goes into `error` as "FILE: /pointer: reason".
class AnimationAssetReader {
protected:
    AnimationAssetReader(std::string_view file, std::string& error) : file_(file), error_(error) {}

    // Records the problem at `loc`; always false.
    bool fail(const std::string& loc, const std::string& reason) {
        error_ = std::string(file_) + ": " + (loc.empty() ? "/" : loc) + ": " + reason;
        return false;
    }
    // False (recorded) when `o` has a key outside `known`.
    bool onlyKeys(const nlohmann::json& o, const std::string& loc, std::initializer_list<const char*> known) {
        for (auto it = o.begin(); it != o.end(); ++it)
            if (std::none_of(known.begin(), known.end(), [&](const char* k) { return it.key() == k; }))
                return fail(loc + "/" + it.key(), "unknown key");
        return true;
    }

    std::string_view file_;
    std::string& error_;
};

}  // namespace vp
