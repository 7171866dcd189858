/*
 * Returns a template's parsed document, reusing the kept one while its path and file stamp still
 * match. Anything else drops the entry and reads the file again; failed reads and refused files
 * are not kept, so the next use tries afresh.
 */
#include "platform/scene/template_cache.h"

#include <algorithm>
#include <ctime>

#include "platform/engine/log.h"

namespace vp {

namespace {
// A file changed this recently may change again within the same tick of the file system's clock.
constexpr int64_t kSettledNs = 3'000'000'000;  // above the coarsest clock (FAT's 2 s)

int64_t nowNs() {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}
}  // namespace

std::shared_ptr<const TemplateFile> TemplateCache::get(const std::string& name, const std::string& path) {
    auto it = files_.find(name);
    if (it != files_.end()) {
        FileStamp now;
        const TemplateFile& kept = *it->second;
        if (kept.settled && kept.path == path && fileStamp(path, now) && now == kept.stamp) return it->second;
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
    const int64_t changed = std::max(file->stamp.modifiedNs, file->stamp.changedNs);
    // With the 3 s limit, a file changed 2 s before this read is not settled and is read again on
    // its next use; one changed 5 s before can be reused.
    file->settled = nowNs() - changed > kSettledNs;
    SceneError error;
    if (!parseSceneJson(text, path, file->doc, error)) {
        log::error("Template refused: " + error.text());
        return nullptr;
    }
    files_.emplace(name, file);
    return file;
}

}  // namespace vp
