// The report page footer: the font sizes of the text and the boxed letters,
// the boxes' geometry, the user's text centred between the margins, nothing
// for "no footer", the font given back; and on a PDF page.
#include <gtest/gtest.h>

#include <QPrinter>
#include <QRegularExpression>

#include <cmath>

#include "LIB_API_Printer.h"
#include "PageSettings.h"
#include "PdfCheck.h"
#include "PlanDrawContext.h"
#include "PrinterObject.h"
#include "PrintingServices.h"
#include "PrintingWindows.h"
#include "ReportFooter.h"
#include "TestSupport.h"

using Lib_RenderMisc::drawReportFooter;
using Lib_RenderMisc::FooterCanvas;
using Lib_RenderMisc::FooterPage;

namespace {

// Text measures in proportion to the font size: 10 twips a character a
// point across, 20 twips a point high.
struct Recording final : FooterCanvas {
    // Each drawText records the position, the text, and the font state at that moment, so each
    // piece's font can be checked afterwards.
    struct Text {
        double x, y;
        std::string text, font;
        double size;
        bool bold, italic;
    };
    struct Box {
        double x1, y1, x2, y2;
    };
    std::string name = "Times";
    double size = 12;
    bool bold = true, italic = true;
    // Every font setter call adds one, so a test can show that the footer never touched the font.
    int fontChanges = 0;
    std::vector<Text> texts;
    std::vector<Box> boxes;

    std::string fontName() const override { return name; }
    void setFontName(const std::string& n) override { name = n, ++fontChanges; }
    double fontSize() const override { return size; }
    void setFontSize(double s) override { size = s, ++fontChanges; }
    bool fontBold() const override { return bold; }
    void setFontBold(bool on) override { bold = on, ++fontChanges; }
    bool fontItalic() const override { return italic; }
    void setFontItalic(bool on) override { italic = on, ++fontChanges; }
    // With the canvas's default 12 points, "K" measures 120 twips wide and 240 twips high.
    double textWidth(const std::string& t) override { return double(t.size()) * size * 10; }
    double textHeight(const std::string&) override { return size * 20; }
    void drawText(double x, double y, const std::string& t) override {
        texts.push_back({x, y, t, name, size, bold, italic});
    }
    void drawBox(double x1, double y1, double x2, double y2) override { boxes.push_back({x1, y1, x2, y2}); }
};

// A page 12000 twips wide with two 1000-twip margins, leaving 10000 twips between them.
const FooterPage page{12000, 1000, 1000};

}  // namespace

TEST(ReportFooter, DefaultFooterDrawsTheTextAndThreeBoxedLetters) {
    Recording c;
    // The text argument is passed as "ignored" because the default footer draws its own text.
    drawReportFooter(c, 15000, kvr::DefaultFooter, "ignored", page);
    ASSERT_EQ(c.texts.size(), 4u);
    // The text at 7 points, plain, centred with 500 twips for the letters:
    // width 22 * 7 * 10 = 1540, height 140.
    const auto& t = c.texts[0];
    EXPECT_EQ(t.text, "Report compiled using ");
    EXPECT_EQ(t.font, "Times");
    EXPECT_EQ(t.size, 7);
    EXPECT_FALSE(t.bold);
    EXPECT_FALSE(t.italic);
    // 12000 - 1540 - 500 - 2000 = 7960, and half of that plus the 1000 margin puts the text at
    // 4980. The y is the given 15000 plus half the 140 height.
    EXPECT_DOUBLE_EQ(t.x, 1000 + (12000 - 1540 - 500 - 2000) / 2.0);
    EXPECT_DOUBLE_EQ(t.y, 15000 + 70);
    // The letters in Arial bold 8: hL 160, wL 80; boxes wL + 40 wide, 2 hL
    // high, 80 apart, the letter 20 inside and half a letter down.
    const double x0 = 4980 + 1540;
    const char* letters[3] = {"K", "V", "R"};
    ASSERT_EQ(c.boxes.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        const double left = x0 + i * 200;
        EXPECT_DOUBLE_EQ(c.boxes[size_t(i)].x1, left) << i;
        EXPECT_DOUBLE_EQ(c.boxes[size_t(i)].x2, left + 120) << i;
        EXPECT_DOUBLE_EQ(c.boxes[size_t(i)].y1, 15000) << i;
        EXPECT_DOUBLE_EQ(c.boxes[size_t(i)].y2, 15320) << i;
        const auto& l = c.texts[size_t(i) + 1];
        EXPECT_EQ(l.text, letters[i]);
        EXPECT_EQ(l.font, "Arial");
        EXPECT_EQ(l.size, 8);
        EXPECT_TRUE(l.bold);
        EXPECT_DOUBLE_EQ(l.x, left + 20);
        EXPECT_DOUBLE_EQ(l.y, 15080);
    }
    // The font is given back.
    EXPECT_EQ(c.name, "Times");
    EXPECT_EQ(c.size, 12);
    EXPECT_TRUE(c.bold);
    EXPECT_TRUE(c.italic);
}

