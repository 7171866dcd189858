/*
 * Shows and hides one panel of the canvas as the player enters and leaves the trigger, looking the
 * panel up afresh each time.
 */
#include "brawl/stage/gift_box_trigger.h"

#include "platform/engine/engine.h"
#include "platform/physics/collider.h"
#include "platform/reflect/registry.h"

namespace vorthane {

namespace {

vp::SceneObject* childOf(vp::SceneObject* o, size_t i) {
    if (!o || i >= o->transform().childCount()) return nullptr;
    return o->transform().child(i)->object();
}

}  // namespace

void GiftBoxTrigger::start() {
    // A canvas assigned in the scene is kept; the search fills only an empty field.
    if (!NewUI) NewUI = vp::engine().find("NewUI");
}

// childOf passes nullptr along, so a missing canvas or too few children at one level gives
// nullptr, which the callers test.
vp::SceneObject* GiftBoxTrigger::offer() const { return childOf(childOf(childOf(NewUI.get(), 0), 3), 5); }

void GiftBoxTrigger::onTriggerEnter(vp::Collider* other) {
    if (!other || !other->object()->compareTag("Player")) return;
    if (vp::SceneObject* o = offer()) o->setActive(true);
}

void GiftBoxTrigger::onTriggerExit(vp::Collider* other) {
    if (!other || !other->object()->compareTag("Player")) return;
    if (vp::SceneObject* o = offer()) o->setActive(false);
}

void GiftBoxTrigger::onDestroy() {
    // A box destroyed while the player stands in it may get no exit call, so the panel is hidden
    // here.
    if (vp::SceneObject* o = offer()) o->setActive(false);
}

VP_REGISTER(GiftBoxTrigger) { type.base<vp::Behaviour>().VP_FIELD(NewUI); }

}  // namespace vorthane
