/*
 * Keeps a wall-clock time that either follows the system or stands at a set value moved by hand,
 * and converts it to and from calendar dates. Time is held as seconds since 1970 in UTC. ISO text
 * is parsed into that number; reading goes the other way, by splitting it into whole seconds and
 * milliseconds and then into date fields. UTC dates use the day arithmetic here, while local ones
 * rely on the C library and the process's time zone.
 */
#include "platform/engine/clock.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <optional>

namespace vp {
namespace {

constexpr long long kSecondsPerDay = 86400;

// C++ division rounds towards zero, which would put times before 1970 in the wrong second or day:
// -1 / 1000 is 0, but this gives -1.
long long floorDiv(long long a, long long b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's algorithm).
long long daysFromCivil(long long y, int m, int d) {
    // Years are counted from March, so the leap day comes last; January and February belong to the
    // year before.
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const long long yoe = y - era * 400;
    const long long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // An era is 400 years, or 146097 days; 719468 moves day 0 to 1970-01-01. That date becomes
    // year 1969, era 4, year of era 369, day of year 306 and day of era 135080, and 584388 +
    // 135080 - 719468 is 0.
    return era * 146097 + doe - 719468;
}

// The inverse of daysFromCivil. For day 0 the day of year is 306, so mp is 10 (January, counted
// from March), the day is 1, and the year 1969 goes up by one to 1970.
void civilFromDays(long long z, DateTime& out) {
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const long long doe = z - era * 146097;
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long long mp = (5 * doy + 2) / 153;
    out.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    out.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    out.year = static_cast<int>(yoe + era * 400 + (out.month <= 2));
}

bool leapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// The month must be 1 to 12, since it indexes the table.
int daysInMonth(int y, int m) {
    static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && leapYear(y) ? 29 : days[m - 1];
}

// Reads exactly `count` digits at `pos`.
bool digits(std::string_view s, size_t& pos, size_t count, int& out) {
    // The position moves only on success, but the output may be overwritten on failure.
    if (pos + count > s.size()) return false;
    out = 0;
    for (size_t i = 0; i < count; ++i) {
        const char c = s[pos + i];
        if (c < '0' || c > '9') return false;
        out = out * 10 + (c - '0');
    }
    pos += count;
    return true;
}

// Leaves the position alone on a mismatch, so it also serves to test for an optional character.
bool literal(std::string_view s, size_t& pos, char c) {
    if (pos >= s.size() || s[pos] != c) return false;
    ++pos;
    return true;
}

std::optional<double> parseIso(std::string_view s) {
    size_t pos = 0;
    int year, month, day, hour, minute, second = 0;
    if (!digits(s, pos, 4, year) || !literal(s, pos, '-') || !digits(s, pos, 2, month) ||
        !literal(s, pos, '-') || !digits(s, pos, 2, day) || !literal(s, pos, 'T') ||
        !digits(s, pos, 2, hour) || !literal(s, pos, ':') || !digits(s, pos, 2, minute))
        return std::nullopt;
    double fraction = 0;
    // Seconds may be left out; a fraction is accepted only after them.
    if (literal(s, pos, ':')) {
        if (!digits(s, pos, 2, second)) return std::nullopt;
        if (literal(s, pos, '.')) {
            double scale = 0.1;
            const size_t start = pos;
            // Each digit weighs a tenth of the one before: ".25" adds 0.2 and 0.05. A dot with no
            // digit after it is refused.
            while (pos < s.size() && s[pos] >= '0' && s[pos] <= '9') {
                fraction += (s[pos] - '0') * scale;
                scale /= 10;
                ++pos;
            }
            if (pos == start) return std::nullopt;
        }
    }
    // The month is tested before daysInMonth uses it. No lower bounds are needed for the time, as
    // digits() cannot yield a negative number.
    if (month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month) || hour > 23 ||
        minute > 59 || second > 59)
        return std::nullopt;

    if (pos == s.size()) {
        // Local time in the process's time zone; mktime settles daylight saving by itself.
        std::tm tm{};
        tm.tm_year = year - 1900;
        tm.tm_mon = month - 1;
        tm.tm_mday = day;
        tm.tm_hour = hour;
        tm.tm_min = minute;
        tm.tm_sec = second;
        tm.tm_isdst = -1;
        const std::time_t t = std::mktime(&tm);
        return static_cast<double>(t) + fraction;
    }

    // "Z", or an offset east of UTC: "+HH", "+HHMM" or "+HH:MM" (west with '-').
    int offset = 0;
    // The end of the text was handled above, so there is a character here to read.
    if (!literal(s, pos, 'Z')) {
        if (s[pos] != '+' && s[pos] != '-') return std::nullopt;
        const int sign = s[pos++] == '-' ? -1 : 1;
        int oh, om = 0;
        if (!digits(s, pos, 2, oh)) return std::nullopt;
        if (pos < s.size()) {
            literal(s, pos, ':');
            if (!digits(s, pos, 2, om)) return std::nullopt;
        }
        if (oh > 23 || om > 59) return std::nullopt;
        // "+05:30" gives 19800 seconds. East is ahead of UTC, so the offset is subtracted below:
        // 02:00+02:00 is 00:00 UTC.
        offset = sign * (oh * 3600 + om * 60);
    }
    if (pos != s.size()) return std::nullopt;
    const long long local =
        daysFromCivil(year, month, day) * kSecondsPerDay + hour * 3600LL + minute * 60LL + second;
    return static_cast<double>(local - offset) + fraction;
}

// Whole seconds and milliseconds, rounded to the nearest millisecond.
void split(double utc, long long& seconds, int& millisecond) {
    // Rounding before splitting keeps milliseconds within 0 to 999: 1.9996 becomes 2 s and 0 ms.
    // Before 1970, -0.5 becomes second -1 and 500 ms.
    const long long ms = std::llround(utc * 1000.0);
    seconds = floorDiv(ms, 1000);
    millisecond = static_cast<int>(ms - seconds * 1000);
}

}  // namespace

bool WallClock::setFromIso(std::string_view iso) {
    const std::optional<double> utc = parseIso(iso);
    // Text that does not parse leaves the clock as it was.
    if (!utc) return false;
    setUtcSeconds(*utc);
    return true;
}

void WallClock::setUtcSeconds(double seconds) {
    // Setting a time stops following the system until useSystemClock is called.
    system_ = false;
    utc_ = seconds;
}

void WallClock::advance(double seconds) {
    // Has no effect while the system clock is followed.
    if (!system_) utc_ += seconds;
}

void WallClock::useSystemClock() { system_ = true; }

double WallClock::utcSeconds() const {
    if (!system_) return utc_;
    using namespace std::chrono;
    return duration_cast<duration<double>>(system_clock::now().time_since_epoch()).count();
}

DateTime WallClock::utc() const {
    long long seconds;
    DateTime d;
    split(utcSeconds(), seconds, d.millisecond);
    const long long days = floorDiv(seconds, kSecondsPerDay);
    // Falls within 0 to 86399 even before 1970, because the day was rounded down.
    const long long inDay = seconds - days * kSecondsPerDay;
    civilFromDays(days, d);
    d.hour = static_cast<int>(inDay / 3600);
    d.minute = static_cast<int>(inDay / 60 % 60);
    d.second = static_cast<int>(inDay % 60);
    // 1970-01-01 was a Thursday, day 4 with Sunday as 0. The added 7 handles negative remainders:
    // day -5 gives -1, then 6, a Saturday.
    d.dayOfWeek = static_cast<int>(((days + 4) % 7 + 7) % 7);
    return d;
}

DateTime WallClock::local() const {
    long long seconds;
    DateTime d;
    split(utcSeconds(), seconds, d.millisecond);
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm tm{};
#if defined(_WIN32)
    // The two platforms take these arguments in opposite order.
    localtime_s(&tm, &t);
#else
    localtime_r(&t, &tm);
#endif
    // The C library counts years from 1900 and months from 0.
    d.year = tm.tm_year + 1900;
    d.month = tm.tm_mon + 1;
    d.day = tm.tm_mday;
    d.hour = tm.tm_hour;
    d.minute = tm.tm_min;
    d.second = tm.tm_sec;
    d.dayOfWeek = tm.tm_wday;
    return d;
}

std::string WallClock::isoUtc() const {
    const DateTime d = utc();
    char text[40];
    // Milliseconds are written only when there are some, so whole seconds give the shorter form;
    // setFromIso reads both.
    if (d.millisecond != 0)
        std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", d.year, d.month, d.day,
                      d.hour, d.minute, d.second, d.millisecond);
    else
        std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02dZ", d.year, d.month, d.day,
                      d.hour, d.minute, d.second);
    return text;
}

WallClock& wallClock() {
    // Built on the first call and shared by all callers.
    static WallClock clock;
    return clock;
}

}  // namespace vp