TEST(ReportFooter, FontSizesFollowThePrintersFont) {
    struct Case {
        double printer, text, letters, restored;
    };
    // Each case is the printer's size, the text size, the letter size and the size restored. Text
    // never goes above 7. Letters stay at 8 only for the larger printer sizes, matching the text
    // at 8 points and below. The fractional sizes 10.5 and 11.5 come back as 10 and 12.
    const Case cases[] = {{12, 7, 8, 12}, {6, 6, 6, 6}, {8, 7, 7, 8}, {10.5, 7, 8, 10}, {11.5, 7, 8, 12}, {7, 7, 7, 7}};
    for (const Case& k : cases) {
        Recording c;
        c.size = k.printer;
        drawReportFooter(c, 0, kvr::DefaultFooter, "", page);
        ASSERT_EQ(c.texts.size(), 4u);
        EXPECT_EQ(c.texts[0].size, k.text) << k.printer;
        for (int i = 1; i <= 3; ++i) EXPECT_EQ(c.texts[size_t(i)].size, k.letters) << k.printer;
        EXPECT_EQ(c.size, k.restored) << k.printer;
    }
}

TEST(ReportFooter, OwnTextIsCentredBetweenTheMargins) {
    // The values 5 and -1 are drawn the same way as OwnFooter: the user's text alone, with no
    // boxes.
    for (int16_t choice : {int16_t(kvr::OwnFooter), int16_t(5), int16_t(-1)}) {
        Recording c;
        drawReportFooter(c, 14000, choice, "Checked by Ann", page);
        ASSERT_EQ(c.texts.size(), 1u);
        EXPECT_TRUE(c.boxes.empty());
        // 14 characters at 7 points give 980 twips, so x = 1000 + (10000 - 980) / 2 = 5510.
        const double w = 14 * 7 * 10;
        EXPECT_DOUBLE_EQ(c.texts[0].x, 1000 + (12000 - 2000 - w) / 2);
        EXPECT_DOUBLE_EQ(c.texts[0].y, 14000);
        EXPECT_EQ(c.texts[0].size, 7);
        EXPECT_FALSE(c.texts[0].bold);
        EXPECT_EQ(c.size, 12);
        EXPECT_TRUE(c.bold);
    }
    // An empty text draws nothing visible and still gives the font back.
    Recording c;
    drawReportFooter(c, 14000, kvr::OwnFooter, "", page);
    // The empty text still makes one drawText call, with an empty string.
    ASSERT_EQ(c.texts.size(), 1u);
    EXPECT_EQ(c.texts[0].text, "");
    EXPECT_EQ(c.name, "Times");
    // Margins wider than the page leave: the footer starts left of the margin.
    Recording narrow;
    // Default text at 12 points measures 1540 twips. (1500 - 1540 - 500 - 2000) / 2 = -1270, so
    // the text starts at -270.
    drawReportFooter(narrow, 0, kvr::DefaultFooter, "", FooterPage{1500, 1000, 1000});
    EXPECT_LT(narrow.texts[0].x, 1000);
}

TEST(ReportFooter, NoFooterDrawsNothingAndLeavesTheFont) {
    Recording c;
    // 10.5 stays exactly 10.5 because no-footer never sets the font, unlike the rounding seen when
    // the font is restored.
    c.size = 10.5;
    drawReportFooter(c, 14000, kvr::NoFooter, "text", page);
    EXPECT_TRUE(c.texts.empty());
    EXPECT_TRUE(c.boxes.empty());
    EXPECT_EQ(c.fontChanges, 0);
    EXPECT_EQ(c.size, 10.5);
}

