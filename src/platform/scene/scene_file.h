// Scene files: JSON trees of objects, their components and field values (docs/scene-format.md).
#pragma once

#include <cstdint>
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

// The deepest nesting of lists and objects a file may have; real files stay far below it (the
// deepest content file nests 21 levels).
inline constexpr int kMaxJsonDepth = 512;
// The deepest an object may sit below its root, counting the objects of templates it is built
// from; real scenes stay far below it (the deepest content template nests 9 objects).
inline constexpr int kMaxObjectDepth = 128;
// The most objects one file may build, counting those of its templates (templates holding
// copies of each other multiply); the largest content scene builds 3 460.
inline constexpr int kMaxSceneObjects = 100000;

// Parses JSON text; on any error (syntax, a number beyond double range, nesting deeper than
// kMaxJsonDepth) fills `error` with the line and column.
bool parseSceneJson(const std::string& text, const std::string& file, nlohmann::json& out, SceneError& error);

// Builds the objects of a scene document as detached trees (no hooks, not findable yet).
// All or nothing: on an error nothing is left behind.
bool buildScene(const nlohmann::json& doc, const std::string& file, std::vector<SceneObject*>& roots,
                SceneError& error);

// Builds one object tree (the template file `templateName`, if it is one) as a detached tree;
// nullptr on an error.
SceneObject* buildObjectTree(const nlohmann::json& object, const std::string& file, SceneError& error,
                             std::string_view templateName = {});

// Reads the field values of a record of a registered type (resources); all or nothing.
bool readRecord(const TypeInfo& type, void* record, const nlohmann::json& fields, const std::string& file,
                SceneError& error);

// What tells one version of a file from another: an edited or replaced file has another stamp.
struct FileStamp {
    uint64_t device = 0;
    uint64_t inode = 0;
    uint64_t size = 0;
    int64_t modifiedNs = 0;
    int64_t changedNs = 0;
    bool operator==(const FileStamp&) const = default;
};

// Reads a whole file with one read; false when it cannot be read. `stamp`, if given, gets the
// stamp of the file read.
bool readTextFile(const std::string& path, std::string& out, FileStamp* stamp = nullptr);
// The stamp of a file as it is now; false when there is no such file.
bool fileStamp(const std::string& path, FileStamp& out);
// Calls `listener` with the path of every file readTextFile reads (tools, benchmarks); an empty
// function stops it.
void setFileReadListener(std::function<void(std::string_view path)> listener);

}  // namespace vp
