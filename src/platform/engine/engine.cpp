/*
 * Owns all scene objects in a pool, tells their components when they wake, start, stop and go, and
 * drives the frame. A tree is built detached, enters the world and is then activated; activation
 * puts behaviours in the start queue or the hook lists, which frame() works through in a fixed
 * order. Destroying something in the world marks it and releases its handle at once, while its
 * last hooks and the freeing wait for endOfFrame(), unless it is done immediately. Hooks can call
 * back into the engine, so flags are set before a hook runs and checked again after it, and list
 * entries are often nulled instead of erased.
 */
#include "platform/engine/engine.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "platform/engine/clock.h"
#include "platform/engine/log.h"
#include "platform/engine/scheduler.h"
#include "platform/reflect/registry.h"

namespace vp {

namespace {
// sceneRoots returns a reference, so it needs a lasting empty list for a scene that has no entry.
const std::vector<SceneObject*> kNoRoots;

// The registered type answers with a flag; only a component without one pays for the dynamic_cast.
Behaviour* asBehaviour(Component* c) {
    const TypeInfo* t = c->typeInfo();
    if (t) return t->isBehaviour ? static_cast<Behaviour*>(c) : nullptr;
    return dynamic_cast<Behaviour*>(c);
}
}  // namespace

Engine& engine() {
    static Engine e;
    return e;
}

Engine::Engine() {
    handles();  // the handle table must outlive the engine's objects
    registry();
    scheduler_ = std::make_unique<Scheduler>(*this);
}

// Runs in the destructor body, while the scheduler and the other members still exist, because
// unloading scenes calls hooks and stops timers.
Engine::~Engine() { reset(); }

// --- Objects ---

std::vector<SceneObject*>& Engine::rootList(int scene) {
    // A scene without an entry gets one here. Adding it may move the other lists, so a reference
    // returned earlier should not be used after a call for a new scene.
    for (auto& [s, list] : roots_)
        if (s == scene) return list;
    roots_.emplace_back(scene, std::vector<SceneObject*>{});
    return roots_.back().second;
}

const std::vector<SceneObject*>& Engine::sceneRoots(int scene) const {
    for (const auto& [s, list] : roots_)
        if (s == scene) return list;
    return kNoRoots;
}

SceneObject* Engine::parentOf(const SceneObject* o) const {
    return o->transform_.parent_ ? o->transform_.parent_->owner_ : nullptr;
}

// Makes an object that the pool owns but that is in no root list and not in the world, so no hooks
// run for it. poolIndex_ must match its place in pool_, since freeObject finds the owning pointer
// through it.
SceneObject* Engine::createDetached(std::string name, SceneObject* parent) {
    auto owned = std::make_unique<SceneObject>(std::move(name));
    SceneObject* o = owned.get();
    o->poolIndex_ = pool_.size();
    pool_.push_back(std::move(owned));
    if (parent) o->transform_.link(&parent->transform_);
    return o;
}

SceneObject* Engine::createObject(std::string name, SceneObject* parent, bool active) {
    // A destroyed or detached parent is ignored and the object becomes a root of the active scene.
    if (parent && (parent->destroyed_ || !parent->inWorld_)) parent = nullptr;
    SceneObject* o = createDetached(std::move(name), parent);
    o->activeSelf_ = active;
    o->inWorld_ = true;
    if (!parent) {
        o->scene_ = activeScene_;
        rootList(activeScene_).push_back(o);
    }
    // Only the flag is set and no hook runs; attachComponent wakes a component that is added to an
    // active object.
    o->activeInHierarchy_ = active && (!parent || parent->activeInHierarchy_);
    return o;
}

// Puts a detached tree into a scene with its flags set but without calling hooks. They wait for
// activateTree or activateRoots, so several roots can be in place before the first awake().
void Engine::adoptRoot(SceneObject* root, int scene) {
    root->scene_ = scene;
    rootList(scene).push_back(root);
    enterWorld(root);
    refreshActive(root, true);
}

// Frees a tree that never entered the world, without any hooks. An object already in the world is
// left alone. Unlinking comes first so that the parent keeps no pointer to freed memory.
void Engine::discardDetached(SceneObject* root) {
    if (!root || root->inWorld_) return;
    if (parentOf(root)) root->transform_.unlink();
    freeObject(root);
}

// Recomputes the effective active flag for the whole subtree without calling hooks. One inactive
// object makes everything below it inactive, whatever the children's own activeSelf_ says.
void Engine::refreshActive(SceneObject* o, bool parentActive) {
    o->activeInHierarchy_ = parentActive && o->activeSelf_ && !o->destroyed_ && o->inWorld_;
    for (Transform* c : o->transform_.children_) refreshActive(c->owner_, o->activeInHierarchy_);
}

void Engine::dontDestroyOnLoad(SceneObject* o) {
    if (!o || o->destroyed_) return;
    if (parentOf(o)) {
        log::error("DontDestroyOnLoad only works for root objects: " + o->name);
        return;
    }
    if (o->scene_ == kPersistentScene) return;
    auto& from = rootList(o->scene_);
    // Finish with `from` before the next rootList call, which may add the persistent entry and
    // move the lists.
    from.erase(std::remove(from.begin(), from.end(), o), from.end());
    o->scene_ = kPersistentScene;
    rootList(kPersistentScene).push_back(o);
}

void Engine::reparented(SceneObject* o) {
    if (!o->inWorld_) return;
    SceneObject* p = parentOf(o);
    // Keep the root lists in step with the hierarchy.
    for (auto& [s, list] : roots_) list.erase(std::remove(list.begin(), list.end(), o), list.end());
    if (!p) {
        rootList(o->scene_ == 0 && activeScene_ != 0 ? activeScene_ : o->scene_).push_back(o);
    } else {
        o->scene_ = p->scene();
    }
    // Hooks run only if the move changes the effective state: going from one active parent to
    // another disables and enables nothing.
    bool shouldBeActive = o->activeSelf_ && (!p || p->activeInHierarchy_);
    if (shouldBeActive && !o->activeInHierarchy_) activateTree(o);
    else if (!shouldBeActive && o->activeInHierarchy_) deactivateTree(o);
}

void Engine::setObjectActive(SceneObject* o, bool active) {
    if (o->activeSelf_ == active) return;
    // The object's own flag is kept even when nothing happens now. An object switched on under an
    // inactive parent stays inactive until the parent's activation reaches it.
    o->activeSelf_ = active;
    if (!o->inWorld_ || o->destroyed_) return;
    SceneObject* p = parentOf(o);
    bool parentActive = !p || p->activeInHierarchy_;
    if (active && parentActive) activateTree(o);
    else if (!active && o->activeInHierarchy_) deactivateTree(o);
}

// Sets the flags of the whole tree first, so every hook sees the final state, then wakes and
// enables component by component. Components that are already awake or live are passed over, so
// the call also suits a tree that is partly active.
void Engine::activateTree(SceneObject* root) {
    SceneObject* p = parentOf(root);
    refreshActive(root, !p || p->activeInHierarchy_);
    // Walk parent first, children in order; re-check before each step, since a hook may have
    // switched off an object the walk has not reached yet.
    std::function<void(SceneObject*)> walkTree = [&](SceneObject* o) {
        if (!o->activeInHierarchy_ || o->destroyed_) return;
        // Indexed, with the size read each time, because a hook may add components to the object
        // being walked.
        for (size_t i = 0; i < o->components_.size(); ++i) {
            if (!o->activeInHierarchy_) return;
            Component* c = o->components_[i].get();
            if (c->destroyed()) continue;
            if (Behaviour* b = asBehaviour(c)) {
                if (!b->awoken_) {
                    // Set before the call, so that a nested activation from inside awake() cannot
                    // wake the behaviour twice.
                    b->awoken_ = true;
                    b->awake();
                    if (!o->activeInHierarchy_ || b->destroyed()) continue;
                }
            }
            // live_ is tested because awake() may have toggled the enabled flag, in which case
            // componentEnabledChanged has already made the component live.
            if (c->enabled_ && !c->live_) goLive(c);
        }
        for (size_t i = 0; i < o->transform_.children_.size(); ++i) {
            if (!o->activeInHierarchy_) return;
            walkTree(o->transform_.children_[i]->owner_);
        }
    };
    walkTree(root);
}

void Engine::activateRoots(const std::vector<SceneObject*>& list) {
    // Handles instead of pointers: the hooks of one root may destroy a later root, which then
    // reads as null and is skipped.
    std::vector<Ref<SceneObject>> refs(list.begin(), list.end());
    for (auto& r : refs)
        if (SceneObject* o = r.get()) activateTree(o);
}

// Collects the active objects before the flags change, since afterwards nothing tells which ones
// were active. The flags are then cleared for the whole tree before the first onDisable.
void Engine::deactivateTree(SceneObject* root) {
    std::vector<SceneObject*> affected;
    std::function<void(SceneObject*)> collect = [&](SceneObject* o) {
        if (!o->activeInHierarchy_) return;
        affected.push_back(o);
        for (Transform* c : o->transform_.children_) collect(c->owner_);
    };
    collect(root);
    SceneObject* p = parentOf(root);
    refreshActive(root, !p || p->activeInHierarchy_);
    for (SceneObject* o : affected) {
        for (size_t i = 0; i < o->components_.size(); ++i) {
            Component* c = o->components_[i].get();
            if (c->live_) goDormant(c);
            // Done for dormant behaviours too. goDormant leaves the scheduler alone, so a
            // behaviour that was merely disabled may still have routines, and these must stop when
            // its object goes inactive.
            if (Behaviour* b = asBehaviour(c)) scheduler_->stopAll(b);
        }
    }
}

void Engine::goLive(Component* c) {
    // Set before onEnable, so that a behaviour that disables itself there is seen as live and gets
    // its onDisable through goDormant.
    c->live_ = true;
    Behaviour* b = asBehaviour(c);
    if (!b) {
        c->liveChanged(true);
        return;
    }
    b->onEnable();
    if (!b->live_ || b->destroyed()) return;  // switched itself off inside onEnable
    const uint32_t frameHooks = kHookStart | kHookUpdate | kHookFixedUpdate | kHookLateUpdate;
    // A behaviour with frame hooks that has not started goes through the start queue, and
    // runStarts adds its frame hooks after start(). One that is enabled again later skips the
    // queue and goes straight to the lists.
    if (!b->started_ && (b->hookMask_ & frameHooks)) {
        // The slot may be taken already: if onEnable switched the behaviour off and on again, the
        // nested goLive has queued it.
        if (b->startSlot_ < 0) {
            b->startSlot_ = static_cast<int32_t>(startQueue_.size());
            startQueue_.push_back(b);
        }
    } else {
        // With no frame hook there is nothing to wait for, so it counts as started at once.
        if (!(b->hookMask_ & frameHooks)) b->started_ = true;
        addFrameHooks(b);
    }
    // Pause and pre-render hooks do not wait for start().
    if (b->hookMask_ & kHookPause) listAdd(HookList::Pause, b);
    if (b->hookMask_ & kHookPreRender) listAdd(HookList::PreRender, b);
}

// The flag and the list entries go before onDisable runs. If the hook enables the behaviour again,
// the nested goLive registers it afresh; unhooking after the hook would throw those new entries
// away.
void Engine::goDormant(Component* c) {
    c->live_ = false;
    Behaviour* b = asBehaviour(c);
    if (!b) {
        c->liveChanged(false);
        return;
    }
    unhook(b);
    b->onDisable();
}

// Wakes a component added to an active object. On an inactive or detached object nothing happens
// here, and activateTree wakes the component later.
void Engine::attachComponent(SceneObject* o, Component* c) {
    if (!o->inWorld_ || !o->activeInHierarchy_ || o->destroyed_) return;
    if (Behaviour* b = asBehaviour(c)) {
        b->awoken_ = true;
        b->awake();
        if (!o->activeInHierarchy_ || b->destroyed()) return;
    }
    if (c->enabled_ && !c->live_) goLive(c);
}

// Acts on the flag as already changed. Hooks run only when live_ disagrees with it and the object
// is active, so setting the same value twice has no effect.
void Engine::componentEnabledChanged(Component* c) {
    SceneObject* o = c->object_;
    if (!o->inWorld_ || o->destroyed_ || c->destroyed()) return;
    if (c->enabled_) {
        if (!o->activeInHierarchy_ || c->live_) return;
        Behaviour* b = asBehaviour(c);
        if (b && !b->awoken_) return;  // wakes with its object
        goLive(c);
    } else if (c->live_) {
        goDormant(c);
    }
}

void Engine::listAdd(HookList list, Behaviour* b) {
    int l = static_cast<int>(list);
    // slots_ holds the behaviour's index in each list, or -1 when it is absent. That makes adding
    // twice harmless and removing possible without a search.
    if (b->slots_[l] >= 0) return;
    b->slots_[l] = static_cast<int32_t>(lists_[l].items.size());
    lists_[l].items.push_back(b);
}

void Engine::listRemove(HookList list, Behaviour* b) {
    int l = static_cast<int>(list);
    if (b->slots_[l] < 0) return;
    // Leaves a hole instead of erasing, so the slots of the other behaviours and the position of a
    // pass in progress stay right until compactLists.
    lists_[l].items[b->slots_[l]] = nullptr;
    b->slots_[l] = -1;
    ++lists_[l].holes;
}

// Closes the holes and keeps the order. With items A, null, C, the entry C moves to index 1, its
// slot becomes 1 and the list shrinks to 2.
void Engine::compactLists() {
    for (int l = 0; l < static_cast<int>(HookList::Count); ++l) {
        HookListData& d = lists_[l];
        if (d.holes == 0) continue;
        size_t w = 0;
        for (Behaviour* b : d.items) {
            if (!b) continue;
            b->slots_[l] = static_cast<int32_t>(w);
            // Writing into the list being read works because w never gets ahead of the read
            // position.
            d.items[w++] = b;
        }
        d.items.resize(w);
        d.holes = 0;
    }
}

void Engine::addFrameHooks(Behaviour* b) {
    if (b->hookMask_ & kHookUpdate) listAdd(HookList::Update, b);
    if (b->hookMask_ & kHookFixedUpdate) listAdd(HookList::FixedUpdate, b);
    if (b->hookMask_ & kHookLateUpdate) listAdd(HookList::LateUpdate, b);
}

void Engine::unhook(Behaviour* b) {
    for (int l = 0; l < static_cast<int>(HookList::Count); ++l) listRemove(static_cast<HookList>(l), b);
    // A behaviour disabled before its start() leaves the queue with started_ still false, so the
    // next goLive queues it again.
    if (b->startSlot_ >= 0) {
        startQueue_[b->startSlot_] = nullptr;
        b->startSlot_ = -1;
    }
}

void Engine::stopTimers(Behaviour* b) {
    scheduler_->stopAll(b);
    scheduler_->cancel(b, {});
}

void Engine::retire(Behaviour* b) {
    unhook(b);
    stopTimers(b);
}

void Engine::disableAll(const std::vector<SceneObject*>& tree) {
    for (SceneObject* o : tree)
        for (size_t i = 0; i < o->components_.size(); ++i)
            if (Component* c = o->components_[i].get(); c->live_) goDormant(c);
}

void Engine::enterWorld(SceneObject* root) {
    // The buffer is kept between calls to save allocations. This relies on nothing between filling
    // and reading it calling enterWorld again, so no hooks may run here.
    thread_local std::vector<SceneObject*> tree;
    tree.clear();
    collectTree(root, tree);
    for (SceneObject* o : tree) o->inWorld_ = true;
}

// Appends to `out` without clearing it, which lets unloadScene gather several roots in one list. A
// root with children A and B, where A has a child A1, gives root, A, A1, B.
void Engine::collectTree(SceneObject* root, std::vector<SceneObject*>& out) {
    // Parent first, children in order, without recursion: a deep tree cannot exhaust the stack.
    out.push_back(root);
    std::vector<std::pair<SceneObject*, size_t>> stack{{root, 0}};
    while (!stack.empty()) {
        auto& [o, next] = stack.back();
        const auto& children = o->transform_.children_;
        if (next == children.size()) {
            stack.pop_back();
            continue;
        }
        // `o` and `next` refer into the stack, so both are finished with before emplace_back,
        // which may move its elements.
        SceneObject* child = children[next++]->owner_;
        out.push_back(child);
        stack.emplace_back(child, 0);
    }
}

// --- Destruction ---

void Engine::destroy(SceneObject* o, double delay) {
    if (!o || o->destroyed_) return;
    if (delay > 0) {
        // Due in scaled game time, so a time scale of 0 holds it back. Asked at time 10 with delay
        // 2, it is carried out at the end of the first frame whose time is at least 12; until then
        // the object lives on normally.
        delayedDestroy_.push_back({time_.time + delay, o, nullptr});
        return;
    }
    if (!o->inWorld_) {  // a template or a half-built scene: nothing ran, nothing to tell
        discardDetached(o);
        return;
    }
    markDestroyed(o);
    pendingDestroy_.push_back(o);
}

void Engine::destroy(Component* c, double delay) {
    if (!c || c->destroyed()) return;
    if (delay > 0) {
        delayedDestroy_.push_back({time_.time + delay, nullptr, c});
        return;
    }
    Behaviour* b = asBehaviour(c);
    if (b) {
        // It reads as missing from now on: no hook, routine or timed call of it runs again.
        retire(b);
    }
    // live_ stays as it was, so finishDestroy can still tell a live component that it is being
    // disabled.
    c->releaseHandle();
    pendingComponentDestroy_.push_back(c);
}

// Marks the whole subtree at once and takes its behaviours off the lists and timers, but runs no
// hooks. live_ and awoken_ are kept because finishDestroy uses them to decide which last hooks are
// due.
void Engine::markDestroyed(SceneObject* o) {
    o->destroyed_ = true;
    for (auto& c : o->components_) {
        if (Behaviour* b = asBehaviour(c.get())) {
            retire(b);
        }
    }
    for (Transform* child : o->transform_.children_) markDestroyed(child->owner_);
    // Handles read as missing from now on; the memory stays until the hooks have run.
    for (auto& c : o->components_) c->releaseHandle();
    o->releaseHandle();
}

// Removes one component from an object that stays: disabled first, then destroyed, then freed.
void Engine::finishDestroy(Component* c) {
    SceneObject* o = c->object_;
    Behaviour* b = asBehaviour(c);
    if (c->live_) goDormant(c);
    if (b) {
        // Timers were stopped when destruction was asked for, but onDisable may have started new
        // ones.
        stopTimers(b);
        // A behaviour that never had awake() gets no onDestroy() either.
        if (b->awoken_) b->onDestroy();
    }
    // The component is looked up only now, since the hooks above may have changed the list.
    auto& list = o->components_;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == c) {
            // Held in a local so that the list is already consistent when the component's
            // destructor runs.
            std::unique_ptr<Component> gone = std::move(list[i]);
            list.erase(list.begin() + static_cast<long>(i));
            break;
        }
}

