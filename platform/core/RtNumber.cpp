#include "RtNumber.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

#include "RtError.h"

namespace kvr::rt {

namespace {

bool isSkipped(char c) { return c == ' ' || c == '\t' || c == '\n'; }

// Number text and text to number with the full stop whatever the C locale is
// (the Qt application sets the user's locale at start-up).
void scientific(char* buf, size_t size, double value, int precision) {
    auto r = std::to_chars(buf, buf + size - 1, value, std::chars_format::scientific, precision);
    *r.ptr = '\0';
}

// A finite value rounded to `sig` significant digits ("-d.ddde+XX"): the
// digits every number the program prints comes from. Near the largest double, rounding can carry
// past it ("1.79769313486232e+308"), a text that reads back as an overflow;
// the value is then one unit lower in its last digit, so that every finite
// value prints as text that reads back as a finite one.
void significant(char (&buf)[64], double value, int sig) {
    scientific(buf, sizeof buf, value, sig - 1);
    if (std::fabs(value) > 1e308) {
        const char* end = buf + std::strlen(buf);
        double back = 0.0;
        if (std::from_chars(buf, end, back).ec == std::errc::result_out_of_range) {
            char* last = std::strchr(buf, 'e') - 1;
            while (*last == '0') *last-- = '9';  // never past the leading digit: the mantissa exceeds 1.79
            --*last;
        }
    }
}

// Parses the whole of a plain decimal number ("-1.5e3"; a leading "+" allowed).
// Out of range gives +-infinity for too large and +-0 for too small.
bool parseDecimal(std::string_view s, double& value) {
    bool plus = false;
    if (!s.empty() && s[0] == '+') {
        s.remove_prefix(1);
        plus = true;
    }
    if (s.empty() || (plus && (s[0] == '-' || s[0] == '+'))) return false;
    auto r = std::from_chars(s.data(), s.data() + s.size(), value, std::chars_format::general);
    if (r.ptr != s.data() + s.size()) return false;
    if (r.ec == std::errc::result_out_of_range) {
        // Decimal exponent of the first significant digit decides which way.
        const bool negative = s[0] == '-';
        long exp10 = 0;
        const size_t e = s.find_first_of("eE");
        if (e != std::string_view::npos) {
            // The exponent's digits, saturated: any exponent beyond a million
            // is out of range whatever the mantissa holds.
            std::string_view ex = s.substr(e + 1);
            const bool exNegative = !ex.empty() && ex[0] == '-';
            if (!ex.empty() && (ex[0] == '-' || ex[0] == '+')) ex.remove_prefix(1);
            for (char c : ex) {
                if (c < '0' || c > '9') break;
                exp10 = std::min<long>(exp10 * 10 + (c - '0'), 1000000000L);
            }
            if (exNegative) exp10 = -exp10;
        }
        const std::string_view mant = s.substr(negative ? 1 : 0, e == std::string_view::npos ? std::string_view::npos
                                                                                              : e - (negative ? 1 : 0));
        const size_t point = std::min(mant.find('.'), mant.size());
        const size_t first = mant.find_first_of("123456789");
        if (first != std::string_view::npos) exp10 += first < point ? static_cast<long>(point - first) - 1
                                                                    : -static_cast<long>(first - point);
        const double mag = exp10 > 0 ? std::numeric_limits<double>::infinity() : 0.0;
        value = negative ? -mag : mag;
        return true;
    }
    return r.ec == std::errc();
}

// The decimal digits of |value| to 15 significant digits and its decimal
// exponent: value = 0.d1d2...d15 x 10^exp10.
struct Decimal {
    bool negative = false;
    std::string digits;  // 15 digits, no point
    int exp10 = 0;       // position of the decimal point after `exp10` digits
};

Decimal decimal15(double value) {
    Decimal d;
    d.negative = std::signbit(value);
    char buf[64];
    significant(buf, std::fabs(value), 15);  // d.dddddddddddddde+XX
    d.digits.reserve(15);
    d.digits += buf[0];
    for (int i = 2; i < 16; ++i) d.digits += buf[i];
    d.exp10 = std::atoi(buf + 17) + 1;
    return d;
}

}  // namespace

double Val(std::string_view text) {
    std::string clean;
    clean.reserve(text.size());
    for (char c : text)
        if (!isSkipped(c)) clean += c;

    size_t i = 0;
    if (clean.size() >= 2 && clean[0] == '&') {
        const char k = static_cast<char>(std::toupper(static_cast<unsigned char>(clean[1])));
        const int base = k == 'H' ? 16 : (k == 'O' ? 8 : 0);
        if (base) {
            int64_t v = 0;
            for (i = 2; i < clean.size(); ++i) {
                const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(clean[i])));
                int digit;
                if (c >= '0' && c <= '9') digit = c - '0';
                else if (base == 16 && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
                else break;
                if (digit >= base) break;
                v = v * base + digit;
                if (v > 0xFFFFFFFFLL) break;
            }
            // Up to four hex digits read as a 16-bit value, more as 32-bit.
            if (v <= 0xFFFF) return static_cast<double>(static_cast<int16_t>(v));
            return static_cast<double>(static_cast<int32_t>(static_cast<uint32_t>(v)));
        }
    }

