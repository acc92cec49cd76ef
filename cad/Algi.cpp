/*
 * Works out the plan geometry of alignment elements, built on MATHSLIB's bearing-distance and
 * polar-point calls (both passed 0 as their last argument). SpiralPointAtDistance finds a point
 * from a chord out of the element's start: along b0 for a straight, 2R sin(h) for an arc, and a
 * series approximation for a spiral. It then applies any offset square to the tangent.
 * PointToChainageOffset solves the inverse problem. It projects onto a straight, measures the
 * angle about the centre for an arc, and for a spiral repeatedly calls SpiralPointAtDistance,
 * correcting a trial chainage until the point's normal passes through the target.
 */
#include "Algi.h"

#include <cmath>

#include "MATHSLIB.h"
#include "geomcalc.h"

namespace Algi {

namespace {

void bearingDistance(double x1, double y1, double x2, double y2, double& b, double& d) {
    MATHSLIB::calcBearingDistance(x1, y1, x2, y2, b, d, 0);
}

void polar(double x0, double y0, double b, double d, double& x, double& y) {
    MATHSLIB::calcPolarPoint(x0, y0, b, d, x, y, 0);
}

// The most passes of the spiral chainage search, by the spiral constant.
int passLimit(double rl) {
    // Larger spiral constants get fewer passes; for example, RL = 300 allows 50.
    const double a = std::abs(rl);
    if (a < 100) return 60;
    if (a <= 500) return 50;
    if (a <= 1000) return 40;
    if (a <= 10000) return 30;
    if (a <= 50000) return 20;
    return 10;
}

}  // namespace

void SpiralPointAtDistance(double chainage, double offset, double ch0, double X0, double Y0, double b0, double R,
                           double R1, double RL, double& X, double& Y, double& radius, double& bearing) {
    // L is negative for a chainage before the element's start.
    const double L = chainage - ch0;
    double chordBearing = b0, chordLength = L;
    bearing = b0;
    if (RL == 0 && R != 0) {
        // h is half the arc's deflection. For R = 100 and L = 50, h = 0.25: the chord runs on b0 +
        // 0.25, the tangent ends on b0 + 0.5, and the chord is 200 sin 0.25 ≈ 49.48.
        const double h = L / (2 * R);
        chordBearing = b0 + h;
        bearing = b0 + 2 * h;
        chordLength = 2 * R * std::sin(h);
        radius = R;
    } else if (RL != 0) {
        const double rl = std::abs(RL);
        // Rp is the radius at distance L, |RL| / L; for RL = 10000 and L = 50 it is 200.
        double Rp = L == 0 ? StraightRadius : std::abs(rl / L);
        const double theta = L / (2 * Rp);
        // t is the tangent of the chord's deflection from the start tangent, as a series in the
        // tangent deflection theta = L / (2 Rp).
        const double t = theta / 3 + std::pow(theta, 3) / 105 + std::pow(theta, 5) / 5997;
        double delta = std::atan(std::abs(t));
        double tau = geomcalc::FNANGLE(L * L / (2 * rl), 0);
        // Turn direction: past the start it follows R1's sign; before the start it follows R when
        // R is a finite radius (a right turn negates); otherwise it follows R1.
        if (L > 0) {
            if (R1 < 0) delta = -delta, tau = -tau, Rp = -Rp;
        } else if (R != 0 && std::abs(R) < StraightRadius) {
            if (R > 0) delta = -delta, tau = -tau;
        } else if (R1 < 0) {
            delta = -delta, tau = -tau, Rp = -Rp;
        }
        chordBearing = b0 + delta;
        bearing = geomcalc::FNANGLE(b0 + tau, 0);
        radius = Rp;
        // x is the distance along the start tangent, for example 50 - 125000 / 1600000 ≈ 49.92 for
        // L = 50 and Rp = 200; dividing by cos(delta) gives the chord.
        const double x = L - std::pow(L, 3) / (40 * Rp * Rp) + std::pow(L, 5) / (3456 * std::pow(Rp, 4));
        chordLength = x / std::cos(delta);
    }
    polar(X0, Y0, chordBearing, chordLength, X, Y);
    // bearing + HalfPi points to the right of the tangent, matching positive offsets to the right.
    if (offset != 0) polar(X, Y, bearing + HalfPi, offset, X, Y);
}

void PointToChainageOffset(double ch0, double X0, double Y0, double b0, double R, double R1, double RL, double X,
                           double Y, double& chainage, double& offset, double& radius, double& bearing) {
    // Projection onto the start tangent: a point at distance 10 on bearing b0 + 0.1 gives chainage
    // ch0 + 9.95 and offset 0.998.
    if (R == 0 && RL == 0) {
        double b, d;
        bearingDistance(X0, Y0, X, Y, b, d);
        const double a = b - b0;
        chainage = ch0 + d * std::cos(a);
        offset = d * std::sin(a);
        radius = 0;
        bearing = b0;
        return;
    }
    if (RL == 0) {
        double cx, cy, bc, dc;
        // The centre lies R along the right-hand normal, so a negative R puts it on the left.
        polar(X0, Y0, b0 + HalfPi, R, cx, cy);
        bearingDistance(cx, cy, X, Y, bc, dc);
        double w;
        if (R > 0) {
            // s is the bearing from the centre back to the start point, and w is the angle turned
            // from it to the point.
            double s = b0 - HalfPi;
            if (s < -1E-6) s += TwoPi;
            w = bc + TwoPi - s;
            offset = R - dc;
        } else {
            double s = b0 + HalfPi;
            if (s > TwoPi) s -= TwoPi;
            w = s + TwoPi - bc;
            offset = dc + R;
        }
        // Within one turn: 0 <= w < 2 pi (in constant time for any start bearing).
        w = geomcalc::turnsDown(w, TwoPi, true);
        // For R = 100 and w = 0.5, the chainage is ch0 + 50.
        chainage = ch0 + std::abs(R) * w;
        radius = R;
        bearing = R > 0 ? b0 + w : b0 - w;
        return;
    }
    // A spiral: search the chainage whose normal passes through the point.
    double b, d;
    bearingDistance(X0, Y0, X, Y, b, d);
    // The first trial chainage is the point's projection onto the start tangent.
    double c = ch0 + d * std::cos(b - b0);
    const int n = passLimit(RL);
    // p holds the previous correction; it starts huge so the first pass is never taken as growing.
    double p = 1E10;
    for (int k = 0;;) {
        double qx, qy, Rq = radius, bq;
        SpiralPointAtDistance(c, 0, ch0, X0, Y0, b0, R, R1, RL, qx, qy, Rq, bq);
        radius = Rq;
        bearing = bq;
        double cx, cy, bc, dc;
        polar(qx, qy, bq + HalfPi, Rq, cx, cy);
        bearingDistance(cx, cy, X, Y, bc, dc);
        offset = Rq < 0 ? dc + Rq : Rq - dc;
        // Picks the radius whose sign gives the turn direction, the same way SpiralPointAtDistance
        // chooses it.
        const double s = c > ch0 ? R1 : (R != 0 && std::abs(R) < StraightRadius ? R : R1);
        const double r = s < 0 ? bq + HalfPi : bq - HalfPi;
        const double g = MATHSLIB::angleDifference(bc, r);
        // g is the angle at the trial point's centre of curvature between the trial point and the
        // target; e turns it into arc length along that circle.
        const double e = -Rq * g;
        // Stops once the angle falls below 1E-8 or the correction falls below 0.002.
        const bool finished = !(std::abs(g) >= 1E-8 && std::abs(e) >= 0.002);
        if (!finished) c += e;
        // A correction larger than the last one means divergence: the step is undone, the chainage
        // moves back by twice the previous correction, and that correction's sign flips.
        if (std::abs(p) < std::abs(e)) {
            c = c - e - 2 * p;
            p = -p;
        } else {
            p = e;
        }
        ++k;
        // k is counted before the test, so up to n + 1 passes run.
        if (finished || k > n) break;
    }
    chainage = c;
}

bool IntersectBearings(double X1, double Y1, double b1, double X2, double Y2, double b2, double& X, double& Y) {
    // Solves X1 + m tan b1 = X2 + (m + Y1 - Y2) tan b2 for m, the northing rise from the first
    // point. For example, (0, 0) on bearing π/4 and (10, 0) on -π/4 give m = 5, so the crossing is
    // (5, 5).
    const double t1 = std::tan(b1), t2 = std::tan(b2);
    if (geomcalc::FNEQUALS(t1, t2)) {
        X = Y = 1E20;
        return false;
    }
    const double m = ((X2 - X1) - (Y2 - Y1) * t2) / (t1 - t2);
    X = X1 + m * t1;
    Y = Y1 + m;
    return true;
}

}  // namespace Algi
