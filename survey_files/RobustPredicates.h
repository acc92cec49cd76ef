#pragma once
// Exact signs of the two plane tests the triangulation decides by: the turn of
// three points and the position of a point against the circle through three
// others. A floating-point evaluation answers when its error bound allows;
// otherwise the determinant is evaluated exactly with expansion arithmetic, so
// that large and cocircular inputs always get consistent answers.
#include <cmath>

namespace kvr::robust {

namespace detail {
constexpr double Eps = 1.1102230246251565e-16;  // 2^-53
constexpr double OrientBound = (3.0 + 16.0 * Eps) * Eps;
constexpr double InCircleBound = (10.0 + 96.0 * Eps) * Eps;
int orientExact(double ax, double ay, double bx, double by, double cx, double cy);
int incircleExact(double ax, double ay, double bx, double by, double cx, double cy, double dx, double dy);
}  // namespace detail

// +1 when a, b, c turn anticlockwise (X east, Y north), -1 clockwise, 0 collinear.
inline int orient2d(double ax, double ay, double bx, double by, double cx, double cy) {
    const double detLeft = (ax - cx) * (by - cy);
    const double detRight = (ay - cy) * (bx - cx);
    const double det = detLeft - detRight;
    const double bound = detail::OrientBound * (std::abs(detLeft) + std::abs(detRight));
    if (det > bound) return 1;
    if (-det > bound) return -1;
    if (detLeft == 0.0 && detRight == 0.0) return 0;
    return detail::orientExact(ax, ay, bx, by, cx, cy);
}

// +1 when d lies inside the circle through a, b, c taken anticlockwise, -1
// outside, 0 on it. For a clockwise a, b, c the sign is reversed.
inline int incircle(double ax, double ay, double bx, double by, double cx, double cy, double dx, double dy) {
    const double adx = ax - dx, ady = ay - dy;
    const double bdx = bx - dx, bdy = by - dy;
    const double cdx = cx - dx, cdy = cy - dy;
    const double bdxcdy = bdx * cdy, cdxbdy = cdx * bdy;
    const double cdxady = cdx * ady, adxcdy = adx * cdy;
    const double adxbdy = adx * bdy, bdxady = bdx * ady;
    const double alift = adx * adx + ady * ady;
    const double blift = bdx * bdx + bdy * bdy;
    const double clift = cdx * cdx + cdy * cdy;
    const double det = alift * (bdxcdy - cdxbdy) + blift * (cdxady - adxcdy) + clift * (adxbdy - bdxady);
    const double permanent = (std::abs(bdxcdy) + std::abs(cdxbdy)) * alift +
                             (std::abs(cdxady) + std::abs(adxcdy)) * blift +
                             (std::abs(adxbdy) + std::abs(bdxady)) * clift;
    const double bound = detail::InCircleBound * permanent;
    if (det > bound) return 1;
    if (-det > bound) return -1;
    return detail::incircleExact(ax, ay, bx, by, cx, cy, dx, dy);
}

}  // namespace kvr::robust
