// Selectable: the base of what the pointer presses and keyboard / controller navigation selects
// (buttons, sliders). It tints its target graphic by state: disabled, pressed, selected, normal.
#pragma once

#include "platform/engine/behaviour.h"
#include "platform/engine/handle.h"
#include "platform/engine/math.h"
#include "platform/ui/pointer_event.h"
#include "platform/ui/ui_element.h"

namespace vp {

class Selectable : public Behaviour, public PointerDownHandler, public PointerUpHandler {
public:
    // Off: takes no presses and shows disabledColor.
    bool interactable = true;
    // The graphic tinted by state; none means the first element on this object.
    Ref<UIElement> targetGraphic;
    // The tints of each state, laid over the graphic's own colour.
    Color normalColor{1.0f, 1.0f, 1.0f, 1.0f};
    Color pressedColor{0.784f, 0.784f, 0.784f, 1.0f};
    Color selectedColor{0.961f, 0.961f, 0.961f, 1.0f};
    Color disabledColor{0.784f, 0.784f, 0.784f, 0.5f};

    // The state a selectable shows.
    enum class State : uint8_t { Normal, Selected, Pressed, Disabled };

    // Enabled on an active object, interactable, and every canvas group above lets it be.
    bool isInteractable() const;
    // Whether a pointer that went down on it is still down.
    bool isPressed() const { return pressCount_ > 0; }
    // The state shown now.
    State currentState() const;
    // The graphic the state tints (targetGraphic, else the first element on this object).
    UIElement* graphic() const;
    // Applies the current state's colour to the graphic.
    void refreshTint();
    // Makes this the event system's selected object.
    void select();
    // A navigation move while selected; true when this selectable used it (a slider's step),
    // false to let the selection move.
    virtual bool onMove(Vec2 direction) {
        (void)direction;
        return false;
    }

    // Hooks: the tint follows the state every frame; disabling lets go of presses.
    void update() override { refreshTint(); }
    void onEnable() override { refreshTint(); }
    void onDisable() override;
    // A press on an interactable selectable selects it and shows pressedColor until it ends.
    void onPointerDown(const PointerEvent& event) override;
    void onPointerUp(const PointerEvent& event) override;

private:
    int pressCount_ = 0;
};

}  // namespace vp
