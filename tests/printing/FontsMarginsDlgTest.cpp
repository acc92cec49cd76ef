/*
 * Drives the text style and page margin dialogs as a user would, clicking buttons and reading
 * widgets and the shared print globals. The style dialog edits working copies of styles 0 to 3. A
 * chooser set through setChooser stands in for the font picker and returns the style to keep. Only
 * OK copies the working copies into kvr::PrintFont*, and Cancel after a change asks a question
 * whose queued answer decides the outcome. The margin dialog shows kvr::PageMargins in
 * millimetres, stores twips on OK, and refuses a bad box with a message and focus on the box to
 * correct.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include "DialogState.h"
#include "FontsDlg.h"
#include "LIB_PRN.h"
#include "MarginsDialogue.h"
#include "PageSettings.h"
#include "PlanDrawContext.h"
#include "TestSupport.h"

using namespace kvr::test;

using kvr::printing::FontsDlg;
using kvr::printing::MarginsDialogue;

namespace {

// Clears the static chooser when a test ends, even after an assertion returns early, so the next
// test does not run with this test's lambda.
struct ChooserReset {
    ~ChooserReset() { FontsDlg::setChooser(nullptr); }
};

}  // namespace

TEST(FontsDlg, KeepsWorkingCopiesUntilOkAndDescribesEachStyle) {
    ChooserReset reset;
    // Bold -1 is the value that gives working(0) its Bold line in the description below.
    kvr::PrintFontNames[0] = "DejaVu Sans";
    kvr::PrintFontSizes[0] = 12;
    kvr::PrintFontBold[0] = -1;
    kvr::PrintFontNames[4] = "Footer Font";
    // Whatever style is handed in comes back as DejaVu Serif 9 pt italic, so the Change click
    // below has a known result.
    FontsDlg::setChooser([](const FontsDlg::Style& s, QWidget*) {
        FontsDlg::Style t = s;
        t.name = "DejaVu Serif", t.size = 9, t.italic = true;
        return t;
    });
    FontsDlg d;
    EXPECT_EQ(d.windowTitle(), "Text Styles");
    // Four rows for styles 0 to 3; style 4, set above, is not listed.
    EXPECT_EQ(d.StylesList->count(), 4);
    EXPECT_EQ(d.StyleFrame->title(), "Title");
    EXPECT_EQ(d.PurposeLabel->text(), "Used for titles of reports, etc.");
    EXPECT_EQ(FontsDlg::FontDescription(d.working(0)), "DejaVu Sans (12 pt)\r\nBold\r\n");
    // A style never set is described by its size alone.
    EXPECT_EQ(FontsDlg::FontDescription(d.working(3)), " (0 pt)\r\n");
    d.StylesList->setCurrentRow(2);
    EXPECT_EQ(d.PurposeLabel->text(), "Used for the body of reports and printouts");
    // Change acts on the selected row, so style 2 receives the chooser's style.
    d.ChangeButton->click();
    EXPECT_EQ(d.working(2).name, "DejaVu Serif");
    EXPECT_EQ(kvr::PrintFontNames[2], "");  // not stored before OK
    // Cleared first so that the vbTrue below can only come from OK.
    kvr::DialogOK = kvr::vbFalse;
    d.OKButton->click();
    EXPECT_EQ(kvr::DialogOK, kvr::vbTrue);
    EXPECT_EQ(kvr::PrintFontNames[2], "DejaVu Serif");
    EXPECT_EQ(kvr::PrintFontSizes[2], 9.0f);
    // Italic true is stored as -1, the same true value bold uses.
    EXPECT_EQ(kvr::PrintFontItalic[2], -1);
    EXPECT_EQ(kvr::PrintFontNames[4], "Footer Font");  // style 4 is not the dialog's
    EXPECT_TRUE(ui().shown().empty());  // OK never asks
}

TEST(FontsDlg, CancelAfterAChangeAsksAndACancelledChooserKeepsTheStyle) {
    ChooserReset reset;
    kvr::PrintFontNames[1] = "DejaVu Sans";
    kvr::PrintFontSizes[1] = 11;
    // The chooser cancelled: the style it was given comes back.
    FontsDlg::setChooser([](const FontsDlg::Style& s, QWidget*) { return s; });
    // Yes closes with DialogOK true, No closes with it false, and Cancel leaves the dialog open.
    struct Case {
        int answer;
        int16_t dialogOK;
        bool stillOpen;
    } cases[] = {{kvr::ui::vbYes, kvr::vbTrue, false}, {kvr::ui::vbNo, kvr::vbFalse, false},
                 {kvr::ui::vbCancel, kvr::vbFalse, true}};
    for (const Case& c : cases) {
        FontsDlg d;
        // Shown so that isVisible can tell whether Cancel closed it.
        d.show();
        d.StylesList->setCurrentRow(1);
        // The click counts as a change even though the chooser returned the style unchanged, which
        // is why Cancel still asks.
        d.ChangeButton->click();
        EXPECT_EQ(d.working(1).name, "DejaVu Sans");
        EXPECT_EQ(d.working(1).size, 11.0f);
        // Consumed by the message box that Cancel raises; the box is recorded in ui().shown().
        ui().queueAnswer(c.answer);
        d.CancelButton->click();
        ASSERT_FALSE(ui().shown().empty());
        const auto& asked = ui().shown().back();
        EXPECT_EQ(asked.text, "You have changed the font settings.  Do you want to save the changes?");
        EXPECT_EQ(asked.title, "KVR Survey System");
        EXPECT_EQ(asked.style, kvr::ui::vbYesNoCancel | kvr::ui::vbExclamation);
        EXPECT_EQ(kvr::DialogOK, c.dialogOK) << c.answer;
        EXPECT_EQ(d.isVisible(), c.stillOpen) << c.answer;
        // Even Yes stores the unchanged style, so the name is the same in every case.
        EXPECT_EQ(kvr::PrintFontNames[1], "DejaVu Sans");
    }
}

TEST(MarginsDialogue, ShowsMillimetresMeasuresThePrinterAndStoresOnOk) {
    // Twips. Box 1 shows 1000 as 17.64 mm, box 2 shows 566.93 as 10, box 3 shows 283.465 as 5, and
    // box 0 shows the top of 0.
    kvr::PageMargins = {1000, 566.93f, 0, 283.465f};
    kvr::FooterChoice = 2;
    kvr::FooterText = "Site office";
    // Zeroed so the check below proves the dialog measured the printer itself.
    PlanDrawContext.printableWidth = 0;
    MarginsDialogue d;
    // The printer was measured at load: the page is not 0 mm wide.
    EXPECT_GT(PlanDrawContext.printableWidth, 0.0f);
    EXPECT_NE(d.WidthValue->text(), "0");
    EXPECT_EQ(d.NumberBox[0]->text(), "0");
    EXPECT_EQ(d.NumberBox[1]->text(), "17.64");
    EXPECT_EQ(d.NumberBox[2]->text(), "10");
    EXPECT_EQ(d.NumberBox[3]->text(), "5");
    EXPECT_TRUE(d.footerOption[2]->isChecked());
    EXPECT_TRUE(d.FooterBox->isEnabled());
    EXPECT_EQ(d.FooterBox->text(), "Site office");
    EXPECT_FALSE(d.footerPart->isVisibleTo(&d));
    d.footerButton->click();
    EXPECT_TRUE(d.footerPart->isVisibleTo(&d));
    // Box 0 maps to top and box 1 to left, as the stored values below show.
    d.NumberBox[0]->setText("");  // empty is 0
    d.NumberBox[1]->setText("20");
    d.footerOption[1]->setChecked(true);
    EXPECT_FALSE(d.FooterBox->isEnabled());
    d.OKButton->click();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    // 20 mm back in twips: 20 × 56.693 = 1133.86.
    EXPECT_FLOAT_EQ(kvr::PageMargins.left, 1133.86f);
    EXPECT_FLOAT_EQ(kvr::PageMargins.top, 0.0f);
    EXPECT_EQ(kvr::FooterChoice, 1);
    EXPECT_EQ(kvr::FooterText, "Site office");  // kept with "No footer"
}

TEST(MarginsDialogue, RefusesBadMarginsWithTheirTextsAndFocus) {
    struct Case {
        int box;
        const char* text;
        const char* message;
        int focus;
    } cases[] = {
        {1, "12x", "12x is not a valid number.", 1},
        {2, "-3", "Margins cannot be negative.", 2},
        {1, "9999", "Left/right margins too wide - no space left to print.", 1},
        {3, "9999", "Top/bottom margins too deep - no space left to print.", 0},
    };
    for (const Case& c : cases) {
        // Each case starts from zero margins, so any stored value would show in left below.
        kvr::PageMargins = {};
        MarginsDialogue d;
        d.show();
        d.NumberBox[c.box]->setText(c.text);
        // Acknowledges the refusal message that OK raises.
        ui().queueAnswer(kvr::ui::vbOK);
        d.OKButton->click();
        ASSERT_FALSE(ui().shown().empty());
        EXPECT_EQ(ui().shown().back().text, c.message);
        EXPECT_TRUE(d.isVisible());
        // Lets the pending focus change take effect before focusWidget is read.
        QApplication::processEvents();
        // An oversized top/bottom total focuses box 0 rather than box 3, the box that was typed
        // in.
        EXPECT_EQ(d.focusWidget(), d.NumberBox[c.focus]) << c.message;
        EXPECT_EQ(kvr::PageMargins.left, 0.0f);
    }
    // A footer choice above 2 selects the default footer.
    kvr::FooterChoice = 3;
    MarginsDialogue d;
    EXPECT_TRUE(d.footerOption[0]->isChecked());
}
