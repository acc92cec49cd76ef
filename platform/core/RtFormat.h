#pragma once
// The Format function, for the patterns the program uses.
//
// Numbers: digit placeholders "0" (a digit always) and "#" (a digit only when
// there is one), one decimal point, "," among the whole-number placeholders
// for thousands grouping, "%" (value times 100), literal text in double
// quotes or after a backslash, and up to three sections "positive;negative;
// zero". Rounding is half away from zero on the value's 15-significant-digit
// decimal form; a value that rounds to zero never prints a minus sign. The
// named formats "General Number", "Fixed", "Standard" and "Percent" work too.
// The full stop and the comma are used whatever the locale.
//
// Dates: d dd ddd dddd ddddd (short date "dd/mm/yyyy") dddddd (long date
// "dd mmmm yyyy"), m mm mmm mmmm (minutes when right after an hour), n nn,
// y (day of year) yy yyyy, h hh, s ss, w, q, ttttt ("hh:nn:ss"), c (general
// date), AM/PM am/pm A/P a/p, "/" and ":"; letter case of the tokens does
// not matter ("DD MMM YYYY"). Named: "General Date", "Long Date",
// "Medium Date", "Short Date", "Long Time", "Medium Time", "Short Time".
#include <string>
#include <string_view>

#include "Variant.h"

namespace kvr::rt {

std::string Format(double value, std::string_view pattern);
// A date value with a date pattern (a number pattern formats its day count).
std::string FormatDate(double date, std::string_view pattern);
// Dates with date patterns, numbers with number patterns (a number with a
// date pattern is taken as a date value), a text that reads as a number or a
// date as that, any other text unchanged; empty gives "".
std::string Format(const Variant& value, std::string_view pattern);

// The general date form: "dd/mm/yyyy hh:nn:ss", the date alone when the time
// is midnight, the time alone when the date part is 0.
std::string generalDate(double date);

}  // namespace kvr::rt
