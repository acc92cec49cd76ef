/*
 * Checks the spreadsheet printing engine end to end. The header-language parser should turn codes
 * into aligned, styled text runs with page numbers. A print job of four 300-row columns is filled
 * into a grid, paginated and written to PDF in both orientations. The PDF is then read back with
 * the pdftotext and pdfinfo tools to check that each row appears once and that headings, header
 * and footer repeat on every page. Fit-to-pages scaling should collapse a wide sheet to one page
 * across, and the PDF checks need both command-line tools on the path.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>

#include <map>

#include "Lib_Print.h"
#include "PageSettings.h"
#include "PlanDrawContext.h"
#include "PrintColumn.h"
#include "SpreadModel.h"
#include "SpreadPaginator.h"
#include "TestSupport.h"

using namespace kvr::test;

using kvr::grid::parseHeaderText;
using kvr::grid::SpreadModel;
using kvr::grid::SpreadPaginator;
using kvr::printing::PrintColumn;
using kvr::printing::PrintJob;

namespace {

// A column list that only records selection flags. Each added item starts unselected, so the same
// object can be filled by Fill_PrintList and then passed to Fill_PrintGrid without any widget.
struct NoList : Lib_Print::PrintColumnList {
    std::vector<bool> on;
    void clear() override { on.clear(); }
    void addItem(const std::string&) override { on.push_back(false); }
    int count() const override { return static_cast<int>(on.size()); }
    bool selected(int i) const override { return on[static_cast<size_t>(i)]; }
    void setSelected(int i, bool s) override { on[static_cast<size_t>(i)] = s; }
    void setListIndex(int) override {}
};

// Runs pdftotext with -layout and "-" so the text goes to standard output, then returns it. A run
// not finished within 20 seconds fails the current test but still returns whatever was read.
std::string pdfText(const std::filesystem::path& pdf) {
    QProcess p;
    p.start("pdftotext", {"-layout", QString::fromStdString(pdf.string()), "-"});
    EXPECT_TRUE(p.waitForFinished(20000));
    return p.readAllStandardOutput().toStdString();
}

// Reads the page count from pdfinfo's "Pages:" line, parsing the text after its six characters.
// Gives -1 when no such line is printed, for example when the tool is absent or the file cannot be
// read.
int pdfPages(const std::filesystem::path& pdf) {
    QProcess p;
    p.start("pdfinfo", {QString::fromStdString(pdf.string())});
    p.waitForFinished(20000);
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    for (const QString& line : out.split('\n'))
        if (line.startsWith("Pages:")) return line.mid(6).trimmed().toInt();
    return -1;
}

// Counts non-overlapping matches, because each search resumes just past the previous one: "aa" in
// "aaaa" counts 2, not 3.
int count(const std::string& text, const std::string& word) {
    int n = 0;
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + word.size())) ++n;
    return n;
}

}  // namespace

// One header string yields two lines. The font codes set family, size and bold for Title, and /n
// starts the second line. /l and /r give their runs alignment 0 and 1, while the Title run has 2.
// A doubled slash yields a literal slash, and /p and /pc become the page number 3 and count 7
// passed in.
TEST(HeaderLanguage, CodesPlaceTextSwitchFontsAndNumberPages) {
    QFont base("DejaVu Sans", 10);
    const auto lines = parseHeaderText(
        "/fn\"DejaVu Serif\"/fz\"14\"/fb1/fi0/fu0/fk0/fs1Title/n/lLeft//side/rPage /p of /pc", base, 3, 7);
    ASSERT_EQ(lines.size(), 2u);
    ASSERT_EQ(lines[0].runs.size(), 1u);
    EXPECT_EQ(lines[0].runs[0].text, "Title");
    EXPECT_EQ(lines[0].runs[0].align, 2);
    EXPECT_EQ(lines[0].runs[0].font.family(), "DejaVu Serif");
    EXPECT_EQ(lines[0].runs[0].font.pointSizeF(), 14.0);
    EXPECT_TRUE(lines[0].runs[0].font.bold());
    ASSERT_EQ(lines[1].runs.size(), 2u);
    EXPECT_EQ(lines[1].runs[0].text, "Left/side");
    EXPECT_EQ(lines[1].runs[0].align, 0);
    EXPECT_EQ(lines[1].runs[1].text, "Page 3 of 7");
    EXPECT_EQ(lines[1].runs[1].align, 1);
    // An empty header gives no lines at all, not one empty line.
    EXPECT_TRUE(parseHeaderText("", base, 1, 1).empty());
}

// A job of a few hundred rows laid out by the engine and printed to PDF.
TEST(SpreadPaginator, AJobPrintsEveryRowOnceWithHeadingsHeaderAndFooterOnEveryPage) {
    // Each orientation gets its own folder, job and grid, so the two passes share no state.
    for (const auto orientation : {QPageLayout::Portrait, QPageLayout::Landscape}) {
        TempDir dir;
        PrintJob job;
        for (int k = 0; k < 4; ++k) {
            auto c = std::make_shared<PrintColumn>();
            c->Name = "Col" + std::to_string(k);
            c->IndexKey = std::to_string(k);
            c->Width = 1800;
            c->setNoColRows(1);
            c->setDisplayName(0, "Heading" + std::to_string(k));
            c->setNoData(299);
            for (int r = 0; r < 300; ++r) c->setData(r, "R" + std::to_string(r + 1) + "C" + std::to_string(k));
            job.Add(c->IndexKey, c);
        }
        NoList list;
        Lib_Print::Fill_PrintList(&job, list, "");
        SpreadModel grid;
        Lib_Print::FillPrintGridArgs a;
        a.grid = &grid;
        a.list = &list;
        a.job = &job;
        a.gridRowCount = 300;
        // The grid is built from the job and the filled list, with 300 rows.
        Lib_Print::Fill_PrintGrid(a);
        auto& ps = grid.print();
        ps.marginLeft = ps.marginRight = 1000;
        ps.marginTop = ps.marginBottom = 800;
        ps.header = "/lProject North/rSheet A";
        // Header and footer use the language tested above, so the footer's right run reads for
        // example "2 of 5".
        ps.footer = "/lPrinted with KVR/r/p of /pc";
        const auto pdf = dir / "job.pdf";
        int n = 0;
        {
            // The writer and painter live in an inner block so painting ends and the PDF is
            // finished before the external tools read the file.
            QPdfWriter writer(QString::fromStdString(pdf.string()));
            // Writer margins are zero, so only the margins set on the grid's print settings shape
            // the printable area.
            writer.setResolution(600);
            writer.setPageSize(QPageSize(QPageSize::A4));
            writer.setPageOrientation(orientation);
            writer.setPageMargins(QMarginsF(0, 0, 0, 0));
            QPainter painter(&writer);
            SpreadPaginator pages(grid);
            // printAll returns the number of pages drawn, which must equal the count pdfinfo
            // reports.
            n = pages.printAll(painter, writer);
        }
        const std::string text = pdfText(pdf);
        EXPECT_EQ(pdfPages(pdf), n);
        std::map<QString, int> words;
        // Splitting on whitespace gives whole tokens, so R1C0 is not also counted inside R10C0 or
        // R100C0, as a substring count would do.
        for (const QString& w : QString::fromStdString(text).split(QRegularExpression("\\s+"), Qt::SkipEmptyParts)) ++words[w];
        EXPECT_GT(n, 1);
        for (int r = 1; r <= 300; ++r)
            EXPECT_EQ(words[QString("R%1C0").arg(r)], 1) << r;
        // Heading2 appears once per page, showing the column headings repeat on every page.
        EXPECT_EQ(count(text, "Heading2"), n);
        EXPECT_EQ(count(text, "Project North"), n);
        EXPECT_EQ(count(text, "Printed with KVR"), n);
        // The footer numbering gives "1 of n" on the first page and "n of n" on the last.
        EXPECT_NE(text.find("1 of " + std::to_string(n)), std::string::npos);
        EXPECT_NE(text.find(std::to_string(n) + " of " + std::to_string(n)), std::string::npos);
    }
}

// Twelve columns of 2500 twips (30000 in all) cannot fit across an A4 page 11906 twips wide, so
// the plain layout needs more than one page across. With scaling 3, one page wide and two tall,
// the scale drops below 1 to fit.
TEST(SpreadPaginator, FitToPagesMakesAWideSheetOnePageWide) {
    SpreadModel grid;
    grid.setMaxCols(12);
    grid.setMaxRows(40);
    for (int c = 1; c <= 12; ++c) {
        grid.setColWidthTwips(c, 2500);
        for (int r = 1; r <= 40; ++r) grid.setText(c, r, QString("c%1r%2").arg(c).arg(r));
    }
    const QRect page(0, 0, 11906, 16838);  // A4 at 1440 dots per inch
    SpreadPaginator plain(grid);
    EXPECT_GT(plain.pageCount(page, 1440, 1440), 1);
    EXPECT_GT(plain.colPages(), 1);
    grid.print().scaling = 3;
    grid.print().pagesWide = 1;
    grid.print().pagesTall = 2;
    SpreadPaginator fitted(grid);
    // The layout is made by pageCount, so it is called before colPages() and scale() are checked.
    fitted.pageCount(page, 1440, 1440);
    EXPECT_EQ(fitted.colPages(), 1);
    EXPECT_LT(fitted.scale(), 1.0);
    // Drawing onto an image: the last page is drawn as any other.
    QImage image(595, 842, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    // The same paginator is laid out again for a 595 x 842 page at 72 dpi. The count n is passed
    // as the page to draw, so page numbers here run from 1.
    const int n = fitted.pageCount(QRect(0, 0, 595, 842), 72, 72);
    fitted.drawPage(p, QRect(0, 0, 595, 842), n);
    p.end();
    // A pixel near the top left is no longer white, so content was drawn on that last page.
    EXPECT_NE(image.pixel(100, 100), QColor(Qt::white).rgb());
}
