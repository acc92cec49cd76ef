/*
 * Tests the pure helpers behind the style picker: which row the picker starts on for a plan
 * feature name, the style name each picked number stands for, and what a Points or Lines tab
 * accepts from a pick. The symbol table built here is shared by both tests. The message checks
 * read what the test user interface recorded after `ui().reset()`.
 */
#include <gtest/gtest.h>

#include "FeatureSymbols.h"
#include "Interaction.h"
#include "StylePictureChoice.h"
#include "TestSupport.h"

using namespace features_editor;
using kvr::test::ui;

namespace {

// The five built-in line styles, then a point symbol and a line style.
FeatFile::FeatureSymbolTables table() {
    FeatFile::FeatureSymbolTables t;
    // Index 0 is an empty name, so picker numbers are 1-based: 1 to 5 are the line styles, 6 is
    // the point symbol ".TREE" and 7 is the line style "-FENCE".
    t.FeatureDefNames = {"", "-SOLID", "-THIN", "-DOT", "-DASH", "-DOTDASH", ".TREE", "-FENCE"};
    t.LinesPerFeatureDef = {0, 1, 1, 1, 1, 1, 1, 1};
    // lastfeat marks the last table entry; numbers past it reach the picker's extra point shapes.
    t.lastfeat = 7;
    return t;
}

}  // namespace

TEST(StylePictureChoice, StartingChoiceAndPickedNames) {
    const auto t = table();
    struct Case {
        const char* planFeature;
        int start;
    } starts[] = {{".tree", 6}, {"-FENCE", 7}, {"SQR", 1}, {"", 1}, {".POINT", 1}};
    // Names are matched without regard to letter case (".tree" starts on 6). A name the table
    // lacks, an empty name, or ".POINT" (an extra shape rather than a table entry) starts on 1.
    for (const auto& c : starts) EXPECT_EQ(startingChoice(t, c.planFeature), c.start) << c.planFeature;
    // The picker's extra points are the editor's built-in point shapes.
    EXPECT_EQ(pickedStyleName(t, 6), ".TREE");
    // Numbers 8 and 9 come after lastfeat 7 and name the built-in point shapes. Number 10 is past
    // them and number 0 is the empty slot, so both give an empty name.
    EXPECT_EQ(pickedStyleName(t, 8), ".POINT");
    EXPECT_EQ(pickedStyleName(t, 9), ".CIRCLE");
    EXPECT_EQ(pickedStyleName(t, 10), "");
    EXPECT_EQ(pickedStyleName(t, 0), "");
}

TEST(StylePictureChoice, WhatEachTabTakesFromThePicker) {
    const auto t = table();
    const std::string refusePoint = "Cannot assign this style to a Point feature.";
    const std::string refuseLine = "Cannot assign this style to a Line feature.";
    struct Case {
        bool points;
        const char* planFeature;
        int number;
        std::optional<std::string> written;
        std::string message;
    } cases[] = {
        {true, "SQR", 1, std::nullopt, refusePoint},     {true, "SQR", 5, std::nullopt, refusePoint},
        {true, "SQR", 6, ".TREE", ""},                   {true, "SQR", 7, "-FENCE", ""},
        {true, "SQR", 8, ".POINT", ""},                  {true, "SQR", 9, ".CIRCLE", ""},
        {true, ".circle", 9, std::nullopt, ""},          {true, ".Tree", 6, std::nullopt, ""},
        {true, "-SOLID", 1, std::nullopt, ""},           {true, "SQR", 10, std::nullopt, refusePoint},
        {false, "-SOLID", 2, "-THIN", ""},               {false, "-SOLID", 6, ".TREE", ""},
        {false, "-SOLID", 1, std::nullopt, ""},          {false, "-SOLID", 8, std::nullopt, refuseLine},
        {false, "-SOLID", 0, std::nullopt, refuseLine},
    };
    // Each case resets the recorded messages, so `shown()` holds only what this one call
    // displayed.
    for (const auto& c : cases) {
        ui().reset();
        // Nothing is returned both when the pick is refused and when it names the style the plan
        // feature already has, whatever the case (".circle" picking 9, ".Tree" picking 6). A point
        // takes only point symbols or table entries from 6 on; a line refuses the extra points and
        // the number 0.
        EXPECT_EQ(styleToWrite(t, c.planFeature, c.points, c.number), c.written)
            << (c.points ? "point " : "line ") << c.planFeature << " picks " << c.number;
        if (c.message.empty()) {
            EXPECT_TRUE(ui().shown().empty()) << c.number;
        } else {
            ASSERT_EQ(ui().shown().size(), 1u) << c.number;
            EXPECT_EQ(ui().shown()[0].text, c.message);
            EXPECT_EQ(ui().shown()[0].style, kvr::ui::vbOKOnly);
            EXPECT_EQ(ui().shown()[0].title, kvr::ui::ProgramTitle);
        }
    }
}
