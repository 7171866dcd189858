// The driver's service commands: the ad network (fill, finishing or closing the ad on screen,
// what shows), analytics events, remote values, the browser, the content pack, the network and
// the local notifications scheduled.
#include <string>

#include "app/driver.h"
#include "platform/sdk/ad_network.h"
#include "platform/sdk/analytics_sink.h"
#include "platform/sdk/asset_delivery.h"
#include "platform/sdk/browser.h"
#include "platform/sdk/notifications.h"
#include "platform/sdk/remote_config.h"
#include "platform/sdk/services.h"

namespace vp {

namespace {

using Args = Driver::Args;
using sdk::AdFormat;

// Every handler below returns this when the words don't fit its form, so a malformed line comes
// back as an error answer that spells out the accepted form.
Answer usage(const char* text) { return Answer::error(std::string("usage: ") + text); }

// ads fill FORMAT|all on|off, ads finish, ads close.
Answer ads(Driver&, const Args& a) {
    auto& network = sdk::adNetwork();
    if (a.size() == 3 && a[0] == "fill") {
        // The state word is checked before the format is looked at, so past this line anything
        // other than "on" can only be "off".
        if (a[2] != "on" && a[2] != "off") return usage("ads fill FORMAT|all on|off");
        const bool fills = a[2] == "on";
        const std::string name = script::unquote(a[1]);
        if (name == "all") {
            // Walks the enumerators by number from 0 up to but not including Count, which relies
            // on them being contiguous with Count last. The word "all" is handled before the name
            // lookup because it stands for no single format.
            for (int f = 0; f < static_cast<int>(AdFormat::Count); ++f) network.setFill(static_cast<AdFormat>(f), fills);
            return Answer::done();
        }
        // Left unset here; it is read only after formatFromName has returned true.
        AdFormat format;
        if (!sdk::formatFromName(name, format))
            return Answer::error("no ad format " + name +
                                 " (interstitial, rewarded, rewardedInterstitial, appOpen, banner, rectBanner, all)");
        network.setFill(format, fills);
        return Answer::done();
    }
    if (a.size() == 1 && (a[0] == "finish" || a[0] == "close")) {
        // Both calls report through their result whether there was an ad to act on, so finish and
        // close share one error for false.
        const bool done = a[0] == "finish" ? network.finish() : network.close();
        return done ? Answer::done() : Answer::error("no full-screen ad is on screen");
    }
    return usage("ads fill FORMAT|all on|off | ads finish | ads close");
}

// ad showing, ad banner, ad rectBanner.
Answer ad(Driver&, const Args& a) {
    auto& network = sdk::adNetwork();
    if (a.size() != 1) return usage("ad showing|banner|rectBanner");
    if (a[0] == "showing") {
        // The result may hold no format; that becomes none, so a script can tell it from a
        // format's name.
        auto format = network.showing();
        return format ? Answer::value(std::string(sdk::formatName(*format))) : Answer::none();
    }
    if (a[0] == "banner" || a[0] == "rectBanner") {
        // The test above let only two words through, so whatever is not "banner" here is
        // "rectBanner".
        auto banner = network.visibleBanner(a[0] == "banner" ? AdFormat::Banner : AdFormat::RectBanner);
        if (!banner) return Answer::value("hidden");
        // A visible banner answers with three parts split by blanks: "shown", its position and its
        // size. Without one the answer is the single word "hidden", not none.
        return Answer::value("shown " + std::string(sdk::positionName(banner->position())) + " " +
                             std::string(sdk::sizeName(banner->size())));
    }
    return usage("ad showing|banner|rectBanner");
}

// Answers true or false for whether the named event was logged. The name is unquoted first,
// because script words keep their quotes when a line is split.
Answer event(Driver&, const Args& a) {
    if (a.size() != 1) return usage("event NAME");
    return Answer::value(sdk::analytics().logged(script::unquote(a[0])) ? "true" : "false");
}

// Lists the logged events in the order the sink returns them, with one blank between names. With
// nothing logged the answer is an empty value, not none.
Answer events(Driver&, const Args& a) {
    if (!a.empty()) return usage("events");
    std::string out;
    for (const std::string& e : sdk::analytics().events()) {
        if (!out.empty()) out += ' ';
        out += e;
    }
    return Answer::value(out);
}

Answer remote(Driver&, const Args& a) {
    if (a.size() != 3 || a[0] != "set") return usage("remote set KEY VALUE");
    // Both words lose their quotes here, so a value containing blanks can be given as one quoted
    // word.
    sdk::remoteConfig().serve(script::unquote(a[1]), script::unquote(a[2]));
    return Answer::done();
}

// Answers the last address opened in quotes, or none while that text is empty.
Answer opened(Driver&, const Args& a) {
    if (!a.empty()) return usage("opened");
    const std::string& last = sdk::browser().lastOpened();
    return last.empty() ? Answer::none() : Answer::value(script::quote(last));
}

// pack ready|fail ERROR|pending: how the asset-delivery service answers pack requests from now on.
Answer pack(Driver&, const Args& a) {
    auto& delivery = sdk::assetDelivery();
    // Each form is matched on word count as well as name: "fail" without an error text, or "ready"
    // with an extra word, falls through to the usage error and leaves the delivery setting as it
    // was.
    if (a.size() == 1 && a[0] == "ready") delivery.setAnswer(sdk::AssetDelivery::Answer::Deliver);
    else if (a.size() == 1 && a[0] == "pending") delivery.setAnswer(sdk::AssetDelivery::Answer::Pending);
    else if (a.size() == 2 && a[0] == "fail") delivery.setAnswer(sdk::AssetDelivery::Answer::Fail, script::unquote(a[1]));
    else return usage("pack ready|fail ERROR|pending");
    return Answer::done();
}

// net online|offline: network reachability for every download and upload.
Answer net(Driver&, const Args& a) {
    // Other words are refused first; otherwise the comparison below would take a misspelt "online"
    // as offline.
    if (a.size() != 1 || (a[0] != "online" && a[0] != "offline")) return usage("net online|offline");
    sdk::setNetworkReachable(a[0] == "online");
    return Answer::done();
}

// notifications: the local notifications scheduled in this run, "TITLE"@MINUTES each.
Answer notifications(Driver&, const Args& a) {
    if (!a.empty()) return usage("notifications");
    std::string out;
    for (const sdk::LocalNotification& n : sdk::notifications().scheduled()) {
        if (!out.empty()) out += ' ';
        // Two entries titled Hi and Bye at 90 and 1.5 minutes print as "Hi"@90 "Bye"@1.5. Quoting
        // the title keeps its blanks apart from the blank between entries.
        out += script::quote(n.title) + "@" + script::formatDouble(n.minutes);
    }
    return Answer::value(out);
}

// Initialising this constant registers the set, so nothing here has to be called by name. The
// handlers are local to this source file, so a new one can be reached only once it is added to
// this list: addCommand for those that act, addQuery for those that answer a value.
[[maybe_unused]] const bool added = Driver::addCommandSet([](Driver& d) {
    d.addCommand("net", net);
    d.addQuery("notifications", notifications);
    d.addCommand("ads", ads);
    d.addQuery("ad", ad);
    d.addQuery("event", event);
    d.addQuery("events", events);
    d.addCommand("remote", remote);
    d.addQuery("opened", opened);
    d.addCommand("pack", pack);
});

}  // namespace

}  // namespace vp
