#pragma once
// Checking and showing what the user types into boxes: typed numbers
// against limits, entries by kind (number, non-negative, whole number,
// bearing, date and time, text), and angles in the job's angle format
// (BearingFormat: 0 degrees, minutes and seconds; 1 radians; 2 grads).
// The routines that touch controls (LIB_CTRLControls in widgets/) call these.
#include <cstdint>
#include <numbers>
#include <optional>
#include <string>

#include "Variant.h"

namespace LIB_CTRL {

// The angle constants, exactly as the program's angle texts use them.
inline constexpr double DegToRad = std::numbers::pi / 180;
inline constexpr double GradToRad = 0.01570796326794895;
inline constexpr double RadToDeg = 180 / std::numbers::pi;
inline constexpr double RadToGrad = 63.6619772367582;
inline constexpr double FullTurn = 2 * std::numbers::pi;

// The kind of entry validateValue checks.
enum ValueCheckKind : int16_t {
    vcText = 1,
    vcNonNegative = 3,
    vcInteger = 4,
    vcNonNegativeInteger = 5,
    vcBearing = 6,
    vcAnything = 7,
    vcDateTime = 9,
    vcNumber = 0,  // any other value checks a number
};

// The check of a typed number after each change: the message that refuses
// the (untrimmed) text, or nothing when it is accepted. An empty text is
// accepted, and so is a lone "-" unless a minimum of 0 or more is given.
// Limits are texts (empty for none); a limit in a message is formatted with
// `pattern` (as given when the pattern is empty). An empty name reads "Value".
std::optional<std::string> numericInputMessage(const std::string& text, const std::string& name,
                                               const std::string& minimum, bool minimumInclusive,
                                               const std::string& maximum, bool maximumInclusive,
                                               const std::string& pattern);

// Reads an angle typed in the job's angle format into radians. Degrees,
// minutes and seconds are separated by "," or "'" and may carry the blank
// entry mask "___'__'__._"; the sign of the degrees applies to the whole
// angle ("-10,30,00" is -10.5 degrees). False when the text does not read.
bool parseBearing(const std::string& text, double& angle);

// The angle in the job's angle format: 12° 34' 56.7" (seconds rounded to the
// tenth shown, carrying into minutes and degrees), "0.0000000 radian",
// "##0.00000 grads"; empty for an unknown format.
std::string formatAngle(double angle);

// Checks an entry when the user leaves its box. 0 accepted as typed, -1
// accepted after the user confirmed a correction (then `text` holds the
// corrected entry), 1 refused (a message says why, except for a bearing that
// does not read). `value` receives the number, angle in radians or date.
// Empty limits mean none. Limits are inclusive.
int16_t validateValue(std::string& text, int16_t kind, const kvr::rt::Variant& minimum,
                      const kvr::rt::Variant& maximum, const std::string& name, const std::string& pattern,
                      kvr::rt::Variant& value);

// The index of the first item that, trimmed, equals `text` without regard to
// case (`text` itself is not trimmed); -1 for an empty text or no match.
template <class Items>
int16_t findListItem(const Items& items, const std::string& text);
bool sameItem(const std::string& item, const std::string& text);

template <class Items>
int16_t findListItem(const Items& items, const std::string& text) {
    if (text.empty()) return -1;
    int16_t i = 0;
    for (const auto& item : items) {
        if (sameItem(item, text)) return i;
        ++i;
    }
    return -1;
}

}  // namespace LIB_CTRL
