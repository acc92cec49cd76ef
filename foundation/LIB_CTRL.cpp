#include "LIB_CTRL.h"

#include <cmath>

#include "Errors.h"
#include "Interaction.h"
#include "JobSettings.h"
#include "LIB_MATH.h"
#include "LIB_STRG.h"
#include "RtDate.h"
#include "RtError.h"
#include "RtFormat.h"
#include "RtNumber.h"
#include "RtText.h"

namespace LIB_CTRL {

namespace {

using kvr::rt::IsNumeric;
using kvr::rt::Val;
using kvr::rt::Variant;

std::string limitText(const std::string& limit, const std::string& pattern) {
    return pattern.empty() ? limit : kvr::rt::Format(Val(limit), pattern);
}

std::string limitText(const Variant& limit, const std::string& pattern) {
    if (pattern.empty()) return kvr::rt::Trim(limit.toText());
    return kvr::rt::Format(limit, pattern);
}

// A whole number of degrees, minutes: a number without a decimal point.
bool wholeField(const std::string& field) { return IsNumeric(field) && field.find('.') == std::string::npos; }

// The first "," of the text, else its first "'".
size_t separatorAt(const std::string& text) {
    const size_t comma = text.find(',');
    return comma != std::string::npos ? comma : text.find('\'');
}

bool parseDegrees(const std::string& text, double& angle) {
    if (text == "___'__'__._") {
        angle = 0;
        return true;
    }
    const size_t first = separatorAt(text);
    if (first == std::string::npos) {
        if (IsNumeric(text)) {
            angle = Val(text) * DegToRad;
            return true;
        }
        if (text.empty()) {
            angle = 0;
            return true;
        }
        return false;
    }
    std::string degrees = text.substr(0, first);
    if (const size_t mask = degrees.find('_'); mask != std::string::npos) degrees.resize(mask);
    if (!wholeField(degrees)) return false;
    const std::string rest = text.substr(first + 1);
    const size_t second = separatorAt(rest);
    if (second == std::string::npos) return false;
    const std::string minutesText = rest.substr(0, second);
    double minutes = 0;
    if (minutesText != "__") {
        if (!wholeField(minutesText) || Val(minutesText) >= 60) return false;
        minutes = Val(minutesText);
    }
    const std::string secondsText = rest.substr(second + 1);
    double seconds = 0;
    if (IsNumeric(secondsText) || secondsText.find("._") != std::string::npos) {
        seconds = Val(secondsText);
        if (seconds >= 60) return false;
    } else {
        return false;
    }
    // The sign written before the degrees (also "-0") holds for the whole angle.
    const bool negative = kvr::rt::Trim(degrees).starts_with('-');
    const double magnitude = std::fabs(Val(degrees)) + minutes / 60 + seconds / 3600;
    angle = (negative ? -magnitude : magnitude) * DegToRad;
    return true;
}

std::string nameOr(const std::string& name, const char* fallback) { return name.empty() ? fallback : name; }

int16_t refuse(const std::string& message) {
    kvr::ui::msgBox(message, kvr::ui::vbOKOnly | kvr::ui::vbExclamation, "Invalid Value");
    return 1;
}

bool confirm(const std::string& question) {
    return kvr::ui::msgBox(question, kvr::ui::vbYesNo | kvr::ui::vbQuestion, "Invalid Value") == kvr::ui::vbYes;
}

std::string rangeMessage(const std::string& text, const std::string& name, const Variant& minimum,
                         const Variant& maximum, const std::string& minText, const std::string& maxText) {
    std::string m = text + " is incorrect." + LIB_STRG::LineBreak + name;
    if (minimum.isEmpty()) return m + " must be less than " + maxText;
    if (maximum.isEmpty()) return m + " must be greater than " + minText;
    return m + " must be between " + minText + " and " + maxText;
}

int16_t checkValue(std::string& text, int16_t kind, const Variant& minimum, const Variant& maximum,
                   const std::string& name, const std::string& pattern, Variant& value) {
    const std::string N = nameOr(name, "Value");
    if (kind == vcAnything) return 0;
    if (kind == vcText) {
        if (minimum.isEmpty() && maximum.isEmpty()) return 0;
        // A number limit compares the text as a number; a text that is none cannot be compared.
        auto compareWith = [&](const Variant& limit) {
            if (limit.isNumber() && !IsNumeric(text))
                throw kvr::rt::Error(13, "Type mismatch");
            return limit.isNumber() ? kvr::rt::compare(Variant(Val(text)), limit)
                                    : kvr::rt::compare(Variant(text), limit);
        };
        const bool within = (minimum.isEmpty() || compareWith(minimum) >= 0) &&
                            (maximum.isEmpty() || compareWith(maximum) <= 0);
        if (within) return 0;
        return refuse(rangeMessage(text, N, minimum, maximum, limitText(minimum, ""), limitText(maximum, "")));
    }
    bool corrected = false;
    double number = 0;
    if (kind == vcBearing) {
        double angle = 0;
        if (!text.empty() && !parseBearing(text, angle)) return 1;
        if (angle > FullTurn) {
            angle = LIB_MATH::realMod(angle, FullTurn);
            if (!confirm(nameOr(name, "Bearing") + " is greater then 360°" + LIB_STRG::LineBreak + "Is " +
                         formatAngle(angle) + " correct?"))
                return 1;
            corrected = true;
        }
        number = angle;
    } else if (kind == vcDateTime) {
        double date = 0;
        if (!text.empty() && !kvr::rt::parseDateText(text, date))
            return refuse(text + " is not a valid date/time." + LIB_STRG::LineBreak +
                          "An example of a valid date/time is " +
                          kvr::rt::FormatDate(kvr::rt::Now(), "ddddd hh:nn:ss") + LIB_STRG::LineBreak +
                          "Note that the time may be omitted and that the date format " +
                          "is day/month/year or year-month-day.");
        value = Variant::fromDate(date);
        return 0;
    } else {
        if (!text.empty() && !IsNumeric(text)) return refuse(text + " is not a valid number.");
        number = text.empty() ? 0 : Val(text);
        if ((kind == vcNonNegative || kind == vcNonNegativeInteger) && number < 0)
            return refuse(text + " is incorrect." + LIB_STRG::LineBreak + N + " must be positive.");
        if (kind == vcInteger || kind == vcNonNegativeInteger) {
            if (float(number) != float(std::nearbyint(number))) {
                const double whole = std::trunc(number);
                const std::string written = kvr::rt::Str(whole);
                if (!confirm(N + " must be an integer." + LIB_STRG::LineBreak + "Is " + written + " correct?"))
                    return 1;
                number = whole;
                text = written;
                corrected = true;
            }
        }
    }
    const bool passes = (minimum.isEmpty() || number >= minimum.toNumber()) &&
                        (maximum.isEmpty() || number <= maximum.toNumber());
    if (!passes)
        return refuse(rangeMessage(text, N, minimum, maximum, limitText(minimum, pattern), limitText(maximum, pattern)));
    value = Variant(number);
    return corrected ? -1 : 0;
}

}  // namespace

std::optional<std::string> numericInputMessage(const std::string& text, const std::string& name,
                                               const std::string& minimum, bool minimumInclusive,
                                               const std::string& maximum, bool maximumInclusive,
                                               const std::string& pattern) {
    const std::string N = nameOr(name, "Value");
    const std::string T = kvr::rt::Trim(text);
    std::optional<std::string> message;
    if (!IsNumeric(T)) {
        if (!T.empty() && T != "-") message = N + " can only contain numeric entries.";
        if (T == "-" && !minimum.empty() && Val(minimum) >= 0) message = N + " can't be negative.";
        return message;
    }
    const double v = Val(T);
    if (!minimum.empty()) {
        const double lo = Val(minimum);
        const std::string shown = limitText(minimum, pattern);
        if (minimumInclusive) {
            if (v < lo) message = N + " must be greater than or equal to " + shown;
        } else if (lo != 0) {
            if (v <= lo) message = N + " must be greater than " + shown;
        } else if (v <= 0 && T != "0" && T != "0.") {
            // "0" and "0." pass, so that 0.5 can be typed one character at a time.
            message = N + " must be greater than " + shown;
        }
    }
    if (!maximum.empty()) {
        const double hi = Val(maximum);
        const std::string shown = limitText(maximum, pattern);
        if (maximumInclusive) {
            if (v > hi) message = N + " must be less than or equal to " + shown;
        } else if (v >= hi) {
            message = N + " must be less than " + shown;
        }
    }
    return message;
}

bool parseBearing(const std::string& text, double& angle) {
    switch (kvr::BearingFormat) {
    case 0: return parseDegrees(text, angle);
    case 1: angle = Val(text); return true;
    case 2: angle = Val(text) * GradToRad; return true;
    default: return true;
    }
}

std::string formatAngle(double angle) {
    switch (kvr::BearingFormat) {
    case 1: return kvr::rt::Format(angle, "0.0000000") + " radian";
    case 2: return kvr::rt::Format(angle * RadToGrad, "##0.00000") + " grads";
    case 0: break;
    default: return {};
    }
    const std::string sign = angle < 0 ? "-" : "";
    const double d = std::fabs(angle) * RadToDeg;
    double D = std::trunc(d);
    const double m = 60 * (d - D);
    double M = std::trunc(m);
    // The seconds as they will be shown, then the carries: never 60.0 seconds or 60 minutes.
    double S = kvr::rt::roundDecimal(60 * (m - M), 1);
    if (S >= 60) {
        S = 0;
        M += 1;
    }
    if (M > 59) {
        M = 0;
        D += 1;
    }
    return sign + kvr::rt::Format(D, "##0") + "° " + kvr::rt::Format(M, "00") + "' " + kvr::rt::Format(S, "00.0") +
           "\"";
}

int16_t validateValue(std::string& text, int16_t kind, const Variant& minimum, const Variant& maximum,
                      const std::string& name, const std::string& pattern, Variant& value) {
    try {
        return checkValue(text, kind, minimum, maximum, name, pattern, value);
    } catch (...) {
        Errors::HandleError("Validation", Errors::pendingFromCurrentException());
        return 1;
    }
}

bool sameItem(const std::string& item, const std::string& text) {
    return kvr::rt::equalsNoCase(kvr::rt::Trim(item), text);
}

}  // namespace LIB_CTRL
