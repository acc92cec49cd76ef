#include "Variant.h"

#include <cctype>
#include <cmath>
#include <cstdlib>

#include "RtDate.h"
#include "RtError.h"
#include "RtFormat.h"
#include "RtNumber.h"
#include "RtText.h"

namespace kvr::rt {

namespace {
const std::string EmptyText;

bool isDigit(char c) { return c >= '0' && c <= '9'; }
}  // namespace

double Variant::toNumber() const {
    switch (kind()) {
    case Kind::Empty: return 0.0;
    case Kind::Number: return std::get<double>(v_);
    case Kind::Date: return std::get<DateValue>(v_).days;
    case Kind::Text: {
        const std::string& t = std::get<std::string>(v_);
        if (!IsNumeric(t)) raise(TypeMismatch);
        return Val(t);
    }
    }
    return 0.0;
}

std::string Variant::toText() const {
    switch (kind()) {
    case Kind::Empty: return {};
    case Kind::Number: return CStr(std::get<double>(v_));
    case Kind::Date: return generalDate(std::get<DateValue>(v_).days);
    case Kind::Text: return std::get<std::string>(v_);
    }
    return {};
}

double Variant::toDate() const {
    switch (kind()) {
    case Kind::Empty: return 0.0;
    case Kind::Number: {
        const double d = std::get<double>(v_);
        if (!(d >= MinDateValue && d <= MaxDateValue)) raise(Overflow);
        return d;
    }
    case Kind::Date: return std::get<DateValue>(v_).days;
    case Kind::Text: {
        double d = 0;
        if (parseDateText(std::get<std::string>(v_), d)) return d;
        raise(TypeMismatch);
    }
    }
    return 0.0;
}

bool Variant::isNumeric() const {
    switch (kind()) {
    case Kind::Empty:
    case Kind::Number: return true;
    case Kind::Date: return false;
    case Kind::Text: return IsNumeric(std::get<std::string>(v_));
    }
    return false;
}

const std::string& Variant::text() const { return isText() ? std::get<std::string>(v_) : EmptyText; }

int compare(const Variant& a, const Variant& b) {
    const bool aText = a.isText(), bText = b.isText();
    if (aText && bText) return compareNoCase(a.text(), b.text());
    if (aText || bText) {
        const Variant& other = aText ? b : a;
        if (other.isEmpty()) return compareNoCase(a.toText(), b.toText());
        return aText ? 1 : -1;  // a number is below a text
    }
    const double x = a.toNumber(), y = b.toNumber();
    return x < y ? -1 : (x > y ? 1 : 0);
}

namespace {

Variant arith(const Variant& a, const Variant& b, int sign) {
    if (sign > 0 && (a.isText() || a.isEmpty()) && (b.isText() || b.isEmpty()) && !(a.isEmpty() && b.isEmpty()))
        return Variant(a.text() + b.text());  // two texts join
    const double r = a.toNumber() + sign * b.toNumber();
    const bool aDate = a.isDate(), bDate = b.isDate();
    if ((aDate || bDate) && !(sign < 0 && aDate && bDate)) {
        if (!(r >= MinDateValue && r <= MaxDateValue)) raise(Overflow);
        return Variant::fromDate(r);
    }
    if (a.isEmpty() && b.isEmpty()) return Variant(0);
    if (!std::isfinite(r)) raise(Overflow);
    return Variant(r);
}

// One number of a date text at `i`; false when there is none.
bool readInt(std::string_view t, size_t& i, int& value, int& digits) {
    value = 0;
    digits = 0;
    while (i < t.size() && isDigit(t[i]) && digits < 9) value = value * 10 + (t[i++] - '0'), ++digits;
    return digits > 0;
}

void skipBlanks(std::string_view t, size_t& i) {
    while (i < t.size() && (t[i] == ' ' || t[i] == '\t')) ++i;
}

int monthFromName(std::string_view word) {
    if (word.size() < 3) return 0;
    for (int m = 1; m <= 12; ++m) {
        const std::string full = monthName(m, false);
        if (word.size() <= full.size() && equalsNoCase(word, std::string_view(full).substr(0, word.size()))) return m;
    }
    return 0;
}

bool validDay(int y, int m, int d) {
    if (m < 1 || m > 12 || d < 1) return false;
    static const int len[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return d <= len[m - 1] + (m == 2 && leap ? 1 : 0);
}

}  // namespace

Variant add(const Variant& a, const Variant& b) { return arith(a, b, 1); }
Variant subtract(const Variant& a, const Variant& b) { return arith(a, b, -1); }

bool parseDateText(std::string_view text, double& date) {
    const std::string_view t = trimView(text);
    size_t i = 0;
    int p1 = 0, p2 = 0, p3 = 0, n1 = 0, n2 = 0, n3 = 0;
    int y = 0, m = 0, d = 0;
    bool haveDate = false;
    if (readInt(t, i, p1, n1)) {
        if (i < t.size() && t[i] == ':') {
            i = 0;  // a time alone
        } else {
            skipBlanks(t, i);
            const char sep = i < t.size() ? t[i] : '\0';
            if (sep == '/' || sep == '-' || sep == '.') {
                ++i;
                if (readInt(t, i, p2, n2)) {
                    if (i >= t.size() || t[i] != sep) return false;
                    ++i;
                    if (!readInt(t, i, p3, n3)) return false;
                } else {
                    size_t w = i;
                    while (i < t.size() && std::isalpha(static_cast<unsigned char>(t[i]))) ++i;
                    p2 = monthFromName(t.substr(w, i - w));
                    if (p2 == 0 || i >= t.size() || t[i] != sep) return false;
                    ++i;
                    if (!readInt(t, i, p3, n3)) return false;
                    n2 = 2;
                }
            } else {
                size_t w = i;
                while (i < t.size() && std::isalpha(static_cast<unsigned char>(t[i]))) ++i;
                p2 = monthFromName(t.substr(w, i - w));
                if (p2 == 0) return false;
                skipBlanks(t, i);
                if (i < t.size() && (t[i] == ',' || t[i] == '-')) ++i;
                skipBlanks(t, i);
                if (!readInt(t, i, p3, n3)) return false;
            }
            if (n1 == 4) y = p1, m = p2, d = p3;
            else d = p1, m = p2, y = p3;
            if (y >= 0 && y <= 29 && (n1 == 4 ? false : n3 <= 2)) y += 2000;
            else if (y >= 30 && y <= 99 && (n1 == 4 ? false : n3 <= 2)) y += 1900;
            if (y < 100 || y > 9999 || !validDay(y, m, d)) return false;
            haveDate = true;
        }
    }
    skipBlanks(t, i);
    double time = 0;
    if (i < t.size()) {
        int h = 0, mi = 0, s = 0, nh = 0, nm = 0, ns = 0;
        if (!readInt(t, i, h, nh) || i >= t.size() || t[i] != ':') return false;
        ++i;
        if (!readInt(t, i, mi, nm)) return false;
        if (i < t.size() && t[i] == ':') {
            ++i;
            if (!readInt(t, i, s, ns)) return false;
        }
        skipBlanks(t, i);
        if (i + 1 < t.size() + 1 && i < t.size()) {
            const std::string_view ampm = t.substr(i);
            if (equalsNoCase(ampm, "AM") || equalsNoCase(ampm, "A")) {
                if (h == 12) h = 0;
            } else if (equalsNoCase(ampm, "PM") || equalsNoCase(ampm, "P")) {
                if (h < 12) h += 12;
            } else {
                return false;
            }
            i = t.size();
        }
        if (h > 23 || mi > 59 || s > 59) return false;
        time = TimeSerial(h, mi, s);
    } else if (!haveDate) {
        return false;
    }
    date = (haveDate ? DateSerial(y, m, d) : 0.0);
    date = combineDateTime(date, time);
    return true;
}

}  // namespace kvr::rt
