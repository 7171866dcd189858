// UserConsent: the consent screen of scene 0. Once consent is settled (now or on an earlier run)
// it starts the ads service, shows the splash and, 11 s later, leaves for the loading scene.
#pragma once

#include "platform/engine/behaviour.h"
#include "platform/engine/handle.h"
#include "platform/engine/object.h"

namespace vorthane {

class UserConsent : public vp::Behaviour {
public:
    // The splash logo shown while the leave-splash routine runs (optional).
    vp::Ref<vp::SceneObject> splashLogo;

    // Consent given on an earlier run: starts the ads and leaves; else shows the consent panel
    // (the first child). Time scale 1 either way.
    void start() override;

    // The accept button: records consent, starts the ads, logs "UserConsentAccept" and leaves.
    void Ok();
    // Opens the privacy-policy address (setting "privacyPolicyUrl") in the browser.
    void PrivacyPolicy();
    // 8 s, the app-open ad, 3 s, then scene 1.
    vp::Routine LoadMainScene();

private:
    void leave();
    void setPanelShown(bool shown);
    bool leaving_ = false;
};

}  // namespace vorthane
