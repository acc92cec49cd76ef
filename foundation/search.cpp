#include "search.h"

#include "NearestPointSearch.h"
#include "geomcalc.h"

namespace search {

int16_t findNearestPoint(double x, double y, const kvr::FlatArray<double>& X, const kvr::FlatArray<double>& Y,
                         const kvr::FlatArray<double>& Z, int32_t count, int16_t needsLevel, int32_t& result) {
    return kvr::detail::findNearestPoint(x, y, X, Y, Z, count, needsLevel, result);
}

void footOfPerpendicular(double x1, double y1, double x2, double y2, double px, double py, double& footX,
                         double& footY) {
    if (geomcalc::FNEQUALS(x1, x2)) {
        footX = x1;
        footY = py;
        return;
    }
    if (geomcalc::FNEQUALS(y1, y2)) {
        footX = px;
        footY = y1;
        return;
    }
    // The line's slope and intercept, taken relative to point 1 so that
    // survey-size coordinates keep their precision.
    double m, c;
    geomcalc::CALCSLOPEANDINTERCEPT(0, 0, x2 - x1, y2 - y1, m, c);
    const double lx = px - x1, ly = py - y1;
    const double e = m * ly + lx, f = m * m + 1;
    footY = y1 + (m * e + c) / f;
    footX = x1 + (e - c * m) / f;
}

}  // namespace search
