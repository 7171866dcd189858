#include "platform/window/ui_draw_list.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <typeinfo>

#include "platform/engine/engine.h"
#include "platform/engine/layers.h"
#include "platform/engine/object.h"
#include "platform/engine/transform.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/edge_pointer.h"
#include "platform/ui/raw_image.h"
#include "platform/ui/world_canvas.h"

namespace vp::window {
namespace {

// A canvas that sorts on its own: a root, or a nested canvas with overrideSorting.
bool sortsOnItsOwn(const Canvas* canvas) {
    return canvas->live() && (canvas->isRootCanvas() || canvas->overrideSorting) && !WorldCanvas::inWorld(canvas);
}

// What a component is to the draw list, as bits.
enum PartKind : uint8_t {
    kCanvasPart = 1,
    kGroupPart = 2,
    kRectPart = 4,
    kElementPart = 8,
    kTextPart = 16,
    kImagePart = 32,
    kRawImagePart = 64,
    kEdgePointerPart = 128,
};

// The kind of a component, worked out once per concrete type and then looked up: a UI tree
// holds only a handful of types, so a short list beats casting every component every frame.
uint8_t kindOf(const Component& component) {
    thread_local std::vector<std::pair<const std::type_info*, uint8_t>> known;
    const std::type_info* type = &typeid(component);
    for (const auto& [t, kind] : known)
        if (t == type) return kind;
    const Component* c = &component;
    uint8_t kind = 0;
    if (dynamic_cast<const Canvas*>(c)) kind |= kCanvasPart;
    if (dynamic_cast<const CanvasGroup*>(c)) kind |= kGroupPart;
    if (dynamic_cast<const UIRect*>(c)) kind |= kRectPart;
    if (dynamic_cast<const UIElement*>(c)) kind |= kElementPart;
    if (dynamic_cast<const Text*>(c)) kind |= kTextPart;
    if (dynamic_cast<const Image*>(c)) kind |= kImagePart;
    if (dynamic_cast<const RawImage*>(c)) kind |= kRawImagePart;
    if (dynamic_cast<const EdgePointer*>(c)) kind |= kEdgePointerPart;
    known.emplace_back(type, kind);
    return kind;
}

// The enabled canvas groups over the object being visited, one frame per object that has any,
// nearest last; an element's alpha folds them nearest first, in the order CanvasGroup::stateOf
// does, so the product is the same to the last bit.
class GroupStack {
public:
    void clear() {
        alphas_.clear();
        frames_.clear();
    }
    // How many objects with groups are on the stack.
    size_t depth() const { return frames_.size(); }
    // Adds one enabled group of the object whose visit began at `depthAtObject`.
    void add(const CanvasGroup& group, size_t depthAtObject) {
        if (frames_.size() == depthAtObject) frames_.push_back({alphas_.size(), false});
        alphas_.push_back(std::clamp(group.alpha, 0.0f, 1.0f));
        frames_.back().stop = frames_.back().stop || group.ignoreParentGroups;
    }
    // Drops the frames above `depth`.
    void popTo(size_t depth) {
        if (frames_.size() <= depth) return;
        alphas_.resize(frames_[depth].begin);
        frames_.resize(depth);
    }
    // The combined alpha over the current object.
    float alpha() const {
        float a = 1.0f;
        for (size_t f = frames_.size(); f-- > 0;) {
            const size_t end = f + 1 < frames_.size() ? frames_[f + 1].begin : alphas_.size();
            for (size_t i = frames_[f].begin; i < end; ++i) a *= alphas_[i];
            if (frames_[f].stop) break;
        }
        return a;
    }

private:
    struct Frame {
        size_t begin;  // first of the object's alphas
        bool stop;     // a group of the object ignores the groups above
    };
    std::vector<float> alphas_;
    std::vector<Frame> frames_;
};

// Walks each sorting canvas's tree once, handing every object's rectangle down to its children
// and keeping the canvas groups above it on a stack, so no element climbs its parent chain.
class ListBuilder {
public:
    // Refills `out` with the trees of `canvases`, in that order.
    void build(const std::vector<Canvas*>& canvases, std::vector<UiDrawItem>& out) {
        out_ = &out;
        used_ = 0;
        screen_ = Canvas::screenSize();
        for (const Canvas* canvas : canvases) drawTree(*canvas, nullptr, 0.0f);
        out.resize(used_);
        out_ = nullptr;
    }

