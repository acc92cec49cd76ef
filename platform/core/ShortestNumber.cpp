#include "ShortestNumber.h"

#include <charconv>
#include <cmath>

namespace kvr::num {

namespace {

template <class T>
std::string shortestOf(T value) {
    if (value == 0 || !std::isfinite(value)) return value == 0 ? "0" : (std::isnan(value) ? "NaN" : (value < 0 ? "-Inf" : "Inf"));
    char buf[64];
    const T a = std::fabs(value);
    const bool plain = a >= T(1e-5) && a < T(1e15);
    const auto r = plain ? std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed)
                         : std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    std::string s(buf, r.ptr);
    if (!plain)
        for (char& c : s)
            if (c == 'e') c = 'E';
    return s;
}

}  // namespace

std::string shortest(double value) { return shortestOf(value); }
std::string shortest(float value) { return shortestOf(value); }

double widened(float value) {
    if (!std::isfinite(value)) return double(value);
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, value);
    double d = 0;
    std::from_chars(buf, r.ptr, d);
    return d;
}

}  // namespace kvr::num
