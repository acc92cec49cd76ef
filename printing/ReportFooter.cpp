/*
 * Draws the report page footer on a FooterCanvas and adapts the program's printer to that
 * interface. drawReportFooter saves the canvas font and switches to plain small text. It then
 * draws either the centred user text or the default text followed by three boxed letters, and
 * finally restores the saved font. printFooterOnPrinter fills a FooterPage from PlanDrawContext
 * and PageMargins and passes it with the program's footer choice and text. Each canvas call runs
 * alone through ignoringErrors, so one failing call does not stop the rest.
 */
#include "ReportFooter.h"

#include <cmath>

#include "LIB_API_Printer.h"
#include "PageSettings.h"
#include "PlanDrawContext.h"
#include "PrinterObject.h"

namespace Lib_RenderMisc {

namespace {

// Any exception from the call is swallowed.
template <class F>
void ignoringErrors(F&& f) {
    try {
        f();
    } catch (...) {
    }
}

// The program's printer as the footer draws on it.
class PrinterCanvas final : public FooterCanvas {
public:
    std::string fontName() const override { return p().FontName(); }
    void setFontName(const std::string& name) override { p().setFontName(name); }
    double fontSize() const override { return p().FontSize(); }
    void setFontSize(double points) override { p().setFontSize(points); }
    bool fontBold() const override { return p().FontBold(); }
    void setFontBold(bool on) override { p().setFontBold(on); }
    bool fontItalic() const override { return p().FontItalic(); }
    void setFontItalic(bool on) override { p().setFontItalic(on); }
    double textWidth(const std::string& text) override { return p().TextWidth(text); }
    double textHeight(const std::string& text) override { return p().TextHeight(text); }
    void drawText(double x, double y, const std::string& text) override {
        LIB_API::drawAngledTextGDI(nullptr, x, y, text, 0, 0, 1, 0, 0);
    }
    void drawBox(double x1, double y1, double x2, double y2) override {
        LIB_API::drawPrinterLine(float(x1), float(y1), float(x2), float(y2), 0, 1);
    }

private:
    static kvr::ui::PrinterObject& p() { return kvr::ui::Printer(); }
};

}  // namespace

void drawReportFooter(FooterCanvas& c, double footerY, int16_t footerChoice, const std::string& footerText,
                      const FooterPage& page) {
    if (footerChoice == kvr::NoFooter) return;
    std::string name;
    bool bold = false, italic = false;
    double size = 0;
    // Read before anything changes, for the restore at the end; a read that fails leaves the
    // default (empty name, false, size 0), which is what gets restored.
    ignoringErrors([&] { name = c.fontName(); });
    ignoringErrors([&] { bold = c.fontBold(); });
    ignoringErrors([&] { italic = c.fontItalic(); });
    // Whole points, halves to even.
    ignoringErrors([&] { size = std::nearbyint(c.fontSize()); });

    ignoringErrors([&] { c.setFontBold(false); });
    ignoringErrors([&] { c.setFontItalic(false); });
    // Only shrinks: a 10-point font drops to 7 and a 6-point font stays at 6, judged on the
    // rounded size.
    if (size > 7) ignoringErrors([&] { c.setFontSize(7); });
    ignoringErrors([&] { c.setFontName(name); });

    const double L = page.left, R = page.right, W = page.printableWidth;
    if (footerChoice != kvr::DefaultFooter) {
        ignoringErrors([&] {
            const double w = c.textWidth(footerText);
            // Centred between the margins: with W 12000, L and R 1000 and a text 2000 wide, x =
            // 1000 + (12000 - 1000 - 1000 - 2000) / 2 = 5000.
            c.drawText(L + (W - L - R - w) / 2, footerY, footerText);
        });
    } else {
        double x0 = 0;
        ignoringErrors([&] {
            const std::string text = "Report compiled using ";
            const double h = c.textHeight("G");
            const double w = c.textWidth(text);
            // The 500 twips reserved for the boxed letters are centred together with the text.
            const double x = L + (W - w - 500 - L - R) / 2;
            c.drawText(x, footerY + h / 2, text);
            // The first box starts where the text ends, rounded to whole twips.
            x0 = std::nearbyint(x + w);
        });
        ignoringErrors([&] { c.setFontName("Arial"); });
        ignoringErrors([&] { c.setFontBold(true); });
        if (size > 8) ignoringErrors([&] { c.setFontSize(8); });
        double hL = 0, wL = 0;
        ignoringErrors([&] { hL = c.textHeight("G"); });
        ignoringErrors([&] { wL = c.textWidth("G"); });
        // Each box is wL + 40 wide, with its letter 20 in; the next box starts wL + 120 after the
        // previous one, leaving an 80-twip gap between boxes.
        for (const char* letter : {"K", "V", "R"}) {
            ignoringErrors([&] { c.drawBox(x0, footerY, x0 + wL + 40, footerY + 2 * hL); });
            x0 += 20;
            ignoringErrors([&] { c.drawText(x0, footerY + hL / 2, letter); });
            x0 = std::nearbyint(x0 + wL + 100);
        }
    }
    // The size given back is the rounded one, so an 11.5-point font returns as 12.
    ignoringErrors([&] { c.setFontName(name); });
    ignoringErrors([&] { c.setFontSize(size); });
    ignoringErrors([&] { c.setFontBold(bold); });
    ignoringErrors([&] { c.setFontItalic(italic); });
}

void printFooterOnPrinter(float footerY) {
    PrinterCanvas canvas;
    FooterPage page;
    page.printableWidth = PlanDrawContext.printableWidth;
    page.left = kvr::PageMargins.left;
    page.right = kvr::PageMargins.right;
    drawReportFooter(canvas, footerY, kvr::FooterChoice, kvr::FooterText, page);
}

}  // namespace Lib_RenderMisc
