/*
 * Puts CAD lines, circles and texts on the printer, and turns a circle into a ring of points. Each
 * print routine first turns its world point(s) about the print centre with turnForPrint. It then
 * tests them against the PlanDrawContext view window, which holds coordinates of the turned frame.
 * Only then does it map them through RenderEngine to screen units. A PrinterPen local brackets the
 * drawing, so the pen selection is undone on every return path.
 */
#include "Module3.h"

#include <cmath>
#include <variant>

#include "CadInsertTransforms.h"
#include "Dummys.h"
#include "LIB_API_Printer.h"
#include "Lib_Autocad.h"
#include "PlanDrawContext.h"
#include "PrinterObject.h"
#include "RenderEngineDrawScale.h"
#include "RotatedText.h"
#include "geomcalc.h"

namespace Module3 {

namespace {

// Only inWindow reads this margin; lines are clipped exactly to the window by LINEINTERSECTSBOX
// and get none.
constexpr double WindowTolerance = 0.1;

// Selects a solid one-pixel pen in the colour for the life of the object and
// puts the previous pen back at the end, ignoring errors while doing so.
class PrinterPen {
public:
    // Whatever selectPrinterPen returns is kept; only a non-null HGDIOBJ result is put back later.
    explicit PrinterPen(int32_t colour) { kept_ = LIB_API::selectPrinterPen(0, colour, 1); }
    ~PrinterPen() {
        try {
            // A bool result leaves the printer's pen as the constructor's call left it.
            if (auto* pen = std::get_if<kvr::gdi::HGDIOBJ>(&kept_); pen && *pen)
                kvr::ui::Printer().hDC().SelectObject(*pen);
        } catch (...) {
        }
    }
    // A copy would select the same kept pen back a second time.
    PrinterPen(const PrinterPen&) = delete;
    PrinterPen& operator=(const PrinterPen&) = delete;

private:
    std::variant<bool, kvr::gdi::HGDIOBJ> kept_ = true;
};

bool inWindow(double x, double y) {
    const auto& v = PlanDrawContext;
    return geomcalc::FNINBOX2(v.viewMinX, v.viewMinY, v.viewMaxX, v.viewMaxY, x, y, WindowTolerance) != 0;
}

}  // namespace

void turnForPrint(double& x, double& y, double rotation, double centreX, double centreY) {
    // An exact zero skips the call, and with it the rounding of the angle to float.
    if (rotation == 0) return;
    // The result is written back over x and y; the float cast keeps about seven digits of the
    // angle.
    geomcalc::ROTATEXYAROUNDAB(x, y, static_cast<float>(Lib_DWGImport::CadTwoPi - rotation), centreX, centreY, x,
                               y);
}

void Print_CAD_Line(double x1, double y1, double x2, double y2, int32_t colour, double printRotation,
                    double printCentreX, double printCentreY) {
    turnForPrint(x1, y1, printRotation, printCentreX, printCentreY);
    turnForPrint(x2, y2, printRotation, printCentreX, printCentreY);
    const auto& v = PlanDrawContext;
    double cx1 = 0, cy1 = 0, cx2 = 0, cy2 = 0;
    int32_t clipped1 = 0, clipped2 = 0;
    // False means no part of the segment lies in the window; then no pen is selected and nothing
    // is drawn. clipped1 and clipped2 are not read.
    if (!geomcalc::LINEINTERSECTSBOX(v.viewMinX, v.viewMinY, v.viewMaxX, v.viewMaxY, x1, y1, x2, y2, cx1, cy1, cx2,
                                     cy2, clipped1, clipped2))
        return;
    PrinterPen pen(colour);
    LIB_API::drawPrinterLine(static_cast<float>(RenderEngine::WorldToScreenX(cx1)),
                             static_cast<float>(RenderEngine::WorldToScreenY(cy1)),
                             static_cast<float>(RenderEngine::WorldToScreenX(cx2)),
                             static_cast<float>(RenderEngine::WorldToScreenY(cy2)), static_cast<uint32_t>(colour), 0);
}

void Print_CAD_Circle(double x, double y, double radius, int32_t colour, const std::string&, double printRotation,
                      double printCentreX, double printCentreY) {
    turnForPrint(x, y, printRotation, printCentreX, printCentreY);
    if (!inWindow(x, y)) return;
    PrinterPen pen(colour);
    Dummys::drawBearingArc(RenderEngine::WorldToScreenX(x), RenderEngine::WorldToScreenY(y),
                           RenderEngine::ScaleToScreen(radius), static_cast<uint32_t>(colour), true, 0, 0, 1);
}

void Print_CAD_Text(double x, double y, const std::string& text, double height, double angle, double printRotation,
                    double printCentreX, double printCentreY) {
    turnForPrint(x, y, printRotation, printCentreX, printCentreY);
    if (!inWindow(x, y)) return;
    // For example, angle 0.5 with rotation 1.0 gives -0.5, which wraps to 2 pi - 0.5.
    const double t = Lib_DWGImport::wrapTwoPi(angle - printRotation);
    feature_Render::drawRotatedText(nullptr, x, y, text, static_cast<float>(height), static_cast<float>(t), 0, 0, 2);
}

int32_t Calc_Circle_Points(double centreX, double centreY, double centreZ, double radius, std::vector<double>& X,
                           std::vector<double>& Y, std::vector<double>& Z, double scale) {
    // Size 52 so that indices 1 to 51 are valid.
    X.assign(52, 0.0);
    Y.assign(52, 0.0);
    Z.assign(52, 0.0);
    // A centre level of exactly 0 is stored as -999.
    const double z = centreZ == 0 ? -999 : centreZ;
    Lib_Autocad::PolarOffset(centreX, centreY, 0, radius, X[1], Y[1], 0, scale);
    Z[1] = z;
    const double step = Lib_DWGImport::CadTwoPi / 50;
    for (int k = 1; k <= 50; ++k) {
        // At k = 50 the angle is a full turn, so point 51 lands back on point 1.
        const double angle = Lib_DWGImport::wrapTwoPi(k * step);
        Lib_Autocad::PolarOffset(centreX, centreY, angle, radius, X[size_t(k + 1)], Y[size_t(k + 1)], 0, scale);
        Z[size_t(k + 1)] = z;
    }
    // The count of points filled, not the array size of 52.
    return 51;
}

}  // namespace Module3
