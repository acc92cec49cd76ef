#include "MATHSLIB.h"

#include <cmath>
#include <cstdlib>

#include "JobSettings.h"
#include "RtError.h"
#include "RtFormat.h"
#include "RtNumber.h"

namespace MATHSLIB {

namespace {

// Plane comparisons and tests of the in-house geometry library.
bool equalsWithin(double a, double b, double tol) { return std::fabs(a - b) <= tol; }

bool inBox(double x1, double y1, double x2, double y2, double xp, double yp) {
    return xp >= std::fmin(x1, x2) && xp <= std::fmax(x1, x2) && yp >= std::fmin(y1, y2) && yp <= std::fmax(y1, y2);
}

// Distance of P from the line through A and B.
double perpendicular(double xa, double ya, double xb, double yb, double xp, double yp) {
    const double dx = xb - xa, dy = yb - ya;
    return ((xp - xa) * dy - (yp - ya) * dx) / std::hypot(dx, dy);
}

// y = slope * x + intercept through both points; a vertical line gets a slope
// far beyond 1e8, which callers read as vertical.
void slopeAndIntercept(double x1, double y1, double x2, double y2, double& slope, double& intercept) {
    const double dx = x2 - x1;
    if (dx == 0.0) {
        slope = 1e20;
        intercept = -slope * x1;
        return;
    }
    slope = (y2 - y1) / dx;
    intercept = y1 - slope * x1;
}

std::string zeroPadded(int value, int width) {
    std::string s = std::to_string(std::abs(value));
    if (static_cast<int>(s.size()) < width) s.insert(0, static_cast<size_t>(width) - s.size(), '0');
    return value < 0 ? "-" + s : s;
}

}  // namespace

double scaleFactorFor(int16_t scaleMode) {
    double f = 1.0;
    if (scaleMode == 1) f = kvr::ScaleFactor;
    else if (scaleMode == 2) f = kvr::StringScaleFactor;
    return f == 0.0 ? 1.0 : f;
}

void calcBearingDistance(double E1, double N1, double E2, double N2, double& bearing, double& distance,
                         int16_t scaleMode) {
    const double dE = E2 - E1;
    const double dN = N2 - N1;
    if (dN == 0.0) {
        bearing = dE >= 0.0 ? HALF_PI : THREE_HALF_PI;
    } else {
        double b = std::atan(dE / dN) - PI;
        if (dN > 0.0) b += PI;
        if (b < 0.0) b += TWO_PI;
        bearing = b;
    }
    distance = safeSqr(dE * dE + dN * dN) / scaleFactorFor(scaleMode);
}

void calcPolarPoint(double E0, double N0, double bearing, double distance, double& E, double& N, int16_t scaleMode) {
    const double d = distance * scaleFactorFor(scaleMode);
    double dE, dN;
    if (bearing == HALF_PI) dE = d;
    else if (bearing == THREE_HALF_PI) dE = -d;
    else dE = d * std::sin(bearing);
    if (bearing == 0.0) dN = d;
    else if (bearing == PI) dN = -d;
    else dN = d * std::cos(bearing);
    E = E0 + dE;
    N = N0 + dN;
}

bool calcBearingIntersection(double E1, double N1, double bearing1, double E2, double N2, double bearing2,
                             double& E, double& N) {
    auto eastWest = [](double b) { return equalsWithin(b, HALF_PI, 1e-11) || equalsWithin(b, THREE_HALF_PI, 1e-11); };
    auto fail = [&] {
        E = 1e20;
        N = 1e20;
        return false;
    };
    const bool ew1 = eastWest(bearing1);
    const bool ew2 = eastWest(bearing2);
    if (ew1) {
        if (ew2) return fail();
        N = N1;
        E = E2 - std::tan(bearing2) * (N2 - N1);
        return true;
    }
    if (ew2) {
        N = N2;
        E = E1 - std::tan(bearing1) * (N1 - N2);
        return true;
    }
    const double t1 = std::tan(bearing1);
    const double t2 = std::tan(bearing2);
    if (std::fabs(t1 - t2) < 1e-15) return fail();
    const double dN = ((E2 - E1) - (N2 - N1) * t2) / (t1 - t2);
    const double dE = t1 * dN;
    // A crossing this far away is taken as no crossing, east and west alike.
    if (std::fabs(dN) > 100000.0 || std::fabs(dE) > 100000.0) return fail();
    E = E1 + dE;
    N = N1 + dN;
    return true;
}

void intersectSegments(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4,
                       double& X, double& Y, bool& hit) {
    double slopeA, interceptA, slopeB, interceptB;
    slopeAndIntercept(x1, y1, x2, y2, slopeA, interceptA);
    slopeAndIntercept(x3, y3, x4, y4, slopeB, interceptB);
    X = x1;
    Y = y1;
    hit = false;
    const bool verticalA = std::fabs(slopeA) > 1e8;
    const bool verticalB = std::fabs(slopeB) > 1e8;
    if ((verticalA && verticalB) || slopeA == slopeB) return;
    if (verticalA) {
        X = x1;
        Y = X * slopeB + interceptB;
    } else if (verticalB) {
        X = x3;
        Y = X * slopeA + interceptA;
    } else {
        X = (interceptB - interceptA) / (slopeA - slopeB);
        Y = X * slopeA + interceptA;
    }
    hit = inBox(x1, y1, x2, y2, X, Y) && inBox(x3, y3, x4, y4, X, Y);
}

bool calcCircleCentre(double x1, double y1, double x2, double y2, double x3, double y3, double& cx, double& cy,
                      double& radius) {
    if (!(calcPlanDistance(x1, y1, x2, y2) > 0.001 && calcPlanDistance(x1, y1, x3, y3) > 0.001 &&
          calcPlanDistance(x3, y3, x2, y2) > 0.001))
        return false;
    if (!(std::fabs(perpendicular(x1, y1, x2, y2, x3, y3)) > 0.0001)) return false;
    // Crossing of the perpendicular bisectors, worked relative to point 1 so
    // that survey-size coordinates keep their precision and chords parallel
    // to an axis need no special case.
    const double bx = x2 - x1, by = y2 - y1;
    const double qx = x3 - x1, qy = y3 - y1;
    const double d = 2.0 * (bx * qy - by * qx);
    const double b2 = bx * bx + by * by;
    const double q2 = qx * qx + qy * qy;
    const double ux = (qy * b2 - by * q2) / d;
    const double uy = (bx * q2 - qx * b2) / d;
    cx = x1 + ux;
    cy = y1 + uy;
    radius = calcPlanDistance(x1, y1, cx, cy);
    return true;
}

void triangleCentroid(double x1, double y1, double x2, double y2, double x3, double y3, double& x, double& y) {
    x = (x1 + x2 + x3) / 3.0;
    y = (y1 + y2 + y3) / 3.0;
}

double calcPlanDistance(double x1, double y1, double x2, double y2) {
    const double dx = x2 - x1, dy = y2 - y1;
    return safeSqr(dx * dx + dy * dy);
}

double safeSqr(double value) {
    if (std::fabs(value) < 1e-14) return 0.0;
    if (value < 0.0) kvr::rt::raise(kvr::rt::InvalidCall);
    return std::sqrt(value);
}

double arcCos(double value) {
    if (equalsWithin(value, 1.0, 1e-9)) return 0.0;
    if (equalsWithin(value, -1.0, 1e-9)) return PI;
    return std::atan(-value / safeSqr(1.0 - value * value)) + HALF_PI;
}

double angleDifference(double a, double b) {
    const double d = a - b;
    // The turn count is held in single precision, as the program always has.
    const double q = static_cast<float>(d / TWO_PI);
    const double r = (q - std::floor(q)) * TWO_PI;
    return r > PI ? TWO_PI - r : r;
}

double bearingToMathAngle(double bearing) {
    const double deg = 450.0 - bearing * 180.0 / PI;
    const int32_t whole = kvr::rt::CLng(deg) % 360;
    return whole * PI / 180.0;
}

std::string formatBearing(double bearing, bool degreeSign, bool secondsMark, const std::string& secondsFormat) {
    switch (kvr::BearingFormat) {
    case 1: return kvr::rt::formatFixed(bearing, 7);
    case 2: return kvr::rt::formatFixed(bearing * GRADS_PER_RADIAN, 5);
    case 0: break;
    default: return {};
    }
    while (bearing < 0.0) bearing += TWO_PI;
    while (bearing > TWO_PI) bearing -= TWO_PI;
    const double deg = bearing * DEGREES_PER_RADIAN;
    int D = static_cast<int16_t>(std::trunc(deg));
    int M;
    double m = (deg - D) * 60.0;
    if (std::fabs(m - 60.0) < 1.0 / 600.0) {
        D += 1;
        M = 0;
        m = 0.0;
    } else {
        M = static_cast<int>(std::trunc(m));
    }
    float s = static_cast<float>((m - M) * 60.0);
    if (std::fabs(s - 60.0f) < 0.1f) {
        s = 0.0f;
        M += 1;
        if (M == 60) {
            M = 0;
            D += 1;
        }
    }
    // A bearing that rounds up to a whole circle is north.
    if (D >= 360) D -= 360;

    std::string text = zeroPadded(D, 3);
    text += degreeSign ? "\u00B0" : "'";
    text += zeroPadded(M, 2);
    text += "'";
    // Seconds are single precision: format them from their own decimal form.
    text += kvr::rt::Format(kvr::rt::Val(kvr::rt::CStrSingle(s)), secondsFormat);
    if (secondsMark) text += "\"";
    return text;
}

}  // namespace MATHSLIB
