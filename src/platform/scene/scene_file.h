// Scene files: JSON trees of objects, their components and field values (docs/scene-format.md).
#pragma once

#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/object.h"

namespace vp {

// Why a file was refused: the file, where in it, and what is wrong.
struct SceneError {
    std::string file;
    std::string location;  // "line 3, column 7" for syntax, a JSON pointer for content
    std::string reason;
    std::string text() const { return file + ": " + location + ": " + reason; }
};

// Parses JSON text; on a syntax error fills `error` with the line and column.
bool parseSceneJson(const std::string& text, const std::string& file, nlohmann::json& out, SceneError& error);

// Builds the objects of a scene document as detached trees (no hooks, not findable yet).
// All or nothing: on an error nothing is left behind.
bool buildScene(const nlohmann::json& doc, const std::string& file, std::vector<SceneObject*>& roots,
                SceneError& error);

// Builds one object tree (a template file) as a detached tree; nullptr on an error.
SceneObject* buildObjectTree(const nlohmann::json& object, const std::string& file, SceneError& error);

// Reads the field values of a record of a registered type (resources); all or nothing.
bool readRecord(const TypeInfo& type, void* record, const nlohmann::json& fields, const std::string& file,
                SceneError& error);

// Reads a whole file; false when it cannot be read.
bool readTextFile(const std::string& path, std::string& out);
// Calls `listener` with the path of every file readTextFile reads (tools, benchmarks); an empty
// function stops it.
void setFileReadListener(std::function<void(std::string_view path)> listener);

}  // namespace vp
