#pragma once
// The program's one reader of DXF group pairs, over a file's bytes held in
// memory. Text drawings: a pair is a code line and a value line; lines end at
// CR LF, LF or CR. Binary drawings (the 22-byte sentinel): one-byte codes with
// the 255 escape, or two-byte codes, and values typed by their code's range.
// Both give the same pairs: a group code, the value as it stands (raw),
// trimmed, as its first comma field, as a strict or a leading number (never
// through the locale), and the line (text) or pair number (binary) where the
// pair starts. Nothing is allocated per pair.
//
// A code line that is not a whole number, a truncated binary value or an
// unknown binary layout raises the program's error (type mismatch 13, input
// past end 62) with the line in its description; the reader has then moved
// past the bad pair, so reading can go on with the next one. A text file whose
// first line is no group code is no drawing at all: it raises invalid file
// format (321) saying so, and nothing after it is read (broken()).
#include <bit>
#include <cstddef>
#include <cstdint>
#include <climits>
#include <cmath>
#include <cstring>
#include <string>
#include <string_view>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kvr::dxf {

// The exact first 22 bytes of a binary drawing.
inline constexpr std::string_view BinarySentinel{"AutoCAD Binary DXF\r\n\x1a\0", 22};

// The first CR or LF from p on, or end. Lines are short: sixteen bytes at a
// time are compared with both in one step while that many are left, the last
// few bytes one by one.
inline const char* dxfLineEnd(const char* p, const char* end) {
#if defined(__SSE2__)
    const __m128i lf = _mm_set1_epi8('\n'), cr = _mm_set1_epi8('\r');
    while (end - p >= 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const unsigned hits =
            static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, lf), _mm_cmpeq_epi8(v, cr))));
        if (hits != 0) return p + std::countr_zero(hits);
        p += 16;
    }
#endif
    while (p < end && *p != '\n' && *p != '\r') ++p;
    return p;
}

// The plain decimal numbers drawings are made of ("-12.250", "500000",
// ".5"), read straight into the double std::from_chars gives for them: at
// most 19 digits whose whole value is below 2^53, no exponent, so that the
// value is that whole number divided by an exact power of ten, one correctly
// rounded step. Returns where the number stops, or nullptr when the text is
// of another form (an exponent, more digits, no digit) and needs
// std::from_chars itself.
inline const char* dxfPlainDecimal(const char* p, const char* end, double& out) {
    static constexpr double powers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                        1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    const bool negative = p < end && *p == '-';
    if (negative) ++p;
    uint64_t m = 0;
    int digits = 0, fraction = 0;
    while (p < end && static_cast<unsigned>(*p - '0') < 10) {
        m = m * 10 + static_cast<unsigned>(*p - '0');
        ++p, ++digits;
    }
    if (p < end && *p == '.') {
        ++p;
        while (p < end && static_cast<unsigned>(*p - '0') < 10) {
            m = m * 10 + static_cast<unsigned>(*p - '0');
            ++p, ++digits, ++fraction;
        }
    }
    if (digits == 0 || digits > 19 || (p < end && (*p == 'e' || *p == 'E')) || m > (uint64_t(1) << 53)) return nullptr;
    const double v = static_cast<double>(m) / powers[fraction];
    out = negative ? -v : v;
    return p;
}

class DxfPairReader {
public:
    // `bytes` must outlive the reader; `fileName` names the file in messages.
    explicit DxfPairReader(std::string_view bytes, std::string fileName = {});

    bool binary() const { return binary_; }
    // Moves to the next pair; false at the end of the bytes (a last code
    // without its value is dropped).
    inline bool next();

