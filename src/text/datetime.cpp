/*
 * Maps calendar date-times to one count of seconds and back, so that steps and differences become
 * integer arithmetic. serial() gets its day number from daysFromCivil, and fromSerial undoes it
 * with floorDiv and civilFromDays. Fields are not range-checked: hours, minutes and seconds past
 * their range carry over when the sum is split again.
 */
#include "text/datetime.h"

namespace zuna {
namespace {

// Days from 1970-01-01 of a proleptic Gregorian date (H. Hinnant's algorithm).
int64_t daysFromCivil(int64_t y, unsigned m, unsigned d) {
    // The year is counted from March, which puts the leap day last; January and February belong to
    // the year before.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

void civilFromDays(int64_t z, int& y, int& m, int& d) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t yy = static_cast<int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(yy + (m <= 2));
}

int64_t floorDiv(int64_t a, int64_t b) {
    int64_t q = a / b;
    // Division truncates toward zero, so -1 / 86400 gives 0. Stepping down to -1 makes
    // fromSerial(-1) 23:59:59 on 1969-12-31.
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

}  // namespace

int64_t DateTime::serial() const {
    return daysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) * 86400 +
           int64_t{hour} * 3600 + int64_t{minute} * 60 + second;
}

DateTime DateTime::fromSerial(int64_t s) {
    DateTime t;
    const int64_t days = floorDiv(s, 86400);
    int64_t rest = s - days * 86400;
    civilFromDays(days, t.year, t.month, t.day);
    t.hour = static_cast<int>(rest / 3600);
    rest %= 3600;
    t.minute = static_cast<int>(rest / 60);
    t.second = static_cast<int>(rest % 60);
    return t;
}

DateTime DateTime::make(int y, int mo, int d, int h, int mi, int s) {
    DateTime t;
    t.year = y;
    t.month = mo;
    t.day = d;
    t.hour = h;
    t.minute = mi;
    t.second = s;
    return t;
}

int64_t MinutesBetween(const DateTime& a, const DateTime& b) {
    // Each time is cut to its minute before subtracting: 10:00:59 to 10:01:00 counts 1.
    return floorDiv(b.serial(), 60) - floorDiv(a.serial(), 60);
}

int64_t SecondsBetween(const DateTime& a, const DateTime& b) {
    return b.serial() - a.serial();
}

}  // namespace zuna
