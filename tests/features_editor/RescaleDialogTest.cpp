// The Rescale dialog: the checks of OK over a table of box texts (messages,
// the box that gets the focus, the swap), and the dialog itself shown
// modally: its result, the focus after a refusal and closing as Cancel.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>

#include "ModalDriver.h"
#include "RescaleValues.h"
#include "TestSupport.h"
#include "frmRescaleDialog.h"

using namespace kvr::test;
using features_editor::checkRescaleValues;

// Whitespace-only counts as blank. A blank minimum gives the both-blank message with focus 0, and
// a blank maximum alone gives another message with focus 1. "2" and "2.0" are refused as equal
// numbers. "5" and "-5" are swapped. Accepted texts keep their spaces, " 1E1 " among them, and
// give focus -1.
TEST(RescaleValues, RefusesBlankTextsLettersAndEqualValuesAndSwapsAReversedRange) {
    struct Case {
        std::string min, max;
        std::string message;
        int focus;
        std::string minAfter, maxAfter;
    };
    const std::vector<Case> cases{
        {"", "", "Max / Min values cannot be blank. Please enter a value", 0, "", ""},
        {"  ", "1", "Max / Min values cannot be blank. Please enter a value", 0, "  ", "1"},
        {"-1", "", "Value cannot be blank. Please enter a value", 1, "-1", ""},
        {"abc", "1", "Value must be numeric. Please re-enter value.", 0, "abc", "1"},
        {"-1", "2x", "Value must be numeric. Please re-enter value.", 1, "-1", "2x"},
        {"2", "2.0", "Value cannot be Identical. Please reenter a value", 1, "2", "2.0"},
        {"5", "-5", "", -1, "-5", "5"},
        {"-1", "1", "", -1, "-1", "1"},
        {"0.25", " 1E1 ", "", -1, "0.25", " 1E1 "},
    };
    for (const Case& c : cases) {
        // Labels every failure with its pair of texts, since all the cases share one set of
        // assertions.
        SCOPED_TRACE(c.min + " / " + c.max);
        const auto r = checkRescaleValues(c.min, c.max);
        EXPECT_EQ(r.accepted, c.message.empty());
        EXPECT_EQ(r.message, c.message);
        EXPECT_EQ(r.focusBox, c.focus);
        EXPECT_EQ(r.minText, c.minAfter);
        EXPECT_EQ(r.maxText, c.maxAfter);
    }
}

TEST(RescaleDialog, OkChecksTheBoxesAndCancelOrClosingGivesFalse) {
    frmRescaleDialog dialog;
    EXPECT_EQ(dialog.windowTitle(), "Rescale Feature");
    EXPECT_EQ(dialog.valbox[0]->text(), "-1");
    EXPECT_EQ(dialog.valbox[1]->text(), "1");
    // Before any exec the dialog reports no OK.
    EXPECT_FALSE(dialog.OK_Pressed());

    // A refused value: the message in a plain box, the dialog stays, the maximum box has its text selected.
    dialog.valbox[0]->setText("2");
    dialog.valbox[1]->setText("2.0");
    // The callback runs inside exec below. The first click is refused, then the reversed range is
    // entered, and that is accepted and swapped.
    onModal<frmRescaleDialog>([](frmRescaleDialog* d) {
        d->OKButton->click();
        QApplication::processEvents();
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(d->focusWidget(), d->valbox[1]);
        EXPECT_EQ(d->valbox[1]->selectedText(), "2.0");
        d->valbox[0]->setText("5");
        d->valbox[1]->setText("-5");
        d->OKButton->click();
    });
    dialog.exec();
    // Only the one message is shown, since the second OK passes.
    ASSERT_EQ(ui().shown().size(), 1u);
    EXPECT_EQ(ui().shown()[0].text, "Value cannot be Identical. Please reenter a value");
    EXPECT_EQ(ui().shown()[0].style, kvr::ui::vbOKOnly);
    EXPECT_TRUE(dialog.OK_Pressed());
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.valbox[0]->text(), "-5");
    // The swap is written back into the boxes.
    EXPECT_EQ(dialog.valbox[1]->text(), "5");

    // Closing the window gives false, as Cancel does, and neither of them shows a message.
    onModal<frmRescaleDialog>([](frmRescaleDialog* d) { d->close(); });
    dialog.exec();
    EXPECT_FALSE(dialog.OK_Pressed());
    onModal<frmRescaleDialog>([](frmRescaleDialog* d) { d->CancelButton->click(); });
    dialog.exec();
    EXPECT_FALSE(dialog.OK_Pressed());
    EXPECT_EQ(ui().shown().size(), 1u);
}
