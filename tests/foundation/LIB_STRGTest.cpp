#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LIB_STRG.h"
#include "RtDate.h"
#include "RtError.h"
#include "TestSupport.h"

using kvr::test::ui;

namespace {

std::vector<std::string> split(std::string_view text, std::string_view delim, bool keepEmpty, bool quotes,
                               int16_t* countOut = nullptr) {
    std::vector<std::string> fields(1);
    int16_t count = -5;
    LIB_STRG::splitFields(text, delim, keepEmpty, quotes, fields, count);
    if (countOut) *countOut = count;
    return std::vector<std::string>(fields.begin() + 1, fields.begin() + 1 + count);
}

using V = std::vector<std::string>;

}  // namespace

TEST(SplitFields, RecordsSplitAsTheFileFormatsExpect) {
    using namespace std::string_literals;
    const struct {
        std::string text;
        const char* delim;
        bool keepEmpty, quotes;
        V fields;
    } cases[] = {
        {"a,,b", ",", false, false, {"a", "b"}},
        {"a,,b", ",", true, false, {"a", "", "b"}},
        {"a,b,", ",", false, false, {"a", "b"}},
        {"a,b,", ",", true, false, {"a", "b", ""}},
        {" a , b", ",", false, false, {"a", "b"}},
        {"a,  ,b", ",", false, false, {"a", "", "b"}},   // blanks-only field counts as empty text
        {",a", ",", false, false, {"a"}},
        {",a", ",", true, false, {"", "a"}},
        {"\"x,y\",z", ",", false, true, {"x,y", "z"}},
        {"\"x,y\",z", ",", false, false, {"\"x", "y\"", "z"}},
        {"\"x,y,z", ",", false, true, {"\"x", "y", "z"}},     // unclosed quote stays in its field
        {"\"\",b", ",", true, true, {"", "b"}},
        {"\"\",b", ",", false, true, {"b"}},
        {"a,\" b \"", ",", false, true, {"a", "b"}},
        // The next field starts two characters after the closing quote, so a
        // blank before the comma leaves an empty field in front of the comma.
        {"\"a\" ,b", ",", false, true, {"a", "b"}},
        {"\"a\" ,b", ",", true, true, {"a", "", "b"}},
        {"\"a\"xb", ",", false, true, {"a", "b"}},
        {"\"a\"", ",", false, true, {"a"}},
        {"a\0b,c"s, ",", false, false, {"a"}},
        {"\0a,b"s, ",", true, false, {}},
        {"   ", ",", false, false, {}},
        {"   ", ",", true, false, {""}},
        {"", ",", true, false, {}},
        {"1x2X3", "x", false, false, {"1", "2", "3"}},
        {"one  two", " ", false, false, {"one", "two"}},
        {"QUORVEL,a.gpf,,b.gpf", ",", false, false, {"QUORVEL", "a.gpf", "b.gpf"}},
        {"a, b, c", ", ", false, false, {"a", "b", "c"}},
        {"\tx\t,y", ",", false, false, {"\tx\t", "y"}},       // tabs are not trimmed
        {"caf\xC3\xA9\xC2\xAC" "b", "\xC2\xAC", false, false, {"caf\xC3\xA9", "b"}},
    };
    for (const auto& c : cases) {
        int16_t count = 0;
        EXPECT_EQ(split(c.text, c.delim, c.keepEmpty, c.quotes, &count), c.fields)
            << "text [" << c.text << "] keepEmpty " << c.keepEmpty << " quotes " << c.quotes;
        EXPECT_EQ(count, static_cast<int16_t>(c.fields.size()));
    }
    EXPECT_TRUE(ui().shown().empty());
}

TEST(SplitFields, TheArrayGrowsButNeverShrinks) {
    std::vector<std::string> fields = {"zero", "old1", "old2", "old3", "old4"};
    int16_t count = 0;
    LIB_STRG::splitFields("a,b,", ",", false, false, fields, count);
    EXPECT_EQ(count, 2);
    // Slot 3 took the dropped empty last field; slot 4 and slot 0 are untouched.
    EXPECT_EQ(fields, (V{"zero", "a", "b", "", "old4"}));

    std::vector<std::string> empty;
    LIB_STRG::splitFields("p,q,r", ",", false, false, empty, count);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(empty, (V{"", "p", "q", "r"}));
}

