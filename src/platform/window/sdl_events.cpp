/*
 * Translates SDL events one at a time into calls on the shared input model, and pauses or resumes
 * the engine with focus and app state. feed picks the call by event type, passing positions
 * through the sizes given to setSizes, so those have to be current before pointer or touch events
 * arrive. fingers_ carries touch ids from one event to the next, from finger down until finger up.
 */
#include "platform/window/sdl_events.h"

#include <algorithm>

#include "platform/engine/engine.h"
#include "platform/input/input.h"
#include "platform/window/sdl_input.h"

namespace vp::window {
namespace {

void setPaused(bool paused) {
    // Key releases that happen while the app is away may never arrive, so held keys are let go now
    // or they would stay down after the return.
    if (paused) input().releaseAll();
    // Losing focus and entering the background can both report the same pause; the comparison
    // passes on only real changes.
    if (engine().applicationPaused() != paused) engine().setApplicationPaused(paused);
}

}  // namespace

int SdlEventFeeder::fingerId(SDL_FingerID id) {
    if (auto it = fingers_.find(id); it != fingers_.end()) return it->second;
    // Takes the lowest id not in use: with fingers 1 and 2 down, lifting 1 makes the next new
    // finger 1 again. A finger already known keeps its id.
    int next = 1;
    while (std::any_of(fingers_.begin(), fingers_.end(), [&](const auto& f) { return f.second == next; })) ++next;
    fingers_[id] = next;
    return next;
}

Vec2 SdlEventFeeder::mouse(int x, int y) const {
    return windowToScreen({static_cast<float>(x), static_cast<float>(y)}, windowSize_, drawableSize_);
}

void SdlEventFeeder::feed(const SDL_Event& e) {
    Input& in = input();
    switch (e.type) {
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) setPaused(true);
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) setPaused(false);
            break;
        case SDL_APP_WILLENTERBACKGROUND: setPaused(true); break;
        case SDL_APP_DIDENTERFOREGROUND: setPaused(false); break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            if (auto key = keyFromScancode(e.key.keysym.scancode)) in.setKeyState(*key, e.type == SDL_KEYDOWN);
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            // The left button state travels with each motion, so a drag stays pressed while it
            // moves.
            in.setPointer(mouse(e.motion.x, e.motion.y), (e.motion.state & SDL_BUTTON_LMASK) != 0);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) break;
            bool down = e.type == SDL_MOUSEBUTTONDOWN;
            // SDL counts middle before right, while the input model's indices put right at 1 and
            // middle at 2.
            int index = e.button.button == SDL_BUTTON_LEFT     ? 0
                      : e.button.button == SDL_BUTTON_RIGHT    ? 1
                      : e.button.button == SDL_BUTTON_MIDDLE   ? 2
                      : e.button.button == SDL_BUTTON_X1       ? 3
                      : e.button.button == SDL_BUTTON_X2       ? 4 : -1;
            // The left button goes in as the pointer, with its position, as motion does; the
            // others are plain keys.
            if (index == 0) in.setPointer(mouse(e.button.x, e.button.y), down);
            else if (auto key = mouseButtonKey(index)) in.setKeyState(*key, down);
            break;
        }
        case SDL_MOUSEWHEEL:
            if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
            in.addScroll(e.wheel.preciseY);
            break;
        case SDL_FINGERDOWN:
            in.touchBegin(fingerId(e.tfinger.fingerId), touchToScreen({e.tfinger.x, e.tfinger.y}, drawableSize_));
            break;
        case SDL_FINGERMOTION:
            in.touchMove(fingerId(e.tfinger.fingerId), touchToScreen({e.tfinger.x, e.tfinger.y}, drawableSize_));
            break;
        case SDL_FINGERUP:
            in.touchEnd(fingerId(e.tfinger.fingerId), touchToScreen({e.tfinger.x, e.tfinger.y}, drawableSize_));
            // Erased only after the lookup above, which needs the entry to name the touch that
            // ends; from here the id can be reused.
            fingers_.erase(e.tfinger.fingerId);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            // An unplugged controller sends no more motion, so a stick held at that moment would
            // keep its last value unless it is centred here.
            in.setRawAxis("Joypad Left-Right", 0);
            in.setRawAxis("Joypad Up-Down", 0);
            in.setRawAxis("Joypad Look X", 0);
            in.setRawAxis("Joypad Look Y", 0);
            break;
        case SDL_CONTROLLERAXISMOTION:
            // Only the vertical axes are flipped, as SDL counts down as positive. Other axes, such
            // as the triggers, match no branch and are ignored.
            if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX)
                in.setRawAxis("Joypad Left-Right", stickValue(e.caxis.value, false));
            else if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY)
                in.setRawAxis("Joypad Up-Down", stickValue(e.caxis.value, true));
            else if (e.caxis.axis == SDL_CONTROLLER_AXIS_RIGHTX)
                in.setRawAxis("Joypad Look X", stickValue(e.caxis.value, false));
            else if (e.caxis.axis == SDL_CONTROLLER_AXIS_RIGHTY)
                in.setRawAxis("Joypad Look Y", stickValue(e.caxis.value, true));
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            if (auto key = keyFromControllerButton(e.cbutton.button)) in.setKeyState(*key, e.type == SDL_CONTROLLERBUTTONDOWN);
            break;
        default: break;
    }
}

}  // namespace vp::window
