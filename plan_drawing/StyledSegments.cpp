/*
 * Draws one plan segment in a line style made of repeated stroke shapes, and works out a line
 * width from the target's scale. drawStyledSegment clips the segment to the view, widened by a
 * tenth of the pattern length, then walks it in steps of pattern length plus gap and lays a
 * repetition at each step. `carry` holds how far the last repetition ran past the segment's end,
 * and the next call draws that remainder first, so calls must follow the segments in order along a
 * line. patternLength may be changed during a call but is put back when it returns.
 */
#include "StyledSegments.h"

#include <cmath>
#include <numbers>

#include "DrawingSteps.h"
#include "Errors.h"
#include "MATHSLIB.h"
#include "PlanDrawContext.h"
#include "PrinterObject.h"
#include "RenderEngineDrawScale.h"
#include "RtError.h"
#include "ScreenMetrics.h"
#include "Three_D.h"
#include "geomcalc.h"

namespace feature_Render {

namespace {

constexpr double Pi = std::numbers::pi;

// Gives the direction in [0, 2π); for (0,0) to (-1,-1) atan gives π/4 and the negative dx adds π,
// so 5π/4.
float directionOf(double x1, double y1, double x2, double y2) {
    if (geomcalc::FNEQUALS2(x2, x1, 1e-8)) return static_cast<float>(y2 > y1 ? Pi / 2 : 3 * Pi / 2);
    double theta = std::atan((y2 - y1) / (x2 - x1));
    if (x2 - x1 < 0)
        theta += Pi;
    else if (y2 - y1 < 0)
        theta += 2 * Pi;
    return static_cast<float>(theta);
}

// A plain run of line in the segment's colour: on the printer clipped to
// the view window, on a picture in its own units.
void plainRun(kvr::ui::DrawingSurface* target, double ax, double ay, double bx, double by, uint32_t colour) {
    // A null target means the printer.
    if (target) {
        target->Line(ax, ay, bx, by, colour);
        return;
    }
    kvr::plan::printerWorldLine(ax, ay, bx, by, colour);
}

// Puts the caller's pattern length back however the segment ends.
class PatternLengthKeeper {
public:
    explicit PatternLengthKeeper(float& length) : length_(length), kept_(length) {}
    ~PatternLengthKeeper() { length_ = kept_; }
    PatternLengthKeeper(const PatternLengthKeeper&) = delete;
    PatternLengthKeeper& operator=(const PatternLengthKeeper&) = delete;

private:
    float& length_;
    float kept_;
};

bool finite(std::initializer_list<double> values) {
    for (double v : values)
        if (!std::isfinite(v)) return false;
    return true;
}

}  // namespace

void drawStyledSegment(kvr::ui::DrawingSurface* target, double x1, double y1, double x2, double y2,
                       const std::vector<FeatFile::SymbolStroke>& strokes, int32_t firstStroke, int32_t lastStroke,
                       float& patternLength, float sizeStart, float sizeEnd, uint32_t colour, double& carry,
                       double gap) {
    // On a non-finite input nothing is drawn and carry is left as it was.
    if (!finite({x1, y1, x2, y2, patternLength, sizeStart, sizeEnd, carry, gap})) return;
    if (PlanDrawContext.colourOverride) colour = PlanDrawContext.overrideColour;
    const double w = patternLength / 10.0;
    double boxMinX, boxMinY, boxMaxX, boxMaxY, viewHeight;
    // The picture's lower edge is taken as ScaleTop + ScaleHeight and its upper as ScaleTop, as
    // when ScaleHeight is negative.
    if (target) {
        boxMinX = target->ScaleLeft() - w;
        boxMinY = target->ScaleTop() + target->ScaleHeight() - w;
        boxMaxX = target->ScaleLeft() + target->ScaleWidth() + w;
        boxMaxY = target->ScaleTop() + w;
        viewHeight = std::abs(target->ScaleHeight());
    } else {
        boxMinX = PlanDrawContext.viewMinX - w;
        boxMinY = PlanDrawContext.viewMinY - w;
        boxMaxX = PlanDrawContext.viewMaxX + w;
        boxMaxY = PlanDrawContext.viewMaxY + w;
        viewHeight = PlanDrawContext.viewMaxY - PlanDrawContext.viewMinY;
    }
    const double length = MATHSLIB::calcPlanDistance(x1, y1, x2, y2);
    // A zero-length segment also keeps directionOf from comparing equal points.
    if (!(length > 0)) return;
    const float theta = directionOf(x1, y1, x2, y2);
    double vx1, vy1, vx2, vy2;
    int32_t moved1, moved2;
    if (!geomcalc::LINEINTERSECTSBOX(boxMinX, boxMinY, boxMaxX, boxMaxY, x1, y1, x2, y2, vx1, vy1, vx2, vy2, moved1,
                                     moved2))
        return;
    // startD and endD are the distances along the segment where the visible part begins and ends.
    const double startD = MATHSLIB::calcPlanDistance(x1, y1, vx1, vy1);
    const double endD = length - MATHSLIB::calcPlanDistance(x2, y2, vx2, vy2);

    PatternLengthKeeper keeper(patternLength);
    // Both stroke indices 0 means no style: runs are drawn as plain lines.
    const bool styled = !(firstStroke == 0 && lastStroke == 0);
    // A style of one stroke lying on the line (or no style) with no space
    // between its repetitions draws as one unbroken run: it is drawn so over
    // the visible part, while the walk below still runs, without drawing, to
    // give the next segment the same carry as a style of many strokes would.
    // With a gap the repetitions are drawn one by one like any other style's.
    bool oneRun = false;
    if (firstStroke == lastStroke && gap <= 0) {
        bool onTheLine = firstStroke == 0;
        if (!onTheLine && firstStroke > 0 && static_cast<size_t>(firstStroke) < strokes.size()) {
            const auto& s = strokes[static_cast<size_t>(firstStroke)];
            onTheLine = s[1] == 0 && s[3] == 0;
        }
        oneRun = onTheLine;
    }

    // Every drawing call goes through drawingStep with this runner; a false result ends the
    // segment.
    Errors::StepRunner run("Drawing Line");
    auto pointAt = [&](double d, double& px, double& py) {
        px = x1 + (x2 - x1) * d / length;
        py = y1 + (y2 - y1) * d / length;
    };
    // Size grows linearly from sizeStart to sizeEnd; a size of 0 becomes a fortieth of the view
    // height, capped at the pattern length (view 400 high, pattern 6: 10 capped to 6).
    auto sizeAt = [&](double d) {
        float size = static_cast<float>(sizeStart + (sizeEnd - sizeStart) * d / length);
        if (size == 0) {
            size = static_cast<float>(viewHeight / 40);
            if (size > patternLength) size = patternLength;
        }
        return size;
    };
    const double step = patternLength + gap;
    // A step of 0 would never advance, and more than MaxRepetitions would be too many to tell
    // apart, so the visible part is one plain run and nothing is carried on.
    if (!(step > 0) || (endD - startD) / step >= double(MaxRepetitions)) {
        // Too dense to tell from a line, or a walk that cannot advance.
        kvr::plan::drawingStep(run, [&] { plainRun(target, vx1, vy1, vx2, vy2, colour); });
        carry = 0;
        return;
    }
    auto repetition = [&](double ax, double ay, int16_t anchor, float size, double leftTrim, double rightTrim) {
        Three_D::drawFeatureShape(target, strokes, firstStroke, lastStroke, ax, ay, anchor, 0, patternLength, size, 0,
                                  colour, theta, leftTrim, rightTrim);
    };
    if (oneRun) {
        const bool drawn = kvr::plan::drawingStep(run, [&] {
            if (!styled) {
                plainRun(target, vx1, vy1, vx2, vy2, colour);
                return;
            }
            const float pattern = patternLength;
            const float size = sizeAt(startD);
            // One repetition stretched over the whole visible part; the pattern length is put back
            // straight after.
            patternLength = static_cast<float>(endD - startD);
            repetition(vx1, vy1, 1, size, 0, 0);
            patternLength = pattern;
        });
        if (!drawn) return;
    }
    for (double d = startD; d <= endD; d += step) {
        const double d0 = d;
        // The pass: a repetition that overruns the segment's end, a whole
        // one, or the rest of the one begun on the previous segment.
        enum class Pass { Overrun, Whole, Rest } pass;
        // For length 10, pattern 4 and d0 8, over is 2, and that 2 is carried into the next
        // segment.
        const double over = patternLength + d0 - length, carried = carry;
        if (over > 0) {
            pass = Pass::Overrun;
            carry = over;
        } else if (carry <= 0 || carry >= patternLength) {
            pass = Pass::Whole;
            carry = 0;
        } else {
            pass = Pass::Rest;
            // The remainder ends at d0 + carry: with pattern 4, carry 2, gap 1 and d0 0, d becomes
            // -2, the piece spans 0 to 2 trimmed by 2 on the left, and the next step starts at 3.
            d = d0 - patternLength + carry;
            carry = 0;
        }
        // The single run is already drawn; the walk only keeps carry up to date.
        if (oneRun) continue;
        const double rest = d;
        const bool goOn = kvr::plan::drawingStep(run, [&] {
            const float size = sizeAt(d0);
            double px, py;
            pointAt(d0, px, py);
            if (pass == Pass::Overrun) {
                if (styled)
                    repetition(px, py, 1, size, 0, over);
                else
                    plainRun(target, px, py, x2, y2, colour);
            } else if (pass == Pass::Whole) {
                if (styled) {
                    repetition(px, py, 1, size, 0, 0);
                } else {
                    double ex, ey;
                    pointAt(d0 + patternLength, ex, ey);
                    plainRun(target, px, py, ex, ey, colour);
                }
            } else {
                double ex, ey;
                pointAt(rest + patternLength, ex, ey);
                if (styled)
                    repetition(ex, ey, 2, size, patternLength - carried, 0);
                else
                    plainRun(target, px, py, ex, ey, colour);
            }
        });
        if (!goOn) return;
    }
}

// Printer, with printer scale: printer pixels per inch times 0.1 times extentX per pixel; printer
// without it: fallback / 400; picture: screen pixels per inch times 10 times ScaleWidth per pixel.
double scaledLineWidth(kvr::ui::DrawingSurface* target, double extentX, double extentY, double nominal,
                       double fallback, bool usePrinterScale) {
    double w;
    auto divide = [](double num, double den) {
        // A zero divisor raises Overflow for 0 / 0 and DivisionByZero otherwise.
        if (den == 0) kvr::rt::raise(num == 0 ? kvr::rt::Overflow : kvr::rt::DivisionByZero);
        return num / den;
    };
    if (!target) {
        if (usePrinterScale) {
            double pixelsX = 0, pixelsY = 0;
            RenderEngine::CalcScaleForExtent(nullptr, 0, 0, extentX, extentY, pixelsX, pixelsY);
            w = divide(1440, kvr::ui::Printer().TwipsPerPixelX()) * 0.1 * divide(extentX, pixelsX);
        } else {
            w = fallback / 400;
        }
    } else {
        double pixelsX = 0, pixelsY = 0;
        RenderEngine::CalcScaleForExtent(target, 0, 0, extentX, extentY, pixelsX, pixelsY);
        w = divide(1440, kvr::ui::screenTwipsPerPixelX()) * 10 * divide(target->ScaleWidth(), pixelsX);
    }
    // A positive nominal clamps the width to [nominal / 2, 3 × nominal]: nominal 2 turns 0.5 into
    // 1 and 10 into 6.
    if (nominal > 0) {
        if (nominal / 2 > w) w = nominal / 2;
        if (w > 3 * nominal) w = 3 * nominal;
    }
    return w;
}

}  // namespace feature_Render
