// Pointer events and the interfaces a behaviour implements to receive them from the event
// system. A behaviour gets an event only while it is enabled on an active object; the event goes
// to the nearest object, from the one under the pointer up through its parents, that has a
// behaviour implementing the interface, and to every such behaviour on it.
#pragma once

#include "platform/engine/math.h"

namespace vp {

class SceneObject;

// What the event system knows about one pointer when it sends an event.
struct PointerEvent {
    Vec2 position{0.0f, 0.0f};       // screen pixels now, bottom-left origin
    Vec2 delta{0.0f, 0.0f};          // movement since the previous frame
    Vec2 pressPosition{0.0f, 0.0f};  // where the press began
    int pointerId = -1;              // the touch's finger id, -1 for a mouse without touches
    SceneObject* pressed = nullptr;  // the object that received the pointer down (nullptr: none)
    SceneObject* hit = nullptr;      // the object under the pointer now (nullptr: nothing)
    bool dragging = false;           // a drag has begun
};

// The pointer went down over the object.
class PointerDownHandler {
public:
    virtual ~PointerDownHandler() = default;
    // Sent to the nearest handler at the press.
    virtual void onPointerDown(const PointerEvent& event) = 0;
};

// The pointer that went down over the object came up (wherever it is now).
class PointerUpHandler {
public:
    virtual ~PointerUpHandler() = default;
    // Sent to the object that got the down.
    virtual void onPointerUp(const PointerEvent& event) = 0;
};

// The pointer went down and came up over the same object.
class PointerClickHandler {
public:
    virtual ~PointerClickHandler() = default;
    // Sent after the up, when it came up over the same handler.
    virtual void onPointerClick(const PointerEvent& event) = 0;
};

// A press that moved: begin once, drag on every move, end when the pointer comes up.
class DragHandler {
public:
    virtual ~DragHandler() = default;
    // The press moved past the threshold (or at all, without one).
    virtual void onBeginDrag(const PointerEvent& event) { (void)event; }
    // Every movement while dragging, the first included.
    virtual void onDrag(const PointerEvent& event) = 0;
    // The pointer came up (or was cancelled).
    virtual void onEndDrag(const PointerEvent& event) { (void)event; }
    // Whether the drag waits for the pointer to move past the event system's threshold (off:
    // it begins with the first movement).
    virtual bool useDragThreshold() const { return true; }
};

// The selected object was submitted (Return, Space, a controller's A button).
class SubmitHandler {
public:
    virtual ~SubmitHandler() = default;
    // Sent to the selected object's handlers.
    virtual void onSubmit() = 0;
};

}  // namespace vp
