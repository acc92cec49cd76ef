/*
 * Finds where a section line, given as a point and a plan bearing, meets a straight segment or the
 * circle of an arc. It also converts between chainage-and-offset and plan points on straight, arc
 * and transition elements. Bearings run clockwise from north, so a line at bearing B heads along
 * (sin B, cos B). Crossings with an arc come first from the full circle; alongLine and
 * chainageOnArc, both built on chainageOffsetOnElement, then test each candidate against the
 * section length and the arc length. On a transition, chainageOffsetOnElement searches by repeated
 * pointOnElement calls until the step or the turn becomes small.
 */
#include "SectLine.h"

#include <algorithm>
#include <cmath>

#include "MATHSLIB.h"
#include "TransitionSeries.h"
#include "geomcalc.h"

namespace SectLine {

using MATHSLIB::PI;
using MATHSLIB::PI_2;
using MATHSLIB::TWO_PI;

void intersectLineWithSegment(double lE, double lN, double B, double s1E, double s1N, double s2E, double s2N,
                              double& xE, double& xN, bool& missed) {
    missed = false;
    double b = 0, len = 0;
    MATHSLIB::calcBearingDistance(s1E, s1N, s2E, s2N, b, len, 0);
    // A parallel segment counts as hit only when the line's point lies on the segment's line
    // within 0.0005; the segment's start then stands as the crossing.
    if (geomcalc::ARELINESPARALLEL(B, b, 5e-05)) {
        if (geomcalc::FNONLINE2(s1E, s1N, s2E, s2N, lE, lN, 0.0005, geomcalc::True)) {
            xE = s1E;
            xN = s1N;
        } else {
            missed = true;
        }
        return;
    }
    if (!MATHSLIB::calcBearingIntersection(lE, lN, B, s1E, s1N, b, xE, xN)) {
        missed = true;
        return;
    }
    // The crossing is tested against the segment's bounding box widened by the tolerance, so
    // (10.0004, 0) still counts on a segment from (0,0) to (10,0).
    const double t = SegmentEndTolerance;
    missed = !(std::min(s1E, s2E) - t <= xE && xE <= std::max(s1E, s2E) + t && std::min(s1N, s2N) - t <= xN &&
               xN <= std::max(s1N, s2N) + t);
}

bool intersectVerticalLineCircle(double x0, double cx, double cy, double R, double& n1, double& n2) {
    // d is the squared half-chord: with R 5, centre (0,0) and x0 3, d is 16 and the northings are
    // 4 and −4, n1 being the northern one.
    const double d = R * R - (x0 - cx) * (x0 - cx);
    if (d < 0) return false;
    n1 = cy + std::sqrt(d);
    n2 = cy - std::sqrt(d);
    return true;
}

bool intersectSlopedLineCircle(double m, double c, double cx, double cy, double R, double& x1, double& y1,
                               double& x2, double& y2) {
    // Putting y = m·x + c into the circle gives a quadratic in x whose quarter discriminant is q =
    // (m²+1)R² − k²; a negative q means the line passes outside. With m 0, c 3 and radius 5 at the
    // origin, k is 3, q is 16 and the crossings are (4,3) and (−4,3).
    const double k = (c - cy) + cx * m;
    const double q = (m * m + 1) * R * R - k * k;
    if (q < 0) return false;
    x1 = (cx - (c - cy) * m + std::sqrt(q)) / (m * m + 1);
    y1 = m * x1 + c;
    x2 = (cx - (c - cy) * m - std::sqrt(q)) / (m * m + 1);
    y2 = m * x2 + c;
    return true;
}

bool intersectBearingLineCircle(double x0, double y0, double B, double cx, double cy, double R, double& e1,
                                double& n1, double& e2, double& n2) {
    const double tol = 4.7e-7;
    // Near north or south the tangent below blows up, so such lines are treated as lines of
    // constant easting x0.
    if (std::fabs(B) <= tol || std::fabs(B - PI) <= tol || std::fabs(B + PI) <= tol || std::fabs(B - TWO_PI) <= tol) {
        if (!intersectVerticalLineCircle(x0, cx, cy, R, n1, n2)) return false;
        e1 = e2 = x0;
        return true;
    }
    // tan(π/2 − B) is the slope dN/dE of a bearing measured clockwise from north; the intercept y0
    // − m·x0 makes the line pass through its point.
    const double m = std::tan(PI_2 - B);
    return intersectSlopedLineCircle(m, y0 - m * x0, cx, cy, R, e1, n1, e2, n2);
}

namespace {

// Distance of a point along the line from its start (negative behind it).
double alongLine(double lE, double lN, double B, double e, double n) {
    double c = 0, o = 0, r = 0, b = 0;
    bool f = false;
    // With zero radius and transition the element is the straight from the line's point, so the
    // chainage is the point's projection on the line, negative behind it.
    chainageOffsetOnElement(0, lE, lN, B, 0, 0, e, n, 0, 0, c, o, r, b, f);
    return c;
}

double chainageOnArc(double aE, double aN, double aB, double R, const Crossing& x) {
    double c = 0, o = 0, r = 0, b = 0;
    bool f = false;
    // The arc's start is chainage 0, so the result is the arc length from the start and can be
    // compared with A.
    chainageOffsetOnElement(0, aE, aN, aB, R, 0, x.easting, x.northing, 0, 0, c, o, r, b, f);
    return c;
}

}  // namespace

int intersectLineWithElement(double lE, double lN, double B, std::optional<double> V, double aE, double aN,
                             double aB, std::optional<double> A, double cE, double cN, double R, Crossing& first,
                             Crossing& second) {
    Crossing k[2];
    if (!intersectBearingLineCircle(lE, lN, B, cE, cN, R, k[0].easting, k[0].northing, k[1].easting, k[1].northing))
        return 0;
    for (auto& x : k) x.distance = alongLine(lE, lN, B, x.easting, x.northing);
    int count = 2;
    // Only crossings between the line's point and the section length are kept; with V 10,
    // distances −3 and 4 leave one crossing, the second candidate.
    if (V) {
        const bool in0 = 0 <= k[0].distance && k[0].distance <= *V;
        const bool in1 = 0 <= k[1].distance && k[1].distance <= *V;
        if (!in0 && !in1) return 0;
        if (in0 && in1) {
            count = 2;
        } else {
            count = 1;
            first = in0 ? k[0] : k[1];
        }
    }
    if (count == 2) {
        if (k[0].distance > k[1].distance) {
            first = k[1];
            second = k[0];
        } else {
            first = k[0];
            second = k[1];
        }
    }
    first.chainage = chainageOnArc(aE, aN, aB, R, first);
    if (!A) {
        if (count == 2) second.chainage = chainageOnArc(aE, aN, aB, R, second);
        return count;
    }
    // Only the upper bound is checked, because chainageOnArc measures from 0 upward around the
    // circle.
    const bool firstIn = first.chainage <= *A;
    if (count == 1) return firstIn ? 1 : 0;
    second.chainage = chainageOnArc(aE, aN, aB, R, second);
    const bool secondIn = second.chainage <= *A;
    if (!secondIn) return firstIn ? 1 : 0;
    // When only the farther crossing lies on the arc, it moves into first, so first holds every
    // crossing that is returned.
    if (!firstIn) {
        first = second;
        return 1;
    }
    return 2;
}

void pointOnElement(double c, double c0, double oE, double oN, double B0, std::optional<double> before, double R,
                    double after, double A, double& easting, double& northing, double& bearing, double& radius,
                    bool& ok) {
    ok = true;
    const double dl = c - c0;
    double chordBearing = B0, chord = dl;
    if (R == 0 && A == 0) {
        bearing = B0;
        radius = 0;
    } else if (A == 0) {
        // h is half the angle turned, so the chord leaves at B0 + h and the tangent ends at B0 +
        // 2h. With R 100 and dl 157.08, h is π/4, the bearing turns by π/2 and the chord is
        // 200·sin(π/4) ≈ 141.42.
        const double h = dl / (2 * R);
        chordBearing = B0 + h;
        bearing = B0 + 2 * h;
        chord = 2 * R * std::sin(h);
        radius = R;
    } else {
        // Any nonzero A takes this branch whatever R is. The radius is |A/dl|, falling as the
        // distance from the origin grows, and 1e38 is used at the origin itself. tau, the
        // tangent's turn, is dl²/(2|A|).
        const double r = dl == 0 ? 1e38 : std::fabs(A / dl);
        const double delta = DesignStrings::chordAngle(dl, r);
        const double tau = geomcalc::FNANGLE(dl * dl / (2 * std::fabs(A)), 0);
        double sigma = 1;
        // Ahead of the origin the hand comes from the radius after; at or behind it, the radius
        // before decides, or the radius after when none is given.
        if (c > c0) {
            sigma = after >= 0 ? 1 : -1;
            radius = sigma * r;
        } else {
            const double test = before ? *before : after;
            sigma = test > 0 ? -1 : 1;
            radius = test > 0 ? r : -r;
        }
        chordBearing = B0 + sigma * delta;
        bearing = geomcalc::FNANGLE(B0 + sigma * tau, 0);
        // The along-tangent length over cos(delta) is the chord from the origin to the point.
        chord = DesignStrings::alongTangent(dl, r) / std::cos(delta);
    }
    MATHSLIB::calcPolarPoint(oE, oN, chordBearing, chord, easting, northing, 2);
    bearing = geomcalc::turnsDown(bearing, TWO_PI);
}

void chainageOffsetOnElement(double c0, double oE, double oN, double B0, double R, double A, double pE, double pN,
                             double before, double after, double& chainage, double& offset, double& radius,
                             double& bearing, bool& found) {
    found = false;
    if (R == 0 && A == 0) {
        double b = 0, d = 0;
        MATHSLIB::calcBearingDistance(oE, oN, pE, pN, b, d, 2);
        // Projecting onto B0 gives the chainage along it and the offset to its right: with B0 0, a
        // point 3 east and 4 north has chainage c0 + 4 and offset 3.
        chainage = c0 + d * std::cos(b - B0);
        offset = d * std::sin(b - B0);
        radius = 0;
        bearing = B0;
        found = true;
        return;
    }
    if (A == 0) {
        // The centre lies at the radius's plan length from the origin.
        double zE = 0, zN = 0, beta = 0, d = 0;
        MATHSLIB::calcPolarPoint(oE, oN, B0 + PI_2, R, zE, zN, 2);
        MATHSLIB::calcBearingDistance(zE, zN, pE, pN, beta, d, 2);
        double a = 0, theta = 0;
        // a is the bearing from the centre to the origin, and theta the angle swept to the point,
        // clockwise for a positive radius. The offset stays positive to the right. With R 100, B0
        // 0 and origin (0,0), the centre is (100,0); the point (100,100) gives theta π/2, chainage
        // c0 + 157.08, offset 0 and bearing π/2.
        if (R >= 0) {
            a = B0 - PI_2;
            if (a < -1e-6) a += TWO_PI;
            theta = beta + TWO_PI - a;
            offset = R - d;
        } else {
            a = B0 + PI_2;
            if (a > TWO_PI) a -= TWO_PI;
            theta = a + TWO_PI - beta;
            offset = d + R;
        }
        theta = geomcalc::turnsDown(theta, TWO_PI, true);
        // theta stays in [0, 2π), so a point behind the origin gets a chainage nearly a full
        // circle on; a theta within 1e-5 of 2π is the origin and becomes 0.
        if (geomcalc::FNEQUALS2(theta, TWO_PI, 1e-5)) theta = 0;
        chainage = c0 + std::fabs(R) * theta;
        radius = R;
        bearing = R >= 0 ? B0 + theta : B0 - theta;
        found = true;
        return;
    }
    double b0 = 0, d0 = 0;
    MATHSLIB::calcBearingDistance(oE, oN, pE, pN, b0, d0, 2);
    chainage = c0 + d0 * std::cos(b0 - B0);
    // The loop runs at most m + 1 times and leaves found false when it stops unsettled; p, the
    // previous step, starts at 1e10 so the first step is never taken back.
    const int m = DesignStrings::searchPassLimit(A);
    double p = 1e10;
    int i = 0;
    for (;;) {
        double e1 = 0, n1 = 0, b1 = 0, rho = 0;
        bool ok = false;
        // before is passed as a plain value, so pointOnElement always uses it, zero included, and
        // never falls back to after.
        pointOnElement(chainage, c0, oE, oN, B0, before, R, after, A, e1, n1, b1, rho, ok);
        bearing = b1;
        // The side of the centre: the hand of the curve at this chainage.
        const double h = chainage > c0 ? after : (before != 0 ? before : R);
        const auto st = DesignStrings::curveStep(e1, n1, b1, rho, h, pE, pN);
        radius = std::fabs(rho) > 1e15 ? 0 : rho;
        offset = st.offset;
        double k = st.step;
        const double phi = st.turn;
        chainage += k;
        found = !(std::fabs(phi) >= 1e-8 && std::fabs(k) >= 0.002);
        if (!found && std::fabs(p) < std::fabs(k)) {
            // The step grew: take it back and go past the previous estimate
            // the other way.
            chainage = chainage - k - 2 * p;
            k = -p;
        }
        ++i;
        if (found || i > m) break;
        p = k;
    }
}

}  // namespace SectLine
