#include <gtest/gtest.h>

#include <cmath>

#include "RtDate.h"
#include "RtError.h"
#include "RtFormat.h"
#include "Variant.h"
#include "TestSupport.h"

using kvr::test::errorNumberOf;

using namespace kvr::rt;

TEST(RtDate, SerialDatesRollOverAndUseTheTwoDigitYearWindow) {
    const struct {
        int y, m, d;
        double value;
    } cases[] = {
        {1899, 12, 30, 0},      {1900, 1, 1, 2},       {2000, 1, 1, 36526},  {0, 1, 1, 36526},
        {29, 12, 31, 47483},    {30, 1, 1, 10959},     {99, 12, 31, 36525},  {2001, 0, 15, 36875},  // Dec 2000
        {2001, 1, 32, 36923},   {2001, 3, 0, 36950},   {2001, 13, 1, 37257}, {2000, -1, 1, 36465},  // Nov 1999
        {100, 1, 1, -657434},   {9999, 12, 31, 2958465}, {1800, 1, 1, -36522},
    };
    for (const auto& c : cases) EXPECT_EQ(DateSerial(c.y, c.m, c.d), c.value) << c.y << "-" << c.m << "-" << c.d;
    EXPECT_EQ(errorNumberOf([] { DateSerial(10000, 1, 1); }), 5);
    EXPECT_EQ(errorNumberOf([] { DateSerial(9999, 12, 32); }), 5);
    EXPECT_EQ(errorNumberOf([] { dateParts(1e9); }), 5);
}

TEST(RtDate, PartsOfDateValues) {
    DateParts p = dateParts(36526.75);  // 1 January 2000, 18:00
    EXPECT_EQ(p.year, 2000);
    EXPECT_EQ(p.month, 1);
    EXPECT_EQ(p.day, 1);
    EXPECT_EQ(p.hour, 18);
    EXPECT_EQ(p.weekday, 7);  // Saturday
    p = dateParts(-1.25);     // before the epoch the fraction still counts from midnight
    EXPECT_EQ(p.day, 29);
    EXPECT_EQ(p.month, 12);
    EXPECT_EQ(p.year, 1899);
    EXPECT_EQ(p.hour, 6);
    p = dateParts(36526 + TimeSerial(23, 59, 59) + 0.6 / 86400);  // rounds into the next day
    EXPECT_EQ(p.day, 2);
    EXPECT_EQ(p.hour, 0);
    const double now = Now();
    EXPECT_GT(now, DateSerial(2020, 1, 1));
    EXPECT_EQ(now, std::round(now * 86400) / 86400);
}

TEST(RtFormat, NumberPatterns) {
    const struct {
        double v;
        const char* pattern;
        const char* text;
    } cases[] = {
        {2.675, "0.00", "2.68"},          {0.03125, "0.0000", "0.0313"},     {-0.00001, "0.0000", "0.0000"},
        {-1.5, "0", "-2"},                {2.5, "0", "3"},                   {500000.12345, "#0.0000", "500000.1235"},
        {7, "00", "07"},                  {123, "00", "123"},                {5, "##0", "5"},
        {0, "#", ""},                     {0, "##0", "0"},                   {0.5, "#######.###", ".5"},
        {1, "0.##", "1."},                {1.25, "0.##", "1.25"},            {1234567.891, "#,##0.00", "1,234,567.89"},
        {-1234.5, "#,##0.0", "-1,234.5"}, {12.5, "Fixed", "12.50"},          {1234.5, "Standard", "1,234.50"},
        {0.125, "Percent", "12.50%"},     {0.5, "0%", "50%"},                {3.14159, "0.0000000", "3.1415900"},
        {59.95, "00.0", "60.0"},          {12.3, "0.000 \"m\"", "12.300 m"}, {-3, "0;(0)", "(3)"},
        {0, "0;(0);\"zero\"", "zero"},    {6000000.4999, "0.000", "6000000.500"}, {1.005, "0.00", "1.01"},
        {-0.0004, "0.000", "0.000"},      {0.1 + 0.2, "", "0.3"},            {42, "\\#0", "#42"},
    };
    for (const auto& c : cases) EXPECT_EQ(Format(c.v, c.pattern), c.text) << c.v << " [" << c.pattern << "]";
}

