/*
 * Drives printFeatureCodesReport with a recording host and, in some tests, recording printing
 * windows, then reads back the PDF it wrote. The tests check the PDF text, the page counts, where
 * the footer falls, which grid rows were followed, symbol colour and clipping, and each failure
 * outcome: NoCodes, NoRoom, PrinterFailed and Stopped. The fixture sets up three symbols and an A4
 * portrait PDF printer, and each test adds its own rows. The outcome and pages fields of
 * ReportResult are checked against what the PDF and the host saw.
 */
#include <gtest/gtest.h>

#include <QPrinter>
#include <algorithm>
#include <filesystem>

#include "FeatureCodesReport.h"
#include "Interaction.h"
#include "LIB_PRN.h"
#include "PageSettings.h"
#include "PdfCheck.h"
#include "PlanDrawContext.h"
#include "PrinterObject.h"
#include "PrintingWindows.h"
#include "ProgramSettings.h"
#include "RtError.h"
#include "TestSupport.h"

using namespace features_editor;
using kvr::test::ui;
namespace fs = std::filesystem;

namespace {

// In the colour column the report prints this value as "255" and names it "Red".
constexpr int32_t Red = 0x0000FF;

// Counts printing on/off switches and records each row the report shows. With failAtRow set, the
// row whose 1-based count equals failAtRow raises InvalidCall, after it has been recorded.
class RecordingHost : public FeatureCodesReportHost {
public:
    void setPrinting(bool on) override {
        printing = on;
        ++switches;
    }
    void showRow(bool pointsGrid, int row) override {
        shown.emplace_back(pointsGrid, row);
        if (failAtRow >= 0 && int(shown.size()) == failAtRow) kvr::rt::raise(kvr::rt::InvalidCall);
    }
    bool printing = false;
    int switches = 0;
    int failAtRow = -1;
    std::vector<std::pair<bool, int>> shown;
};

// Printing windows that record what the report asks of them.
class RecordingWindows : public PrintingWindows::Services {
public:
    // Keeps a reference to its RecordingWindows, so that object must outlive the indicator.
    struct Indicator : PrintingWindows::PrintIndicator {
        explicit Indicator(RecordingWindows& w) : w(w) {}
        void setPage(int page) override { w.indicatorPages.push_back(page); }
        void hideChainage() override { w.chainageHidden = true; }
        void refresh() override {}
        RecordingWindows& w;
    };
    void showFonts() override {}
    void showMargins() override {}
    std::unique_ptr<PrintingWindows::PrintIndicator> loadPrintIndicator() override {
        return std::make_unique<Indicator>(*this);
    }
    // The footer's top y is in twips. The tests compare it with printableHeight minus the bottom
    // margin, minus another 1000 when a footer band is reserved.
    void printReportFooter(float y) override { footers.push_back(y); }
    std::vector<float> footers;
    std::vector<int> indicatorPages;
    bool chainageHidden = false;
};

// The line grid's columns are code, style, an empty reference, layer, thickness, line kind and
// use. The point grid's columns end with the draw flag instead of a kind.
GridRow lineRow(const std::string& code, const std::string& style, int32_t colour, const std::string& kind = "None") {
    return GridRow{{code, style, "", "Walls", "0.5", kind, "Yes"}, colour};
}
GridRow pointRow(const std::string& code, const std::string& style, int32_t colour, const std::string& draw = "Yes") {
    return GridRow{{code, style, "", "Trees", "0.25", draw}, colour};
}

class FeatureCodesReport : public ::testing::Test {
protected:
    void SetUp() override {
        symbols.FeatureDefNames = {"", "-SOLID", ".TREE", ".BIG"};
        symbols.LinesPerFeatureDef = {0, 1, 4, 2};
        // The first entry is a placeholder. The line counts 1, 4 and 2 add up to the seven entries
        // after it.
        symbols.FeatureDefLines = {{0, 0, 0, 0},  {0, 0, 1, 0},   {0, 0, 1, 0},   {1, 0, 1, 1},
                                   {1, 1, 0, 1},  {0, 1, 0, 0},   {0, 0, 10, 0},  {0, -5, 10, 5}};
        symbols.lastfeat = 3;
        in.symbols = &symbols;
        in.featuresFileName = "/job/features.ini";
        in.layerNames = {"Walls", "Trees"};
        kvr::ContractName = "Bridge Street";
        kvr::OperatorName = "Ann";
        pdf = dir / "report.pdf";
        auto& q = kvr::ui::Printer().qprinter();
        q.setOutputFormat(QPrinter::PdfFormat);
        q.setOutputFileName(QString::fromStdString(pdf.string()));
        q.setPageSize(QPageSize(QPageSize::A4));
        q.setPageOrientation(QPageLayout::Portrait);
    }
    // The parallel vectors grow together with the rows. Lines also get a reference entry, while
    // points get only a thickness.
    void addRows(int lines, int points) {
        for (int i = 1; i <= lines; ++i) {
            in.lineRows.push_back(lineRow("L" + std::to_string(i), "-SOLID", Red));
            in.lineReferences.push_back("-SOLID");
            in.lineThickness.push_back(0.5f);
        }
        for (int i = 1; i <= points; ++i) {
            in.pointRows.push_back(pointRow("P" + std::to_string(i), ".TREE", Red));
            in.pointThickness.push_back(0.25f);
        }
    }
    ReportResult print() { return printFeatureCodesReport(in, host); }
    std::string text() const { return kvr::test::pdfText(pdf); }
    // pdfText ends every page with a form feed, so counting them gives the page count.
    static int pagesOf(const std::string& t) { return int(std::count(t.begin(), t.end(), '\f')); }

