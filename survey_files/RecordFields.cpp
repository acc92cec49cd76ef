#include "RecordFields.h"

#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

#if defined(__SSE2__)
// A record of up to 64 characters (most are): the commas and quotes of the
// whole record found at once as bits of two masks, the fields then walked
// from bit to bit exactly as the general loop below walks them.
bool RecordFields::splitShort(const char* p, size_t len) {
    if (len > 64) return false;
    uint64_t commas = 0, quotes = 0;
    if (len < 16) {
        for (size_t i = 0; i < len; ++i) {
            commas |= static_cast<uint64_t>(p[i] == ',') << i;
            quotes |= static_cast<uint64_t>(p[i] == '"') << i;
        }
    } else {
        // Sixteen characters at a time, read in place; the last sixteen
        // of the record cover what is left over.
        const auto marks = [](const char* q, uint32_t& c, uint32_t& d) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
            c = static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8(','))));
            d = static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8('"'))));
        };
        uint32_t c = 0, d = 0;
        size_t k = 0;
        for (; k + 16 <= len; k += 16) {
            marks(p + k, c, d);
            commas |= static_cast<uint64_t>(c) << k;
            quotes |= static_cast<uint64_t>(d) << k;
        }
        if (k < len) {
            marks(p + len - 16, c, d);
            const size_t shift = 16 - (len - k);
            commas |= static_cast<uint64_t>(c >> shift) << k;
            quotes |= static_cast<uint64_t>(d >> shift) << k;
        }
    }
    // Bits at or after position `at` (at <= 64).
    const auto from = [](uint64_t bits, size_t at) { return at >= 64 ? 0 : bits & (~uint64_t{0} << at); };
    size_t at = 0;
    for (;;) {
        if (at < len && ((quotes >> at) & 1) && !unclosed_) {
            if (const uint64_t close = from(quotes, at + 1)) {
                const size_t c = static_cast<size_t>(__builtin_ctzll(close));
                push(trimmed(p + at + 1, p + c));
                // The character after the closing quote is the separator.
                if (c + 1 >= len) break;
                at = c + 2;
                continue;
            }
            // No closing quote: an ordinary field, and no later quote closes either.
            unclosed_ = true;
        }
        const uint64_t comma = from(commas, at);
        const size_t d = comma ? static_cast<size_t>(__builtin_ctzll(comma)) : len;
        push(trimmed(p + at, p + d));
        if (d == len) break;
        at = d + 1;
    }
    return true;
}
#else
bool RecordFields::splitShort(const char*, size_t) { return false; }
#endif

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
    if (splitShort(t.data(), t.size())) return count_;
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
