/*
 * Asks for consent when none is stored, then moves on to the loading scene. Both ways in, start
 * with a stored key and Ok on a press, start the ads and meet in leave, which hides the panel,
 * shows the logo and starts the timed routine. `leaving_` is set there and makes later presses of
 * Ok return at once.
 */
#include "shell/user_consent.h"

#include <string>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/settings.h"
#include "platform/engine/singleton.h"
#include "platform/prefs/prefs.h"
#include "platform/reflect/registry.h"
#include "platform/scene/scene_manager.h"
#include "platform/sdk/browser.h"
#include "services/ads_manager_wrapper.h"  // meets: AdsManagerWrapper's singleton
#include "services/fire_base_initialization.h"  // meets: FireBaseInitialization's singleton (analytics events)
#include "services/plugins_initialization.h"  // meets: PluginsInitialization's program-wide flags
#include "shell/progress_keys.h"
#include "shell/scene_numbers.h"

namespace vorthane {

namespace {

vp::Setting<std::string> kPrivacyPolicyUrl{"privacyPolicyUrl", "https://vorthane-prison.example.com/privacy"};

constexpr double kSplashSeconds = 8;
constexpr double kAfterAdSeconds = 3;

void startAds() {
    if (auto* ads = vp::instanceOr(AdsManagerWrapper::Instance, "UserConsent", "ads not started"))
        ads->initialize(PluginsInitialization::isConsent);
}

}  // namespace

void UserConsent::start() {
    // The key's presence alone counts as consent settled; its value is not read.
    if (vp::prefs().hasKey(keys::kUserConsent)) {
        startAds();
        leave();
    } else {
        setPanelShown(true);
    }
    vp::engine().setTimeScale(1);
}

void UserConsent::Ok() {
    // A second press while the splash runs changes nothing.
    if (leaving_) return;
    // Set before startAds, which hands this flag to the ads manager's initialize.
    PluginsInitialization::isConsent = true;
    startAds();
    vp::prefs().setInt(keys::kUserConsent, 1);
    // Without the analytics singleton only the event is lost; the way to the next scene goes on.
    if (auto* analytics = vp::instanceOr(FireBaseInitialization::instance, "UserConsent", "event dropped"))
        analytics->LogEvent("UserConsentAccept");
    vp::engine().setTimeScale(1);
    leave();
}

void UserConsent::PrivacyPolicy() { vp::sdk::browser().open(kPrivacyPolicyUrl.get()); }

void UserConsent::leave() {
    leaving_ = true;
    setPanelShown(false);
    if (splashLogo) splashLogo->setActive(true);
    startRoutine(LoadMainScene(), "LoadMainScene");
}

void UserConsent::setPanelShown(bool shown) {
    // The panel is found by position, so it must stay the first child of this object.
    if (vp::Transform* panel = object()->transform().child(0)) panel->object()->setActive(shown);
    else vp::log::error("UserConsent: no consent panel");
}

vp::Routine UserConsent::LoadMainScene() {
    co_await vp::waitSeconds(kSplashSeconds);
    // Without an ads manager the ad is left out, but the second wait still runs: 8 + 3 = 11 s in
    // either case.
    if (AdsManagerWrapper* ads = AdsManagerWrapper::Instance.get()) {
        ads->ShowAppOpen();
        // The waits count game time, so a time scale of 0 would hold up the next one. The scale
        // goes back to 1 before it begins.
        vp::engine().setTimeScale(1);
    }
    co_await vp::waitSeconds(kAfterAdSeconds);
    vp::engine().setTimeScale(1);
    vp::scenes().requestLoad(scene_numbers::kLoading);
}

VP_REGISTER(UserConsent) {
    type.base<vp::Behaviour>()
        .VP_FIELD(splashLogo)
        .VP_METHOD(Ok)
        .VP_METHOD(PrivacyPolicy);
}

}  // namespace vorthane
