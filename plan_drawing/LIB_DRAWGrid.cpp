// The coordinate grid, scale bars and datum label of LIB_DRAW.
#include <cmath>
#include <limits>

#include "Errors.h"
#include "Interaction.h"
#include "LIB_DRAW.h"
#include "LIB_STRG.h"
#include "PlanSupport.h"
#include "RtFormat.h"
#include "RtNumber.h"

namespace LIB_DRAW {

// Extent 350 becomes 3.5 after two divisions, rounds to 4 and gives 10^1*4 = 40. Extent 5 gives
// 0.5 and so returns 1.
double automaticGridInterval(double extent) {
    double v = std::abs(extent);
    // An infinite or NaN extent would never leave the loop below, so it gets 1 at once.
    if (!std::isfinite(v)) return 1;
    int i = 0;
    while (v >= 10) {
        v /= 10;
        ++i;
    }
    v = std::nearbyint(v);
    const double interval = std::pow(10.0, i - 1) * v;
    return interval < 1 ? 1 : interval;
}

std::string gridQuestionText(int64_t countX, int64_t countY) {
    std::string text = "Scaling and grid interval are such that";
    if (countX >= 100) text += " " + std::to_string(countX) + " grid lines are required in the x direction";
    // " and" joins the two clauses only when both counts are mentioned.
    if (countX >= 100 && countY >= 100) text += " and";
    if (countY >= 100) text += " " + std::to_string(countY) + " grid lines are required in the y direction";
    text += "." + LineBreak + "Check grid interval and all coordinates." + LineBreak + LineBreak +
            "Are you sure that you want to draw the grid?";
    return text;
}

namespace {

// A line count as a whole number, halves to even; one too large for 16 bits
// counts as 32767 (so as 100 or more).
int64_t lineCount(double extent, double interval) {
    const double n = std::nearbyint(extent / interval);
    // A NaN quotient counts as 0, and anything above 32767, infinity included, counts as 32767.
    if (!(n <= 32767.0)) return n != n ? 0 : 32767;
    return n < -32768.0 ? -32768 : static_cast<int64_t>(n);
}

// Stepping along one axis from `start` by `step` towards `edge` in the axis's
// direction `dir`: it only runs when the step is non-zero and points the way
// the axis runs, and it stops when a step no longer moves the position.
struct Axis {
    double step, edge, dir;
    // A step pointing against the axis direction, or a zero step, would never reach the edge, so
    // no stepping happens.
    bool steppable() const { return dir != 0 && std::isfinite(step) && step != 0 && (step > 0) == (dir > 0); }
    bool within(double v) const { return dir > 0 ? v <= edge : v >= edge; }
};

template <class F>
double stepAlong(const Axis& axis, double start, F&& each, bool alsoAtMostEdge = false) {
    double v = start;
    if (!axis.steppable()) return v;
    // With alsoAtMostEdge, each position must also be at most the edge, whichever way the axis
    // runs. The nested cross loops use this.
    while (axis.within(v) && (!alsoAtMostEdge || v <= axis.edge)) {
        each(v);
        const double next = v + axis.step;
        // A step too small to change a large position would loop forever, so it ends here.
        if (next == v) break;
        v = next;
    }
    // Returns the first position not drawn, one step past the last line. The caller takes one step
    // back for lastX and lastY.
    return v;
}

}  // namespace

void drawGrid(DrawingSurface& target, int16_t xBarCorner, bool sameInterval, int16_t yBarCorner, bool showDatum,
              const std::string& units, int16_t gridStyle, double xInterval, double yInterval, bool snapToInterval,
              uint32_t gridColour, const double& verticalScale,
              const std::function<bool(int64_t, int64_t)>& confirmManyLines) {
    // Each run.step reports failure by returning false, and the drawing ends there.
    Errors::StepRunner run("Draw grid lines");
    const int oldWidth = target.DrawWidth(), oldMode = target.DrawMode();
    const uint32_t oldColour = target.ForeColor();
    auto restore = [&] {
        target.setDrawWidth(oldWidth);
        target.setDrawMode(oldMode);
        target.setForeColor(oldColour);
    };
    target.setDrawWidth(1);
    target.setDrawMode(13);
    target.setForeColor(gridColour);

    const double left = target.ScaleLeft(), right = target.ScaleLeft() + target.ScaleWidth();
    const double top = target.ScaleTop(), bottom = target.ScaleTop() + target.ScaleHeight();
    // With a y-upward picture ScaleHeight is negative, so sy is positive. The intervals are signed
    // to step from left to right and from bottom to top.
    const double sx = kvr::plan::sign(right - left), sy = kvr::plan::sign(top - bottom);

    double xi, yi;
    // Automatic intervals are used only when both given ones are zero. A single zero keeps that
    // axis from stepping at all.
    if (xInterval == 0 && yInterval == 0) {
        xi = automaticGridInterval(right - left);
        yi = sameInterval ? xi : automaticGridInterval(top - bottom);
        xi *= sx;
        yi *= sy;
    } else {
        xi = xInterval;
        yi = yInterval;
        // Only positive given intervals are counted. A 1000-unit width at interval 5 needs 200
        // lines and so asks first.
        const int64_t nX = xi > 0 ? lineCount(right - left, xi) : 0;
        const int64_t nY = yi > 0 ? lineCount(std::abs(top - bottom), yi) : 0;
        if (nX >= 100 || nY >= 100) {
            // The message box defaults to its second button, so pressing Enter declines.
            const bool yes = confirmManyLines
                                 ? confirmManyLines(nX, nY)
                                 : kvr::ui::msgBox(gridQuestionText(nX, nY),
                                                   kvr::ui::vbYesNo | kvr::ui::vbExclamation | kvr::ui::vbDefaultButton2,
                                                   "Draw Grid") == kvr::ui::vbYes;
            if (!yes) {
                restore();
                return;
            }
        }
    }

    // ScaleHeight is negative in world scale, so these are positive. The longer arm marks the line
    // through 0, the shorter one every other line.
    const double hA = -target.ScaleHeight() / 20, hB = -target.ScaleHeight() / 30;
    // With sameInterval, the horizontal arms take the height-based lengths as well.
    const double wA = sameInterval ? hA : target.ScaleWidth() / 40;
    const double wB = sameInterval ? hB : target.ScaleWidth() / 50;

    double x0, y0;
    if (snapToInterval) {
        // The first multiple strictly above the edge: left 123 with interval 50 gives 150, and
        // left 100 also gives 150. The float cast lowers precision for large quotients.
        x0 = (std::floor(static_cast<float>(left / xi)) + 1) * xi;
        y0 = (std::floor(static_cast<float>(bottom / yi)) + 1) * yi;
    } else {
        x0 = left + xi;
        y0 = bottom + yi;
    }

    const Axis ax{xi, right, sx}, ay{yi, top, sy};
    double x = 0, y = 0;
    auto line = [&](double x1, double y1, double x2, double y2) { target.Line(x1, y1, x2, y2); };
    if (!run.step([&] {
            switch (gridStyle) {
            case 1:
                // Crosses are drawn as every vertical arm first and then every horizontal arm,
                // each crossing in two strokes.
                x = stepAlong(ax, x0, [&](double gx) {
                    const double armV = gx == 0 ? hA : hB;
                    y = stepAlong(ay, y0, [&](double gy) { line(gx, gy - armV / 2, gx, gy + armV / 2); }, true);
                });
                y = stepAlong(ay, y0, [&](double gy) {
                    const double armH = gy == 0 ? wA : wB;
                    x = stepAlong(ax, x0, [&](double gx) { line(gx - armH / 2, gy, gx + armH / 2, gy); }, true);
                });
                break;
            case 2:
                x = stepAlong(ax, x0, [&](double gx) {
                    const double armV = gx == 0 ? hA : hB;
                    // Border ticks point inward from the bottom and top edges, and from the left
                    // and right edges below.
                    line(gx, bottom, gx, bottom + armV);
                    line(gx, top, gx, top - armV);
                });
                y = stepAlong(ay, y0, [&](double gy) {
                    const double armH = gy == 0 ? wA : wB;
                    line(left, gy, left + armH, gy);
                    line(right, gy, right - armH, gy);
                });
                break;
            case 3:
                x = stepAlong(ax, x0, [&](double gx) { line(gx, bottom, gx, top); });
                y = stepAlong(ay, y0, [&](double gy) { line(left, gy, right, gy); });
                break;
            default: break;
            }
        }))
        return;
    double lastX = x - xi, lastY = y - yi;

    // Text with its top-left corner at (tx, ty).
    auto label = [&](double tx, double ty, const std::string& text) {
        target.setCurrentX(tx);
        target.setCurrentY(ty);
        target.Print(text);
    };
    // Divides an interval by 10 until it is below the extent.
    auto shrink = [](double interval, double extent) {
        interval /= 10;
        for (int k = 0; k < 400 && extent <= interval; ++k) interval /= 10;
        return interval;
    };
    auto barText = [&](double interval) { return " " + kvr::rt::CStr(std::abs(interval)) + " " + units; };

    if (xBarCorner > 0 && !run.step([&] {
            // The first grid line is inside but the next step passes the edge, so a full interval
            // bar would not fit. Left 0, right 100 and snapped x0 60 at interval 60 shrink the bar
            // to 6, starting wA in from the left.
            if ((xi > 0 && x0 < right && x0 + xi > right) || (xi < 0 && x0 > right && x0 + xi < right)) {
                xi = shrink(xi, std::abs(right - left));
                x0 = left + wA;
                lastX = right - wA;
            }
            const std::string text = barText(xi);
            // The bars use a thicker pen, and restore sets the saved width back at the end.
            target.setDrawWidth(4);
            // Text hangs down from its top-left corner, so this puts its bottom hB above the
            // bottom edge.
            const double below = bottom + hB + std::abs(target.TextHeight(text));
            switch (xBarCorner) {
            // The comma operator draws the bar and then its label within one case.
            case 1: line(x0, bottom, x0 + xi, bottom), label(x0, below, text); break;
            case 2: line(lastX, bottom, lastX - xi, bottom), label(lastX, below, text); break;
            case 3: line(x0, top, x0 + xi, top), label(x0, top - hB, text); break;
            case 4: line(lastX, top, lastX - xi, top), label(lastX, top - hB, text); break;
            default: break;
            }
        }))
        return;

    if (yBarCorner > 0 && !run.step([&] {
            if ((yi > 0 && y0 < top && y0 + yi > top) || (yi < 0 && y0 > top && y0 + yi < top)) {
                yi = shrink(yi, std::abs(top - bottom));
                y0 = bottom + hA;
                lastY = top - hA;
            }
            const std::string text = barText(yi);
            target.setDrawWidth(4);
            switch (yBarCorner) {
            case 1: line(left, y0, left, y0 + yi), label(left + wB, y0 + yi / 2, text); break;
            // Labels at the right edge are right-aligned by their measured width plus a gap of wB.
            case 2: line(right, y0, right, y0 + yi), label(right - target.TextWidth(text) - wB, bottom + yi / 2, text); break;
            case 3: line(left, lastY, left, lastY - yi), label(left + wB, top - yi / 2, text); break;
            case 4: line(right, lastY, right, lastY - yi), label(right - target.TextWidth(text) - wB, top - yi / 2, text); break;
            default: break;
            }
        }))
        return;

    if (showDatum && !run.step([&] {
            // The bottom edge is divided by verticalScale unless it or the scale is zero, then
            // shown to three decimals.
            const double v = (verticalScale == 0 || bottom == 0) ? bottom : bottom / verticalScale;
            const std::string text = "Datum: " + kvr::rt::Format(v, "##0.000");
            label(right - target.TextWidth(text) - wA, bottom + hB + std::abs(target.TextHeight(text)), text);
        }))
        return;

    // The saved pen width, mode and colour come back only when every step has succeeded.
    restore();
}

}  // namespace LIB_DRAW
