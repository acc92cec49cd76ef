/*
 * Tests the conversion between a point or line feature definition and the text, tick and list
 * values of the default attributes dialog, in both directions. pointAttributes and lineAttributes
 * fill an AttributeValues from a definition and its list of annotation texts. readPointAttributes
 * and readLineAttributes write values back, return whether anything changed, and may add a text to
 * the list. The last test puts values into the DefaultFeatureAttributes dialog and reads them out
 * again.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>

#include "CommaDecimalLocale.h"
#include "DefaultFeatureAttributes.h"
#include "FeatureAttributeValues.h"

using namespace features_editor;
using FeatFile::LineFeatureDef;
using FeatFile::PointFeatureDef;

namespace {

// A point whose annotation is texts[1], with no fixed number of decimal places (-1) and notes
// taken from column 2.
PointFeatureDef point() {
    PointFeatureDef d;
    d.Code = "MH";
    d.DefAnnotation = 5;
    d.SizeX = d.SizeY = 1.5f;
    d.Height = 0;
    d.TextSize = 0.25f;
    d.TextX = -1;
    d.TextY = 0;
    d.TextPosition = 4;
    d.AnnotationIndex = 1;
    d.DecimalPlaces = -1;
    d.Font = "Arial";
    d.SizeNoteColumn = 2;
    return d;
}

}  // namespace

TEST(FeatureAttributeValues, PointFillsTheBoxesAsShown) {
    // Numbers are formatted under a comma-decimal locale, yet the boxes are expected to show
    // points and three decimals.
    kvr::test::CommaDecimalLocale comma;
    const std::vector<std::string> texts = {"x", "CL"};
    // With DecimalPlaces -1, the decimal places shown come from the format: "#0.00" is expected to
    // give "2", and an empty format "0".
    const AttributeValues v = pointAttributes(point(), texts, 3, "#0.00");
    EXPECT_EQ(v.code, "MH");
    EXPECT_EQ(v.anno, (std::array<bool, 3>{true, false, true}));
    // A zero value shows as an empty box: Height and TextY are 0, so sizes[2] and offsetY are
    // empty.
    EXPECT_EQ(v.sizes, (std::array<std::string, 3>{"1.500", "1.500", ""}));
    EXPECT_EQ(v.textSize, "0.250");
    EXPECT_EQ(v.offsetX, "-1.000");
    EXPECT_EQ(v.offsetY, "");
    EXPECT_EQ(v.additionalText, "CL");
    EXPECT_EQ(v.placement, (TextPlacement{true, 1}));
    EXPECT_EQ(v.decimalPlaces, "2");
    // The notes list starts with None and then has one entry per model column, so column 2 is at
    // index 2.
    EXPECT_EQ(v.notesEntries, (std::vector<std::string>{"None", "1", "2", "3"}));
    EXPECT_EQ(v.notesIndex, 2);
    EXPECT_EQ(pointAttributes(point(), texts, 1, "").notesIndex, 0);  // a column past the model's
    EXPECT_EQ(pointAttributes(point(), texts, 0, "").decimalPlaces, "0");
}

TEST(FeatureAttributeValues, UnchangedReadBackChangesNothingAndEachFieldCounts) {
    std::vector<std::string> texts = {"x", "CL"};
    PointFeatureDef d = point();
    d.DecimalPlaces = 3;
    const AttributeValues shown = pointAttributes(d, texts, 3, "");
    PointFeatureDef same = d;
    // Reading the unchanged values back must return false and leave the definition equal to the
    // one shown.
    EXPECT_FALSE(readPointAttributes(shown, same, texts));
    EXPECT_EQ(same, d);

    // Each edit on its own must count as a change. This covers case-only differences in font and
    // text, a size off by one ten-thousandth, and clearing the text.
    const struct {
        const char* what;
        void (*edit)(AttributeValues&);
    } edits[] = {
        {"font case", [](AttributeValues& v) { v.font = "ARIAL"; }},
        {"text case", [](AttributeValues& v) { v.additionalText = "cl"; }},
        {"notes column", [](AttributeValues& v) { v.notesIndex = 1; }},
        {"size", [](AttributeValues& v) { v.sizes[0] = "1.5001"; }},
        {"placement", [](AttributeValues& v) { v.placement = {false, 3}; }},
        {"no text", [](AttributeValues& v) { v.additionalText.clear(); }},
    };
    for (const auto& e : edits) {
        AttributeValues v = shown;
        e.edit(v);
        PointFeatureDef changed = d;
        std::vector<std::string> t = texts;
        EXPECT_TRUE(readPointAttributes(v, changed, t)) << e.what;
    }
}

TEST(FeatureAttributeValues, PointReadBackWritesEveryFieldAndTakesAFreeSlot) {
    kvr::test::CommaDecimalLocale comma;
    std::vector<std::string> texts = {"A", "B"};
    PointFeatureDef d = point();
    // TextPosition 0 means the definition shows no text, so the text box starts empty.
    d.TextPosition = 0;
    AttributeValues v = pointAttributes(d, texts, 3, "");
    EXPECT_EQ(v.additionalText, "");
    // "2,5" is expected to read as 2 even under the comma locale, and "abc" and an empty text size
    // as 0.
    v.sizes = {"2,5", "9", "abc"};
    v.textSize = "";
    v.offsetX = "0.5";
    v.additionalText = std::string(10000, 'n');
    v.placement = {false, 0};
    v.decimalPlaces = "2.5";
    v.notesIndex = -1;
    // The 10000-character text goes into a new slot: texts grows from 2 to 13, and index 2 holds
    // the whole text. A notes index of -1 gives column 0, and "2.5" gives 2 decimal places.
    EXPECT_TRUE(readPointAttributes(v, d, texts));
    EXPECT_EQ(d.SizeX, 2);
    EXPECT_EQ(d.SizeY, 2);  // a point's second size follows the first
    EXPECT_EQ(d.Height, 0);
    EXPECT_EQ(d.TextSize, 0);
    EXPECT_EQ(d.TextX, 0.5f);
    EXPECT_EQ(d.SizeNoteColumn, 0);
    EXPECT_EQ(d.DecimalPlaces, 2);
    EXPECT_EQ(d.TextPosition, 1);
    ASSERT_EQ(texts.size(), 13u);
    EXPECT_EQ(d.AnnotationIndex, 2);
    EXPECT_EQ(texts[2].size(), 10000u);
}

TEST(FeatureAttributeValues, LineSwitchesRoundTrip) {
    LineFeatureDef d;
    d.Code = "FENCE";
    d.Smoothing = 3;
    d.Parallel = 1;
    d.ScaleToNext = true;
    d.KeepAspect = true;
    d.Annotate1stOnly = true;
    d.SizeY = 0.75f;
    std::vector<std::string> texts;
    AttributeValues v = lineAttributes(d, texts, "");
    EXPECT_TRUE(v.line);
    // Parallel 1 ticks the middle one of the three boxes.
    EXPECT_EQ(v.parallel, (std::array<bool, 3>{false, true, false}));
    EXPECT_EQ(v.sizes[1], "0.750");
    EXPECT_EQ(v.smoothing, 3);
    LineFeatureDef same = d;
    EXPECT_FALSE(readLineAttributes(v, same, texts));

    v.scale = false;  // the aspect tick stays but no longer counts
    EXPECT_TRUE(readLineAttributes(v, d, texts));
    EXPECT_FALSE(d.ScaleToNext);
    EXPECT_FALSE(d.KeepAspect);
    // With scale turned back on, the aspect tick counts again. Clearing all parallel boxes gives
    // 0, and an unticked first-only clears Annotate1stOnly.
    v.scale = true;
    v.aspect = true;
    v.parallel = {false, false, false};
    d.Annotate1stOnly = true;
    v.firstOnly = false;
    EXPECT_TRUE(readLineAttributes(v, d, texts));
    EXPECT_TRUE(d.KeepAspect);
    EXPECT_EQ(d.Parallel, 0);
    EXPECT_FALSE(d.Annotate1stOnly);
    // A line that never had text leaves the text list empty.
    EXPECT_TRUE(texts.empty());
}

TEST(FeatureAttributeValues, DialogShowsAndReturnsTheValues) {
    std::vector<std::string> texts = {"x", "CL"};
    AttributeValues v = pointAttributes(point(), texts, 3, "0.000");
    DefaultFeatureAttributes dlg;
    dlg.setValues(v);
    // Tag names the kind of definition the dialog currently holds.
    EXPECT_EQ(dlg.Tag, "POINT");
    EXPECT_EQ(dlg.NotesList->currentText(), "2");
    AttributeValues back = dlg.values();
    back.line = v.line;
    EXPECT_EQ(back.sizes, v.sizes);
    EXPECT_EQ(back.additionalText, "CL");
    EXPECT_EQ(back.placement, v.placement);
    EXPECT_EQ(back.notesIndex, 2);
    EXPECT_EQ(back.font, "Arial");
    EXPECT_EQ(back.decimalPlaces, "3");
    // Notes text that is not a column number is expected to give column 0.
    dlg.NotesList->setEditText("seven");
    EXPECT_EQ(dlg.values().notesIndex, 0);

    LineFeatureDef line;
    line.Parallel = 2;
    line.Smoothing = 2;
    dlg.setValues(lineAttributes(line, texts, ""));
    EXPECT_EQ(dlg.Tag, "LINE");
    // For a line the notes list is hidden.
    EXPECT_FALSE(dlg.NotesList->isVisibleTo(&dlg));
    const AttributeValues lineBack = dlg.values();
    EXPECT_EQ(lineBack.smoothing, 2);
    EXPECT_EQ(lineBack.parallel, (std::array<bool, 3>{false, false, true}));
}
