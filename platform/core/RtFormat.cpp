#include "RtFormat.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <vector>

#include "RtDate.h"
#include "RtError.h"
#include "RtNumber.h"
#include "RtText.h"

namespace kvr::rt {

namespace {

const char* const ShortDate = "dd/mm/yyyy";
const char* const LongDate = "dd mmmm yyyy";
const char* const LongTime = "hh:nn:ss";

// Splits a pattern at ";" outside quotes.
std::vector<std::string> sections(std::string_view pattern) {
    std::vector<std::string> out(1);
    bool quoted = false;
    for (size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        if (c == '"') quoted = !quoted;
        if (!quoted && c == '\\' && i + 1 < pattern.size()) {
            out.back() += c;
            out.back() += pattern[++i];
            continue;
        }
        if (!quoted && c == ';') {
            out.emplace_back();
            continue;
        }
        out.back() += c;
    }
    return out;
}

// What a pattern asks for: number placeholders or date tokens.
bool hasNumberPlaceholder(std::string_view pattern) {
    bool quoted = false;
    for (size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        if (c == '"') quoted = !quoted;
        else if (!quoted && c == '\\') ++i;
        else if (!quoted && (c == '0' || c == '#')) return true;
    }
    return false;
}

bool hasDateToken(std::string_view pattern) {
    bool quoted = false;
    for (size_t i = 0; i < pattern.size(); ++i) {
        const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(pattern[i])));
        if (c == '"') quoted = !quoted;
        else if (!quoted && c == '\\') ++i;
        else if (!quoted && std::string_view("dmyhnsctwq").find(c) != std::string_view::npos) return true;
    }
    return false;
}

std::string namedDatePattern(std::string_view pattern) {
    if (equalsNoCase(pattern, "General Date")) return "c";
    if (equalsNoCase(pattern, "Long Date")) return LongDate;
    if (equalsNoCase(pattern, "Medium Date")) return "dd-mmm-yy";
    if (equalsNoCase(pattern, "Short Date")) return ShortDate;
    if (equalsNoCase(pattern, "Long Time")) return LongTime;
    if (equalsNoCase(pattern, "Medium Time")) return "hh:nn AM/PM";
    if (equalsNoCase(pattern, "Short Time")) return "hh:nn";
    return {};
}

std::string namedNumberPattern(std::string_view pattern) {
    if (equalsNoCase(pattern, "Fixed")) return "0.00";
    if (equalsNoCase(pattern, "Standard")) return "#,##0.00";
    if (equalsNoCase(pattern, "Percent")) return "0.00%";
    return {};
}

// One element of a number section.
struct Item {
    enum Kind { Literal, IntDigit, Point, FracDigit } kind;
    char ch;  // '0' or '#' for digits, the text for literals
    std::string text;
};

