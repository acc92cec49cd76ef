/*
 * Applies a stack of block insert transforms to points, radii and texts, walking from the
 * innermost insert outwards and keeping angles within 0..2 pi.
 */
#include "CadInsertTransforms.h"

#include <cmath>

#include "Errors.h"
#include "geomcalc.h"

namespace Lib_DWGImport {

namespace {
// This is the highest slot that may be read: count clamped to the stack's last index. A count of 5
// on a stack of three slots reads slots 2 and 1 only.
int32_t usable(const InsertStack& transforms, int32_t count) {
    const int32_t top = static_cast<int32_t>(transforms.size()) - 1;
    return count < top ? count : top;
}
void fixScales(DWG_Block& t) {
    if (t.Scale_X == 0) t.Scale_X = 1;
    if (t.Scale_Y == 0) t.Scale_Y = 1;
}
// The X scale is used whenever it is not 1, and the Y scale only when X is 1. With scales 2 and 3,
// a radius of 1 becomes 2.
double scaled(double v, const DWG_Block& t) {
    if (t.Scale_X != 1) return v * t.Scale_X;
    if (t.Scale_Y != 1) return v * t.Scale_Y;
    return v;
}
}  // namespace

double wrapTwoPi(double angle) {
    if (!std::isfinite(angle)) return angle;
    // Example: 7 becomes 7 - 2 pi, about 0.717, and -1 becomes -1 + 2 pi, about 5.283. The two
    // checks after the subtraction catch rounding that leaves the result just outside the range.
    if (angle > CadTwoPi || angle < 0) {
        // Whole turns at once, so that a huge angle does not loop for ever.
        angle -= std::floor(angle / CadTwoPi) * CadTwoPi;
        if (angle < 0) angle += CadTwoPi;
        if (angle > CadTwoPi) angle -= CadTwoPi;
    }
    return angle;
}

void ScaleAndRotate(InsertStack& transforms, int32_t count, double x, double y, double radius, double& outX,
                    double& outY, double& outRadius) {
    Errors::StepRunner run("Scale and Rotate");
    for (int32_t k = usable(transforms, count); k >= 1; --k) {
        DWG_Block& t = transforms[static_cast<size_t>(k)];
        // A step that reports failure ends the walk, and the values reached so far are returned
        // without the outer inserts applied.
        if (!run.step([&] {
                fixScales(t);
                radius = scaled(radius, t);
                // Example: scales 2, insertion point (10, 5) and no angle take point (1, 1) with
                // radius 3 to (12, 7) with radius 6.
                x = x * t.Scale_X + t.ipx;
                y = y * t.Scale_Y + t.ipy;
                if (t.Angle != 0) {
                    double a = t.Angle;
                    if (t.Clockwise) {
                        a += CadPi;
                        if (a > CadTwoPi) a -= CadTwoPi;
                    }
                    geomcalc::ROTATEXYAROUNDAB(x, y, static_cast<float>(a), t.ipx, t.ipy, x, y);
                }
            }))
            break;
    }
    outX = x;
    outY = y;
    outRadius = radius;
}

void ScaleText(InsertStack& transforms, int32_t count, double x, double y, double height, double rotation,
               double& outX, double& outY, double& outHeight, double& outRotation) {
    Errors::StepRunner run("Scale Text");
    for (int32_t k = usable(transforms, count); k >= 1; --k) {
        DWG_Block& t = transforms[static_cast<size_t>(k)];
        if (!run.step([&] {
                fixScales(t);
                height = scaled(height, t);
                x = x * t.Scale_X + t.ipx;
                y = y * t.Scale_Y + t.ipy;
                rotation = wrapTwoPi(rotation + t.Angle);
                if (t.Angle != 0) geomcalc::ROTATEXYAROUNDAB(x, y, static_cast<float>(t.Angle), t.ipx, t.ipy, x, y);
            }))
            break;
    }
    outX = x;
    outY = y;
    outHeight = height;
    outRotation = wrapTwoPi(rotation);
}

}  // namespace Lib_DWGImport
