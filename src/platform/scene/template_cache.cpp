#include "platform/scene/template_cache.h"

#include "platform/engine/log.h"

namespace vp {

std::shared_ptr<const TemplateFile> TemplateCache::get(const std::string& name, const std::string& path) {
    auto it = files_.find(name);
    if (it != files_.end()) {
        FileStamp now;
        if (it->second->path == path && fileStamp(path, now) && now == it->second->stamp) return it->second;
        files_.erase(it);
    }
    auto file = std::make_shared<TemplateFile>();
    file->name = name;
    file->path = path;
    std::string text;
    if (!readTextFile(path, text, &file->stamp)) {
        log::error("No template named \"" + name + "\" (" + path + ")");
        return nullptr;
    }
    SceneError error;
    if (!parseSceneJson(text, path, file->doc, error)) {
        log::error("Template refused: " + error.text());
        return nullptr;
    }
    files_.emplace(name, file);
    return file;
}

}  // namespace vp