    // A world canvas placed on a picture.
    struct Placed {
        const Canvas* canvas;
        WorldCanvasPlacement at;
    };
    // Refills `out` with the trees of `placed`, in that order, each in its own rectangle.
    void buildWorld(const std::vector<Placed>& placed, Vec2 picture, std::vector<UiDrawItem>& out) {
        out_ = &out;
        used_ = 0;
        screen_ = picture;
        for (const Placed& p : placed) {
            const size_t first = used_;
            drawTree(*p.canvas, &p.at.rect, p.at.scale);
            for (size_t i = first; i < used_; ++i) out[i].depth = p.at.depth;
        }
        out.resize(used_);
        out_ = nullptr;
    }

private:
    struct Element {
        const UIElement* element;
        uint8_t kind;
    };

    // Draws `canvas`'s tree; a world canvas's in `placedRect` at `placedScale`.
    void drawTree(const Canvas& canvas, const ScreenRect* placedRect, float placedScale) {
        const SceneObject* top = canvas.object();
        group_ = &canvas;
        // One root decides the scale of every object under this canvas.
        const Canvas* nearest = Canvas::of(top);
        scale_ = placedRect ? placedScale : nearest ? nearest->scaleFactor() : 1.0f;
        // A canvas drawn on its own inside a fitted box keeps the box's shrink.
        if (const UIRect* own = placedRect ? nullptr : top->getComponent<UIRect>(); own && nearest && !nearest->isRootCanvas())
            scale_ = own->scaleFactor();
        groups_.clear();
        pushGroupsAbove(*top);
        visit(*top, nullptr, placedRect);
    }

    // The groups of the objects above `object`, outermost first.
    void pushGroupsAbove(const SceneObject& object) {
        chain_.clear();
        for (const Transform* p = object.transform().parent(); p; p = p->parent()) chain_.push_back(p->object());
        for (auto it = chain_.rbegin(); it != chain_.rend(); ++it) {
            const size_t depth = groups_.depth();
            for (const auto& component : (*it)->components())
                if (component->alive() && (kindOf(*component) & kGroupPart)) addGroup(*component, depth);
        }
    }

    void addGroup(const Component& component, size_t depth) {
        const auto& group = static_cast<const CanvasGroup&>(component);
        if (group.enabled()) groups_.add(group, depth);
    }

    // Draws `object` and its subtree; `parentRect` is the parent's rectangle, nullptr at the top
    // of a canvas's tree, where `ownAtTop` (a world canvas's placed rectangle) stands in for it.
    void visit(const SceneObject& object, const ScreenRect* parentRect, const ScreenRect* ownAtTop = nullptr) {
        if (!object.activeInHierarchy()) return;
        const Canvas* firstCanvas = nullptr;
        const UIRect* ownRect = nullptr;
        const size_t depth = groups_.depth();
        const size_t firstElement = elements_.size();
        for (const auto& component : object.components()) {
            if (!component->alive()) continue;
            const uint8_t kind = kindOf(*component);
            if ((kind & kCanvasPart) && !firstCanvas) firstCanvas = static_cast<const Canvas*>(component.get());
            if ((kind & kRectPart) && !ownRect) ownRect = static_cast<const UIRect*>(component.get());
            if (kind & kGroupPart) addGroup(*component, depth);
            if (kind & kElementPart) elements_.push_back({static_cast<const UIElement*>(component.get()), kind});
        }
        const bool ownGroup = firstCanvas && firstCanvas != group_ && firstCanvas->live() && firstCanvas->overrideSorting;
        if (!ownGroup) {  // else drawn as its own group
            // A fitted box shrinks itself and everything on it.
            const float scaleAbove = scale_;
            if (ownRect && ownRect->fitMargin >= 0 && parentRect) scale_ *= ownRect->fitShrink(*parentRect, scale_);
            const ScreenRect rect = ownAtTop      ? *ownAtTop
                                    : !parentRect ? UIRect::rectOf(&object)
                                    : ownRect   ? ownRect->rectIn(*parentRect, scale_)
                                                : *parentRect;
            if (elements_.size() > firstElement) {
                const float alpha = groups_.alpha();
                for (size_t i = firstElement; i < elements_.size(); ++i)
                    emit(*elements_[i].element, elements_[i].kind, rect, alpha);
            }
            elements_.resize(firstElement);
            for (const Transform* child : object.transform().children()) visit(*child->object(), &rect);
            scale_ = scaleAbove;
        }
        elements_.resize(firstElement);
        groups_.popTo(depth);
    }

