// UpdateManager: the weekly refresh of the cross-promotion package. Once a week (by the day of
// the month, with the month-end rule) it raises `redownload`, which the scene binds to the
// initializer's DeleteAndRedownload.
#pragma once

#include "platform/engine/behaviour.h"
#include "platform/engine/scene_event.h"

namespace vorthane {

class UpdateManager : public vp::Behaviour {
public:
    // Raised when a refresh is due.
    vp::SceneEvent redownload;
    // Today's day of the month and this month (1..12), UTC, as of the last check.
    int date = 0;
    int month = 0;

    // The weekly check: the first run only remembers today; later runs raise `redownload` once
    // seven or more days have passed since the last refresh.
    void CheckForDayUpdate();
    // Whether the stored day `weeklyUpdate` is the last day of `month` (then it starts over at 0).
    static bool isMonthEnd(int month, int weeklyUpdate);
};

}  // namespace vorthane
