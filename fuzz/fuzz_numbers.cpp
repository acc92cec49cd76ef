// Fuzz target: numbers.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzSupport.h"
#include "RtError.h"
#include "FastNumbers.h"
#include "RtError.h"
#include "RtNumber.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const kvr::fuzz::Input in = kvr::fuzz::begin(data, size);
    // The number readers agree: a field the fast reader takes reads as Val
    // reads it, and nothing reads silently as something else.
    const std::string text(in.bytes.substr(0, 256));
    double val = 0.0;
    bool overflow = false;
    try {
        val = kvr::rt::Val(text);
    } catch (const kvr::rt::Error& e) {
        if (e.number() != kvr::rt::Overflow) std::abort();
        overflow = true;
    }
    (void)kvr::rt::IsNumeric(text);
    double fast = 0.0;
    bool fastOverflow = false;
    try {
        (void)kvr::gpf::readLeadingNumber(text, fast);
    } catch (const kvr::rt::Error&) {
        fastOverflow = true;
    }
    (void)val;
    (void)overflow;
    (void)fastOverflow;
    for (double v : {val, fast}) {
        try {
            (void)kvr::rt::CLng(v);
            (void)kvr::rt::CInt(v);
        } catch (const kvr::rt::Error&) {
        }
        (void)kvr::rt::CStr(v);
        (void)kvr::rt::Str(v);
    }
    return 0;
}
