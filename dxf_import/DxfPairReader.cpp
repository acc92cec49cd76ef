#include "DxfPairReader.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstring>

#include <fast_float/fast_float.h>

#include "RtError.h"
#include "RtNumber.h"

namespace kvr::dxf {

namespace {

bool blank(char c) { return c == ' ' || c == '\t'; }

std::string_view trim(std::string_view s) {
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

// How a binary value is stored, by the published ranges of group codes.
enum class Stored { Unknown, String, Chunk, Double, Int8, Int16, Int32, Int64 };

constexpr Stored storedByRange(int32_t c) {
    auto in = [c](int32_t a, int32_t b) { return c >= a && c <= b; };
    if (in(0, 9) || in(100, 109) || in(300, 309) || in(320, 369) || in(390, 399) || in(410, 419) || in(430, 439) ||
        in(470, 481) || c == 999 || in(1000, 1003) || in(1005, 1009))
        return Stored::String;
    if (in(310, 319) || c == 1004) return Stored::Chunk;
    if (in(10, 59) || in(110, 149) || in(210, 239) || in(460, 469) || in(1010, 1059)) return Stored::Double;
    if (in(60, 79) || in(170, 179) || in(270, 289) || in(370, 389) || in(400, 409) || in(1060, 1070))
        return Stored::Int16;
    // Only the boolean flags take one byte.
    if (in(290, 299)) return Stored::Int8;
    if (in(90, 99) || in(420, 429) || in(440, 459) || c == 1071) return Stored::Int32;
    if (in(160, 169)) return Stored::Int64;
    return Stored::Unknown;
}

// The same, looked up: codes 0 to 1071 in a table made from the ranges.
constexpr int32_t TabledCodes = 1072;
constexpr auto storedTable = [] {
    std::array<Stored, TabledCodes> t{};
    for (int32_t c = 0; c < TabledCodes; ++c) t[size_t(c)] = storedByRange(c);
    return t;
}();
static_assert(storedByRange(TabledCodes) == Stored::Unknown && storedByRange(-1) == Stored::Unknown);

Stored storedAs(int32_t c) { return uint32_t(c) < uint32_t(TabledCodes) ? storedTable[size_t(c)] : Stored::Unknown; }

template <class T>
T littleEndian(const char* p) {
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// The program's error for a file of another format than the one expected.
constexpr int32_t InvalidFileFormat = 321;

}  // namespace

DxfPairReader::DxfPairReader(std::string_view bytes, std::string fileName)
    : bytes_(bytes), fileName_(std::move(fileName)) {
    if (bytes_.substr(0, BinarySentinel.size()) == BinarySentinel) {
        binary_ = true;
        pos_ = BinarySentinel.size();
        // Two-byte codes: the first code, 0, fills two bytes before "SECTION".
        wideCodes_ = bytes_.size() > pos_ + 1 && bytes_[pos_] == 0 && bytes_[pos_ + 1] == 0;
    }
}

void DxfPairReader::fail(int32_t number, const std::string& what) const {
    const std::string name = fileName_.empty() ? std::string("given") : fileName_;
    const std::string where =
        notDrawing_ ? "The file " + name + " is not a DXF drawing: " : "The DXF file " + name + " cannot be read: ";
    if (binary_) throw rt::Error(number, where + what + " (pair " + std::to_string(line_) + ")", 0);
    throw rt::Error(number, where + what, static_cast<int32_t>(line_ > INT32_MAX ? 0 : line_));
}

bool DxfPairReader::lineAt(std::string_view& line) {
    const size_t n = bytes_.size();
    if (pos_ >= n) return false;
    const char* base = bytes_.data();
    const char* p = base + pos_;
    const char* end = base + n;
    const char* q = dxfLineEnd(p, end);
    line = std::string_view(p, size_t(q - p));
    if (q < end && *q == '\r' && q + 1 < end && q[1] == '\n') ++q;
    pos_ = size_t(q - base) + (q < end ? 1 : 0);
    ++lineNo_;
    return true;
}

void DxfPairReader::breakOff(int32_t number, const std::string& what) {
    pos_ = bytes_.size();
    broken_ = true;
    brokenNumber_ = number;
    brokenText_ = what;
    fail(number, what);
}

bool DxfPairReader::nextText() {
    std::string_view codeLine;
    if (!lineAt(codeLine)) return false;
    line_ = lineNo_;
    if (!lineAt(value_)) return false;  // a last code without its value
    kind_ = Kind::Text;
    const char* c = codeLine.data();
    const char* e = c + codeLine.size();
    while (c < e && blank(*c)) ++c;
    while (e > c && blank(e[-1])) --e;
    int32_t code = 0;
    const auto [stop, ec] = std::from_chars(c, e, code);
    if (c == e || ec != std::errc() || stop != e) {
        // A drawing opens with a group code: a file whose first line is none
        // is some other kind of file, and nothing in it can be read as pairs.
        if (line_ == 1) {
            notDrawing_ = true;
            breakOff(InvalidFileFormat, "it begins with \"" + std::string(codeLine.substr(0, 40)) +
                                                "\" where a drawing begins with a group code (a whole number)");
        }
        fail(rt::TypeMismatch, "the group code \"" + std::string(codeLine.substr(0, 40)) + "\" is not a number");
    }
    code_ = code;
    return true;
}

bool DxfPairReader::nextBinary() {
    const size_t n = bytes_.size();
    const char* p = bytes_.data();
    if (pos_ >= n) return false;
    line_ = ++lineNo_;
    int32_t code = 0;
    if (wideCodes_) {
        if (n - pos_ < 2) {
            pos_ = n;
            return false;
        }
        code = littleEndian<int16_t>(p + pos_);
        pos_ += 2;
    } else {
        code = static_cast<unsigned char>(p[pos_++]);
        if (code == 255) {
            if (n - pos_ < 2) {
                pos_ = n;
                return false;
            }
            code = littleEndian<int16_t>(p + pos_);
            pos_ += 2;
        }
    }
    if (pos_ >= n) return false;  // a last code without its value
    code_ = code;
    auto need = [&](size_t k) {
        if (n - pos_ < k) {
            breakOff(rt::InputPastEndOfFile, "the file ends inside the value of group " + std::to_string(code));
        }
    };
    // A little-endian number of T's size as the value.
    auto take = [&](auto zero, Kind kind) {
        need(sizeof zero);
        numeric_ = static_cast<double>(littleEndian<decltype(zero)>(p + pos_));
        kind_ = kind;
        pos_ += sizeof zero;
    };
    switch (storedAs(code)) {
    case Stored::String: {
        const void* z = std::memchr(p + pos_, '\0', n - pos_);
        if (!z) {
            breakOff(rt::InputPastEndOfFile, "the file ends inside the text of group " + std::to_string(code));
        }
        const size_t e = static_cast<size_t>(static_cast<const char*>(z) - p);
        value_ = bytes_.substr(pos_, e - pos_);
        kind_ = Kind::Text;
        pos_ = e + 1;
        break;
    }
    case Stored::Chunk: {
        need(1);
        const size_t len = static_cast<unsigned char>(p[pos_]);
        need(1 + len);
        value_ = bytes_.substr(pos_ + 1, len);
        kind_ = Kind::Text;
        pos_ += 1 + len;
        break;
    }
    case Stored::Double: take(double{}, Kind::Real); break;
    case Stored::Int8: take(int8_t{}, Kind::Integer); break;
    case Stored::Int16: take(int16_t{}, Kind::Integer); break;
    case Stored::Int32: take(int32_t{}, Kind::Integer); break;
    case Stored::Int64:
        // Kept exactly: a double holds only 53 bits of it.
        need(sizeof wide_);
        wide_ = littleEndian<int64_t>(p + pos_);
        numeric_ = static_cast<double>(wide_);
        kind_ = Kind::Wide;
        pos_ += sizeof wide_;
        break;
    case Stored::Unknown:
        // Without a type the value's length is unknown: nothing after it can be read.
        breakOff(rt::TypeMismatch, "the binary group code " + std::to_string(code) + " is not a known one");
    }
    return true;
}

std::string_view DxfPairReader::numberText() const {
    if (!numTextMade_) {
        std::to_chars_result r;
        if (kind_ == Kind::Wide)
            r = std::to_chars(numText_, numText_ + sizeof numText_, wide_);
        else if (kind_ == Kind::Integer)
            r = std::to_chars(numText_, numText_ + sizeof numText_, static_cast<int32_t>(numeric_));
        else
            r = std::to_chars(numText_, numText_ + sizeof numText_, numeric_);
        numTextLen_ = static_cast<size_t>(r.ptr - numText_);
        numTextMade_ = true;
    }
    return {numText_, numTextLen_};
}

std::string_view DxfPairReader::firstField() const {
    std::string_view s = raw();
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    const size_t comma = s.find(',');
    if (comma != std::string_view::npos) s = s.substr(0, comma);
    return trim(s);
}

// The value's first field as a whole number: leading blanks, the number,
// then only blanks up to a comma or the end.
bool DxfPairReader::firstFieldNumber(double& out) const {
    const char* p = value_.data();
    const char* end = p + value_.size();
    while (p < end && blank(*p)) ++p;
    const bool plus = p < end && *p == '+';
    if (plus) ++p;
    if (p == end || (plus && (*p == '+' || *p == '-'))) return false;
    double v = 0;
    const char* q = dxfPlainDecimal(p, end, v);
    if (!q) {
        const auto [stop, ec] = std::from_chars(p, end, v);
        if (ec != std::errc()) return false;
        q = stop;
    }
    while (q < end && blank(*q)) ++q;
    if (q < end && *q != ',') return false;
    if (!std::isfinite(v)) return false;
    out = v;
    return true;
}

// A plain decimal of any length (an optional minus, digits with at most one
// point among them, nothing else): up to 19 digits whose whole number is at
// most 2^53 over an exact power of ten, else, up to 64 bytes, by the
// correctly rounded parser. Both give the double std::from_chars gives: the
// value's magnitude lies between 1e-64 and 1e64, so no range is ever
// exceeded. Longer values are left to the whole way.
bool DxfPairReader::plainNumberAnyLength(double& out) const {
    static constexpr double powers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,
                                        1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19};
    const char* p = value_.data();
    const char* const end = p + value_.size();
    const bool negative = p < end && *p == '-';
    uint64_t m = 0;
    int digits = 0, fraction = 0;
    bool point = false;
    for (const char* q = p + negative; q < end; ++q) {
        const unsigned d = static_cast<unsigned char>(*q) - unsigned('0');
        if (d < 10) {
            if (digits < 19) m = m * 10 + d;
            ++digits;
            fraction += point;
        } else if (*q == '.' && !point) {
            point = true;
        } else {
            return false;
        }
    }
    if (digits == 0) return false;
    if (digits <= 19 && m <= (uint64_t(1) << 53)) {
        const double v = static_cast<double>(m) / powers[fraction];
        out = negative ? -v : v;
        return true;
    }
    if (value_.size() > 64) return false;
    double v = 0;
    const auto [stop, ec] = fast_float::from_chars(p, end, v);
    if (ec != std::errc() || stop != end) return false;
    out = v;
    return true;
}

bool DxfPairReader::isNumber() const {
    if (kind_ != Kind::Text) return std::isfinite(numeric_);
    double v;
    return firstFieldNumber(v);
}

double DxfPairReader::numberWholeWay() const {
    if (kind_ != Kind::Text) {
        if (!std::isfinite(numeric_)) fail(rt::TypeMismatch, "group " + std::to_string(code_) + " holds no finite number");
        return numeric_;
    }
    double v = 0;
    if (!firstFieldNumber(v))
        fail(rt::TypeMismatch, "the value \"" + std::string(value_.substr(0, 40)) + "\" of group " +
                                   std::to_string(code_) + " is not a number");
    return v;
}

int32_t DxfPairReader::integerWholeWay() const {
    const double v = number();
    if (!(v >= -2147483648.5 && v < 2147483647.5))
        fail(rt::Overflow, "the value of group " + std::to_string(code_) + " is too large");
    return static_cast<int32_t>(std::nearbyint(v));
}

double DxfPairReader::leadingNumber() const {
    if (kind_ != Kind::Text) return numeric_;
    return rt::Val(raw());
}

bool DxfPairReader::nextRawLine(std::string_view& line) {
    if (binary_) return false;
    return lineAt(line);
}

}  // namespace kvr::dxf
