#include "platform/physics/rigidbody_2d.h"

#include <algorithm>

#include "platform/engine/object.h"
#include "platform/engine/transform.h"
#include "platform/reflect/registry.h"
#include "platform/ui/ui_rect.h"

namespace vp {

namespace {
std::vector<Rigidbody2D*>& bodies() {
    // Never freed: components may outlive static destruction order.
    static auto* list = new std::vector<Rigidbody2D*>;
    return *list;
}
void forget(Rigidbody2D* r) {
    auto& list = bodies();
    list.erase(std::remove(list.begin(), list.end(), r), list.end());
}
}  // namespace

Rigidbody2D::~Rigidbody2D() { forget(this); }

const std::vector<Rigidbody2D*>& Rigidbody2D::liveBodies() { return bodies(); }

void Rigidbody2D::liveChanged(bool nowLive) {
    forget(this);
    if (nowLive) bodies().push_back(this);
}

void Rigidbody2D::advance(float dt) {
    if (!live() || !simulated || velocity == Vec2(0.0f) || !(dt > 0)) return;
    const Vec2 step = velocity * dt;
    if (UIRect* ui = object()->getComponent<UIRect>()) {
        ui->anchoredPosition += step;
        return;
    }
    Transform& t = transform();
    const Vec3 at = t.position();
    t.setPosition({at.x + step.x, at.y + step.y, at.z});
}

VP_REGISTER(Rigidbody2D) { type.base<Component>().VP_FIELD(simulated).VP_FIELD(velocity).VP_METHOD(advance); }

}  // namespace vp
