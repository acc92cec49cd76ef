#include "MATHLIB3.h"

#include <cmath>

#include "MATHSLIB.h"
#include "geomcalc.h"

namespace MATHLIB3 {

using geomcalc::truth;

int16_t isInCircumcircle(double x1, double y1, double x2, double y2, double x3, double y3, double xp, double yp) {
    // Worked relative to point 1: the same circle, without the loss of the
    // millimetres that squares of survey-size coordinates would cost.
    const double ox = x1, oy = y1;
    x1 = 0, y1 = 0, x2 -= ox, y2 -= oy, x3 -= ox, y3 -= oy, xp -= ox, yp -= oy;
    const double det = (x2 - x1) * (y3 - y2) - (y2 - y1) * (x3 - x2);
    if (det == 0) return geomcalc::True;
    const double S1 = x1 * x1 + y1 * y1, S2 = x2 * x2 + y2 * y2, S3 = x3 * x3 + y3 * y3;
    const double cy = ((x2 - x1) * (S3 - S2) / 2 - (S2 - S1) * (x3 - x2) / 2) / det;
    const double cx = (x2 - x1) != 0 ? ((S2 - S1) / 2 - cy * (y2 - y1)) / (x2 - x1)
                                     : ((S3 - S2) / 2 - cy * (y3 - y2)) / (x3 - x2);
    const double R = MATHSLIB::calcPlanDistance(cx, cy, x1, y1);
    return truth(MATHSLIB::calcPlanDistance(cx, cy, xp, yp) < R);
}

int16_t bothAnglesReflex(double xa, double ya, double xb, double yb, double xc, double yc, double xd, double yd) {
    return truth(geomcalc::FNLINEANGLE(xa, ya, xb, yb, xc, yc) > MATHSLIB::PI &&
                 geomcalc::FNLINEANGLE(xc, yc, xd, yd, xa, ya) > MATHSLIB::PI);
}

int16_t isClockwiseTurn(double a, double b) {
    const double d = b - a;
    if (std::abs(d) > MATHSLIB::PI) return truth(d < 0);
    return truth(d > 0);
}

namespace {

int16_t pointInPolygon(const kvr::BoundedArray2<double>& polygon, int32_t n, bool useBox, double minX, double minY,
                       double maxX, double maxY, double xp, double yp, bool inclusive) {
    if (useBox && (xp < minX || xp > maxX || yp < minY || yp > maxY)) return geomcalc::False;
    if (n < 2) return geomcalc::False;
    int32_t crossings = 0;
    for (int32_t i = 1; i <= n; ++i) {
        const int32_t j = i == 1 ? n : i - 1;
        const double xj = polygon.at(1, j) - xp, yj = polygon.at(2, j) - yp;
        const double xi = polygon.at(1, i) - xp, yi = polygon.at(2, i) - yp;
        if (inclusive && ((xj == 0 && yj == 0) || (xi == 0 && yi == 0))) return geomcalc::True;
        if ((yj > 0) != (yi > 0)) {
            const double x = (yj * xi - xj * yi) / (yj - yi);
            if (x > 0) ++crossings;
        }
    }
    return truth(crossings % 2 == 1);
}

}  // namespace

int16_t isPointInPolygon(const kvr::BoundedArray2<double>& polygon, int32_t vertexCount, int16_t useBox, double minX,
                         double minY, double maxX, double maxY, double xp, double yp) {
    return pointInPolygon(polygon, vertexCount, useBox != 0, minX, minY, maxX, maxY, xp, yp, false);
}

int16_t isPointInPolygonInclusive(const kvr::BoundedArray2<double>& polygon, int32_t vertexCount, int16_t useBox,
                                  double minX, double minY, double maxX, double maxY, double xp, double yp) {
    return pointInPolygon(polygon, vertexCount, useBox != 0, minX, minY, maxX, maxY, xp, yp, true);
}

}  // namespace MATHLIB3
