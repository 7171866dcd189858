// FadeHandler: a screen transition run on request: the screen is covered, held and uncovered
// on the shared fader while faderObject is shown.
#pragma once

#include <functional>

#include "platform/engine/behaviour.h"
#include "platform/engine/handle.h"
#include "platform/engine/object.h"

namespace vorthane {

class FadeHandler : public vp::Behaviour {
public:
    // Shown for the length of the transition.
    vp::Ref<vp::SceneObject> faderObject;

    FadeHandler();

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
