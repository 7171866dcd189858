#include "platform/animation/asset_text.h"

#include <cctype>

#include "platform/engine/log.h"
#include "platform/scene/resources.h"
#include "platform/scene/scene_file.h"

namespace vp {

bool readAnimationAssetText(const std::unordered_map<std::string, std::string>& defined, std::string_view folder,
                            std::string_view kind, std::string_view name, std::string& text, std::string& file) {
    const std::string key(name);
    if (auto it = defined.find(key); it != defined.end()) {
        text = it->second;
        file = std::string(kind) + " \"" + key + "\"";
        return true;
    }
    file = resources().contentFile(folder, name, ".json");
    if (file.empty()) {
        std::string label(kind);
        if (!label.empty()) label[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(label[0])));
        log::error(label + " name refused: \"" + key + "\"");
        return false;
    }
    if (!readTextFile(file, text)) {
        log::error("No " + std::string(kind) + " named \"" + key + "\" (" + file + ")");
        return false;
    }
    return true;
}

}  // namespace vp
