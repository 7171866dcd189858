/*
 * Keeps each 2D body in a shared live list through its own slot, and moves it by velocity times
 * dt, through its UIRect if it has one, else its transform.
 */
#include "platform/physics/rigidbody_2d.h"

#include <algorithm>

#include "platform/engine/object.h"
#include "platform/engine/transform.h"
#include "platform/reflect/registry.h"
#include "platform/ui/ui_rect.h"

namespace vp {

Rigidbody2D::~Rigidbody2D() { liveListOf<Rigidbody2D>().leave(liveSlot_); }

LiveList<Rigidbody2D>::Walk Rigidbody2D::liveBodies() { return liveListOf<Rigidbody2D>().walk(); }

void Rigidbody2D::liveChanged(bool nowLive) {
    liveListOf<Rigidbody2D>().set(this, liveSlot_, nowLive);
}

void Rigidbody2D::advance(float dt) {
    // Written as !(dt > 0) so that a NaN dt is refused along with zero and negatives.
    if (!live() || !simulated || velocity == Vec2(0.0f) || !(dt > 0)) return;
    const Vec2 step = velocity * dt;
    if (UIRect* ui = object()->getComponent<UIRect>()) {
        ui->anchoredPosition += step;
        return;
    }
    // Only x and y move; z is written back unchanged.
    Transform& t = transform();
    const Vec3 at = t.position();
    t.setPosition({at.x + step.x, at.y + step.y, at.z});
}

VP_REGISTER(Rigidbody2D) { type.base<Component>().VP_FIELD(simulated).VP_FIELD(velocity).VP_METHOD(advance); }

}  // namespace vp