    void emit(const UIElement& element, uint8_t kind, const ScreenRect& rect, float groupAlpha) {
        if (!element.live()) return;
        const Color colour = element.drawColorIn(groupAlpha);
        if (colour.a <= 0.0f) return;
        if (kind & kTextPart) {
            const auto& text = static_cast<const Text&>(element);
            if (text.text.empty()) return;
            UiDrawItem& item = nextItem(rect, colour);
            item.kind = UiDrawKind::Text;
            item.text = text.text;
            item.pixelSize = std::max(1, static_cast<int>(std::lround(text.effectiveFontSize() * scale_)));
            item.bold = text.bold;
            item.mono = text.font.find("Mono") != std::string::npos;
            item.alignment = text.alignment;
        } else if (kind & kEdgePointerPart) {
            const EdgePlacement at = static_cast<const EdgePointer&>(element).placement();
            if (!at.shown) return;
            const Vec2 half = rect.size() * 0.5f;
            UiDrawItem& item = nextItem({at.centre - half, at.centre + half}, colour);
            item.shape = UiShape::Arrow;
            item.rotation = at.angle;
        } else if (kind & kImagePart) {
            const auto& image = static_cast<const Image&>(element);
            const bool filled = image.type == ImageType::Filled;
            const float amount = image.fill();
            if (filled && amount <= 0.0f) return;
            UiDrawItem& item = nextItem(rect, colour);
            if (image.sprite) item.texture = image.sprite->texturePath;
            item.filled = filled;
            item.fillMethod = image.fillMethod;
            item.fillAmount = amount;
            item.fillOrigin = image.fillOrigin;
            item.fillClockwise = image.fillClockwise;
            const Vec2 size = rect.size();
            const bool coversScreen = size.x >= screen_.x && size.y >= screen_.y;
            const bool radial = filled && item.fillMethod == FillMethod::Radial360;
            if (item.texture.empty() && !coversScreen && !radial)
                item.cornerRadius = std::min(kCornerRadius * scale_, std::min(size.x, size.y) * 0.5f);
        } else {
            UiDrawItem& item = nextItem(rect, colour);
            if (kind & kRawImagePart) item.texture = static_cast<const RawImage&>(element).texture;
        }
    }

    // The next entry, reset to a plain quad: the list is refilled in place, entries past the old
    // end are added and the rest keep their strings' storage, so a steady frame allocates nothing.
    UiDrawItem& nextItem(const ScreenRect& rect, Color colour) {
        if (used_ == out_->size()) out_->emplace_back();
        UiDrawItem& item = (*out_)[used_++];
        item.kind = UiDrawKind::Quad;
        item.rect = rect;
        item.colour = colour;
        item.texture.clear();
        item.filled = false;
        item.fillMethod = FillMethod::Horizontal;
        item.fillAmount = 1.0f;
        item.fillOrigin = 0;
        item.fillClockwise = true;
        item.cornerRadius = 0.0f;
        item.text.clear();
        item.pixelSize = 0;
        item.bold = false;
        item.mono = false;
        item.alignment = TextAnchor::UpperLeft;
        item.shape = UiShape::Rect;
        item.rotation = 0.0f;
        item.depth = 0.0f;
        return item;
    }

