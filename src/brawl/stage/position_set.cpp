/*
 * Counts stage starts in the store and sends each count as an analytics event. The marker's own
 * box collider doubles as its "already fired" flag.
 */
#include "brawl/stage/position_set.h"

#include "platform/physics/collider.h"
#include "platform/prefs/prefs.h"
#include "platform/reflect/registry.h"
#include "services/fire_base_initialization.h"  // meets: the analytics singleton
#include "shell/progress_keys.h"  // meets: the store's keys

namespace vorthane {

void PositionSet::onTriggerEnter(vp::Collider* other) {
    if (!other || other->object()->tag != "Player") return;
    auto* box = object()->getComponent<vp::BoxCollider>();
    // A disabled box means this start was counted, so a further enter call is ignored.
    if (box && !box->enabled()) return;
    if (box) box->setEnabled(false);
    // A stored 4 becomes 5 and is logged as "BeatEmUp_Start5". The count is saved first, so it
    // advances even without analytics.
    FirebasePos = vp::prefs().getInt(keys::kPosNum1) + 1;
    vp::prefs().setInt(keys::kPosNum1, FirebasePos);
    if (FireBaseInitialization* analytics = FireBaseInitialization::instance.get())
        analytics->LogEvent("BeatEmUp_Start" + std::to_string(FirebasePos));
}

VP_REGISTER(PositionSet) { type.base<vp::Behaviour>().VP_FIELD(FirebasePos); }

}  // namespace vorthane
