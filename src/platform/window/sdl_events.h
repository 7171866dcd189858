// Feeds SDL's events to the input model and the engine: keys, mouse, touches, controller
// buttons and sticks, focus. Window-level events (close, F11, controllers plugged in) stay with
// the loop; this part needs no window, so tests can hand it made-up events.
#pragma once

#include <SDL.h>

#include <map>

#include "platform/engine/math.h"

namespace vp::window {

class SdlEventFeeder {
public:
    // The window's size in window units and in drawable pixels (they differ on dense screens).
    void setSizes(Vec2 windowSize, Vec2 drawableSize) {
        windowSize_ = windowSize;
        drawableSize_ = drawableSize;
    }
    // Applies one event: keys, buttons, pointer and touches to input(); focus lost or the app
    // going to the background pauses the engine and lets go of everything held, coming back
    // resumes it. Mouse events SDL makes up from touches are ignored (the touches carry them).
    void feed(const SDL_Event& event);

private:
    int fingerId(SDL_FingerID id);
    Vec2 mouse(int x, int y) const;

    Vec2 windowSize_{1280.0f, 720.0f};
    Vec2 drawableSize_{1280.0f, 720.0f};
    std::map<SDL_FingerID, int> fingers_;  // SDL's ids -> the input model's (1 upward; 0 is the mouse)
};

}  // namespace vp::window
