/*
 * Keeps a goal in Target and turns the object towards it. start() makes the first choice through
 * currentGoal, and update() then follows that object, asking currentGoal again only once it is
 * destroyed or inactive. GoalEdgeArrow reads the same Target, so a change of goal here reaches the
 * edge arrow too.
 */
#include "story/camera/look_at_pointer.h"

#include "platform/engine/engine.h"
#include "platform/engine/transform.h"
#include "platform/reflect/registry.h"
#include "story/doors/level_complete_trigger.h"
#include "story/doors/placement_pointer.h"

namespace vorthane {

namespace {

constexpr const char* kGoalName = "PlacementPointer";
constexpr double kSearchEvery = 0.5;

// The nearest active object carrying a T, from `from`.
template <class T>
vp::SceneObject* nearestWith(vp::Vec3 from) {
    vp::SceneObject* best = nullptr;
    float bestDistance = 0.0f;
    for (T* c : vp::engine().findObjectsOfType<T>()) {
        if (!c->isActiveAndEnabled()) continue;
        const float d = glm::length(c->transform().position() - from);
        // The !best test lets the first active candidate in, whatever bestDistance holds; at equal
        // distances the earlier one stays.
        if (!best || d < bestDistance) {
            best = c->object();
            bestDistance = d;
        }
    }
    return best;
}

}  // namespace

vp::SceneObject* LookAtPointer::currentGoal(vp::Vec3 from) {
    // An inactive object of this name does not end the search: the nearest marker is tried next,
    // then the nearest exit.
    if (vp::SceneObject* named = vp::engine().find(kGoalName); named && named->activeInHierarchy()) return named;
    if (vp::SceneObject* marker = nearestWith<PlacementPointer>(from)) return marker;
    return nearestWith<LevelCompleteTrigger>(from);
}

void LookAtPointer::start() { Target = currentGoal(transform().position()); }

void LookAtPointer::update() {
    vp::SceneObject* goal = Target.get();
    if (!goal || !goal->activeInHierarchy()) {
        const double now = vp::engine().time().time;
        // Between searches nothing is turned, which is what keeps the old heading.
        if (now < nextSearch_) return;
        nextSearch_ = now + kSearchEvery;
        Target = currentGoal(transform().position());
        goal = Target.get();
        if (!goal) return;
    }
    transform().lookAt(goal->transform().position());
}

VP_REGISTER(LookAtPointer) { type.base<vp::Behaviour>().VP_FIELD(Target); }

}  // namespace vorthane
