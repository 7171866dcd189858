// SkipButton: skipping a cut-scene blacks the screen at once and shows the menu half a second
// later. It leaves any pending scene change alone.
#pragma once

#include "platform/engine/behaviour.h"
#include "platform/engine/handle.h"
#include "platform/engine/object.h"

namespace vorthane {

class SkipButton : public vp::Behaviour {
public:
    // The black full-screen image.
    vp::Ref<vp::SceneObject> BlkImg;
    // The menu shown after skipping.
    vp::Ref<vp::SceneObject> menu;

    // Black now, the menu 0.5 s later (a second skip while waiting changes nothing).
    void skip();
    // Shows the menu.
    void enableMenu();
};

}  // namespace vorthane
