/*
 * Maps button names to panel switches, scene loads, browser pages and ad calls. Panel switches
 * work on the panels list, which start does not fill, so it must be filled beforehand, for
 * instance by fetchPanels. Ads and sound are optional: when a singleton is absent its step is
 * skipped and the rest of the button's work still happens.
 */
#include "shell/main_menu.h"

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/object.h"
#include "platform/engine/singleton.h"
#include "platform/engine/transform.h"
#include "platform/reflect/registry.h"
#include "platform/scene/scene_manager.h"
#include "platform/sdk/browser.h"
#include "services/ads_manager_wrapper.h"  // meets: AdsManagerWrapper's singleton
#include "services/store_links.h"          // meets: the store addresses of the settings
#include "shell/sound_manager.h"

namespace vorthane {

namespace {

// These are positions in panels, so reordering the menu's children changes which panel a button
// opens once fetchPanels has run.
constexpr int kHome = 0, kExit = 1, kSettings = 2, kInventory = 3;
const vp::Vec3 kHomeView{1.5f, -0.69f, 7.28f};
const vp::Vec3 kPanelView{1.5f, -0.5f, 7.8f};

AdsManagerWrapper* ads(const char* skipped) { return vp::instanceOr(AdsManagerWrapper::Instance, "MainMenu", skipped); }

}  // namespace

void MainMenu::start() {
    if (auto* a = ads("banner skipped")) a->ShowBanner(kBannerTop, kSmartBanner);
    vp::engine().setTimeScale(1);
}

void MainMenu::fetchPanels() {
    // Emptied first so that a repeated call does not list the children twice.
    panels.clear();
    for (vp::Transform* child : object()->transform().children()) panels.push_back(child->object());
}

void MainMenu::activatingPanels(int n) {
    // A bad index returns before anything changes, which leaves the current panel up instead of
    // hiding them all. With four panels, -1 and 4 are both refused.
    if (n < 0 || n >= static_cast<int>(panels.size())) {
        vp::log::error("MainMenu: no panel " + std::to_string(n));
        return;
    }
    for (size_t i = 0; i < panels.size(); ++i)
        if (vp::SceneObject* p = panels[i].get()) p->setActive(static_cast<int>(i) == n);
    if (vp::SceneObject* cam = vp::engine().findWithTag("MainCamera"))
        cam->transform().setPosition(n == kHome ? kHomeView : kPanelView);
}

void MainMenu::btnEvents(std::string name) {
    if (name == "Play") {
        vp::scenes().requestLoad(vp::scenes().activeIndex() + 1);
    } else if (name == "MoreApps") {
        vp::sdk::browser().open(moreAppsPage());
    } else if (name == "RateUs") {
        vp::sdk::browser().open(storePageOf(applicationBundleId()));
    } else if (name == "Settings") {
        if (auto* a = ads("banner not hidden")) a->HideBanner();
        activatingPanels(kSettings);
    } else if (name == "Exit") {
        // Exit swaps the top banner for the rectangle and adds an interstitial; Home below undoes
        // the swap, so the two branches must be changed together.
        if (auto* a = ads("exit ads skipped")) {
            a->HideBanner();
            a->ShowRectBanner(kBannerBottomLeft, kMediumRectangle);
            a->ShowInterstitial();
        }
        activatingPanels(kExit);
    } else if (name == "Home") {
        if (auto* a = ads("banner not restored")) {
            a->ShowBanner(kBannerTop, kSmartBanner);
            a->HideRectBanner();
        }
        activatingPanels(kHome);
    } else if (name == "Quit") {
        vp::engine().quit();
    } else if (name == "Inventory") {
        activatingPanels(kInventory);
    }
    // Outside the chain, so it runs after any branch, and also for a name that matched none.
    if (auto* sound = vp::instanceOr(SoundManager::Instance, "MainMenu", "button sound skipped"))
        sound->playButtonEffect();
}

VP_REGISTER(MainMenu) {
    type.base<vp::Behaviour>()
        .VP_FIELD(panels)
        .VP_METHOD(fetchPanels)
        .VP_METHOD(activatingPanels)
        .VP_METHOD(btnEvents);
}

}  // namespace vorthane
