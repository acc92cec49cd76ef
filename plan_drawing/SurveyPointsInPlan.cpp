/*
 * Draws survey point symbols for a plan and holds the tests that pick them. drawSurveyPoints
 * chooses a style entry from the mode and turns the style's millimetres into device pixels with
 * pointSymbolPixels. It then sets pen, width and fill on the target and walks the points,
 * filtering them by differences test, view box, marked flags and drawSymbols. Each point that
 * passes goes to drawOnPicture or drawOnPrinter, and afterwards the target's settings are put
 * back. pointBreaksTolerance uses differenceKindOfHeader to find which BackgroundDifferences array
 * each enabled column of the point table tests. The set-up must come before the loop, since both
 * drawing helpers rely on the width and fill it leaves on the target.
 */
#include "SurveyPointsInPlan.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <variant>

#include "BackgroundDifferences.h"
#include "Errors.h"
#include "LIB_API_Printer.h"
#include "LIB_DRAW.h"
#include "PlanDrawContext.h"
#include "PlanPointStyles.h"
#include "PlanSettings.h"
#include "PlanSupport.h"
#include "PrinterObject.h"
#include "RenderEngineDrawScale.h"
#include "RtError.h"
#include "drawCon32.h"
#include "geomcalc.h"

namespace feature_Render {

namespace {

// Flag bits of a point record; with skipMarked, and not in backgroundMode, a point carrying either
// bit is left out.
constexpr int32_t MarkedFlags = DirectXHelper::RecordStation | DirectXHelper::RecordReference;
constexpr uint32_t LightGrey = 0xC0C0C0;
// Columns below this index of the point table are never tested for differences.
constexpr int32_t FirstDifferenceColumn = 11;

// Rounds to the nearest whole number, halves to even in the default rounding mode, so 2.5 gives 2
// and 3.5 gives 4. A result outside the 16-bit range, or a NaN, gives 1, and anything below 1 is
// raised to 1.
int32_t wholePixels(double v) {
    const double r = std::nearbyint(v);
    if (!(r >= -32768.0 && r <= 32767.0)) return 1;
    return std::max(1, static_cast<int32_t>(r));
}

// Compares letter by letter in upper case and needs both texts to end together, so a header that
// only starts with the text does not match.
bool equalNoCase(const std::string& a, const char* b) {
    size_t i = 0;
    for (; i < a.size() && b[i]; ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    return i == a.size() && !b[i];
}

// The symbol's box in pixels about (px, py) with half size h; false when it
// leaves the 32-bit range.
bool pixelBox(int32_t px, int32_t py, int32_t h, int32_t& l, int32_t& t, int32_t& r, int32_t& b) {
    // The sums are taken in 64 bits so they cannot wrap near the 32-bit edge; px 2147483640 with h
    // 10 gives R above the maximum, and the box is refused.
    const int64_t L = int64_t(px) - h, T = int64_t(py) - h, R = int64_t(px) + h, B = int64_t(py) + h;
    constexpr int64_t lo = std::numeric_limits<int32_t>::min(), hi = std::numeric_limits<int32_t>::max();
    if (L < lo || T < lo || R > hi || B > hi) return false;
    l = int32_t(L), t = int32_t(T), r = int32_t(R), b = int32_t(B);
    return true;
}

struct Symbol {
    int16_t kind;
    PointSymbolPixels px;
    uint32_t colour;
};

void drawOnPicture(kvr::ui::DrawingSurface& pic, const Symbol& s, double x, double y) {
    // Both coordinates start at the int32 minimum, so one still holding it after the conversion
    // counts as not converted and the point is skipped.
    int32_t px = std::numeric_limits<int32_t>::min(), py = px;
    LIB_DRAW::worldToPixel(x, y, pic, px, py);
    if (px == std::numeric_limits<int32_t>::min() || py == std::numeric_limits<int32_t>::min()) return;
    const int32_t h = s.px.size / 2;
    int32_t l, t, r, b;
    if (!pixelBox(px, py, std::max(h, 1), l, t, r, b)) return;  // the symbol or its dot leaves the pixel range
    // The box was checked with at least 1 pixel so the centre dot of kind 6 fits too; here it is
    // set from the true half size, which may be 0.
    l = px - h, t = py - h, r = px + h, b = py + h;
    pic.setForeColor(s.colour);
    // A small symbol is a 3-pixel ellipse in the DrawWidth already set, which drawSurveyPoints
    // makes the larger of pen and size.
    if (s.px.small) {
        pic.pixelEllipse(px - 1, py - 1, px + 1, py + 1);
        return;
    }
    switch (s.kind) {
    case 0: case 9: pic.pixelEllipse(l, t, r, b); break;
    // A ring with a 1-pixel centre dot; the width goes back to the pen so the next point draws as
    // before.
    case 6:
        pic.pixelEllipse(l, t, r, b);
        pic.setDrawWidth(1);
        pic.pixelEllipse(px - 1, py - 1, px + 1, py + 1);
        pic.setDrawWidth(s.px.pen);
        break;
    case 8: pic.pixelLine(l, t, r, b), pic.pixelLine(l, b, r, t); break;
    case 7: pic.pixelLine(l, py, r, py), pic.pixelLine(px, t, px, b); break;
    case 10:
        pic.pixelLine(l, t, r, t), pic.pixelLine(r, t, r, b), pic.pixelLine(r, b, l, b), pic.pixelLine(l, b, l, t);
        break;
    case 1: case 2: case 3: case 4: case 5: {
        // The square in the picture's units, filled and outlined in the
        // point colour and clipped to the picture's window.
        if (pic.ClientWidth() <= 0) break;
        // Half size in world units: pixels times world units per client pixel. With h 5,
        // ScaleWidth 1000 and ClientWidth 500, hs is 10.
        const double hs = h * pic.ScaleWidth() / pic.ClientWidth();
        // Index 0 is unused; corners 1 to 4 run clockwise from top left with y upward, and the
        // polygon call is given that range.
        const double xs[5] = {0, x - hs, x + hs, x + hs, x - hs};
        const double ys[5] = {0, y + hs, y + hs, y - hs, y - hs};
        const double left = pic.ScaleLeft(), top = pic.ScaleTop();
        LIB_DRAW::drawFilledPolygon(&pic, xs, ys, 1, 4, s.colour, s.colour, true, left, top + pic.ScaleHeight(),
                                    left + pic.ScaleWidth(), top, -1, false, false);
        break;
    }
    default: break;
    }
}

void drawOnPrinter(kvr::ui::DrawingSurface& printer, const Symbol& s, float r, double x, double y) {
    const float X = static_cast<float>(RenderEngine::WorldToScreenX(x));
    const float Y = static_cast<float>(RenderEngine::WorldToScreenY(y));
    if (!std::isfinite(X) || !std::isfinite(Y)) return;
    if (s.px.small) {
        printer.PSet(X, Y, s.colour);
        return;
    }
    printer.setCurrentX(X);
    printer.setCurrentY(Y);
    switch (s.kind) {
    case 0: case 9: printer.Circle(X, Y, r, s.colour); break;
    case 6:
        printer.Circle(X, Y, r, s.colour);
        printer.setDrawWidth(1);
        printer.PSet(X, Y, s.colour);
        printer.setDrawWidth(s.px.pen);
        break;
    case 8:
        printer.Line(X - r, Y - r, X + r, Y + r, s.colour);
        printer.Line(X - r, Y + r, X + r, Y - r, s.colour);
        break;
    case 7:
        printer.Line(X - r, Y, X + r, Y, s.colour);
        printer.Line(X, Y - r, X, Y + r, s.colour);
        break;
    // Kind 10 is an outlined square and kinds 1 to 5 a filled one, as drawOnPicture draws them.
    case 10: printer.Line(X - r, Y - r, X + r, Y + r, s.colour, true); break;
    case 1: case 2: case 3: case 4: case 5: printer.Line(X - r, Y - r, X + r, Y + r, s.colour, true, true); break;
    default: break;
    }
}

}  // namespace

// Example: pen 0.35 mm and size 0.5 mm at 4 pixels per mm give 1.4 and 2, so pen 1 and size 2, and
// a size of 2 makes the symbol a dot. At 10 pixels per mm the size is 5 and the symbol is drawn in
// full.
PointSymbolPixels pointSymbolPixels(float penWidthMm, float sizeMm, double pixelsPerMm) {
    PointSymbolPixels p;
    p.pen = wholePixels(penWidthMm * pixelsPerMm);
    p.size = wholePixels(sizeMm * pixelsPerMm);
    p.small = p.size * 2 < p.pen || p.size <= 2;
    return p;
}

// A header's position in the table is its difference kind, the index into BackgroundDifferences.
int differenceKindOfHeader(const std::string& header) {
    static const char* const Headers[BackgroundDifferenceKinds] = {
        "HEIGHT DIFF B. MODEL",
        "HORIZONTAL VECTOR DISTANCE FROM NEAREST B. MODEL POINT",
        "3D VECTOR DISTANCE FROM NEAREST B. MODEL POINT",
        "E DIFFERENCE FROM NEAREST B. MODEL POINT",
        "N DIFFERENCE FROM NEAREST B. MODEL POINT",
        "LEVEL DIFFERENCE FROM NEAREST B. MODEL POINT",
        "PERP HEIGHT DIFF B. MODEL",
    };
    for (int k = 0; k < BackgroundDifferenceKinds; ++k)
        if (equalNoCase(header, Headers[k])) return k;
    return -1;
}

bool pointBreaksTolerance(int32_t n, const PointDifferenceColumns& d) {
    if (!d.pointGrid) kvr::rt::raise(kvr::rt::InvalidCall);
    const int32_t cols = d.pointGrid->Cols();
    // cols - 1 is the last column index; with 11 columns or fewer the loop does not run and the
    // point is not flagged.
    for (int32_t k = FirstDifferenceColumn; k <= cols - 1; ++k) {
        if (!d.columnEnabled.at(static_cast<size_t>(k))) continue;
        const int kind = differenceKindOfHeader(d.pointGrid->colHeader(k));
        if (kind < 0) continue;
        // n is checked only once a column takes part, so a negative n raises nothing when no
        // column qualifies.
        if (n < 0) kvr::rt::raise(kvr::rt::SubscriptOutOfRange);
        const double v = std::abs(BackgroundDifferences[static_cast<size_t>(kind)].at(static_cast<size_t>(n)));
        // This test also skips NaN, since every comparison with NaN is false, and skips a value at
        // or above the no-difference marker.
        if (!(v < NoBackgroundDifference)) continue;
        const double upper = d.columnTolerances[1].at(static_cast<size_t>(k));
        const double lower = d.columnTolerances[0].at(static_cast<size_t>(k));
        // Example: lower 0.01 and upper 0.05. A difference of 0.03 passes, while 0.06 or 0.005
        // flags the point; both bounds are strict, so exactly 0.05 passes.
        if ((upper != 0 && v > upper) || (lower != 0 && v < lower)) return true;
    }
    return false;
}

void drawSurveyPoints(kvr::ui::DrawingSurface* target, double offsetX, double offsetY,
                      const kvr::PagedArray<DirectXHelper::ModelPointRecord>& pointRecords,
                      const kvr::PagedArray<double>& eastings, const kvr::PagedArray<double>& northings,
                      int32_t pointCount, double boxMinX, double boxMinY, double boxMaxX, double boxMaxY,
                      double rotationCentreX, double rotationCentreY, bool skipMarked, bool drawSymbols,
                      bool backgroundMode, bool differencesMode, const PointDifferenceColumns* differences,
                      int32_t firstPoint) {
    // Entry 1 of the style tables is never chosen here, and backgroundMode wins when both modes
    // are set.
    const size_t entry = backgroundMode ? 2 : differencesMode ? 3 : 0;
    const PlanPointStyle& style = PlanPointStyles[entry];
    const bool printer = target == nullptr;
    uint32_t colour;
    // Grey drawing comes before an override colour, and only on a picture is the style colour
    // checked against the background.
    if (PlanDrawContext.greyDrawing) colour = LightGrey;
    else if (PlanDrawContext.colourOverride) colour = PlanDrawContext.overrideColour;
    else if (printer) colour = style.colour;
    else colour = static_cast<uint32_t>(LIB_DRAW::contrastingColour(static_cast<int32_t>(style.colour),
                                                                    static_cast<int32_t>(target->BackColor()), false));
    // The colour is chosen before this return, but the target has not been touched yet, so nothing
    // on it changes.
    if ((!skipMarked && !drawSymbols) || pointCount < 1) return;

    kvr::ui::DrawingSurface& s = kvr::plan::targetOrPrinter(target);
    double pixelsPerMm = 1;
    // Device pixels per millimetre are twips per millimetre over twips per pixel. On the printer,
    // if the context's value is not above 0, the ratio stays 1 and millimetres count as pixels.
    if (!printer) pixelsPerMm = drawCon32::TwipsPerMm / s.TwipsPerPixelX();
    else if (PlanDrawContext.twipsPerPixelX > 0) pixelsPerMm = drawCon32::TwipsPerMm / PlanDrawContext.twipsPerPixelX;
    const Symbol symbol{style.symbolKind, pointSymbolPixels(style.penWidth, PlanPointSizes[entry], pixelsPerMm), colour};

    // Set-up: the pen of the point colour and width; the target's settings
    // that the clean-up puts back.
    const int savedWidth = s.DrawWidth(), savedStyle = s.DrawStyle();
    // true means no pen was kept; only a handle returned by selectPrinterPen is selected back in
    // the clean-up.
    std::variant<bool, kvr::gdi::HGDIOBJ> keptPen = true;
    if (printer)
        kvr::plan::quietly([&] {
            keptPen = LIB_API::selectPrinterPen(0, static_cast<int32_t>(colour), static_cast<int16_t>(symbol.px.pen));
        });
    s.setDrawWidth(symbol.px.pen);
    s.setDrawStyle(0);
    float radius = 0;
    if (symbol.px.small) {
        s.setDrawWidth(std::max(symbol.px.pen, symbol.px.size));
    } else {
        // The radius in printer scale units is millimetres to twips, times scale units per twip of
        // the page, halved.
        if (printer) radius = static_cast<float>(PlanPointSizes[entry] * drawCon32::TwipsPerMm * s.ScaleWidth() / s.Width()) / 2;
        // Kind 9 is a filled disc, so fill is solid in the point colour; the clean-up makes
        // FillStyle transparent but leaves FillColor.
        if (symbol.kind == 9) {
            s.setFillColor(colour);
            s.setFillStyle(0);
        }
    }

    // Points the coordinate and record arrays do not hold are not drawn.
    const int64_t held = std::min({eastings.capacity(), northings.capacity(), pointRecords.capacity()}) - 1;
    const int32_t last = static_cast<int32_t>(std::min<int64_t>(pointCount, held));
    const double angle = PlanRotationAngle;
    const bool leaveOutMarked = skipMarked && !backgroundMode;
    Errors::StepRunner run("Drawing Points");
    // Passed when differences is null; its missing grid makes pointBreaksTolerance raise invalid
    // call, which the step runner reports.
    const PointDifferenceColumns noColumns;
    for (int32_t n = std::max(firstPoint, 1); n <= last; ++n) {
        if (differencesMode) {
            // A point whose test fails is not drawn.
            bool flagged = false;
            // A step that returns false stops the whole loop. Otherwise a failed test leaves
            // flagged false and the point is skipped.
            if (!run.step([&] { flagged = pointBreaksTolerance(n, differences ? *differences : noColumns); })) break;
            if (!flagged) continue;
        }
        double x = eastings[n], y = northings[n];
        // The rotated position is written back into x and y, and both the box test and the drawing
        // use it.
        if (angle != 0) geomcalc::ROTATEXYCLOCKWISEAROUNDAB(x, y, angle, rotationCentreX, rotationCentreY, x, y);
        // The box is in offset coordinates, while the printer draws at the rotated point without
        // the offsets taken off.
        if (!geomcalc::FNINBOX(boxMinX, boxMinY, boxMaxX, boxMaxY, x - offsetX, y - offsetY)) continue;
        if (leaveOutMarked && (pointRecords[n].flag & MarkedFlags) != 0) continue;
        // Without drawSymbols the differences tests still run, but nothing is drawn.
        if (!drawSymbols) continue;
        if (printer) drawOnPrinter(s, symbol, radius, x, y);
        else drawOnPicture(s, symbol, x - offsetX, y - offsetY);
    }

    // Clean-up.
    if (printer)
        kvr::plan::quietly([&] {
            if (auto* pen = std::get_if<kvr::gdi::HGDIOBJ>(&keptPen)) s.hDC().SelectObject(*pen);
        });
    s.setDrawWidth(savedWidth);
    s.setDrawStyle(savedStyle);
    // FillStyle becomes 1, transparent, whatever it was before.
    s.setFillStyle(1);
}

void drawLineFeatures(kvr::ui::DrawingSurface*, double, double, const kvr::PagedArray<double>&,
                      const kvr::PagedArray<double>&, double, double) {}

}  // namespace feature_Render
