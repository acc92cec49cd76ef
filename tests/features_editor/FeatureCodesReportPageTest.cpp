// The printed feature codes report of the sample job's codes, read back from
// the PDF as a reader sees it: every text stands in its own cell and on the
// page, and every code that has something to draw has its sample drawn.
#include <gtest/gtest.h>

#include <QPrinter>
#include <QTest>
#include <algorithm>
#include <filesystem>
#include <set>

#include "FeaturesEditor.h"
#include "FeaturesEditorPrinting.h"
#include "PageSettings.h"
#include "PdfCheck.h"
#include "PrinterObject.h"
#include "ProgramSettings.h"
#include "TestSupport.h"
#include "WindowWaits.h"

using namespace features_editor;
namespace fs = std::filesystem;

namespace {

constexpr int Dpi = 144;
constexpr double PixelsPerPoint = Dpi / 72.0;

// The table's vertical lines (points): pixel columns holding a dark run at
// least a quarter of the page high, with the run's top and bottom.
struct VerticalLine {
    double x, top, bottom;
};
std::vector<VerticalLine> verticalLines(const QImage& page) {
    std::vector<VerticalLine> lines;
    for (int x = 0; x < page.width(); ++x) {
        int run = 0, longest = 0, end = 0;
        for (int y = 0; y < page.height(); ++y) {
            run = kvr::test::isDark(page.pixel(x, y)) ? run + 1 : 0;
            if (run > longest) longest = run, end = y;
        }
        if (longest >= page.height() / 4 && (lines.empty() || x / PixelsPerPoint - lines.back().x > 2))
            lines.push_back({x / PixelsPerPoint, (end - longest) / PixelsPerPoint, end / PixelsPerPoint});
    }
    return lines;
}

bool inkIn(const QImage& page, double x0, double y0, double x1, double y1) {
    for (int y = std::max(0, int(y0 * PixelsPerPoint)); y < std::min(page.height(), int(y1 * PixelsPerPoint)); ++y)
        for (int x = std::max(0, int(x0 * PixelsPerPoint)); x < std::min(page.width(), int(x1 * PixelsPerPoint)); ++x)
            if (const QRgb c = page.pixel(x, y); qRed(c) < 230 || qGreen(c) < 230 || qBlue(c) < 230) return true;
    return false;
}

class FeatureCodesReportPage : public ::testing::Test {
protected:
    void SetUp() override {
        kvr::ProgramFolder = dir.str() + "/";
        const fs::path support = kvr::test::samplesFolder() / "support";
        fs::copy_file(support / "FEATDATA.DAT", dir / "FEATDATA.DAT");
        fs::copy_file(support / "FEATURES.INI", dir / "FEATURES.INI");
        kvr::ContractName = "QUORVEL";
        kvr::OperatorName = "Ann";
        pdf = dir / "codes.pdf";
        auto& q = kvr::ui::Printer().qprinter();
        q.setOutputFormat(QPrinter::PdfFormat);
        q.setOutputFileName(QString::fromStdString(pdf.string()));
        q.setPageSize(QPageSize(QPageSize::A4));
    }
    kvr::test::TempDir dir;
    fs::path pdf;
};

}  // namespace

TEST_F(FeatureCodesReportPage, TextsStayInTheirCellsAndOnThePageAndEveryCodeHasItsSample) {
    // The page margins of the printing windows, and the printer's own as Printer Setup leaves them (points).
    struct Case {
        const char* paper;
        QPageLayout::Orientation orientation;
        kvr::PageMarginSet margins;
        double printerMargin;
    } cases[] = {
        {"A4 portrait, the printer's margins", QPageLayout::Portrait, {0, 0, 0, 0}, 10},
        {"A4 landscape, the printer's margins", QPageLayout::Landscape, {0, 0, 0, 0}, 10},
        {"A4 portrait, 15 mm page margins", QPageLayout::Portrait, {850, 850, 850, 850}, 10},
        {"A4 portrait, 20 mm printer margins", QPageLayout::Portrait, {0, 0, 0, 0}, 56.7},
    };
    // The sample's codes that have a sample to draw: every one but the line
    // style "DASHED", which is no style of the symbol file.
    const std::set<std::string> drawn{"MH", "GY", "LP", "TR", "BX", "XS", "SP",
                                      "FE#", "FW#", "HE", "TK#", "BK#"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.paper);
        kvr::PageMargins = c.margins;
        auto& printer = kvr::ui::Printer().qprinter();
        printer.setPageOrientation(c.orientation);
        const double m = c.printerMargin;
        ASSERT_TRUE(printer.setPageMargins(QMarginsF(m, m, m, m), QPageLayout::Point));
        FeaturesEditor e;
        e.setLoadRequest(LoadRequest::parse((dir / "FEATURES.INI").string()));
        e.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&e, kvr::test::WindowSafetyNetMs));
        e.Form_Activate();
        ASSERT_EQ(FeaturesEditorPrinting::printReport(e).outcome, ReportOutcome::Printed);

        const kvr::test::PdfWords words = kvr::test::pdfWords(pdf);
        const QImage page = kvr::test::pdfPage(pdf, Dpi);
        ASSERT_GT(words.pageWidth, 0);
        const double left = std::max(c.margins.left / 20.0, m);
        const double right = words.pageWidth - std::max(c.margins.right / 20.0, m);
        std::set<std::string> texts;
        for (const auto& w : words.words) texts.insert(w.text);
        for (const char* s : {"Date:", "Page:", "Symbol", "Code", "Reference", "Layer", "Thickness", "Colour", "Type",
                              "Use", "LP", "CL", "DASHED", "Kerbs", "Furniture"})
            EXPECT_TRUE(texts.count(s)) << s;

        // Nothing runs off the page or past the right margin, and no two texts overlap.
        for (size_t i = 0; i < words.words.size(); ++i) {
            const auto& a = words.words[i];
            EXPECT_LE(a.xMax, right + 0.5) << a.text;
            EXPECT_GE(a.xMin, left - 0.5) << a.text;
            for (size_t j = i + 1; j < words.words.size(); ++j) {
                const auto& b = words.words[j];
                const bool overlap = a.xMin < b.xMax - 0.5 && b.xMin < a.xMax - 0.5 && a.yMin < b.yMax - 0.5 &&
                                     b.yMin < a.yMax - 0.5;
                EXPECT_FALSE(overlap) << a.text << " over " << b.text;
            }
        }
        // No text in the table crosses a line of it.
        const std::vector<VerticalLine> lines = verticalLines(page);
        ASSERT_GE(lines.size(), 9u);
        std::vector<double> xs;
        for (const VerticalLine& l : lines) {
            xs.push_back(l.x);
            EXPECT_LE(l.x, right + 0.5);
            for (const auto& w : words.words)
                EXPECT_FALSE(w.xMin < l.x - 0.5 && w.xMax > l.x + 0.5 && w.yMin > l.top - 1 && w.yMin < l.bottom)
                    << w.text << " across " << l.x;
        }

        // The symbol cell of each code's row holds its sample: the cell left of its field code's cell.
        for (const auto& w : words.words) {
            if (!drawn.count(w.text)) continue;
            auto after = std::upper_bound(xs.begin(), xs.end(), w.xMin);
            ASSERT_GE(after - xs.begin(), 2) << w.text;
            const double cellLeft = *(after - 2), cellRight = *(after - 1);
            EXPECT_TRUE(inkIn(page, cellLeft + 1.5, w.yMin - 18, cellRight - 1.5, w.yMin + 18)) << w.text;
        }
    }
}
