// A file saved again keeps the text of every line whose values did not change.
#include <gtest/gtest.h>

#include <charconv>

#include "KeepWritten.h"
#include "ShortestNumber.h"

namespace {

// A line keeps its old text when its values match: 531205.000 equals 531205, and blanks and quotes
// around a value are ignored, but 0.30000000000000004 differs from 0.3. Old comments and blank
// lines stay, dropped lines go, and new lines come in order. Lines added to an LF file get LF. A
// last line without an end stays so unless a new line follows it.
TEST(KeepWritten, LinesWhoseValuesAreUnchangedKeepTheirText) {
    struct Case {
        const char* what;
        std::string before, after, expected;
    };
    const Case cases[] = {
        {"no old file: the new text", "", "a=1\r\n", "a=1\r\n"},
        {"number forms and blanks of an unchanged line stay",
         "[Dims]\r\n531205.000,181405.000, 10.2 ,-3\r\n", "[Dims]\r\n531205,181405,10.2,-3\r\n",
         "[Dims]\r\n531205.000,181405.000, 10.2 ,-3\r\n"},
        {"a changed line comes as written, the others stay",
         "[S]\r\n 0,16711680,255\r\n 1,4235360,255\r\n 2,.6,1.50\r\n", "[S]\r\n 0,16711680,255\r\n 1,255,255\r\n 2,0.6,1.5\r\n",
         "[S]\r\n 0,16711680,255\r\n 1,255,255\r\n 2,.6,1.50\r\n"},
        {"quotes around a text do not change its value", "\"Site entrance\",1.0\r\n", "Site entrance,1\r\n",
         "\"Site entrance\",1.0\r\n"},
        {"comments and blank lines of the old file stay where they were",
         "; mine\r\n\r\nkey=1\r\n\r\nother=2\r\n", "key=1\r\nother=3\r\n", "; mine\r\n\r\nkey=1\r\n\r\nother=3\r\n"},
        {"a line the writer no longer forms goes", "a=1\r\nb=2\r\nc=3\r\n", "a=1\r\nc=3\r\n", "a=1\r\nc=3\r\n"},
        {"a new line comes in its place", "a=1\r\nc=3\r\n", "a=1\r\nb=2\r\nc=3\r\n", "a=1\r\nb=2\r\nc=3\r\n"},
        {"a blank line the writer forms before an old line is left out", "a=1\r\nb=2\r\n", "a=1\r\n\r\nb=2\r\n",
         "a=1\r\nb=2\r\n"},
        {"a new section keeps its blank line", "a=1\r\n", "a=1\r\n\r\n[New]\r\nb=2\r\n", "a=1\r\n\r\n[New]\r\nb=2\r\n"},
        {"LF line ends and a last line without one stay", "a=1.0\nb=2", "a=1\r\nb=2\r\nc=3\r\n", "a=1.0\nb=2\nc=3\n"},
        {"a last line without its line end stays so", "a=1\r\nb=2.0", "a=5\r\nb=2\r\n", "a=5\r\nb=2.0"},
        {"a text that differs is a change", "name=Ground\r\n", "name=ground\r\n", "name=ground\r\n"},
        {"a number that differs in its last digit is a change", "x=0.30000000000000004\r\n", "x=0.3\r\n", "x=0.3\r\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(kvr::io::keepWrittenLines(c.before, c.after), c.expected) << c.what;
}

TEST(KeepWritten, ManyLinesWithOneEditChangeOnlyThatLine) {
    std::string before, after;
    for (int i = 0; i < 20000; ++i) {
        before += std::to_string(i) + ".000,x" + std::to_string(i) + "\r\n";
        after += std::to_string(i == 12345 ? 7 : i) + ",x" + std::to_string(i) + "\r\n";
    }
    const std::string out = kvr::io::keepWrittenLines(before, after);
    std::string expected = before;
    // The line ends on both sides make the match cover the whole line.
    const std::string was = "\r\n12345.000,x12345\r\n";
    expected.replace(expected.find(was), was.size(), "\r\n7,x12345\r\n");
    EXPECT_EQ(out, expected);
}

// 0.6f is "0.6" as a float, but its widened double needs sixteen digits to read back. Large and
// small values use an E form with a sign and a two-digit exponent, 0.00001 stays plain, and
// negative zero gives "0".
TEST(ShortestNumber, EachValueInTheShortestTextThatReadsBackInItsOwnType) {
    struct Case {
        double d;
        float f;
        const char* asDouble;
        const char* asSingle;
    };
    const Case cases[] = {
        {0.6, 0.6f, "0.6", "0.6"},
        {double(0.6f), 0.6f, "0.6000000238418579", "0.6"},
        {-3, -3.0f, "-3", "-3"},
        {531205.0001, 531205.0f, "531205.0001", "531205"},
        {0, -0.0f, "0", "0"},
        {-0.0, 0.1f, "0", "0.1"},
        {1e15, 1e15f, "1E+15", "1E+15"},
        {1.5e-7, 1.5e-7f, "1.5E-07", "1.5E-07"},
        {0.00001, 0.00001f, "0.00001", "0.00001"},
        {16777216.0, 16777216.0f, "16777216", "16777216"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(kvr::num::shortest(c.d), c.asDouble);
        EXPECT_EQ(kvr::num::shortest(c.f), c.asSingle);
        // Each reads back to the value it came from.
        const std::string s = kvr::num::shortest(c.f);
        float back = 0;
        std::from_chars(s.data(), s.data() + s.size(), back);
        EXPECT_EQ(back, c.f) << s;
    }
    // widened gives the double that the float's shortest text stands for, so 0.6f becomes exactly
    // 0.6, and narrowing it gives the float back.
    EXPECT_EQ(kvr::num::widened(0.6f), 0.6);
    EXPECT_EQ(kvr::num::widened(0.2f), 0.2);
    EXPECT_EQ(float(kvr::num::widened(1.1f)), 1.1f);
}

}  // namespace
