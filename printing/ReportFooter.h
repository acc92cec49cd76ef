#pragma once
// The page footer of the printed reports, drawn at the foot of a page: the
// user's footer text centred between the margins, or the default footer,
// "Report compiled using " followed by the letters K, V and R each in its
// own small box, the text and the 500-twip space of the letters centred
// together; nothing for the footer choice "no footer". The text is drawn at
// no more than 7 points, plain; the letters in Arial bold at no more than
// 8 points. The canvas's font is given back afterwards (its size rounded to
// whole points, halves to even). Every step that fails is passed over.
#include <cstdint>
#include <string>

namespace Lib_RenderMisc {

// What the footer draws on: the printer, or a recording canvas in tests.
// Positions in twips from the top-left corner of the printable area; a text
// position is the text's top-left corner.
class FooterCanvas {
public:
    virtual ~FooterCanvas() = default;
    virtual std::string fontName() const = 0;
    virtual void setFontName(const std::string& name) = 0;
    virtual double fontSize() const = 0;
    virtual void setFontSize(double points) = 0;
    virtual bool fontBold() const = 0;
    virtual void setFontBold(bool on) = 0;
    virtual bool fontItalic() const = 0;
    virtual void setFontItalic(bool on) = 0;
    virtual double textWidth(const std::string& text) = 0;
    virtual double textHeight(const std::string& text) = 0;
    virtual void drawText(double x, double y, const std::string& text) = 0;
    // The outline of the rectangle with those corners.
    virtual void drawBox(double x1, double y1, double x2, double y2) = 0;
};

struct FooterPage {
    double printableWidth = 0;  // W
    double left = 0, right = 0; // the left and right margins
};

// Draws the footer with the top of its band at footerY for the footer
// choice (0 default, 1 none, any other value the text).
void drawReportFooter(FooterCanvas& canvas, double footerY, int16_t footerChoice, const std::string& footerText,
                      const FooterPage& page);

// The footer of the program's footer choice and text on the program's
// printer (printable width from PlanDrawContext, margins from PageMargins).
void printFooterOnPrinter(float footerY);

}  // namespace Lib_RenderMisc
