#pragma once
// Small number helpers: stepping and swapping values, the greater or smaller
// of two values, and a remainder that is robust against rounding.
#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>
#include <utility>

#include "RtError.h"
#include "RtText.h"
#include "Variant.h"

namespace LIB_MATH {

// Adds or subtracts 1 in place: a date moves by a day, a text that reads as a
// number becomes that number plus or minus 1 (13 for any other text), an
// empty value becomes 1 or -1.
void incrementVar(kvr::rt::Variant& value);
void decrementVar(kvr::rt::Variant& value);

// The same for typed numbers; a whole number that would leave its type raises overflow (6).
template <class T>
    requires std::is_arithmetic_v<T>
void incrementVar(T& value) {
    if constexpr (std::is_integral_v<T>) {
        if (value == std::numeric_limits<T>::max()) kvr::rt::raise(kvr::rt::Overflow);
    }
    value = static_cast<T>(value + 1);
}
template <class T>
    requires std::is_arithmetic_v<T>
void decrementVar(T& value) {
    if constexpr (std::is_integral_v<T>) {
        if (value == std::numeric_limits<T>::lowest()) kvr::rt::raise(kvr::rt::Overflow);
    }
    value = static_cast<T>(value - 1);
}

// The greater (maxOf) or smaller (minOf) of a and b, b on a tie: numbers by
// value, texts without regard to letter case, a number below a text.
kvr::rt::Variant maxOf(const kvr::rt::Variant& a, const kvr::rt::Variant& b);
kvr::rt::Variant minOf(const kvr::rt::Variant& a, const kvr::rt::Variant& b);

template <class T>
    requires std::is_arithmetic_v<T>
T maxOf(T a, T b) {
    return a > b ? a : b;
}
template <class T>
    requires std::is_arithmetic_v<T>
T minOf(T a, T b) {
    return a < b ? a : b;
}
inline std::string maxOf(const std::string& a, const std::string& b) {
    return kvr::rt::compareNoCase(a, b) > 0 ? a : b;
}
inline std::string minOf(const std::string& a, const std::string& b) {
    return kvr::rt::compareNoCase(a, b) < 0 ? a : b;
}

// x minus d times the whole part (toward zero) of (x + sign(x) * 1e-12 * d) / d:
// an x that is a multiple of d up to rounding gives about 0, not about d. The
// remainder takes the sign of x. d = 0 raises 11 (6 when x is 0 too).
double realMod(double x, double d);

// Exchanges the two values.
void swapVars(kvr::rt::Variant& a, kvr::rt::Variant& b);
template <class T>
void swapVars(T& a, T& b) {
    std::swap(a, b);
}
void swapIntegers(int16_t& a, int16_t& b);

}  // namespace LIB_MATH
