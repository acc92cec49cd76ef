#include "PresentationNumbers.h"

#include <charconv>

#include "RtNumber.h"

namespace PRESENT {

double leadingNumber(const std::string& f) {
    if (!f.empty()) {
        const char* b = f.data();
        const char* e = b + f.size();
        const char* digits = *b == '-' ? b + 1 : b;
        if (digits < e && ((*digits >= '0' && *digits <= '9') || *digits == '.')) {
            double v = 0;
            const auto r = std::from_chars(b, e, v);
            if (r.ec == std::errc() && r.ptr == e) return v;
        }
    }
    return kvr::rt::Val(f);
}

}  // namespace PRESENT
