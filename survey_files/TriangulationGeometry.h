#pragma once
// The geometry calls of the triangulation, in one place: the in-house
// library's equality and on-line tests, the plan distance and the neighbour
// search of the section code, with the truth values as bool.
#include <cmath>
#include <cstdint>

#include "DTM_TRIANGLE.h"
#include "MATHSLIB.h"
#include "PagedArray.h"
#include "geomcalc.h"

namespace REMODEL::geo {

inline bool FNEQUALS2(double a, double b, double tol) { return geomcalc::FNEQUALS2(a, b, tol) != 0; }

inline double calcPlanDistance(double x1, double y1, double x2, double y2) {
    return MATHSLIB::calcPlanDistance(x1, y1, x2, y2);
}

// 0 within tol of the line 1-2, +1 right of the directed line 1 -> 2, -1 left.
// The point location asks this for every edge it passes; a point clearly off
// the line (farther than tol even measured along the longer way round, with a
// margin) is answered here from the sign alone, every other from the library.
inline int FNONLINE3(double x1, double y1, double x2, double y2, double xp, double yp, double tol) {
    const double dx = x2 - x1, dy = y2 - y1;
    const double cross = dx * (yp - y1) - dy * (xp - x1);
    const double far = 1.000001 * tol * (std::abs(dx) + std::abs(dy));
    if (cross > far) return -1;
    if (cross < -far) return 1;
    return geomcalc::FNONLINE3(x1, y1, x2, y2, xp, yp, tol);
}

// P on the segment 1-2 within tol.
inline bool FNONLINE2(double x1, double y1, double x2, double y2, double xp, double yp, double tol, double) {
    return geomcalc::FNONLINE2(x1, y1, x2, y2, xp, yp, tol, geomcalc::False) != 0;
}

// P on the segment 1-2 within the library's own tolerance.
inline bool FNONLINE(double x1, double y1, double x2, double y2, double xp, double yp) {
    return geomcalc::FNONLINE(x1, y1, x2, y2, xp, yp) != 0;
}

// The section code's neighbour search, here in line: every swap asks it.
// The column of triangle's neighbour list that holds target (column 3 when
// none does, with notFound set); for triangle 0 nothing is searched.
inline void findNeighbourSide(const kvr::PagedArray3<int32_t>& EdAdj, int32_t triangle, int32_t target,
                              int16_t& column, bool& notFound) {
    notFound = false;
    if (triangle == 0) return;
    int16_t side = 1;
    while (side < 3 && EdAdj.at(triangle, side) != target) ++side;
    column = side;
    notFound = EdAdj.at(triangle, side) != target;
}

}  // namespace REMODEL::geo
