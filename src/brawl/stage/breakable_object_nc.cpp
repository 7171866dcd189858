/*
 * Turns a blow into a sound, optional spawned objects and, with destroyOnHit, the prop's own
 * removal; a template that is unnamed or fails to load skips only its own spawn.
 */
#include "brawl/stage/breakable_object_nc.h"

#include "brawl/feedback/audio_player_nc.h"
#include "platform/engine/engine.h"
#include "platform/engine/layers.h"
#include "platform/engine/random.h"
#include "platform/physics/rigidbody.h"
#include "platform/reflect/registry.h"
#include "platform/scene/resources.h"

namespace vorthane {

void BreakableObjectNC::start() { object()->layer = vp::kLayerDestroyableObject; }

void BreakableObjectNC::Hit(DamageObjectNC DO) {
    // A prop that goes on its hit takes no second blow of the same frame.
    if (broken_) return;
    const vp::Vec3 here = object()->transform().position();
    GlobalAudioPlayerNC::PlaySFXAtPosition(hitSFX, here);
    if (!destroyedGO.empty())
        if (vp::SceneObject* original = vp::resources().loadTemplate(destroyedGO)) {
            vp::Quat rotation = object()->transform().rotation();
            if (orientToImpactDir && DO.inflictor) {
                // An inflictor at x 5 and a prop at x 2 give 1, so the broken version looks along
                // +Z; an inflictor at x 0 gives -Z. Equal x counts as +Z.
                const float s = DO.inflictor->transform().position().x - here.x >= 0 ? 1.0f : -1.0f;
                rotation = vp::lookRotation(vp::Vec3(0, 0, 1) * s);
            }
            vp::engine().instantiate(*original, here, rotation);
        }
    // The comparison is strict, so a chance of 0 drops nothing.
    if (!spawnItem.empty() && spawnChance > static_cast<float>(vp::random::range(0, 100)))
        if (vp::SceneObject* original = vp::resources().loadTemplate(spawnItem)) {
            vp::SceneObject* item = vp::engine().instantiate(*original, here, vp::Quat(1, 0, 0, 0));
            if (auto* rb = item->getComponent<vp::Rigidbody>()) rb->setVelocity(vp::Vec3(0, 8, 0));
        }
    if (destroyOnHit) {
        // Set only when the prop goes; one that stays answers every blow with a new broken version
        // and a new roll for the item.
        broken_ = true;
        vp::engine().destroy(object());
    }
}

VP_REGISTER(BreakableObjectNC) {
    type.base<vp::Behaviour>()
        .VP_FIELD(hitSFX)
        .VP_FIELD(destroyedGO)
        .VP_FIELD(orientToImpactDir)
        .VP_FIELD(spawnItem)
        .VP_FIELD(spawnChance)
        .VP_FIELD(destroyOnHit)
        .VP_METHOD(Hit);
}

}  // namespace vorthane