    std::vector<UiDrawItem>* out_ = nullptr;
    size_t used_ = 0;
    Vec2 screen_;
    const Canvas* group_ = nullptr;  // the sorting canvas being drawn
    float scale_ = 1.0f;             // its screen pixels per reference pixel
    GroupStack groups_;
    std::vector<Element> elements_;  // the current object's elements (a stack over the walk)
    std::vector<const SceneObject*> chain_;
};

}  // namespace

std::vector<UiDrawItem> buildUiDrawList() {
    std::vector<UiDrawItem> out;
    buildUiDrawList(out);
    return out;
}

void buildUiDrawList(std::vector<UiDrawItem>& out) {
    thread_local std::vector<Canvas*> groups;
    Canvas::liveCanvases(groups);
    std::erase_if(groups, [](const Canvas* c) { return !sortsOnItsOwn(c); });
    std::stable_sort(groups.begin(), groups.end(), [](const Canvas* a, const Canvas* b) {
        return a->effectiveSortOrder() < b->effectiveSortOrder();
    });
    thread_local ListBuilder builder;
    builder.build(groups, out);
}

void buildWorldCanvasList(const Mat4& view, const Mat4& projection, int width, int height, int32_t cullingMask,
                          std::vector<UiDrawItem>& out) {
    thread_local std::vector<ListBuilder::Placed> placed;
    placed.clear();
    for (const WorldCanvas* w : WorldCanvas::liveWorldCanvases()) {
        const SceneObject* object = w->object();
        if (!w->enabled() || !object->activeInHierarchy() || !(cullingMask & layerBit(object->layer))) continue;
        const Canvas* canvas = w->canvas();
        if (!canvas || !canvas->live()) continue;
        WorldCanvasPlacement at;
        if (w->place(view, projection, width, height, at)) placed.push_back({canvas, at});
    }
    // Far to near: nearer panels cover farther ones (they write no depth).
    std::stable_sort(placed.begin(), placed.end(),
                     [](const ListBuilder::Placed& a, const ListBuilder::Placed& b) { return a.at.distance > b.at.distance; });
    thread_local ListBuilder builder;
    builder.buildWorld(placed, {static_cast<float>(width), static_cast<float>(height)}, out);
}

namespace {

// An arrow's triangles: a head and a shaft pointing along +X inside `item`'s rectangle's
// shorter side, turned by its rotation about the centre.
void appendArrowTriangles(const UiDrawItem& item, std::vector<UiVertex>& out) {
    const Color& c = item.colour;
    const Vec2 mid = item.rect.centre();
    const float s = std::min(item.rect.size().x, item.rect.size().y) * 0.5f;
    if (!(s > 0.0f)) return;
    const float cs = std::cos(item.rotation), sn = std::sin(item.rotation);
    auto vertex = [&](float x, float y) {
        const Vec2 p = mid + Vec2(x * cs - y * sn, x * sn + y * cs) * s;
        out.push_back({p.x, p.y, 0.5f, 0.5f, c.r, c.g, c.b, c.a});
    };
    // Head: tip at the right edge, back at the centre line's left third.
    vertex(1.0f, 0.0f), vertex(-0.1f, 0.8f), vertex(-0.1f, -0.8f);
    // Shaft.
    vertex(-0.1f, 0.28f), vertex(-0.9f, 0.28f), vertex(-0.9f, -0.28f);
    vertex(-0.1f, 0.28f), vertex(-0.9f, -0.28f), vertex(-0.1f, -0.28f);
}

}  // namespace

void appendQuadTriangles(const UiDrawItem& item, std::vector<UiVertex>& out) {
    if (item.shape == UiShape::Arrow) {
        appendArrowTriangles(item, out);
        return;
    }
    const Color& c = item.colour;
    // Corners round against the whole rectangle, so a fill's cut edge stays straight.
    const Vec2 mid = item.rect.centre(), halfSize = item.rect.size() * 0.5f;
    auto vertex = [&](Vec2 p, Vec2 uv) {
        out.push_back({p.x, p.y, uv.x, uv.y, c.r, c.g, c.b, c.a, p.x - mid.x, p.y - mid.y, halfSize.x, halfSize.y,
                       item.cornerRadius});
    };
    Vec2 lo = item.rect.min, hi = item.rect.max;
    Vec2 uvLo{0.0f, 0.0f}, uvHi{1.0f, 1.0f};
    float amount = std::clamp(item.fillAmount, 0.0f, 1.0f);

    if (item.filled && item.fillMethod == FillMethod::Radial360) {
        if (amount <= 0.0f) return;
        Vec2 centre = item.rect.centre();
        Vec2 half = item.rect.size() * 0.5f;
        if (half.x <= 0 || half.y <= 0) return;
        // Angles measured on the unit square, so the corners sit at 45-degree steps.
        const float pi = std::numbers::pi_v<float>;
        static constexpr float kStartAngle[4] = {-0.5f, 0.0f, 0.5f, 1.0f};  // bottom, right, top, left (x pi)
        float start = kStartAngle[std::clamp(item.fillOrigin, 0, 3)] * pi;
        float sweep = amount * 2.0f * pi * (item.fillClockwise ? -1.0f : 1.0f);
        std::vector<float> steps{0.0f, 1.0f};
        constexpr int kSegments = 64;
        for (int i = 1; i < kSegments; ++i) {
            float t = static_cast<float>(i) / kSegments / amount;
            if (t < 1.0f) steps.push_back(t);
        }
        // Corners within the sweep, so the edge between two samples never cuts one off.
        for (int k = 0; k < 4; ++k) {
            float corner = (0.25f + 0.5f * k) * pi;
            float turn = (corner - start) * (sweep < 0 ? -1.0f : 1.0f);
            float t = std::fmod(turn + 8.0f * pi, 2.0f * pi) / std::abs(sweep);
            if (t > 0.0f && t < 1.0f) steps.push_back(t);
        }
        std::sort(steps.begin(), steps.end());
        auto edgePoint = [&](float t) {
            float a = start + sweep * t;
            Vec2 dir{std::cos(a), std::sin(a)};
            float reach = 1.0f / std::max(std::abs(dir.x), std::abs(dir.y));  // onto the unit square
            Vec2 unit = dir * reach;                                          // -1..1 each way
            return std::pair{centre + unit * half, (unit + Vec2(1.0f, 1.0f)) * 0.5f};
        };
        for (size_t i = 0; i + 1 < steps.size(); ++i) {
            auto [p0, uv0] = edgePoint(steps[i]);
            auto [p1, uv1] = edgePoint(steps[i + 1]);
            vertex(centre, {0.5f, 0.5f});
            vertex(p0, uv0);
            vertex(p1, uv1);
        }
        return;
    }
    if (item.filled && (item.fillMethod == FillMethod::Horizontal || item.fillMethod == FillMethod::Vertical)) {
        // Cut along x or y, from the start (origin 0) or the end (origin 1).
        const int axis = item.fillMethod == FillMethod::Horizontal ? 0 : 1;
        const float size = (hi[axis] - lo[axis]) * amount;
        if (item.fillOrigin == 1) {
            lo[axis] = hi[axis] - size;
            uvLo[axis] = 1.0f - amount;
        } else {
            hi[axis] = lo[axis] + size;
            uvHi[axis] = amount;
        }
    }
    if (hi.x <= lo.x || hi.y <= lo.y) return;
    vertex(lo, uvLo);
    vertex({hi.x, lo.y}, {uvHi.x, uvLo.y});
    vertex(hi, uvHi);
    vertex(lo, uvLo);
    vertex(hi, uvHi);
    vertex({lo.x, hi.y}, {uvLo.x, uvHi.y});
}

}  // namespace vp::window