void Engine::finishDestroy(SceneObject* root) {
    // Everything in the tree is told it is going before anything is freed.
    std::vector<SceneObject*> tree;
    collectTree(root, tree);
    // Components that are no longer live are skipped, so after unloadScene has disabled the whole
    // scene this sends nothing a second time.
    disableAll(tree);
    for (SceneObject* o : tree)
        for (size_t i = 0; i < o->components_.size(); ++i)
            if (Behaviour* b = asBehaviour(o->components_[i].get())) {
                stopTimers(b);
                if (b->awoken_) {
                    // Cleared before the call, so onDestroy() runs at most once even if the hook
                    // starts another destruction of this tree.
                    b->awoken_ = false;
                    b->onDestroy();
                }
            }
    for (SceneObject* o : tree) o->activeInHierarchy_ = false;
    if (parentOf(root)) {
        root->transform_.unlink();
    } else {
        for (auto& [s, list] : roots_) list.erase(std::remove(list.begin(), list.end(), root), list.end());
    }
    freeObject(root);
}

// Releases the memory of a whole tree without calling enable, disable or destroy hooks. The caller
// must already have taken the root out of its parent or its root list.
void Engine::freeObject(SceneObject* root) {
    std::vector<SceneObject*> tree;
    collectTree(root, tree);
    for (SceneObject* o : tree)
        for (auto& c : o->components_)
            if (Behaviour* b = asBehaviour(c.get())) stopTimers(b);
    // Destruction asked for earlier inside this tree is overtaken: drop it before the memory goes.
    if (!pendingDestroy_.empty() || !pendingComponentDestroy_.empty()) {
        std::unordered_set<const SceneObject*> going(tree.begin(), tree.end());
        // Entries are nulled, not erased, because endOfFrame may be stepping through these lists
        // by index.
        for (SceneObject*& p : pendingDestroy_)
            if (p && going.count(p)) p = nullptr;
        for (Component*& c : pendingComponentDestroy_)
            if (c && going.count(c->object_)) c = nullptr;
    }
    // Reverse of parent-first order, so children are freed before their parents.
    for (auto it = tree.rbegin(); it != tree.rend(); ++it) {
        SceneObject* o = *it;
        size_t index = o->poolIndex_;
        std::unique_ptr<SceneObject> gone = std::move(pool_[index]);
        // Fills the gap with the last entry so that removal needs no shifting. Removing index 1 of
        // 5 moves entry 4 to index 1 and updates its poolIndex_ to 1.
        if (index + 1 != pool_.size()) {
            pool_[index] = std::move(pool_.back());
            pool_[index]->poolIndex_ = index;
        }
        pool_.pop_back();
        // The children are already freed, so these pointers are stale and must go before `gone`
        // destroys the object at the end of this pass.
        o->transform_.children_.clear();
    }
}

