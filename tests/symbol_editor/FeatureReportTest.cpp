// The feature definitions report, run with a scripted choice in place of the
// print dialog: what a recording print service is handed for every chosen
// symbol (columns, headers, widths, picture size), Print Text and Print
// Graphic honoured, and the symbol shown before selected again.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QImage>

#include "FeatureDefinitionsReport.h"
#include "LIB_API_Printer.h"
#include "PageSettings.h"
#include "PrinterObject.h"
#include "ProgramSettings.h"
#include "SymbolEditorFixture.h"

using namespace symbol_editor;
using symbol_editor::test::Shown;

namespace {

// The scripted choice stands in for the print dialog: it records the names and the index offered
// and returns the answer, where nullopt is the dialog closed without OK. selected starts at -2 so
// that an offered -1 can be told from no call.
class ScriptedChoice : public ReportChooser {
public:
    std::optional<ReportChoice> answer;
    std::vector<std::string> names;
    int selected = -2;
    std::optional<ReportChoice> choose(const std::vector<std::string>& n, int s) override {
        names = n;
        selected = s;
        return answer;
    }
};

// Each report is recorded with its picture's size; drawn is set once any pixel differs from the
// top-left one, and the scans stop at that point.
class Recording : public ReportPrintService {
public:
    struct Printed {
        SymbolReport report;
        QSize picture;
        bool drawn = false;  // the picture holds more than its background
    };
    std::vector<Printed> printed;
    bool answer = true;
    bool print(const SymbolReport& r, const QImage* picture) override {
        Printed p{r, picture ? picture->size() : QSize(), false};
        if (picture)
            for (int y = 0; y < picture->height() && !p.drawn; ++y)
                for (int x = 0; x < picture->width() && !p.drawn; ++x) p.drawn = picture->pixel(x, y) != picture->pixel(0, 0);
        printed.push_back(p);
        return answer;
    }
};

// EMPTY has no strokes, so it is never handed to the service.
const char* ThreeSymbols =
    "\".CROSS\"\r\n2\r\n-0.5,0,0.5,0\r\n0,-0.5,0,0.5\r\n\".EMPTY\"\r\n0\r\n\"-FENCE\"\r\n1\r\n0,0,1,0\r\n";

}  // namespace

TEST(SymbolEditorReport, LayoutNumbers) {
    // The picture size from these numbers: width (11000 − 1000 − 600) / 2 + 1000 = 5700, height
    // (15000 − 500 − 700 − 1000) / 2 = 6400.
    const ReportPage page{11000, 15000, 1000, 600, 500, 700};
    // (11000 - (1000 + 600 + 1100)) / 4 = 2075; 11001 gives 2075.25 -> 2075; 11002 gives 2075.5 -> 2076 (even).
    EXPECT_EQ(reportColumnWidth(page), 2075);
    EXPECT_EQ(reportColumnWidth({11002, 0, 1000, 600, 0, 0}), 2076);
    // (11006 − 2700) / 4 = 2076.5 rounds to the even 2076.
    EXPECT_EQ(reportColumnWidth({11006, 0, 1000, 600, 0, 0}), 2076);
    const auto [w, h] = reportPictureSize(page);
    EXPECT_EQ(w, (11000 - 1000 - 600) / 2.0 + 1000);
    EXPECT_EQ(h, (15000 - 500 - 700 - 1000) / 2.0);
    EXPECT_EQ(reportTitleHeader(), "\r\nFeature Definitions Report\r\n\r\n");
    EXPECT_EQ(reportSubHeader("F.DAT", "FENCE", true), "File: F.DAT\r\nFENCE (Line feature)\r\n");
    EXPECT_EQ(reportSubHeader("F.DAT", "CROSS", false), "File: F.DAT\r\nCROSS (Point feature)\r\n");
}

