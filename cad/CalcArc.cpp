#include "CalcArc.h"

#include <numbers>

#include "Algi.h"
#include "geomcalc.h"

namespace Lib_DWGImport {

namespace {

// The bearing from point 1 to point 2, as MATHSLIB::calcBearingDistance
// finds it (without the distance).
double bearingOf(double E1, double N1, double E2, double N2) {
    const double dE = E2 - E1, dN = N2 - N1;
    if (dN == 0) return dE >= 0 ? MATHSLIB::PI_2 : MATHSLIB::PI3_2;
    double b = std::atan(dE / dN) - MATHSLIB::PI;
    if (dN > 0) b += MATHSLIB::PI;
    if (b < 0) b += MATHSLIB::TWO_PI;
    return b;
}

// The angle from b round to a, in [0, 2 pi), as geomcalc::FNANGLE finds it:
// the remainder of a difference already less than a turn is the difference
// itself, so only a larger one (or one that is no number) is divided.
double angleFrom(double a, double b) {
    constexpr double Turn = 2 * std::numbers::pi;
    double r = a - b;
    if (!(std::abs(r) < Turn)) r = std::fmod(r, Turn);
    if (r < 0) r += Turn;
    if (r >= Turn) r -= Turn;
    if (r < 0) r = 0;
    return r;
}

}  // namespace

ArcWalk::ArcWalk(double sX, double sY, double eX, double eY, double cX, double cY, double step, double radius,
                 bool clockwise, double length)
    : sX_(sX), sY_(sY), eX_(eX), eY_(eY), step_(step), R_(clockwise ? radius : -radius) {
    const double b1 = bearingOf(cX, cY, sX, sY), b2 = bearingOf(cX, cY, eX, eY);
    // The swept angle from the start's bearing to the end's, in the arc's sense.
    const double sweep = R_ < 0 ? angleFrom(b1, b2) : angleFrom(b2, b1);
    const double A = std::abs(R_) * sweep;
    const double chord = bearingOf(sX, sY, eX, eY);
    // The tangent's bearing at the start.
    double t = R_ < 0 ? chord + sweep / 2 : chord - sweep / 2;
    if (t < 0) t += Algi::TwoPi;
    if (t > Algi::TwoPi) t -= Algi::TwoPi;
    t_ = t;
    startExact_ = sX != 0 && sY != 0 && std::isfinite(2 * R_) && std::isfinite(t);
    if (A == 0 && length == 0) return;
    if (!(step > 0)) {
        // No step can be taken: the arc's two ends.
        ends_ = true;
        count_ = 2;
        return;
    }
    // The distances summed as the points are made, so that each point's is
    // the very number it is made at.
    for (double dist = 0; count_ < MaxCalcArcPoints;) {
        ++count_;
        dist += step;
        if (dist > length || dist > A) break;
    }
}

void Calc_Arc(double sX, double sY, double eX, double eY, double cX, double cY, double step, double radius,
              bool clockwise, double length, std::vector<double>& X, std::vector<double>& Y, int32_t& count) {
    const ArcWalk walk(sX, sY, eX, eY, cX, cY, step, radius, clockwise, length);
    count = walk.count();
    // Slots 0 to 100, then 100 more at a time past the last point.
    size_t size = 101;
    while (size <= size_t(count)) size += 100;
    if (X.size() != size) X.resize(size);
    if (Y.size() != size) Y.resize(size);
    double *const x = X.data(), *const y = Y.data();
    walk.forEach([&](int32_t i, double px, double py) { x[i] = px, y[i] = py; });
}

}  // namespace Lib_DWGImport