std::string formatSection(double value, std::string_view section, bool withSign) {
    std::vector<Item> items;
    bool point = false, grouping = false, percent = false;
    int intCount = 0, fracCount = 0;
    for (size_t i = 0; i < section.size(); ++i) {
        const char c = section[i];
        if (c == '"') {
            const size_t e = section.find('"', i + 1);
            const size_t end = e == std::string_view::npos ? section.size() : e;
            items.push_back({Item::Literal, 0, std::string(section.substr(i + 1, end - i - 1))});
            i = end;
        } else if (c == '\\' && i + 1 < section.size()) {
            items.push_back({Item::Literal, 0, std::string(1, section[++i])});
        } else if (c == '0' || c == '#') {
            items.push_back({point ? Item::FracDigit : Item::IntDigit, c, {}});
            ++(point ? fracCount : intCount);
        } else if (c == '.' && !point) {
            items.push_back({Item::Point, 0, {}});
            point = true;
        } else if (c == ',' && !point) {
            grouping = true;
        } else {
            if (c == '%') percent = true;
            items.push_back({Item::Literal, 0, std::string(1, c)});
        }
    }
    if (percent) value *= 100.0;
    const RoundedDigits r = roundedDigits(value, fracCount);

    // Whole-number digits: at least as many as placeholders from the first "0" on.
    int minDigits = 0;
    {
        int seen = 0;
        for (const auto& it : items)
            if (it.kind == Item::IntDigit) {
                if (it.ch == '0') {
                    minDigits = intCount - seen;
                    break;
                }
                ++seen;
            }
    }
    std::string digits = r.intPart;
    if (static_cast<int>(digits.size()) < minDigits) digits.insert(0, minDigits - digits.size(), '0');
    if (grouping && digits.size() > 3) {
        std::string g;
        const size_t n = digits.size();
        for (size_t k = 0; k < n; ++k) {
            if (k > 0 && (n - k) % 3 == 0) g += ',';
            g += digits[k];
        }
        digits = g;
    }

    // Fraction digits: trailing zeros under "#" placeholders are dropped.
    std::string frac = r.fracPart;
    {
        std::vector<char> fracMarks;
        for (const auto& it : items)
            if (it.kind == Item::FracDigit) fracMarks.push_back(it.ch);
        size_t keep = frac.size();
        while (keep > 0 && fracMarks[keep - 1] == '#' && frac[keep - 1] == '0') --keep;
        frac.resize(keep);
    }

    std::string out = (withSign && r.negative) ? "-" : "";
    const int D = static_cast<int>(digits.size());
    int intSeen = 0;
    size_t fracSeen = 0;
    for (const auto& it : items) {
        switch (it.kind) {
        case Item::Literal: out += it.text; break;
        case Item::Point: out += '.'; break;
        case Item::FracDigit:
            if (fracSeen < frac.size()) out += frac[fracSeen];
            ++fracSeen;
            break;
        case Item::IntDigit:
            if (grouping) {
                // The grouped digits go in as one block at the first placeholder.
                if (intSeen == 0) out += digits;
            } else {
                // Digits fill the placeholders from the right; surplus ones go to the first.
                const int fromRight = intCount - 1 - intSeen;
                if (intSeen == 0 && D > intCount) out += digits.substr(0, static_cast<size_t>(D - intCount));
                if (fromRight < D) out += digits[static_cast<size_t>(D - 1 - fromRight)];
            }
            ++intSeen;
            break;
        }
    }
    return out;
}

std::string formatNumber(double value, std::string_view pattern) {
    if (pattern.empty() || equalsNoCase(pattern, "General Number")) return CStr(value);
    const std::string named = namedNumberPattern(pattern);
    if (!named.empty()) pattern = named;
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    const auto secs = sections(pattern);
    if (secs.size() >= 3 && value == 0.0 && !secs[2].empty()) return formatSection(0.0, secs[2], false);
    if (secs.size() >= 2 && value < 0 && !secs[1].empty()) return formatSection(-value, secs[1], false);
    return formatSection(value, secs[0], true);
}

std::string two(int v) {
    char b[16];
    std::snprintf(b, sizeof b, "%02d", v);
    return b;
}

std::string formatDateWith(double date, std::string_view pattern);

std::string dateToken(const DateParts& p, double date, char k, size_t n, bool afterHour, bool twelveHour) {
    switch (k) {
    case 'd':
        if (n == 1) return std::to_string(p.day);
        if (n == 2) return two(p.day);
        if (n == 3) return weekdayName(p.weekday, true);
        if (n == 4) return weekdayName(p.weekday, false);
        if (n == 5) return formatDateWith(date, ShortDate);
        return formatDateWith(date, LongDate);
    case 'm':
        if (afterHour && n <= 2) return n == 1 ? std::to_string(p.minute) : two(p.minute);
        if (n == 1) return std::to_string(p.month);
        if (n == 2) return two(p.month);
        if (n == 3) return monthName(p.month, true);
        return monthName(p.month, false);
    case 'n': return n == 1 ? std::to_string(p.minute) : two(p.minute);
    case 's': return n == 1 ? std::to_string(p.second) : two(p.second);
    case 'h': {
        int h = p.hour;
        if (twelveHour) h = h % 12 == 0 ? 12 : h % 12;
        return n == 1 ? std::to_string(h) : two(h);
    }
    case 'y':
        if (n == 1) {
            const double jan1 = DateSerial(p.year, 1, 1);
            return std::to_string(static_cast<int>(std::trunc(date) - jan1) + 1);
        }
        if (n <= 3) return two(p.year % 100) + (n == 3 ? std::to_string(static_cast<int>(std::trunc(date) - DateSerial(p.year, 1, 1)) + 1) : "");
        {
            char b[16];
            std::snprintf(b, sizeof b, "%04d", p.year);
            return b;
        }
    case 'w':
        if (n == 1) return std::to_string(p.weekday);
        return std::to_string(static_cast<int>((std::trunc(date) - DateSerial(p.year, 1, 1) +
                                                 dateParts(DateSerial(p.year, 1, 1)).weekday - 1) / 7) + 1);
    case 'q': return std::to_string((p.month - 1) / 3 + 1);
    case 't': return formatDateWith(date, LongTime);
    case 'c': return generalDate(date);
    }
    return {};
}