    kvr::test::TempDir dir;
    fs::path pdf;
    FeatFile::FeatureSymbolTables symbols;
    FeatureCodesReportInput in;
    RecordingHost host;
};

}  // namespace

TEST_F(FeatureCodesReport, PrintsEveryCodeWithItsColumnsAndTheHeadingOnPageOne) {
    // These rows mix cases: the styles "-NOSUCH", "SQR" and ".CIRCLE" are not in the symbol
    // tables, and the colours 1 and -5 differ from Red. The expected text shows -5 printed as
    // "System Defined" and 0x00FF00 as 65280 "Green".
    in.lineRows = {lineRow("FE", "-SOLID", Red, "Break Line"), lineRow("KB", "-NOSUCH", 0x00FF00, "Boundary L")};
    in.lineReferences = {"-SOLID", "-NOSUCH"};
    in.lineThickness = {0.5f, 0.5f};
    in.pointRows = {pointRow("TR", ".TREE", 1, "No"), pointRow("MH", "SQR", -5), pointRow("GY", ".CIRCLE", Red)};
    in.pointThickness = {0.25f, 0.25f, 0.25f};
    const ReportResult r = print();
    EXPECT_EQ(r.outcome, ReportOutcome::Printed);
    EXPECT_EQ(r.pages, 1);
    const std::string t = text();
    for (const char* s : {"KVR Feature Codes", "Job: Bridge Street", "Operator: Ann", "/job/features.ini", "Page: 1",
                          "Symbol", "Field Code", "Reference Code", "Layer", "Thickness", "Colour", "Type", "Use",
                          "FE", "-SOLID", "Break Line", "KB", "-NOSUCH", "Boundary L", "TR", ".TREE", "Point",
                          "MH", "SQR", "GY", ".CIRCLE", "Walls", "Trees", "255", "Red", "65280", "Green", "-5",
                          "System Defined", "0.25", "No"})
        EXPECT_NE(t.find(s), std::string::npos) << s;
    EXPECT_NE(t.find("Date: "), std::string::npos);
    EXPECT_EQ(pagesOf(t), 1);
    // The grids followed the printed rows, and the editor got them back.
    const std::vector<std::pair<bool, int>> rows{{false, 0}, {false, 1}, {true, 0}, {true, 1}, {true, 2}};
    EXPECT_EQ(host.shown, rows);
    EXPECT_FALSE(host.printing);
    // Exactly two switches: printing on at the start, then off at the end.
    EXPECT_EQ(host.switches, 2);
    EXPECT_FALSE(kvr::ui::Printer().documentOpen());
}

TEST_F(FeatureCodesReport, PagesFollowTheLayoutAndOnlyPageOneCarriesTheTitle) {
    kvr::ui::Printer().qprinter().setPageSize(QPageSize(QPageSize::A5));
    // On A5 paper, 30 line rows and 25 point rows force several pages, and each of the 55 rows is
    // shown once.
    addRows(30, 25);
    auto windows = std::make_shared<RecordingWindows>();
    PrintingWindows::setServices(windows);
    const ReportResult r = print();
    ASSERT_EQ(r.outcome, ReportOutcome::Printed);
    const std::string t = text();
    EXPECT_EQ(pagesOf(t), r.pages);
    EXPECT_GE(r.pages, 2);
    for (int p = 1; p <= r.pages; ++p) EXPECT_NE(t.find("Page: " + std::to_string(p)), std::string::npos) << p;
    // The first and the last occurrence of the title are the same, so it is printed only once.
    EXPECT_EQ(t.find("KVR Feature Codes"), t.rfind("KVR Feature Codes"));
    // The last page ends with the last point code, every code printed once.
    const std::string lastPage = t.substr(t.rfind("Page: " + std::to_string(r.pages)));
    EXPECT_NE(lastPage.find("P25"), std::string::npos);
    EXPECT_EQ(host.shown.size(), 55u);
    // A footer band at the foot of every page, 1000 twips above the bottom
    // margin: the printer's own, as the page margins are none.
    const double bottom = kvr::ui::Printer().qprinter().pageLayout().marginsPoints().bottom() * 20.0;
    EXPECT_GT(bottom, 0);
    ASSERT_EQ(int(windows->footers.size()), r.pages);
    for (float y : windows->footers) EXPECT_NEAR(y, PlanDrawContext.printableHeight - bottom - 1000, 1);
    std::vector<int> pages(size_t(r.pages));
    for (int p = 1; p <= r.pages; ++p) pages[size_t(p - 1)] = p;
    EXPECT_EQ(windows->indicatorPages, pages);
    EXPECT_TRUE(windows->chainageHidden);
}

