// The DXF pair reader: text with any line end, the value forms, numbers under
// a comma locale, raw lines for block copies, binary drawings, and errors
// that name the file and line.
#include <gtest/gtest.h>

#include <cstring>

#include "CommaDecimalLocale.h"
#include "DxfPairReader.h"
#include "DxfTestFiles.h"
#include "RtError.h"
#include "TestSupport.h"

using kvr::dxf::DxfPairReader;
using namespace kvr::test;

namespace {

// One pair as readAll keeps it: code, trimmed value and the line of its code. The defaulted
// equality lets whole vectors of pairs be compared.
struct Read {
    int code;
    std::string trimmed;
    int64_t line;
    bool operator==(const Read&) const = default;
};

// Reads to the end and then requires bytesRead() to equal size(), so every byte is consumed,
// including a last value with no line end.
std::vector<Read> readAll(std::string_view bytes) {
    DxfPairReader r(bytes, "t.dxf");
    std::vector<Read> out;
    while (r.next()) out.push_back({r.code(), std::string(r.trimmed()), r.line()});
    EXPECT_EQ(r.bytesRead(), r.size());
    return out;
}

// The blanks around ENTITIES test trimming, and the 999 comment must still come back as an
// ordinary pair.
const DxfPairs sample{{0, "SECTION"}, {2, " ENTITIES "}, {10, "1.5"}, {999, "a comment"}, {0, "EOF"}};

}  // namespace

TEST(DxfPairReader, EveryLineEndGivesTheSamePairs) {
    const std::vector<Read> expected{{0, "SECTION", 1}, {2, "ENTITIES", 3}, {10, "1.5", 5},
                                     {999, "a comment", 7}, {0, "EOF", 9}};
    for (const char* eol : {"\r\n", "\n", "\r"}) {
        SCOPED_TRACE(::testing::PrintToString(std::string(eol)));
        EXPECT_EQ(readAll(textDxf(sample, eol)), expected);
        // Blanks around the code, and no line end after the last value.
        std::string padded = "  0 " + std::string(eol) + "SECTION" + eol + "\t2" + eol + "X";
        EXPECT_EQ(readAll(padded), (std::vector<Read>{{0, "SECTION", 1}, {2, "X", 3}}));
    }
}

// Values of every length from empty to past two blocks of sixteen bytes, so
// that line ends fall at every place within the blocks the reader scans, the
// line ends mixed within one drawing.
TEST(DxfPairReader, LineEndsAnywhereInLongAndShortLines) {
    // The code line's end comes from length % 3 and the value line's end from (length / 3) % 3, so
    // all nine pairings of line ends occur over the 41 values.
    const char* const eols[] = {"\r\n", "\n", "\r"};
    std::string bytes;
    std::vector<Read> expected;
    int64_t line = 1;
    for (int length = 0; length <= 40; ++length) {
        std::string value;
        for (int k = 0; k < length; ++k) value += char('a' + k % 26);
        // Codes cycle from 1 to 9, so every code line is one digit and only the value lengths move
        // the line ends.
        const std::string code = std::to_string(length % 9 + 1);
        bytes += code + eols[length % 3] + value + eols[(length / 3) % 3];
        expected.push_back({length % 9 + 1, value, line});
        line += 2;
    }
    // The last value has length 40, and (40 / 3) % 3 = 1 selects "\n", so cutting one byte removes
    // its whole line end rather than leaving a lone CR.
    for (size_t cut : {bytes.size(), bytes.size() - 1}) {
        // Without its last line end, the last value runs to the end of the bytes.
        SCOPED_TRACE(cut);
        EXPECT_EQ(readAll(std::string_view(bytes).substr(0, cut)), expected);
    }
}

