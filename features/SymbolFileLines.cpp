#include "SymbolFileLines.h"

#include <charconv>

#include "RtNumber.h"
#include "ShortestNumber.h"

namespace FeatFile {

namespace {

// The program's number text (RtNumber's CStr: 15 significant digits, fixed
// notation for 1e-5 <= |x| < 1e15, "0" for zero) without its slower general
// path for the common fixed-notation values.
void appendNumber(std::string& out, double v) {
    if (v == 0.0) {
        out += '0';
        return;
    }
    char buf[40];
    const double a = v < 0 ? -v : v;
    if (a >= 1e-4 && a < 1e15) {
        const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 15);
        if (r.ec == std::errc()) {
            bool exponent = false;
            for (const char* c = buf; c != r.ptr; ++c) exponent |= *c == 'e';
            if (!exponent) {
                out.append(buf, r.ptr);
                return;
            }
        }
    }
    out += kvr::rt::CStr(v);
}

}  // namespace

std::string symbolNameLine(std::string_view prefixedName) {
    std::string line;
    line.reserve(prefixedName.size() + 2);
    line += '"';
    line += prefixedName;
    line += '"';
    return line;
}

std::string symbolCountLine(int count) { return std::to_string(count); }

std::string symbolStrokeLine(const std::array<float, 4>& s) {
    return kvr::num::shortest(s[0]) + "," + kvr::num::shortest(s[1]) + "," + kvr::num::shortest(s[2]) + "," +
           kvr::num::shortest(s[3]);
}

void appendSymbolStrokeLine(std::string& out, double x1, double y1, double x2, double y2) {
    // At most 15 significant digits, exponents of two digits or more.
    appendNumber(out, x1);
    out += ',';
    appendNumber(out, y1);
    out += ',';
    appendNumber(out, x2);
    out += ',';
    appendNumber(out, y2);
    out += "\r\n";
}

std::string symbolStrokeLine(double x1, double y1, double x2, double y2) {
    std::string line;
    appendSymbolStrokeLine(line, x1, y1, x2, y2);
    line.resize(line.size() - 2);
    return line;
}

}  // namespace FeatFile