TEST(ReportFooter, AFailingCanvasStepIsPassedOver) {
    struct Failing final : FooterCanvas {
        std::string font = "Times";
        int drawn = 0;
        std::string fontName() const override { return font; }
        void setFontName(const std::string& n) override { font = n; }
        double fontSize() const override { return 12; }
        void setFontSize(double) override {}
        bool fontBold() const override { return false; }
        void setFontBold(bool) override {}
        bool fontItalic() const override { return false; }
        void setFontItalic(bool) override {}
        // textWidth throws, so the text's drawing step is skipped. drawBox throws for every box,
        // yet each letter is still drawn, giving three drawText calls, and the font name is still
        // restored.
        double textWidth(const std::string&) override { throw std::runtime_error("no metrics"); }
        double textHeight(const std::string&) override { return 100; }
        void drawText(double, double, const std::string&) override { ++drawn; }
        void drawBox(double, double, double, double) override { throw std::runtime_error("no pen"); }
    } c;
    drawReportFooter(c, 0, kvr::DefaultFooter, "", page);
    EXPECT_EQ(c.drawn, 3);  // the letters; the text's step failed
    EXPECT_EQ(c.font, "Times");
}

TEST(ReportFooter, PrintsOnThePrinterThroughThePrintingWindows) {
    kvr::test::TempDir dir;
    const auto pdf = dir / "footer.pdf";
    kvr::printing::registerPrintingWindows();
    auto& printer = kvr::ui::Printer();
    auto& q = printer.qprinter();
    // The shared printer writes an A4 PDF to a temporary file. Three pages follow: the default
    // footer, the user's text, and no footer.
    q.setOutputFormat(QPrinter::PdfFormat);
    q.setOutputFileName(QString::fromStdString(pdf.string()));
    q.setPageSize(QPageSize(QPageSize::A4));
    // The device's printable size and twips per pixel are stored in PlanDrawContext. This test
    // then places each footer 2000 twips above the printable height.
    LIB_API::getDeviceTwipMetrics(printer.hDC(), PlanDrawContext.printableWidth, PlanDrawContext.printableHeight,
                                  PlanDrawContext.twipsPerPixelX, PlanDrawContext.twipsPerPixelY);
    printer.setFontName("DejaVu Sans");
    printer.setFontSize(12);
    kvr::PageMargins = {1000, 1000, 1000, 1000};
    kvr::FooterChoice = kvr::DefaultFooter;
    Lib_RenderMisc::printReportFooter(PlanDrawContext.printableHeight - 2000);
    printer.NewPage();
    kvr::FooterChoice = kvr::OwnFooter;
    kvr::FooterText = "Checked by Ann";
    Lib_RenderMisc::printReportFooter(PlanDrawContext.printableHeight - 2000);
    printer.NewPage();
    kvr::FooterChoice = kvr::NoFooter;
    Lib_RenderMisc::printReportFooter(PlanDrawContext.printableHeight - 2000);
    printer.EndDoc();
    // The printer's own font name and size are unchanged after all three footers.
    EXPECT_EQ(printer.FontName(), "DejaVu Sans");
    EXPECT_EQ(printer.FontSize(), 12);
    const std::string text = kvr::test::pdfText(pdf);
    // The extracted text is split at form feeds, one part per page. Three or more parts are
    // needed, since the third page may extract as nothing.
    const auto pages = QString::fromStdString(text).split('\f');
    ASSERT_GE(pages.size(), 3);
    EXPECT_TRUE(pages[0].contains("Report compiled using")) << text;
    // The whitespace allowance accepts the letters extracted with spaces between them.
    EXPECT_TRUE(pages[0].contains(QRegularExpression("K\\s*V\\s*R"))) << text;
    EXPECT_TRUE(pages[1].contains("Checked by Ann")) << text;
    EXPECT_FALSE(pages[1].contains("Report compiled")) << text;
    EXPECT_TRUE(pages[2].trimmed().isEmpty()) << text;
    // The boxes are drawn below the page's lower half.
    const QImage first = kvr::test::pdfPage(pdf, 100);
    // The first page is rendered and the rectangle around its dark pixels is found. Only the
    // footer is drawn, so that rectangle must lie in the lower half.
    const QRect ink = kvr::test::boundingBoxOf(first, kvr::test::isDark);
    EXPECT_FALSE(ink.isEmpty());
    EXPECT_GT(ink.top(), first.height() / 2);
}
