#pragma once
// Number reading and writing for the coordinate files at the speed a model of
// millions of points needs, with exactly the results of the leading
// number reader and its "0.0000" format: the common shapes take a fast road,
// every other text or value goes to the general routines (kvr::rt).
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace kvr::gpf {

// The leading number of a field (Val). Returns whether the field
// holds a number at all: false for text without one, such as "abc" or "-".
bool readLeadingNumberSlow(std::string_view field, double& value);

// Powers of ten that a double holds exactly.
inline constexpr double ExactPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                        1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// Eight ASCII digits at p as a number (p must hold 8 readable bytes that are digits).
inline uint64_t eightDigits(const char* p) {
    uint64_t v;
    std::memcpy(&v, p, 8);
    v -= 0x3030303030303030ULL;
    v = (v * 10) + (v >> 8);
    v = (((v & 0x000000FF000000FFULL) * (100 + (1000000ULL << 32))) +
         (((v >> 16) & 0x000000FF000000FFULL) * (1 + (10000ULL << 32)))) >> 32;
    return v;
}

inline constexpr uint64_t Pow10Int[] = {1ULL, 10ULL, 100ULL, 1000ULL, 10000ULL, 100000ULL, 1000000ULL, 10000000ULL,
                                        100000000ULL};

// The digits from p up to end, added to mantissa; returns where they stop.
// Where eight bytes can be read (up to `readable`, at or beyond end), the run
// of leading digits among them is found and converted at once.
inline const char* readDigits(const char* p, const char* end, const char* readable, uint64_t& mantissa) {
    while (readable - p >= 8 && p < end) {
        uint64_t w;
        std::memcpy(&w, p, 8);
        // Non-zero bytes mark characters that are not digits.
        const uint64_t t = ((w & 0xF0F0F0F0F0F0F0F0ULL) ^ 0x3030303030303030ULL) |
                           (((w + 0x0606060606060606ULL) & 0xF0F0F0F0F0F0F0F0ULL) ^ 0x3030303030303030ULL);
        int k = t ? __builtin_ctzll(t) >> 3 : 8;
        if (k > end - p) k = static_cast<int>(end - p);
        if (k == 0) return p;
        // The k digits moved to the low-order end, "0"s in front of them.
        const uint64_t digits = k == 8 ? w : (w << (8 * (8 - k))) | (0x3030303030303030ULL >> (8 * k));
        mantissa = mantissa * Pow10Int[k] + eightDigits(reinterpret_cast<const char*>(&digits));
        p += k;
        if (k < 8) return p;
    }
    while (p < end && static_cast<unsigned>(*p - '0') < 10) mantissa = mantissa * 10 + static_cast<unsigned>(*p++ - '0');
    return p;
}

// `readable`, when given, is how far memory may be read beyond the field.
inline bool readLeadingNumber(std::string_view f, double& value, const char* readable = nullptr) {
    // The common shape, [-] digits [. digits] with at most 15 digits, filling
    // the whole field: the digits as an integer and the power of ten are both
    // exact, so one division rounds correctly. Everything else: the slow road.
    const char* p = f.data();
    const char* const end = p + f.size();
    if (readable < end) readable = end;
    const bool negative = p < end && *p == '-';
    p += negative;
    uint64_t mantissa = 0;
    const char* const digitsStart = p;
    p = readDigits(p, end, readable, mantissa);
    const auto whole = p - digitsStart;
    long decimals = 0;
    if (p < end && *p == '.') {
        const char* const fracStart = ++p;
        p = readDigits(p, end, readable, mantissa);
        decimals = p - fracStart;
    }
    const auto count = whole + decimals;
    if (p == end && count > 0 && count <= 15) {
        const double v = static_cast<double>(mantissa) / ExactPow10[decimals];
        value = negative ? -v : v;
        return true;
    }
    return readLeadingNumberSlow(f, value);
}

// Appends the value as fixed point with four decimals, rounded half away from
// zero on its 15-significant-digit decimal form, never "-0.0000".
void appendFixed4(std::string& out, double value);

// The same text into buf, for values that take the fast road (all finite
// values below 1e9 in size); returns its length, or 0 when the caller must
// use the general format (kvr::rt) instead.
size_t fixed4Fast(double value, char (&buf)[32]);
// The same written straight to dst, which has room for 32 bytes.
size_t fixed4Into(char* dst, double value);

}  // namespace kvr::gpf
