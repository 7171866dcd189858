/*
 * Works out how canvases nest, how large their reference pixels are on screen and in which order
 * they stand. Nesting is found by climbing the transform parents at each call, with nothing
 * cached, so a reparented or disabled canvas takes effect at once. Scale and reference size come
 * from the root canvas, while the sort order comes from the nearest canvas that overrides it, or
 * the root. Live canvases also keep themselves in a shared list, which liveCanvases() filters and
 * sorts.
 */
#include "platform/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/engine.h"
#include "platform/engine/object.h"
#include "platform/engine/transform.h"
#include "platform/input/input.h"
#include "platform/reflect/registry.h"

namespace vp {

namespace {

// The next enabled canvas strictly above `object`.
Canvas* canvasAbove(const SceneObject* object) {
    // The search starts at the parent, so a second canvas on the same object does not count as
    // being above.
    const Transform* p = object ? object->transform().parent() : nullptr;
    return p ? Canvas::of(p->object()) : nullptr;
}
}  // namespace

// Leaving here keeps the shared list from holding a pointer to a destroyed canvas.
Canvas::~Canvas() { liveListOf<Canvas>().leave(liveSlot_); }

void Canvas::liveChanged(bool nowLive) {
    liveListOf<Canvas>().set(this, liveSlot_, nowLive);
}

void Canvas::liveCanvases(std::vector<Canvas*>& out) {
    out.clear();
    LiveList<Canvas>& list = liveListOf<Canvas>();
    if (list.empty()) return;
    // A canvas's place in the hierarchy as the path of sibling indices from its root; the root's
    // index counts among the active scene's roots, then the persistent ones. Canvases are few and
    // sit near their roots, so the paths are short.
    struct Placed {
        Canvas* canvas;
        std::vector<int> path;
    };
    // Both buffers keep their memory between calls. `placed` does not shrink, so just its first
    // `count` entries belong to this call.
    thread_local std::vector<Placed> placed;
    thread_local std::vector<SceneObject*> roots;
    size_t count = 0;
    roots = engine().roots();
    for (Canvas* c : list.walk()) {
        if (!c->alive() || !c->live() || !c->object()->activeInHierarchy()) continue;
        if (count == placed.size()) placed.emplace_back();
        Placed& p = placed[count];
        p.canvas = c;
        p.path.clear();
        const Transform* t = &c->transform();
        // Climbing collects the indices from the canvas upwards, and the reverse below puts the
        // root first. A canvas on the third child of the second root gets {1, 2}; one on that root
        // itself gets {1} and sorts before it.
        for (; t->parent(); t = t->parent()) {
            const auto& siblings = t->parent()->children();
            p.path.push_back(static_cast<int>(std::find(siblings.begin(), siblings.end(), t) - siblings.begin()));
        }
        auto root = std::find(roots.begin(), roots.end(), t->object());
        // `count` has not moved yet, so the next canvas reuses this entry.
        if (root == roots.end()) continue;  // in a scene that is not drawn
        p.path.push_back(static_cast<int>(root - roots.begin()));
        std::reverse(p.path.begin(), p.path.end());
        ++count;
    }
    // Several canvases on one object keep their order on it.
    auto componentIndex = [](const Canvas* c) {
        const auto& components = c->object()->components();
        for (size_t i = 0; i < components.size(); ++i)
            if (components[i].get() == c) return i;
        return components.size();
    };
    std::sort(placed.begin(), placed.begin() + static_cast<std::ptrdiff_t>(count), [&](const Placed& a, const Placed& b) {
        if (a.path != b.path) return a.path < b.path;  // a prefix (an ancestor) comes first
        return componentIndex(a.canvas) < componentIndex(b.canvas);
    });
    for (size_t i = 0; i < count; ++i) out.push_back(placed[i].canvas);
}

Vec2 Canvas::screenSize() {
    return Vec2(static_cast<float>(input().screenWidth()), static_cast<float>(input().screenHeight()));
}

// A square screen is not upright.
bool Canvas::screenUpright() { return input().screenHeight() > input().screenWidth(); }

// Reads the root's sizes even when called on a nested canvas, so a whole tree shares one
// reference. Both upright components must be positive for that size to apply.
Vec2 Canvas::activeReferenceResolution() const {
    const Canvas* root = rootCanvas();
    const Vec2 upright = root->uprightReferenceResolution;
    if (upright.x > 0 && upright.y > 0 && screenUpright()) return upright;
    return root->referenceResolution;
}

// Disabled canvases are passed over and the climb goes on. With several enabled ones on an object,
// the first in component order wins.
Canvas* Canvas::of(const SceneObject* object) {
    for (const SceneObject* o = object; o; o = o->transform().parent() ? o->transform().parent()->object() : nullptr)
        for (Canvas* c : o->getComponents<Canvas>())
            if (c->enabled()) return c;
    return nullptr;
}

bool Canvas::isRootCanvas() const { return canvasAbove(object()) == nullptr; }

// The climb starts from this canvas even if it is disabled, so the result is not null.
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
    Vec2 ref = activeReferenceResolution();
    // Written as negated comparisons so that NaN is caught along with zero and negative sizes,
    // before the divisions and logarithms below.
    if (!(ref.x > 0) || !(ref.y > 0) || !(screen.x > 0) || !(screen.y > 0)) return 1.0f;
    // The smaller ratio wins so both sides fit: a 1600x1200 screen against 1920x1080 gives
    // min(0.83, 1.11) = 0.83.
    if (root->scaleMode == CanvasScaleMode::FitScreen) return std::min(screen.x / ref.x, screen.y / ref.y);
    float match = std::clamp(root->matchWidthOrHeight, 0.0f, 1.0f);
    // Blending logarithms makes doubling and halving cancel out: ratios 2 and 0.5 with a match of
    // 0.5 give a scale of 1, where a plain average would give 1.25.
    float logW = std::log2(screen.x / ref.x);
    float logH = std::log2(screen.y / ref.y);
    return std::exp2(logW + (logH - logW) * match);
}

int Canvas::effectiveSortOrder() const {
    const Canvas* c = this;
    // A nested canvas with sortOrder 5 and no override, under a root with 2, yields 2.
    while (!c->overrideSorting) {
        const Canvas* up = canvasAbove(c->object());
        if (!up) break;
        c = up;
    }
    return c->sortOrder;
}

VP_REGISTER(CanvasScaleMode) { type.VP_ENUM(ConstantPixelSize).VP_ENUM(ScaleWithScreenSize).VP_ENUM(FitScreen); }

VP_REGISTER(Canvas) {
    type.base<Component>()
        .VP_FIELD(scaleMode)
        .VP_FIELD(referenceResolution)
        .VP_FIELD(uprightReferenceResolution)
        .VP_FIELD(matchWidthOrHeight)
        .VP_FIELD(scaleFactorConstant)
        .VP_FIELD(sortOrder)
        .VP_FIELD(overrideSorting)
        .VP_METHOD(scaleFactor)
        .VP_METHOD(activeReferenceResolution)
        .VP_METHOD(effectiveSortOrder);
}

}  // namespace vp
