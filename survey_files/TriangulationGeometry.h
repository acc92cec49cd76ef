#pragma once
// The geometry calls of the triangulation, in one place: the in-house
// library's equality and on-line tests, the plan distance, and the neighbour
// search of the section code. PENDING-GEOM: these forward to the geometry
// library once it is on main; until then they are evaluated here.
#include <cmath>
#include <cstdint>

#include "PagedArray.h"

namespace REMODEL::geo {

// True when abs(a - b) is within tol.
inline bool FNEQUALS2(double a, double b, double tol) { return std::abs(a - b) <= tol; }

inline double calcPlanDistance(double x1, double y1, double x2, double y2) { return std::hypot(x2 - x1, y2 - y1); }

// 0 when P lies within tol of the line through 1 and 2; +1 when it lies to
// the right of the directed line 1 -> 2, -1 to the left.
inline int FNONLINE3(double x1, double y1, double x2, double y2, double xp, double yp, double tol) {
    const double dx = x2 - x1, dy = y2 - y1;
    const double cross = dx * (yp - y1) - dy * (xp - x1);
    const double len2 = dx * dx + dy * dy;
    if (len2 > 0 ? cross * cross <= tol * tol * len2 : (xp - x1) * (xp - x1) + (yp - y1) * (yp - y1) <= tol * tol)
        return 0;
    return cross < 0 ? 1 : -1;
}

// True when P lies on the segment 1-2 within tol.
inline bool FNONLINE2(double x1, double y1, double x2, double y2, double xp, double yp, double tol, double) {
    const double dx = x2 - x1, dy = y2 - y1;
    const double len2 = dx * dx + dy * dy;
    double t = len2 > 0 ? ((xp - x1) * dx + (yp - y1) * dy) / len2 : 0.0;
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    return std::hypot(x1 + t * dx - xp, y1 + t * dy - yp) <= tol;
}

// True when P lies on the segment 1-2 within the library's own tolerance.
inline bool FNONLINE(double x1, double y1, double x2, double y2, double xp, double yp) {
    return FNONLINE2(x1, y1, x2, y2, xp, yp, 1e-4, 0.0);
}

// The column (1 to 3) of triangle's neighbours that holds target, searching
// 1, 2, 3 and stopping at 3; notFound when that column does not hold it.
inline void findNeighbourSide(const kvr::PagedArray3<int32_t>& EdAdj, int32_t triangle, int32_t target,
                              int16_t& column, bool& notFound) {
    notFound = false;
    if (triangle == 0) return;
    for (column = 1; column < 3; ++column)
        if (EdAdj.at(triangle, column) == target) break;
    notFound = EdAdj.at(triangle, column) != target;
}

}  // namespace REMODEL::geo
