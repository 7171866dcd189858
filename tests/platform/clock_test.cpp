/*
 * Drives a WallClock through ISO text, raw UTC seconds and simulated steps, then reads it back as
 * UTC, local time and text. The clock holds a moment in UTC and applies the time zone when text
 * without a zone is read or local time is asked for. Tests that depend on the zone therefore set
 * TZ through a scoped helper first and keep it in place until their last check. A table of good
 * and bad texts covers the parser, and the remaining tests cover the system clock, calendar
 * borders and times before 1970.
 */
#include "platform/engine/clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace {

constexpr double k20260315T10Z = 1773568800.0;  // 2026-03-15T10:00:00Z, a Sunday

// Sets TZ for one test and puts the old value back afterwards.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* tz) {
        // The old value is copied into a string before TZ is changed, because the pointer from
        // getenv may not survive setenv.
        if (const char* old = std::getenv("TZ")) old_ = old;
        set(tz);
    }
    // If TZ did not exist before, it is removed again, since an empty TZ is not the same as none.
    ~ScopedTimeZone() { old_ ? set(old_->c_str()) : unset(); }

    static void set(const char* tz) {
        ::setenv("TZ", tz, 1);
        ::tzset();
    }

private:
    static void unset() {
        ::unsetenv("TZ");
        ::tzset();
    }
    std::optional<std::string> old_;
};

// One row of the parser table. For refused texts utc is not compared.
struct IsoCase {
    const char* iso;
    bool ok;
    double utc;  // when ok
};

// POSIX time-zone strings need no time-zone database on the machine.
constexpr const char* kUtc = "UTC0";
// POSIX offsets count westward, so CET-1 means UTC+1. Summer time runs from the last Sunday in
// March to the last Sunday in October, ending at 03:00.
constexpr const char* kBerlin = "CET-1CEST,M3.5.0,M10.5.0/3";
// Five hours behind UTC, with summer time from the second Sunday in March to the first Sunday in
// November.
constexpr const char* kNewYork = "EST5EDT,M3.2.0,M11.1.0";
constexpr const char* kIndia = "IST-5:30";

// An offset is subtracted to reach UTC: 10:00 at +01:00 is 09:00Z, 3600 s less, and -05:30 adds
// 19800 s. Refused rows include days their month lacks, such as 29 February 1900, since that
// century year is no leap year.
const IsoCase kIsoCases[] = {
    {"2026-03-15T10:00:00Z", true, k20260315T10Z},
    {"2026-03-15T10:00:00", true, k20260315T10Z},  // local, and the test's zone is UTC
    {"2026-03-15T10:00Z", true, k20260315T10Z},
    {"2026-03-15T10:00:00+01:00", true, k20260315T10Z - 3600},
    {"2026-03-15T10:00:00+0100", true, k20260315T10Z - 3600},
    {"2026-03-15T10:00:00+01", true, k20260315T10Z - 3600},
    {"2026-03-15T10:00:00-0530", true, k20260315T10Z + 19800},
    {"2026-03-15T10:00:00-05:30", true, k20260315T10Z + 19800},
    {"2026-03-15T10:00:00+00:00", true, k20260315T10Z},
    {"2026-03-15T10:00:00.250Z", true, k20260315T10Z + 0.25},
    {"2026-03-15T10:00:00.5+02:00", true, k20260315T10Z + 0.5 - 7200},
    {"2026-03-15T10:00:00.123456789Z", true, k20260315T10Z + 0.123456789},
    {"2026-03-15T10:00:00.75", true, k20260315T10Z + 0.75},
    {"2024-02-29T00:00:00Z", true, 1709164800},
    {"2000-02-29T12:00:00Z", true, 951825600},
    {"1970-01-01T00:00:00Z", true, 0},
    {"1969-12-31T23:59:59Z", true, -1},
    {"2026-12-31T23:59:59Z", true, 1798761599},
    {"2026-13-15T10:00:00Z", false, 0},
    {"2026-00-15T10:00:00Z", false, 0},
    {"2026-02-29T10:00:00Z", false, 0},
    {"1900-02-29T10:00:00Z", false, 0},
    {"2026-04-31T10:00:00Z", false, 0},
    {"2026-03-00T10:00:00Z", false, 0},
    {"2026-03-15 10:00:00Z", false, 0},
    {"2026-03-15t10:00:00Z", false, 0},
    {"2026-03-1510:00:00Z", false, 0},
    {"2026-03-15", false, 0},
    {"2026-03-15T", false, 0},
    {"2026-03-15T10", false, 0},
    {"2026-3-15T10:00:00Z", false, 0},
    {"26-03-15T10:00:00Z", false, 0},
    {"garbage", false, 0},
    {"", false, 0},
    {"2026-03-15T10:00:00Zjunk", false, 0},
    {"2026-03-15T10:00:00junk", false, 0},
    {"2026-03-15T10:00:00 ", false, 0},
    {" 2026-03-15T10:00:00", false, 0},
    {"2026-03-15T24:00:00Z", false, 0},
    {"2026-03-15T10:60:00Z", false, 0},
    {"2026-03-15T10:00:60Z", false, 0},
    {"2026-03-15T10:00:00.Z", false, 0},
    {"2026-03-15T10:00:00.", false, 0},
    {"2026-03-15T10:00.5Z", false, 0},
    {"2026-03-15T10:00:00+25:00", false, 0},
    {"2026-03-15T10:00:00+01:60", false, 0},
    {"2026-03-15T10:00:00+01:", false, 0},
    {"2026-03-15T10:00:00+1", false, 0},
    {"2026-03-15T10:00:00+010", false, 0},
    {"2026-03-15T10:00:00+01:00:00", false, 0},
    {"2026-03-15T10:00:00+", false, 0},
    {"2026-03-15T10:00:00ZZ", false, 0},
    {"-2026-03-15T10:00:00Z", false, 0},
};

