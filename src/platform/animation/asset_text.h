// Where an animation asset's JSON text comes from (clips and animator controllers alike).
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

namespace vp {

// The text defined in code under `name`, else content/FOLDER/NAME.json. `kind` names the asset
// in messages ("animation clip"). False, with an error line, when the name is refused or there is
// no such file; `file` then names what was looked for.
bool readAnimationAssetText(const std::unordered_map<std::string, std::string>& defined, std::string_view folder,
                            std::string_view kind, std::string_view name, std::string& text, std::string& file);

}  // namespace vp
