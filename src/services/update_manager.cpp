/*
 * Compares today's UTC day of the month with the stored day of the last refresh and raises
 * redownload when it is due. The check runs only when CheckForDayUpdate is called, as the class
 * has no per-frame method.
 */
#include "services/update_manager.h"

#include "platform/engine/clock.h"
#include "platform/prefs/prefs.h"
#include "platform/reflect/registry.h"
#include "shell/progress_keys.h"  // meets: the store's keys

namespace vorthane {

bool UpdateManager::isMonthEnd(int m, int weeklyUpdate) {
    switch (m) {
    case 1: case 3: case 5: case 7: case 8: case 10: case 12:
        return weeklyUpdate == 31;
    case 4: case 6: case 9: case 11:
        return weeklyUpdate == 30;
    case 2:
        return weeklyUpdate == 28 || weeklyUpdate == 29;
    default:
        return false;
    }
}

void UpdateManager::CheckForDayUpdate() {
    const vp::DateTime today = vp::wallClock().utc();
    date = today.day;
    month = today.month;
    vp::PrefsStore& store = vp::prefs();
    if (!store.hasKey(keys::kDailyCounter)) {
        store.setInt(keys::kDailyCounter, 0);
        store.setInt(keys::kWeeklyUpdate, date);
        return;
    }
    if (isMonthEnd(month, store.getInt(keys::kWeeklyUpdate))) store.setInt(keys::kWeeklyUpdate, 0);
    const int last = store.getInt(keys::kWeeklyUpdate);
    // With 3 stored, day 9 gives a difference of 6 and does nothing; day 10 gives 7, raises the
    // event and becomes the new stored day.
    if (date != last && date - last >= 7) {
        redownload.invoke();
        // The counter runs from 0 to 6 and then wraps: 6 + 1 gives 0.
        store.setInt(keys::kDailyCounter, (store.getInt(keys::kDailyCounter) + 1) % 7);
        store.save();
        store.setInt(keys::kWeeklyUpdate, date);
    }
}

VP_REGISTER(UpdateManager) {
    type.base<vp::Behaviour>().VP_FIELD(redownload).VP_FIELD(date).VP_FIELD(month).VP_METHOD(CheckForDayUpdate);
}

}  // namespace vorthane
