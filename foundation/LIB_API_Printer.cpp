#include "LIB_API_Printer.h"

#include <algorithm>

#include "GlobalState.h"
#include "PlanDrawContext.h"
#include "PrinterObject.h"
#include "RtError.h"
#include "RtNumber.h"
#include "ScreenMetrics.h"

bool PrinterIsColour = false;

namespace LIB_API {

bool useGdiPrinterLines = false;

namespace {

kvr::gdi::HGDIOBJ rememberedPen;

const bool registered = kvr::rt::registerStateReset([] {
    PrinterIsColour = false;
    useGdiPrinterLines = false;
    rememberedPen.reset();
});

// Division with the program's errors: x / 0 fails with division by zero, 0 / 0 with overflow.
double divide(double num, double den) {
    if (den == 0.0) kvr::rt::raise(num == 0.0 ? kvr::rt::Overflow : kvr::rt::DivisionByZero);
    return num / den;
}

int32_t pixelX(double twips) { return kvr::rt::CLng(divide(twips, PlanDrawContext.twipsPerPixelX)); }
int32_t pixelY(double twips) { return kvr::rt::CLng(divide(twips, PlanDrawContext.twipsPerPixelY)); }

// One axis of the metrics: pixels per inch, else the size in millimetres.
void axisMetrics(kvr::gdi::DeviceContext& dc, int logPixels, int res, int sizeMM, float& printable,
                 float& twipsPerPixel) {
    const int ppi = dc.GetDeviceCaps(logPixels);
    const int pixels = dc.GetDeviceCaps(res);
    if (ppi != 0) {
        twipsPerPixel = static_cast<float>(1440.0 / ppi);
        printable = static_cast<float>(double(twipsPerPixel) * pixels);
    } else {
        printable = static_cast<float>(dc.GetDeviceCaps(sizeMM) * 56693.0 / 1000.0);
        twipsPerPixel = pixels > 0 ? static_cast<float>(double(printable) / pixels) : 0.0f;
    }
}

}  // namespace

void getDeviceTwipMetrics(kvr::gdi::DeviceContext& dc, float& printableWidth, float& printableHeight,
                          float& twipsPerPixelX, float& twipsPerPixelY) {
    // A failing query leaves the value it would set as it was.
    auto ignoring = [](auto&& f) {
        try {
            f();
        } catch (...) {
        }
    };
    ignoring([&] {
        float w = printableWidth, t = twipsPerPixelX;
        axisMetrics(dc, kvr::gdi::LOGPIXELSX, kvr::gdi::HORZRES, kvr::gdi::HORZSIZE, w, t);
        printableWidth = w;
        twipsPerPixelX = t;
    });
    ignoring([&] {
        float h = printableHeight, t = twipsPerPixelY;
        axisMetrics(dc, kvr::gdi::LOGPIXELSY, kvr::gdi::VERTRES, kvr::gdi::VERTSIZE, h, t);
        printableHeight = h;
        twipsPerPixelY = t;
    });
    ignoring([&] { PrinterIsColour = dc.GetDeviceCaps(kvr::gdi::NUMCOLORS) > 2; });
}

void drawPrinterLine(float x1, float y1, float x2, float y2, uint32_t colour, int16_t box) {
    if (!useGdiPrinterLines) {
        auto& printer = kvr::ui::Printer();
        const double left = printer.ScaleLeft(), top = printer.ScaleTop();
        printer.Line(x1 + left, y1 + top, x2 + left, y2 + top, colour, box != 0);
        return;
    }
    auto& dc = kvr::ui::Printer().hDC();
    printerMoveTo(x1, y1);
    if (box == 0) {
        dc.LineTo(pixelX(x2), pixelY(y2));
    } else {
        dc.LineTo(pixelX(x2), pixelY(y1));
        dc.LineTo(pixelX(x2), pixelY(y2));
        dc.LineTo(pixelX(x1), pixelY(y2));
        dc.LineTo(pixelX(x1), pixelY(y1));
    }
}

void printerMoveTo(float x, float y) { kvr::ui::Printer().hDC().MoveToEx(pixelX(x), pixelY(y)); }

std::variant<bool, kvr::gdi::HGDIOBJ> selectPrinterPen(std::optional<int32_t> styleCode,
                                                        std::optional<int32_t> colour, int16_t width) {
    using namespace kvr::gdi;
    if (!styleCode && !colour) return true;
    int32_t code = styleCode.value_or(0);
    int32_t penWidth = width;
    uint32_t penColour = colour ? static_cast<uint32_t>(*colour) : 0;
    if (!styleCode || !colour) {
        const std::optional<LogPen> old = GetPenObject(rememberedPen);
        if (!colour) penColour = old ? old->colour : 0;
        if (!styleCode) {
            code = 0;
            penWidth = old ? old->width : 1;
        }
    }
    int style;
    if (code == 0 && penWidth > 1) {
        style = PS_GEOMETRIC | PS_SOLID;
    } else if (code > 4) {
        style = PS_GEOMETRIC | PS_SOLID;
        penWidth = code - 3;
    } else {
        style = PS_COSMETIC | (code & PS_STYLE_MASK);
        penWidth = 1;
    }
    rememberedPen = ExtCreatePen(style, penWidth, penColour);
    return kvr::ui::Printer().hDC().SelectObject(rememberedPen);
}

void drawAngledTextGDI(kvr::ui::DrawingSurface* target, double x, double y, const std::string& text,
                       double angle, int16_t scaled, double scaleFactor, float hAlign, float vAlign) {
    using namespace kvr::gdi;
    kvr::ui::DrawingSurface& surface = target ? *target : static_cast<kvr::ui::DrawingSurface&>(kvr::ui::Printer());
    DeviceContext& dc = surface.hDC();

    const double tppY = target ? kvr::ui::screenTwipsPerPixelY() : double(PlanDrawContext.twipsPerPixelY);
    const LogFont lf = surfaceLogFont(surface, dc, -kvr::rt::CLng(divide(surface.FontSize() * 20.0, tppY)),
                                      kvr::rt::CLng(angle * 10.0), 0);
    dc.SetBkMode(TRANSPARENT);
    HGDIOBJ font = CreateFontIndirect(lf);
    HGDIOBJ previous = dc.SelectObject(font);

    double px, py;
    if (!target) {
        const double left = surface.ScaleLeft(), top = surface.ScaleTop();
        const double tppX = PlanDrawContext.twipsPerPixelX;
        if (scaled != 0) {
            px = divide(scaleFactor * (x - left), tppX);
            py = y == 1e38 ? 0.0 : divide(scaleFactor * (top - y), tppY);
        } else {
            px = divide(divide((x - left) * PlanDrawContext.printableWidth, surface.ScaleWidth()), tppX);
            py = divide(divide((y - top) * PlanDrawContext.printableHeight, surface.ScaleHeight()), tppY);
        }
        if (hAlign != 0 || vAlign != 0) {
            const Size size = dc.GetTextExtentPoint32(text);
            px = hAlign * size.cx + px;
            py = py - vAlign * size.cy;
        }
    } else {
        px = divide((x - surface.ScaleLeft()) * surface.ClientWidth(), surface.ScaleWidth());
        py = divide((y - surface.ScaleTop()) * surface.ClientHeight(), surface.ScaleHeight());
    }
    dc.TextOut(kvr::rt::CLng(px), kvr::rt::CLng(py), text);
    dc.SelectObject(previous);
}

kvr::gdi::LogFont surfaceLogFont(kvr::ui::DrawingSurface& surface, kvr::gdi::DeviceContext& dc, int height,
                                 int escapement, int orientation) {
    using namespace kvr::gdi;
    const TextMetric tm = dc.GetTextMetrics();
    LogFont lf;
    lf.height = height;
    lf.escapement = escapement;
    lf.orientation = orientation;
    lf.weight = surface.FontBold() ? FW_BOLD : FW_NORMAL;
    lf.italic = surface.FontItalic();
    lf.charSet = tm.charSet;
    lf.pitchAndFamily = tm.pitchAndFamily & 0xF0;
    lf.outPrecision = OUT_TT_ONLY_PRECIS;
    lf.faceName = surface.FontName().substr(0, LF_FACESIZE);
    return lf;
}

void endPrinterDoc() {
    auto& printer = kvr::ui::Printer();
    int paper = 0, orientation = 0;
    auto ignoring = [](auto&& f) {
        try {
            f();
        } catch (...) {
        }
    };
    ignoring([&] { paper = printer.PaperSize(); });
    ignoring([&] { orientation = printer.Orientation(); });
    ignoring([&] { printer.EndDoc(); });
    ignoring([&] { printer.setPaperSize(paper); });
    ignoring([&] { printer.setOrientation(orientation); });
}

}  // namespace LIB_API
