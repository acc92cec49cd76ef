#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "Cp1252.h"
#include "RtError.h"
#include "RtNumber.h"

using namespace kvr::rt;

TEST(RtNumber, ValReadsTheLeadingNumber) {
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"12.5\"note\"", 12.5}, {"  -3.25abc", -3.25}, {"1 000.5", 1000.5}, {"\t7\n", 7}, {"", 0},
        {"abc", 0},             {"1.2.3", 1.2},        {"1e3", 1000},       {"2D2", 200}, {"1e", 1},
        {"+.5", 0.5},           {"&H1F", 31},          {"&HFFFF", -1},      {"-", 0},     {"6000000.1234,", 6000000.1234},
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(Val(c.text), c.value) << c.text;
}

TEST(RtNumber, ValOfAnExponentOutOfRange) {
    // Exponents far beyond any counter's range still overflow, never wrap to 0.
    for (const char* text : {"1E999", "18D888888181888851200324", "-5e99999999999999999999999", "1E610",
                             "0.0001e9223372036854775808"}) {
        try {
            Val(text);
            ADD_FAILURE() << text;
        } catch (const Error& e) {
            EXPECT_EQ(e.number(), Overflow) << text;
        }
    }
    for (const char* text : {"1e-99999999999999999999999", "-7D-888888181888851200324", "0e99999999999999999999"})
        EXPECT_EQ(Val(text), 0.0) << text;
}

TEST(RtNumber, NumericValueIsIsNumericAndValInOnePass) {
    const char* texts[] = {"12.5", " -3.25 ", "+7", "1e3", "1E-2", ".5", "5.", "1D2", "&H1F", "&O17", "&HFFFF",
                           "12.5m", "1,5", "-", "+", "", "  ", "1e400", "-1e400", "1e-400", "abc", "1.2.3",
                           "1 2", "--1", "+-1", "1e", "e5", "\t4\t", "0", "-0", "1e+05", "inf", "nan", "0x10"};
    for (const char* t : texts) {
        double value = -12345;
        const bool numeric = NumericValue(t, value);
        EXPECT_EQ(numeric, IsNumeric(t)) << t;
        if (numeric) EXPECT_EQ(value, Val(t)) << t;
        else EXPECT_EQ(value, -12345) << t;
    }
}

TEST(RtNumber, WholeNumbersRoundHalfToEvenAndOverflow) {
    EXPECT_EQ(CInt(2.5), 2);
    EXPECT_EQ(CInt(3.5), 4);
    EXPECT_EQ(CInt(-2.5), -2);
    EXPECT_EQ(CLng(1234567.5), 1234568);
    try {
        CInt(40000);
        FAIL();
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), Overflow);
    }
    EXPECT_THROW(CLng(NAN), Error);
}

TEST(RtNumber, FixedFormatRoundsHalfAwayOnTheDecimalForm) {
    const struct {
        double v;
        int decimals;
        const char* text;
    } cases[] = {
        {2.675, 2, "2.68"},          {0.03125, 4, "0.0313"},     {-0.00001, 4, "0.0000"},        {-999, 4, "-999.0000"},
        {0.00005, 4, "0.0001"},      {500000.12345, 4, "500000.1235"}, {6000000.99995, 4, "6000001.0000"},
        {-1.5, 0, "-2"},             {0, 3, "0.000"},            {123.456, 3, "123.456"},        {0.9999, 3, "1.000"},
        {-0.0004, 3, "0.000"},       {-0.0005, 3, "-0.001"},     {1e-20, 2, "0.00"},
    };
    for (const auto& c : cases) EXPECT_EQ(formatFixed(c.v, c.decimals), c.text) << c.v;
    EXPECT_EQ(formatFixed(0.5, 2, 0), ".50");
}

TEST(RtNumber, NumberToTextAsTheRuntimePrintsIt) {
    const struct {
        double v;
        const char* text;
    } cases[] = {
        {0, "0"},     {-0.0, "0"},        {1, "1"},          {-1.003, "-1.003"}, {0.1 + 0.2, "0.3"},
        {1e15, "1E+15"}, {123456789012345, "123456789012345"}, {0.0001, "0.0001"}, {1.5e-6, "1.5E-06"},
        {6000000.1234, "6000000.1234"}, {-1.01, "-1.01"},
    };
    for (const auto& c : cases) EXPECT_EQ(CStr(c.v), c.text) << c.v;
    EXPECT_EQ(Str(12), " 12");
    EXPECT_EQ(Str(-12), "-12");
}

TEST(RtNumber, TheLargestNumbersPrintAsTextThatReadsBack) {
    // Rounded to 15 digits, the largest doubles would print as
    // 1.79769313486232E+308, beyond the double range: in the short form
    // and in the fixed-point forms alike.
    const double max = std::numeric_limits<double>::max();
    const double cases[] = {max, -max, std::nextafter(max, 0.0), 1.797693134862315e308, 1.79769313486231e308, 1e308};
    for (double v : cases) {
        for (const std::string& text : {CStr(v), Str(v), formatFixed(v, 4), formatFixed(v, 0), formatFixed(v, 8, 3)}) {
            double back = 0.0;
            ASSERT_NO_THROW(back = Val(text)) << text;
            EXPECT_TRUE(std::isfinite(back)) << text;
            EXPECT_EQ(std::signbit(back), std::signbit(v)) << text;
            EXPECT_LE(std::fabs(back - v), 1e294) << text;  // within a unit of the 15th digit
        }
        EXPECT_LE(std::fabs(roundDecimal(v, 2) - v), 1e294) << v;
    }
    EXPECT_EQ(formatFixed(-max, 1), "-179769313486231" + std::string(294, '0') + ".0");
    EXPECT_EQ(CStr(max), "1.79769313486231E+308");
    EXPECT_EQ(CStr(-max), "-1.79769313486231E+308");
    EXPECT_EQ(CStr(1e308), "1E+308");
    EXPECT_EQ(CStr(1.79769313486231e308), "1.79769313486231E+308");
}

TEST(Cp1252, EveryByteSurvivesTheRoundTrip) {
    std::string all;
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    const std::string utf8 = kvr::cp1252::toUtf8(all);
    EXPECT_EQ(kvr::cp1252::fromUtf8(utf8), all);
    EXPECT_EQ(kvr::cp1252::toUtf8("\xB0\xAC\x80"), "\xC2\xB0\xC2\xAC\xE2\x82\xAC");  // degree, not-sign, euro
    EXPECT_EQ(kvr::cp1252::fromUtf8("\xE4\xB8\xAD"), "?");
    EXPECT_EQ(kvr::cp1252::fromUtf8("\xF0\x9F\x98\x80x"), "?x");
    EXPECT_EQ(kvr::cp1252::fromUtf8("\xF0" "abc"), "\xF0" "abc");  // not UTF-8: kept as code-page bytes
}
