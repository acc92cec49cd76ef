#include "FastNumbers.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "RtNumber.h"

namespace kvr::gpf {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Whether Val finds a number in the text: after skipping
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

bool readLeadingNumberSlow(std::string_view f, double& value) {
    // Fast road: [sign] digits [. digits] ending the field or followed by a
    // character that stops Val as well.
    const size_t n = f.size();
    size_t i = 0;
    const bool negative = n > 0 && f[0] == '-';
    if (i < n && (f[i] == '-' || f[i] == '+')) ++i;
    const size_t numStart = i;
    uint64_t mantissa = 0;
    int count = 0, decimals = 0;
    while (i < n && isDigit(f[i])) mantissa = mantissa * 10 + static_cast<uint64_t>(f[i++] - '0'), ++count;
    if (i < n && f[i] == '.') {
        ++i;
        while (i < n && isDigit(f[i])) mantissa = mantissa * 10 + static_cast<uint64_t>(f[i++] - '0'), ++count, ++decimals;
    }
    if (count > 0) {
        const char next = i < n ? f[i] : '\0';
        const bool stops = !(next == ' ' || next == '\t' || next == '\n' || next == 'E' || next == 'e' ||
                             next == 'D' || next == 'd');
        if (stops) {
            // Up to 15 digits: the integer and the power of ten are exact,
            // so one division rounds correctly.
            if (count <= 15) {
                const double v = static_cast<double>(mantissa) / ExactPow10[decimals];
                value = negative ? -v : v;
                return true;
            }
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

constexpr double Pow10D[] = {1e-3, 1e-2, 1e-1, 1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8};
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
                               1000000000000000ULL,
                               10000000000000000ULL,
                               100000000000000000ULL};

// The value in units of 1e-4, rounded as the format does, for values from
// 1e-3 up to 1e9. The 15 significant digits are found exactly: the double is
// mantissa x 2^e2, so value x 10^k is an integer product shifted right, and
// the shifted-out bits round it to nearest with ties to even, as every
// conversion to 15 digits in the program does.
bool fixed4Units(double a, uint64_t& units) {
    if (!(a >= 1e-3 && a < 1e9)) return false;
    uint64_t bits;
    std::memcpy(&bits, &a, sizeof bits);
    const int biased = static_cast<int>(bits >> 52);
    const uint64_t mant = (bits & ((1ULL << 52) - 1)) | (1ULL << 52);
    const int shift = 1075 - biased;  // a = mant / 2^shift; 22 to 62 here
    int e = 8;
    while (e > -3 && a < Pow10D[e + 3]) --e;  // about 10^e <= a < 10^(e+1)
    for (int attempt = 0; attempt < 2; ++attempt) {
        const int k = 14 - e;  // decimals of the 15-digit form: 6 to 17
        const unsigned __int128 p = static_cast<unsigned __int128>(mant) * Pow10U[k];
        const unsigned __int128 mask = (static_cast<unsigned __int128>(1) << shift) - 1;
        const unsigned __int128 half = static_cast<unsigned __int128>(1) << (shift - 1);
        const unsigned __int128 rem = p & mask;
        uint64_t m = static_cast<uint64_t>(p >> shift);
        if (rem > half || (rem == half && (m & 1))) ++m;
        if (m >= 1000000000000000ULL) {
            if (e >= 8) return false;
            ++e;
            continue;
        }
        if (m < 100000000000000ULL) {
            if (e <= -3) return false;
            --e;
            continue;
        }
        const uint64_t div = Pow10U[k - 4];
        units = m / div;
        if ((m % div) * 2 >= div) ++units;
        return true;
    }
    return false;
}

}  // namespace

// The common case without the exact digits: the 15-digit form differs from the
// value by at most a x 5e-15, so unless value x 1e4 lies within a x 1e-10 of a
// half, rounding the value itself to four decimals gives the same result.
bool fixed4Quick(double a, uint64_t& units) {
    if (!(a < 1e9)) return false;
    const double u = a * 1e4;
    const auto whole = static_cast<uint64_t>(u);  // u >= 0: truncation is the floor
    const double frac = u - static_cast<double>(whole);
    if (std::fabs(frac - 0.5) <= a * 1e-10 + 1e-12) return false;
    units = whole + (frac > 0.5 ? 1 : 0);
    return true;
}

constexpr char DigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

size_t fixed4Into(char* dst, double value) {
    uint64_t units = 0;
    const double a = std::fabs(value);
    if (value != 0.0 && !fixed4Quick(a, units) && !fixed4Units(a, units)) return 0;
    uint64_t whole = units / 10000;
    const auto frac = static_cast<uint32_t>(units % 10000);
    int digits = 1;
    for (uint64_t w = whole; w >= 10; w /= 10) ++digits;
    char* p = dst;
    if (value < 0 && units != 0) *p++ = '-';
    // Digits from the right, two at a time.
    char* end = p + digits + 5;
    char* q = end;
    q -= 2;
    std::memcpy(q, DigitPairs + 2 * (frac % 100), 2);
    q -= 2;
    std::memcpy(q, DigitPairs + 2 * (frac / 100), 2);
    *--q = '.';
    while (whole >= 100) {
        q -= 2;
        std::memcpy(q, DigitPairs + 2 * (whole % 100), 2);
        whole /= 100;
    }
    if (whole >= 10) {
        q -= 2;
        std::memcpy(q, DigitPairs + 2 * whole, 2);
    } else {
        *--q = static_cast<char>('0' + whole);
    }
    return static_cast<size_t>(end - dst);
}

size_t fixed4Fast(double value, char (&buf)[32]) { return fixed4Into(buf, value); }

void appendFixed4(std::string& out, double value) {
    char buf[32];
    const size_t len = fixed4Fast(value, buf);
    if (len) out.append(buf, len);
    else out += rt::formatFixed(value, 4);
}

}  // namespace kvr::gpf
