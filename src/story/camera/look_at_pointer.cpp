#include "story/camera/look_at_pointer.h"

#include "platform/engine/engine.h"
#include "platform/engine/transform.h"
#include "platform/reflect/registry.h"

namespace vorthane {

namespace {

constexpr const char* kGoalName = "PlacementPointer";
constexpr double kSearchEvery = 0.5;

}  // namespace

void LookAtPointer::start() { Target = vp::engine().find(kGoalName); }

void LookAtPointer::update() {
    vp::SceneObject* goal = Target.get();
    if (!goal || !goal->activeInHierarchy()) {
        const double now = vp::engine().time().time;
        if (now < nextSearch_) return;
        nextSearch_ = now + kSearchEvery;
        Target = vp::engine().find(kGoalName);
        goal = Target.get();
        if (!goal) return;
    }
    transform().lookAt(goal->transform().position());
}

VP_REGISTER(LookAtPointer) { type.base<vp::Behaviour>().VP_FIELD(Target); }

}  // namespace vorthane
