/*
 * Exercises report printing from a loaded features editor, with the printer sent to a PDF file so
 * the printed text can be read back. Each test writes a small symbol file and a features.ini into
 * a temporary program folder, then opens a fresh editor on it. The tests check the report's
 * content and order, that the editor is usable again after a successful or failed print, the print
 * menu's dialog, and the font and margin menus. They also check that closing the window is refused
 * while a print is under way.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QTableWidget>
#include <QTest>
#include <filesystem>

#include "FeaturesEditor.h"
#include "FeaturesEditorPrinting.h"
#include "ModalDriver.h"
#include "PdfCheck.h"
#include "PrinterObject.h"
#include "PrintingWindows.h"
#include "ProgramSettings.h"
#include "TestSupport.h"
#include "WindowWaits.h"

using namespace features_editor;
using kvr::test::ui;
using kvr::test::writeBytes;
namespace fs = std::filesystem;

namespace {

// Stands in for the printing windows and counts each request to show the fonts or margins window.
// It offers no print indicator.
class CountingWindows : public PrintingWindows::Services {
public:
    void showFonts() override { ++fonts; }
    void showMargins() override { ++margins; }
    std::unique_ptr<PrintingWindows::PrintIndicator> loadPrintIndicator() override { return nullptr; }
    void printReportFooter(float) override {}
    int fonts = 0, margins = 0;
};

class FeaturesEditorPrinting_ : public ::testing::Test {
protected:
    void SetUp() override {
        // The program folder must end with a slash and be set before the editor opens, since the
        // files are looked up there.
        kvr::ProgramFolder = dir.str() + "/";
        writeBytes(dir / "FEATDATA.DAT", "\".TREE\"\r\n2\r\n0,0,1,1\r\n0,1,1,0\r\n");
        writeBytes(dir / "features.ini",
                   "[Points]\r\n"
                   "TR=.TREE,255,1,-1,0,0,0.5,0,0,0.6,0.6,0.2,0,\"\",Trees,3,Arial,,0,0,,0,1,,0,\r\n"
                   "MH=.CIRCLE,65280,1,-1,0,0,0.5,0,0,0.45,0.3,0.25,0,\"\",Drainage,3,Arial,,0,0,,0,0,,0,\r\n"
                   "[Lines]\r\n"
                   "FE=-DASH,16711680,1,-1,0,0,0.5,0,0,0,0,0,0,0.2,0,\"\",Fences,3,Arial,0,0,0,,0,,,0,,,0,0\r\n"
                   "[Break Lines]\r\n"
                   "KB=-SOLID,255,1,-1,0,0,0.5,0,0,0,0,0,1,0,0.2,0,\"\",Walls,3,Arial,0,0,0,,0,,,0,,,0,0\r\n");
        pdf = dir / "codes.pdf";
        // Printing to a PDF file lets the tests read the report text back and check that the file
        // exists.
        auto& q = kvr::ui::Printer().qprinter();
        q.setOutputFormat(QPrinter::PdfFormat);
        q.setOutputFileName(QString::fromStdString(pdf.string()));
    }
    void open() {
        e = std::make_unique<FeaturesEditor>();
        // The editor loads the request when it is activated, so Form_Activate runs only after the
        // window is exposed.
        e->setLoadRequest(LoadRequest::parse((dir / "features.ini").string()));
        e->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(e.get(), kvr::test::WindowSafetyNetMs));
        e->Form_Activate();
    }
    kvr::test::TempDir dir;
    fs::path pdf;
    std::unique_ptr<FeaturesEditor> e;
};

}  // namespace

TEST_F(FeaturesEditorPrinting_, PrintsTheGridsInTheirOrderAndGivesTheRowsBack) {
    open();
    e->MNU_Settings_Sort_Click(1);  // by plan feature
    const ReportResult r = FeaturesEditorPrinting::printReport(*e);
    ASSERT_EQ(r.outcome, ReportOutcome::Printed);
    const std::string t = kvr::test::pdfText(pdf);
    for (const char* s : {"KVR Feature Codes", "FE", "KB", "Break Line", "TR", "MH", ".TREE", ".CIRCLE", "Fences",
                          "Drainage", "Point", "Blue", "Green", "Red"})
        EXPECT_NE(t.find(s), std::string::npos) << s;
    // With sorting by plan feature, the line codes are printed before the point codes.
    EXPECT_LT(t.find("FE "), t.find("TR "));
    // The grids stand on the colour column of their last printed rows and follow the user again.
    EXPECT_TRUE(e->isEnabled());
    EXPECT_EQ(e->doc().busy, Busy::Idle);
    // After printing, each grid stands on the colour column of its last printed row.
    EXPECT_EQ(e->grids[1]->currentColumn(), int(ColourCol));
    EXPECT_EQ(e->grids[1]->currentRow(), 1);
    e->gridsTab->setCurrentIndex(0);
    e->grids[0]->setCurrentCell(0, 0);
    // Moving the current cell again updates the field-code combo, which shows that the grids
    // follow the user after the print.
    EXPECT_EQ(e->FieldCodeCombo[0]->currentIndex(), 0);
    e->grids[0]->setCurrentCell(1, 0);
    EXPECT_EQ(e->FieldCodeCombo[0]->currentIndex(), 1);
}

TEST_F(FeaturesEditorPrinting_, AFailedPrintLeavesTheEditorWorking) {
    open();
    // A PDF path inside a folder that does not exist makes the print fail. The queued OK answers
    // the message that follows.
    kvr::ui::Printer().qprinter().setOutputFileName(QString::fromStdString((dir / "none/x.pdf").string()));
    ui().queueAnswer(kvr::ui::vbOK);
    EXPECT_EQ(FeaturesEditorPrinting::printReport(*e).outcome, ReportOutcome::PrinterFailed);
    EXPECT_TRUE(e->isEnabled());
    EXPECT_EQ(e->doc().busy, Busy::Idle);
    e->grids[0]->setCurrentCell(1, 0);
    EXPECT_EQ(e->FieldCodeCombo[0]->currentIndex(), 1);
}

TEST_F(FeaturesEditorPrinting_, PrintAsksThroughThePrintDialog) {
    open();
    ASSERT_TRUE(e->MNU_File_Print->isEnabled());
    ASSERT_TRUE(e->MNU_File_PrintSetup->isEnabled());
    kvr::test::onModal<QPrintDialog>([](QPrintDialog* d) { d->reject(); });
    e->MNU_File_Print->trigger();
    // Rejecting the print dialog prints nothing, so no PDF is written.
    EXPECT_FALSE(fs::exists(pdf));
    kvr::test::onModal<QPrintDialog>([](QPrintDialog* d) { d->accept(); });
    e->MNU_File_Print->trigger();
    ASSERT_TRUE(fs::exists(pdf));
    EXPECT_NE(kvr::test::pdfText(pdf).find("KVR Feature Codes"), std::string::npos);
}

TEST_F(FeaturesEditorPrinting_, FontsAndMarginsWaitForThePrintingWindows) {
    open();
    // Without printing window services, the font and margin menus stay disabled, and a status tip
    // explains why.
    EXPECT_FALSE(e->MNU_Settings_Fonts->isEnabled());
    EXPECT_FALSE(e->MNU_Settings_Margins->isEnabled());
    EXPECT_FALSE(e->MNU_Settings_Fonts->statusTip().isEmpty());
    auto windows = std::make_shared<CountingWindows>();
    PrintingWindows::setServices(windows);
    // The services are read when an editor is built, so a new editor is opened after setting them.
    open();
    ASSERT_TRUE(e->MNU_Settings_Fonts->isEnabled());
    ASSERT_TRUE(e->MNU_Settings_Margins->isEnabled());
    e->MNU_Settings_Fonts->trigger();
    e->MNU_Settings_Margins->trigger();
    EXPECT_EQ(windows->fonts, 1);
    EXPECT_EQ(windows->margins, 1);
    EXPECT_EQ(kvr::ui::Printer().FontName(), "Courier New");  // the "Report" style, never set
}

// A close asked for while the report prints (window events are processed
// meanwhile) is refused.
TEST_F(FeaturesEditorPrinting_, TheWindowStaysOpenWhileItPrints) {
    open();
    // Busy is set by hand to mimic a print in progress. It is reset afterwards so the editor can
    // close when the test ends.
    e->doc().busy = Busy::Printing;
    EXPECT_FALSE(e->close());
    EXPECT_TRUE(e->isVisible());
    e->doc().busy = Busy::Idle;
}
