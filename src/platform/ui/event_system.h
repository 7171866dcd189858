// EventSystem: turns the input model's pointer, touches and keys into UI events, once a frame in
// the input phase (after the input snapshot is latched).
//
// The pointer goes to the topmost element that takes it: the highest canvas sort order first,
// then the element later in hierarchy order (drawn on top). Pointer down goes to the nearest
// handler from that element up its parents; up goes back to the object that got the down; click
// fires when the pointer comes up over the same handler that got the down; a press that moves
// begins a drag on the nearest drag handler. With touches on the screen each finger is its own
// pointer (id = finger id); without, the mouse is pointer -1.
//
// Keys: Return, KeypadEnter, Space and the controller's A button submit the selected object;
// the arrow keys and the controller stick ("Joypad Left-Right" / "Joypad Up-Down") move the
// selection to the nearest reachable selectable in that direction, repeating while held.
// UI events keep going at time scale 0 (they run on real time).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/handle.h"
#include "platform/engine/math.h"
#include "platform/ui/pointer_event.h"

namespace vp {

class SceneObject;
class UIElement;
class Selectable;

class EventSystem {
public:
    // Pixels a press must move before a drag begins (for handlers that use the threshold).
    float dragThreshold = 10.0f;
    // Seconds a held direction waits before repeating, then between repeats.
    float repeatDelay = 0.5f;
    float repeatInterval = 0.1f;
    // Off: keys and the stick neither move the selection nor submit.
    bool sendNavigationEvents = true;

    // Handles this frame's pointer, touches and keys (the input system of the frame calls this).
    void process();

    // The topmost element that takes the pointer at the screen point, or nullptr.
    UIElement* elementAt(Vec2 screen) const;
    // Whether the pointer (the mouse, or any touch of this frame) is over an element.
    bool isPointerOverUI() const;
    // Whether pointer `pointerId` (-1 the mouse, else a finger id) is over an element.
    bool isPointerOverUI(int pointerId) const;
    // Whether a tap at the object's centre would reach it: false with `why` when it is missing,
    // not active, not interactable, has no rectangle on the screen or is covered there by
    // something that takes the pointer.
    bool clickable(SceneObject* object, std::string& why) const;
    // The centre of the object's rectangle in screen pixels; (0, 0) with an error when it has none.
    Vec2 centreOf(SceneObject* object) const;

    // The selected object (nullptr when none, or when it is gone).
    SceneObject* selected() const { return selected_.get(); }
    // Selects an object (nullptr to clear).
    void setSelected(SceneObject* object);
    // Submits the selected object as the submit key would; false when nothing took it.
    bool submit();
    // Moves the selection one step as a navigation key would; false when it could not move.
    bool move(Vec2 direction);

    // Forgets pointers, presses and the selection (tests, driver restarts).
    void reset();

private:
    struct Pointer {
        int id = -1;
        bool down = false;
        Vec2 position{0.0f, 0.0f};
        Vec2 pressPosition{0.0f, 0.0f};
        Ref<SceneObject> press;      // got the pointer down (or the click handler when none)
        Ref<SceneObject> clickOn;    // the click handler found at the press
        Ref<SceneObject> drag;       // the drag handler found at the press
        bool dragging = false;
        bool seen = false;
    };

    Pointer& pointer(int id);
    void pointerDown(Pointer& p, Vec2 position);
    void pointerMove(Pointer& p, Vec2 position);
    void pointerUp(Pointer& p, Vec2 position, bool canceled);
    PointerEvent eventFor(const Pointer& p, Vec2 delta, SceneObject* hit) const;
    void navigate();
    Selectable* selectedSelectable() const;
    bool reachable(Selectable* s) const;

    std::vector<Pointer> pointers_;
    Ref<SceneObject> selected_;
    Vec2 heldDirection_{0.0f, 0.0f};
    double nextRepeat_ = 0;
    bool processing_ = false;
    bool resetRequested_ = false;
};

// The process-wide event system.
EventSystem& eventSystem();
// Adds the event system to the engine's input phase (once; a second call changes nothing).
// The app orders it after the input model's beginFrame.
void installEventSystem();
// The name of its engine system, to remove it.
inline constexpr std::string_view kEventSystemName = "ui.eventSystem";

}  // namespace vp
