// Slider: a value between minValue and maxValue set by dragging along the rectangle (or by
// navigation moves along its direction while selected). It keeps its fill and handle rectangles
// anchored to the value, for the front end to draw.
#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "platform/engine/handle.h"
#include "platform/engine/scene_event.h"
#include "platform/ui/pointer_event.h"
#include "platform/ui/selectable.h"
#include "platform/ui/ui_rect.h"

namespace vp {

// The way a slider's value grows.
enum class SliderDirection : uint8_t { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

class Slider : public Selectable, public DragHandler {
public:
    // The ends of the range (minValue at the start of the direction).
    float minValue = 0.0f;
    float maxValue = 1.0f;
    // Kept in minValue..maxValue (and whole with wholeNumbers) by every setter; a value written
    // straight in is brought back into range when the slider is next enabled or set.
    float value = 0.0f;
    // Values are rounded to whole numbers.
    bool wholeNumbers = false;
    // The way the value grows on the screen.
    SliderDirection direction = SliderDirection::LeftToRight;
    // Stretched from the low end up to the value (optional).
    Ref<UIRect> fillRect;
    // Anchored at the value (optional).
    Ref<UIRect> handleRect;
    // Configured calls run on every change; a call without an argument gets the new value.
    SceneEvent onValueChanged;

    // Sets the value (clamped, rounded with wholeNumbers); on a change runs onValueChanged and
    // the value listeners.
    void setValue(float v);
    // Sets the value as setValue does, telling nobody.
    void setValueWithoutNotify(float v);
    // The value as 0..1 between minValue and maxValue.
    float normalizedValue() const;
    void setNormalizedValue(float t);
    // Adds a listener that gets the new value on each change; returns its token.
    int addValueListener(std::function<void(float)> listener);
    // Removes the listener added under `token`.
    void removeValueListener(int token);

    // Brings a value written straight in back into range, without telling anybody.
    void onEnable() override;
    // A press or a drag sets the value at the pointer, from the first pixel of movement.
    void onPointerDown(const PointerEvent& event) override;
    void onDrag(const PointerEvent& event) override;
    bool useDragThreshold() const override { return false; }
    // A move along the direction steps the value (1 with wholeNumbers, else a tenth of the range).
    bool onMove(Vec2 dir) override;

private:
    float clampValue(float v) const;
    bool horizontal() const;
    bool reversed() const;
    void setFromPointer(Vec2 screen);
    void set(float v, bool notify);
    void updateVisuals();

    std::vector<std::pair<int, std::function<void(float)>>> listeners_;
    int nextToken_ = 1;
};

}  // namespace vp
