#include "CalcArc.h"

#include <cmath>

#include "Algi.h"
#include "MATHSLIB.h"
#include "geomcalc.h"

namespace Lib_DWGImport {

void Calc_Arc(double sX, double sY, double eX, double eY, double cX, double cY, double step, double radius,
              bool clockwise, double length, std::vector<double>& X, std::vector<double>& Y, int32_t& count) {
    const double R = clockwise ? radius : -radius;
    double b1, b2, d;
    MATHSLIB::calcBearingDistance(cX, cY, sX, sY, b1, d, 0);
    MATHSLIB::calcBearingDistance(cX, cY, eX, eY, b2, d, 0);
    // The swept angle from the start's bearing to the end's, in the arc's sense.
    const double sweep = R < 0 ? geomcalc::FNANGLE(b1, b2) : geomcalc::FNANGLE(b2, b1);
    const double A = std::abs(R) * sweep;
    double chord;
    MATHSLIB::calcBearingDistance(sX, sY, eX, eY, chord, d, 0);
    double t = R < 0 ? chord + sweep / 2 : chord - sweep / 2;
    if (t < 0) t += Algi::TwoPi;
    if (t > Algi::TwoPi) t -= Algi::TwoPi;
    X.assign(101, 0);
    Y.assign(101, 0);
    count = 0;
    if (A == 0 && length == 0) return;
    auto add = [&](double x, double y) {
        ++count;
        if (size_t(count) >= X.size()) {
            X.resize(size_t(count) + 100);
            Y.resize(size_t(count) + 100);
        }
        X[size_t(count)] = x;
        Y[size_t(count)] = y;
    };
    if (!(step > 0)) {
        // No step can be taken: the arc's two ends.
        add(sX, sY);
        add(eX, eY);
        return;
    }
    for (double dist = 0; count < MaxCalcArcPoints;) {
        double x, y, r = R, b;
        Algi::SpiralPointAtDistance(dist, 0, 0, sX, sY, t, R, R, 0, x, y, r, b);
        add(x, y);
        dist += step;
        if (dist > length || dist > A) break;
    }
}

}  // namespace Lib_DWGImport
