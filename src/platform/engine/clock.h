// The wall clock: the date and time of day, local and UTC, either the system's or one that was
// set (the driver's --clock) and then moves only when advanced (by each frame's real time).
#pragma once

#include <string>
#include <string_view>

namespace vp {

// A moment broken down into calendar fields.
struct DateTime {
    int year = 1970, month = 1, day = 1;  // month 1..12, day 1..31
    int hour = 0, minute = 0, second = 0;
    int millisecond = 0;
    int dayOfWeek = 4;  // 0 Sunday .. 6 Saturday

    bool operator==(const DateTime&) const = default;
};

class WallClock {
public:
    // Sets the clock from "YYYY-MM-DDTHH:MM[:SS[.fraction]]", a local time in the process's time
    // zone, or with "Z", "+HH:MM", "+HHMM" or "+HH" (or "-") for a time at that offset from UTC.
    // On bad input returns false and leaves the clock as it was.
    bool setFromIso(std::string_view iso);
    // Sets the clock to a moment in seconds since the Unix epoch (UTC).
    void setUtcSeconds(double seconds);
    // Moves a set clock on by `seconds`; the system clock moves by itself and ignores this.
    void advance(double seconds);
    // Reads std::chrono::system_clock from now on (the state at start-up).
    void useSystemClock();
    bool usingSystemClock() const { return system_; }

    // Seconds since the Unix epoch.
    double utcSeconds() const;
    // The moment in the process's time zone (as the TZ environment says at the time of the call).
    DateTime local() const;
    DateTime utc() const;
    // "YYYY-MM-DDTHH:MM:SSZ", with ".mmm" before the Z when the milliseconds are not 0.
    std::string isoUtc() const;

private:
    bool system_ = true;
    double utc_ = 0;
};

// The process's wall clock.
WallClock& wallClock();

}  // namespace vp
