/*
 * Turns three parameterless event methods into short-lived effects: each passes its template name
 * and a position to spawn, which makes the copy and schedules its removal.
 */
#include "story/power/special_animations_for_prisoner.h"

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/object.h"
#include "platform/engine/transform.h"
#include "platform/reflect/registry.h"
#include "platform/scene/resources.h"

namespace vorthane {

namespace {

constexpr double kEffectLife = 4.0;
constexpr float kAttackShiftX = -1.5f;

}  // namespace

// Gives null when the template is missing, after logging it, so an event then simply shows
// nothing. The copy is destroyed on a timer, so a caller must not keep the pointer.
vp::SceneObject* SpecialAnimationsForPrisoner::spawn(const std::string& name, vp::Vec3 at) {
    vp::SceneObject* original = vp::resources().loadTemplate(name);
    if (!original) {
        vp::log::error("SpecialAnimationsForPrisoner: no effect template \"" + name + "\", effect skipped");
        return nullptr;
    }
    vp::SceneObject* copy = vp::engine().instantiate(*original, at, vp::Quat(1, 0, 0, 0));
    if (copy) vp::engine().destroy(copy, kEffectLife);
    return copy;
}

void SpecialAnimationsForPrisoner::Energy() { spawn(EnergyRed, transform().position()); }

void SpecialAnimationsForPrisoner::Attack() {
    // The shift ignores which way the prisoner faces: from x = 4 the flash appears at x = 2.5.
    spawn(Attack24, transform().position() + vp::Vec3(kAttackShiftX, 0.0f, 0.0f));
}

void SpecialAnimationsForPrisoner::Effect() { spawn(Effect19, transform().position()); }

VP_REGISTER(SpecialAnimationsForPrisoner) {
    type.base<vp::Behaviour>()
        .VP_FIELD(EnergyRed)
        .VP_FIELD(Attack24)
        .VP_FIELD(Effect19)
        .VP_METHOD(Energy)
        .VP_METHOD(Attack)
        .VP_METHOD(Effect);
}

}  // namespace vorthane
