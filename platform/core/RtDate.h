#pragma once
// Date values as the program keeps them: a double counting days since
// 30 December 1899, the time of day as the fraction. Before that day the
// value is negative and the fraction still counts forward from midnight
// (-1.25 is 29 December 1899, 06:00).
#include <cstdint>
#include <string>

namespace kvr::rt {

// Smallest and largest valid date values: 1 January 100 and 31 December 9999 23:59:59.
inline constexpr double MinDateValue = -657434.0;
inline constexpr double MaxDateValue = 2958465.99998843;

struct DateParts {
    int year = 1899, month = 12, day = 30;
    int hour = 0, minute = 0, second = 0;
    int weekday = 7;  // 1 Sunday to 7 Saturday
};

// The calendar date of year, month and day, rolling over out-of-range months
// and days (month 0 is December of the year before, day 32 of January is
// 1 February, day 0 the last day of the month before). A year 0 to 99 is a
// two-digit year: 0 to 29 mean 2000 to 2029, 30 to 99 mean 1930 to 1999.
// A result outside 1 January 100 to 31 December 9999 raises 5.
double DateSerial(int32_t year, int32_t month, int32_t day);
// The fraction of a day of hours, minutes and seconds, rolling over as
// DateSerial does (may be negative or above 1).
double TimeSerial(int32_t hour, int32_t minute, int32_t second);
// A date and a time of day combined by adding them (the time
// counts away from midnight also for dates before 30 December 1899).
double combineDateTime(double date, double time);

// Calendar parts of a date value, the time rounded to the whole second.
// A value outside the valid range raises 5.
DateParts dateParts(double date);

// The current local date and time, to the whole second.
double Now();
// Today's date with no time.
double Today();

// The month's name ("January") and its first three letters ("Jan"); 1 to 12.
std::string monthName(int month, bool abbreviate);
// The weekday's name ("Sunday", "Sun"); 1 Sunday to 7 Saturday.
std::string weekdayName(int weekday, bool abbreviate);

}  // namespace kvr::rt
