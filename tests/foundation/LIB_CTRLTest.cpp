// Checking typed numbers and entries, and reading and showing angles in the
// job's three angle formats.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "JobSettings.h"
#include "LIB_CTRL.h"
#include "TestSupport.h"

using kvr::rt::Variant;
using kvr::test::ui;

namespace {
constexpr double Deg = LIB_CTRL::DegToRad;
const Variant none;
}  // namespace

TEST(LibCtrl, TypedNumbersAreCheckedAgainstTheirLimits) {
    struct Case {
        const char* text;
        const char* min;
        bool minIn;
        const char* max;
        bool maxIn;
        const char* message;  // nullptr: accepted
    } cases[] = {
        {"", "0", false, "", true, nullptr},
        {"0", "0", false, "", true, nullptr},
        {"0.", "0", false, "", true, nullptr},
        {"0.5", "0", false, "", true, nullptr},
        {"-", "0", false, "", true, "Width can't be negative."},
        {"-", "", false, "", true, nullptr},
        {"-", "-5", true, "", true, nullptr},
        {"-0.1", "0", false, "", true, "Width must be greater than 0.000"},
        {"0.00", "0", false, "", true, "Width must be greater than 0.000"},
        {"12a", "0", true, "360", true, "Width can only contain numeric entries."},
        {" 361 ", "0", true, "360", true, "Width must be less than or equal to 360.000"},
        {"360", "0", true, "360", true, nullptr},
        {"360", "0", true, "360", false, "Width must be less than 360.000"},
        {"-1", "0", true, "360", true, "Width must be greater than or equal to 0.000"},
        {"5", "5", false, "", true, "Width must be greater than 5.000"},
        // A later failing check replaces the message of an earlier one.
        {"-1", "0", true, "-2", true, "Width must be less than or equal to -2.000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " in " + c.min + ".." + c.max);
        const auto m = LIB_CTRL::numericInputMessage(c.text, "Width", c.min, c.minIn, c.max, c.maxIn, "0.000");
        if (c.message)
            EXPECT_EQ(m.value_or("(accepted)"), c.message);
        else
            EXPECT_FALSE(m.has_value()) << *m;
    }
    EXPECT_EQ(LIB_CTRL::numericInputMessage("x", "", "", true, "", true, "").value_or(""),
              "Value can only contain numeric entries.");
    EXPECT_EQ(LIB_CTRL::numericInputMessage("9", "", "", true, "8.5", true, "").value_or(""),
              "Value must be less than or equal to 8.5");
}

TEST(LibCtrl, DegreesMinutesAndSecondsReadInAllTheirForms) {
    kvr::BearingFormat = 0;
    struct Case {
        const char* text;
        bool reads;
        double degrees;
    } cases[] = {
        {"45,30,00", true, 45.5},
        {"45'30'00.0", true, 45.5},
        {"45", true, 45},
        {"12.25", true, 12.25},
        {"", true, 0},
        {"___'__'__._", true, 0},
        {"12_'__'__._", true, 12},
        {"12_'30'__._", true, 12.5},
        {"10,00,36", true, 10.01},
        {"-10,30,00", true, -10.5},   // the sign holds for the whole angle
        {"-0,30,00", true, -0.5},
        {"45,60,00", false, 0},
        {"45.5,00,00", false, 0},
        {"45,30.5,00", false, 0},
        {"45,30,60", false, 0},
        {"45,30", false, 0},
        {"abc", false, 0},
        {"x,10,10", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        double angle = 99;
        EXPECT_EQ(LIB_CTRL::parseBearing(c.text, angle), c.reads);
        if (c.reads) EXPECT_NEAR(angle, c.degrees * Deg, 1e-12);
    }
}

TEST(LibCtrl, RadiansAndGradsReadAsNumbersAndUnknownFormatsLeaveTheAngle) {
    double angle = 7;
    kvr::BearingFormat = 1;
    EXPECT_TRUE(LIB_CTRL::parseBearing("1.5", angle));
    EXPECT_DOUBLE_EQ(angle, 1.5);
    kvr::BearingFormat = 2;
    EXPECT_TRUE(LIB_CTRL::parseBearing("100", angle));
    EXPECT_DOUBLE_EQ(angle, 100 * LIB_CTRL::GradToRad);
    kvr::BearingFormat = 5;
    EXPECT_TRUE(LIB_CTRL::parseBearing("100", angle));
    EXPECT_DOUBLE_EQ(angle, 100 * LIB_CTRL::GradToRad);
}

TEST(LibCtrl, AnglesShowInTheJobFormatWithoutSixtySeconds) {
    struct Case {
        int16_t format;
        double radians;
        const char* text;
    } cases[] = {
        {0, 0.698131700797731, "40° 00' 00.0\""},
        {0, -1.5707963267948966, "-90° 00' 00.0\""},
        {0, 0, "0° 00' 00.0\""},
        {0, (12 + 34 / 60.0 + 56.7 / 3600) * Deg, "12° 34' 56.7\""},
        // Seconds that would show as 60.0 carry into the minutes, and those into the degrees.
        {0, (12 + 34 / 60.0 + 59.96 / 3600) * Deg, "12° 35' 00.0\""},
        {0, (12 + 59 / 60.0 + 59.97 / 3600) * Deg, "13° 00' 00.0\""},
        {0, (12 + 34 / 60.0 + 59.94 / 3600) * Deg, "12° 34' 59.9\""},
        {0, 359.5 * Deg, "359° 30' 00.0\""},
        {1, 1.23456789, "1.2345679 radian"},
        {2, 1, "63.66198 grads"},
        {3, 1, ""},
    };
    for (const Case& c : cases) {
        kvr::BearingFormat = c.format;
        EXPECT_EQ(LIB_CTRL::formatAngle(c.radians), c.text) << c.format << " " << c.radians;
    }
}

TEST(LibCtrl, EntriesAreCheckedByKindAndRange) {
    kvr::BearingFormat = 0;
    struct Case {
        const char* text;
        int16_t kind;
        Variant min, max;
        std::vector<int> answers;  // to the questions asked
        int16_t result;
        double value;
        const char* message;  // the last box shown, "" for none
        const char* textAfter;
    } cases[] = {
        {"anything", 7, none, none, {}, 0, 0, "", "anything"},
        {"0", 3, none, none, {}, 0, 0, "", "0"},
        {"-0.001", 3, none, none, {}, 1, 0, "-0.001 is incorrect.\r\nValue must be positive.", "-0.001"},
        {"2.7", 5, none, none, {kvr::ui::vbYes}, -1, 2, "Value must be an integer.\r\nIs  2 correct?", " 2"},
        {"2.7", 4, none, none, {kvr::ui::vbNo}, 1, 0, "Value must be an integer.\r\nIs  2 correct?", "2.7"},
        {"-2.5", 4, none, none, {kvr::ui::vbYes}, -1, -2, "Value must be an integer.\r\nIs -2 correct?", "-2"},
        {"12", 4, none, none, {}, 0, 12, "", "12"},
        {"abc", 0, none, none, {}, 1, 0, "abc is not a valid number.", "abc"},
        {"", 0, none, none, {}, 0, 0, "", ""},
        {"11", 0, Variant(1), Variant(10), {}, 1, 0, "11 is incorrect.\r\nValue must be between 1.0 and 10.0", "11"},
        {"10", 0, Variant(1), Variant(10), {}, 0, 10, "", "10"},
        {"11", 0, none, Variant(10), {}, 1, 0, "11 is incorrect.\r\nValue must be less than 10.0", "11"},
        {"0", 0, Variant(1), none, {}, 1, 0, "0 is incorrect.\r\nValue must be greater than 1.0", "0"},
        {"360,00,00", 6, none, none, {}, 0, LIB_CTRL::FullTurn, "", "360,00,00"},
        {"400,00,00", 6, none, none, {kvr::ui::vbYes}, -1, 40 * Deg,
         "Bearing is greater then 360°\r\nIs 40° 00' 00.0\" correct?", "400,00,00"},
        {"400,00,00", 6, none, none, {kvr::ui::vbNo}, 1, 0, "Bearing is greater then 360°\r\nIs 40° 00' 00.0\" correct?",
         "400,00,00"},
        {"45,99,00", 6, none, none, {}, 1, 0, "", "45,99,00"},
        {"", 6, none, none, {}, 0, 0, "", ""},
        {"b", 1, Variant("a"), Variant("c"), {}, 0, 0, "", "b"},
        {"D", 1, Variant("a"), Variant("c"), {}, 1, 0, "D is incorrect.\r\nValue must be between a and c", "D"},
        {"5", 1, Variant(6), none, {}, 1, 0, "5 is incorrect.\r\nValue must be greater than 6", "5"},
        {"not a date", 9, none, none, {}, 1, 0, nullptr, "not a date"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " kind " + std::to_string(c.kind));
        ui().reset();
        for (int a : c.answers) ui().queueAnswer(a);
        std::string text = c.text;
        Variant value(-99);
        EXPECT_EQ(LIB_CTRL::validateValue(text, c.kind, c.min, c.max, "", "0.0", value), c.result);
        EXPECT_EQ(text, c.textAfter);
        if (c.result != 1 && c.kind != 7 && c.kind != 1) EXPECT_NEAR(value.toNumber(), c.value, 1e-9);
        if (!c.message) {
            ASSERT_FALSE(ui().shown().empty());
            EXPECT_EQ(ui().shown().back().text.substr(0, 29), "not a date is not a valid dat");
        } else if (*c.message) {
            ASSERT_FALSE(ui().shown().empty());
            EXPECT_EQ(ui().shown().back().text, c.message);
            EXPECT_EQ(ui().shown().back().title, "Invalid Value");
        } else {
            EXPECT_TRUE(ui().shown().empty()) << ui().shown().front().text;
        }
    }
}

TEST(LibCtrl, ADateEntryHandsBackItsDateAndAFailedComparisonRefuses) {
    std::string text = "25/12/2024 10:30";
    Variant value;
    EXPECT_EQ(LIB_CTRL::validateValue(text, 9, none, none, "", "", value), 0);
    EXPECT_TRUE(value.isDate());
    EXPECT_NEAR(value.toNumber(), 45651 + 10.5 / 24, 1e-9);
    // A number limit cannot be compared with a text that is no number: reported, refused.
    ui().queueAnswer(kvr::ui::vbOK);
    text = "abc";
    EXPECT_EQ(LIB_CTRL::validateValue(text, 1, Variant(3), none, "", "", value), 1);
    ASSERT_FALSE(ui().shown().empty());
    EXPECT_EQ(ui().shown().back().title.find("Validation") != std::string::npos, true) << ui().shown().back().title;
}

TEST(LibCtrl, ListItemsAreFoundTrimmedWithoutRegardToCase) {
    const std::vector<std::string> items = {"Verge", "  road ", "Road"};
    EXPECT_EQ(LIB_CTRL::findListItem(items, "ROAD"), 1);
    EXPECT_EQ(LIB_CTRL::findListItem(items, " Road"), -1);
    EXPECT_EQ(LIB_CTRL::findListItem(items, ""), -1);
    EXPECT_EQ(LIB_CTRL::findListItem(items, "kerb"), -1);
}