class WallClockIso : public ::testing::TestWithParam<IsoCase> {};

TEST_P(WallClockIso, Parses) {
    ScopedTimeZone tz(kUtc);
    const IsoCase& c = GetParam();
    vp::WallClock clock;
    // A known starting value shows whether a refused text changed anything. It has an exact binary
    // form, so the refused branch can compare without a tolerance.
    clock.setUtcSeconds(12345.5);
    EXPECT_EQ(clock.setFromIso(c.iso), c.ok) << c.iso;
    if (c.ok) {
        EXPECT_NEAR(clock.utcSeconds(), c.utc, 1e-6) << c.iso;
    } else {
        EXPECT_EQ(clock.utcSeconds(), 12345.5) << "a bad input must leave the clock alone: " << c.iso;
    }
    // Holds for refused texts too: the clock was set by hand above and must not fall back to the
    // system time.
    EXPECT_FALSE(clock.usingSystemClock());
}

INSTANTIATE_TEST_SUITE_P(Cases, WallClockIso, ::testing::ValuesIn(kIsoCases));

TEST(WallClock, BadInputKeepsTheSystemClock) {
    vp::WallClock clock;
    ASSERT_TRUE(clock.usingSystemClock());
    EXPECT_FALSE(clock.setFromIso("2026-13-01T00:00:00Z"));
    EXPECT_TRUE(clock.usingSystemClock());
}

TEST(WallClock, SystemClockReadsTheRealTimeAndIgnoresAdvance) {
    vp::WallClock clock;
    // Set to a fixed time first, so that useSystemClock() has a real switch to make.
    ASSERT_TRUE(clock.setFromIso("2026-03-15T10:00:00Z"));
    clock.useSystemClock();
    EXPECT_TRUE(clock.usingSystemClock());
    clock.advance(86400 * 365.0);
    const double now = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    EXPECT_NEAR(clock.utcSeconds(), now, 2.0);
}

TEST(WallClock, LocalAndUtcInBerlin) {
    ScopedTimeZone tz(kBerlin);
    vp::WallClock clock;
    ASSERT_TRUE(clock.setFromIso("2026-03-15T10:00:00"));  // CET, UTC+1
    EXPECT_EQ(clock.utcSeconds(), k20260315T10Z - 3600);
    // The fields run from year to millisecond, then the day of the week with Sunday as 0.
    EXPECT_EQ(clock.local(), (vp::DateTime{2026, 3, 15, 10, 0, 0, 0, 0}));
    EXPECT_EQ(clock.utc(), (vp::DateTime{2026, 3, 15, 9, 0, 0, 0, 0}));
    EXPECT_EQ(clock.isoUtc(), "2026-03-15T09:00:00Z");

    ASSERT_TRUE(clock.setFromIso("2026-07-01T12:00:00"));  // CEST, UTC+2
    EXPECT_EQ(clock.utc().hour, 10);
    EXPECT_EQ(clock.local().hour, 12);

    ASSERT_TRUE(clock.setFromIso("2026-07-01T12:00:00Z"));  // an explicit zone is not local
    EXPECT_EQ(clock.utc().hour, 12);
    EXPECT_EQ(clock.local().hour, 14);
}