void Engine::destroyImmediate(SceneObject* o) {
    if (!o) return;
    if (!o->inWorld_) {
        discardDetached(o);
        return;
    }
    // An object already waiting for the end of the frame is accepted too and is finished now.
    if (!o->destroyed_) markDestroyed(o);
    auto pending = std::find(pendingDestroy_.begin(), pendingDestroy_.end(), o);
    if (pending != pendingDestroy_.end()) pendingDestroy_.erase(pending);
    finishDestroy(o);
}

void Engine::unloadScene(int scene) {
    // A copy, because each finishDestroy below takes its root out of the scene's own list.
    std::vector<SceneObject*> list = sceneRoots(scene);
    for (SceneObject* o : list)
        if (!o->destroyed_) markDestroyed(o);
    // All of the scene hears "disabled" before any "destroyed", and nothing is freed before both.
    std::vector<SceneObject*> tree;
    for (SceneObject* o : list) collectTree(o, tree);
    disableAll(tree);
    for (SceneObject* o : list) {
        auto pending = std::find(pendingDestroy_.begin(), pendingDestroy_.end(), o);
        if (pending != pendingDestroy_.end()) pendingDestroy_.erase(pending);
        finishDestroy(o);
    }
}

// --- Copies ---

SceneObject* Engine::copyTree(const SceneObject& src, SceneObject* parent,
                              std::vector<std::pair<const Identity*, Identity*>>& map) {
    // The copy stays detached while it is built, so no hooks run. The map gathers a pair of
    // original and copy for each object and component.
    SceneObject* o = createDetached(src.name, parent);
    o->tag = src.tag;
    o->layer = src.layer;
    o->activeSelf_ = src.activeSelf_;
    o->transform_.setLocal(src.transform_.localPosition_, src.transform_.localRotation_, src.transform_.localScale_);
    map.emplace_back(&src, o);
    for (const auto& c : src.components_) {
        // Components and children that are already destroyed are left out, so a copy can have
        // fewer parts than its original.
        if (c->destroyed()) continue;
        const TypeInfo* type = c->typeInfo();
        if (!type || !type->create) {
            log::error("Cannot copy an unregistered component on " + src.name);
            continue;
        }
        std::unique_ptr<Component> copy = type->create();
        copyFields(*type, static_cast<const Component*>(c.get()), copy.get());
        copy->enabled_ = c->enabled_;
        copy->type_ = type;
        copy->object_ = o;
        map.emplace_back(c.get(), copy.get());
        o->components_.push_back(std::move(copy));
    }
    for (Transform* child : src.transform_.children_)
        if (!child->owner_->destroyed_) copyTree(*child->owner_, o, map);
    return o;
}

