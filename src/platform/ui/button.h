// Button: runs its onClick event when pressed and released over it, or submitted while selected.
#pragma once

#include "platform/engine/scene_event.h"
#include "platform/ui/pointer_event.h"
#include "platform/ui/selectable.h"

namespace vp {

class Button : public Selectable, public PointerClickHandler, public SubmitHandler {
public:
    // The configured calls (scene files) and run-time listeners of a click.
    SceneEvent onClick;

    // Runs onClick when the button is interactable; returns whether it ran.
    bool click();

    // A click or a submit while selected: click().
    void onPointerClick(const PointerEvent& event) override;
    void onSubmit() override;
};

}  // namespace vp
