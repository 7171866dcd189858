// Engine: the world of scene objects and the frame loop that drives their hooks.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <queue>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/object.h"

namespace vp {

struct MethodInfo;

// Time of the running frame. Game time = real time x time scale.
struct Time {
    double time = 0;               // game time since start-up
    double deltaTime = 0;          // game seconds of this frame (fixed step inside physics steps)
    double unscaledTime = 0;       // real time of the frame loop
    double unscaledDeltaTime = 0;  // real seconds of this frame
    double realtimeSinceStartup = 0;
    double fixedTime = 0;          // game time of the last physics step
    double fixedDeltaTime = 0.02;
    double maximumDeltaTime = 1.0 / 3.0;
    float timeScale = 1;
    int64_t frameCount = 0;
    int targetFrameRate = -1;
    bool inFixedStep = false;
};

// Where a platform system hooks into the frame.
enum class Phase : uint8_t {
    Input,        // 3. input for the frame, UI pointer and navigation events
    PhysicsStep,  // 2. the simulation of one fixed step (after fixedUpdate hooks)
    Animation,    // 6. animators
    Render,       // 7. after lateUpdate: drawing, before-render hooks per camera
    EndOfFrame,   // 8. after deferred destruction (scene loads, the store's commit)
    Services,     // every frame, paused or not: the services' own timers
    Count
};

class Engine {
public:
    Engine();
    ~Engine();

    // --- Objects ---
    // Makes an empty object (active unless told otherwise) under `parent` or as a root of the
    // active scene. An object made inactive gets no hook until first activated.
    SceneObject* createObject(std::string name, SceneObject* parent = nullptr, bool active = true);
    // Destroys at the end of this frame, or after `delay` seconds of game time. The object
    // reads as missing at once.
    void destroy(SceneObject* object, double delay = 0);
    void destroy(Component* component, double delay = 0);
    // Destroys at once (hooks included); used by scene unloads and tests.
    void destroyImmediate(SceneObject* object);
    // Copies `original` (a template or a live object) with its subtree under `parent`; the
    // copy's created / enabled hooks run inside this call. References inside the copy point
    // into the copy, references to outside objects stay.
    SceneObject* instantiate(const SceneObject& original, SceneObject* parent = nullptr,
                             bool worldPositionStays = false);
    SceneObject* instantiate(const SceneObject& original, Vec3 position, Quat rotation,
                             SceneObject* parent = nullptr);
    // Keeps a root object (and its subtree) alive across scene loads.
    void dontDestroyOnLoad(SceneObject* object);

    // --- Lookups ---
    // An active object by name, or by path when `name` holds '/'.
    SceneObject* find(std::string_view nameOrPath) const;
    // Any object (inactive ones included) by path from a root: "Canvas/Panel/#2".
    SceneObject* findByPath(std::string_view path) const;
    // First / every active object with the tag.
    SceneObject* findWithTag(std::string_view tag) const;
    std::vector<SceneObject*> findAllWithTag(std::string_view tag) const;
    // First / every component of type T on active objects (or all, when includeInactive),
    // in hierarchy order.
    template <class T>
    T* findObjectOfType(bool includeInactive = false) const {
        T* found = nullptr;
        walk(
            [&](SceneObject* o) {
                found = o->getComponent<T>();
                return found == nullptr;
            },
            !includeInactive);
        return found;
    }
    template <class T>
    std::vector<T*> findObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        walk(
            [&](SceneObject* o) {
                for (T* t : o->getComponents<T>()) out.push_back(t);
                return true;
            },
            !includeInactive);
        return out;
    }
    // Every component whose registered type is `type` or derives from it, in hierarchy order.
    std::vector<Component*> findComponents(const TypeInfo& type, bool includeInactive) const;
    // Root objects: the active scene's in order, then the persistent ones.
    std::vector<SceneObject*> roots() const;
    // Roots of one scene handle, in order.
    const std::vector<SceneObject*>& sceneRoots(int scene) const;
    // Visits every live object in hierarchy order until `visit` returns false; with `activeOnly`,
    // only those active in the hierarchy (an inactive object's subtree is not entered).
    void walk(const std::function<bool(SceneObject*)>& visit, bool activeOnly = false) const;

    // --- Frame loop ---
    // Runs one frame of `realDt` real seconds.
    void frame(double realDt);
    Time& time() { return time_; }
    const Time& time() const { return time_; }
    void setTimeScale(float scale);
    // Adds a platform system to a phase of the frame; runs in insertion order.
    void addSystem(Phase phase, std::string name, std::function<void()> run);
    void removeSystem(std::string_view name);
    // The application went to the background / came back: pause hooks run; while paused a
    // frame advances real time and runs only the Services phase.
    void setApplicationPaused(bool paused);
    bool applicationPaused() const { return paused_; }
    // Ends the application after this frame.
    void quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

