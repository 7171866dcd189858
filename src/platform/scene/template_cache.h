// Parsed template files kept across loads: a template used by many objects, or by the next load
// of the same scene, is read and parsed once, and read again only when its file changed.
#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/scene/scene_file.h"

namespace vp {

// One template file as parsed.
struct TemplateFile {
    std::string name;
    std::string path;
    FileStamp stamp;
    // Whether the file was last changed well before it was read. A file written just before (in
    // the same tick of the file system's clock) could change again without its stamp changing,
    // so it is read again on its next use.
    bool settled = false;
    nlohmann::json doc;
};

class TemplateCache {
public:
    // The parsed file `path` of the template `name`, re-read when the file's stamp changed since
    // it was parsed (or it had only just been written then); nullptr with an error line when it
    // is missing or malformed.
    std::shared_ptr<const TemplateFile> get(const std::string& name, const std::string& path);
    // Forgets every parsed file.
    void clear() { files_.clear(); }

private:
    std::unordered_map<std::string, std::shared_ptr<const TemplateFile>> files_;
};

}  // namespace vp
