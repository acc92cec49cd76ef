#include "SectionTris32.h"

#include <cmath>
#include <utility>

#include "MATHSLIB.h"
#include "geomcalc.h"

namespace SectionTris32 {

double planeLevel(double xa, double ya, double za, double xb, double yb, double zb, double xc, double yc, double zc,
                  double x, double y) {
    auto sq = [](double dx, double dy) { return dx * dx + dy * dy; };
    // With an obtuse angle at B, turn the labels once (all three together) so
    // that the angle at B is not obtuse.
    if (sq(xc - xb, yc - yb) + sq(xb - xa, yb - ya) - sq(xa - xc, ya - yc) < 0) {
        const double x0 = xa, y0 = ya, z0 = za;
        xa = xb, ya = yb, za = zb;
        xb = xc, yb = yc, zb = zc;
        xc = x0, yc = y0, zc = z0;
    }
    const double N = MATHSLIB::calcPlanDistance(xb, yb, xc, yc);
    double h = std::abs(geomcalc::FNPERPENDICULAR(xb, yb, xc, yc, xa, ya));
    if (h == 0) h = 0.00001;
    const double r = MATHSLIB::safeSqr(std::abs(sq(xa - xb, ya - yb) - h * h));
    const double v = std::abs(geomcalc::FNPERPENDICULAR(xb, yb, xc, yc, x, y));
    const double w = MATHSLIB::safeSqr(std::abs(sq(x - xb, y - yb) - v * v));
    const double n = N == 0 ? 0.00001 : N;
    const double d = zc - zb;
    return v * (za - (zb + d * r / n)) / h + (zb + d * w / n);
}

int16_t interpolateTriangleLevel(int32_t tri, const kvr::FlatArray<double>& X, const kvr::FlatArray<double>& Y,
                                 const kvr::FlatArray<double>& Z, const kvr::FlatArray3<int32_t>& EdTri, double x,
                                 double y, double& level) {
    const int32_t a = EdTri.at(tri, 1), b = EdTri.at(tri, 2), c = EdTri.at(tri, 3);
    if (a == b || b == c || a == c) {
        level = Z.at(a);
        return geomcalc::True;
    }
    level = planeLevel(X.at(a), Y.at(a), Z.at(a), X.at(b), Y.at(b), Z.at(b), X.at(c), Y.at(c), Z.at(c), x, y);
    return geomcalc::True;
}

}  // namespace SectionTris32
