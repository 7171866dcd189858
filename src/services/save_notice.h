// SaveNotice: tells the player, once a run, that progress cannot be saved and why (a data folder
// that cannot be written, a full disk). The notice is a panel of the services canvas, shown like
// the other notices there and closed with its OK button.
#pragma once

#include "platform/engine/behaviour.h"
#include "platform/engine/handle.h"
#include "platform/engine/object.h"
#include "platform/ui/text.h"

namespace vorthane {

class SaveNotice : public vp::Behaviour {
public:
    // The notice panel, hidden until needed.
    vp::Ref<vp::SceneObject> Panel;
    // The panel's message: what went wrong.
    vp::Ref<vp::Text> Message;
    // Set once the notice has been shown in this run (tests clear it).
    static bool Shown;

    // Each frame until shown: when the progress store reports that it cannot save, fills in the
    // message and shows the panel.
    void update() override;
};

}  // namespace vorthane
