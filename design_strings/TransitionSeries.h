#pragma once
// The series of a transition (radius times length constant) that the
// alignment and section-line geometry share.
#include <cmath>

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
    const double full = 6.28318530717958;
    double d = std::fmod(to - from, full);
    if (d > full / 2) d -= full;
    if (d < -full / 2) d += full;
    return d;
}

}  // namespace DesignStrings
