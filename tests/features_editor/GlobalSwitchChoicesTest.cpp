/*
 * Tests applyGlobalChoices, which writes each chosen group of a GlobalChoices into a line or point
 * feature definition and may append annotation texts, and the GlobalSwitch dialog, whose choices()
 * reports only the groups that change something and whose OK button checks the line width. One
 * GlobalRun is passed to every call in a run, so a new text added for points is shared by later
 * points, while each line gets its own.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "GlobalSwitch.h"
#include "GlobalSwitchChoices.h"
#include "ModalDriver.h"
#include "TestSupport.h"

using namespace features_editor;
using FeatFile::LineFeatureDef;
using FeatFile::PointFeatureDef;
using kvr::test::ui;

// A default GlobalChoices selects no group, so both kinds of definition and the text list are left
// exactly as they were.
TEST(GlobalSwitchChoices, NothingChosenChangesNoDefinition) {
    const GlobalChoices none;
    LineFeatureDef line;
    line.SizeX = 3;
    line.TextPosition = 2;
    line.Font = "Arial";
    PointFeatureDef point;
    point.DecimalPlaces = 4;
    std::vector<std::string> texts = {"a"};
    GlobalRun run;
    const LineFeatureDef lineBefore = line;
    const PointFeatureDef pointBefore = point;
    applyGlobalChoices(none, line, texts, run);
    applyGlobalChoices(none, point, texts, run);
    EXPECT_EQ(line, lineBefore);
    EXPECT_EQ(point, pointBefore);
    EXPECT_EQ(texts, std::vector<std::string>{"a"});
}

// The first point that needs the new text "EX" appends it and grows the list from 1 entry to 12;
// the second point reuses index 1 through the run. Placement {true, 0} gives a TextPosition of 2.
TEST(GlobalSwitchChoices, PointsShareOneNewTextAndLinesTakeOneEach) {
    GlobalChoices c;
    c.additional = true;
    c.text = "EX";
    c.placement = {true, 0};
    std::vector<std::string> texts = {"used"};
    GlobalRun run;
    PointFeatureDef p1, p2;
    applyGlobalChoices(c, p1, texts, run);
    applyGlobalChoices(c, p2, texts, run);
    EXPECT_EQ(p1.AnnotationIndex, 1);
    EXPECT_EQ(p2.AnnotationIndex, 1);
    EXPECT_EQ(p1.TextPosition, 2);
    EXPECT_EQ(texts.size(), 12u);  // grown by eleven for the first new text

    // Lines do not share: each appends its own copy, at indexes 2 and 3.
    LineFeatureDef l1, l2;
    applyGlobalChoices(c, l1, texts, run);
    applyGlobalChoices(c, l2, texts, run);
    EXPECT_EQ(l1.AnnotationIndex, 2);
    EXPECT_EQ(l2.AnnotationIndex, 3);
    EXPECT_EQ(texts[3], "EX");

    // With an empty text, the placement still resets TextPosition from 5 to 0, but no text is
    // added and the line keeps annotation index 2.
    c.text.clear();
    const std::vector<std::string> before = texts;
    l1.TextPosition = 5;
    applyGlobalChoices(c, l1, texts, run);
    EXPECT_EQ(l1.TextPosition, 0);
    EXPECT_EQ(l1.AnnotationIndex, 2);
    EXPECT_EQ(texts, before);
}

// The annotation flags {true, true, false} come out as DefAnnotation 3. Numeric boxes are parsed
// leniently: "1.5" gives 1.5, the non-number "x" gives 0, and "2.5" gives 2 decimal places. The
// parallel choice {false, true, true} gives Parallel 1, and scale false with aspect true clears
// both ScaleToNext and KeepAspect.
TEST(GlobalSwitchChoices, GroupsWriteTheirFields) {
    GlobalChoices c;
    c.annotation = true;
    c.anno = {true, true, false};
    c.textSize = "1.5";
    c.offsetX = "x";
    c.decimalPlaces = "2.5";
    c.font = "Courier";
    c.size = true;  // empty boxes: sizes become 0
    c.lineSwitches = true;
    c.scale = false;
    c.aspect = true;
    c.parallel = {false, true, true};
    c.firstOnly = true;
    LineFeatureDef line;
    line.SizeX = line.SizeY = 4;
    line.ScaleToNext = line.KeepAspect = true;
    std::vector<std::string> texts;
    GlobalRun run;
    applyGlobalChoices(c, line, texts, run);
    EXPECT_EQ(line.DefAnnotation, 3);
    EXPECT_EQ(line.TextSize, 1.5f);
    EXPECT_EQ(line.TextX, 0);
    EXPECT_EQ(line.DecimalPlaces, 2);
    EXPECT_EQ(line.Font, "Courier");
    EXPECT_EQ(line.SizeX, 0);
    EXPECT_EQ(line.SizeY, 0);
    EXPECT_FALSE(line.ScaleToNext);
    EXPECT_FALSE(line.KeepAspect);
    EXPECT_EQ(line.Parallel, 1);
    EXPECT_TRUE(line.Annotate1stOnly);

    // For a point, only sizeX counts: SizeY takes the same 2 and the "9" is ignored.
    PointFeatureDef point;
    c.sizeX = "2";
    c.sizeY = "9";
    applyGlobalChoices(c, point, texts, run);
    EXPECT_EQ(point.SizeX, 2);
    EXPECT_EQ(point.SizeY, 2);
}

// Only the layer and break-line combos are moved away from index 0; the rest stay at their
// defaults. The width box reads "no change", and the first change box is unchecked. choices()
// reports the combo texts as layer and breakLine, leaves width unset, and reports size because the
// size boxes hold text.
TEST(GlobalSwitchChoices, DialogReportsOnlyWhatLeavesNoChangeAndChecksTheWidth) {
    GlobalSwitch d;
    d.setDoingLines(true);
    d.FeatCombo[1]->addItem("ROADS");
    d.FeatCombo[1]->setCurrentIndex(1);
    d.FeatCombo[2]->setCurrentIndex(2);
    d.WidthBox->setText("no change");
    d.ChkChange[1]->setChecked(false);
    d.DefaultSize[0]->setText("1");
    d.DefaultSize[1]->setText("2");
    GlobalChoices c = d.choices();
    EXPECT_EQ(c.layer.value_or("-"), "ROADS");
    EXPECT_EQ(c.breakLine.value_or("-"), "Break Line");
    EXPECT_FALSE(c.planFeature || c.width || c.use || c.colour);
    EXPECT_TRUE(c.size);
    EXPECT_FALSE(c.annotation || c.additional || c.lineSwitches);
    EXPECT_EQ(c.sizeY, "2");

    // A width of -1 makes the first OK show one message and keep the dialog open. After the width
    // is corrected to 0.5, the second OK closes it, and choices() then reports "0.5".
    d.WidthBox->setText("-1");
    kvr::test::onModal<GlobalSwitch>([](GlobalSwitch* f) {
        f->OKButton->click();
        EXPECT_TRUE(f->isVisible());
        f->WidthBox->setText("0.5");
        f->OKButton->click();
    });
    d.exec();
    EXPECT_TRUE(d.OK());
    ASSERT_EQ(ui().shown().size(), 1u);
    EXPECT_EQ(ui().shown()[0].text, "The line thickness must be an positive");
    EXPECT_EQ(d.choices().width.value_or("-"), "0.5");
}