SceneObject* Engine::copyDetached(const SceneObject& original, SceneObject* parent) {
    std::vector<std::pair<const Identity*, Identity*>> map;
    SceneObject* copy = copyTree(original, parent, map);
    // Must follow the complete copy: a reference may lead to an object later in the tree, whose
    // pair does not exist until then.
    remapReferences(map);
    return copy;
}

SceneObject* Engine::instantiate(const SceneObject& original, SceneObject* parent, bool worldPositionStays) {
    std::vector<std::pair<const Identity*, Identity*>> map;
    SceneObject* copy = copyTree(original, nullptr, map);
    remapReferences(map);
    if (parent && (parent->destroyed_ || !parent->inWorld_)) parent = nullptr;
    // An original in the world gives its world pose. A detached one, such as a template, gives its
    // local pose, which is then treated as the world pose.
    Vec3 worldPos = original.inWorld_ ? original.transform_.position() : original.transform_.localPosition_;
    Quat worldRot = original.inWorld_ ? original.transform_.rotation() : original.transform_.localRotation_;
    Vec3 worldScale = original.inWorld_ ? original.transform_.lossyScale() : original.transform_.localScale_;
    if (parent) {
        copy->transform_.link(&parent->transform_);
        enterWorld(copy);
        copy->scene_ = parent->scene();
        // When this is false, the local pose taken over by copyTree stays and simply applies under
        // the new parent.
        if (worldPositionStays) {
            copy->transform_.setPosition(worldPos);
            copy->transform_.setRotation(worldRot);
            Vec3 ps = parent->transform_.lossyScale();
            // Divides out the parent's scale: a world scale of 6 under a parent scale of 2 gives a
            // local scale of 3. An axis where the parent has scale 0 cannot be divided and takes
            // the world value.
            copy->transform_.setLocalScale(Vec3(ps.x != 0 ? worldScale.x / ps.x : worldScale.x,
                                                ps.y != 0 ? worldScale.y / ps.y : worldScale.y,
                                                ps.z != 0 ? worldScale.z / ps.z : worldScale.z));
        }
        // Comes after the pose is set, so awake() and onEnable() already see the final position.
        activateTree(copy);
    } else {
        adoptRoot(copy, activeScene_);
        if (worldPositionStays) {
            copy->transform_.setLocal(worldPos, worldRot, worldScale);
        }
        activateTree(copy);
    }
    // A hook may have called destroy() on the copy; the caller then gets null instead of an object
    // that is on its way out.
    return copy->destroyed_ ? nullptr : copy;
}

