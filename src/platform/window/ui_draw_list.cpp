#include "platform/window/ui_draw_list.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/engine/engine.h"
#include "platform/engine/object.h"
#include "platform/engine/transform.h"
#include "platform/ui/canvas.h"
#include "platform/ui/raw_image.h"

namespace vp::window {
namespace {

// A canvas that sorts on its own: a root, or a nested canvas with overrideSorting.
bool sortsOnItsOwn(const Canvas* canvas) {
    return canvas->live() && (canvas->isRootCanvas() || canvas->overrideSorting);
}

float scaleOf(const SceneObject* object) {
    if (const UIRect* r = object->getComponent<UIRect>()) return r->scaleFactor();
    const Canvas* canvas = Canvas::of(object);
    return canvas ? canvas->scaleFactor() : 1.0f;
}

// The list is refilled in place: entries past the old end are added, the rest are reset and
// keep their strings' storage, so a steady frame allocates nothing.
UiDrawItem& nextItem(std::vector<UiDrawItem>& out, size_t& used) {
    if (used == out.size()) out.emplace_back();
    UiDrawItem& item = out[used++];
    item.kind = UiDrawKind::Quad;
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
    return item;
}

void emit(const SceneObject* object, std::vector<UiDrawItem>& out, size_t& used) {
    for (const auto& component : object->components()) {
        const auto* element = dynamic_cast<const UIElement*>(component.get());
        if (!element || !component->alive() || !element->live()) continue;
        Color colour = element->drawColor();
        if (colour.a <= 0.0f) continue;
        const auto* text = dynamic_cast<const Text*>(element);
        if (text && text->text.empty()) continue;
        const size_t start = used;
        UiDrawItem& item = nextItem(out, used);
        item.rect = element->rect();
        item.colour = colour;
        if (text) {
            item.kind = UiDrawKind::Text;
            item.text = text->text;
            item.pixelSize = std::max(1, static_cast<int>(std::lround(text->fontSize * scaleOf(object))));
            item.bold = text->bold;
            item.mono = text->font.find("Mono") != std::string::npos;
            item.alignment = text->alignment;
        } else if (const auto* image = dynamic_cast<const Image*>(element)) {
            if (image->sprite) item.texture = image->sprite->texturePath;
            item.filled = image->type == ImageType::Filled;
            item.fillMethod = image->fillMethod;
            item.fillAmount = image->fill();
            item.fillOrigin = image->fillOrigin;
            item.fillClockwise = image->fillClockwise;
            if (item.filled && item.fillAmount <= 0.0f) {
                used = start;
                continue;
            }
            Vec2 screen = Canvas::screenSize();
            Vec2 size = item.rect.size();
            bool coversScreen = size.x >= screen.x && size.y >= screen.y;
            bool radial = item.filled && item.fillMethod == FillMethod::Radial360;
            if (item.texture.empty() && !coversScreen && !radial)
                item.cornerRadius = std::min(kCornerRadius * scaleOf(object), std::min(size.x, size.y) * 0.5f);
        } else if (const auto* raw = dynamic_cast<const RawImage*>(element)) {
            item.texture = raw->texture;
        }
    }
}

void walk(const SceneObject* object, const Canvas* group, std::vector<UiDrawItem>& out, size_t& used) {
    if (!object->activeInHierarchy()) return;
    const Canvas* own = object->getComponent<Canvas>();
    if (own && own != group && own->live() && own->overrideSorting) return;  // drawn as its own group
    emit(object, out, used);
    for (const Transform* child : object->transform().children()) walk(child->object(), group, out, used);
}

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
    size_t used = 0;
    for (const Canvas* canvas : groups) walk(canvas->object(), canvas, out, used);
    out.resize(used);
}

void appendQuadTriangles(const UiDrawItem& item, std::vector<UiVertex>& out) {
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
