// List reports: the print job made from a grid's sheet (trimmed headings,
// untrimmed cells, widths in twips, the column limit, one spare data slot),
// no report for a sheet without rows, and the "Report" text style the same
// after the report as before it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QPrinter>
#include <QPushButton>

#include "LIB_PRN.h"
#include "ModalDriver.h"
#include "PdfCheck.h"
#include "PrinterObject.h"
#include "fPrintDialog.h"
#include "ListPrint.h"
#include "ListReports.h"
#include "SpreadGrid.h"
#include "TestSupport.h"

using kvr::printing::buildListPrintJob;
using kvr::ui::SpreadGrid;

namespace {

// Three columns 4, 8 and 12 grid units wide. Headings sit in row 0 and cells in rows 1 to rows,
// all padded with spaces so that trimming would show.
void fill(SpreadGrid& g, int rows) {
    g.setMaxCols(3);
    g.setMaxRows(rows);
    const char* headings[3] = {"  File ", "Date", "Hidden"};
    for (int c = 1; c <= 3; ++c) {
        g.setText(c, 0, headings[c - 1]);
        g.setColWidth(c, 4.0 * c);
        for (int r = 1; r <= rows; ++r) g.setText(c, r, QString(" r%1c%2 ").arg(r).arg(c));
    }
}

// A recognisable Report style, index 2, so a test can see whether printing restored it.
void keepStyle() {
    kvr::PrintFontNames[2] = "Users Font";
    kvr::PrintFontSizes[2] = 11;
    kvr::PrintFontBold[2] = -1;
    kvr::PrintFontItalic[2] = 0;
}

void expectStyleKept() {
    EXPECT_EQ(kvr::PrintFontNames[2], "Users Font");
    EXPECT_EQ(kvr::PrintFontSizes[2], 11.0f);
    EXPECT_EQ(kvr::PrintFontBold[2], -1);
    EXPECT_EQ(kvr::PrintFontItalic[2], 0);
}

}  // namespace

TEST(ListPrintJob, ColumnsFromTheSheetWithTrimmedHeadingsAndASpareSlot) {
    SpreadGrid g;
    fill(g, 2);
    struct Case {
        int limit, columns;
    };
    // A limit of 0 or below takes every column; 2 and MaxCols()-1, also 2 here, keep two.
    for (const Case c : {Case{0, 3}, Case{-4, 3}, Case{2, 2}, Case{g.MaxCols() - 1, 2}}) {
        const auto report = buildListPrintJob(g, c.limit);
        ASSERT_TRUE(report) << c.limit;
        EXPECT_EQ(report->rows, 2);
        EXPECT_EQ(report->columns, c.columns);
        ASSERT_EQ(report->job.Count(), c.columns);
        for (int i = 1; i <= c.columns; ++i) {
            // Columns are keyed by their zero-based index as text.
            const auto col = report->job.Item(std::to_string(i - 1));
            ASSERT_TRUE(col);
            EXPECT_EQ(col->IndexKey, std::to_string(i - 1));
            EXPECT_EQ(col->NoColRows(), 1);
            EXPECT_TRUE(col->Visible);
            // Each width is the grid's column width converted to twips.
            EXPECT_EQ(col->Width, int32_t(g.ColWidthToTwips(g.ColWidth(i))));
            EXPECT_GT(col->Width, 0);
            // One slot more than the rows; the last stays empty.
            EXPECT_EQ(col->dataUpperBound(), 2);
            EXPECT_EQ(col->data(0), " r1c" + std::to_string(i) + " ");
            EXPECT_EQ(col->data(1), " r2c" + std::to_string(i) + " ");
            EXPECT_EQ(col->data(2), "");
        }
        // The heading "  File " loses its spaces, while the cell texts above kept theirs.
        EXPECT_EQ(report->job.Item("0")->Name, "File");
        EXPECT_EQ(report->job.Item("0")->DisplayName(0), "File");
    }
}

TEST(ListPrintJob, ASheetWithoutRowsGivesNoReportAndLeavesTheStyle) {
    SpreadGrid g;
    fill(g, 0);
    // With no rows, buildListPrintJob gives an empty result.
    EXPECT_FALSE(buildListPrintJob(g, 0));
    keepStyle();
    int dialogs = 0;
    // Counts open dialogs before and after, showing that printListView opens no print dialog for
    // an empty sheet.
    for (QWidget* w : QApplication::topLevelWidgets()) dialogs += qobject_cast<QDialog*>(w) != nullptr;
    // The final 2 is the column limit checked against the PDF in the next test.
    EXPECT_FALSE(kvr::printing::printListView(g, "T", "P", "S", 46, 2));
    expectStyleKept();
    int after = 0;
    for (QWidget* w : QApplication::topLevelWidgets()) after += qobject_cast<QDialog*>(w) != nullptr;
    EXPECT_EQ(after, dialogs);
}

TEST(ListReport, PrintsThroughThePrintDialogAndTheReportStyleComesBack) {
    kvr::test::TempDir dir;
    const auto pdf = dir / "list.pdf";
    // Prints to a PDF file so the output can be read back.
    auto& q = kvr::ui::Printer().qprinter();
    q.setOutputFormat(QPrinter::PdfFormat);
    q.setOutputFileName(QString::fromStdString(pdf.string()));
    SpreadGrid g;
    fill(g, 3);
    // The grid's font, which the Report style takes while printing.
    g.setFont(QFont("DejaVu Serif", 9));
    keepStyle();
    std::string during;
    // When the print dialog opens modally, records the Report style name at that moment and
    // presses OK.
    kvr::test::onModal<kvr::printing::fPrintDialog>([&](kvr::printing::fPrintDialog* d) {
        during = kvr::PrintFontNames[2];
        d->OKButton->click();
    });
    EXPECT_TRUE(kvr::printing::printListView(g, "History Report", "Project: site", "Date: today", 46, 2));
    // The body printed in the grid's font; the user's style is back afterwards.
    EXPECT_EQ(during, "DejaVu Serif");
    expectStyleKept();
    const std::string text = kvr::test::pdfText(pdf);
    for (const char* s : {"History Report", "File", "Date", "r1c1", "r3c2"}) EXPECT_NE(text.find(s), std::string::npos) << s;
    // Column 3 lies past the limit of 2 passed to printListView.
    EXPECT_EQ(text.find("r1c3"), std::string::npos) << "the column limit";
    // Cancelled: nothing printed, and the style is back as well.
    kvr::test::onModal<kvr::printing::fPrintDialog>([](kvr::printing::fPrintDialog* d) { d->CancelButton->click(); });
    // The second onModal presses Cancel, so nothing prints.
    EXPECT_FALSE(kvr::printing::printListView(g, "History Report", "", "", 46, 2));
    expectStyleKept();
}