SceneObject* Engine::instantiate(const SceneObject& original, Vec3 position, Quat rotation, SceneObject* parent) {
    std::vector<std::pair<const Identity*, Identity*>> map;
    SceneObject* copy = copyTree(original, nullptr, map);
    remapReferences(map);
    if (parent && (parent->destroyed_ || !parent->inWorld_)) parent = nullptr;
    if (parent) {
        copy->transform_.link(&parent->transform_);
        enterWorld(copy);
        copy->scene_ = parent->scene();
    } else {
        copy->scene_ = activeScene_;
        rootList(activeScene_).push_back(copy);
        enterWorld(copy);
    }
    // Position and rotation are world values even under a parent. The scale stays the local one
    // taken from the original.
    copy->transform_.setPosition(position);
    copy->transform_.setRotation(rotation);
    activateTree(copy);
    return copy->destroyed_ ? nullptr : copy;
}

// --- Lookups ---

std::vector<SceneObject*> Engine::roots() const {
    // Covers just the active and the persistent scene, so the lookups below do not see objects in
    // other loaded scenes. The result is a copy that later changes to the root lists do not touch.
    std::vector<SceneObject*> out = sceneRoots(activeScene_);
    const auto& persistent = sceneRoots(kPersistentScene);
    out.insert(out.end(), persistent.begin(), persistent.end());
    return out;
}

