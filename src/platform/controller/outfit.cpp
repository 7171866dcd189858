/*
 * Dresses a humanoid by writing one material, or one tint, to a cached list of the renderers below
 * its object whose names end in the suffix. Waking first parents the accessories into their slots,
 * then collects and applies, so an accessory with a matching name is dressed too. Later changes
 * store the new value and apply it again to the same list.
 */
#include "platform/controller/outfit.h"

#include "platform/engine/log.h"
#include "platform/engine/object.h"
#include "platform/engine/transform.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/reflect/registry.h"

namespace vp {

void Outfit::collect() {
    renderers_.clear();
    for (MeshRenderer* r : object()->getComponentsInChildren<MeshRenderer>(true)) {
        const std::string& n = r->object()->name;
        // The size test comes first because the subtraction is unsigned and would wrap for a name
        // shorter than the suffix.
        if (n.size() >= partSuffix.size() && n.compare(n.size() - partSuffix.size(), partSuffix.size(), partSuffix) == 0)
            renderers_.emplace_back(r);
    }
}

void Outfit::apply() {
    for (const auto& ref : renderers_) {
        MeshRenderer* r = ref.get();
        // A cached renderer may have been destroyed since it was collected.
        if (!r) continue;
        if (material) {
            r->sharedMaterial = material;
        } else {
            r->sharedMaterial = nullptr;
            r->material.color = color;
        }
    }
}

void Outfit::wear(SceneObject* item, const char* slot) {
    if (!item) return;
    Transform* at = transform().find(slot);
    if (!at) {
        log::error("Outfit on \"" + object()->name + "\": no slot " + slot);
        return;
    }
    if (item->transform().parent() != at) item->transform().setParent(at, false);
}

void Outfit::awake() {
    wear(headAccessory.get(), "Hips/Spine/Chest/Neck/Head/HeadAccessory");
    wear(backAccessory.get(), "Hips/Spine/Chest/BackAccessory");
    collect();
    apply();
}

void Outfit::setMaterial(Ref<Material> m) {
    material = m;
    // Collects here when called before awake; a list that already has entries is not searched
    // again, so parts added later stay undressed.
    if (renderers_.empty()) collect();
    apply();
}

bool Outfit::dress(SceneObject* target, Ref<Material> m) {
    if (!target) {
        log::error("Outfit: nobody to dress");
        return false;
    }
    // An Outfit takes precedence, so the material reaches only its matching parts.
    if (Outfit* outfit = target->getComponent<Outfit>()) {
        outfit->setMaterial(m);
        return true;
    }
    if (MeshRenderer* r = target->getComponent<MeshRenderer>()) {
        r->sharedMaterial = m;
        return true;
    }
    log::error("Outfit: " + target->name + " has no outfit or renderer to dress");
    return false;
}

void Outfit::setColor(Color c) {
    color = c;
    if (renderers_.empty()) collect();
    apply();
}

VP_REGISTER(Outfit) {
    type.base<Behaviour>()
        .VP_FIELD(material)
        .VP_FIELD(color)
        .VP_FIELD(partSuffix)
        .VP_FIELD(headAccessory)
        .VP_FIELD(backAccessory)
        .VP_METHOD(setMaterial)
        .VP_METHOD(setColor);
}

}  // namespace vp
