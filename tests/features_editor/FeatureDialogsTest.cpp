/*
 * Drives the feature dialogs through their widgets: default feature attributes, global switch, the
 * feature grid dialog and the single selector. Modal runs are scripted with onModal, whose
 * callback clicks or types into the dialog once exec() shows it; the result is then read from
 * fields such as okButtonTag or the global kvr::DialogOK. Messages and questions go through ui(),
 * which records each shown text and hands out answers queued with queueAnswer. Each case calls
 * ui().reset() first, so the recorded list holds only that case's messages.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <QToolBar>

#include "DefFeaturesDlg.h"
#include "DefaultFeatureAttributes.h"
#include "DialogState.h"
#include "GlobalSwitch.h"
#include "ModalDriver.h"
#include "SingleSelector.h"
#include "TestSupport.h"
#include "TwipsGeometry.h"

using kvr::test::onModal;
using kvr::test::ui;
namespace kui = kvr::ui;

namespace {

// Collects the text of every message recorded since the last ui().reset(), in the order shown.
std::vector<std::string> shownTexts() {
    std::vector<std::string> texts;
    for (const auto& s : ui().shown()) texts.push_back(s.text);
    return texts;
}

}  // namespace

TEST(DefaultFeatureAttributesDialog, LaysOutForPointsAndLines) {
    // The Tag must be set before exec, because the layout for points or lines is chosen when the
    // dialog shows.
    DefaultFeatureAttributes d;
    d.Tag = "POINT";
    onModal<DefaultFeatureAttributes>([](DefaultFeatureAttributes* f) {
        EXPECT_EQ(f->sizeLabels[0]->text(), "&Width:");
        EXPECT_EQ(f->sizeLabels[2]->text(), "&Height:");
        // A point has no breadth, so the middle size box is hidden and only width and height are
        // offered.
        EXPECT_FALSE(f->DefaultSize[1]->isVisible());
        EXPECT_TRUE(f->DefaultSize[0]->isVisible());
        EXPECT_FALSE(f->smoothingFrame->isVisible());
        EXPECT_FALSE(f->ScaleCheck->isVisible());
        EXPECT_FALSE(f->ParallelCheck[0]->isVisible());
        EXPECT_TRUE(f->NotesList->isVisible());
        EXPECT_EQ(f->windowTitle(), "Default Feature Attributes");
        f->CancelButton->click();
    });
    // Cancel leaves okButtonTag at "False".
    d.exec();
    EXPECT_EQ(d.okButtonTag, "False");

    DefaultFeatureAttributes line;
    line.Tag = "LINE";
    onModal<DefaultFeatureAttributes>([](DefaultFeatureAttributes* f) {
        EXPECT_EQ(f->sizeLabels[0]->text(), "Len&gth:");
        EXPECT_EQ(f->sizeLabels[1]->text(), "&Breadth:");
        EXPECT_EQ(f->sizeLabels[2]->text(), "&Height:");
        for (QLineEdit* b : f->DefaultSize) EXPECT_TRUE(b->isVisible());
        // The breadth box lines up with the height box and sits to the right of its label.
        EXPECT_EQ(f->DefaultSize[1]->x(), f->DefaultSize[2]->x());
        EXPECT_GT(f->DefaultSize[1]->x(), f->sizeLabels[1]->x());
        EXPECT_TRUE(f->smoothingFrame->isVisible());
        EXPECT_TRUE(f->smoothingFrame->isEnabled());
        EXPECT_TRUE(f->ParallelCheck[2]->isVisible());
        EXPECT_TRUE(f->FirstPtAnnotateCheck->isVisible());
        // Escape closes the dialog the same way Cancel does, leaving okButtonTag at "False".
        QTest::keyClick(f, Qt::Key_Escape);
    });
    line.exec();
    EXPECT_EQ(line.okButtonTag, "False");
}

TEST(DefaultFeatureAttributesDialog, KeepsItsChecksAndSmoothingChoicesConsistent) {
    DefaultFeatureAttributes d;
    // These asserts check the state the constructor builds, before any Tag is set or the dialog is
    // shown.
    EXPECT_EQ(d.SmoothOption->count(), 4);
    EXPECT_EQ(d.SmoothOption->itemText(2), "3 point Curves");
    EXPECT_EQ(d.DPbox->text(), "3");
    EXPECT_EQ(d.FontLabel->text(), "Times New Roman");
    EXPECT_TRUE(d.posOpt[0]->isChecked());
    EXPECT_TRUE(d.addToOpt[2]->isChecked());

    d.ParallelCheck[0]->setChecked(true);
    // The parallel checks exclude each other: ticking the second one unticks the first.
    d.ParallelCheck[1]->setChecked(true);
    EXPECT_FALSE(d.ParallelCheck[0]->isChecked());
    d.ParallelCheck[1]->setChecked(false);
    EXPECT_FALSE(d.ParallelCheck[2]->isChecked());

    EXPECT_FALSE(d.AspectCheck->isEnabled());
    // AspectCheck is enabled only while ScaleCheck is ticked. Disabling it keeps its ticked state.
    d.ScaleCheck->setChecked(true);
    EXPECT_TRUE(d.AspectCheck->isEnabled());
    d.AspectCheck->setChecked(true);
    d.ScaleCheck->setChecked(false);
    EXPECT_FALSE(d.AspectCheck->isEnabled());
    EXPECT_TRUE(d.AspectCheck->isChecked());

    // The combo and the toolbar actions mirror each other in both directions: choosing an index
    // ticks the matching action, and triggering an action sets the combo.
    d.SmoothOption->setCurrentIndex(3);
    EXPECT_TRUE(d.SmoothButton->actions()[3]->isChecked());
    EXPECT_FALSE(d.SmoothButton->actions()[0]->isChecked());
    d.SmoothButton->actions()[1]->trigger();
    EXPECT_EQ(d.SmoothOption->currentIndex(), 1);
    EXPECT_EQ(d.SmoothButton->actions()[1]->objectName(), "SMB1");
}

TEST(DefaultFeatureAttributesDialog, RefusesBadNumbersWithTheirMessagesAndCorrectsDecimalPlaces) {
    DefaultFeatureAttributes d;
    d.Tag = "LINE";
    // Each case sets a single box, calls checkBox directly, and expects either acceptance with no
    // message or refusal with exactly one message.
    const struct {
        QLineEdit* box;
        const char* text;
        const char* message;  // nullptr: accepted
    } cases[] = {
        {d.DefaultSize[0], "-1", "The Feature size must be a positive Number."},
        {d.DefaultSize[2], "1,5", "The Feature size must be a positive Number."},
        {d.DefaultSize[1], "", nullptr},
        {d.DefaultSize[1], "0", nullptr},
        {d.OffsetX, "-2.5", nullptr},
        {d.OffsetX, "abc", "The Offset a Number."},
        {d.OffsetY, "x1", "The Offset must be a Number."},
        {d.TextSize, "-1", "The Text size must be a positive Number."},
        {d.TextSize, "", nullptr},
    };
    for (const auto& c : cases) {
        ui().reset();
        c.box->setText(c.text);
        EXPECT_EQ(d.checkBox(c.box), c.message == nullptr) << c.text;
        if (c.message) EXPECT_EQ(shownTexts(), std::vector<std::string>{c.message}) << c.text;
        else EXPECT_TRUE(ui().shown().empty()) << c.text;
        // The box is cleared after each case so its text cannot change a later case that uses the
        // same box.
        c.box->clear();
    }
    ui().reset();
    d.DPbox->setText("2.5");
    // The decimal-places box asks before correcting a fraction. A queued Yes lets the correction
    // go ahead: "2.5" becomes "2" (half to even) and the box is accepted.
    ui().queueAnswer(kui::vbYes);
    EXPECT_TRUE(d.checkBox(d.DPbox));
    EXPECT_EQ(d.DPbox->text(), "2");
    ASSERT_EQ(ui().shown().size(), 1u);
}

TEST(DefaultFeatureAttributesDialog, OkChecksEveryBoxBeforeAccepting) {
    DefaultFeatureAttributes d;
    d.Tag = "POINT";
    // DefaultSize[1] is hidden for a point, so its bad value must never produce a message. The
    // single expected message at the end confirms this.
    d.DefaultSize[1]->setText("-5");  // hidden for a point: not checked
    d.TextSize->setText("-1");
    onModal<DefaultFeatureAttributes>([](DefaultFeatureAttributes* f) {
        // The text size of -1 refuses OK, so the dialog stays open with okButtonTag still "False".
        f->OKButton->click();
        EXPECT_TRUE(f->isVisible());
        EXPECT_EQ(f->okButtonTag, "False");
        f->TextSize->setText(QString::fromStdString(std::string(10000, '9')));
        f->TextSize->setText("2.5");
        // Return in a box triggers the default OK button, which now finds every box valid.
        QTest::keyClick(f->TextSize, Qt::Key_Return);
    });
    d.exec();
    EXPECT_EQ(d.okButtonTag, "True");
    EXPECT_EQ(shownTexts(), std::vector<std::string>{"The Text size must be a positive Number."});
}

TEST(GlobalSwitchDialog, LaysOutPointsAndLinesWithNoChangeEverywhere) {
    GlobalSwitch d;
    // setDoingLines switches the layout between points and lines and refills the combos each time
    // it is called.
    d.setDoingLines(false);
    EXPECT_FALSE(d.DoingLines());
    EXPECT_TRUE(d.FeatCombo[2]->isHidden());
    EXPECT_TRUE(d.changeFrames[3]->isHidden());
    EXPECT_TRUE(d.DefaultSize[1]->isHidden());
    // Positions are compared in twips, with 15 twips of slack for pixel rounding. Showing the
    // line-only column moves the fourth combo right, from about 6600 to 8760 twips.
    EXPECT_NEAR(kvr::twips::perPixelX() * d.FeatCombo[3]->x(), 6600, 15);
    EXPECT_EQ(d.FeatCombo[3]->count(), 3);
    EXPECT_EQ(d.FeatCombo[3]->currentText(), "No Change");
    EXPECT_EQ(d.WidthBox->text(), "No Change");
    EXPECT_EQ(d.ColourLabel->text(), "No Change");

    d.setDoingLines(true);
    EXPECT_FALSE(d.FeatCombo[2]->isHidden());
    EXPECT_FALSE(d.ParallelCheck[0]->isHidden());
    EXPECT_NEAR(kvr::twips::perPixelX() * d.FeatCombo[3]->x(), 8760, 15);
    QStringList breakKinds;
    for (int i = 0; i < d.FeatCombo[2]->count(); ++i) breakKinds << d.FeatCombo[2]->itemText(i);
    EXPECT_EQ(breakKinds, (QStringList{"No Change", "None", "Break Line", "Boundary L", "Boundary R"}));
    // The combo is cleared and refilled rather than appended to, so switching layouts repeatedly
    // never duplicates entries.
    EXPECT_EQ(d.FeatCombo[3]->count(), 3);  // refilled, not appended to
    for (int i = 0; i < 4; ++i) {
        // Every change check starts ticked ("no change"), and a ticked check disables its frame.
        // Unticking it enables the frame for editing.
        EXPECT_TRUE(d.ChkChange[i]->isChecked());
        EXPECT_FALSE(d.changeFrames[i]->isEnabled());
    }
    d.ChkChange[0]->setChecked(false);
    EXPECT_TRUE(d.changeFrames[0]->isEnabled());
    d.ChkChange[0]->setChecked(true);
    EXPECT_FALSE(d.changeFrames[0]->isEnabled());
    d.ParallelCheck[2]->setChecked(true);
    // The parallel checks exclude each other here too: ticking the first unticks the third.
    d.ParallelCheck[0]->setChecked(true);
    EXPECT_FALSE(d.ParallelCheck[2]->isChecked());
}

TEST(GlobalSwitchDialog, SelectionButtonsColourAndOk) {
    GlobalSwitch d;
    // Five features are added. Ticking items 1 and 3 then inverting with the third button leaves
    // 0, 2 and 4 ticked.
    for (const char* code : {"A", "B", "C", "D", "E"}) d.addFeature(code);
    d.FeatList->item(1)->setCheckState(Qt::Checked);
    d.FeatList->item(3)->setCheckState(Qt::Checked);
    d.SelectionButton[2]->click();
    EXPECT_EQ(d.tickedFeatures(), (std::vector<int>{0, 2, 4}));
    // The second button clears every tick and the first button ticks all five.
    d.SelectionButton[1]->click();
    EXPECT_TRUE(d.tickedFeatures().empty());
    d.SelectionButton[0]->click();
    EXPECT_EQ(d.tickedFeatures().size(), 5u);

    // Cancelling the colour dialog keeps the label at "No Change".
    onModal<QColorDialog>([](QColorDialog* c) { c->reject(); });
    d.chooseColour();
    EXPECT_EQ(d.ColourLabel->text(), "No Change");
    onModal<QColorDialog>([](QColorDialog* c) {
        c->setCurrentColor(QColor(10, 20, 30));
        c->accept();
    });
    d.chooseColour();
    // An accepted colour empties the label and packs red, green and blue into one number: 10 +
    // 20*256 + 30*65536 = 1971210.
    EXPECT_EQ(d.ColourLabel->text(), "");
    EXPECT_EQ(d.chosenColour(), 10 + 20 * 256 + 30 * 65536);

    onModal<GlobalSwitch>([](GlobalSwitch* f) { f->OKButton->click(); });
    d.exec();
    EXPECT_TRUE(d.OK());
    onModal<GlobalSwitch>([](GlobalSwitch* f) { QTest::keyClick(f, Qt::Key_Escape); });
    d.exec();
    // OK() tells an OK click apart from an Escape.
    EXPECT_FALSE(d.OK());
}

class DefFeaturesDialog : public ::testing::Test {
protected:
    void SetUp() override {
        // Rows are numbered from 1 and hold colour, thickness text and layer name. The layer list
        // must already hold every layer the rows name.
        d.LayerList->addItems({"0", "ROADS"});
        d.setRow(1, 255, "0.5", "0");
        d.setRow(2, 1, "1", "ROADS");
        d.setRow(3, 65280, "2", "0");
    }
    // Types a key on a cell: the editor opens on the cell's text.
    void typeOn(int row, int column) {
        d.FeaturesGrid->setCurrentCell(row - 1, column);
        // A typed key opens the editor on the cell's current text rather than the key, so the
        // editor shows "1", not "7".
        QTest::keyClick(d.FeaturesGrid, Qt::Key_7);
    }
    DefFeaturesDlg d;
};

TEST_F(DefFeaturesDialog, GridShowsTheShapesAndATypedKeyOpensTheThicknessEditor) {
    d.show();
    EXPECT_EQ(d.FeaturesGrid->item(0, 0)->text(), "REC (rectangle)");
    EXPECT_EQ(d.FeaturesGrid->item(2, 0)->text(), "C (circle)");
    EXPECT_EQ(d.FeaturesGrid->horizontalHeaderItem(0)->text(), "");
    EXPECT_EQ(d.FeaturesGrid->horizontalHeaderItem(1)->text(), "Colour");
    typeOn(2, 2);
    ASSERT_TRUE(d.EditBox->isVisible());
    EXPECT_EQ(d.EditBox->text(), "1");
    // The cursor is placed after the existing text.
    EXPECT_EQ(d.EditBox->cursorPosition(), 1);
    d.EditBox->setText("10");
    // Return commits the edit and hides the editor. A valid thickness shows no message.
    QTest::keyClick(d.EditBox, Qt::Key_Return);
    EXPECT_FALSE(d.EditBox->isVisible());
    EXPECT_EQ(d.thicknessText(2), "10");
    EXPECT_TRUE(ui().shown().empty());
}

TEST_F(DefFeaturesDialog, ThicknessChecksShowTheirMessages) {
    d.show();
    const struct {
        const char* text;
        std::vector<std::string> messages;
        // A queued answer is consumed by the size question. For cases that ask nothing, no answer
        // is queued.
        int answer;  // queued answer to a question, 0 for none
        bool kept;
    } cases[] = {
        {"0", {"The line thickness must be an positive"}, 0, false},
        {"", {"The line thickness must be an positive"}, 0, false},
        {"-1", {"The line thickness must be an positive"}, 0, false},
        {"abc", {"abc is not a valid number.", "The line thickness must a number"}, 0, false},
        {"2,5", {"2,5 is not a valid number.", "The line thickness must a number"}, 0, false},
        {"12", {"Are you sure you want a line thickness of 12 mm (unscaled)?"}, kui::vbNo, false},
        {"12", {"Are you sure you want a line thickness of 12 mm (unscaled)?"}, kui::vbYes, true},
    };
    for (const auto& c : cases) {
        ui().reset();
        typeOn(1, 2);
        d.EditBox->setText(c.text);
        if (c.answer) ui().queueAnswer(c.answer);
        EXPECT_EQ(d.endEdit(), c.kept) << c.text;
        EXPECT_EQ(shownTexts(), c.messages) << c.text;
        // A refused value leaves the cell at its old "0.5".
        EXPECT_EQ(d.thicknessText(1), c.kept ? c.text : "0.5") << c.text;
        // The row is restored after each case and the editor closed with Escape, so every case
        // starts from the same grid.
        d.setRow(1, 255, "0.5", "0");
        QTest::keyClick(d.EditBox, Qt::Key_Escape);
    }
}

TEST_F(DefFeaturesDialog, NewLayersAreCheckedAndAddedAndCancelLeavesDialogOkFalse) {
    d.show();
    const struct {
        const char* typed;
        int answer;
        std::vector<std::string> messages;
        bool kept;
    } cases[] = {
        {"roads", 0, {}, true},
        {"NEW LAYER", kui::vbYes, {"Layer NEW LAYER does not exist.\r\n Do you want to create it?",
                                   "NEW LAYER is not a valid layer name.\r\nIt must not include punctuation or spaces."},
         false},
        {"A=B", kui::vbYes, {"Layer A=B does not exist.\r\n Do you want to create it?",
                             "A=B is not a valid layer name.\r\nIt must not include punctuation or spaces."},
         false},
        {"FENCES", kui::vbNo, {"Layer FENCES does not exist.\r\n Do you want to create it?"}, false},
        {"FENCES", kui::vbYes, {"Layer FENCES does not exist.\r\n Do you want to create it?"}, true},
    };
    for (const auto& c : cases) {
        ui().reset();
        typeOn(3, 3);
        ASSERT_TRUE(d.LayerList->isVisible());
        d.LayerList->setEditText(c.typed);
        if (c.answer) ui().queueAnswer(c.answer);
        EXPECT_EQ(d.endEdit(), c.kept) << c.typed;
        EXPECT_EQ(shownTexts(), c.messages) << c.typed;
        // The layer list stays visible while an edit is refused, which is why each case ends with
        // Escape.
        EXPECT_EQ(d.LayerList->isVisible(), !c.kept) << c.typed;
        QTest::keyClick(d.LayerList, Qt::Key_Escape);
    }
    EXPECT_EQ(d.layerText(3), "FENCES");
    EXPECT_EQ(d.LayerList->count(), 3);
    ui().reset();

    d.hide();
    onModal<DefFeaturesDlg>([](DefFeaturesDlg* f) { f->CancelButton->click(); });
    // DialogOK is set to true first, so the check proves that Cancel itself writes false.
    kvr::DialogOK = kvr::vbTrue;
    d.exec();
    EXPECT_EQ(kvr::DialogOK, kvr::vbFalse);
    onModal<DefFeaturesDlg>([](DefFeaturesDlg* f) { f->OKButton->click(); });
    d.exec();
    EXPECT_EQ(kvr::DialogOK, kvr::vbTrue);
}

TEST(SingleSelectorDialog, WidensToItsLongestEntryAndReportsTheChoice) {
    SingleSelector d;
    // With no items, the list width stays at a minimum of 2000 twips. The form is that width plus
    // 2030 (4030), and the buttons start at that width plus 545 (2545).
    d.sizeToItems();
    EXPECT_EQ(d.lastLayout().formWidth, 4030);
    EXPECT_EQ(d.lastLayout().listWidth, 2200);
    EXPECT_EQ(d.lastLayout().buttonsLeft, 2545);
    EXPECT_EQ(d.windowTitle(), "Select");

    const QString longEntry(60, QChar('W'));
    d.ItemList->addItems({"WALL (Line Feature)", longEntry});
    d.sizeToItems();
    const double w = kvr::twips::textWidth(d.font(), longEntry);
    // The entry must be wider than the 2000-twip minimum, so the width-following branch is the one
    // tested.
    ASSERT_GT(w, 2000);
    EXPECT_EQ(d.lastLayout().formWidth, w + 2030);
    EXPECT_EQ(d.lastLayout().buttonsLeft, w + 545);
    EXPECT_TRUE(d.AllButton->isHidden());

    d.ItemList->setCurrentRow(1);
    // Return on the list accepts the current row and sets DialogOK to true. Escape sets it to
    // false.
    onModal<SingleSelector>([](SingleSelector* f) { QTest::keyClick(f->ItemList, Qt::Key_Return); });
    d.exec();
    EXPECT_EQ(kvr::DialogOK, kvr::vbTrue);
    EXPECT_EQ(d.ItemList->currentRow(), 1);
    onModal<SingleSelector>([](SingleSelector* f) { QTest::keyClick(f, Qt::Key_Escape); });
    d.exec();
    EXPECT_EQ(kvr::DialogOK, kvr::vbFalse);
}
