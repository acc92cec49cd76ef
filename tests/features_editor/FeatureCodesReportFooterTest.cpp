// The feature codes report through the program's printing windows: the
// chosen footer on every page of the PDF ("Report compiled using " with the
// boxed letters, or the user's own text, or none) and the printing
// indicator counting the pages.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPrinter>
#include <QRegularExpression>
#include <filesystem>

#include "FeatureCodesReport.h"
#include "PageSettings.h"
#include "PdfCheck.h"
#include "PrintIndicator.h"
#include "PrinterObject.h"
#include "PrintingServices.h"
#include "ProgramSettings.h"
#include "TestSupport.h"

using namespace features_editor;
namespace fs = std::filesystem;

namespace {

struct Host final : FeatureCodesReportHost {
    void setPrinting(bool) override {}
    void showRow(bool, int) override {}
};

// Seventy line codes on A5 paper make the report run over at least two pages. Printing goes to a
// PDF in the temporary folder. registerPrintingWindows puts the program's real printing windows in
// place, so the footer and the indicator under test are the program's own.
struct Report : ::testing::Test {
    void SetUp() override {
        symbols.FeatureDefNames = {"", "-SOLID"};
        symbols.LinesPerFeatureDef = {0, 1};
        symbols.FeatureDefLines = {{0, 0, 0, 0}, {0, 0, 1, 0}};
        symbols.lastfeat = 1;
        in.symbols = &symbols;
        in.featuresFileName = "/job/features.ini";
        in.layerNames = {"Walls"};
        for (int i = 1; i <= 70; ++i) {
            // Each row uses the one defined style "-SOLID", with the colour value 255 as its grid
            // colour.
            in.lineRows.push_back(GridRow{{"L" + std::to_string(i), "-SOLID", "", "Walls", "0.5", "None", "Yes"}, 255});
            in.lineReferences.push_back("-SOLID");
            in.lineThickness.push_back(0.5f);
        }
        kvr::ContractName = "Bridge Street";
        pdf = dir / "codes.pdf";
        auto& q = kvr::ui::Printer().qprinter();
        q.setOutputFormat(QPrinter::PdfFormat);
        q.setOutputFileName(QString::fromStdString(pdf.string()));
        q.setPageSize(QPageSize(QPageSize::A5));
        kvr::printing::registerPrintingWindows();
    }
    // Splits the extracted PDF text at the form feeds. The empty piece left after the last form
    // feed is dropped, so the list has exactly one entry per page.
    QStringList pages() const {
        QStringList p = QString::fromStdString(kvr::test::pdfText(pdf)).split('\f');
        if (!p.isEmpty() && p.last().trimmed().isEmpty()) p.removeLast();
        return p;
    }
    kvr::test::TempDir dir;
    fs::path pdf;
    FeatFile::FeatureSymbolTables symbols;
    FeatureCodesReportInput in;
    Host host;
};

}  // namespace

// The three footer choices are printed one after another to the same PDF file. Each print replaces
// the file, so pages() always reads the latest report.
TEST_F(Report, TheChosenFooterIsOnEveryPage) {
    kvr::FooterChoice = kvr::DefaultFooter;
    const ReportResult r = printFeatureCodesReport(in, host);
    ASSERT_EQ(r.outcome, ReportOutcome::Printed);
    ASSERT_GE(r.pages, 2);
    QStringList p = pages();
    ASSERT_EQ(p.size(), r.pages);
    for (const QString& page : p) {
        EXPECT_TRUE(page.contains("Report compiled using")) << page.toStdString();
        // Whitespace is allowed between the letters because the extracted text may space out the
        // boxed letters.
        EXPECT_TRUE(page.contains(QRegularExpression("K\\s*V\\s*R"))) << page.toStdString();
    }
    kvr::FooterChoice = kvr::OwnFooter;
    kvr::FooterText = "Checked by Ann";
    ASSERT_EQ(printFeatureCodesReport(in, host).outcome, ReportOutcome::Printed);
    p = pages();
    for (const QString& page : p) {
        EXPECT_TRUE(page.contains("Checked by Ann")) << page.toStdString();
        EXPECT_FALSE(page.contains("Report compiled")) << page.toStdString();
    }
    // FooterText still holds "Checked by Ann" here, so the check shows that NoFooter prints
    // neither the user's text nor the default one.
    kvr::FooterChoice = kvr::NoFooter;
    ASSERT_EQ(printFeatureCodesReport(in, host).outcome, ReportOutcome::Printed);
    for (const QString& page : pages()) {
        EXPECT_FALSE(page.contains("Checked by Ann"));
        EXPECT_FALSE(page.contains("Report compiled"));
    }
}

TEST_F(Report, ThePrintingIndicatorCountsThePages) {
    std::vector<int> seen;
    bool chainageHidden = false;
    // The printer test hook runs once per page. It finds the open PrintIndicator among the
    // top-level widgets and records its page label and whether the chainage field is hidden.
    // Returning true lets every page go on.
    in.printerTest = [&](int) {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* i = qobject_cast<kvr::printing::PrintIndicator*>(w)) {
                seen.push_back(i->PageValue->text().toInt());
                chainageHidden = i->ChainageValue->isHidden();
            }
        return true;
    };
    const ReportResult r = printFeatureCodesReport(in, host);
    ASSERT_EQ(r.outcome, ReportOutcome::Printed);
    std::vector<int> expected;
    // The indicator must have shown 1, 2, …, r.pages in order, with no page skipped or repeated.
    for (int p = 1; p <= r.pages; ++p) expected.push_back(p);
    EXPECT_EQ(seen, expected);
    EXPECT_TRUE(chainageHidden);
    // Unloaded at the end.
    for (QWidget* w : QApplication::topLevelWidgets()) EXPECT_FALSE(qobject_cast<kvr::printing::PrintIndicator*>(w));
}
