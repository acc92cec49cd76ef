#pragma once
// The series of a transition (radius times length constant) that the
// alignment and section-line geometry share.
#include <cmath>
#include <numbers>

namespace DesignStrings {

// Angle between the origin tangent and the chord to the point at signed
// distance dl, where the radius is r.
inline double chordAngle(double dl, double r) {
    const double a = dl / (2 * r);
    const double t = a * a * a / 105 + a / 3 + a * a * a * a * a / 5997;
    return std::atan(std::fabs(t));
}

// Distance along the origin tangent of the point at signed distance dl.
inline double alongTangent(double dl, double r) {
    const double r2 = r * r;
    return dl - dl * dl * dl / (40 * r2) + std::pow(dl, 5) / (3456 * r2 * r2);
}

// The angle from bearing `from` to bearing `to`, folded into -pi to pi.
inline double signedTurn(double to, double from) {
    const double full = 2 * std::numbers::pi;
    double d = std::fmod(to - from, full);
    if (d > full / 2) d -= full;
    if (d < -full / 2) d += full;
    return d;
}

// How many passes a search along a transition may make, by the size of its
// parameter (larger transitions are flatter and converge sooner).
int searchPassLimit(double transition);

// One pass of the search for the chainage of a point on a curve: from the
// curve point P1 with tangent bearing b1 and signed radius rho (the side of
// its centre given by `hand`), the point's offset and the step along the curve
// towards the point's foot, and the turn at the centre behind that step. A
// radius beyond 1e15 is a straight there: the step runs along the tangent.
struct CurveStep {
    double offset = 0, step = 0, turn = 0;
};
CurveStep curveStep(double p1E, double p1N, double b1, double rho, double hand, double E, double N);

}  // namespace DesignStrings
