/*
 * Keeps timed notifications per channel, hands the due ones to a backend and carries the rest over
 * to the next run in a JSON file. schedule() and deliverDue() both change waiting_ and then write
 * it out whole through save(), while scheduled_ and delivered_ are histories of this run alone.
 * start() belongs before the first schedule(), because save() writes only what is in waiting_ and
 * would replace entries of an earlier run not yet loaded. The desktop backend finds its library
 * functions at the first delivery.
 */
#include "platform/sdk/notifications.h"

#include <dlfcn.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/engine/clock.h"
#include "platform/engine/log.h"
#include "platform/sdk/services.h"

namespace vp::sdk {

namespace {

namespace fs = std::filesystem;
constexpr double kCheckEvery = 1;      // wall seconds between looks at the waiting list
constexpr size_t kMaxWaiting = 64;     // a file holding more is cut to the soonest
constexpr size_t kMaxText = 512;

fs::path filePath() { return dataDir().empty() ? fs::path() : fs::path(dataDir()) / LocalNotifications::kFileName; }

// Cuts by bytes, so a multi-byte UTF-8 character may be split at the end; save() allows for that.
std::string clipped(std::string text) {
    if (text.size() > kMaxText) text.resize(kMaxText);
    return text;
}

}  // namespace

void LocalNotifications::schedule(std::string title, std::string body, double minutes, std::string channel) {
    if (!(minutes >= 0)) minutes = 0;  // NaN too
    // Caps the delay at 527040 minutes (366 days), which also makes infinity a finite due time and
    // keeps the cast to long long below in range.
    minutes = std::min(minutes, 60.0 * 24 * 366);
    LocalNotification n{clipped(std::move(title)), clipped(std::move(body)), clipped(std::move(channel)), minutes,
                        wallClock().utcSeconds() + minutes * 60};
    // The history takes its copy first: n is moved into waiting_ below, and the log line then
    // reads scheduled_.back().
    scheduled_.push_back(n);
    // Keeps at most one waiting entry per channel. It must run before the move, since the lambda
    // still reads n.channel.
    std::erase_if(waiting_, [&](const LocalNotification& w) { return w.channel == n.channel; });
    waiting_.push_back(std::move(n));
    save();
    log::info("Notification scheduled on channel " + log::escaped(scheduled_.back().channel) + " in " +
              std::to_string(static_cast<long long>(minutes)) + " minutes: " + log::escaped(scheduled_.back().title));
}

std::vector<LocalNotification> LocalNotifications::waiting() const {
    // Sorts a copy, so waiting_ itself stays in insertion order; the stable sort keeps that order
    // among entries due at the same second.
    std::vector<LocalNotification> out = waiting_;
    std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.dueUtc < b.dueUtc; });
    return out;
}

void LocalNotifications::start() {
    if (started_) return;
    started_ = true;
    load();
    // Zero lets the check below run at once instead of waiting out an interval.
    nextCheck_ = 0;
    deliverDue();
}

void LocalNotifications::deliverDue() {
    const double now = wallClock().utcSeconds();
    // A clock moved back starts the check interval again.
    if (now < nextCheck_ && nextCheck_ - now <= kCheckEvery) return;
    // After a check at 100 the next is due at 101: a call at 100.5 returns above, but if the clock
    // goes back to 50 the gap of 51 exceeds the interval and the check runs.
    nextCheck_ = now + kCheckEvery;
    bool changed = false;
    // The loop walks the sorted copy, so erasing from waiting_ does not disturb it, and the first
    // entry not yet due ends it.
    for (const LocalNotification& n : waiting()) {
        if (n.dueUtc > now) break;
        // Removed before the backend is called, so an entry that cannot be shown still counts as
        // delivered and is not tried again. Comparing the due time too spares a newer entry on the
        // same channel.
        std::erase_if(waiting_, [&](const LocalNotification& w) { return w.channel == n.channel && w.dueUtc == n.dueUtc; });
        delivered_.push_back(n);
        changed = true;
        const bool shown = backend_ && backend_(n);
        log::info("Notification " + std::string(shown ? "shown" : "due") + ": " + log::escaped(n.title));
    }
    if (changed) save();
}

