/*
 * Implements the three table outputs that KVRTable's drawing passes send each primitive to: grid
 * lines, cell texts, background triangles, ramp stripes, feature symbols, standard shapes and
 * line-style samples. PictureOutput draws straight onto its surface in world units and erases
 * through the same calls, because the passes hand it the back colour. PrinterOutput converts most
 * points with RenderEngine::WorldToScreenX and WorldToScreenY, draws through the LIB_API printer
 * calls and helpers given no surface, and reads scales from PlanDrawContext. DxfOutput passes
 * primitives to the DXF writers with the caller's file number, handle and version, and logs each
 * call's name in calls_.
 */
#include "TableOutputs.h"

#include <algorithm>
#include <cmath>

#include "CollectionHelper.h"
#include "Dummy_DXF.h"
#include "FeatureSymbols.h"
#include "LIB_API_Printer.h"
#include "LIB_DRAW.h"
#include "PlanDrawContext.h"
#include "PrinterObject.h"
#include "RenderEngineDrawScale.h"
#include "RotatedText.h"
#include "Three_D.h"
#include "drawCon32.h"

namespace kvr::legends {

namespace {

using RenderEngine::WorldToScreenX;
using RenderEngine::WorldToScreenY;

// No clipping: the whole number range is the window.
constexpr double Open = 1e38;

// The pen width of a solid sample: its thickness in pixels of the device, at
// least 1 (halves to even); broken styles are one pixel wide.
int sampleWidth(int16_t style, float thickness, double twipsPerPixel) {
    // Only the solid style (0) gets a thickness. A zero, negative or NaN twips-per-pixel also
    // falls back to 1, so the division below never divides by zero.
    if (style != 0 || !(twipsPerPixel > 0)) return 1;
    // Millimetres times TwipsPerMm gives twips, which divided by twips per pixel gives device
    // pixels; a result of 2.5 pixels rounds to 2.
    const double pixels = std::nearbyint(thickness * drawCon32::TwipsPerMm / twipsPerPixel);
    // Widths of 1 or less and non-finite results give 1, and very large widths are capped at 1000
    // pixels.
    return pixels > 1 && std::isfinite(pixels) ? static_cast<int>(std::min(pixels, 1000.0)) : 1;
}

}  // namespace

// --- picture

void PictureOutput::gridLine(Pt a, Pt b, double, const std::string&) {
    // The line value and layer only matter to DXF; the picture draws in its current fore colour.
    picture_.Line(float(a.x), float(a.y), float(b.x), float(b.y));
}

void PictureOutput::cellText(Pt anchor, const std::string& text, float height, float rotation, float wrapWidth,
                             float maxHeight, float minSize, uint32_t colour) {
    // The picture's fore colour is set to the text colour for drawing and restored afterwards. The
    // device context's smoothing and text colour are put back in the reverse order of setting.
    const uint32_t kept = picture_.ForeColor();
    picture_.setForeColor(colour);
    // Texts are drawn without smoothing, so that the erase output, which
    // writes them again in the back colour, takes away every pixel they set.
    kvr::gdi::DeviceContext& dc = picture_.hDC();
    const bool smooth = dc.SetTextSmoothing(false);
    const uint32_t textColour = dc.SetTextColor(colour);
    feature_Render::drawRotatedText(&picture_, anchor.x, anchor.y, text, height, rotation, wrapWidth, maxHeight,
                                    minSize);
    dc.SetTextColor(textColour);
    dc.SetTextSmoothing(smooth);
    picture_.setForeColor(kept);
}

void PictureOutput::backTriangle(const Pt (&p)[3], uint32_t colour, int16_t hatch, int16_t, const std::string&) {
    // The vertices stay in world units, the picture's own scale.
    const double xs[3] = {p[0].x, p[1].x, p[2].x};
    const double ys[3] = {p[0].y, p[1].y, p[2].y};
    LIB_DRAW::drawFilledPolygon(&picture_, xs, ys, 0, 2, 0, colour, true, -Open, -Open, Open, Open, hatch, true,
                                true);
}

void PictureOutput::rampStripe(Pt a, Pt b, uint32_t colour, bool, bool, Pt, Pt, const std::string&) {
    // The picture ignores the box flag and the second line, which only the printer draws.
    picture_.Line(a.x, a.y, b.x, b.y, colour);
}

void PictureOutput::featureShape(int32_t first, int32_t last, Pt centre, float w, float h, int16_t scaleMode,
                                 uint32_t colour, float rotation, const std::string&) {
    // The fore colour and solid style are set here and not restored. DrawCellFeatures keeps and
    // restores the picture's settings around all its shapes.
    picture_.setForeColor(colour);
    picture_.setDrawStyle(0);
    Three_D::drawFeatureShape(&picture_, FeatFile::FeatureSymbols.FeatureDefLines, first, last, centre.x, centre.y,
                              -1, -1, w, h, scaleMode, colour, rotation, 0, 0);
}

void PictureOutput::standardShape(int16_t marker, double size, uint32_t colour, Pt at) {
    // World units to millimetres on the picture.
    const double pixels = picture_.ScaleHeight() == 0
                              ? 0
                              : std::abs(size * picture_.ClientHeight() / picture_.ScaleHeight());
    const double mm = pixels * picture_.TwipsPerPixelY() / drawCon32::TwipsPerMm;
    // A zero ScaleHeight, a zero size or a non-finite result draws nothing.
    if (!(mm > 0) || !std::isfinite(mm)) return;
    drawCon32::drawPointSymbol(&picture_, marker, float(mm), 0, colour, at.x, at.y);
}

void PictureOutput::sampleMarker(int16_t style, float pointSize, float thickness, uint32_t colour, int32_t, Pt at,
                                 const std::string&) {
    // Point size and thickness go on unchanged; the raw colour is for DXF only.
    drawCon32::drawPointSymbol(&picture_, style, pointSize, thickness, colour, at.x, at.y);
}

void PictureOutput::sampleLine(Pt s, Pt e, uint32_t colour, int16_t style, float thickness, const std::string&,
                               const std::string&) {
    const uint32_t fore = picture_.ForeColor();
    const int drawStyle = picture_.DrawStyle();
    picture_.setForeColor(colour);
    picture_.setDrawStyle(style);
    // The width is worked out from the picture's horizontal twips per pixel.
    picture_.setDrawWidth(sampleWidth(style, thickness, picture_.TwipsPerPixelX()));
    picture_.Line(s.x, s.y, e.x, e.y, colour);
    picture_.setForeColor(fore);
    picture_.setDrawStyle(drawStyle);
    // The width is set back to 1, not to the value it had before.
    picture_.setDrawWidth(1);
}

// --- printer

void PrinterOutput::gridLine(Pt a, Pt b, double, const std::string&) {
    // Both ends are converted from world to printer coordinates before drawing.
    LIB_API::drawPrinterLine(float(WorldToScreenX(a.x)), float(WorldToScreenY(a.y)), float(WorldToScreenX(b.x)),
                             float(WorldToScreenY(b.y)), 0, 0);
}

void PrinterOutput::cellText(Pt anchor, const std::string& text, float height, float rotation, float wrapWidth,
                             float maxHeight, float minSize, uint32_t) {
    // The anchor is passed in world units, with no surface, and the colour argument is not used.
    feature_Render::drawRotatedText(nullptr, anchor.x, anchor.y, text, height, rotation, wrapWidth, maxHeight,
                                    minSize);
}

void PrinterOutput::backTriangle(const Pt (&p)[3], uint32_t colour, int16_t hatch, int16_t, const std::string&) {
    double xs[3], ys[3];
    // Each vertex is converted to printer coordinates.
    for (int i = 0; i < 3; ++i) {
        xs[i] = WorldToScreenX(p[i].x);
        ys[i] = WorldToScreenY(p[i].y);
    }
    LIB_DRAW::drawFilledPolygon(nullptr, xs, ys, 0, 2, 0, colour, true, -Open, -Open, Open, Open, hatch, true, true);
}

void PrinterOutput::rampStripe(Pt a, Pt b, uint32_t colour, bool box, bool secondLine, Pt a2, Pt b2,
                               const std::string&) {
    // A pen of the stripe colour and width 1 is selected first. box is set for right-angled
    // tables, where DrawColourRamp makes a and b opposite corners of the stripe.
    LIB_API::selectPrinterPen(std::nullopt, static_cast<int32_t>(colour), 1);
    LIB_API::drawPrinterLine(float(WorldToScreenX(a.x)), float(WorldToScreenY(a.y)), float(WorldToScreenX(b.x)),
                             float(WorldToScreenY(b.y)), colour, box ? 1 : 0);
    // At other angles, DrawColourRamp passes a2 and b2, the same stripe moved one step down the
    // turned table, and a second line is drawn between them.
    if (secondLine)
        LIB_API::drawPrinterLine(float(WorldToScreenX(a2.x)), float(WorldToScreenY(a2.y)),
                                 float(WorldToScreenX(b2.x)), float(WorldToScreenY(b2.y)), colour, 0);
}

void PrinterOutput::featureShape(int32_t first, int32_t last, Pt centre, float w, float h, int16_t scaleMode,
                                 uint32_t colour, float rotation, const std::string&) {
    // With GDI printer lines, the coloured pen is selected only for the shape, and pen colour 0 is
    // selected afterwards.
    if (LIB_API::useGdiPrinterLines) LIB_API::selectPrinterPen(0, static_cast<int32_t>(colour), 1);
    Three_D::drawFeatureShape(nullptr, FeatFile::FeatureSymbols.FeatureDefLines, first, last, centre.x, centre.y, -1,
                              -1, w, h, scaleMode, colour, rotation, 0, 0);
    if (LIB_API::useGdiPrinterLines) LIB_API::selectPrinterPen(0, 0, 1);
}

void PrinterOutput::standardShape(int16_t marker, double size, uint32_t colour, Pt at) {
    // The marker size is size times PlanDrawContext.planScale, divided by TwipsPerMm. A
    // non-positive or non-finite result draws nothing.
    const double mm = size * PlanDrawContext.planScale / drawCon32::TwipsPerMm;
    if (!(mm > 0) || !std::isfinite(mm)) return;
    drawCon32::drawPointSymbol(nullptr, marker, float(mm), 0, colour, WorldToScreenX(at.x), WorldToScreenY(at.y));
}

void PrinterOutput::sampleMarker(int16_t style, float pointSize, float thickness, uint32_t colour, int32_t, Pt at,
                                 const std::string&) {
    // Only the position is converted; point size and thickness go on unchanged.
    drawCon32::drawPointSymbol(nullptr, style, pointSize, thickness, colour, WorldToScreenX(at.x),
                               WorldToScreenY(at.y));
}

void PrinterOutput::sampleLine(Pt s, Pt e, uint32_t colour, int16_t style, float thickness, const std::string&,
                               const std::string&) {
    // The printer surface's colour and style are kept and restored. The width uses
    // PlanDrawContext.twipsPerPixelX rather than the surface's own value.
    kvr::ui::DrawingSurface& printer = kvr::ui::Printer();
    const uint32_t fore = printer.ForeColor();
    const int drawStyle = printer.DrawStyle();
    printer.setForeColor(colour);
    printer.setDrawWidth(sampleWidth(style, thickness, PlanDrawContext.twipsPerPixelX));
    printer.setDrawStyle(style);
    LIB_API::drawPrinterLine(float(WorldToScreenX(s.x)), float(WorldToScreenY(s.y)), float(WorldToScreenX(e.x)),
                             float(WorldToScreenY(e.y)), colour, 0);
    printer.setForeColor(fore);
    printer.setDrawStyle(drawStyle);
    printer.setDrawWidth(1);
}

// --- DXF writers

void DxfOutput::gridLine(Pt a, Pt b, double lineValue, const std::string& layer) {
    kvr::rt::Variant handle(handle_);
    // The line is written at z 0 with colour index 0 on the given layer, and lineValue is passed
    // on.
    CollectionHelper::writeDxfLine(static_cast<int16_t>(dxfopen_), a.x, a.y, 0, b.x, b.y, 0, 0, "", layer, handle,
                                   kvr::rt::Variant(ver_), true, lineValue, kvr::rt::Variant(0));
    // Each writer call appends its name to calls_, in call order.
    calls_.push_back("writeDxfLine");
}

void DxfOutput::backTriangle(const Pt (&p)[3], uint32_t colour, int16_t hatch, int16_t dxfColourIndex,
                             const std::string& layer) {
    (void)hatch;
    // White (index 7) cells are left out of a drawing.
    if (dxfColourIndex == 7) return;
    // The fill colour goes on as an RGB value; the hatch is not used in DXF.
    Dummy_DXF::writeDxfPolygon({p[0].x, p[1].x, p[2].x}, {p[0].y, p[1].y, p[2].y}, static_cast<int32_t>(colour));
    calls_.push_back("writeDxfPolygon " + layer);
}

void DxfOutput::rampStripe(Pt a, Pt b, uint32_t colour, bool, bool, Pt, Pt, const std::string& layer) {
    int16_t index = 0;
    bool flag = false;
    // The RGB colour becomes a DXF colour index for the line; the returned flag is not used.
    Dummy_DXF::rgbToDxfColour(static_cast<int32_t>(colour), index, flag);
    kvr::rt::Variant handle(handle_);
    CollectionHelper::writeDxfLine(static_cast<int16_t>(dxfopen_), a.x, a.y, 0, b.x, b.y, 0, index, "", layer,
                                   handle, kvr::rt::Variant(ver_), true, 0.0, kvr::rt::Variant(0));
    calls_.push_back("rgbToDxfColour");
    calls_.push_back("writeDxfLine");
}

void DxfOutput::featureShape(int32_t first, int32_t last, Pt centre, float, float, int16_t, uint32_t colour,
                             float, const std::string&) {
    std::vector<double> xs, ys;
    const auto& strokes = FeatFile::FeatureSymbols.FeatureDefLines;
    // Strokes are taken as offsets from the centre, without the width, height, scale mode or
    // rotation the other outputs use. The loop stops at the first index outside FeatureDefLines,
    // and a negative first writes an empty string.
    for (int32_t i = first; i <= last && i >= 0 && static_cast<size_t>(i) < strokes.size(); ++i) {
        xs.push_back(centre.x + strokes[i][0]);
        ys.push_back(centre.y + strokes[i][1]);
    }
    Dummy_DXF::writeDxfFeatureString(xs, ys, "CONTINUOUS", static_cast<int32_t>(colour));
    calls_.push_back("writeDxfFeatureString");
}

void DxfOutput::sampleMarker(int16_t style, float pointSize, float, uint32_t, int32_t rawColour, Pt at,
                             const std::string&) {
    // The style number is written as the symbol's name. It uses the entry's raw colour rather than
    // the translated one, so a negative colour reaches the writer unchanged.
    Dummy_DXF::writeDxfSymbol(at.x, at.y, pointSize, 0, std::to_string(style), rawColour);
    calls_.push_back("writeDxfSymbol " + std::to_string(rawColour));
}

void DxfOutput::sampleLine(Pt s, Pt e, uint32_t colour, int16_t, float, const std::string& dxfLinetype,
                           const std::string& layer) {
    int16_t index = 0;
    bool flag = false;
    Dummy_DXF::rgbToDxfColour(static_cast<int32_t>(colour), index, flag);
    kvr::rt::Variant handle(handle_);
    // The linetype name comes from the caller as XSgetDXFlineStyle of the style, and the line
    // value is fixed at 1.0.
    CollectionHelper::writeDxfLine(static_cast<int16_t>(dxfopen_), s.x, s.y, 0, e.x, e.y, 0, index, dxfLinetype,
                                   layer, handle, kvr::rt::Variant(ver_), true, 1.0, kvr::rt::Variant(0));
    calls_.push_back("writeDxfLine " + dxfLinetype);
}

}  // namespace kvr::legends
