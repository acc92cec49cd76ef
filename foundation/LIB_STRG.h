#pragma once
// Text helpers shared by the file readers, editors and dialogs: splitting
// delimited records, cutting at NUL characters, counting, removing and padding
// characters, checking numeric input and reading a compact date.
//
// Searches ignore letter case; trimming removes spaces only.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Variant.h"


namespace LIB_STRG {

// The line break that messages put between their lines.
inline const std::string LineBreak = "\r\n";

// Splits `text` at `delimiter` into fields[1..count] (element 0 is not used).
// The text is cut at its first NUL and trimmed; every field is trimmed.
// Without keepEmpty, zero-length fields and an empty last field are dropped
// (a field of blanks only still counts, as an empty text). With quotes, a
// field that starts with a double quote runs to the next double quote, loses
// its quotes, and the next field starts two characters after the closing
// quote; an unclosed quote stays part of its field. The vector grows as
// needed and never shrinks: slots after count keep what they held.
// A text longer than 32767 characters is reported (title empty); on leave,
// count is what was reached so far.
void splitFields(std::string_view text, std::string_view delimiter, bool keepEmpty, bool quotes,
                 std::vector<std::string>& fields, int16_t& count);

// True for a number, a text that reads as one, an empty text or a single
// blank; otherwise warns "<value> is not a valid number." and gives false.
bool isValidNumber(const kvr::rt::Variant& value);

// A compact date "DDMMMYYYY" (e.g. "05JAN2001"): day from characters 1-2,
// month name from 3-5, year from 6 on; out-of-range parts roll over and a
// year 0 to 99 is placed by the two-digit-year window. A part beyond 16 bits
// raises overflow (6); a year outside 100 to 9999 raises 5.
kvr::rt::Variant textToDate(std::string_view text);

// The text before the first occurrence of the marker (letter case ignored);
// the whole text when there is none or the marker is empty.
std::string textBefore(std::string_view text, std::string_view marker);
// The text before its first NUL character.
std::string cutAtNull(std::string_view text);
// The text before its first NUL character, trimmed.
std::string cutAtNullAndTrim(std::string_view text);

// Occurrences of `what` in `text`, overlapping ones included (letter case ignored).
int16_t countOccurrences(std::string_view text, std::string_view what);

// The text without every occurrence of the one character `ch` (letter case
// ignored); a `ch` of more than one character removes nothing.
kvr::rt::Variant removeChar(std::string_view text, std::string_view ch);

// The trimmed text with `pad` repeated `times` times after it (onRight) or before it.
std::string padString(std::string_view text, std::string_view pad, int16_t times, bool onRight);

}  // namespace LIB_STRG

// Program-wide, as messages everywhere use it.
using LIB_STRG::LineBreak;