TEST(SymbolEditorReport, EveryChosenSymbolWithStrokesIsHandedOver) {
    struct Case {
        const char* what;
        bool printText, printGraphic, answer;
    };
    for (const Case& c : std::vector<Case>{{"text and graphic, printed", true, true, true},
                                           {"graphic only, cancelled", false, true, false},
                                           {"text only", true, false, true}}) {
        SCOPED_TRACE(c.what);
        Shown s(ThreeSymbols);
        kvr::OperatorName = "ANN";
        kvr::PageMargins = {1000, 600, 500, 700};
        // The report takes column 0's number format from the grid, giving "-0.500"; column 2 has
        // none and prints "0.5".
        s.e->numbersGrid->setColumnNumberFormat(0, "0.000");
        // FENCE is shown before printing, so the test can check that it is shown again afterwards.
        s.e->FeatureList->setCurrentIndex(2);
        s.e->FeatureList_Click();
        ScriptedChoice choice;
        choice.answer = ReportChoice{{true, true, true}, c.printText, c.printGraphic};
        Recording service;
        service.answer = c.answer;
        s.e->printReports(choice, service);
        // The names are offered without their "." or "-" mark, with the shown entry's index.
        EXPECT_EQ(choice.names, (std::vector<std::string>{"CROSS", "EMPTY", "FENCE"}));
        EXPECT_EQ(choice.selected, 2);
        // EMPTY has no strokes: two reports, whatever the service answers.
        ASSERT_EQ(service.printed.size(), 2u);
        float pw = 0, ph = 0, tx = 0, ty = 0;
        // The expected column width comes from the printer's page size in twips and the margins
        // set above.
        LIB_API::getDeviceTwipMetrics(kvr::ui::Printer().hDC(), pw, ph, tx, ty);
        const ReportPage page{pw, ph, 1000, 600, 500, 700};
        for (size_t k = 0; k < 2; ++k) {
            const SymbolReport& r = service.printed[k].report;
            EXPECT_EQ(r.titleHeader, reportTitleHeader());
            EXPECT_NE(r.projectHeader.find("Operator: ANN"), std::string::npos);
            EXPECT_EQ(r.subHeader, reportSubHeader(s.file, k == 0 ? "CROSS" : "FENCE", k == 1));
            EXPECT_EQ(r.layout, 71);
            EXPECT_EQ(r.columnCount, 4);
            EXPECT_EQ(r.headingLines, 1);
            ASSERT_EQ(r.columns.size(), 4u);
            const char* names[] = {"X Start", "Y Start", "X End", "Y End"};
            for (size_t col = 0; col < 4; ++col) {
                EXPECT_EQ(r.columns[col].IndexKey, std::string(1, char('0' + col)));
                EXPECT_EQ(r.columns[col].Name, names[col]);
                EXPECT_EQ(r.columns[col].DisplayName, std::vector<std::string>{names[col]});
                EXPECT_EQ(r.columns[col].Width, reportColumnWidth(page));
                // Columns are visible only with Print Text, and data rows are filled only then.
                EXPECT_EQ(r.columns[col].Visible, c.printText);
            }
            const size_t strokes = k == 0 ? 2 : 1;
            EXPECT_EQ(r.dataRows, c.printText ? int(strokes) : 0);
            if (c.printText) {
                EXPECT_EQ(r.columns[0].data.size(), strokes);
                EXPECT_EQ(r.columns[0].data[0], k == 0 ? "-0.500" : "0.000") << "the column's number format";
                EXPECT_EQ(r.columns[2].data[0], k == 0 ? "0.5" : "1");
            }
            const auto [w, h] = reportPictureSize(page);
            EXPECT_EQ(r.pictureWidth, w);
            EXPECT_EQ(r.pictureHeight, h);
            EXPECT_EQ(r.withPicture, c.printGraphic);
            EXPECT_EQ(service.printed[k].picture.isEmpty(), !c.printGraphic);
            EXPECT_EQ(service.printed[k].drawn, c.printGraphic) << "the symbol drawn in the picture";
        }
        // The symbol shown before is selected and shown again.
        EXPECT_EQ(s.e->FeatureList->currentIndex(), 2);
        // The grid shows FENCE's start x through the column format set above.
        EXPECT_EQ(s.rows(), (std::vector<std::string>{"0.000,0,1,0"}));
    }
    // The dialog closed without OK: nothing printed, nothing changed.
    Shown s(ThreeSymbols);
    ScriptedChoice choice;
    Recording service;
    s.e->printReports(choice, service);
    EXPECT_TRUE(service.printed.empty());
    EXPECT_EQ(s.e->FeatureList->currentIndex(), 0);
}

TEST(SymbolEditorReport, PendingEditsArePrintedAndNoSelectionStaysNone) {
    Shown s(ThreeSymbols);
    // The edit is still pending in the table when printing starts; the report carries it, and the
    // table is stored, clearing tableChanged.
    s.edit(1, 0, "-0.75");
    s.e->FeatureList->setCurrentIndex(-1);
    ScriptedChoice choice;
    // Only CROSS is chosen; with no entry shown, -1 is offered and kept afterwards.
    choice.answer = ReportChoice{{true, false, false}, true, true};
    Recording service;
    s.e->printReports(choice, service);
    ASSERT_EQ(service.printed.size(), 1u);
    EXPECT_EQ(service.printed[0].report.columns[0].data[0], "-0.75");
    EXPECT_EQ(choice.selected, -1);
    EXPECT_EQ(s.e->FeatureList->currentIndex(), -1);
    EXPECT_FALSE(s.e->tableChanged);
}
