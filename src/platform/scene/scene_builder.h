// The builder behind scene files: objects, components and field values from parsed JSON, with
// templates built in place from their parsed files, references resolved once a file is built,
// and every refusal located by file and JSON pointer.
#pragma once

#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/engine/object.h"
#include "platform/reflect/registry.h"
#include "platform/scene/scene_file.h"

namespace vp {

struct TemplateFile;

class SceneBuilder {
public:
    SceneBuilder(const std::string& file, SceneError& error);
    // Frees whatever was built and not handed out.
    ~SceneBuilder();
    SceneBuilder(const SceneBuilder&) = delete;
    SceneBuilder& operator=(const SceneBuilder&) = delete;

    // Builds a scene document's roots as detached trees; all or nothing.
    bool buildScene(const nlohmann::json& doc, std::vector<SceneObject*>& roots);
    // Builds one object (the template `templateName`, if it is one) as a detached tree.
    SceneObject* buildTree(const nlohmann::json& object, std::string_view templateName);
    // Reads the fields of a record of a registered type; all or nothing.
    bool readRecord(const TypeInfo& type, void* record, const nlohmann::json& fields);

private:
    struct Context;
    struct PendingRef;
    struct ArgRef;

    bool fail(const nlohmann::json& at, std::string_view reason, std::string_view suffix = {});
    void templateRefused(const nlohmann::json& at, std::string_view name);
    bool guarded(const nlohmann::json& doc, const std::function<bool()>& build);
    void pushContext(const nlohmann::json& doc, const std::string& file, std::string_view name, std::string prefix);
    bool closeContext();

    SceneObject* object(const nlohmann::json& j, SceneObject* parent);
    SceneObject* instance(const nlohmann::json& nameNode, SceneObject* parent);
    bool transform(const nlohmann::json& j, SceneObject* o);
    bool vec(const nlohmann::json& j, int n, float* out);
    bool number(const nlohmann::json& j, float& out);
    bool component(const nlohmann::json& j, SceneObject* o);
    bool fieldValues(const TypeInfo& t, void* self, const nlohmann::json& fields, SceneObject* from);
    bool value(const TypeDesc& d, void* addr, const nlohmann::json& j, SceneObject* from);
    bool curve(Curve& c, const nlohmann::json& j);
    bool event(SceneEvent& e, const nlohmann::json& j, SceneObject* from);
    bool reference(const TypeDesc& d, void* addr, const nlohmann::json& j, SceneObject* from);
    SceneObject* resolvePath(std::string_view path, SceneObject* from, const Context& ctx) const;

    const std::string& file_;
    SceneError& error_;
    bool failed_ = false;
    int depth_ = 0;
    int objects_ = 0;
    const nlohmann::json* at_ = nullptr;  // the value being read, to place an unexpected error
    std::vector<SceneObject*> roots_;     // everything built without a parent, in order
    std::vector<Context> contexts_;       // the file being read, then the templates inside it
    std::vector<PendingRef> pending_;
    std::vector<ArgRef> argRefs_;
    std::unordered_map<std::string, std::shared_ptr<const TemplateFile>> templates_;  // read by this build
};

}  // namespace vp