TEST_F(FeatureCodesReport, NoFooterReservesNoSpaceAndGivesMoreRows) {
    addRows(60, 0);
    auto windows = std::make_shared<RecordingWindows>();
    PrintingWindows::setServices(windows);
    // The margin order is left, right, top, bottom in twips. With a 900 bottom margin the footer
    // sits at printableHeight − 1900 with a footer, and at printableHeight − 900 without one,
    // because no 1000-twip band is reserved.
    kvr::PageMargins = {500, 500, 700, 900};
    const ReportResult withFooter = print();
    ASSERT_EQ(withFooter.outcome, ReportOutcome::Printed);
    EXPECT_NEAR(windows->footers.front(), PlanDrawContext.printableHeight - 900 - 1000, 1);
    windows->footers.clear();
    kvr::FooterChoice = kvr::NoFooter;
    host.shown.clear();
    const ReportResult without = print();
    ASSERT_EQ(without.outcome, ReportOutcome::Printed);
    EXPECT_NEAR(windows->footers.front(), PlanDrawContext.printableHeight - 900, 1);
    EXPECT_LE(without.pages, withFooter.pages);
}

TEST_F(FeatureCodesReport, SymbolsTakeTheGridColourOnlyOnAColourPrinter) {
    addRows(1, 1);
    ASSERT_EQ(print().outcome, ReportOutcome::Printed);
    // With the default colour mode the symbols draw in red. In monochrome no red pixel is left,
    // but the colour column still reads 255 "Red".
    EXPECT_FALSE(kvr::test::boundingBoxOf(kvr::test::pdfPage(pdf, 100), kvr::test::isRed).isEmpty());
    kvr::ui::Printer().setColorMode(kvr::ui::ColorMonochrome);
    ASSERT_EQ(print().outcome, ReportOutcome::Printed);
    const QImage grey = kvr::test::pdfPage(pdf, 100);
    EXPECT_TRUE(kvr::test::boundingBoxOf(grey, kvr::test::isRed).isEmpty());
    // The colour column still shows the grid's colour.
    const std::string t = text();
    EXPECT_NE(t.find("255"), std::string::npos);
    EXPECT_NE(t.find("Red"), std::string::npos);
}

TEST_F(FeatureCodesReport, SymbolsAreCutAtTheMargins) {
    // A usable width narrower than the symbol cell: the red strokes stop at the right margin.
    const double pw = kvr::ui::Printer().Width();
    // This leaves 500 twips of usable width, from 1000 to 1500. At 144 dpi that is 100 to 150
    // pixels, and the checks allow 2 pixels either way.
    kvr::PageMargins = {1000, float(pw - 1000 - 500), 1000, 1000};
    addRows(1, 0);
    ASSERT_EQ(print().outcome, ReportOutcome::Printed);
    const QImage page = kvr::test::pdfPage(pdf, 144);
    const QRect red = kvr::test::boundingBoxOf(page, kvr::test::isRed);
    ASSERT_FALSE(red.isEmpty());
    const double marginPx = 1500.0 / 1440.0 * 144;
    EXPECT_LE(red.right(), marginPx + 2);
    EXPECT_GE(red.left(), 1000.0 / 1440.0 * 144 - 2);
}

TEST_F(FeatureCodesReport, NoCodesPrintNothing) {
    // With no rows the report stops before opening a document. No PDF is written and the host is
    // never switched to printing.
    EXPECT_EQ(print().outcome, ReportOutcome::NoCodes);
    EXPECT_FALSE(fs::exists(pdf));
    EXPECT_EQ(host.switches, 0);
}

