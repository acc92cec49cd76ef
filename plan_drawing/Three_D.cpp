/*
 * Draws a symbol or line style from its stroke table. SPLINE::getShapeExtents fits the strokes to
 * the requested size and anchor, and each stroke is moved to the anchor point. A stroke is then
 * optionally cut at the trim limits, turned about the anchor and passed to drawStroke, which picks
 * the picture or the printer. Each stroke is drawn as a step of the runner, so a failure can stop
 * the rest of the shape.
 */
#include "Three_D.h"

#include <cmath>

#include "DrawingSteps.h"
#include "Errors.h"
#include "SPLINE.h"
#include "geomcalc.h"

namespace Three_D {

namespace {

// Rounds to five decimals, so 0.123456 becomes 0.12346.
double roundTrim(double trim) { return std::nearbyint(trim * 1e5) / 1e5; }

void drawStroke(kvr::ui::DrawingSurface* target, double x1, double y1, double x2, double y2, uint32_t colour) {
    if (!std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) || !std::isfinite(y2)) return;
    if (target) {
        target->setForeColor(colour);
        kvr::plan::worldPixelLine(*target, x1, y1, x2, y2);
        return;
    }
    kvr::plan::printerWorldLine(x1, y1, x2, y2, colour);
}

}  // namespace

void drawFeatureShape(kvr::ui::DrawingSurface* target, const std::vector<FeatFile::SymbolStroke>& strokes,
                      int32_t firstStroke, int32_t lastStroke, double x, double y, int16_t anchorModeX,
                      int16_t anchorModeY, float width, float height, int16_t aspectMode, uint32_t colour,
                      float rotation, double leftTrim, double rightTrim) {
    Errors::StepRunner run("Drawing Feature");
    double refX = 0, refY = 0, scaleX = 0, scaleY = 0, minX = 0, maxX = 0;
    SPLINE::getShapeExtents(strokes, firstStroke, lastStroke, anchorModeX, anchorModeY, width, height, aspectMode,
                            refX, refY, scaleX, scaleY, minX, maxX);
    if (!(scaleX > 0) || !(scaleY > 0)) return;
    const bool trimmed = leftTrim > 0 || rightTrim > 0;
    double leftLimit = 0, rightLimit = 0;
    if (trimmed) {
        // The limits lie in the fitted but unturned shape, so trimming cuts along the shape's own
        // x direction before any rotation.
        leftLimit = (minX - refX) * scaleX + x + roundTrim(leftTrim);
        rightLimit = (maxX - refX) * scaleX + x - roundTrim(rightTrim);
    }
    const double cosA = std::cos(static_cast<double>(rotation)), sinA = std::sin(static_cast<double>(rotation));
    auto turn = [&](double& px, double& py) {
        const double dx = px - x, dy = py - y;
        px = x + dx * cosA - dy * sinA;
        py = y + dx * sinA + dy * cosA;
    };
    const int64_t lastRow = static_cast<int64_t>(strokes.size()) - 1;
    // Row 0 of the stroke table is never drawn, and lastStroke is capped at the table's last row.
    for (int64_t k = firstStroke < 1 ? 1 : firstStroke; k <= lastStroke && k <= lastRow; ++k) {
        const auto& s = strokes[static_cast<size_t>(k)];
        double x1 = (s[0] - refX) * scaleX + x, y1 = (s[1] - refY) * scaleY + y;
        double x2 = (s[2] - refX) * scaleX + x, y2 = (s[3] - refY) * scaleY + y;
        if (trimmed) {
            // A stroke wholly beyond one limit is dropped; a crossing end is moved onto the limit
            // along the stroke's own line, with y taken from slope and intercept.
            if ((x1 < leftLimit && x2 < leftLimit) || (x1 > rightLimit && x2 > rightLimit)) continue;
            double slope = 0, intercept = 0;
            geomcalc::CALCSLOPEANDINTERCEPT(x1, y1, x2, y2, slope, intercept);
            auto cut = [&](double& px, double& py) {
                if (px < leftLimit) px = leftLimit, py = leftLimit * slope + intercept;
                if (px > rightLimit) px = rightLimit, py = rightLimit * slope + intercept;
            };
            cut(x1, y1);
            cut(x2, y2);
        }
        if (rotation != 0) {
            // ROTATEXYAROUNDAB with the angle's cosine and sine taken once for the shape.
            turn(x1, y1);
            turn(x2, y2);
        }
        // When the step runner gives false, the remaining strokes are not drawn; strokes already
        // drawn stay.
        if (!kvr::plan::drawingStep(run, [&] { drawStroke(target, x1, y1, x2, y2, colour); })) return;
    }
}

}  // namespace Three_D