    int32_t code() const { return code_; }
    // Line of the pair's code (text), or the pair's number from 1 (binary).
    int64_t line() const { return line_; }
    // The value line exactly as read (binary numbers as their shortest text).
    std::string_view raw() const { return kind_ == Kind::Text ? value_ : numberText(); }
    // The value without blanks, tabs at either end.
    std::string_view trimmed() const {
        std::string_view s = raw();
        while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
        while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
        return s;
    }
    // Leading blanks skipped, up to the first comma or the line end, trailing blanks dropped.
    std::string_view firstField() const;
    // The value (its first field in text) as a number when the whole field is
    // one; raises type mismatch (13) naming the line otherwise.
    inline double number() const;
    // The value as a whole number in 32 bits: number() rounded half to even;
    // overflow (6) beyond the range.
    inline int32_t integer() const;
    // The leading number of the value (0 when it starts with none).
    double leadingNumber() const;
    // True when number() would succeed.
    bool isNumber() const;
    // True when the value is a text that is a plain decimal of at most
    // sixteen characters ("-12.250", "500000", ".5"): number() then reads it
    // without fail. A check of its characters only, much cheaper than the
    // reading; false for every other value, which may still be a number.
    [[gnu::always_inline]] inline bool isPlainDecimal() const;
    // True, with the number, when the value is a text that number() reads
    // by its plain decimal step or a finite binary number: what number()
    // gives, always a finite number; false for every other value, which
    // number() reads the whole way.
    [[gnu::always_inline]] bool quickNumber(double& out) const {
        if (kind_ == Kind::Text) return plainNumber(out);
        out = numeric_;
        return std::isfinite(numeric_);
    }

    // Where the reader stands, with the pair it has read: next() reads the
    // pair after it.
    struct Place {
        size_t pos = 0;
        int64_t lines = 0, line = 0;
        std::string_view value;
        double numeric = 0;
        int64_t wide = 0;
        int32_t code = 0;
        uint8_t kind = 0;
        bool broken = false;
    };
    Place place() const {
        return {pos_, lineNo_, line_, value_, numeric_, wide_, code_, static_cast<uint8_t>(kind_), broken_};
    }
    // Back (or on) to a place the reader stood at: the pairs from there are
    // read again as they were, lines and errors alike.
    void goTo(const Place& p) {
        pos_ = p.pos;
        lineNo_ = p.lines;
        line_ = p.line;
        value_ = p.value;
        numeric_ = p.numeric;
        wide_ = p.wide;
        code_ = p.code;
        kind_ = static_cast<Kind>(p.kind);
        broken_ = p.broken;
        numTextMade_ = false;
    }

    // A text pair read before, its code and value as they stood, shown again:
    // code(), raw(), number() and the rest give that pair (its line is not
    // kept). Reading goes on from where the reader stands; goTo() brings back
    // the pair it last read.
    void show(int32_t code, std::string_view value) {
        code_ = code;
        value_ = value;
        kind_ = Kind::Text;
        numTextMade_ = false;
    }
    // The value line of a text pair as it stands (raw() without the test for
    // a binary value): what show() takes back.
    std::string_view textValue() const { return value_; }

    // Text drawings: the next line as it stands, for copying blocks byte for
    // byte; false at the end. Pairs go on after the lines taken this way.
    bool nextRawLine(std::string_view& line);

    // True once a binary drawing has lost its pairs' alignment (a truncated
    // value, an unknown code), or a text file has proved no drawing: every
    // later next() raises the same error.
    bool broken() const { return broken_; }

    // Bytes consumed so far and in all, for progress.
    size_t bytesRead() const { return pos_; }
    size_t size() const { return bytes_.size(); }

    // Raises error `number` whose description names the file and the pair's line.
    [[noreturn]] void fail(int32_t number, const std::string& what) const;
    // The same, and nothing after it can be read.
    [[noreturn]] void breakOff(int32_t number, const std::string& what);

private:
    bool nextText();
    bool nextTextFast();
    bool nextBinary();
    bool lineAt(std::string_view& line);
    bool firstFieldNumber(double& out) const;
    std::string_view numberText() const;
    inline bool plainNumber(double& out) const;
    bool plainNumberAnyLength(double& out) const;
    double numberWholeWay() const;
    int32_t integerWholeWay() const;

    // A binary number: a double (Real), a whole number of up to 32 bits
    // (Integer), both held in numeric_, or one of 64 bits (Wide), held exactly
    // in wide_ and as its nearest double in numeric_.
    enum class Kind { Text, Real, Integer, Wide };
    std::string_view bytes_;
    std::string fileName_;
    size_t pos_ = 0;
    int64_t lineNo_ = 0;  // lines read so far (text), pairs (binary)
    bool binary_ = false;
    bool wideCodes_ = false;
    bool broken_ = false;
    bool notDrawing_ = false;
    int32_t brokenNumber_ = 0;
    std::string brokenText_;

