#pragma once
// Hand-made GENIO files for the tests: fixed-column lines built from numbers.
#include <charconv>
#include <string>
#include <vector>

namespace kvr::test {

// The numbers in fields of `width` columns with three decimals.
inline std::string columns(const std::vector<double>& values, int width = 10) {
    // With the full stop whatever the locale, right-aligned as "%*.3f" would.
    std::string s;
    for (double v : values) {
        char buf[64];
        const std::string text(buf, std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 3).ptr);
        if (int(text.size()) < width) s.append(size_t(width) - text.size(), ' ');
        s += text;
    }
    return s;
}

// Joins lines with the line end.
inline std::string lines(const std::vector<std::string>& ls, const std::string& end = "\r\n") {
    std::string s;
    for (const auto& l : ls) s += l + end;
    return s;
}

// A 6-dimension string over two lines of 3 fields each: x, y, z then
// chainage, bearing, radius.
inline std::vector<std::string> mString(const std::string& label, const std::vector<std::vector<double>>& points,
                                        bool withUnit = true) {
    std::vector<std::string> out{"001 FORMAT(3F10.3)"};
    if (withUnit) out.push_back("017,RADI");
    out.push_back("080," + label + ",,,0,0,0,6,999,999");
    for (const auto& p : points) {
        out.push_back(columns({p[0], p[1], p[2]}));
        out.push_back(columns({p[3], p[4], p[5]}));
    }
    return out;
}

}  // namespace kvr::test
