/*
 * Turns names into content from the content folder. Texts, records and assets are looked up in a
 * map first and stored only after a successful load, so a failed load is tried again on the next
 * call. Templates go through two stages: templateFiles_ supplies the parsed file, and
 * loadTemplate() reuses the built tree while that file object is unchanged. Returned raw pointers
 * stay owned here or by the engine, and clear() ends their life.
 */
#include "platform/scene/resources.h"

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/scene/scene_file.h"
#include "platform/scene/template_cache.h"

namespace vp {

namespace fs = std::filesystem;

Resources::Resources() : templateFiles_(std::make_unique<TemplateCache>()) { handles(); }
Resources::~Resources() = default;

Resources& resources() {
    static Resources r;
    return r;
}

namespace {
// A resource name is a relative path inside its folder; nothing may climb out of it.
bool safeName(std::string_view name) {
    // A backslash is refused outright, because only some platforms treat it as a separator.
    if (name.empty() || name.front() == '/' || name.find('\\') != std::string_view::npos) return false;
    fs::path p{std::string(name)};
    // Compared part by part, so "a..b" passes while "a/../b" is refused.
    for (const auto& part : p)
        if (part == "..") return false;
    return true;
}
}  // namespace

std::string Resources::contentFile(std::string_view folder, std::string_view name, std::string_view ext) const {
    if (!safeName(name)) return {};
    return (fs::path(contentDir_) / std::string(folder) / (std::string(name) + std::string(ext))).string();
}

bool Resources::templateExists(std::string_view name) const {
    return safeName(name) && fs::is_regular_file(fs::path(contentDir_) / "templates" / (std::string(name) + ".json"));
}

std::shared_ptr<const TemplateFile> Resources::templateFile(std::string_view name) {
    if (!safeName(name)) {
        log::error("Template name refused: \"" + std::string(name) + "\"");
        return nullptr;
    }
    std::string key(name);
    return templateFiles_->get(key, (fs::path(contentDir_) / "templates" / (key + ".json")).string());
}

SceneObject* Resources::loadTemplate(std::string_view name) {
    std::shared_ptr<const TemplateFile> file = templateFile(name);
    if (!file) return nullptr;
    TemplateTree& tree = templates_[std::string(name)];
    // Reuse needs both tests: the handle may have gone dead, and a different file object means the
    // tree is out of date.
    if (tree.root && tree.from == file) return tree.root.get();
    // The old tree goes before the build, so a refused file leaves an empty entry instead of a
    // stale tree.
    if (SceneObject* stale = tree.root.get()) engine().discardDetached(stale);
    tree = {};
    SceneError error;
    SceneObject* root = buildObjectTree(file->doc, file->path, error, file->name);
    if (!root) {
        log::error("Template refused: " + error.text());
        return nullptr;
    }
    tree = {root, file};
    return root;
}

bool Resources::exists(std::string_view name) const {
    if (!safeName(name)) return false;
    fs::path base = fs::path(contentDir_) / "resources";
    return fs::is_regular_file(base / (std::string(name) + ".json")) ||
           fs::is_regular_file(base / (std::string(name) + ".txt"));
}

const std::string* Resources::loadText(std::string_view name) {
    std::string key(name);
    if (auto it = texts_.find(key); it != texts_.end()) return &it->second;
    if (!safeName(name)) return nullptr;
    std::string text;
    if (!readTextFile((fs::path(contentDir_) / "resources" / (key + ".txt")).string(), text)) return nullptr;
    // The address stays good while other texts are added, since an unordered_map does not move its
    // elements when it grows.
    return &(texts_[key] = std::move(text));
}

void* Resources::loadRecord(const TypeInfo& type, std::string_view name) {
    std::string key(name);
    // Records are kept by name alone, so the stored type is compared before the untyped data is
    // handed out.
    if (auto it = records_.find(key); it != records_.end())
        return it->second.type == &type ? it->second.data.get() : nullptr;
    if (!safeName(name) || !type.makeRecord) return nullptr;
    std::string file = (fs::path(contentDir_) / "resources" / (key + ".json")).string();
    std::string text;
    if (!readTextFile(file, text)) return nullptr;
    nlohmann::json doc;
    SceneError error;
    if (!parseSceneJson(text, file, doc, error)) {
        log::error("Resource refused: " + error.text());
        return nullptr;
    }
    if (!doc.is_object() || !doc.contains("type") || doc["type"] != type.name) {
        log::error("Resource " + file + " is not a " + type.name);
        return nullptr;
    }
    // The record is read through a one-object scene so that the reader's checks apply.
    std::shared_ptr<void> data = type.makeRecord();
    // Fields missing from the file keep what makeRecord() gave them. A record refused halfway is
    // dropped and never stored.
    if (doc.contains("fields") && !readRecord(type, data.get(), doc["fields"], file, error)) {
        log::error("Resource refused: " + error.text());
        return nullptr;
    }
    records_[key] = RecordHolder{&type, data};
    return data.get();
}

Asset* Resources::loadAsset(const TypeInfo& type, std::string_view name) {
    std::string key = type.name + ":" + std::string(name);
    if (auto it = assets_.find(key); it != assets_.end()) return it->second.get();
    // The nearest loader up the base chain decides; if it returns null, no base loader is tried.
    for (const TypeInfo* t = &type; t; t = t->base) {
        if (!t->loadAsset) continue;
        std::unique_ptr<Identity> made = t->loadAsset(name);
        if (!made) return nullptr;
        // A loader returns a plain Identity, so its kind must be checked before the cast to Asset.
        if (made->identityKind() != IdentityKind::Asset) {
            log::error("Asset " + type.name + " " + std::string(name) + ": its loader made something else");
            return nullptr;
        }
        std::unique_ptr<Asset> a(static_cast<Asset*>(made.release()));
        a->name = std::string(name);
        Asset* raw = a.get();
        assets_[key] = std::move(a);
        return raw;
    }
    return nullptr;
}

void Resources::clear() {
    // The handles do not own their trees, so live trees are discarded before the entries go.
    for (auto& [name, tree] : templates_)
        if (SceneObject* o = tree.root.get()) engine().discardDetached(o);
    templates_.clear();
    templateFiles_->clear();
    texts_.clear();
    records_.clear();
    assets_.clear();
}

}  // namespace vp
