/*
 * Keeps the scene catalogue and replaces the running scene either at once or through a load spread
 * over frames. Both paths read, parse and build the new roots first and meet in swapIn(), so a
 * refused file leaves the running scene untouched. requestLoad() and loadAsync() only record work,
 * in requested_ or work_, for endOfFrame() to carry out, and each drops what the other had
 * recorded. init() has to fill the catalogue before a load, since scenes are looked up there.
 */
#include "platform/scene/scene_manager.h"

#include <filesystem>
#include <nlohmann/json.hpp>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/scene/resources.h"
#include "platform/scene/scene_file.h"

namespace vp {

namespace fs = std::filesystem;

SceneManager& scenes() {
    static SceneManager m;
    return m;
}

// An asynchronous load: read, parse and build over several frames, then swap in.
struct SceneManager::AsyncWork {
    enum class Step { Read, Parse, Build, Ready, Done } step = Step::Read;
    int index = -1;
    std::string file;
    std::string text;
    nlohmann::json doc;
    std::vector<SceneObject*> roots;
    std::shared_ptr<SceneLoad> load;
};

bool SceneManager::init(const std::string& contentDir) {
    contentDir_ = contentDir;
    resources().setContentDir(contentDir);
    // Emptied before the file is read, so a failed init() leaves no scene to load rather than the
    // entries of an earlier folder.
    catalogue_.clear();
    std::string file = (fs::path(contentDir) / "scenes" / "catalogue.json").string();
    std::string text;
    if (!readTextFile(file, text)) {
        log::error("Scene catalogue missing: " + file);
        return false;
    }
    nlohmann::json doc;
    SceneError error;
    if (!parseSceneJson(text, file, doc, error)) {
        log::error("Scene catalogue refused: " + error.text());
        return false;
    }
    if (!doc.is_object() || !doc.contains("scenes") || !doc["scenes"].is_array()) {
        log::error("Scene catalogue refused: " + file + ": /scenes: expected a list of scenes");
        return false;
    }
    const auto& list = doc["scenes"];
    for (size_t i = 0; i < list.size(); ++i) {
        const auto& e = list[i];
        if (!e.is_object() || !e.contains("index") || !e["index"].is_number_integer() || !e.contains("file") ||
            !e["file"].is_string()) {
            // A bad entry is logged and skipped while the rest stay usable; the position in the
            // message counts from 0, so the third entry is /scenes/2.
            log::error("Scene catalogue: " + file + ": /scenes/" + std::to_string(i) + ": needs an index and a file");
            continue;
        }
        SceneEntry entry;
        entry.index = e["index"];
        entry.file = e["file"];
        entry.name = e.contains("name") && e["name"].is_string() ? e["name"].get<std::string>() : entry.file;
        catalogue_.push_back(entry);
    }
    return true;
}

const SceneEntry* SceneManager::entry(int index) const {
    for (const SceneEntry& e : catalogue_)
        if (e.index == index) return &e;
    return nullptr;
}

const SceneEntry* SceneManager::entry(std::string_view name) const {
    for (const SceneEntry& e : catalogue_)
        if (e.name == name) return &e;
    return nullptr;
}

// Logs why a load was refused ("Scene refused: " and the located error) and keeps the located
// error for lastError().
bool SceneManager::refuse(std::string_view what, std::string why) {
    log::error(std::string(what) + why);
    lastError_ = std::move(why);
    return false;
}

bool SceneManager::readAndBuild(const std::string& file, std::vector<SceneObject*>& roots) {
    std::string text;
    if (!readTextFile(file, text)) return refuse("Scene file missing: ", file + ": cannot be read");
    nlohmann::json doc;
    SceneError error;
    // buildScene() runs only when parsing succeeded, so error holds the reason of whichever step
    // failed.
    if (!parseSceneJson(text, file, doc, error) || !buildScene(doc, file, roots, error))
        return refuse("Scene refused: ", error.text());
    return true;
}

bool SceneManager::loadNow(int index) {
    const SceneEntry* e = entry(index);
    if (!e) return refuse("", "scene " + std::to_string(index) + " is not in the catalogue");
    std::vector<SceneObject*> roots;
    if (!readAndBuild((fs::path(contentDir_) / e->file).string(), roots)) return false;
    return swapIn(index, std::move(roots));
}

bool SceneManager::loadNow(std::string_view name) {
    const SceneEntry* e = entry(name);
    if (!e) {
        log::error("Scene '" + std::string(name) + "' is not in the catalogue");
        return false;
    }
    return loadNow(e->index);
}

// Takes over roots that are already fully built: unloads the old scene, gives the new one a fresh
// handle, adopts the roots, activates them and then tells the listeners. It has no way to refuse a
// load, so callers must have dealt with errors before.
bool SceneManager::swapIn(int index, std::vector<SceneObject*> builtRoots) {
    const SceneEntry* e = entry(index);
    Engine& eng = engine();
    if (activeIndex_ >= 0 || !eng.sceneRoots(eng.activeScene()).empty()) eng.unloadScene(eng.activeScene());
    lastError_.clear();
    // A new handle for each load, even when the same index is loaded again.
    int handle = ++sceneHandle_;
    eng.setActiveScene(handle);
    activeIndex_ = index;
    activeName_ = e ? e->name : std::string();
    for (SceneObject* r : builtRoots) eng.adoptRoot(r, handle);
    // Runs after the loop so that every root already belongs to the new scene when the first one
    // is activated.
    eng.activateRoots(builtRoots);
    // Iterates over a copy because a listener may add or remove listeners, which would invalidate
    // a loop over loaded_. One removed during the round is still called in it.
    auto listeners = loaded_;
    for (auto& [token, fn] : listeners)
        if (fn) fn(index);
    return true;
}

void SceneManager::requestLoad(int index) {
    if (!entry(index)) {
        log::error("Scene " + std::to_string(index) + " is not in the catalogue");
        return;
    }
    if (async_) async_->superseded = true;
    async_.reset();
    work_.reset();
    requested_ = index;
}

void SceneManager::requestLoad(std::string_view name) {
    const SceneEntry* e = entry(name);
    if (!e) {
        log::error("Scene '" + std::string(name) + "' is not in the catalogue");
        return;
    }
    requestLoad(e->index);
}

std::shared_ptr<SceneLoad> SceneManager::loadAsync(int index) {
    auto load = std::make_shared<SceneLoad>();
    load->index = index;
    const SceneEntry* e = entry(index);
    if (!e) {
        log::error("Scene " + std::to_string(index) + " is not in the catalogue");
        load->failed = true;
        return load;
    }
    if (async_) async_->superseded = true;
    if (work_) {
        // Roots built by the replaced load were never adopted by a scene, so they are discarded
        // here; before the Build step the list is empty.
        for (SceneObject* r : work_->roots) engine().discardDetached(r);
    }
    requested_ = -1;
    async_ = load;
    work_ = std::make_shared<AsyncWork>();
    work_->index = index;
    work_->file = (fs::path(contentDir_) / e->file).string();
    work_->load = load;
    return load;
}

std::shared_ptr<SceneLoad> SceneManager::loadAsync(std::string_view name) {
    const SceneEntry* e = entry(name);
    if (!e) {
        log::error("Scene '" + std::string(name) + "' is not in the catalogue");
        auto load = std::make_shared<SceneLoad>();
        load->failed = true;
        return load;
    }
    return loadAsync(e->index);
}

bool SceneManager::loading() const { return requested_ >= 0 || static_cast<bool>(work_); }

int SceneManager::addLoadedListener(std::function<void(int)> listener) {
    int token = nextToken_++;
    loaded_.emplace_back(token, std::move(listener));
    return token;
}

void SceneManager::removeLoadedListener(int token) {
    std::erase_if(loaded_, [&](auto& l) { return l.first == token; });
}

// An asynchronous load takes four calls: progress goes to 0.2, 0.5 and 0.9 after reading, parsing
// and building, and the fourth call swaps the scene in.
void SceneManager::endOfFrame() {
    if (requested_ >= 0) {
        int index = requested_;
        // Cleared before loading, so a request made by a listener during the load survives for the
        // next frame.
        requested_ = -1;
        loadNow(index);
        return;
    }
    if (!work_) return;
    // One step of the asynchronous load per frame; time scale does not matter here.
    std::shared_ptr<AsyncWork> w = work_;
    SceneError error;
    switch (w->step) {
        case AsyncWork::Step::Read:
            if (!readTextFile(w->file, w->text)) {
                refuse("Scene file missing: ", w->file + ": cannot be read");
                w->load->failed = true;
                work_.reset();
                async_.reset();
                return;
            }
            w->step = AsyncWork::Step::Parse;
            w->load->progress = 0.2f;
            return;
        case AsyncWork::Step::Parse:
            if (!parseSceneJson(w->text, w->file, w->doc, error)) {
                refuse("Scene refused: ", error.text());
                w->load->failed = true;
                work_.reset();
                async_.reset();
                return;
            }
            w->step = AsyncWork::Step::Build;
            w->load->progress = 0.5f;
            return;
        case AsyncWork::Step::Build:
            if (!buildScene(w->doc, w->file, w->roots, error)) {
                refuse("Scene refused: ", error.text());
                w->load->failed = true;
                work_.reset();
                async_.reset();
                return;
            }
            w->step = AsyncWork::Step::Ready;
            w->load->progress = 0.9f;
            return;
        case AsyncWork::Step::Ready:
            // The local w keeps the work alive after these resets. They come before swapIn() so
            // that listeners see loading() as false and can start a new load without it being
            // overwritten or marked superseded.
            work_.reset();
            async_.reset();
            w->load->progress = 1;
            swapIn(w->index, std::move(w->roots));
            // Set after swapIn() returns, so the listeners still see isDone as false.
            w->load->isDone = true;
            return;
        case AsyncWork::Step::Done: return;
    }
}

// Leaves the catalogue, the content folder and the counters as they are, so a token from before
// the reset does not match a listener added later.
void SceneManager::reset() {
    requested_ = -1;
    if (work_)
        for (SceneObject* r : work_->roots) engine().discardDetached(r);
    work_.reset();
    async_.reset();
    activeIndex_ = -1;
    activeName_.clear();
    loaded_.clear();
    lastError_.clear();
}

}  // namespace vp
