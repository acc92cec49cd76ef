#include "DxfTextDecoding.h"

#include <cstdint>

#include "Cp1252.h"

namespace kvr::dxf {

namespace {

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

void appendUtf8(std::string& out, uint32_t c) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c >= 0xD800 && c <= 0xDFFF) {
        out += '?';  // half of a surrogate pair is no character
    } else {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

// The escapes \U+XXXX replaced by their characters; a doubled backslash
// (a backslash written as text) is kept and never starts an escape.
std::string decodeEscapes(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '\\' || i + 1 >= s.size()) {
            out += s[i];
            continue;
        }
        if (s[i + 1] == '\\') {
            out.append(s.substr(i, 2));
            ++i;
            continue;
        }
        if (i + 6 < s.size() && (s[i + 1] == 'U' || s[i + 1] == 'u') && s[i + 2] == '+') {
            uint32_t c = 0;
            bool hex = true;
            for (size_t k = 3; k < 7; ++k) {
                const int d = hexDigit(s[i + k]);
                if (d < 0) hex = false;
                c = c * 16 + uint32_t(d < 0 ? 0 : d);
            }
            if (hex) {
                appendUtf8(out, c);
                i += 6;
                continue;
            }
        }
        out += s[i];
    }
    return out;
}

}  // namespace

bool utf8Version(std::string_view acadver) {
    while (!acadver.empty() && (acadver.front() == ' ' || acadver.front() == '\t')) acadver.remove_prefix(1);
    while (!acadver.empty() && (acadver.back() == ' ' || acadver.back() == '\t')) acadver.remove_suffix(1);
    // "AC1021" and later; the versions are four digits after "AC".
    if (acadver.size() != 6 || acadver.substr(0, 2) != "AC") return false;
    int v = 0;
    for (char c : acadver.substr(2)) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    return v >= 1021;
}

bool needsDecodingWholeWay(std::string_view value) {
    for (size_t i = 0; i < value.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(value[i]);
        if (c >= 0x80) return true;
        if (c == '\\' && i + 2 < value.size() && (value[i + 1] == 'U' || value[i + 1] == 'u') && value[i + 2] == '+')
            return true;
    }
    return false;
}

std::string drawingText(std::string_view value, bool utf8Drawing) {
    if (!needsDecoding(value)) return std::string(value);
    // Into UTF-8 first (invalid UTF-8 bytes count as Windows-1252), then the
    // escapes, then down to the characters Windows-1252 has.
    const std::string utf8 = utf8Drawing ? std::string(value) : cp1252::toUtf8(value);
    return cp1252::toUtf8(cp1252::fromUtf8(decodeEscapes(utf8)));
}

std::string blockFileText(std::string_view line, bool utf8Drawing) {
    if (!needsDecoding(line)) return std::string(line);
    return cp1252::fromUtf8(drawingText(line, utf8Drawing));
}

}  // namespace kvr::dxf