TEST(WallClock, LocalFollowsTheZoneOfTheMoment) {
    vp::WallClock clock;
    // The moment is set once, outside the zone blocks. Reading it under another TZ must give
    // another local time without setting the clock again.
    clock.setUtcSeconds(k20260315T10Z + 0.25);
    {
        ScopedTimeZone tz(kIndia);
        EXPECT_EQ(clock.local(), (vp::DateTime{2026, 3, 15, 15, 30, 0, 250, 0}));
    }
    {
        ScopedTimeZone tz(kNewYork);  // EDT since 8 March: UTC-4
        EXPECT_EQ(clock.local(), (vp::DateTime{2026, 3, 15, 6, 0, 0, 250, 0}));
        ASSERT_TRUE(clock.setFromIso("2026-01-01T02:00:00Z"));  // EST: the day before, locally
        // 02:00Z less five hours is 21:00 on the day before, so year, month, day and weekday all
        // change with the hour.
        EXPECT_EQ(clock.local(), (vp::DateTime{2025, 12, 31, 21, 0, 0, 0, 3}));
        EXPECT_EQ(clock.utc(), (vp::DateTime{2026, 1, 1, 2, 0, 0, 0, 4}));
    }
}

TEST(WallClock, AdvanceAcrossMidnight) {
    ScopedTimeZone tz(kUtc);
    vp::WallClock clock;
    ASSERT_TRUE(clock.setFromIso("2026-03-15T23:59:59.500Z"));
    EXPECT_EQ(clock.utc().dayOfWeek, 0);
    clock.advance(1.0);
    EXPECT_EQ(clock.utc(), (vp::DateTime{2026, 3, 16, 0, 0, 0, 500, 1}));
    // Milliseconds appear in the text only when they are not zero, as the whole-second results
    // elsewhere show.
    EXPECT_EQ(clock.isoUtc(), "2026-03-16T00:00:00.500Z");
}

TEST(WallClock, AdvanceFrameByFrame) {
    vp::WallClock clock;
    ASSERT_TRUE(clock.setFromIso("2026-03-15T23:59:59Z"));
    // 1/60 has no exact binary form, so sixty steps may miss a full second by a hair. The text
    // must still read midnight, not a fraction before it.
    for (int frame = 0; frame < 60; ++frame) clock.advance(1.0 / 60);
    EXPECT_EQ(clock.isoUtc(), "2026-03-16T00:00:00Z");
}

TEST(WallClock, AdvanceAcrossMonthAndYearEnds) {
    vp::WallClock clock;
    ASSERT_TRUE(clock.setFromIso("2026-02-28T23:00:00Z"));
    clock.advance(3600);
    EXPECT_EQ(clock.isoUtc(), "2026-03-01T00:00:00Z");
    // 2024 is a leap year, so a day after 28 February is the 29th, where 2026 went straight to
    // March.
    ASSERT_TRUE(clock.setFromIso("2024-02-28T12:00:00Z"));
    clock.advance(86400);
    EXPECT_EQ(clock.utc(), (vp::DateTime{2024, 2, 29, 12, 0, 0, 0, 4}));
    ASSERT_TRUE(clock.setFromIso("2026-04-30T23:59:59Z"));
    clock.advance(1);
    EXPECT_EQ(clock.isoUtc(), "2026-05-01T00:00:00Z");
    ASSERT_TRUE(clock.setFromIso("2026-12-31T23:59:59Z"));
    clock.advance(1);
    EXPECT_EQ(clock.utc(), (vp::DateTime{2027, 1, 1, 0, 0, 0, 0, 5}));
}

TEST(WallClock, LocalMidnightComesBeforeUtcMidnightEastOfGreenwich) {
    ScopedTimeZone tz(kBerlin);
    vp::WallClock clock;
    ASSERT_TRUE(clock.setFromIso("2026-03-15T23:30:00"));
    // 23:30 in Berlin is 22:30Z. An hour later it is Monday there but still Sunday in UTC.
    clock.advance(3600);
    EXPECT_EQ(clock.local(), (vp::DateTime{2026, 3, 16, 0, 30, 0, 0, 1}));
    EXPECT_EQ(clock.utc(), (vp::DateTime{2026, 3, 15, 23, 30, 0, 0, 0}));
}

TEST(WallClock, BeforeTheEpoch) {
    vp::WallClock clock;
    // Half a second before 1970 must round down to second 59 with 500 ms left over. Cutting toward
    // zero would land in 1970 with negative milliseconds.
    clock.setUtcSeconds(-0.5);
    EXPECT_EQ(clock.utc(), (vp::DateTime{1969, 12, 31, 23, 59, 59, 500, 3}));
    EXPECT_EQ(clock.isoUtc(), "1969-12-31T23:59:59.500Z");
}

TEST(WallClock, TheProcessHasOne) {
    // Two calls must give the same object, so that time set in one place is seen everywhere else.
    EXPECT_EQ(&vp::wallClock(), &vp::wallClock());
}

}  // namespace
