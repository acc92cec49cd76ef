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
#include <cstddef>
#include <cstdint>
#include <climits>
#include <string>
#include <string_view>
#include <cstdint>

namespace kvr::dxf {

// The exact first 22 bytes of a binary drawing.
inline constexpr std::string_view BinarySentinel{"AutoCAD Binary DXF\r\n\x1a\0", 22};

class DxfPairReader {
public:
    // `bytes` must outlive the reader; `fileName` names the file in messages.
    explicit DxfPairReader(std::string_view bytes, std::string fileName = {});

    bool binary() const { return binary_; }
    // Moves to the next pair; false at the end of the bytes (a last code
    // without its value is dropped).
    bool next();

    int32_t code() const { return code_; }
    // Line of the pair's code (text), or the pair's number from 1 (binary).
    int64_t line() const { return line_; }
    // The value line exactly as read (binary numbers as their shortest text).
    std::string_view raw() const;
    // The value without blanks, tabs at either end.
    std::string_view trimmed() const;
    // Leading blanks skipped, up to the first comma or the line end, trailing blanks dropped.
    std::string_view firstField() const;
    // The value (its first field in text) as a number when the whole field is
    // one; raises type mismatch (13) naming the line otherwise.
    double number() const;
    // The value as a whole number in 32 bits: number() rounded half to even;
    // overflow (6) beyond the range.
    int32_t integer() const;
    // The leading number of the value (0 when it starts with none).
    double leadingNumber() const;
    // True when number() would succeed.
    bool isNumber() const;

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
    bool nextBinary();
    bool lineAt(std::string_view& line);
    bool firstFieldNumber(double& out) const;

    enum class Kind { Text, Real, Integer };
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
    mutable char numText_[32]{};
    mutable size_t numTextLen_ = 0;
    mutable bool numTextMade_ = false;
};

}  // namespace kvr::dxf
