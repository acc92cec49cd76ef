/*
 * Prints the line codes and then the point codes as framed tables across printer pages. Each row
 * shows its symbol or line style and its texts. ReportPrinter measures the title, heading and
 * table texts, refuses a page without room, and lays the tables out. It shrinks the table font
 * until the table fits the width, then prints each page: heading, frames, rows and footer.
 * PrintSession saves the printer's font and scale and restores them on every return, also ending
 * the document. Each drawing step runs through the StepRunner, and a failing step ends the report
 * as Stopped.
 */
#include "FeatureCodesReport.h"

#include <QCoreApplication>
#include <QDate>
#include <QMarginsF>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <algorithm>
#include <cmath>
#include <memory>

#include "Errors.h"
#include "FeatFileSort.h"
#include "Interaction.h"
#include "LIB_API_Printer.h"
#include "LIB_PRN.h"
#include "Lib_FeatBits.h"
#include "PageSettings.h"
#include "PlanDrawContext.h"
#include "PrinterObject.h"
#include "PrintingWindows.h"
#include "ProgramSettings.h"
#include "RtNumber.h"
#include "RtText.h"
#include "Three_D.h"
#include "drawCon32.h"

namespace features_editor {

namespace {

constexpr const char* Title = "Printing Features";
// The eight column headings, in column order; the first is the symbol column, which holds no text.
const char* const Headings[8] = {" Symbol", " Field Code", " Reference Code", " Layer",
                                 " Thickness", " Colour", " Type", " Use"};

// The printer's font and scale as the report found them; given back, and the
// job ended and the editor's rows restored, however the report ends.
class PrintSession {
public:
    PrintSession(kvr::ui::PrinterObject& printer, FeatureCodesReportHost& host) : printer_(printer), host_(host) {
        fontName_ = printer.FontName();
        fontSize_ = printer.FontSize();
        bold_ = printer.FontBold();
        italic_ = printer.FontItalic();
        userScale_ = printer.hasUserScale();
        left_ = printer.ScaleLeft(), top_ = printer.ScaleTop();
        width_ = printer.ScaleWidth(), height_ = printer.ScaleHeight();
        // The report's coordinates are taken without any scale a caller had set; the destructor
        // puts that scale back.
        printer.resetScale();
        host_.setPrinting(true);
    }
    // Runs on every way out of print() once constructed, including the early returns.
    ~PrintSession() {
        LIB_API::endPrinterDoc();
        printer_.setFontName(fontName_);
        printer_.setFontSize(fontSize_);
        printer_.setFontBold(bold_);
        printer_.setFontItalic(italic_);
        // Rebuilds the saved scale from its corners: left, top, left + width, top + height.
        if (userScale_) printer_.Scale(left_, top_, left_ + width_, top_ + height_);
        else printer_.resetScale();
        host_.setPrinting(false);
    }
    // Copying is deleted because a copy would end the document and restore the printer a second
    // time.
    PrintSession(const PrintSession&) = delete;
    PrintSession& operator=(const PrintSession&) = delete;

private:
    kvr::ui::PrinterObject& printer_;
    FeatureCodesReportHost& host_;
    std::string fontName_;
    double fontSize_;
    bool bold_, italic_, userScale_;
    double left_, top_, width_, height_;
};

// The printer takes output: its document is open and in no error.
bool printerWorks(kvr::ui::PrinterObject& printer) {
    const QPainter& p = printer.painter();
    return p.isActive() && printer.qprinter().printerState() != QPrinter::Error;
}

void printAt(kvr::ui::PrinterObject& printer, double x, double y, const std::string& text) {
    printer.setCurrentX(x);
    printer.setCurrentY(y);
    printer.Print(text);
}

std::string cellOf(const GridRow& row, int col) {
    // A missing cell gives an empty text, so rows with fewer cells still print.
    return col < static_cast<int>(row.cells.size()) ? row.cells[size_t(col)] : std::string();
}

bool isPointName(const std::string& name) {
    const std::string n = kvr::rt::Trim(name);
    return kvr::rt::equalsNoCase(n, ".POINT") || kvr::rt::equalsNoCase(n, "POINT");
}
bool isCircleName(const std::string& name) {
    const std::string n = kvr::rt::Trim(name);
    return kvr::rt::equalsNoCase(n, ".CIRCLE") || kvr::rt::equalsNoCase(n, "CIRCLE");
}

bool isContinuousName(const std::string& name) {
    const std::string n = kvr::rt::Trim(name);
    return kvr::rt::equalsNoCase(n, "CONTINUOUS") || kvr::rt::equalsNoCase(n, "-CONTINUOUS");
}

// The definition of a symbol or style name: the name as it stands, else, as
// the plan drawing finds its symbols, the name with its leading "." added or
// taken away ("C" draws ".C").
int findSymbol(const FeatFile::FeatureSymbolTables& symbols, const std::string& name, int& first, int& last) {
    // first and last receive the range of the definition that is found.
    if (const int n = Lib_FeatBits::FindFeatureDefinition(symbols, name, first, last); n > 0) return n;
    const std::string t = kvr::rt::Trim(name);
    // Names starting with "-" and blank names are not retried with the other dot form.
    if (t.empty() || t[0] == '-') return 0;
    return Lib_FeatBits::FindFeatureDefinition(symbols, t[0] == '.' ? t.substr(1) : "." + t, first, last);
}

// The texts of a row's cells 2 to 8 (field code to use flag) and the colour's name.
struct RowTexts {
    std::string cells[7];
    std::string colourName;
};
RowTexts rowTexts(const GridRow& g, bool point) {
    // Point rows show "Point" as their type and the kind cell as their use; line rows show the
    // kind cell as their type and the line-draw cell as their use.
    return {{cellOf(g, CodeCol), cellOf(g, StyleCol), cellOf(g, LayerCol), cellOf(g, WidthCol),
             std::to_string(g.colour), point ? std::string("Point") : cellOf(g, KindCol),
             cellOf(g, point ? KindCol : LineDrawCol)},
            FeatFile::DescribeColour(g.colour)};
}

struct ReportTexts {
    std::string job, date, operatorText;
};

class ReportPrinter {
public:
    ReportPrinter(const FeatureCodesReportInput& in, FeatureCodesReportHost& host)
        : in_(in), host_(host), printer_(kvr::ui::Printer()), run_(Title) {}

