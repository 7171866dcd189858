/*
 * Keeps one clock for the services, advanced by unscaled frame time, and a list of one-shot timers
 * measured against it. install() hooks runServices() into the engine; setDataDir() and after()
 * call it themselves, so queuing a timer is enough to get it run. Each frame moves the clock,
 * gives three services their turn, then runs the due timers.
 */
#include "platform/sdk/services.h"

#include <algorithm>
#include <atomic>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/sdk/ad_network.h"
#include "platform/sdk/analytics_sink.h"
#include "platform/sdk/asset_delivery.h"
#include "platform/sdk/browser.h"
#include "platform/sdk/crash_reports.h"
#include "platform/sdk/notifications.h"
#include "platform/sdk/remote_config.h"

namespace vp::sdk {

namespace {

struct Timer {
    double due;
    uint64_t order;
    std::function<void()> task;
};

struct ServiceClock {
    std::string dataDir;
    double now = 0;
    uint64_t nextOrder = 0;
    std::vector<Timer> timers;
    bool installed = false;
};

std::atomic<bool> gReachable{true};

ServiceClock& clock() {
    static ServiceClock c;
    return c;
}

// Runs every timer that is due, in due-time order; timers a task adds run in a later pass when due.
void runServices() {
    ServiceClock& c = clock();
    c.now += engine().time().unscaledDeltaTime;
    analytics().pump();
    notifications().deliverDue();
    crashReports().advance();
    // A task that calls after(0) is served in the next pass of the same frame; the bound leaves
    // the rest of an endless chain to the next frame.
    for (int pass = 0; pass < 64; ++pass) {
        std::vector<Timer> due;
        // Timers still waiting move to the front, due ones to the tail. The tolerance absorbs
        // rounding: ten steps of 0.1 add up to just under 1.0, yet a timer due at 1.0 runs.
        auto split = std::stable_partition(c.timers.begin(), c.timers.end(),
                                           [&](const Timer& t) { return t.due > c.now + 1e-9; });
        if (split == c.timers.end()) return;
        // Due timers leave the shared list before any runs, because a task may call after() and
        // reallocate it.
        due.assign(std::make_move_iterator(split), std::make_move_iterator(c.timers.end()));
        c.timers.erase(split, c.timers.end());
        std::sort(due.begin(), due.end(), [](const Timer& a, const Timer& b) {
            return a.due != b.due ? a.due < b.due : a.order < b.order;
        });
        for (Timer& t : due)
            if (t.task) t.task();
    }
}

}  // namespace

void setDataDir(std::string dir) {
    clock().dataDir = std::move(dir);
    install();
}

const std::string& dataDir() { return clock().dataDir; }

bool networkReachable() { return gReachable.load(); }

void setNetworkReachable(bool reachable) { gReachable = reachable; }

void install() {
    ServiceClock& c = clock();
    if (c.installed) return;
    c.installed = true;
    engine().addSystem(Phase::Services, "sdk.services", runServices);
}

void after(double realSeconds, std::function<void()> task) {
    install();
    ServiceClock& c = clock();
    // Negative delays count as 0, and so does NaN, thanks to the argument order of std::max. Equal
    // due times run in the order they were queued, through nextOrder.
    c.timers.push_back(Timer{c.now + std::max(0.0, realSeconds), c.nextOrder++, std::move(task)});
}

double serviceTime() { return clock().now; }

// The data folder and the installed flag stay, so the system is not added to the engine twice.
void resetAll() {
    ServiceClock& c = clock();
    c.timers.clear();
    c.now = 0;
    gReachable = true;
    adNetwork().reset();
    analytics().reset();
    remoteConfig().reset();
    browser().reset();
    assetDelivery().reset();
    notifications().reset();
    crashReports().reset();
}

}  // namespace vp::sdk