std::string formatDateWith(double date, std::string_view pattern) {
    const DateParts p = dateParts(date);
    // A twelve-hour clock when the pattern holds an AM/PM marker.
    const bool twelve = findNoCase(pattern, "AM/PM") != std::string_view::npos ||
                        findNoCase(pattern, "A/P") != std::string_view::npos ||
                        findNoCase(pattern, "AMPM") != std::string_view::npos;
    std::string out;
    bool lastWasHour = false;
    for (size_t i = 0; i < pattern.size();) {
        const char c = pattern[i];
        const char k = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (c == '"') {
            const size_t e = pattern.find('"', i + 1);
            const size_t end = e == std::string_view::npos ? pattern.size() : e;
            out += pattern.substr(i + 1, end - i - 1);
            i = end + 1;
            continue;
        }
        if (c == '\\' && i + 1 < pattern.size()) {
            out += pattern[i + 1];
            i += 2;
            continue;
        }
        if (k == 'a') {
            const std::string_view rest = pattern.substr(i);
            const bool pm = p.hour >= 12;
            if (rest.size() >= 5 && equalsNoCase(rest.substr(0, 5), "AM/PM")) {
                const std::string mark = pm ? std::string(rest.substr(3, 2)) : std::string(rest.substr(0, 2));
                out += mark;
                i += 5;
                continue;
            }
            if (rest.size() >= 3 && equalsNoCase(rest.substr(0, 3), "A/P")) {
                out += pm ? rest[2] : rest[0];
                i += 3;
                continue;
            }
            if (rest.size() >= 4 && equalsNoCase(rest.substr(0, 4), "AMPM")) {
                out += pm ? "PM" : "AM";
                i += 4;
                continue;
            }
        }
        if (std::string_view("dmnsyhwqtc").find(k) != std::string_view::npos) {
            size_t n = 1;
            while (i + n < pattern.size() &&
                   std::tolower(static_cast<unsigned char>(pattern[i + n])) == static_cast<unsigned char>(k))
                ++n;
            if (k == 'd' && n > 6) n = 6;
            if (k == 'm' && n > 4) n = 4;
            if (k == 'y' && n > 4) n = 4;
            if ((k == 't' && n != 5) || (k == 'c' && n != 1)) {
                out += pattern.substr(i, n);
            } else {
                // "m" right after an hour token (literals between) is minutes.
                const bool minutes = lastWasHour;
                out += dateToken(p, date, k, n, minutes, twelve);
                lastWasHour = k == 'h';
            }
            i += n;
            continue;
        }
        out += c;
        ++i;
    }
    return out;
}

}  // namespace

std::string Format(double value, std::string_view pattern) {
    const std::string namedDate = namedDatePattern(pattern);
    if (!namedDate.empty()) return formatDateWith(value, namedDate);
    if (!hasNumberPlaceholder(pattern) && namedNumberPattern(pattern).empty() && hasDateToken(pattern) &&
        !equalsNoCase(pattern, "General Number"))
        return formatDateWith(value, pattern);
    return formatNumber(value, pattern);
}

std::string FormatDate(double date, std::string_view pattern) {
    if (pattern.empty()) return generalDate(date);
    return Format(date, pattern);
}

std::string Format(const Variant& value, std::string_view pattern) {
    switch (value.kind()) {
    case Variant::Kind::Empty: return {};
    case Variant::Kind::Number: return Format(value.toNumber(), pattern);
    case Variant::Kind::Date: return FormatDate(value.toDate(), pattern);
    case Variant::Kind::Text: {
        const std::string& t = value.text();
        if (IsNumeric(t)) return Format(Val(t), pattern);
        double d = 0;
        if (!pattern.empty() && parseDateText(t, d)) return FormatDate(d, pattern);
        return t;
    }
    }
    return {};
}

std::string generalDate(double date) {
    const double whole = std::trunc(date);
    const double frac = std::fabs(date - whole);
    if (whole == 0.0 && frac != 0.0) return formatDateWith(date, LongTime);
    if (frac * 86400.0 < 0.5) return formatDateWith(date, ShortDate);
    return formatDateWith(date, std::string(ShortDate) + " " + LongTime);
}

}  // namespace kvr::rt
