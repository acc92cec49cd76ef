/*
 * Draws triangulated models in plan. drawModelPlan first settles the view window, set colours and
 * pens, then makes one or two passes over the triangle range. Each pass draws only the flagged or
 * only the unflagged triangles through DRAWTRI::drawPlanTriangle, with each triangle run as one
 * error-reported step. The outline colours, the progress value and the cancel flag are shared by
 * both passes. drawTriangleMesh walks the flagged triangles in order and uses their adjacency to
 * draw each shared edge once. Each function puts back the pen or draw mode it changes.
 */
#include "REMODEL32.h"

#include <algorithm>
#include <cmath>

#include "Errors.h"
#include "Interaction.h"
#include "PlanDrawContext.h"
#include "PlanSettings.h"
#include "PlanSupport.h"
#include "PlanTriangle.h"
#include "geomcalc.h"

namespace REMODEL32 {

namespace {

constexpr uint32_t LightGrey = 0xC0C0C0;

// Bounds-checked lookup by surface number; an index outside the table raises SubscriptOutOfRange,
// so the current triangle's step fails instead of reading past the vector.
template <class T>
const T& entry(const std::vector<T>& table, int64_t index) {
    if (index < 0 || static_cast<size_t>(index) >= table.size()) kvr::rt::raise(kvr::rt::SubscriptOutOfRange);
    return table[static_cast<size_t>(index)];
}

// A layer beyond the end of the hidden list, or a negative one, counts as shown.
bool layerHidden(const std::vector<int16_t>& hidden, int16_t layer) {
    return layer >= 0 && static_cast<size_t>(layer) < hidden.size() && hidden[static_cast<size_t>(layer)] != 0;
}

}  // namespace

void drawModelPlan(kvr::ui::DrawingSurface* target, double offsetX, double offsetY,
                   const kvr::FlatTriangleModelArrays& model, ModelPlanOptions o) {
    if (o.lastTriangle == 0) return;
    // A set on a hidden layer is switched off before the early-return test below, so two hidden
    // sets draw nothing.
    if (layerHidden(o.hiddenLayers, o.setLayers[0])) o.showUnflagged = 0;
    if (layerHidden(o.hiddenLayers, o.setLayers[1])) o.showFlagged = 0;
    if (o.showUnflagged == 0 && o.showFlagged == 0 && !o.edgesInFillColour && !o.dipArrow) return;
    // Makes the first pass draw the set that is on, since only the first pass runs when one switch
    // is 0.
    if (o.showFlagged == 0) o.flaggedFirst = false;
    if (o.showUnflagged == 0) o.flaggedFirst = true;

    Errors::StepRunner run("Drawing Triangles");
    const int oldStyle = target ? target->DrawStyle() : 0, oldWidth = target ? target->DrawWidth() : 1;
    double k = 1;
    if (target) {
        target->setDrawWidth(1);
        target->setDrawStyle(0);
        // 56.693 twips make a millimetre, so k is pixels per millimetre; at 15 twips per pixel k
        // is about 3.78 and a 0.5 mm pen becomes 2 pixels.
        k = 56.693 / target->TwipsPerPixelX();
    }

    double minX, minY, maxX, maxY;
    // The window is widened by the offsets because the view test uses corners before the offset is
    // taken off.
    if (!target) {
        minX = PlanDrawContext.viewMinX + offsetX, maxX = PlanDrawContext.viewMaxX + offsetX;
        minY = PlanDrawContext.viewMinY + offsetY, maxY = PlanDrawContext.viewMaxY + offsetY;
    } else {
        minX = target->ScaleLeft() + offsetX, maxX = minX + target->ScaleWidth();
        // Taking the absolute height gives the same window whether the picture's y axis runs up or
        // down.
        maxY = target->ScaleTop() + offsetY, minY = maxY - std::abs(target->ScaleHeight());
    }
    const int32_t lastColumn = static_cast<int32_t>(std::min<int64_t>(model.EdTri.upper(), INT32_MAX));
    const int32_t last = std::min(o.lastTriangle, lastColumn);
    const int32_t first = std::max(o.firstTriangle, 0);

    const uint32_t background = target ? target->BackColor() : 0xFFFFFF;
    uint32_t outlineFlagged, outlineUnflagged;
    // Grey drawing also turns fill off, whatever the options ask.
    if (PlanDrawContext.greyDrawing) {
        outlineFlagged = outlineUnflagged = LightGrey;
        o.filled = false;
    } else {
        outlineFlagged = o.styleFlagged.Colour;
        outlineUnflagged = o.styleUnflagged.Colour;
    }
    // A positive switch outlines in the background colour, so redrawing that set erases it.
    if (o.showUnflagged > 0) outlineUnflagged = background;
    if (o.showFlagged > 0) outlineFlagged = background;

    if (o.progress) o.progress->start();
    int lastShown = 0;
    bool cancelled = false;
    const bool twoPasses = o.showUnflagged != 0 && o.showFlagged != 0;
    const double n = double(last) - double(first) + 1;

    // Broken line styles are always one pixel wide; a solid pen's width in millimetres is rounded
    // to pixels, never below 1.
    auto setPen = [&](const PlanPenStyle& style) {
        if (!target) return;
        if (style.LineStyle != 0) {
            target->setDrawWidth(1);
            target->setDrawStyle(style.LineStyle);
        } else {
            target->setDrawStyle(0);
            int32_t w = 1;
            kvr::plan::roundToInt32(style.WidthMm * k, w);
            target->setDrawWidth(std::max(1, w));
        }
    };

    // One pass over the range; `secondPass` draws the other set.
    auto pass = [&](bool secondPass) {
        const bool drawFlagged = secondPass ? !o.flaggedFirst : o.flaggedFirst;
        const PlanPenStyle& pen = drawFlagged ? o.styleFlagged : o.styleUnflagged;
        // cancelled is shared, so a cancel in the first pass also keeps the second pass from
        // drawing.
        for (int32_t i = first; i <= last && !cancelled; ++i) {
            if (!run.step([&] {
                    const int16_t s = model.EdLayers.at(i);
                    const uint32_t surfaceColour = entry(o.surfaceColours, s);
                    const uint32_t fillUnflagged = o.showUnflagged > 0 ? background : surfaceColour;
                    const uint32_t fillFlagged = o.showFlagged > 0 ? background : surfaceColour;
                    const int16_t hatch = entry(o.surfaceHatches, s);
                    // With edgesInFillColour the pen is never set here, so it stays at the
                    // one-pixel solid pen set at the start.
                    if (o.edgesInFillColour)
                        outlineFlagged = outlineUnflagged = fillFlagged;
                    else
                        setPen(pen);
                    double x[3], y[3], z[3];
                    for (int c = 0; c < 3; ++c) {
                        const int32_t p = model.EdTri.at(i, c + 1);
                        x[c] = model.X.at(p), y[c] = model.Y.at(p), z[c] = model.Z.at(p);
                        // Corners turn clockwise about the rotation centre before the view test,
                        // so the window is compared with the rotated plan.
                        if (PlanRotationAngle != 0)
                            geomcalc::ROTATEXYCLOCKWISEAROUNDAB(x[c], y[c], PlanRotationAngle, o.rotationCentreX,
                                                                o.rotationCentreY, x[c], y[c]);
                    }
                    if (geomcalc::TRIANGLEINBOX(x[0], y[0], x[1], y[1], x[2], y[2], minX, minY, maxX, maxY)) {
                        const bool flag = model.EdCon.at(i) != 0;
                        // Both sets are tested on every pass, but only the pass's own set is
                        // drawn.
                        if (flag == drawFlagged)
                            DRAWTRI::drawPlanTriangle(target, x[0] - offsetX, y[0] - offsetY, z[0], x[1] - offsetX,
                                                      y[1] - offsetY, z[1], x[2] - offsetX, y[2] - offsetY, z[2],
                                                      flag ? outlineFlagged : outlineUnflagged,
                                                      flag ? fillFlagged : fillUnflagged, hatch, o.filled,
                                                      o.reserved, o.noOutline, o.dipArrow);
                    }
                }))
                return false;
            if (o.progress) {
                const double done = double(i) - first + 1;
                // Whole percentages, each pass counted over half the scale when two run: with 200
                // triangles, the 50th gives 25, or 12 with two passes.
                const int value = static_cast<int>(std::floor(twoPasses ? done / n / 2 * 100 : done / n * 100));
                // Cancel is polled only when the shown value changes.
                if (value != lastShown) {
                    o.progress->setPercentDone(value);
                    lastShown = value;
                    cancelled = o.progress->Cancel();
                }
            }
            if (i == 1) kvr::ui::interaction().processEvents();
        }
        return true;
    };

    // A failed step in the first pass skips the second. The bitwise test runs it when the two
    // switches share a set bit, as -1 does with any non-zero value.
    if (pass(false) && (o.showUnflagged & o.showFlagged) != 0) {
        if (pass(true)) kvr::ui::interaction().processEvents();
    }

    // Reached after a failed step too, so the caller's pen is always restored.
    if (target) {
        target->setDrawWidth(oldWidth);
        target->setDrawStyle(oldStyle);
    }
    if (o.progress) o.progress->finish();
}

void drawTriangleMesh(kvr::ui::DrawingSurface& target, const kvr::FlatTriangleModelArrays& model,
                      int32_t triangleCount, uint32_t colour) {
    const int oldMode = target.DrawMode();
    kvr::ui::HourglassCursor hourglass;
    const double left = target.ScaleLeft(), bottom = target.ScaleTop() + target.ScaleHeight();
    const double right = target.ScaleLeft() + target.ScaleWidth(), top = target.ScaleTop();
    // Limited by the smallest of the three triangle arrays, so every index below stays in range
    // for them.
    const int32_t count = static_cast<int32_t>(std::clamp<int64_t>(
        std::min<int64_t>(triangleCount, std::min({model.EdTri.upper(), model.EdAdj.upper(), model.EdCon.upper()})),
        0, INT32_MAX));
    // Indexed by triangle number from 1; index 0 is unused.
    std::vector<char> done(static_cast<size_t>(count) + 1, 0);
    target.setDrawMode(13);
    const int64_t lastPoint = std::min(model.X.upper(), model.Y.upper());
    for (int32_t i = 1; i <= count; ++i) {
        // Unflagged triangles are never marked done, so an edge they share with a flagged triangle
        // is drawn by the flagged one.
        if (model.EdCon[i] == 0) continue;
        for (int j = 1; j <= 3; ++j) {
            // Edge j joins corner j to the next one: j = 3 gives corners 3 and 1.
            const int32_t a = model.EdTri(i, j), b = model.EdTri(i, j % 3 + 1);
            const int32_t nb = model.EdAdj(i, j);
            // A neighbour already visited has drawn this edge; a negative or out-of-range
            // neighbour lets it draw.
            if (nb >= 0 && nb <= count && done[static_cast<size_t>(nb)]) continue;
            if (a < 0 || b < 0 || a > lastPoint || b > lastPoint) continue;
            const double ax = model.X[a], ay = model.Y[a], bx = model.X[b], by = model.Y[b];
            // An edge is kept when either end lies in the window, even if it only crosses the
            // window's edge.
            if (!geomcalc::FNINBOX(left, bottom, right, top, ax, ay) && !geomcalc::FNINBOX(left, bottom, right, top, bx, by))
                continue;
            target.Line(ax, ay, bx, by, colour);
        }
        done[static_cast<size_t>(i)] = 1;
    }
    target.setDrawMode(oldMode);
}

}  // namespace REMODEL32