    std::string num;
    if (i < clean.size() && (clean[i] == '+' || clean[i] == '-')) num += clean[i++];
    bool digits = false, point = false;
    while (i < clean.size()) {
        const char c = clean[i];
        if (c >= '0' && c <= '9') {
            num += c, digits = true;
        } else if (c == '.' && !point) {
            num += c, point = true;
        } else {
            break;
        }
        ++i;
    }
    if (!digits) return 0.0;
    if (i < clean.size() && (clean[i] == 'E' || clean[i] == 'e' || clean[i] == 'D' || clean[i] == 'd')) {
        size_t j = i + 1;
        std::string ex = "e";
        if (j < clean.size() && (clean[j] == '+' || clean[j] == '-')) ex += clean[j++];
        bool expDigits = false;
        while (j < clean.size() && clean[j] >= '0' && clean[j] <= '9') ex += clean[j++], expDigits = true;
        if (expDigits) num += ex;
    }
    double v = 0.0;
    parseDecimal(num, v);
    if (!std::isfinite(v)) raise(Overflow);
    return v;
}

bool IsNumeric(std::string_view text) {
    size_t b = 0, e = text.size();
    while (b < e && (text[b] == ' ' || text[b] == '\t')) ++b;
    while (e > b && (text[e - 1] == ' ' || text[e - 1] == '\t')) --e;
    if (b == e) return false;
    std::string s(text.substr(b, e - b));
    for (auto& c : s)
        if (c == 'D' || c == 'd') c = 'e';
    if (s[0] == '&') {
        if (s.size() < 3) return false;
        const char k = static_cast<char>(std::toupper(static_cast<unsigned char>(s[1])));
        if (k != 'H' && k != 'O') return false;
        for (size_t i = 2; i < s.size(); ++i)
            if (!(k == 'H' ? std::isxdigit(static_cast<unsigned char>(s[i])) : (s[i] >= '0' && s[i] <= '7'))) return false;
        return true;
    }
    // Only digits, one point, sign and exponent: strtod also takes "inf", "nan" and hex.
    for (char c : s)
        if (!((c >= '0' && c <= '9') || c == '.' || c == '+' || c == '-' || c == 'e' || c == 'E')) return false;
    double v = 0.0;
    return parseDecimal(s, v) && std::isfinite(v);
}

bool NumericValue(std::string_view text, double& value) {
    size_t b = 0, e = text.size();
    while (b < e && (text[b] == ' ' || text[b] == '\t')) ++b;
    while (e > b && (text[e - 1] == ' ' || text[e - 1] == '\t')) --e;
    if (b == e) return false;
    const std::string_view s = text.substr(b, e - b);
    // The plain decimal form reads without a copy; every other form (hex,
    // octal, a "D" exponent) as IsNumeric and Val read it.
    bool plain = s[0] != '&';
    for (size_t i = 0; plain && i < s.size(); ++i) {
        const char c = s[i];
        if (!((c >= '0' && c <= '9') || c == '.' || c == '+' || c == '-' || c == 'e' || c == 'E')) {
            if (c != 'D' && c != 'd') return false;
            plain = false;
        }
    }
    if (!plain) {
        if (!IsNumeric(text)) return false;
        value = Val(text);
        return true;
    }
    double v = 0.0;
    if (!parseDecimal(s, v) || !std::isfinite(v)) return false;
    value = v;
    return true;
}