TEST(RtFormat, DatePatterns) {
    const double d = DateSerial(2001, 1, 5) + TimeSerial(14, 7, 9);  // Friday
    const struct {
        const char* pattern;
        const char* text;
    } cases[] = {
        {"DD MMM YYYY", "05 Jan 2001"},
        {"dd/mm/yyyy hh:nn:ss", "05/01/2001 14:07:09"},
        {"dd/mm/yyyy", "05/01/2001"},
        {"dd/mm/yy", "05/01/01"},
        {"ddddd", "05/01/2001"},
        {"ddddd hh:NN:SS", "05/01/2001 14:07:09"},
        {"hh:nn:ss", "14:07:09"},
        {"hh:mm", "14:07"},
        {"d mmmm yyyy", "5 January 2001"},
        {"dddd", "Friday"},
        {"ddd d/m/yy", "Fri 5/1/01"},
        {"h:nn AM/PM", "2:07 PM"},
        {"hh:nn a/p", "02:07 p"},
        {"y", "5"},
        {"q", "1"},
        {"General Date", "05/01/2001 14:07:09"},
        {"Short Date", "05/01/2001"},
        {"Long Time", "14:07:09"},
        {"\"day\" d", "day 5"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatDate(d, c.pattern), c.text) << c.pattern;
    EXPECT_EQ(generalDate(DateSerial(2001, 1, 5)), "05/01/2001");
    EXPECT_EQ(generalDate(TimeSerial(6, 30, 0)), "06:30:00");
    EXPECT_EQ(Format(Variant::fromDate(d), "0.00"), "36896.59");
    EXPECT_EQ(Format(Variant("12.5"), "0.000"), "12.500");
    EXPECT_EQ(Format(Variant("abc"), "0.000"), "abc");
    EXPECT_EQ(Format(Variant(), "0.000"), "");
}

TEST(Variant, ConversionsComparisonAndArithmetic) {
    EXPECT_EQ(Variant().toNumber(), 0);
    EXPECT_EQ(Variant(" 12.5 ").toNumber(), 12.5);
    EXPECT_EQ(errorNumberOf([] { Variant("12abc").toNumber(); }), 13);
    EXPECT_EQ(Variant(1.5).toText(), "1.5");
    EXPECT_EQ(Variant::fromDate(DateSerial(1999, 12, 31)).toText(), "31/12/1999");
    EXPECT_TRUE(Variant().isNumeric());
    EXPECT_TRUE(Variant("-1e3").isNumeric());
    EXPECT_FALSE(Variant::fromDate(1).isNumeric());
    EXPECT_FALSE(Variant("").isNumeric());

    EXPECT_EQ(compare(Variant(2), Variant(10)), -1);
    EXPECT_EQ(compare(Variant("abc"), Variant("ABC")), 0);
    EXPECT_EQ(compare(Variant("a"), Variant("B")), -1);
    EXPECT_EQ(compare(Variant(99), Variant("1")), -1);  // a number is below a text
    EXPECT_EQ(compare(Variant(), Variant(-1)), 1);
    EXPECT_EQ(compare(Variant(), Variant("")), 0);
    EXPECT_EQ(compare(Variant::fromDate(5), Variant(4)), 1);

    EXPECT_EQ(add(Variant("5"), Variant(1)).toNumber(), 6);
    EXPECT_TRUE(add(Variant("5"), Variant(1)).isNumber());
    EXPECT_EQ(add(Variant("a"), Variant("b")).text(), "ab");
    EXPECT_TRUE(add(Variant::fromDate(10), Variant(1)).isDate());
    EXPECT_TRUE(subtract(Variant::fromDate(10), Variant::fromDate(3)).isNumber());
    EXPECT_EQ(add(Variant(), Variant(1)).toNumber(), 1);
    EXPECT_EQ(errorNumberOf([] { add(Variant("x"), Variant(1)); }), 13);
    EXPECT_EQ(errorNumberOf([] { add(Variant::fromDate(MaxDateValue), Variant(5)); }), 6);
}

TEST(Variant, DateTexts) {
    const struct {
        const char* text;
        bool ok;
        double value;
    } cases[] = {
        {"05/01/2001", true, 36896},
        {"2001-01-05", true, 36896},
        {"5 Jan 2001", true, 36896},
        {"05-JAN-01", true, 36896},
        {"05/01/2001 12:00", true, 36896.5},
        {"12:00:00", true, 0.5},
        {"6:00 PM", true, 0.75},
        {"31/02/2001", false, 0},
        {"hello", false, 0},
        {"", false, 0},
        {"05/01/2001 25:00", false, 0},
    };
    for (const auto& c : cases) {
        double d = -1;
        EXPECT_EQ(parseDateText(c.text, d), c.ok) << c.text;
        if (c.ok) EXPECT_DOUBLE_EQ(d, c.value) << c.text;
    }
    EXPECT_EQ(errorNumberOf([] { Variant("no date").toDate(); }), 13);
}

TEST(RtFormat, BadInputGivesAnAnswerOrARuntimeError) {
    using namespace std::string_literals;
    auto safe = [](auto f) {
        try {
            f();
        } catch (const Error&) {
        }
    };
    for (double v : {double(NAN), double(INFINITY), -double(INFINITY), 1e308, -1e-320, 0.0})
        for (const char* pattern : {"0.000", "#,##0", "dd/mm/yyyy", "", "\"unclosed", "0.00%;(0);z", "c"})
            safe([&] { Format(v, pattern); });
    safe([] { DateSerial(INT32_MAX, INT32_MAX, INT32_MAX); });
    safe([] { DateSerial(INT32_MIN, INT32_MIN, INT32_MIN); });
    safe([] { dateParts(NAN); });
    for (const std::string t : {"99999999999999999999/1/1"s, "1/1/1 99:99"s, "\0\0"s, "31/12/9999 23:59:59"s, "//"s})
        safe([&] {
            double d;
            parseDateText(t, d);
            Variant(t).toDate();
        });
    EXPECT_EQ(Format(NAN, "0.0"), "NaN");
}
