// Scenes: the catalogue by build index and name, synchronous and asynchronous loads, the
// scene-loaded notification and persistent objects.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/object.h"

namespace vp {

// One entry of the scene catalogue.
struct SceneEntry {
    int index = -1;
    std::string name;
    std::string file;  // path relative to the content folder
};

// Progress of an asynchronous load; read it every frame.
struct SceneLoad {
    float progress = 0;     // 0..1 over the frames of the load
    bool isDone = false;    // the scene is active
    bool failed = false;    // the file was refused; the running scene stays
    bool superseded = false;  // a later request of the same frame won
    int index = -1;
};

class SceneManager {
public:
    // Reads the catalogue (content/scenes/catalogue.json) from the content folder.
    bool init(const std::string& contentDir);
    const std::string& contentDir() const { return contentDir_; }
    const std::vector<SceneEntry>& catalogue() const { return catalogue_; }
    const SceneEntry* entry(int index) const;
    const SceneEntry* entry(std::string_view name) const;

    // Loads a scene now: the old scene's objects (all but persistent ones) get their disabled and
    // destroyed hooks, the new ones their created and enabled hooks, then the scene-loaded
    // listeners run. False (with an error line) when the scene is unknown or its file refused; the
    // running scene then stays as it was.
    bool loadNow(int index);
    bool loadNow(std::string_view name);
    // Asks for a load at the end of this frame (the last request of a frame wins).
    void requestLoad(int index);
    void requestLoad(std::string_view name);
    // Starts an asynchronous load: the file is read and built over the next frames, then
    // swapped in at the end of a frame. The last request of a frame wins.
    std::shared_ptr<SceneLoad> loadAsync(int index);
    std::shared_ptr<SceneLoad> loadAsync(std::string_view name);
    // Reloads the active scene.
    void reload() { requestLoad(activeIndex_); }

    int activeIndex() const { return activeIndex_; }
    const std::string& activeName() const { return activeName_; }
    // Whether a load is requested or in progress.
    bool loading() const;
    // Why the last load was refused: "FILE: PLACE: REASON", "FILE: cannot be read" or "scene N is
    // not in the catalogue"; empty once a load succeeds.
    const std::string& lastError() const { return lastError_; }

    // Runs after every completed load with the new scene's index.
    int addLoadedListener(std::function<void(int)> listener);
    void removeLoadedListener(int token);

    // Called by the engine at the end of every frame.
    void endOfFrame();
    // Forgets the catalogue state (tests).
    void reset();

private:
    bool swapIn(int index, std::vector<SceneObject*> builtRoots);
    bool refuse(std::string_view what, std::string why);
    bool readAndBuild(const std::string& file, std::vector<SceneObject*>& roots);
    std::string contentDir_;
    std::vector<SceneEntry> catalogue_;
    int activeIndex_ = -1;
    std::string activeName_;
    int requested_ = -1;
    std::shared_ptr<SceneLoad> async_;
    struct AsyncWork;
    std::shared_ptr<AsyncWork> work_;
    std::vector<std::pair<int, std::function<void(int)>>> loaded_;
    int nextToken_ = 1;
    int sceneHandle_ = 0;
    std::string lastError_;
};

// The process-wide scene manager.
SceneManager& scenes();

}  // namespace vp
