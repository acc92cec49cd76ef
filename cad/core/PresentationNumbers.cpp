/*
 * Reads a field's number through from_chars when the whole field is one decimal number, with an
 * optional leading minus, and otherwise through kvr::rt::Val.
 */
#include "PresentationNumbers.h"

#include <charconv>

#include "RtNumber.h"

namespace PRESENT {

bool plainNumber(std::string_view f, double& value) {
    if (f.empty()) return false;
    const char* b = f.data();
    const char* e = b + f.size();
    const char* digits = *b == '-' ? b + 1 : b;
    // The sign must be followed by a digit or a point, so from_chars never accepts forms such as
    // "inf" or "nan" here, and a leading plus goes to Val.
    if (digits >= e || !((*digits >= '0' && *digits <= '9') || *digits == '.')) return false;
    double v = 0;
    const auto r = std::from_chars(b, e, v);
    if (r.ec != std::errc() || r.ptr != e) return false;
    value = v;
    return true;
}

double leadingNumber(const std::string& f) {
    double v = 0;
    if (plainNumber(f, v)) return v;
    return kvr::rt::Val(f);
}

}  // namespace PRESENT
