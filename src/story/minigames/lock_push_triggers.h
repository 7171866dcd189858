// LockPushTriggers: one pin of the lock. The pick's tip (a 2D body tagged "Liver") touching its
// trigger rectangle sets it rising towards its set position; the first time it is nearly there
// it counts once with the PickLock above it.
#pragma once

#include "platform/engine/behaviour.h"
#include "platform/engine/handle.h"
#include "platform/ui/ui_rect.h"

namespace vorthane {

class PickLock;

class LockPushTriggers : public vp::Behaviour {
public:
    // Rise rate: the fraction of the remaining distance covered per second.
    float speed = 6;
    // The lock game this pin belongs to (found among its parents when enabled).
    vp::Ref<PickLock> pickLock;
    // The pin is rising.
    bool isMove = false;

    // Not rising; remembers its rectangle and finds its PickLock.
    void onEnable() override;
    // The pick's tip: the pin rises, with the pin sound.
    void onTriggerEnter2D(vp::Collider2D* other) override;
    // Rises one frame's worth; counts once when it is nearly set.
    void update() override;

    // Whether the pin has been counted.
    bool done() const { return isDone; }

private:
    bool isDone = false;
    vp::Ref<vp::UIRect> rect;
};

}  // namespace vorthane
