/*
 * Finds the JSON text of an animation asset by name, looking first among the texts defined in code
 * and then in the content folder. The label it gives back with the text is what parse errors are
 * reported against.
 */
#include "platform/animation/asset_text.h"

#include <cctype>
#include <filesystem>

#include "platform/engine/log.h"
#include "platform/scene/resources.h"
#include "platform/scene/scene_file.h"

namespace vp {

std::string AnimationAssetSource::label() const {
    std::string label(kind_);
    if (!label.empty()) label[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(label[0])));
    return label;
}

void AnimationAssetSource::refused(const std::string& error) const { log::error(label() + " refused: " + error); }

bool AnimationAssetSource::read(std::string_view name, std::string& text, std::string& file) const {
    const std::string key(name);
    // A defined text hides a file of the same name, and no path is built for it.
    if (auto it = defined_.find(key); it != defined_.end()) {
        text = it->second;
        file = kind_ + " \"" + key + "\"";
        return true;
    }
    file = resources().contentFile(folder_, name, ".json");
    if (file.empty()) {
        log::error(label() + " name refused: \"" + key + "\"");
        return false;
    }
    if (!readTextFile(file, text)) {
        log::error("No " + kind_ + " named \"" + key + "\" (" + file + ")");
        return false;
    }
    return true;
}

bool AnimationAssetSource::exists(std::string_view name) const {
    if (defined_.count(std::string(name))) return true;
    const std::string file = resources().contentFile(folder_, name, ".json");
    // An empty path means the name was refused; unlike read(), this logs nothing.
    return !file.empty() && std::filesystem::is_regular_file(file);
}

}  // namespace vp