    // --- Scenes (used by the scene manager) ---
    int activeScene() const { return activeScene_; }
    void setActiveScene(int scene) { activeScene_ = scene; }
    // Adds built roots (no hooks yet) to `scene`.
    void adoptRoot(SceneObject* object, int scene);
    // Walks a list of roots in order, running created / enabled hooks.
    void activateRoots(const std::vector<SceneObject*>& roots);
    // Destroys every root of `scene` at once (disabled, then destroyed hooks).
    void unloadScene(int scene);
    // Makes an object outside the world (templates, scenes being built): no hooks, no lookups.
    SceneObject* createDetached(std::string name, SceneObject* parent = nullptr);
    // Copies a tree into a detached tree (no hooks); references inside point into the copy.
    SceneObject* copyDetached(const SceneObject& original, SceneObject* parent = nullptr);
    // Frees a detached tree that never entered the world.
    void discardDetached(SceneObject* root);

    // --- Messages by name ---
    // Calls `method` on every behaviour of an active object that has it (enabled or not).
    // Returns whether any had it; with `required` a missing receiver logs an error.
    bool sendMessage(SceneObject* object, std::string_view method, const class Value* argument = nullptr,
                     bool required = false);
    // The same on the object and every active descendant.
    bool broadcastMessage(SceneObject* object, std::string_view method, const class Value* argument = nullptr,
                          bool required = false);

    // Removes every object, timed call and routine; time starts again (tests, shutdown).
    void reset();

    // --- Internals reached by behaviours and objects ---
    void componentEnabledChanged(Component* c);
    void attachComponent(SceneObject* o, Component* c);
    void setObjectActive(SceneObject* o, bool active);
    void reparented(SceneObject* o);
    SceneObject* parentOf(const SceneObject* o) const;

    // Visits the live behaviours of a hook list (pause, before-render ...).
    void forEachLive(HookList list, const std::function<void(Behaviour*)>& visit);

    struct Scheduler;
    Scheduler& scheduler() { return *scheduler_; }

private:
    struct HookListData {
        std::vector<Behaviour*> items;
        size_t holes = 0;
    };
    void listAdd(HookList list, Behaviour* b);
    void listRemove(HookList list, Behaviour* b);
    void compactLists();
    // Runs `call` on each live behaviour of `list`, in order; ones added meanwhile wait a frame.
    template <class F>
    void runHooks(HookList list, F&& call) {
        HookListData& d = lists_[static_cast<int>(list)];
        const size_t n = d.items.size();
        for (size_t i = 0; i < n; ++i)
            if (Behaviour* b = d.items[i]) call(b);
    }
    // Puts a started behaviour on the every-frame / physics-step / after-frame lists it has hooks for.
    void addFrameHooks(Behaviour* b);
    // Takes a behaviour off every hook list and the first-frame queue.
    void unhook(Behaviour* b);
    // Ends a behaviour's routines and cancels its timed calls.
    void stopTimers(Behaviour* b);
    // unhook + stopTimers: nothing of the behaviour runs again.
    void retire(Behaviour* b);
    // Every live component of the objects goes dormant ("disabled" hooks, lists left).
    void disableAll(const std::vector<SceneObject*>& tree);
    // Marks `root` and its subtree as part of the world (findable, hooked from now on).
    void enterWorld(SceneObject* root);
    // Appends `root` and its subtree, parent first and children in order.
    static void collectTree(SceneObject* root, std::vector<SceneObject*>& out);
    void goLive(Component* c);
    void goDormant(Component* c);
    void activateTree(SceneObject* o);
    void deactivateTree(SceneObject* o);
    void refreshActive(SceneObject* o, bool parentActive);
    void markDestroyed(SceneObject* o);
    void finishDestroy(SceneObject* o);
    void finishDestroy(Component* c);
    void freeObject(SceneObject* o);
    void runStarts();
    void runPhysics();
    void runSystems(Phase phase);
    void endOfFrame();
    std::vector<SceneObject*>& rootList(int scene);
    SceneObject* copyTree(const SceneObject& src, SceneObject* parent, std::vector<std::pair<const Identity*, Identity*>>& map);

    Time time_;
    double fixedAccumulator_ = 0;
    int activeScene_ = 0;
    bool paused_ = false;
    bool quitRequested_ = false;
    std::vector<std::unique_ptr<SceneObject>> pool_;
    std::vector<std::pair<int, std::vector<SceneObject*>>> roots_;
    HookListData lists_[static_cast<int>(HookList::Count)];
    std::vector<Behaviour*> startQueue_;
    std::vector<SceneObject*> pendingDestroy_;
    std::vector<Component*> pendingComponentDestroy_;
    struct DelayedDestroy {
        double due;
        Ref<SceneObject> object;
        Ref<Component> component;
    };
    std::vector<DelayedDestroy> delayedDestroy_;
    struct System {
        Phase phase;
        std::string name;
        std::function<void()> run;
    };
    std::vector<System> systems_;
    std::unique_ptr<Scheduler> scheduler_;
};

// The process-wide engine.
Engine& engine();

}  // namespace vp
