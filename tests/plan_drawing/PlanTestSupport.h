#pragma once
// Surfaces for the plan-drawing tests: a recording surface that keeps the
// lines and texts drawn in scale units and measures text in a fixed width,
// and pixel helpers for pictures.
#include <QImage>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "DrawingSurface.h"
#include "GdiDeviceContext.h"
#include "LIB_API_Printer.h"
#include "PlanDrawContext.h"
#include "PrinterObject.h"

namespace kvr::plan::test {

// A device context that remembers the font selected when text is written.
class RecordingDC final : public kvr::gdi::DeviceContext {
public:
    int GetDeviceCaps(int index) const override { return index == kvr::gdi::LOGPIXELSY ? 96 : 0; }
    struct TextOutCall {
        int x, y;
        std::string text;
        kvr::gdi::LogFont font;
    };
    std::vector<TextOutCall> texts;

protected:
    void drawText(int x, int y, const std::string& text) override { texts.push_back({x, y, text, fontDescription()}); }
};

// widthPx by heightPx pixels at 15 twips per pixel; a character is
// charWidth scale units wide and a line lineHeight high (signed as the scale).
class RecordingSurface final : public kvr::ui::DrawingSurface {
public:
    RecordingSurface(int widthPx = 1000, int heightPx = 1000) : w_(widthPx), h_(heightPx) {}
    double Width() const override { return w_ * 15.0; }
    double Height() const override { return h_ * 15.0; }
    int ClientWidth() const override { return w_; }
    int ClientHeight() const override { return h_; }
    double TwipsPerPixelX() const override { return 15; }
    double TwipsPerPixelY() const override { return 15; }
    kvr::gdi::DeviceContext& hDC() override { return dc; }

    struct LineCall {
        double x1, y1, x2, y2;
        uint32_t colour;
        int width;
        bool box;
    };
    struct TextCall {
        double x, y;
        std::string text;
    };
    using DrawingSurface::Line;
    void Line(double x1, double y1, double x2, double y2, uint32_t colour, bool box = false,
              bool boxFilled = false) override {
        lines.push_back({x1, y1, x2, y2, colour, DrawWidth(), box});
        DrawingSurface::Line(x1, y1, x2, y2, colour, box, boxFilled);
    }
    void Print(const std::string& text) override { texts.push_back({CurrentX(), CurrentY(), text}); }
    double TextWidth(const std::string& text) override { return double(text.size()) * charWidth; }
    double TextHeight(const std::string&) override { return ScaleHeight() < 0 ? -lineHeight : lineHeight; }

    double charWidth = 1;
    double lineHeight = 2;
    std::vector<LineCall> lines;
    std::vector<TextCall> texts;
    RecordingDC dc;

private:
    int w_, h_;
};

inline uint32_t bgr(const QImage& img, int x, int y) {
    const QRgb c = img.pixel(x, y);
    return uint32_t(qRed(c)) | uint32_t(qGreen(c)) << 8 | uint32_t(qBlue(c)) << 16;
}

inline int countColour(const QImage& img, uint32_t colour) {
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) n += bgr(img, x, y) == colour;
    return n;
}

// A PDF printed through `draw` on the program's printer, its metrics in
// PlanDrawContext; read back as text (pdftotext) and as its first page at
// `dpi` pixels per inch (pdftoppm; a null image when that fails).
struct PrintedPdf {
    QString text;
    QImage page;
};
inline PrintedPdf printToPdf(const std::function<void()>& draw, int dpi = 72) {
    QTemporaryDir dir;
    const QString pdf = dir.filePath("printed.pdf");
    auto& printer = kvr::ui::Printer();
    printer.qprinter().setOutputFormat(QPrinter::PdfFormat);
    printer.qprinter().setOutputFileName(pdf);
    LIB_API::getDeviceTwipMetrics(printer.hDC(), PlanDrawContext.printableWidth, PlanDrawContext.printableHeight,
                                  PlanDrawContext.twipsPerPixelX, PlanDrawContext.twipsPerPixelY);
    draw();
    LIB_API::endPrinterDoc();
    PrintedPdf out;
    QProcess text;
    text.start("pdftotext", {pdf, "-"});
    if (text.waitForFinished(20000)) out.text = QString::fromUtf8(text.readAllStandardOutput());
    QProcess raster;
    raster.start("pdftoppm", {"-r", QString::number(dpi), "-png", "-singlefile", pdf, dir.filePath("page")});
    if (raster.waitForFinished(20000) && raster.exitCode() == 0) out.page = QImage(dir.filePath("page.png"));
    return out;
}

inline constexpr uint32_t White = 0xFFFFFF, Red = 0x0000FF, Green = 0x00FF00, Blue = 0xFF0000, Black = 0;

}  // namespace kvr::plan::test