TEST(DxfPairReader, ValueFormsAndNumbersWhateverTheLocale) {
    struct Case {
        std::string value, trimmed, first;
        bool number;
        double strict, leading;
    };
    // strict is what number() must give and leading is what leadingNumber() gives. For example,
    // "12abc" is no number, yet its leading number is 12. A comma ends the first field, so "1,5"
    // reads as 1.
    const std::vector<Case> cases{
        {"  12.5, 7 ", "12.5, 7", "12.5", true, 12.5, 12.5},
        {"1e3", "1e3", "1e3", true, 1000, 1000},
        {" +4.25", "+4.25", "+4.25", true, 4.25, 4.25},
        {"-0.5\t", "-0.5", "-0.5", true, -0.5, -0.5},
        {"12abc", "12abc", "12abc", false, 0, 12},
        {"1,5", "1,5", "1", true, 1, 1},
        {"abc", "abc", "abc", false, 0, 0},
        {"", "", "", false, 0, 0},
        {"nan", "nan", "nan", false, 0, 0},
    };
    // The comma-decimal locale stays active for the whole loop, so "12.5" must still read as 12.5;
    // reading by the locale would stop at the point.
    CommaDecimalLocale comma;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        const std::string text = "10\n" + c.value + "\n";
        DxfPairReader r(text, "t.dxf");
        ASSERT_TRUE(r.next());
        EXPECT_EQ(r.raw(), c.value);
        EXPECT_EQ(r.trimmed(), c.trimmed);
        EXPECT_EQ(r.firstField(), c.first);
        EXPECT_EQ(r.isNumber(), c.number);
        EXPECT_DOUBLE_EQ(r.leadingNumber(), c.leading);
        if (c.number) EXPECT_DOUBLE_EQ(r.number(), c.strict);
        else EXPECT_EQ(errorNumberOf([&] { r.number(); }), kvr::rt::TypeMismatch);
    }
    // Checked after the loop, so a locale that could not be set fails the test instead of letting
    // it pass without testing anything.
    EXPECT_TRUE(comma.active()) << "the comma locale could not be set up";
}

TEST(DxfPairReader, WholeNumbersRoundHalfToEvenAndOverflow) {
    // Each value as the last line and followed by more lines (a short plain
    // whole number is read straight, any other the whole way): the same
    // whole number, or the same error.
    struct Case {
        std::string value;
        int32_t expected;
        int32_t error = 0;
    };
    // Halves round to even: 2.5 gives 2 and 3.5 gives 4. A value beyond int32 gives Overflow,
    // while a text that is no number gives TypeMismatch.
    const std::vector<Case> cases{
        {"2.5", 2},         {"3.5", 4},           {"-7", -7},          {"1e12", 0, kvr::rt::Overflow},
        {"0", 0},           {"-0", 0},            {"007", 7},          {"256", 256},
        {"123456789", 123456789}, {"-123456789", -123456789}, {"1234567890", 1234567890},
        {"2147483647", 2147483647}, {"-2147483648", INT32_MIN}, {"2147483648", 0, kvr::rt::Overflow},
        {" 62", 62},        {"62 ", 62},          {"+5", 5},           {"6,2", 6},
        {"5.", 5},          {"", 0, kvr::rt::TypeMismatch}, {"-", 0, kvr::rt::TypeMismatch},
        {"--5", 0, kvr::rt::TypeMismatch}, {"5-", 0, kvr::rt::TypeMismatch}, {"1a", 0, kvr::rt::TypeMismatch}};
    for (const Case& c : cases)
        for (const std::string& after : {std::string(), std::string(" 70\n1\n").append(40, ' ')}) {
            SCOPED_TRACE("\"" + c.value + "\" followed by " + std::to_string(after.size()) + " bytes");
            // With after empty the value is the file's last line; otherwise 46 more bytes follow
            // it, so both reading paths are exercised.
            const std::string text = "70\n" + c.value + "\n" + after;
            DxfPairReader r(text);
            ASSERT_TRUE(r.next());
            // An error of 0 means the whole number itself is expected.
            if (c.error != 0) EXPECT_EQ(errorNumberOf([&] { r.integer(); }), c.error);
            else EXPECT_EQ(r.integer(), c.expected);
        }
}

TEST(DxfPairReader, BadCodeLineNamesFileAndLineAndReadingGoesOn) {
    DxfPairReader r("0\nSECTION\nxx\nfoo\n0\nEOF\n0\n", "/jobs/site.dxf");
    ASSERT_TRUE(r.next());
    try {
        r.next();
        FAIL() << "no error";
    } catch (const kvr::rt::Error& e) {
        EXPECT_EQ(e.number(), kvr::rt::TypeMismatch);
        EXPECT_EQ(e.line(), 3);
        EXPECT_NE(e.description().find("/jobs/site.dxf"), std::string::npos) << e.description();
    }
    ASSERT_TRUE(r.next());
    EXPECT_EQ(r.trimmed(), "EOF");
    EXPECT_EQ(r.line(), 5);
    EXPECT_FALSE(r.next()) << "a last code without its value is dropped";
}

