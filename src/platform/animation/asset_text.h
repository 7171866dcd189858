// Where an animation asset's JSON text comes from (clips and animator controllers alike).
#pragma once

#include <algorithm>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <unordered_map>

namespace vp {

// The text defined in code under `name`, else content/FOLDER/NAME.json. `kind` names the asset
// in messages ("animation clip"). False, with an error line, when the name is refused or there is
// no such file; `file` then names what was looked for.
bool readAnimationAssetText(const std::unordered_map<std::string, std::string>& defined, std::string_view folder,
                            std::string_view kind, std::string_view name, std::string& text, std::string& file);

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
