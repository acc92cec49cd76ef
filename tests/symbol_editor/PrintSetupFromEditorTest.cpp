// The symbol editor's Display > Grid Setup and File > Print: the grid set-up
// dialog filled from the editor's grid and read back on OK only; "Print
// Features" listing the symbols with the current one chosen.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QPrinter>
#include <QPointer>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include "GridSetup.h"
#include "PdfCheck.h"
#include "PrinterObject.h"
#include "fPrintDialog.h"
#include "ModalDriver.h"
#include "PrintFeaturesDlg.h"
#include "SymbolEditorFixture.h"

using symbol_editor::test::Shown;

TEST(SymbolEditorGridSetup, TheDialogShowsTheGridAndOkTakesItsValues) {
    struct Case {
        int16_t type;
        int shown;  // the display option selected
    };
    // The grid type maps to a display option: 1 to 0, 2 to 1, and 0, 3 and 4 to 2.
    for (const Case c : {Case{0, 2}, Case{1, 0}, Case{2, 1}, Case{3, 2}, Case{4, 2}}) {
        Shown s;
        s.e->gridType = c.type;
        s.e->gridAtZero = false;
        s.e->gridColour = 0x00FF00;
        s.e->gridSpacingX = -1;
        s.e->gridSpacingY = 0.25;
        s.e->gridShowSpacing = false;
        ASSERT_TRUE(s.e->MNU_Display_GridSetup->isEnabled());
        kvr::test::onModal<kvr::printing::GridSetup>([&](kvr::printing::GridSetup* d) {
            EXPECT_TRUE(d->DisplayOpt[c.shown]->isChecked()) << c.type;
            EXPECT_TRUE(d->GridOriginOption[1]->isChecked());
            EXPECT_EQ(d->captionColour(), 0x00FF00);
            EXPECT_EQ(d->EFreq->text(), "0.1");  // a spacing not above 0 shows as 0.1
            EXPECT_EQ(d->NFreq->text(), "0.25");
            EXPECT_FALSE(d->ScaleOpt->isChecked());
            EXPECT_EQ(d->Label2->text(), "&X:");
            EXPECT_EQ(d->Label3->text(), "&Y:");
            // On OK the editor reads back option 0 as type 1, origin 0 as the grid at zero, "0" as
            // a spacing of 0 and the ticked scale option; the colour is left as it was.
            d->DisplayOpt[0]->setChecked(true);
            d->GridOriginOption[0]->setChecked(true);
            d->EFreq->setText("0");
            d->NFreq->setText("2.5");
            d->ScaleOpt->setChecked(true);
            d->OKButton->click();
        });
        s.e->MNU_Display_GridSetup->trigger();
        EXPECT_EQ(s.e->gridType, 1);
        EXPECT_TRUE(s.e->gridAtZero);
        // The 0.1 floor applies only to what the dialog shows: a typed 0 is kept.
        EXPECT_EQ(s.e->gridSpacingX, 0);
        EXPECT_EQ(s.e->gridSpacingY, 2.5);
        EXPECT_TRUE(s.e->gridShowSpacing);
        EXPECT_EQ(s.e->gridColour, 0x00FF00u);
    }
    // Cancel changes nothing.
    Shown s;
    // Cancel with 7 typed leaves the spacing at 0.5.
    s.e->gridSpacingX = 0.5;
    kvr::test::onModal<kvr::printing::GridSetup>([](kvr::printing::GridSetup* d) {
        d->EFreq->setText("7");
        d->CancelButton->click();
    });
    s.e->MNU_Display_GridSetup->trigger();
    EXPECT_EQ(s.e->gridSpacingX, 0.5);
}

TEST(SymbolEditorGridSetup, GridTickedWithNoGridKindOpensGridSetup) {
    // "grid type=" empty reads as type 0: no display kind chosen yet.
    const std::string ini = "[features editor]\r\ngrid=False\r\ngrid type=\r\ngrid X=0\r\n";
    {
        Shown s(symbol_editor::test::CrossAndFence, "", ini);
        ASSERT_EQ(s.e->gridType, 0);
        ASSERT_FALSE(s.e->MNU_Display_Grid->isChecked());
        bool asked = false;
        kvr::test::onModal<kvr::printing::GridSetup>([&](kvr::printing::GridSetup* d) {
            asked = true;
            EXPECT_TRUE(d->DisplayOpt[2]->isChecked());
            EXPECT_EQ(d->EFreq->text(), "0.1");
            d->DisplayOpt[0]->setChecked(true);
            d->OKButton->click();
        });
        // Ticking the grid with type 0 opens the set-up first; OK with option 0 gives type 1 and
        // the grid is drawn.
        s.e->MNU_Display_Grid->trigger();
        EXPECT_TRUE(asked);
        EXPECT_TRUE(s.e->MNU_Display_Grid->isChecked());
        EXPECT_EQ(s.e->gridType, 1);
        EXPECT_TRUE(s.e->canvas->gridShown);
    }
    {
        // Cancel: the tick stays on, still no kind, so no grid is drawn; the
        // spacing of 0 has become 0.1.
        Shown s(symbol_editor::test::CrossAndFence, "", ini);
        bool asked = false;
        kvr::test::onModal<kvr::printing::GridSetup>([&](kvr::printing::GridSetup* d) {
            asked = true;
            d->CancelButton->click();
        });
        s.e->MNU_Display_Grid->trigger();
        EXPECT_TRUE(asked);
        EXPECT_TRUE(s.e->MNU_Display_Grid->isChecked());
        EXPECT_EQ(s.e->gridType, 0);
        EXPECT_EQ(s.e->gridSpacingX, 0.1);
        EXPECT_FALSE(s.e->canvas->gridShown);
    }
}

