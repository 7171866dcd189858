// FadeEnable: the screen transition of FadeHandler, run each time its object is enabled
// (and on request).
#pragma once

#include <functional>

#include "platform/engine/behaviour.h"
#include "platform/engine/handle.h"
#include "platform/engine/object.h"

namespace vorthane {

class FadeEnable : public vp::Behaviour {
public:
    // Shown for the length of the transition.
    vp::Ref<vp::SceneObject> faderObject;

    FadeEnable();

    // Runs the transition.
    void onEnable() override;
    // Shows faderObject and covers the screen over 1 s; uncovers it from 1.5 s to 2.5 s and hides
    // faderObject at 3.5 s (game time; fades queue behind earlier ones on the shared fader).
    void FadingIn();

private:
    // Holds the cover, queues the uncovering, then hides faderObject.
    vp::Routine FadingOut();
    // The show-logo step queued around the held cover.
    std::function<void()> showLogoAction_;
};

}  // namespace vorthane