void LocalNotifications::load() {
    const fs::path path = filePath();
    std::error_code ec;
    if (path.empty() || !fs::is_regular_file(path, ec)) return;
    // The limit is 65 * 512 * 4 = 133120 bytes; a larger file is ignored whole, before any of it
    // is read.
    if (fs::file_size(path, ec) > (kMaxWaiting + 1) * kMaxText * 4) {
        log::error("Notifications: " + path.string() + " is too large and is ignored");
        return;
    }
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    nlohmann::json doc = nlohmann::json::parse(text.str(), nullptr, false);
    if (!doc.is_array()) {
        log::error("Notifications: " + path.string() + " is not a list and is ignored");
        return;
    }
    for (const auto& e : doc) {
        // A missing key yields a null value here, which fails the type test, so the get calls
        // below cannot throw.
        if (!e.is_object() || !e.value("title", nlohmann::json()).is_string() ||
            !e.value("body", nlohmann::json()).is_string() || !e.value("channel", nlohmann::json()).is_string() ||
            !e.value("due", nlohmann::json()).is_number() || !e.value("minutes", nlohmann::json()).is_number()) {
            log::error("Notifications: an entry of " + path.string() + " is refused");
            continue;
        }
        LocalNotification n{clipped(e["title"].get<std::string>()), clipped(e["body"].get<std::string>()),
                            clipped(e["channel"].get<std::string>()), e["minutes"].get<double>(), e["due"].get<double>()};
        // When the file names a channel twice, the later entry wins.
        std::erase_if(waiting_, [&](const LocalNotification& w) { return w.channel == n.channel; });
        waiting_.push_back(std::move(n));
    }
    if (waiting_.size() > kMaxWaiting) {
        // Sorted by due time first, so that the resize drops the latest ones.
        waiting_ = waiting();
        waiting_.resize(kMaxWaiting);
    }
}

void LocalNotifications::save() const {
    const fs::path path = filePath();
    if (path.empty()) return;
    nlohmann::json doc = nlohmann::json::array();
    for (const LocalNotification& n : waiting_)
        doc.push_back({{"title", n.title}, {"body", n.body}, {"channel", n.channel}, {"minutes", n.minutes}, {"due", n.dueUtc}});
    // Written beside the real file and renamed over it, so a failed write leaves the previous list
    // intact. The inner block closes the stream before the rename.
    const fs::path part = path.string() + ".part";
    {
        std::ofstream out(part, std::ios::trunc);
        // With the replace handler, invalid UTF-8 such as a character split by clipped() is
        // written as a replacement character; the default handler would throw.
        out << doc.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
        if (!out.flush()) {
            log::error("Notifications: cannot write " + part.string());
            return;
        }
    }
    std::error_code ec;
    fs::rename(part, path, ec);
    if (ec) log::error("Notifications: cannot keep " + path.string() + ": " + ec.message());
}

// The file in the data folder stays, so a later start() loads its entries again.
void LocalNotifications::reset() {
    scheduled_.clear();
    waiting_.clear();
    delivered_.clear();
    backend_ = nullptr;
    started_ = false;
    nextCheck_ = 0;
}

LocalNotifications& notifications() {
    static LocalNotifications n;
    return n;
}

LocalNotifications::Backend desktopNotificationBackend(const std::string& appName) {
    // libnotify's C interface, looked up by name so that a machine without it runs the same; it is
    // opened (and the session bus asked for a service) at the first delivery, not at start-up.
    using InitFn = int (*)(const char*);
    using NewFn = void* (*)(const char*, const char*, const char*);
    using ShowFn = int (*)(void*, void**);
    using UnrefFn = void (*)(void*);
    using ServerInfoFn = int (*)(char**, char**, char**, char**);
    struct Desktop {
        bool looked = false;
        NewFn make = nullptr;
        ShowFn show = nullptr;
        UnrefFn unref = nullptr;
    };
    // Shared because std::function may be copied: every copy then uses the same single lookup.
    auto desktop = std::make_shared<Desktop>();
    return [desktop, appName](const LocalNotification& n) {
        Desktop& d = *desktop;
        if (!d.looked) {
            // Set before the attempt, so a failed lookup is final: make stays null and later
            // deliveries return false without trying again.
            d.looked = true;
            void* lib = dlopen("libnotify.so.4", RTLD_NOW | RTLD_LOCAL);
            if (!lib) return false;
            auto init = reinterpret_cast<InitFn>(dlsym(lib, "notify_init"));
            auto make = reinterpret_cast<NewFn>(dlsym(lib, "notify_notification_new"));
            auto show = reinterpret_cast<ShowFn>(dlsym(lib, "notify_notification_show"));
            auto info = reinterpret_cast<ServerInfoFn>(dlsym(lib, "notify_get_server_info"));
            // This function belongs to GObject, not libnotify; dlsym finds it because it also
            // searches the libraries the handle depends on.
            auto unref = reinterpret_cast<UnrefFn>(dlsym(lib, "g_object_unref"));
            if (!init || !make || !show || !info || !unref || !init(appName.c_str())) return false;
            // Only when a notification service answers on the session bus.
            char *name = nullptr, *vendor = nullptr, *version = nullptr, *protocol = nullptr;
            if (!info(&name, &vendor, &version, &protocol)) return false;
            d.make = make;
            d.show = show;
            d.unref = unref;
        }
        if (!d.make) return false;
        void* note = d.make(n.title.c_str(), n.body.c_str(), nullptr);
        if (!note) return false;
        const bool ok = d.show(note, nullptr) != 0;
        d.unref(note);
        return ok;
    };
}

}  // namespace vp::sdk
