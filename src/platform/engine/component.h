// Component: a piece attached to a scene object, with an enabled flag.
#pragma once

#include "platform/engine/handle.h"

namespace vp {

class SceneObject;
class Transform;
struct TypeInfo;

class Component : public Identity {
public:
    Component() : Identity(IdentityKind::Component) {}
    ~Component() override = default;

    // The object carrying this component.
    SceneObject* object() const { return object_; }
    Transform& transform() const;
    // The component's own enabled flag.
    bool enabled() const { return enabled_; }
    // Switches the component on or off; behaviours get their enabled / disabled hooks.
    void setEnabled(bool enabled);
    // The registered type, or nullptr for an unregistered component.
    const TypeInfo* typeInfo() const { return type_; }
    // Whether the component's object is destroyed or being destroyed.
    bool destroyed() const { return !alive(); }

    // Enabled and on an object that is active in the hierarchy (behaviours: onEnable has run).
    bool live() const { return live_; }

protected:
    // A non-behaviour component started or stopped counting as live (colliders, renderers ...).
    virtual void liveChanged(bool nowLive) { (void)nowLive; }

private:
    friend class SceneObject;
    friend class Engine;
    SceneObject* object_ = nullptr;
    const TypeInfo* type_ = nullptr;
    bool enabled_ = true;
    bool live_ = false;
};

}  // namespace vp