TEST_F(FeatureCodesReport, PaperSmallerThanItsMarginsIsToldAndNothingPrints) {
    addRows(3, 0);
    // Left and right margins of 9000 twips each add up to 18000, which is wider than A4, so the
    // report gets NoRoom. The queued vbOK answers the message box it shows.
    kvr::PageMargins = {9000, 9000, 0, 0};
    ui().queueAnswer(kvr::ui::vbOK);
    const ReportResult r = print();
    EXPECT_EQ(r.outcome, ReportOutcome::NoRoom);
    EXPECT_EQ(r.pages, 0);
    ASSERT_EQ(ui().shown().size(), 1u);
    EXPECT_EQ(ui().shown()[0].text, "Left/right margins too wide - no space left to print.");
    EXPECT_EQ(ui().shown()[0].title, "Printing Features");
    EXPECT_TRUE(host.shown.empty());
    EXPECT_FALSE(host.printing);
    EXPECT_FALSE(kvr::ui::Printer().documentOpen());
}

TEST_F(FeatureCodesReport, UnsetTextStylesPrintInTheFallbackFont) {
    // Styles never chosen and a font the system does not have: still measured and printed.
    kvr::PrintFontNames[0] = "No Such Font Anywhere";
    kvr::PrintFontSizes[0] = 14;
    addRows(2, 0);
    const ReportResult r = print();
    EXPECT_EQ(r.outcome, ReportOutcome::Printed);
    EXPECT_NE(text().find("KVR Feature Codes"), std::string::npos);
    // The printer's own font comes back.
    EXPECT_EQ(kvr::ui::Printer().FontName(), "DejaVu Sans");
}

TEST_F(FeatureCodesReport, APrinterThatFailsIsReportedWithItsPage) {
    kvr::ui::Printer().qprinter().setPageSize(QPageSize(QPageSize::A5));
    addRows(40, 0);
    // The hook refuses page 2. The result counts one page sent, but the PDF holds two because page
    // 2 had already been begun.
    in.printerTest = [](int page) { return page < 2; };
    ui().queueAnswer(kvr::ui::vbOK);
    const ReportResult r = print();
    EXPECT_EQ(r.outcome, ReportOutcome::PrinterFailed);
    EXPECT_EQ(r.pages, 1);
    ASSERT_EQ(ui().shown().size(), 1u);
    EXPECT_EQ(ui().shown()[0].text, "Printing stopped: the printer did not take page 2.");
    EXPECT_FALSE(kvr::ui::Printer().documentOpen());
    EXPECT_EQ(pagesOf(text()), 2);  // the page begun is the last one sent
    EXPECT_FALSE(host.printing);
}

TEST_F(FeatureCodesReport, APrinterThatCannotOpenIsReportedOnPageOne) {
    // The output folder does not exist, so the document cannot open, and the failure is reported
    // as page 1.
    kvr::ui::Printer().qprinter().setOutputFileName(QString::fromStdString((dir / "no/such/folder/r.pdf").string()));
    addRows(2, 0);
    ui().queueAnswer(kvr::ui::vbOK);
    EXPECT_EQ(print().outcome, ReportOutcome::PrinterFailed);
    ASSERT_EQ(ui().shown().size(), 1u);
    EXPECT_EQ(ui().shown()[0].text, "Printing stopped: the printer did not take page 1.");
    EXPECT_FALSE(host.printing);
}

TEST_F(FeatureCodesReport, AfterAnErrorTheJobEndsAndTheEditorGetsItsRowsBack) {
    addRows(5, 0);
    // The third row raises, and answering vbAbort ends the job as Stopped. The PDF of what was
    // printed is still closed and written.
    host.failAtRow = 3;
    ui().queueAnswer(kvr::ui::vbAbort);
    const ReportResult r = print();
    EXPECT_EQ(r.outcome, ReportOutcome::Stopped);
    ASSERT_EQ(ui().shown().size(), 1u);
    EXPECT_EQ(ui().shown()[0].title, "Error in Printing Features");
    EXPECT_EQ(host.shown.size(), 3u);
    EXPECT_FALSE(host.printing);
    EXPECT_FALSE(kvr::ui::Printer().documentOpen());
    EXPECT_TRUE(fs::exists(pdf));

    // Going on with the next step prints the other rows.
    host.shown.clear();
    ui().reset();
    // failAtRow is still 3, so the third row raises again. The vbIgnore answer goes on past it,
    // and all five rows print.
    ui().queueAnswer(kvr::ui::vbIgnore);
    EXPECT_EQ(print().outcome, ReportOutcome::Printed);
    EXPECT_EQ(host.shown.size(), 5u);
    const std::string t = text();
    EXPECT_NE(t.find("L5"), std::string::npos);
}