// A file whose first line is no group code is some other kind of file: one
// error saying so (not a program fault), and nothing more is read.
TEST(DxfPairReader, AFileThatOpensWithNoGroupCodeIsNoDrawing) {
    // The three cases are a comma-separated first line, an empty first line and a markup line.
    // Each gives error 321, not the TypeMismatch that a bad code later in a drawing gives.
    const std::vector<std::string> cases{"EXTENTS,1\r\n0.0,8.0\r\n0\r\nEOF\r\n", "\n0\nEOF\n", "<xml>\n0\nEOF\n"};
    for (const std::string& bytes : cases) {
        SCOPED_TRACE(bytes);
        DxfPairReader r(bytes, "/jobs/old.dxf");
        try {
            r.next();
            FAIL() << "no error";
        } catch (const kvr::rt::Error& e) {
            EXPECT_EQ(e.number(), 321);
            EXPECT_EQ(e.line(), 1);
            EXPECT_EQ(e.description().rfind("The file /jobs/old.dxf is not a DXF drawing: it begins with \"", 0), 0u)
                << e.description();
        }
        // Unlike the bad code line above, this error leaves the reader broken: any further next()
        // throws 321 again.
        EXPECT_TRUE(r.broken());
        EXPECT_EQ(errorNumberOf([&] { r.next(); }), 321);
    }
}

TEST(DxfPairReader, RawLinesForABlockCopyThenPairsAgain) {
    // The "  8 " line ends in CRLF. Raw lines come back with their blanks but without the line
    // end, and the "0" inside the block is returned as a raw line, not as a code.
    DxfPairReader r("0\nBLOCK\n  8 \r\n LAYER  \n0\nENDBLK\n5\nAB\n");
    ASSERT_TRUE(r.next());
    std::string_view line;
    std::vector<std::string> lines;
    while (r.nextRawLine(line) && line != "ENDBLK") lines.emplace_back(line);
    EXPECT_EQ(lines, (std::vector<std::string>{"  8 ", " LAYER  ", "0"}));
    ASSERT_TRUE(r.next());
    EXPECT_EQ(r.code(), 5);
    EXPECT_EQ(r.raw(), "AB");
    // The raw lines count toward line numbers: "5" is the file's seventh line.
    EXPECT_EQ(r.line(), 7);
}

TEST(DxfPairReader, BinaryDrawingsGiveTheTextPairs) {
    // The pairs cover doubles, 16-bit, 32-bit and byte-range integers, a comment and an
    // extended-data integer. The double -1e300 comes back as "-1e+300", because binary values are
    // stored as numbers and turned into text on reading.
    const DxfPairs pairs{{0, "SECTION"}, {2, "ENTITIES"}, {10, "1.5"}, {30, "-1e300"}, {70, "-3"},
                         {90, "100000"}, {280, "-2"}, {999, "note"}, {1071, "7"}, {0, "EOF"}};
    for (BinaryCodes codes : {BinaryCodes::OneByte, BinaryCodes::TwoBytes}) {
        SCOPED_TRACE(codes == BinaryCodes::OneByte ? "one-byte codes" : "two-byte codes");
        const std::string bytes = binaryDxf(pairs, codes);
        DxfPairReader r(bytes, "b.dxf");
        EXPECT_TRUE(r.binary());
        std::vector<std::pair<int, std::string>> got;
        while (r.next()) got.emplace_back(r.code(), std::string(r.raw()));
        EXPECT_EQ(got, (std::vector<std::pair<int, std::string>>{{0, "SECTION"}, {2, "ENTITIES"}, {10, "1.5"},
                                                                  {30, "-1e+300"}, {70, "-3"}, {90, "100000"},
                                                                  {280, "-2"}, {999, "note"}, {1071, "7"},
                                                                  {0, "EOF"}}));
        EXPECT_EQ(r.bytesRead(), r.size());
    }
}

