#include "LIB_MATH.h"

#include <cmath>

namespace LIB_MATH {

void incrementVar(kvr::rt::Variant& value) { value = kvr::rt::add(value, kvr::rt::Variant(1)); }
void decrementVar(kvr::rt::Variant& value) { value = kvr::rt::subtract(value, kvr::rt::Variant(1)); }

kvr::rt::Variant maxOf(const kvr::rt::Variant& a, const kvr::rt::Variant& b) {
    return kvr::rt::compare(a, b) > 0 ? a : b;
}

kvr::rt::Variant minOf(const kvr::rt::Variant& a, const kvr::rt::Variant& b) {
    return kvr::rt::compare(a, b) < 0 ? a : b;
}

double realMod(double x, double d) {
    const double sign = x > 0 ? 1.0 : (x < 0 ? -1.0 : 0.0);
    const double numerator = x + sign * 0.000000000001 * d;
    if (d == 0.0) kvr::rt::raise(numerator == 0.0 ? kvr::rt::Overflow : kvr::rt::DivisionByZero);
    return x - d * std::trunc(numerator / d);
}

void swapVars(kvr::rt::Variant& a, kvr::rt::Variant& b) { std::swap(a, b); }
void swapIntegers(int16_t& a, int16_t& b) { std::swap(a, b); }

}  // namespace LIB_MATH