void Engine::walk(const std::function<bool(SceneObject*)>& visit, bool activeOnly) const {
    // Plain recursion (a std::function calling itself cost a second indirect call per object).
    struct Walker {
        // Returning false from visit ends the whole walk, not just the current branch. It must not
        // add or remove children of the objects being walked, since their lists are iterated
        // directly.
        const std::function<bool(SceneObject*)>& visit;
        bool activeOnly;
        bool from(SceneObject* o) const {
            if (o->destroyed_) return true;
            if (activeOnly && !o->activeInHierarchy_) return true;  // nor is anything under it
            if (!visit(o)) return false;
            for (Transform* c : o->transform_.children_)
                if (!from(c->owner_)) return false;
            return true;
        }
    };
    const Walker walker{visit, activeOnly};
    for (SceneObject* r : roots())
        if (!walker.from(r)) return;
}

SceneObject* Engine::findByPath(std::string_view path) const {
    size_t slash = path.find('/');
    // For "Rig/Arm/Hand" this is "Rig", and "Arm/Hand" is looked up below that root. Without a
    // slash it is the whole path.
    std::string_view first = path.substr(0, slash);
    for (SceneObject* r : roots()) {
        if (r->destroyed_ || r->name != first) continue;
        if (slash == std::string_view::npos) return r;
        // If the rest is not found, the search goes on, because another root may have the same
        // name.
        if (Transform* t = r->transform_.find(path.substr(slash + 1))) return t->owner_;
    }
    return nullptr;
}

SceneObject* Engine::find(std::string_view nameOrPath) const {
    if (nameOrPath.find('/') != std::string_view::npos) {
        std::string_view p = nameOrPath;
        if (p.front() == '/') p.remove_prefix(1);
        SceneObject* o = findByPath(p);
        // Only the first match by path counts: if it is inactive the result is null. The search by
        // plain name below passes over inactive objects and goes on.
        return o && o->activeInHierarchy_ ? o : nullptr;
    }
    SceneObject* found = nullptr;
    walk(
        [&](SceneObject* o) {
            if (o->name == nameOrPath) found = o;
            return found == nullptr;
        },
        true);
    return found;
}

SceneObject* Engine::findWithTag(std::string_view tag) const {
    SceneObject* found = nullptr;
    walk(
        [&](SceneObject* o) {
            if (o->tag == tag) found = o;
            return found == nullptr;
        },
        true);
    return found;
}

std::vector<SceneObject*> Engine::findAllWithTag(std::string_view tag) const {
    std::vector<SceneObject*> out;
    walk(
        [&](SceneObject* o) {
            if (o->tag == tag) out.push_back(o);
            return true;
        },
        true);
    return out;
}

std::vector<Component*> Engine::findComponents(const TypeInfo& type, bool includeInactive) const {
    std::vector<Component*> out;
    walk(
        [&](SceneObject* o) {
            // Subtypes of `type` match as well; unregistered components never do. A component
            // switched off on an active object is still returned.
            for (auto& c : o->components_)
                if (c->alive() && c->typeInfo() && c->typeInfo()->isA(&type)) out.push_back(c.get());
            return true;
        },
        !includeInactive);
    return out;
}

// --- Messages ---

