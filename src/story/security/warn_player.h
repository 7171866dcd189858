// WarnPlayer: while the prisoner stands in its volume, the HUD's alert line shows its text.
#pragma once

#include <string>

#include "platform/engine/behaviour.h"
#include "platform/engine/handle.h"
#include "platform/ui/text.h"

namespace vorthane {

class WarnPlayer : public vp::Behaviour {
public:
    // The text shown while the prisoner is inside.
    std::string AlertText;
    // The HUD text every warn trigger writes into (the HUD's alert line registers itself here).
    static inline vp::Ref<vp::Text> AlertTextObj;

    // The prisoner entered: the alert line shows AlertText.
    void onTriggerEnter(vp::Collider* other) override;
    // The prisoner left: the alert line is hidden.
    void onTriggerExit(vp::Collider* other) override;
};

// WarnPlayerText: on the HUD, names the text that warn triggers write into (it may start hidden)
// and registers it as WarnPlayer.AlertTextObj when created.
class WarnPlayerText : public vp::Behaviour {
public:
    // The HUD's alert line.
    vp::Ref<vp::Text> alertText;

    // Takes the shared slot with alertText.
    void awake() override;
};

}  // namespace vorthane
