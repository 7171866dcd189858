/*
 * Turns two successive control states into one menu move, and picks the selectable a cursor should
 * go to by comparing centres on the screen. Both are plain functions without state of their own,
 * so the caller keeps the previous controls and the highlight.
 */
#include "platform/fighting/menu_navigation.h"

#include <cmath>
#include <limits>

#include "platform/engine/object.h"
#include "platform/ui/selectable.h"
#include "platform/ui/ui_rect.h"

namespace vp::fighting {

MenuMove readMenuMove(InputBits previous, InputBits current) {
    MenuMove m;
    // True only on the step a control goes down; holding it gives nothing more.
    const auto went = [&](InputBits bits) { return (current & bits) && !(previous & bits); };
    if (current & input::kRight) m.horizontal = 1;
    else if (current & input::kLeft) m.horizontal = -1;
    if (current & input::kUp) m.vertical = 1;
    else if (current & input::kDown) m.vertical = -1;
    m.horizontalPressed = m.horizontal != 0 && (went(input::kRight) || went(input::kLeft));
    m.verticalPressed = m.vertical != 0 && (went(input::kUp) || went(input::kDown));
    m.confirm = went(kMenuConfirm);
    m.cancel = went(kMenuCancel);
    return m;
}

namespace {

Vec2 centreOf(const SceneObject* object) {
    return UIRect::rectOf(object).centre();
}

}  // namespace

Selectable* findNeighbour(SceneObject* from, Vec3 direction, const std::vector<Ref<Selectable>>& candidates,
                          bool wrap) {
    if (!from) return nullptr;
    const float len = std::sqrt(direction.x * direction.x + direction.y * direction.y);
    // A zero direction has no neighbour, and leaving here also avoids dividing by zero.
    if (len <= 0) return nullptr;
    const Vec2 dir{direction.x / len, direction.y / len};
    const Vec2 origin = centreOf(from);
    Selectable* best = nullptr;
    float bestScore = std::numeric_limits<float>::max();
    Selectable* far = nullptr;
    float farScore = std::numeric_limits<float>::max();
    for (const Ref<Selectable>& ref : candidates) {
        Selectable* s = ref.get();
        if (!s || s->object() == from || !s->object()->activeInHierarchy()) continue;
        const Vec2 c = centreOf(s->object());
        const Vec2 d{c.x - origin.x, c.y - origin.y};
        const float along = d.x * dir.x + d.y * dir.y;
        const float across = std::fabs(d.x * dir.y - d.y * dir.x);
        // Centres within half a unit of level with the origin count as neither ahead nor behind.
        if (along > 0.5f) {
            // Straight ahead first: the side offset weighs more than the distance.
            const float score = along + across * 4;
            // The lowest score wins: 100 ahead and 0 aside scores 100, and beats 30 ahead and 20
            // aside, which scores 110.
            if (score < bestScore) bestScore = score, best = s;
        } else if (along < -0.5f) {
            // The wrap target: the same row or column, as far back as it goes.
            const float score = across * 4 + along;
            // Here along is negative, so farther back scores lower: in the same row, -300 beats
            // -100.
            if (score < farScore) farScore = score, far = s;
        }
    }
    if (best) return best;
    return wrap ? far : nullptr;
}

}  // namespace vp::fighting
