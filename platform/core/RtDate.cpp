#include "RtDate.h"

#include <cmath>
#include <ctime>

#include "RtError.h"

namespace kvr::rt {

namespace {

// Days from 1 January 1970 of a proleptic Gregorian date (month 1 to 12).
int64_t daysFromCivil(int64_t y, int64_t m, int64_t d) {
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void civilFromDays(int64_t z, int& y, int& m, int& d) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(yoe + era * 400 + (m <= 2));
}

// 30 December 1899 counted from 1 January 1970.
const int64_t Epoch = daysFromCivil(1899, 12, 30);

const char* const Months[12] = {"January", "February", "March",     "April",   "May",      "June",
                                "July",    "August",   "September", "October", "November", "December"};
const char* const Weekdays[7] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

}  // namespace

double DateSerial(int32_t year, int32_t month, int32_t day) {
    int64_t y = year;
    if (y >= 0 && y <= 29) y += 2000;
    else if (y >= 30 && y <= 99) y += 1900;
    // Months roll over into years, then days into months.
    int64_t m0 = static_cast<int64_t>(month) - 1;
    y += m0 >= 0 ? m0 / 12 : -((11 - m0) / 12);
    m0 -= (m0 >= 0 ? m0 / 12 : -((11 - m0) / 12)) * 12;
    if (y < 100 || y > 9999) raise(InvalidCall);
    const double v = static_cast<double>(daysFromCivil(y, m0 + 1, 1) - Epoch + day - 1);
    if (v < MinDateValue || v > MaxDateValue) raise(InvalidCall);
    return v;
}

double TimeSerial(int32_t hour, int32_t minute, int32_t second) {
    const double secs = static_cast<double>(hour) * 3600.0 + static_cast<double>(minute) * 60.0 + second;
    return secs / 86400.0;
}

double combineDateTime(double date, double time) {
    return date < 0 && time > 0 ? date - time : date + time;
}

DateParts dateParts(double date) {
    if (!(date >= MinDateValue && date < MaxDateValue + 1e-6)) raise(InvalidCall);
    // Whole days toward zero; the fraction counts from midnight either side.
    double days = std::trunc(date);
    int64_t secs = std::llround(std::fabs(date - days) * 86400.0);
    if (secs >= 86400) {
        secs -= 86400;
        days += date < 0 ? -1 : 1;
    }
    DateParts p;
    const int64_t n = static_cast<int64_t>(days);
    civilFromDays(n + Epoch, p.year, p.month, p.day);
    p.hour = static_cast<int>(secs / 3600);
    p.minute = static_cast<int>((secs / 60) % 60);
    p.second = static_cast<int>(secs % 60);
    // 30 December 1899 was a Saturday.
    p.weekday = static_cast<int>(((n % 7) + 7 + 6) % 7) + 1;
    return p;
}

double Now() {
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    return DateSerial(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday) + TimeSerial(tm.tm_hour, tm.tm_min, tm.tm_sec);
}

double Today() { return std::floor(Now()); }

std::string monthName(int month, bool abbreviate) {
    if (month < 1 || month > 12) raise(InvalidCall);
    const std::string n = Months[month - 1];
    return abbreviate ? n.substr(0, 3) : n;
}

std::string weekdayName(int weekday, bool abbreviate) {
    if (weekday < 1 || weekday > 7) raise(InvalidCall);
    const std::string n = Weekdays[weekday - 1];
    return abbreviate ? n.substr(0, 3) : n;
}

}  // namespace kvr::rt
