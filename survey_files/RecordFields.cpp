#include "RecordFields.h"

#include <cstdint>
#include <cstring>

namespace kvr::gpf {

namespace {

// The first byte c in [p, end), or end: eight bytes at a time where there are
// eight to read.
inline const char* findByte(const char* p, const char* end, char c) {
    const uint64_t pattern = 0x0101010101010101ULL * static_cast<unsigned char>(c);
    while (end - p >= 8) {
        uint64_t w;
        std::memcpy(&w, p, 8);
        const uint64_t x = w ^ pattern;
        const uint64_t hit = ~(((x & 0x7F7F7F7F7F7F7F7FULL) + 0x7F7F7F7F7F7F7F7FULL) | x) & 0x8080808080808080ULL;
        if (hit) return p + (__builtin_ctzll(hit) >> 3);
        p += 8;
    }
    while (p < end && *p != c) ++p;
    return p;
}

// Spaces off both ends of [b, e).
inline std::string_view trimmed(const char* b, const char* e) {
    while (b < e && *b == ' ') ++b;
    while (e > b && e[-1] == ' ') --e;
    return {b, static_cast<size_t>(e - b)};
}

}  // namespace

void RecordFields::widen() { fields_.resize(fields_.size() * 2); }

int RecordFields::split(std::string_view text, bool holdsNoNul) {
    count_ = 0;
    unclosed_ = false;
    if (text.empty()) return 0;
    if (const void* nul = holdsNoNul ? nullptr : std::memchr(text.data(), '\0', text.size())) {
        const size_t at = static_cast<size_t>(static_cast<const char*>(nul) - text.data());
        if (at == 0) return 0;
        text = text.substr(0, at);
    }
    const std::string_view t = trimSpaces(text);
    const char* p = t.data();
    const char* const end = p + t.size();
    // Fields are short: plain scans beat a library call per field.
    for (;;) {
        if (p < end && *p == '"' && !unclosed_) {
            const char* close = findByte(p + 1, end, '"');
            if (close < end) {
                push(trimmed(p + 1, close));
                // The character after the closing quote is the separator.
                if (close + 1 >= end) break;
                p = close + 2;
                continue;
            }
            // No closing quote: an ordinary field, and no later quote closes either.
            unclosed_ = true;
        }
        const char* d = findByte(p, end, ',');
        push(trimmed(p, d));
        if (d == end) break;
        p = d + 1;
    }
    return count_;
}

}  // namespace kvr::gpf
