#pragma once
// Local calendar date-time to the second, with the calendar arithmetic the appearance
// timer needs. No time zones: the platform hands in the local clock's reading.

#include <cstdint>

namespace zuna {

struct DateTime {
    int year = 0, month = 0, day = 0;  // all zero: the empty date
    int hour = 0, minute = 0, second = 0;

    bool empty() const { return year == 0 && month == 0 && day == 0; }
    // Seconds since 1970-01-01 00:00:00 of the same calendar (no zone, no leap seconds).
    int64_t serial() const;
    static DateTime fromSerial(int64_t seconds);
    static DateTime make(int y, int mo, int d, int h, int mi, int s);

    DateTime addSeconds(int64_t s) const { return fromSerial(serial() + s); }
    DateTime addMinutes(int64_t m) const { return addSeconds(m * 60); }
    DateTime addHours(int64_t h) const { return addSeconds(h * 3600); }
    DateTime addDays(int64_t d) const { return addSeconds(d * 86400); }

    bool operator==(const DateTime& o) const { return serial() == o.serial(); }
    bool operator!=(const DateTime& o) const { return !(*this == o); }
};

// Number of minute (or second) boundaries crossed from a to b: the difference of the two
// times each cut to the whole minute (second). Negative when b lies before a.
int64_t MinutesBetween(const DateTime& a, const DateTime& b);
int64_t SecondsBetween(const DateTime& a, const DateTime& b);

}  // namespace zuna