TEST(SymbolEditorPrint, PrintFeaturesListsTheSymbolsWithTheCurrentOneChosen) {
    Shown s;
    // FENCE is shown, so it is the entry selected in the dialog, and Print Text and Print Graphic
    // start ticked.
    s.e->FeatureList->setCurrentIndex(1);
    s.e->FeatureList_Click();
    ASSERT_TRUE(s.e->MNU_File_Print->isEnabled());
    bool shown = false;
    kvr::test::onModal<kvr::printing::PrintFeaturesDlg>([&](kvr::printing::PrintFeaturesDlg* d) {
        shown = true;
        ASSERT_EQ(d->featureList->count(), 2);
        EXPECT_EQ(d->featureList->item(0)->text(), "CROSS");
        EXPECT_EQ(d->featureList->item(1)->text(), "FENCE");
        EXPECT_FALSE(d->featureList->item(0)->isSelected());
        EXPECT_TRUE(d->featureList->item(1)->isSelected());
        EXPECT_TRUE(d->PrintText->isChecked());
        EXPECT_TRUE(d->PrintGraphic->isChecked());
        d->CancelButton->click();
    });
    s.e->MNU_File_Print->trigger();
    EXPECT_TRUE(shown);
    EXPECT_EQ(s.e->FeatureList->currentIndex(), 1);
}

TEST(SymbolEditorPrint, TwoChosenSymbolsPrintTheirNamesStrokesAndPictures) {
    Shown s;
    const auto first = s.dir / "cross.pdf", second = s.dir / "fence.pdf";
    // The printer object's QPrinter writes PDF, to the first file to begin with.
    auto& q = kvr::ui::Printer().qprinter();
    q.setOutputFormat(QPrinter::PdfFormat);
    q.setOutputFileName(QString::fromStdString(first.string()));
    int printed = 0;
    // Each report opens the print dialog; the second prints to its own file.
    kvr::test::onModal<kvr::printing::PrintFeaturesDlg>([&](kvr::printing::PrintFeaturesDlg* d) {
        // All chooses both symbols, so the print dialog opens once for each report.
        d->AllButton->click();
        kvr::test::onModal<kvr::printing::fPrintDialog>([&](kvr::printing::fPrintDialog* p) {
            // The first dialog stays on screen while it prints: the second
            // answer waits for another dialog.
            QPointer<kvr::printing::fPrintDialog> firstDialog(p);
            // The second handler's test skips the first dialog, which is still open, and waits for
            // a new one; it redirects output to the second file before OK.
            kvr::test::onModal<kvr::printing::fPrintDialog>(
                [&](kvr::printing::fPrintDialog* p2) {
                    kvr::ui::Printer().qprinter().setOutputFileName(QString::fromStdString(second.string()));
                    ++printed;
                    p2->OKButton->click();
                },
                [firstDialog](kvr::printing::fPrintDialog* w) { return w != firstDialog.data(); });
            ++printed;
            p->OKButton->click();
        });
        d->OKButton->click();
    });
    s.e->MNU_File_Print->trigger();
    // Two counts mean both print dialogs were answered.
    ASSERT_EQ(printed, 2);
    const std::string cross = kvr::test::pdfText(first), fence = kvr::test::pdfText(second);
    EXPECT_NE(cross.find("CROSS (Point feature)"), std::string::npos) << cross;
    EXPECT_NE(cross.find("-0.5"), std::string::npos) << cross;
    EXPECT_NE(fence.find("FENCE (Line feature)"), std::string::npos) << fence;
    EXPECT_NE(fence.find("X Start"), std::string::npos) << fence;
    // Each page carries the symbol's picture: dark strokes on the page.
    for (const auto& pdf : {first, second})
        EXPECT_FALSE(kvr::test::boundingBoxOf(kvr::test::pdfPage(pdf, 60), kvr::test::isDark).isEmpty());
}
