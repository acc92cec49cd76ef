#pragma once
// Texts of a drawing into the program's text. Drawings of release 2007
// (AC1021) and later hold UTF-8; earlier ones hold Windows-1252 bytes. Both
// may write a character as the escape \U+XXXX (four hex digits). Inside the
// program text is UTF-8 of the characters Windows-1252 has: every other
// character becomes "?". The program's block files are Windows-1252 and
// written with blockFileText().
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace kvr::dxf {

// True for a drawing version ($ACADVER) whose texts are UTF-8.
bool utf8Version(std::string_view acadver);

// The program's text (UTF-8) of a drawing's text value.
std::string drawingText(std::string_view value, bool utf8Drawing);

// A drawing's line as it goes into a block file: Windows-1252, escapes
// decoded; a plain ASCII line without an escape stays as it is.
std::string blockFileText(std::string_view line, bool utf8Drawing);

// True when drawingText() would change the value (a byte above 127 or an escape).
bool needsDecodingWholeWay(std::string_view value);
inline bool needsDecoding(std::string_view value) {
    // Eight bytes at a time: a value without a byte above 127 and without a
    // backslash needs nothing; one with either is looked at byte by byte.
    constexpr uint64_t ones = 0x0101010101010101ull, highs = 0x8080808080808080ull, backslashes = 0x5C5C5C5C5C5C5C5Cull;
    const char* p = value.data();
    size_t n = value.size();
    uint64_t flagged = 0;
    for (; n >= 8; p += 8, n -= 8) {
        uint64_t w;
        std::memcpy(&w, p, 8);
        const uint64_t b = w ^ backslashes;
        flagged |= (w & highs) | ((b - ones) & ~b & highs);
    }
    if (n != 0) {
        uint64_t w = 0;  // the bytes past the value read as zeros: neither high nor a backslash
        std::memcpy(&w, p, n);
        const uint64_t b = w ^ backslashes;
        flagged |= (w & highs) | ((b - ones) & ~b & highs);
    }
    return flagged != 0 && needsDecodingWholeWay(value);
}

}  // namespace kvr::dxf
