#include "FastNumbers.h"

#include <charconv>
#include <cmath>
#include <cstdint>

#include "RtNumber.h"

namespace kvr::gpf {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Whether the runtime's reader finds a number in the text: after skipping
// blanks, tabs and line feeds, an optional sign then a digit or a full stop
// and a digit; or "&H"/"&O" followed by a digit of that base.
bool holdsNumber(std::string_view text) {
    char c[3];
    int n = 0;
    for (char ch : text) {
        if (ch == ' ' || ch == '\t' || ch == '\n') continue;
        c[n++] = ch;
        if (n == 3) break;
    }
    if (n == 0) return false;
    if (c[0] == '&' && n >= 3) {
        const char k = static_cast<char>(c[1] & ~0x20);
        if (k == 'H') return isDigit(c[2]) || ((c[2] & ~0x20) >= 'A' && (c[2] & ~0x20) <= 'F');
        if (k == 'O') return c[2] >= '0' && c[2] <= '7';
        return false;
    }
    int i = 0;
    if (c[0] == '+' || c[0] == '-') ++i;
    if (i < n && isDigit(c[i])) return true;
    return i + 1 < n && c[i] == '.' && isDigit(c[i + 1]);
}

}  // namespace

bool readLeadingNumber(std::string_view f, double& value) {
    // Fast road: [sign] digits [. digits] ending the field or followed by a
    // character that stops the runtime's reader as well.
    const size_t n = f.size();
    size_t i = 0;
    if (i < n && (f[i] == '-' || f[i] == '+')) ++i;
    const size_t numStart = i;
    bool digits = false;
    while (i < n && isDigit(f[i])) ++i, digits = true;
    if (i < n && f[i] == '.') {
        ++i;
        while (i < n && isDigit(f[i])) ++i, digits = true;
    }
    if (digits) {
        const char next = i < n ? f[i] : '\0';
        const bool stops = !(next == ' ' || next == '\t' || next == '\n' || next == 'E' || next == 'e' ||
                             next == 'D' || next == 'd');
        if (stops) {
            const char* first = f.data() + (f[0] == '+' ? numStart : 0);
            double v = 0;
            const auto r = std::from_chars(first, f.data() + i, v, std::chars_format::fixed);
            if (r.ec == std::errc() && r.ptr == f.data() + i) {
                value = v;
                return true;
            }
        }
    }
    value = rt::Val(f);
    return holdsNumber(f);
}

namespace {

constexpr long double Pow10L[] = {1e0L,  1e1L,  1e2L,  1e3L,  1e4L,  1e5L,  1e6L,  1e7L,  1e8L,  1e9L,
                                  1e10L, 1e11L, 1e12L, 1e13L, 1e14L, 1e15L, 1e16L, 1e17L, 1e18L};
constexpr uint64_t Pow10U[] = {1ULL,
                               10ULL,
                               100ULL,
                               1000ULL,
                               10000ULL,
                               100000ULL,
                               1000000ULL,
                               10000000ULL,
                               100000000ULL,
                               1000000000ULL,
                               10000000000ULL,
                               100000000000ULL,
                               1000000000000ULL,
                               10000000000000ULL,
                               100000000000000ULL,
                               1000000000000000ULL};

// The value in units of 1e-4, rounded as the format does, when the fast road
// can tell it for certain.
bool fixed4Units(double a, uint64_t& units) {
    // a in [1e-3, 1e9): its 15 significant digits carry 6 to 17 decimals.
    if (!(a >= 1e-3 && a < 1e9)) return false;
    int e = 8;
    while (e > -3 && a < static_cast<double>(Pow10L[e + 3]) * 1e-3) --e;  // 10^e <= a < 10^(e+1)
    const int k = 14 - e;                                                 // decimals of the 15-digit form
    const long double x = static_cast<long double>(a) * Pow10L[k];       // exact product within 6e-5
    const long double whole = std::floor(x);
    const long double frac = x - whole;
    if (std::fabs(frac - 0.5L) < 1e-3L) return false;  // too near a tie to decide here
    uint64_t m = static_cast<uint64_t>(whole) + (frac > 0.5L ? 1 : 0);
    if (m < 100000000000000ULL || m >= 1000000000000000ULL) return false;  // not 15 digits: let the slow road decide
    const uint64_t div = Pow10U[k - 4];
    units = m / div;
    if ((m % div) * 2 >= div) ++units;
    return true;
}

}  // namespace

void appendFixed4(std::string& out, double value) {
    if (value == 0.0) {
        out += "0.0000";
        return;
    }
    uint64_t units;
    if (!fixed4Units(std::fabs(value), units)) {
        out += rt::formatFixed(value, 4);
        return;
    }
    if (units == 0) {
        out += "0.0000";
        return;
    }
    char buf[32];
    char* p = buf + sizeof buf;
    uint64_t frac = units % 10000, whole = units / 10000;
    for (int d = 0; d < 4; ++d) *--p = static_cast<char>('0' + frac % 10), frac /= 10;
    *--p = '.';
    do {
        *--p = static_cast<char>('0' + whole % 10);
        whole /= 10;
    } while (whole);
    if (value < 0) *--p = '-';
    out.append(p, static_cast<size_t>(buf + sizeof buf - p));
}

}  // namespace kvr::gpf