TEST(DxfPairReader, BrokenBinaryDrawingsStopWithOneError) {
    // good holds only two pairs, which is why at most two pairs may be read in any case. An error
    // of 0 means the read must end without one.
    const std::string good = binaryDxf({{0, "SECTION"}, {10, "2.5"}});
    struct Case {
        std::string name, bytes;
        int error;  // 0: ends quietly
    };
    const std::vector<Case> cases{
        {"double cut short", good.substr(0, good.size() - 3), kvr::rt::InputPastEndOfFile},
        {"text without its end", good.substr(0, 27), kvr::rt::InputPastEndOfFile},
        {"unknown code", good + std::string("\xC8\x00\x01\x02", 4), kvr::rt::TypeMismatch},
        {"random bytes", std::string(kvr::dxf::BinarySentinel) + std::string("\x00\x00\xff\x7f\x13\x37garbage", 13), 0},
        {"code without value", good + std::string("\x0a\x00", 2), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DxfPairReader r(c.bytes, "b.dxf");
        int error = 0, pairs = 0;
        // The guard caps the loop, so a reader that neither ends nor throws cannot hang the test.
        for (int guard = 0; guard < 100; ++guard) {
            try {
                if (!r.next()) break;
                ++pairs;
            } catch (const kvr::rt::Error& e) {
                error = e.number();
                EXPECT_NE(e.description().find("b.dxf"), std::string::npos);
                EXPECT_TRUE(r.broken());
                // Nothing after it can be read: the same error again.
                EXPECT_EQ(errorNumberOf([&] { r.next(); }), error);
                break;
            }
        }
        // For random bytes any error is accepted, but the read must not end quietly.
        if (c.name == "random bytes") EXPECT_NE(error, 0);
        else EXPECT_EQ(error, c.error);
        EXPECT_LE(pairs, 2);
    }
}

// Each range of the published table of group-code value types, written by
// hand as a binary value of its size: the reader takes exactly that many
// bytes and meets the next pair in step.
TEST(DxfPairReader, BinaryValuesTakeTheSizeTheirCodeRangeGives) {
    // Gives the in-memory bytes of v, so each value is written with exactly the size of its type.
    auto bytes = [](auto v) { return std::string(reinterpret_cast<const char*>(&v), sizeof v); };
    struct Case {
        int code;
        std::string value;  // the value's bytes as stored
        std::string text;   // what raw() gives
    };
    // text keeps its terminating NUL, which makes three bytes. In chunk, the leading byte counts
    // the two bytes that follow, and raw() gives those two bytes alone.
    const std::string text = std::string("ab", 3), chunk = std::string("\x02\x01\xff", 3);
    const std::vector<Case> cases{
        {0, text, "ab"},           {9, text, "ab"},          {10, bytes(2.5), "2.5"},
        {38, bytes(-1.5), "-1.5"}, {59, bytes(4.0), "4"},    {60, bytes(int16_t(300)), "300"},
        {79, bytes(int16_t(-2)), "-2"},                      {90, bytes(int32_t(70000)), "70000"},
        {99, bytes(int32_t(-70000)), "-70000"},              {100, text, "ab"},
        {102, text, "ab"},         {105, text, "ab"},        {110, bytes(1.0), "1"},
        {149, bytes(3.0), "3"},    {160, bytes(int64_t(5000000000)), "5000000000"},
        {170, bytes(int16_t(301)), "301"},                   {210, bytes(0.5), "0.5"},
        {239, bytes(1.0), "1"},    {270, bytes(int16_t(302)), "302"},
        {280, bytes(int16_t(303)), "303"},                   {284, bytes(int16_t(3)), "3"},
        {289, bytes(int16_t(-304)), "-304"},                 {290, bytes(int8_t(1)), "1"},
        {299, bytes(int8_t(0)), "0"},                        {300, text, "ab"},
        {310, chunk, "\x01\xff"},  {320, text, "ab"},        {330, text, "ab"},
        {369, text, "ab"},         {370, bytes(int16_t(-3)), "-3"},
        {389, bytes(int16_t(305)), "305"},                   {390, text, "ab"},
        {400, bytes(int16_t(306)), "306"},                   {410, text, "ab"},
        {420, bytes(int32_t(16777215)), "16777215"},         {430, text, "ab"},
        {440, bytes(int32_t(70001)), "70001"},               {450, bytes(int32_t(70002)), "70002"},
        {460, bytes(2.0), "2"},    {470, text, "ab"},        {481, text, "ab"},
        {999, text, "ab"},         {1000, text, "ab"},       {1004, chunk, "\x01\xff"},
        {1005, text, "ab"},        {1010, bytes(7.0), "7"},  {1059, bytes(8.0), "8"},
        {1060, bytes(int16_t(307)), "307"},                  {1070, bytes(int16_t(308)), "308"},
        {1071, bytes(int32_t(70003)), "70003"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // The case's pair sits between a 0/SECTION and a 0/EOF pair. The EOF pair is read
        // correctly only if exactly the value's size was consumed, and bytesRead() then equals
        // size().
        const std::string file = std::string(kvr::dxf::BinarySentinel) + bytes(int16_t(0)) + std::string("SECTION", 8) +
                                 bytes(int16_t(c.code)) + c.value + bytes(int16_t(0)) + std::string("EOF", 4);
        DxfPairReader r(file, "b.dxf");
        ASSERT_TRUE(r.next());
        EXPECT_EQ(r.raw(), "SECTION");
        ASSERT_TRUE(r.next());
        EXPECT_EQ(r.code(), c.code);
        EXPECT_EQ(r.raw(), c.text);
        ASSERT_TRUE(r.next());
        EXPECT_EQ(r.code(), 0);
        EXPECT_EQ(r.raw(), "EOF");
        EXPECT_FALSE(r.next());
        EXPECT_EQ(r.bytesRead(), r.size());
    }
}

// The 64-bit whole numbers (codes 160 to 169) of text and binary drawings,
// past 2^53 and up to both ends of their range: raw() gives each as written,
// again after the reader went back to its pair; number() gives its nearest
// double, integer() the number, or overflow beyond 32 bits.
TEST(DxfPairReader, SixtyFourBitNumbersReadAsWritten) {
    // exact + 1 is the first whole number a double cannot hold, so raw() must keep the written
    // text rather than a value that went through a double. most - 512 and most - 511 fall on
    // either side of the halfway point between the last doubles below 2^63, so double(v) differs
    // between them.
    const int64_t most = INT64_MAX, least = INT64_MIN, exact = int64_t(1) << 53;
    const std::vector<int64_t> values{0,     -1,        2147483647,       -2147483648LL, 5000000000,   exact,
                                      exact + 1, -(exact + 1), most - 512, most - 511, most, least};
    for (const int64_t v : values)
        for (const bool binary : {false, true}) {
            const std::string text = std::to_string(v);
            SCOPED_TRACE(text + (binary ? " binary" : " text"));
            const DxfPairs pairs{{0, "SECTION"}, {160, text}, {169, text}, {10, "1.5"}, {0, "EOF"}};
            const std::string bytes = binary ? binaryDxf(pairs) : textDxf(pairs);
            DxfPairReader r(bytes, "w.dxf");
            ASSERT_TRUE(r.next());
            for (const int code : {160, 169}) {
                ASSERT_TRUE(r.next());
                EXPECT_EQ(r.code(), code);
                EXPECT_EQ(r.raw(), text);
                EXPECT_TRUE(r.isNumber());
                EXPECT_EQ(r.number(), double(v));
                // Only values that fit in 32 bits come back from integer(); all the others
                // overflow.
                if (v >= INT32_MIN && v <= INT32_MAX) EXPECT_EQ(r.integer(), v);
                else EXPECT_EQ(errorNumberOf([&] { (void)r.integer(); }), kvr::rt::Overflow);
            }
            // The place is taken while the 169 pair is current. goTo brings that pair back at
            // once, so raw() and number() give its value again without calling next().
            const DxfPairReader::Place at = r.place();
            ASSERT_TRUE(r.next());
            EXPECT_EQ(r.raw(), "1.5");
            r.goTo(at);
            EXPECT_EQ(r.raw(), text);
            EXPECT_EQ(r.number(), double(v));
        }
}