bool Engine::sendMessage(SceneObject* o, std::string_view method, const Value* argument, bool required) {
    bool any = false;
    if (o && !o->destroyed_ && o->activeInHierarchy_) {
        // Disabled components receive messages too, since only the object's active state is
        // checked. The loop is indexed because a called method may add components.
        for (size_t i = 0; i < o->components_.size(); ++i) {
            Component* c = o->components_[i].get();
            const TypeInfo* t = c->typeInfo();
            const MethodInfo* m = t && c->alive() ? t->method(method) : nullptr;
            if (!m) continue;
            // Counts as received even if the call then fails, so a wrong argument count is logged
            // as that and not as a missing receiver as well.
            any = true;
            std::string error;
            bool ok;
            // A method without parameters is called even if an argument was given, which is then
            // dropped.
            if (m->params.empty()) ok = m->invoke(c, {}, nullptr, error);
            else if (argument && m->params.size() == 1) ok = m->invoke(c, std::span<const Value>(argument, 1), nullptr, error);
            else {
                ok = false;
                error = "it takes " + std::to_string(m->params.size()) + " argument(s)";
            }
            if (!ok) log::error("Failed to call function " + std::string(method) + " of class " + t->name + ": " + error);
        }
    }
    if (!any && required)
        log::error("SendMessage " + std::string(method) + " has no receiver!" + (o ? " (" + o->name + ")" : std::string()));
    return any;
}

bool Engine::broadcastMessage(SceneObject* o, std::string_view method, const Value* argument, bool required) {
    bool any = false;
    std::function<void(SceneObject*)> rec = [&](SceneObject* x) {
        if (x->destroyed_ || !x->activeInHierarchy_) return;
        // Passes false for `required`, so a missing receiver is reported once for the whole tree
        // and not for each object.
        any |= sendMessage(x, method, argument, false);
        // Handles, because the message may destroy or move children before their turn comes.
        std::vector<Ref<SceneObject>> kids;
        for (Transform* c : x->transform_.children_) kids.emplace_back(c->owner_);
        for (auto& k : kids)
            if (SceneObject* child = k.get()) rec(child);
    };
    if (o) rec(o);
    if (!any && required) log::error("BroadcastMessage " + std::string(method) + " has no receiver!");
    return any;
}

// --- Frame loop ---

void Engine::setTimeScale(float scale) {
    // Above 100 a single frame would owe thousands of physics steps.
    if (!(scale >= 0) || !std::isfinite(scale) || scale > 100) {
        // The negated comparison also catches NaN. A rejected value leaves the previous scale in
        // force.
        log::error("Time scale must be between 0 and 100");
        return;
    }
    time_.timeScale = scale;
}

void Engine::addSystem(Phase phase, std::string name, std::function<void()> run) {
    systems_.push_back(System{phase, std::move(name), std::move(run)});
}

void Engine::removeSystem(std::string_view name) {
    systems_.erase(std::remove_if(systems_.begin(), systems_.end(), [&](const System& s) { return s.name == name; }),
                   systems_.end());
}

void Engine::runSystems(Phase phase) {
    // Systems of one phase run in the order they were added. The size is read each time, so one
    // added during the pass can still run in it.
    for (size_t i = 0; i < systems_.size(); ++i)
        if (systems_[i].phase == phase) systems_[i].run();
}

void Engine::setApplicationPaused(bool paused) {
    if (paused_ == paused) return;
    paused_ = paused;
    runHooks(HookList::Pause, [&](Behaviour* b) { b->onApplicationPause(paused); });
}

void Engine::runStarts() {
    // The queue may grow while it is read: a behaviour that goes live inside another's start() is
    // appended and started in the same pass.
    for (size_t i = 0; i < startQueue_.size(); ++i) {
        Behaviour* b = startQueue_[i];
        if (!b) continue;
        // The entry and both flags are settled before start() runs. If start() disables and
        // enables the behaviour, goLive then adds its frame hooks directly instead of queueing a
        // second start.
        startQueue_[i] = nullptr;
        b->startSlot_ = -1;
        b->started_ = true;
        if (b->hookMask_ & kHookStart) b->start();
        if (!b->live_ || b->destroyed()) continue;
        addFrameHooks(b);
    }
    startQueue_.clear();
}

void Engine::runPhysics() {
    // Adds this frame's capped and scaled time and spends it in whole steps. With a step of 0.02
    // and a frame of 0.05, two steps run and 0.01 is carried over.
    fixedAccumulator_ += time_.deltaTime;
    const double step = time_.fixedDeltaTime;
    double frameDelta = time_.deltaTime;
    // The small tolerance keeps rounding errors from delaying a step that is due. It can leave the
    // accumulator slightly below zero, which is set back to 0 after the loop.
    while (fixedAccumulator_ >= step - 1e-9) {
        fixedAccumulator_ -= step;
        time_.inFixedStep = true;
        // Hooks, systems and routines in the step read the step length as deltaTime; the frame's
        // own value is put back after the loop.
        time_.deltaTime = step;
        time_.fixedTime += step;
        runHooks(HookList::FixedUpdate, [](Behaviour* b) { b->fixedUpdate(); });
        runSystems(Phase::PhysicsStep);
        scheduler_->runPhysicsRoutines();
        time_.inFixedStep = false;
    }
    if (fixedAccumulator_ < 0) fixedAccumulator_ = 0;
    time_.deltaTime = frameDelta;
}

