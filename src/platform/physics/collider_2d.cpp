/*
 * Works out where 2D colliders lie on the screen and whether two of them touch. Going live or
 * leaving is passed on to Physics2D, which keeps the contacts. Rectangles are computed afresh at
 * each call from the UIRect or the transform, so there is no cached placement to refresh.
 */
#include "platform/physics/collider_2d.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/object.h"
#include "platform/engine/transform.h"
#include "platform/physics/physics_2d.h"
#include "platform/physics/rigidbody_2d.h"
#include "platform/reflect/registry.h"

namespace vp {

namespace {
uint64_t nextSerial = 1;
}  // namespace

Collider2D::Collider2D() : serial_(nextSerial++) {}

// The derived part is already gone here, so screenRect() can no longer be called on this collider.
Collider2D::~Collider2D() { Physics2D::colliderGone(this); }

void Collider2D::liveChanged(bool nowLive) {
    if (nowLive) Physics2D::colliderLive(this);
    else Physics2D::colliderGone(this);
}

Rigidbody2D* Collider2D::attachedRigidbody() const {
    if (!object()) return nullptr;
    // The nearest live body decides: if it is not simulated the answer is nullptr, even when an
    // ancestor further up has a simulated one. Bodies that are not live are passed over.
    for (Transform* t = &object()->transform(); t; t = t->parent())
        if (auto* r = t->object()->getComponent<Rigidbody2D>(); r && r->live()) return r->simulated ? r : nullptr;
    return nullptr;
}

bool Collider2D::touches(Collider2D* other) const {
    if (!other) return false;
    const ScreenRect a = screenRect(), b = other->screenRect();
    const Vec2 sa = a.size(), sb = b.size();
    // Written as a negated "greater than" so that a NaN size is refused along with zero and
    // negative ones.
    if (!(sa.x > 0 && sa.y > 0 && sb.x > 0 && sb.y > 0)) return false;
    // Edges count: a rectangle from 0 to 10 touches one from 10 to 20.
    return a.min.x <= b.max.x && b.min.x <= a.max.x && a.min.y <= b.max.y && b.min.y <= a.max.y;
}

ScreenRect BoxCollider2D::screenRect() const {
    Vec2 centre, extent;
    if (const UIRect* ui = object()->getComponent<UIRect>()) {
        const ScreenRect r = ui->rect();
        const float scale = ui->scaleFactor();
        centre = r.centre() + offset * scale;
        // Each axis chooses for itself: size (0, 40) at scale 2 on a 300 by 100 UIRect gives 300
        // by 80.
        extent = {size.x > 0 ? size.x * scale : r.size().x, size.y > 0 ? size.y * scale : r.size().y};
    } else {
        const Transform& t = transform();
        // The absolute scale keeps min below max on a mirrored object; a negative size is clamped
        // to zero below for the same reason.
        const Vec3 at = t.position(), scale = glm::abs(t.lossyScale());
        centre = Vec2(at.x, at.y) + offset * Vec2(scale.x, scale.y);
        extent = {std::max(0.0f, size.x) * scale.x, std::max(0.0f, size.y) * scale.y};
    }
    ScreenRect out;
    out.min = centre - extent * 0.5f;
    out.max = centre + extent * 0.5f;
    return out;
}

VP_REGISTER(Collider2D) {
    type.base<Component>().VP_FIELD(isTrigger).VP_FIELD(offset)
        .VP_METHOD(attachedRigidbody).VP_METHOD(touches);
}

VP_REGISTER(BoxCollider2D) { type.base<Collider2D>().VP_FIELD(size); }

}  // namespace vp