int16_t CInt(double value) {
    const double r = std::nearbyint(value);  // default rounding mode: half to even
    if (!(r >= -32768.0 && r <= 32767.0)) raise(Overflow);
    return static_cast<int16_t>(r);
}

int32_t CLng(double value) {
    const double r = std::nearbyint(value);
    if (!(r >= -2147483648.0 && r <= 2147483647.0)) raise(Overflow);
    return static_cast<int32_t>(r);
}

namespace {

std::string shortForm(double value, int sig) {
    if (value == 0.0 || std::isnan(value)) return "0";
    if (std::isinf(value)) return value > 0 ? "1.#INF" : "-1.#INF";
    char buf[64];
    significant(buf, value, sig);
    // Mantissa digits without trailing zeros, and the exponent.
    std::string s(buf);
    const size_t ePos = s.find('e');
    std::string mant = s.substr(0, ePos);
    int exp10 = std::atoi(s.c_str() + ePos + 1);
    const bool neg = mant[0] == '-';
    if (neg) mant.erase(0, 1);
    std::string digits;
    for (char c : mant)
        if (c != '.') digits += c;
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

    std::string out = neg ? "-" : "";
    const double mag = std::fabs(value);
    if (mag >= 1e-5 && exp10 < sig) {
        if (exp10 >= 0) {
            if (static_cast<int>(digits.size()) <= exp10 + 1) {
                out += digits + std::string(exp10 + 1 - digits.size(), '0');
            } else {
                out += digits.substr(0, exp10 + 1) + "." + digits.substr(exp10 + 1);
            }
        } else {
            out += "0." + std::string(-exp10 - 1, '0') + digits;
        }
        return out;
    }
    out += digits.substr(0, 1);
    if (digits.size() > 1) out += "." + digits.substr(1);
    char ex[16];
    std::snprintf(ex, sizeof ex, "E%c%02d", exp10 < 0 ? '-' : '+', std::abs(exp10));
    return out + ex;
}

}  // namespace

std::string CStr(double value) { return shortForm(value, 15); }
std::string CStrSingle(float value) { return shortForm(static_cast<double>(value), 7); }

std::string Str(double value) {
    std::string s = CStr(value);
    return s[0] == '-' ? s : " " + s;
}

double roundDecimal(double value, int decimals) {
    double v = 0.0;
    parseDecimal(formatFixed(value, decimals, 1), v);
    return v;
}

RoundedDigits roundedDigits(double value, int decimals) {
    RoundedDigits r;
    if (decimals < 0) decimals = 0;
    if (value == 0.0 || !std::isfinite(value)) {
        r.fracPart = std::string(decimals, '0');
        return r;
    }
    const Decimal d = decimal15(value);
    r.negative = d.negative;
    // Digits with an implied point after `pointAt` digits, padded with zeros.
    std::string all = d.digits;
    int pointAt = d.exp10;
    if (pointAt < 0) {
        all = std::string(-pointAt, '0') + all;
        pointAt = 0;
    }
    if (static_cast<int>(all.size()) < pointAt + decimals + 1) all += std::string(pointAt + decimals + 1 - all.size(), '0');
    // Keep pointAt + decimals digits, round half away from zero on the next one.
    std::string kept = all.substr(0, pointAt + decimals);
    if (all[pointAt + decimals] >= '5') {
        int k = static_cast<int>(kept.size()) - 1;
        while (k >= 0 && kept[k] == '9') kept[k--] = '0';
        if (k >= 0) ++kept[k];
        else kept.insert(kept.begin(), '1'), ++pointAt;
    }
    r.intPart = kept.substr(0, pointAt);
    r.fracPart = kept.substr(pointAt);
    const size_t nz = r.intPart.find_first_not_of('0');
    r.intPart = nz == std::string::npos ? "" : r.intPart.substr(nz);
    if (r.intPart.empty() && r.fracPart.find_first_not_of('0') == std::string::npos) r.negative = false;
    return r;
}

std::string formatFixed(double value, int decimals, int minIntDigits) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    if (decimals < 0) decimals = 0;
    const RoundedDigits r = roundedDigits(value, decimals);
    std::string intPart = r.intPart;
    if (static_cast<int>(intPart.size()) < minIntDigits) intPart = std::string(minIntDigits - intPart.size(), '0') + intPart;
    std::string out = r.negative ? "-" : "";
    out += intPart;
    if (decimals > 0) out += "." + r.fracPart;
    return out;
}

}  // namespace kvr::rt
