/*
 * Carries the equip keys in the preference store over to the character. Looks and weapons are
 * separate steps: onEnable does the looks at once and schedules the weapons, while apply does both
 * in one call. awake must come first, because applyWeapons works from the list it builds and not
 * from the container's present children.
 */
#include "story/apply_accessories.h"

#include "platform/controller/melee_weapon.h"
#include "platform/controller/outfit.h"
#include "platform/engine/log.h"
#include "platform/engine/object.h"
#include "platform/engine/transform.h"
#include "platform/prefs/prefs.h"
#include "platform/reflect/registry.h"
#include "shell/progress_keys.h"  // meets: the store's keys

namespace vorthane {

namespace {

constexpr double kWeaponDelay = 1.0;

bool equipped(const std::string& key) { return vp::prefs().getString(key) == keys::kEquipped; }

}  // namespace

void ApplyAccessories::awake() {
    // The list fixes each weapon's index before any of them moves. Once weapon 1 is in the hand,
    // the container's child 1 would be the former weapon 2, and its key would no longer match.
    weapons_.clear();
    if (vp::SceneObject* box = weaponContainer.get())
        for (vp::Transform* child : box->transform().children()) weapons_.push_back(child->object());
}

void ApplyAccessories::onEnable() {
    applyLooks();
    invoke("applyWeapons", kWeaponDelay);
}

void ApplyAccessories::apply() {
    applyLooks();
    applyWeapons();
}

void ApplyAccessories::applyLooks() {
    for (size_t i = 0; i < apperalMats.size(); ++i)
        if (equipped(keys::isApperalEquipped(static_cast<int>(i)))) {
            // A failed dress ends the loop, so the outfits after it are not tried. If several are
            // marked equipped, they are put on in index order.
            if (!vp::Outfit::dress(skRenderer.get(), apperalMats[i])) break;
        }
    if (vp::SceneObject* box = accessoriesContainer.get()) {
        const auto& children = box->transform().children();
        for (size_t i = 0; i < children.size(); ++i)
            children[i]->object()->setActive(equipped(keys::isAccessoriesEquipped(static_cast<int>(i))));
    } else {
        vp::log::error("ApplyAccessories: no accessories container, accessories skipped");
    }
}

void ApplyAccessories::applyWeapons() {
    vp::MeleeManager* melee = meleeManager.get();
    if (!melee) vp::log::error("ApplyAccessories: no melee manager, the weapon stays out of the hand");
    // The first equipped weapon found becomes `held`, and every other is switched off. With
    // weapons 1 and 3 both marked, 1 is held and 3 is put away.
    vp::SceneObject* held = nullptr;
    for (size_t i = 0; i < weapons_.size(); ++i) {
        vp::SceneObject* w = weapons_[i].get();
        // An entry whose object is gone is skipped but keeps its place, so the later indexes still
        // match their keys.
        if (!w) continue;
        if (equipped(keys::isWeaponEquipped(static_cast<int>(i))) && !held) held = w;
        else w->setActive(false);
    }
    // The unused weapons are already off at this point; without a melee manager, `held` keeps the
    // state it had.
    if (!melee) return;
    if (held && held->getComponentInChildren<vp::MeleeWeapon>(true)) {
        held->setActive(true);
        melee->equip(held);
    } else {
        melee->unequip();  // bare-handed
        // An equipped entry with no melee weapon in it, such as the fists, is still made active
        // once the hand is empty.
        if (held) held->setActive(true);
    }
    // A weapon the hand let go goes back into the container, put away.
    if (vp::SceneObject* box = weaponContainer.get())
        for (const auto& ref : weapons_)
            if (vp::SceneObject* w = ref.get(); w && w != held && w->transform().parent() == nullptr)
                w->transform().setParent(&box->transform(), false);
}

VP_REGISTER(ApplyAccessories) {
    type.base<vp::Behaviour>()
        .VP_FIELD(skRenderer)
        .VP_FIELD(apperalMats)
        .VP_FIELD(accessoriesContainer)
        .VP_FIELD(weaponContainer)
        .VP_FIELD(meleeManager)
        .VP_METHOD(apply)
        .VP_METHOD(applyLooks)
        .VP_METHOD(applyWeapons);
}

}  // namespace vorthane