    int32_t code_ = 0;
    int64_t line_ = 0;
    std::string_view value_;
    Kind kind_ = Kind::Text;
    double numeric_ = 0;
    int64_t wide_ = 0;
    mutable char numText_[32]{};
    mutable size_t numTextLen_ = 0;
    mutable bool numTextMade_ = false;
};

// The usual text pair (a code line of blanks and up to nine digits, a value
// line after it) read in place; anything else, and every error, goes the
// whole way (nextText), which reads it from the same place.
inline bool DxfPairReader::nextTextFast() {
    const size_t n = bytes_.size();
    if (pos_ >= n) return false;
    const char* base = bytes_.data();
    const char* end = base + n;
    const char* p = base + pos_;
    const char* codeEnd = dxfLineEnd(p, end);
    if (codeEnd == end) return nextText();
    const char* c = p;
    while (c < codeEnd && (*c == ' ' || *c == '\t')) ++c;
    const bool negative = c < codeEnd && *c == '-';
    if (negative) ++c;
    const char* digits = c;
    int32_t code = 0;
    while (c < codeEnd && static_cast<unsigned>(*c - '0') < 10 && c - digits < 9) code = code * 10 + (*c++ - '0');
    if (c == digits) return nextText();
    while (c < codeEnd && (*c == ' ' || *c == '\t')) ++c;
    if (c != codeEnd) return nextText();
    const char* v = codeEnd + ((*codeEnd == '\r' && codeEnd + 1 < end && codeEnd[1] == '\n') ? 2 : 1);
    if (v >= end) return nextText();
    const char* valueEnd = dxfLineEnd(v, end);
    value_ = std::string_view(v, size_t(valueEnd - v));
    if (valueEnd < end) valueEnd += (*valueEnd == '\r' && valueEnd + 1 < end && valueEnd[1] == '\n') ? 2 : 1;
    pos_ = size_t(valueEnd - base);
    line_ = lineNo_ + 1;
    lineNo_ += 2;
    code_ = negative ? -code : code;
    kind_ = Kind::Text;
    return true;
}

// A text value that is a plain decimal and nothing else ("-12.250",
// "500000", ".5": an optional minus, digits with at most one point among
// them), read as the correctly rounded double of its digits. A value of up to
// sixteen bytes is read in one step: the sixteen bytes that end with it are
// loaded whole, told apart (digits, point, sign), the bytes before the value
// and its sign and point cleared, the digits before the point moved up into
// the point's place, so that they stand as one run ending at the last byte,
// and folded pairwise (two digits, four, eight) into their whole number m.
// m up to 2^53 over an exact power of ten is one correctly rounded division;
// longer values, those with more digits and those too near the start of the
// bytes go by plainNumberAnyLength(). False for every other value (blanks, a
// sign of plus, an exponent, more text), which the whole way reads.
inline bool DxfPairReader::plainNumber(double& out) const {
#if defined(__SSE2__)
    static constexpr double powers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    // Sixteen bytes of `tail` from n on keep the last n bytes of a load;
    // sixteen of `head` from k on keep its first 16 - k bytes (none at 16).
    alignas(16) static constexpr unsigned char tail[32] = {0,    0,    0,    0,    0,    0,    0,    0,
                                                           0,    0,    0,    0,    0,    0,    0,    0,
                                                           0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                                           0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    alignas(16) static constexpr unsigned char head[32] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                                           0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                                           0,    0,    0,    0,    0,    0,    0,    0,
                                                           0,    0,    0,    0,    0,    0,    0,    0};
    const char* p = value_.data();
    const size_t n = value_.size();
    // The value's end, counted from the start of the bytes it lies in.
    const size_t upTo = size_t(reinterpret_cast<uintptr_t>(p) - reinterpret_cast<uintptr_t>(bytes_.data())) + n;
    if (n - 1 >= 16 || upTo < 16 || upTo > bytes_.size()) return plainNumberAnyLength(out);
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + n - 16));
    const __m128i d = _mm_sub_epi8(v, _mm_set1_epi8('0'));
    const __m128i nine = _mm_set1_epi8(9);
    const __m128i isDigit = _mm_cmpeq_epi8(_mm_max_epu8(d, nine), nine);
    const unsigned inValue = 0xFFFFu << (16 - n) & 0xFFFFu;
    const unsigned digits = static_cast<unsigned>(_mm_movemask_epi8(isDigit)) & inValue;
    const unsigned points = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8('.')))) & inValue;
    const unsigned sign = *p == '-' ? 1u << (16 - n) : 0u;
    if (digits == 0 || (digits | points | sign) != inValue || (points & (points - 1)) != 0) return false;
    // Digits after the point, and where the bytes up to the point take the byte before them.
    const unsigned fraction = points ? 15u - unsigned(std::countr_zero(points)) : 0u;
    const unsigned moved = points ? fraction : 16u;
    __m128i t = _mm_and_si128(_mm_and_si128(d, isDigit), _mm_loadu_si128(reinterpret_cast<const __m128i*>(tail + n)));
    const __m128i upToPoint = _mm_loadu_si128(reinterpret_cast<const __m128i*>(head + moved));
    t = _mm_or_si128(_mm_andnot_si128(upToPoint, t), _mm_and_si128(upToPoint, _mm_slli_si128(t, 1)));
    // Pairs: the first digit of each times ten plus the second (the high
    // byte of the product of the 16-bit lane by 0x0A01), then fours, eights.
    const __m128i pairs = _mm_srli_epi16(_mm_mullo_epi16(t, _mm_set1_epi16(0x0A01)), 8);
    const __m128i fours = _mm_madd_epi16(pairs, _mm_set1_epi32(0x00010064));
    const __m128i eights = _mm_madd_epi16(_mm_packs_epi32(fours, fours), _mm_set1_epi32(0x00012710));
    const uint64_t halves = static_cast<uint64_t>(_mm_cvtsi128_si64(eights));
    const uint64_t m = (halves & 0xFFFFFFFFu) * 100000000u + (halves >> 32);
    if (m > (uint64_t(1) << 53)) return plainNumberAnyLength(out);
    const double value = static_cast<double>(m) / powers[fraction];
    out = sign ? -value : value;
    return true;
