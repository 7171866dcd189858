// The driver's autoplay command: `autoplay on|off` lets the beat 'em up's autoplay player
// (BrawlAutoplayNC) play the prisoner through the input devices, or stops it; `autoplay` alone
// answers "on" or "off". The player lives on a persistent object, "Autoplay", made the first
// time it is switched on, so it goes on playing across scene loads.
#include <string>

#include "app/driver.h"
#include "brawl/autoplay/brawl_autoplay_nc.h"
#include "platform/engine/engine.h"

namespace vp {

namespace {

vorthane::BrawlAutoplayNC* autoplayer() { return engine().findObjectOfType<vorthane::BrawlAutoplayNC>(true); }

Answer autoplay(Driver&, const Driver::Args& a) {
    if (a.empty()) {
        const vorthane::BrawlAutoplayNC* bot = autoplayer();
        const bool on = bot && bot->enabled() && bot->object()->activeInHierarchy();
        return Answer::value(script::quote(on ? "on" : "off"));
    }
    if (a.size() != 1 || (a[0] != "on" && a[0] != "off")) return Answer::error("usage: autoplay on|off");
    vorthane::BrawlAutoplayNC* bot = autoplayer();
    if (a[0] == "off") {
        if (bot) bot->setEnabled(false);
        return Answer::done();
    }
    if (!bot) {
        SceneObject* holder = engine().createObject("Autoplay");
        engine().dontDestroyOnLoad(holder);
        bot = holder->addComponent<vorthane::BrawlAutoplayNC>();
    }
    bot->object()->setActive(true);
    bot->setEnabled(true);
    return Answer::done();
}

const bool kAutoplayCommands = Driver::addCommandSet([](Driver& d) { d.addQuery("autoplay", autoplay); });

}  // namespace

}  // namespace vp
