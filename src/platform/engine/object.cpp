/*
 * Keeps a scene object's components and reports its changes to the engine. Both ways of adding a
 * component end in attach(), which links it to its object and takes ownership before the engine
 * hears of it. Changes to the active and enabled flags go to the engine too.
 */
#include "platform/engine/object.h"

#include "platform/engine/engine.h"
#include "platform/reflect/registry.h"

namespace vp {

SceneObject::SceneObject(std::string n) : Identity(IdentityKind::Object), name(std::move(n)) {}

SceneObject::~SceneObject() {
    // Components go first, while the object they point at still exists.
    components_.clear();
}

void SceneObject::setActive(bool active) { engine().setObjectActive(this, active); }

int SceneObject::scene() const {
    const SceneObject* o = this;
    while (o->transform_.parent()) o = o->transform_.parent()->object();
    // Only the root's scene_ counts; a child's own value is not read.
    return o->scene_;
}

std::string SceneObject::path() const {
    std::string p = name;
    for (const Transform* t = transform_.parent(); t; t = t->parent()) p = t->object()->name + "/" + p;
    return p;
}

void SceneObject::attach(std::unique_ptr<Component> component, const TypeInfo* type) {
    Component* c = component.get();
    c->object_ = this;
    if (!c->type_) c->type_ = type;
    components_.push_back(std::move(component));
    // Comes last, because created and enabled hooks may run inside this call and look the
    // component up on its object.
    engine().attachComponent(this, c);
}

Component* SceneObject::addComponent(const TypeInfo& type) {
    if (!type.create) return nullptr;
    std::unique_ptr<Component> c = type.create();
    Component* raw = c.get();
    c->type_ = &type;
    attach(std::move(c), &type);
    return raw;
}

Component* SceneObject::getComponent(const TypeInfo& type) const {
    for (const auto& c : components_)
        if (c->alive() && c->typeInfo() && c->typeInfo()->isA(&type)) return c.get();
    return nullptr;
}

Transform& Component::transform() const { return object_->transform(); }

void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // Before attach() there is no object, so only the flag changes.
    if (object_) engine().componentEnabledChanged(this);
}

}  // namespace vp