#else
    return plainNumberAnyLength(out);
#endif
}

inline bool DxfPairReader::isPlainDecimal() const {
#if defined(__SSE2__)
    const size_t n = value_.size();
    const char* p = value_.data();
    if (kind_ != Kind::Text || n == 0 || n > 16 || bytes_.data() + bytes_.size() - p < 16) return false;
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i d = _mm_sub_epi8(v, _mm_set1_epi8('0'));
    const __m128i nine = _mm_set1_epi8(9);
    const unsigned inValue = (1u << n) - 1;
    const unsigned digits = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_max_epu8(d, nine), nine))) & inValue;
    const unsigned points = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8('.')))) & inValue;
    const unsigned sign = *p == '-' ? 1u : 0u;
    return digits != 0 && (digits | points | sign) == inValue && (points & (points - 1)) == 0;
#else
    return false;
#endif
}

inline double DxfPairReader::number() const {
    double v;
    if (kind_ == Kind::Text) {
        if (plainNumber(v)) return v;
    } else if (std::isfinite(numeric_)) {
        return numeric_;  // a binary value, as numberWholeWay() gives it
    }
    return numberWholeWay();
}

inline int32_t DxfPairReader::integer() const {
    // A binary whole number in range is its own rounding.
    if (kind_ == Kind::Integer && numeric_ >= -2147483648.0 && numeric_ <= 2147483647.0) return static_cast<int32_t>(numeric_);
    if (kind_ == Kind::Text) {
        // Up to nine digits, perhaps after a minus, and nothing else (colours,
        // flags, weights): a whole number in range as it stands.
        const char* p = value_.data();
        size_t n = value_.size();
        const bool negative = n != 0 && *p == '-';
        p += negative, n -= negative;
        if (n - 1 < 9) {
            int32_t v = 0;
            size_t i = 0;
            for (; i < n && static_cast<unsigned>(p[i] - '0') < 10; ++i) v = v * 10 + (p[i] - '0');
            if (i == n) return negative ? -v : v;
        }
    }
    return integerWholeWay();
}

inline bool DxfPairReader::next() {
    numTextMade_ = false;
    if (broken_) fail(brokenNumber_, brokenText_);
    return binary_ ? nextBinary() : nextTextFast();
}

}  // namespace kvr::dxf
