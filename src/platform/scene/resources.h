// Resources loaded by name from the content folder: templates (objects to copy), text assets,
// records of registered types (settings and the like) and assets of registered loaders.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/engine/object.h"
#include "platform/reflect/registry.h"

namespace vp {

// Something loaded by name and shared: clips, sprites, materials, animator controllers ...
class Asset : public Identity {
public:
    Asset() : Identity(IdentityKind::Asset) {}
    std::string name;
};

struct TemplateFile;
class TemplateCache;

class Resources {
public:
    // Touches the handle table first, so that it outlives the assets kept here.
    Resources();
    ~Resources();
    // Where content lives (the folder holding scenes/, templates/, resources/).
    void setContentDir(std::string dir) { contentDir_ = std::move(dir); }
    const std::string& contentDir() const { return contentDir_; }

    // The path of content/FOLDER/NAME.EXT (ext with its dot); empty when the name is empty or
    // would reach outside the folder ("../x", "/x").
    std::string contentFile(std::string_view folder, std::string_view name, std::string_view ext) const;

    // Whether a template of that name exists (content/templates/NAME.json).
    bool templateExists(std::string_view name) const;
    // The template's object tree (detached: copy it with Engine::instantiate); nullptr with an
    // error line when it is missing or malformed. Built once and kept until its file changes.
    SceneObject* loadTemplate(std::string_view name);
    // The template's parsed file (content/templates/NAME.json), read again when the file changed
    // since it was parsed; nullptr with an error line when it is missing or malformed.
    std::shared_ptr<const TemplateFile> templateFile(std::string_view name);
    // Whether a resource of that name exists (content/resources/NAME.json or NAME.txt).
    bool exists(std::string_view name) const;
    // A text asset (content/resources/NAME.txt); nullptr when missing.
    const std::string* loadText(std::string_view name);
    // A record of a registered type from content/resources/NAME.json ({"type": ..., "fields": ...});
    // nullptr when missing, malformed or of another type.
    void* loadRecord(const TypeInfo& type, std::string_view name);
    template <class T>
    T* load(std::string_view name) {
        const TypeInfo* t = TypeSlot<T>::info;
        return t ? static_cast<T*>(loadRecord(*t, name)) : nullptr;
    }
    // An asset of `type` by name, made on first use by the loader its registration names (its
    // own or a base type's) and kept by name; nullptr when none can be made.
    Asset* loadAsset(const TypeInfo& type, std::string_view name);
    // Forgets every loaded resource (tests).
    void clear();

private:
    std::string contentDir_;
    std::unique_ptr<TemplateCache> templateFiles_;
    struct TemplateTree {
        Ref<SceneObject> root;  // a handle: an engine reset frees the tree
        std::shared_ptr<const TemplateFile> from;
    };
    std::unordered_map<std::string, TemplateTree> templates_;
    std::unordered_map<std::string, std::string> texts_;
    struct RecordHolder {
        const TypeInfo* type;
        std::shared_ptr<void> data;
    };
    std::unordered_map<std::string, RecordHolder> records_;
    std::unordered_map<std::string, std::unique_ptr<Asset>> assets_;
};

// The process-wide resources.
Resources& resources();

}  // namespace vp
