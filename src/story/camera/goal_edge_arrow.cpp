/*
 * On lateUpdate, hands the goal arrow's Target to the edge pointer, so both always aim at a goal
 * chosen by LookAtPointer. When the goal arrow is missing or inactive it searches the scene for
 * another, and until a usable one turns up the edge pointer gets an empty target.
 */
#include "story/camera/goal_edge_arrow.h"

#include "platform/engine/engine.h"
#include "platform/engine/object.h"
#include "platform/reflect/registry.h"
#include "platform/ui/edge_pointer.h"
#include "story/camera/look_at_pointer.h"

namespace vorthane {

namespace {

constexpr double kSearchEvery = 1.0;

}  // namespace

void GoalEdgeArrow::awake() {
    if (!arrow) arrow = object()->getComponent<vp::EdgePointer>();
}

void GoalEdgeArrow::lateUpdate() {
    vp::EdgePointer* edge = arrow.get();
    if (!edge) return;
    LookAtPointer* goalArrow = pointer.get();
    if (!goalArrow || !goalArrow->isActiveAndEnabled()) {
        const double now = vp::engine().time().time;
        if (now >= nextSearch_) {
            // nextSearch_ starts at 0, so the first miss searches at once; a search at 12.3 s
            // holds back the next until 13.3 s.
            nextSearch_ = now + kSearchEvery;
            auto found = vp::engine().findObjectsOfType<LookAtPointer>();
            pointer = found.empty() ? nullptr : found.front();
            goalArrow = pointer.get();
        }
    }
    edge->target = goalArrow && goalArrow->isActiveAndEnabled() ? goalArrow->Target : vp::Ref<vp::SceneObject>{};
}

VP_REGISTER(GoalEdgeArrow) { type.base<vp::Behaviour>().VP_FIELD(pointer).VP_FIELD(arrow); }

}  // namespace vorthane