TEST(SplitFields, OverlongTextIsReportedWithAnEmptyTitle) {
    const std::string longText(40000, 'x');
    std::vector<std::string> fields(1);
    int16_t count = 7;
    ui().queueAnswer(kvr::ui::vbCancel);  // overflow shows OK/Cancel; Cancel leaves
    LIB_STRG::splitFields(longText, ",", false, false, fields, count);
    EXPECT_EQ(count, 0);
    ASSERT_EQ(ui().shown().size(), 1u);
    EXPECT_EQ(ui().shown()[0].title, "Error in unidentified routine.");
    EXPECT_EQ(ui().shown()[0].style, 49);

    // A text of 32767 characters is still split.
    std::string edge(32765, 'y');
    edge += ",z";
    LIB_STRG::splitFields(edge, ",", false, false, fields, count);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(fields[2], "z");
}

TEST(TextHelpers, CutCountPad) {
    using namespace std::string_literals;
    EXPECT_EQ(LIB_STRG::textBefore("abcXdef", "x"), "abc");
    EXPECT_EQ(LIB_STRG::textBefore("Xdef", "x"), "");
    EXPECT_EQ(LIB_STRG::textBefore("abc", "x"), "abc");
    EXPECT_EQ(LIB_STRG::textBefore("abc", ""), "abc");
    EXPECT_EQ(LIB_STRG::cutAtNull("ab\0cd"s), "ab");
    EXPECT_EQ(LIB_STRG::cutAtNull("\0cd"s), "");
    EXPECT_EQ(LIB_STRG::cutAtNullAndTrim("  ab \0cd"s), "ab");
    EXPECT_EQ(LIB_STRG::countOccurrences("aaaa", "aa"), 3);
    EXPECT_EQ(LIB_STRG::countOccurrences("aaa", "AA"), 2);
    EXPECT_EQ(LIB_STRG::countOccurrences("abc", "x"), 0);
    EXPECT_EQ(LIB_STRG::padString(" x ", "0", 3, false), "000x");
    EXPECT_EQ(LIB_STRG::padString("x", "0", 3, true), "x000");
    EXPECT_EQ(LIB_STRG::padString("x", "ab", -1, true), "x");
}

TEST(TextHelpers, ValidNumberWarnsAboutAnythingElse) {
    using kvr::rt::Variant;
    for (const Variant& v : {Variant(3), Variant("  -1.5 "), Variant(""), Variant(" "), Variant(), Variant("1e3")})
        EXPECT_TRUE(LIB_STRG::isValidNumber(v)) << v.toText();
    EXPECT_TRUE(ui().shown().empty());
    EXPECT_FALSE(LIB_STRG::isValidNumber(Variant("12a")));
    EXPECT_FALSE(LIB_STRG::isValidNumber(Variant("  ")));
    ASSERT_EQ(ui().shown().size(), 2u);
    EXPECT_EQ(ui().shown()[0].text, "12a is not a valid number.");
    EXPECT_EQ(ui().shown()[0].title, "KVR 3D Modelling");
    EXPECT_EQ(ui().shown()[0].style, 48);
}

TEST(TextHelpers, CompactDatesRollOver) {
    const struct {
        const char* text;
        int y, m, d;
    } cases[] = {
        {"05JAN2001", 2001, 1, 5}, {"05jan01", 2001, 1, 5},  {"31dec99", 1999, 12, 31}, {"01Xyz2001", 2000, 12, 1},
        {"32JAN2001", 2001, 2, 1}, {" 5FEB 2001", 2001, 2, 5}, {"29FEB2001", 2001, 3, 1}, {"00MAR30", 1930, 2, 28},
    };
    for (const auto& c : cases) {
        const kvr::rt::Variant v = LIB_STRG::textToDate(c.text);
        ASSERT_TRUE(v.isDate()) << c.text;
        EXPECT_EQ(v.toDate(), kvr::rt::DateSerial(c.y, c.m, c.d)) << c.text;
    }
    auto errorOf = [](const char* text) {
        try {
            LIB_STRG::textToDate(text);
        } catch (const kvr::rt::Error& e) {
            return e.number();
        }
        return 0;
    };
    EXPECT_EQ(errorOf("01JAN99999"), 6);   // beyond 16 bits
    EXPECT_EQ(errorOf("01JAN12000"), 5);   // no such date
}

TEST(TextHelpers, RemoveCharIgnoresCase) {
    EXPECT_EQ(LIB_STRG::removeChar("Banana", "a").text(), "Bnn");
    EXPECT_EQ(LIB_STRG::removeChar("Banana", "B").text(), "anana");
    EXPECT_EQ(LIB_STRG::removeChar("Banana", "an").text(), "Banana");
    EXPECT_EQ(LIB_STRG::removeChar("12\xC2\xB0" "30", "\xC2\xB0").text(), "1230");
    EXPECT_EQ(LIB_STRG::removeChar("\xC3\x89t\xC3\xA9", "\xC3\xA9").text(), "t");
}
