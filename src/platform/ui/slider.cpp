/*
 * Keeps a slider's value, its fill and handle, and its listeners in step. Pointer presses, drags,
 * navigation moves and code all reach set(), which clamps the value, moves the visuals and then
 * notifies if the value changed. Visuals go first, so a listener already sees anchors that match
 * the new value.
 */
#include "platform/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/object.h"
#include "platform/reflect/registry.h"

namespace vp {

float Slider::clampValue(float v) const {
    // The ends may be given in either order, but std::clamp needs the lower one first.
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    // NaN fails both comparisons in std::clamp and would pass through it, so it becomes the low
    // end.
    if (std::isnan(v)) v = lo;
    v = std::clamp(v, lo, hi);
    // Rounding can leave the range: in 0.5..3.7, 3.6 rounds to 4 and is brought back to 3.
    if (wholeNumbers) v = std::clamp(std::round(v), std::ceil(lo), std::floor(hi));
    return v;
}

bool Slider::horizontal() const {
    return direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft;
}

bool Slider::reversed() const {
    return direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
}

void Slider::set(float v, bool notify) {
    float next = clampValue(v);
    bool changed = next != value;
    value = next;
    // Runs even for an unchanged value, because the range or direction may have changed since.
    updateVisuals();
    if (!changed || !notify) return;
    // Configured calls without an argument receive the value.
    for (const EventCall& call : onValueChanged.calls) {
        EventCall withValue = call;
        if (withValue.argument.isNone()) withValue.argument = Value(next);
        runEventCall(withValue);
    }
    if (onValueChanged.listenerCount() > 0) {
        // Only the event's own run-time listeners: its calls already ran with the value.
        std::vector<EventCall> calls = std::move(onValueChanged.calls);
        onValueChanged.calls.clear();
        onValueChanged.invoke();
        onValueChanged.calls = std::move(calls);
    }
    // A listener may add or remove listeners, so the loop walks a copy; one removed meanwhile
    // still gets this call.
    auto snapshot = listeners_;
    for (auto& [token, listener] : snapshot)
        if (listener) listener(next);
}

void Slider::setValue(float v) { set(v, true); }

void Slider::setValueWithoutNotify(float v) { set(v, false); }

float Slider::normalizedValue() const {
    if (minValue == maxValue) return 0.0f;
    return inverseLerp(minValue, maxValue, value);
}

void Slider::setNormalizedValue(float t) { setValue(lerp(minValue, maxValue, t)); }

int Slider::addValueListener(std::function<void(float)> listener) {
    listeners_.emplace_back(nextToken_, std::move(listener));
    return nextToken_++;
}

void Slider::removeValueListener(int token) {
    std::erase_if(listeners_, [token](const auto& l) { return l.first == token; });
}

void Slider::updateVisuals() {
    float t = normalizedValue();
    // RightToLeft at 0.3 gives t = 0.7: the fill spans 0.7..1 and the handle sits at 0.7. Anchors
    // across the axis stay untouched.
    if (reversed()) t = 1.0f - t;
    int axis = horizontal() ? 0 : 1;
    if (UIRect* fill = fillRect.get()) {
        Vec2 lo = fill->anchorMin, hi = fill->anchorMax;
        lo[axis] = reversed() ? t : 0.0f;
        hi[axis] = reversed() ? 1.0f : t;
        fill->anchorMin = lo;
        fill->anchorMax = hi;
    }
    if (UIRect* handle = handleRect.get()) {
        Vec2 lo = handle->anchorMin, hi = handle->anchorMax;
        lo[axis] = t;
        hi[axis] = t;
        handle->anchorMin = lo;
        handle->anchorMax = hi;
    }
}

void Slider::onEnable() {
    setValueWithoutNotify(value);
    Selectable::onEnable();
}

void Slider::setFromPointer(Vec2 screen) {
    ScreenRect r = UIRect::rectOf(object());
    int axis = horizontal() ? 0 : 1;
    // Written as a negation so that a NaN size is refused along with an empty one, before the
    // division.
    if (!(r.size()[axis] > 0)) return;
    // On a rectangle from 200 to 600, a pointer at 300 gives 0.25, or 0.75 when reversed; past an
    // end it holds that end.
    float t = clamp01((screen[axis] - r.min[axis]) / r.size()[axis]);
    if (reversed()) t = 1.0f - t;
    setNormalizedValue(t);
}

void Slider::onPointerDown(const PointerEvent& event) {
    Selectable::onPointerDown(event);
    if (isInteractable()) setFromPointer(event.position);
}

void Slider::onDrag(const PointerEvent& event) {
    if (isInteractable()) setFromPointer(event.position);
}

bool Slider::onMove(Vec2 dir) {
    if (!isInteractable()) return false;
    float along = horizontal() ? dir.x : dir.y;
    if (along == 0) return false;
    if (reversed()) along = -along;
    float step = wholeNumbers ? 1.0f : (maxValue - minValue) * 0.1f;
    setValue(value + (along > 0 ? step : -step));
    // The move counts as used even at the end of the range, where the value cannot change.
    return true;
}

VP_REGISTER(SliderDirection) { type.VP_ENUM(LeftToRight).VP_ENUM(RightToLeft).VP_ENUM(BottomToTop).VP_ENUM(TopToBottom); }

VP_REGISTER(Slider) {
    type.base<Selectable>()
        .VP_FIELD(minValue)
        .VP_FIELD(maxValue)
        .VP_FIELD(value)
        .VP_FIELD(wholeNumbers)
        .VP_FIELD(direction)
        .VP_FIELD(fillRect)
        .VP_FIELD(handleRect)
        .VP_FIELD(onValueChanged)
        .VP_METHOD(setValue)
        .VP_METHOD(setValueWithoutNotify)
        .VP_METHOD(normalizedValue)
        .VP_METHOD(setNormalizedValue);
}

}  // namespace vp
