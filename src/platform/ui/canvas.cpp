#include "platform/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/object.h"
#include "platform/input/input.h"
#include "platform/reflect/registry.h"

namespace vp {

namespace {
// The next enabled canvas strictly above `object`.
Canvas* canvasAbove(const SceneObject* object) {
    const Transform* p = object ? object->transform().parent() : nullptr;
    return p ? Canvas::of(p->object()) : nullptr;
}
}  // namespace

Vec2 Canvas::screenSize() {
    return Vec2(static_cast<float>(input().screenWidth()), static_cast<float>(input().screenHeight()));
}

Canvas* Canvas::of(const SceneObject* object) {
    for (const SceneObject* o = object; o; o = o->transform().parent() ? o->transform().parent()->object() : nullptr)
        for (Canvas* c : o->getComponents<Canvas>())
            if (c->enabled()) return c;
    return nullptr;
}

bool Canvas::isRootCanvas() const { return canvasAbove(object()) == nullptr; }

const Canvas* Canvas::rootCanvas() const {
    const Canvas* c = this;
    while (const Canvas* up = canvasAbove(c->object())) c = up;
    return c;
}

float Canvas::scaleFactor() const {
    const Canvas* root = rootCanvas();
    if (root->scaleMode == CanvasScaleMode::ConstantPixelSize)
        return root->scaleFactorConstant > 0 ? root->scaleFactorConstant : 1.0f;
    Vec2 screen = screenSize();
    Vec2 ref = root->referenceResolution;
    if (!(ref.x > 0) || !(ref.y > 0) || !(screen.x > 0) || !(screen.y > 0)) return 1.0f;
    float match = std::clamp(root->matchWidthOrHeight, 0.0f, 1.0f);
    float logW = std::log2(screen.x / ref.x);
    float logH = std::log2(screen.y / ref.y);
    return std::exp2(logW + (logH - logW) * match);
}

int Canvas::effectiveSortOrder() const {
    const Canvas* c = this;
    while (!c->overrideSorting) {
        const Canvas* up = canvasAbove(c->object());
        if (!up) break;
        c = up;
    }
    return c->sortOrder;
}

VP_REGISTER(CanvasScaleMode) { type.VP_ENUM(ConstantPixelSize).VP_ENUM(ScaleWithScreenSize); }

VP_REGISTER(Canvas) {
    type.base<Component>()
        .VP_FIELD(scaleMode)
        .VP_FIELD(referenceResolution)
        .VP_FIELD(matchWidthOrHeight)
        .VP_FIELD(scaleFactorConstant)
        .VP_FIELD(sortOrder)
        .VP_FIELD(overrideSorting)
        .VP_METHOD(scaleFactor)
        .VP_METHOD(effectiveSortOrder);
}

}  // namespace vp