    ReportResult print();

private:
    void measure(ReportMeasures& m);
    void measureTable(ReportMeasures& m);
    // Style 2 ("Report"), at the size the table fits the page in.
    void tableStyle() {
        LIB_PRN::setPrinterFont(2);
        // A scale of 1 or more leaves the style's own size.
        if (tableFontScale_ < 1) printer_.setFontSize(printer_.FontSize() * tableFontScale_);
    }
    void printHeading(int page);
    void printFrames(const ReportPage& page);
    void printRow(const ReportPage& page, int table, int r, int row);
    bool printerAccepts(int page) {
        // An injected test replaces the real check, so tests can fail chosen pages.
        if (in_.printerTest) return in_.printerTest(page);
        bool ok = false;
        try {
            // Prints one space so the page has output, then checks the printer; an exception
            // counts as a refusal.
            printer_.Print(" ");
            ok = printerWorks(printer_);
        } catch (...) {
        }
        return ok;
    }

    const FeatureCodesReportInput& in_;
    FeatureCodesReportHost& host_;
    kvr::ui::PrinterObject& printer_;
    Errors::StepRunner run_;
    ReportLayout layout_;
    ReportTexts texts_;
    // Turns a width cell in millimetres into a pen width in printer pixels.
    double pixelsPerMm_ = 1;
    double tableFontScale_ = 1;
    int totalRows_ = 0;
};

void ReportPrinter::measure(ReportMeasures& m) {
    LIB_PRN::setPrinterFont(0);
    m.titleHeight = printer_.TextHeight("KVR Feature Codes");
    m.titleWidth = printer_.TextWidth("KVR Feature Codes");
    LIB_PRN::setPrinterFont(1);
    m.jobDateHeight = printer_.TextHeight(texts_.job + texts_.date);
    m.fileNameHeight = printer_.TextHeight(in_.featuresFileName);
    measureTable(m);
}

void ReportPrinter::measureTable(ReportMeasures& m) {
    tableStyle();
    m.charWidth = m.charHeight = 0;
    for (char c = 32; c <= 126; ++c) {
        const std::string one(1, c);
        m.charWidth = std::max(m.charWidth, printer_.TextWidth(one));
        m.charHeight = std::max(m.charHeight, printer_.TextHeight(one));
    }
    // Each column starts from its heading's width less one millimetre. The symbol column keeps
    // only this value.
    for (size_t j = 0; j < 8; ++j) m.textWidths[j] = printer_.TextWidth(Headings[j]) - TwipsPerMm;
    for (const auto* rows : {&in_.lineRows, &in_.pointRows})
        for (const GridRow& g : *rows) {
            const RowTexts t = rowTexts(g, rows == &in_.pointRows);
            for (size_t k = 0; k < 7; ++k)
                m.textWidths[k + 1] = std::max(m.textWidths[k + 1], printer_.TextWidth(t.cells[k]));
            // The colour column prints its number and its name one above the other, so it must be
            // as wide as the longer of the two.
            m.textWidths[5] = std::max(m.textWidths[5], printer_.TextWidth(t.colourName));
        }
}

void ReportPrinter::printHeading(int page) {
    const ReportLayout& l = layout_;
    const double PW = PlanDrawContext.printableWidth;
    printer_.setForeColor(0);
    if (page == 1) {
        LIB_PRN::setPrinterFont(0);
        double y = l.T + TwipsPerMm;
        printAt(printer_, l.L + (l.UW - l.WT) / 2, y, "KVR Feature Codes");
        // The job and date line stands two title heights below the title's top.
        y += 2 * printer_.TextHeight("KVR Feature Codes");
        LIB_PRN::setPrinterFont(1);
        printAt(printer_, l.L, y, texts_.job);
        // The date ends at the right margin of the printable width.
        printAt(printer_, PW - l.R - printer_.TextWidth(texts_.date), y, texts_.date);
        y += printer_.TextHeight(texts_.date);
        printAt(printer_, l.L, y, texts_.operatorText);
    }
    LIB_PRN::setPrinterFont(1);
    // Every page repeats the file name and page number below the page's heading block.
    const double y = l.T + l.headingBlock(page);
    printAt(printer_, l.L, y, in_.featuresFileName);
    const std::string pageText = "Page: " + std::to_string(page);
    printAt(printer_, PW - l.R - printer_.TextWidth(pageText), y, pageText);
    // Leaves the table style set for the frames and rows that follow.
    tableStyle();
}

void ReportPrinter::printFrames(const ReportPage& page) {
    const ReportLayout& l = layout_;
    printer_.setDrawWidth(1);
    const double y0 = l.tableTop(page.page);
    const double bottom = y0 + l.ch + page.rowsPerTable * l.rowHeight();
    for (int t = 1; t <= page.tables; ++t) {
        const double x0 = l.tableLeft(t);
        printer_.Line(x0, y0, x0 + l.TW, bottom, 0, true);
        printer_.Line(x0, y0 + l.ch, x0 + l.TW, y0 + l.ch, 0);
        for (int j = 1; j <= 8; ++j) printAt(printer_, l.columnLeft(t, j), y0, Headings[j - 1]);
        // Seven dividers separate the eight columns, one at the left edge of each of columns 2 to
        // 8.
        for (int j = 1; j <= 7; ++j) {
            const double x = l.columnLeft(t, j + 1);
            printer_.Line(x, y0, x, bottom, printer_.ForeColor());
        }
    }
}

void ReportPrinter::printRow(const ReportPage& page, int table, int r, int row) {
    const ReportLayout& l = layout_;
    // Rows are numbered from 1 over the line rows first, then the point rows; for example, with 10
    // line rows, row 12 is point row 2 (pointRows[1]).
    const bool point = row > static_cast<int>(in_.lineRows.size());
    const int index = point ? row - static_cast<int>(in_.lineRows.size()) : row;  // 1-based within its grid
    const GridRow& g = point ? in_.pointRows[size_t(index - 1)] : in_.lineRows[size_t(index - 1)];
    double x = l.tableLeft(table) + TwipsPerMm;
    const double y = l.rowCentre(page.page, r);
    const double S = l.S;

    host_.showRow(point, index - 1);
    const int32_t colour = g.colour;
    // On a printer without colour every symbol is drawn black.
    const uint32_t drawColour = PrinterIsColour ? static_cast<uint32_t>(colour) : 0u;

    // The symbol cell: the symbol or line style drawn to fit the cell; a
    // line without a style of its own (CONTINUOUS) as a plain line, and the
    // standard shapes (square, rectangle, circle) as their outlines.
    int first = 0, last = 0;
    const std::string reference = cellOf(g, StyleCol);
    const double width = kvr::rt::Val(cellOf(g, WidthCol));
    // The pen is never thinner than 1 pixel, even for a width of 0 or an empty cell.
    printer_.setDrawWidth(std::max(kvr::rt::CLng(width * pixelsPerMm_), 1));
    const double cx = x + 0.55 * S;
    if (in_.symbols && findSymbol(*in_.symbols, reference, first, last) > 0) {
        // Y is passed negated because plan coordinates map to printer twips with Y reversed, as
        // set up in print().
        Three_D::drawFeatureShape(nullptr, in_.symbols->FeatureDefLines, first, last, cx, -y, -1, -1, float(S),
                                  float(S), 3, drawColour, 0, 0, 0);
    } else {
        const size_t k = size_t(index - 1);
        // Line rows fall back to their own reference names, not the style cell; a missing name or
        // thickness gives "" or 0.
        const std::string name = point ? reference : (k < in_.lineReferences.size() ? in_.lineReferences[k] : "");
        const std::vector<float>& thick = point ? in_.pointThickness : in_.lineThickness;
        const float pen = k < thick.size() ? thick[k] : 0.0f;
        const std::string up = kvr::rt::UCase(kvr::rt::Trim(name));
        if (isPointName(name)) drawCon32::drawPointSymbol(nullptr, 0, 0, pen, drawColour, x, y);
        else if (isCircleName(name) || (point && up == "C")) printer_.Circle(cx, y, 0.5 * S, drawColour);
        else if (point && up == "SQR")
            printer_.Line(cx - 0.4 * S, y - 0.4 * S, cx + 0.4 * S, y + 0.4 * S, drawColour, true);
        else if (point && up == "REC")
            printer_.Line(cx - 0.5 * S, y - 0.3 * S, cx + 0.5 * S, y + 0.3 * S, drawColour, true);
        else if (!point && isContinuousName(name)) printer_.Line(cx - 0.5 * S, y, cx + 0.5 * S, y, drawColour);
    }

    // The text cells, in the report style.
    printer_.setForeColor(0);
    const RowTexts texts = rowTexts(g, point);
    for (int k = 1; k <= 7; ++k) {
        // x starts one millimetre into the table and moves past each column's width and gap before
        // each text.
        x += l.W[size_t(k - 1)] + ColumnGap;
        // The texts stand centred on the row's centre line; the colour's
        // number and name one above the other.
        if (k == 5) {
            printAt(printer_, x, y - l.ch, texts.cells[k - 1]);
            printAt(printer_, x, y, texts.colourName);
        } else {
            printAt(printer_, x, y - l.ch / 2, texts.cells[k - 1]);
        }
    }
}

ReportResult ReportPrinter::print() {
    ReportResult result;
    totalRows_ = static_cast<int>(in_.lineRows.size() + in_.pointRows.size());
    // With no rows the report ends before the printer state is touched.
    if (totalRows_ == 0) {
        result.outcome = ReportOutcome::NoCodes;
        return result;
    }
    const std::array<int, 8> chars = reportColumnCharacters(in_);
    const kvr::ui::HourglassCursor hourglass;
    // From here every return restores the printer through the session's destructor.
    PrintSession session(printer_, host_);

    ReportMeasures m;
    if (!run_.step([&] {
            LIB_API::getDeviceTwipMetrics(printer_.hDC(), PlanDrawContext.printableWidth,
                                          PlanDrawContext.printableHeight, PlanDrawContext.twipsPerPixelX,
                                          PlanDrawContext.twipsPerPixelY);
        })) {
        result.outcome = ReportOutcome::Stopped;
        return result;
    }
    if (!printerWorks(printer_)) {
        kvr::ui::msgBox("Printing stopped: the printer did not take page 1.", kvr::ui::vbExclamation, Title);
        result.outcome = ReportOutcome::PrinterFailed;
        return result;
    }
    texts_.job = "Job: " + kvr::ContractName;
    texts_.date = "Date: " + QDate::currentDate().toString("dd/MM/yy").toStdString();
    texts_.operatorText = "Operator: " + kvr::OperatorName;
    m.printableWidth = PlanDrawContext.printableWidth;
    m.printableHeight = PlanDrawContext.printableHeight;
    // The page margins, and at least the printer's own (Printer Setup's):
    // the report never prints where the paper has no room for it.
    const QMarginsF own = printer_.qprinter().pageLayout().marginsPoints().toMarginsF() * 20.0;
    m.left = std::max<double>(kvr::PageMargins.left, own.left());
    m.right = std::max<double>(kvr::PageMargins.right, own.right());
    m.top = std::max<double>(kvr::PageMargins.top, own.top());
    m.bottom = std::max<double>(kvr::PageMargins.bottom, own.bottom());
    m.footer = kvr::FooterChoice != kvr::NoFooter;
    if (!run_.step([&] { measure(m); })) {
        result.outcome = ReportOutcome::Stopped;
        return result;
    }
    if (const std::string problem = pageProblem(m); !problem.empty()) {
        kvr::ui::msgBox(problem, kvr::ui::vbExclamation, Title);
        result.outcome = ReportOutcome::NoRoom;
        return result;
    }
    layout_ = layoutReport(m, chars);
    // A table wider than the page is printed in a smaller size of its style
    // until it fits (no smaller than 4 points): cut at the page's edge, its
    // last columns could not be read.
    for (int i = 0; i < 8 && layout_.TW + ColumnGap > layout_.UW; ++i) {
        LIB_PRN::setPrinterFont(2);
        const double size = printer_.FontSize();
        // For example, with a base size of 10 points, a current scale of 1, a usable width of 9000
        // and a table width plus gap of 10000, the new scale is 0.882. The scale never goes below
        // 4 / 10 = 0.4.
        const double scale = std::max(tableFontScale_ * 0.98 * layout_.UW / (layout_.TW + ColumnGap), 4.0 / size);
        // The loop stops once the scale stops falling, for instance at the 4-point floor, so it
        // runs at most 8 times.
        if (!(size > 0) || !(scale < tableFontScale_)) break;
        tableFontScale_ = scale;
        if (!run_.step([&] { measureTable(m); })) {
            result.outcome = ReportOutcome::Stopped;
            return result;
        }
        layout_ = layoutReport(m, chars);
    }
    const double tppX = PlanDrawContext.twipsPerPixelX;
    // A printer reporting no pixel size keeps 1 pixel per millimetre.
    pixelsPerMm_ = tppX > 0 ? TwipsPerMm / tppX : 1.0;

    // Plan coordinates become printer twips with Y negated; symbols are cut at the margins.
    PlanDrawContext.planScale = 1;
    PlanDrawContext.viewMinX = layout_.L;
    PlanDrawContext.viewMaxX = layout_.L + layout_.UW;
    PlanDrawContext.viewMaxY = -layout_.T;
    PlanDrawContext.viewMinY = -(layout_.T + layout_.UH);

    // The progress indicator is optional; printing works without it.
    std::unique_ptr<PrintingWindows::PrintIndicator> indicator;
    if (auto* windows = PrintingWindows::services()) {
        indicator = windows->loadPrintIndicator();
        if (indicator) indicator->hideChainage();
    }

    for (const ReportPage& page : planPages(layout_, totalRows_)) {
        if (page.page > 1) {
            // Every page after the first starts on a new sheet; processing events keeps the window
            // responsive during long jobs.
            printer_.NewPage();
            QCoreApplication::processEvents();
        }
        if (indicator) {
            indicator->setPage(page.page);
            indicator->refresh();
        }
        if (!printerAccepts(page.page)) {
            kvr::ui::msgBox("Printing stopped: the printer did not take page " + std::to_string(page.page) + ".",
                            kvr::ui::vbExclamation, Title);
            result.outcome = ReportOutcome::PrinterFailed;
            return result;
        }
        if (!run_.step([&] { printHeading(page.page); }) || !run_.step([&] { printFrames(page); })) {
            result.outcome = ReportOutcome::Stopped;
            return result;
        }
        // Rows run on from table to table within a page: table 1 takes rows firstRow onward, then
        // table 2 continues.
        int row = page.firstRow - 1;
        for (int t = 1; t <= page.tables; ++t)
            for (int r = 1; r <= page.rowsPerTable; ++r) {
                ++row;
                QCoreApplication::processEvents();
                // Slots after the page's last row stay empty, while events are still processed for
                // each slot.
                if (row > page.lastRow) continue;
                if (!run_.step([&] { printRow(page, t, r, row); })) {
                    result.outcome = ReportOutcome::Stopped;
                    return result;
                }
            }
        Lib_RenderMisc::printReportFooter(float(PlanDrawContext.printableHeight - layout_.B - layout_.FR));
        // Counts the pages completed, so a report that stops early reports the pages already
        // printed.
        result.pages = page.page;
    }
    return result;
}

}  // namespace

std::array<int, 8> reportColumnCharacters(const FeatureCodesReportInput& input) {
    int code = 0, reference = 0, layer = 0;
    for (const auto* rows : {&input.lineRows, &input.pointRows})
        for (const GridRow& g : *rows) {
            // Code and reference widths come from both grids; layer widths come from the input's
            // layer names, not from the rows.
            code = std::max(code, characterCount(cellOf(g, CodeCol)));
            reference = std::max(reference, characterCount(cellOf(g, StyleCol)));
        }
    for (const std::string& name : input.layerNames) layer = std::max(layer, characterCount(name));
    return columnCharacters(code, reference, layer);
}

ReportResult printFeatureCodesReport(const FeatureCodesReportInput& input, FeatureCodesReportHost& host) {
    // Each call builds a fresh printer state, with the table scale starting at 1.
    return ReportPrinter(input, host).print();
}

}  // namespace features_editor
