#pragma once
// Scanning of text files held whole in memory: lines that end at CR, CRLF or
// LF, fields split in place without allocation, and numbers read as the
// leading number of a field (the full stop as decimal separator, whatever the
// locale).
#include <charconv>
#include <cstring>
#include <cstdint>
#include <string_view>

#include "RtNumber.h"

namespace kvr::files {

// Successive lines of a text held in memory.
class LineScanner {
public:
    explicit LineScanner(std::string_view text) : text_(text) {}

    // The next line without its end; false at the end of the text.
    bool next(std::string_view& line) {
        if (pos_ >= text_.size()) return false;
        const char* begin = text_.data() + pos_;
        const size_t n = lineLength(begin, text_.size() - pos_);
        line = std::string_view(begin, n);
        pos_ += n;
        if (pos_ < text_.size()) {
            if (text_[pos_] == '\r' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '\n') pos_ += 2;
            else pos_ += 1;
        }
        ++lineNumber_;
        return true;
    }
    bool atEnd() const { return pos_ >= text_.size(); }
    size_t position() const { return pos_; }
    // Lines read so far (the number of the line last read).
    int64_t lineNumber() const { return lineNumber_; }
    void rewind(size_t pos, int64_t lineNumber) {
        pos_ = pos;
        lineNumber_ = lineNumber;
    }
    std::string_view text() const { return text_; }

private:
    // Bytes up to the first CR or LF, eight at a time.
    static size_t lineLength(const char* begin, size_t left) {
        constexpr uint64_t ones = 0x0101010101010101ULL, high = 0x8080808080808080ULL;
        size_t n = 0;
        while (left - n >= 8) {
            uint64_t w;
            std::memcpy(&w, begin + n, 8);
            const uint64_t lf = w ^ (ones * '\n'), cr = w ^ (ones * '\r');
            const uint64_t hit = (((lf - ones) & ~lf) | ((cr - ones) & ~cr)) & high;
            if (hit) return n + static_cast<size_t>(__builtin_ctzll(hit) / 8);
            n += 8;
        }
        while (n < left && begin[n] != '\r' && begin[n] != '\n') ++n;
        return n;
    }

    std::string_view text_;
    size_t pos_ = 0;
    int64_t lineNumber_ = 0;
};

inline std::string_view trimBlanks(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && s[b] == ' ') ++b;
    while (e > b && s[e - 1] == ' ') --e;
    return s.substr(b, e - b);
}

// Splits a record at a one-character delimiter the way the suite's files are
// split: the text is cut at a NUL and trimmed; fields are trimmed; with
// keepEmpty off, zero-length fields and an empty last field are dropped. No
// quote grouping. Stores up to maxFields fields and returns the full count.
inline int splitInPlace(std::string_view text, char delim, bool keepEmpty, std::string_view* fields, int maxFields) {
    const size_t nul = text.find('\0');
    if (nul == 0) return 0;
    if (nul != std::string_view::npos) text = text.substr(0, nul);
    text = trimBlanks(text);
    if (text.empty()) return 0;
    int count = 0;
    size_t start = 0;
    for (;;) {
        const size_t p = text.find(delim, start);
        if (p != std::string_view::npos) {
            if (p != start || keepEmpty) {
                if (count < maxFields) fields[count] = trimBlanks(text.substr(start, p - start));
                ++count;
            }
            start = p + 1;
            if (start > text.size()) break;
        } else {
            const std::string_view rest = trimBlanks(text.substr(start));
            if (!rest.empty() || keepEmpty) {
                if (count < maxFields) fields[count] = rest;
                ++count;
            }
            break;
        }
    }
    return count;
}

// A plain whole number (optional minus, up to 18 digits) at p; the position
// after it, or nullptr when there is none.
inline const char* parseWhole(const char* p, const char* end, int64_t& value) {
    const bool negative = p < end && *p == '-';
    if (negative) ++p;
    const char* start = p;
    uint64_t v = 0;
    while (p < end && *p >= '0' && *p <= '9' && p - start < 18) v = v * 10 + static_cast<unsigned>(*p++ - '0');
    if (p == start || (p < end && *p >= '0' && *p <= '9')) return nullptr;
    value = negative ? -static_cast<int64_t>(v) : static_cast<int64_t>(v);
    return p;
}

// A plain decimal number (optional minus, digits, a full stop and digits, no
// exponent) at p, correctly rounded; the position after it, or nullptr when
// the text is not of that simple form (the caller then uses from_chars).
inline const char* parseSimpleDecimal(const char* p, const char* end, double& value) {
    static constexpr double tens[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const bool negative = p < end && *p == '-';
    if (negative) ++p;
    uint64_t mantissa = 0;
    int digits = 0, decimals = 0;
    bool point = false;
    for (; p < end; ++p) {
        if (*p >= '0' && *p <= '9') {
            mantissa = mantissa * 10 + static_cast<unsigned>(*p - '0');
            if (++digits > 15) return nullptr;
            if (point) ++decimals;
        } else if (*p == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (digits == 0 || (p < end && (*p == 'e' || *p == 'E'))) return nullptr;
    // An integer below 2^53 divided by an exact power of ten rounds correctly.
    const double v = static_cast<double>(mantissa) / tens[decimals];
    value = negative ? -v : v;
    return p;
}

// The leading number of a field, as Val reads it; plain integers and
// decimals take a fast path.
inline double leadingNumber(std::string_view f) {
    if (f.empty()) return 0.0;
    const char c = f.front();
    if ((c >= '0' && c <= '9') || c == '-' || c == '.') {
        int64_t i = 0;
        auto r = std::from_chars(f.data(), f.data() + f.size(), i);
        if (r.ec == std::errc() && r.ptr == f.data() + f.size()) return static_cast<double>(i);
        double d = 0.0;
        auto rd = std::from_chars(f.data(), f.data() + f.size(), d, std::chars_format::general);
        if (rd.ec == std::errc() && rd.ptr == f.data() + f.size()) return d;
    }
    return rt::Val(f);
}

}  // namespace kvr::files
