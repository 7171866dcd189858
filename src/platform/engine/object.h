// SceneObject: a named, tagged node of a scene with a transform, an active flag and components.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/behaviour.h"
#include "platform/engine/component.h"
#include "platform/engine/transform.h"
#include "platform/reflect/type_slot.h"

namespace vp {

// The scene handle of objects that survive scene loads.
inline constexpr int kPersistentScene = -1;

class SceneObject : public Identity {
public:
    // Objects are made through Engine::createObject (or scene loading), never directly.
    explicit SceneObject(std::string name);
    ~SceneObject() override;

    std::string name;
    std::string tag = "Untagged";
    int layer = 0;

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    // The object's own active flag.
    bool activeSelf() const { return activeSelf_; }
    // Active itself and all its parents active.
    bool activeInHierarchy() const { return activeInHierarchy_; }
    // Sets the own flag; the subtree's behaviours get their enabled / disabled hooks.
    void setActive(bool active);
    // Whether the tag is `tag`.
    bool compareTag(std::string_view t) const { return tag == t; }
    // The scene the object belongs to (kPersistentScene for persistent objects).
    int scene() const;
    // Destroyed (or marked for destruction at the end of this frame).
    bool destroyed() const { return destroyed_; }
    // The object's path from its root ("Canvas/Panel/OkButton").
    std::string path() const;

    // Adds a component; on an active object its created / enabled hooks run at once.
    template <class T>
    T* addComponent() {
        auto c = std::make_unique<T>();
        T* raw = c.get();
        if constexpr (std::is_base_of_v<Behaviour, T>) raw->hookMask_ = hooksOf<T>();
        attach(std::move(c), TypeSlot<T>::info);
        return raw;
    }
    // Adds a component of a registered type by its entry (nullptr for a non-component type).
    Component* addComponent(const TypeInfo& type);
    // First component of type T (base types and interfaces included), or nullptr.
    template <class T>
    T* getComponent() const {
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && c->alive()) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> getComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && c->alive()) out.push_back(t);
        return out;
    }
    // First component of T on this object or a descendant (active ones unless told otherwise).
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (T* t = getComponent<T>()) return t;
        for (Transform* child : transform_.children())
            if (T* t = child->object()->getComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> getComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        collectInChildren<T>(out, includeInactive);
        return out;
    }
    // First component of T on this object or an ancestor.
    template <class T>
    T* getComponentInParent() const {
        for (const SceneObject* o = this; o; o = o->transform_.parent() ? o->transform_.parent()->object() : nullptr)
            if (T* t = o->getComponent<T>()) return t;
        return nullptr;
    }
    // First component whose registered type is `type` or derives from it.
    Component* getComponent(const TypeInfo& type) const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

private:
    friend class Engine;
    friend class Transform;
    template <class T>
    void collectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy_) return;
        for (T* t : getComponents<T>()) out.push_back(t);
        for (Transform* child : transform_.children())
            child->object()->collectInChildren<T>(out, includeInactive);
    }
    void attach(std::unique_ptr<Component> component, const TypeInfo* type);

    Transform transform_{this};
    std::vector<std::unique_ptr<Component>> components_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;  // true once placed in the world and active
    bool destroyed_ = false;
    bool inWorld_ = false;
    int scene_ = 0;
    size_t poolIndex_ = 0;
};

}  // namespace vp
