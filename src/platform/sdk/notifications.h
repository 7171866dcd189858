// LocalNotifications: the local-notification service. A notification is scheduled on a channel
// to be due some minutes from now (on the wall clock, so the driver's `clock` moves it); a new
// one on a channel replaces the one still waiting there. Waiting ones are kept in the data
// folder (notifications.json), so those that fall due while the game is closed are delivered at
// the next start, and those due while it runs as they fall due. Delivery goes to the backend (on
// a desktop the notification service when one answers; silently none otherwise).
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace vp::sdk {

struct LocalNotification {
    std::string title;
    std::string body;
    std::string channel;
    double minutes = 0;  // as scheduled
    double dueUtc = 0;   // wall-clock UTC seconds
};

class LocalNotifications {
public:
    // Shows one notification; false when it could not be shown.
    using Backend = std::function<bool(const LocalNotification&)>;
    static constexpr const char* kFileName = "notifications.json";

    // Schedules `title` / `body` on `channel`, due `minutes` from now (negative counts as 0).
    void schedule(std::string title, std::string body, double minutes, std::string channel);
    // Everything scheduled in this run, in order (the driver's `notifications`).
    const std::vector<LocalNotification>& scheduled() const { return scheduled_; }
    // The ones still waiting, soonest first.
    std::vector<LocalNotification> waiting() const;
    // Everything delivered in this run, in order.
    const std::vector<LocalNotification>& delivered() const { return delivered_; }

    // Takes the waiting ones an earlier run kept and delivers those already due (at start-up,
    // once the data folder is known); later calls do nothing.
    void start();
    // Delivers the waiting ones that are due (the Services phase calls it every frame).
    void deliverDue();
    // Where deliveries go (nullptr: none, they are only recorded).
    void setBackend(Backend backend) { backend_ = std::move(backend); }

    // Back to the state at start-up (tests): nothing scheduled, waiting or delivered, no backend.
    void reset();

private:
    void load();
    void save() const;
    std::vector<LocalNotification> scheduled_;
    std::vector<LocalNotification> waiting_;
    std::vector<LocalNotification> delivered_;
    Backend backend_;
    bool started_ = false;
    double nextCheck_ = 0;
};

// The process-wide service.
LocalNotifications& notifications();

// The desktop backend: libnotify (no build dependency), opened at the first delivery; without
// the library or a notification service on the session bus it shows nothing (false).
LocalNotifications::Backend desktopNotificationBackend(const std::string& appName);

}  // namespace vp::sdk