void Engine::endOfFrame() {
    if (!delayedDestroy_.empty()) {
        std::vector<DelayedDestroy> due;
        // Keeps entries that are not yet due in front and moves the due ones behind them, both in
        // the order they were asked for.
        auto split = std::stable_partition(delayedDestroy_.begin(), delayedDestroy_.end(),
                                           [&](const DelayedDestroy& d) { return d.due > time_.time; });
        due.assign(split, delayedDestroy_.end());
        delayedDestroy_.erase(split, delayedDestroy_.end());
        for (auto& d : due) {
            // An object or component that has gone in the meantime gives null and is skipped.
            if (SceneObject* o = d.object.get()) destroy(o);
            if (Component* c = d.component.get()) destroy(c);
        }
    }
    // Hooks may ask for more destruction (or carry some out at once, which drops the entries it
    // overtakes); the lists are worked through in place until they stay empty.
    while (!pendingDestroy_.empty() || !pendingComponentDestroy_.empty()) {
        // Indexed because a hook run from here may append to the list; the new entry is then
        // handled in the same pass.
        for (size_t i = 0; i < pendingComponentDestroy_.size(); ++i) {
            Component* c = pendingComponentDestroy_[i];
            if (!c) continue;
            pendingComponentDestroy_[i] = nullptr;
            // A component whose object is going too leaves with the object.
            if (c->object_ && !c->object_->destroyed_) finishDestroy(c);
        }
        pendingComponentDestroy_.clear();
        for (size_t i = 0; i < pendingDestroy_.size(); ++i) {
            SceneObject* o = pendingDestroy_[i];
            if (!o) continue;
            pendingDestroy_[i] = nullptr;
            // Children of an object that is going leave with it.
            bool ancestorGoing = false;
            // Only later entries matter. If a child was queued before its parent, it is skipped
            // here and leaves with the parent. If the parent came first, freeObject has already
            // nulled the child's entry.
            auto later = pendingDestroy_.begin() + static_cast<long>(i) + 1;
            for (SceneObject* p = parentOf(o); p && !ancestorGoing; p = parentOf(p))
                ancestorGoing = std::find(later, pendingDestroy_.end(), p) != pendingDestroy_.end();
            if (!ancestorGoing) finishDestroy(o);
        }
        pendingDestroy_.clear();
    }
    runSystems(Phase::EndOfFrame);
}

void Engine::frame(double realDt) {
    // A negative, infinite or NaN step counts as no time passing.
    if (!(realDt >= 0) || !std::isfinite(realDt)) realDt = 0;
    time_.unscaledDeltaTime = realDt;
    time_.unscaledTime += realDt;
    time_.realtimeSinceStartup += realDt;
    // The wall clock and the unscaled times run on during a pause, while the game time below
    // stands still.
    wallClock().advance(realDt);
    if (paused_) {
        runSystems(Phase::Services);
        return;
    }
    ++time_.frameCount;
    // The cap applies before the scale: 0.5 real seconds with a maximum of 0.1 and a scale of 2
    // give 0.2.
    time_.deltaTime = std::min(realDt, time_.maximumDeltaTime) * time_.timeScale;
    time_.time += time_.deltaTime;

    // Starts come first, so start() precedes a behaviour's first update. One that goes live later
    // in the frame waits for the next frame to start.
    runStarts();                        // 1
    runPhysics();                       // 2
    runSystems(Phase::Input);           // 3
    runHooks(HookList::Update, [](Behaviour* b) { b->update(); });          // 4
    scheduler_->runRoutines();          // 5
    scheduler_->runDueCalls(time_.time);
    runSystems(Phase::Animation);       // 6
    runHooks(HookList::LateUpdate, [](Behaviour* b) { b->lateUpdate(); });  // 7
    runSystems(Phase::Render);
    endOfFrame();                       // 8
    runSystems(Phase::Services);
    // Done last, when the hook passes of this frame are over and entries can move.
    compactLists();
}

void Engine::forEachLive(HookList list, const std::function<void(Behaviour*)>& visit) { runHooks(list, visit); }

// Empties the world and sets time, scene and quit state back to their defaults. Systems added with
// addSystem stay registered.
void Engine::reset() {
    paused_ = false;
    // Hooks may make new objects while the world empties; go round until nothing is left.
    for (int round = 0; round < 8; ++round) {
        bool any = false;
        // Indexed because a hook may create objects in a scene that has no entry yet, which adds
        // to roots_. After eight rounds the loop gives up, so hooks that keep making objects
        // cannot hold it forever.
        for (size_t i = 0; i < roots_.size(); ++i)
            if (!roots_[i].second.empty()) {
                any = true;
                unloadScene(roots_[i].first);
            }
        if (!any) break;
    }
    roots_.clear();
    // Anything left (templates, half-built trees) goes without hooks.
    while (!pool_.empty()) {
        // Climbs to the top of the tree first: freeing a child alone would leave its parent with a
        // pointer to freed memory.
        SceneObject* o = pool_.back().get();
        while (parentOf(o)) o = parentOf(o);
        freeObject(o);
    }
    pendingDestroy_.clear();
    pendingComponentDestroy_.clear();
    delayedDestroy_.clear();
    startQueue_.clear();
    for (auto& l : lists_) {
        l.items.clear();
        l.holes = 0;
    }
    scheduler_->clear();
    time_ = Time{};
    fixedAccumulator_ = 0;
    activeScene_ = 0;
    quitRequested_ = false;
}

}  // namespace vp
