#include "MATHSLIB.h"

#include <cmath>

#include "JobSettings.h"
#include "RtError.h"
#include "RtFormat.h"
#include "RtNumber.h"
#include "geomcalc.h"

namespace MATHSLIB {

double scaleFactorOf(int16_t scaleMode) {
    double f = 1.0;
    if (scaleMode == 1) f = kvr::ScaleFactor;
    else if (scaleMode == 2) f = kvr::StringScaleFactor;
    return f == 0 ? 1.0 : f;
}

void calcBearingDistance(double E1, double N1, double E2, double N2, double& bearing, double& distance,
                         int16_t scaleMode) {
    const double dE = E2 - E1, dN = N2 - N1;
    if (dN == 0) {
        bearing = dE >= 0 ? PI_2 : PI3_2;
    } else {
        double b = std::atan(dE / dN) - PI;
        if (dN > 0) b += PI;
        if (b < 0) b += TWO_PI;
        bearing = b;
    }
    distance = safeSqr(dE * dE + dN * dN) / scaleFactorOf(scaleMode);
}

void calcPolarPoint(double E0, double N0, double bearing, double distance, double& E, double& N, int16_t scaleMode) {
    const double d = distance * scaleFactorOf(scaleMode);
    double dE, dN;
    if (bearing == PI_2) dE = d;
    else if (bearing == PI3_2) dE = -d;
    else dE = d * std::sin(bearing);
    if (bearing == 0) dN = d;
    else if (bearing == PI) dN = -d;
    else dN = d * std::cos(bearing);
    E = E0 + dE;
    N = N0 + dN;
}

int16_t calcBearingIntersection(double E1, double N1, double bearing1, double E2, double N2, double bearing2,
                                double& E, double& N) {
    auto eastWest = [](double b) {
        return geomcalc::FNEQUALS2(b, PI_2, 1e-11) || geomcalc::FNEQUALS2(b, PI3_2, 1e-11);
    };
    auto fail = [&] {
        E = 1e20;
        N = 1e20;
        return geomcalc::False;
    };
    const bool ew1 = eastWest(bearing1), ew2 = eastWest(bearing2);
    if (ew1) {
        if (ew2) return fail();
        N = N1;
        E = E2 - std::tan(bearing2) * (N2 - N1);
        return geomcalc::True;
    }
    if (ew2) {
        N = N2;
        E = E1 - std::tan(bearing1) * (N1 - N2);
        return geomcalc::True;
    }
    const double t1 = std::tan(bearing1), t2 = std::tan(bearing2);
    if (std::abs(t1 - t2) < 1e-15) return fail();
    const double dN = ((E2 - E1) - (N2 - N1) * t2) / (t1 - t2);
    const double dE = t1 * dN;
    // Both offsets are limited in size: a crossing far to the west is as
    // unlikely as one far to the east.
    if (std::abs(dN) > 100000 || std::abs(dE) > 100000 || !std::isfinite(dN) || !std::isfinite(dE)) return fail();
    E = E1 + dE;
    N = N1 + dN;
    return geomcalc::True;
}

void intersectSegments(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4,
                       double& X, double& Y, int16_t& hit) {
    double slopeA, interceptA, slopeB, interceptB;
    geomcalc::CALCSLOPEANDINTERCEPT(x1, y1, x2, y2, slopeA, interceptA);
    geomcalc::CALCSLOPEANDINTERCEPT(x3, y3, x4, y4, slopeB, interceptB);
    X = x1;
    Y = y1;
    const bool verticalA = std::abs(slopeA) > 1e8, verticalB = std::abs(slopeB) > 1e8;
    if ((verticalA && verticalB) || slopeA == slopeB) {
        hit = geomcalc::False;
        return;
    }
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
    hit = geomcalc::FNINBOX(x1, y1, x2, y2, X, Y) & geomcalc::FNINBOX(x3, y3, x4, y4, X, Y);
}

int16_t calcCircleCentre(double x1, double y1, double x2, double y2, double x3, double y3, double& cx, double& cy,
                         double& radius) {
    if (!(std::abs(geomcalc::FNPERPENDICULAR(x1, y1, x2, y2, x3, y3)) > 0.0001 &&
          calcPlanDistance(x1, y1, x2, y2) > 0.001 && calcPlanDistance(x1, y1, x3, y3) > 0.001 &&
          calcPlanDistance(x3, y3, x2, y2) > 0.001))
        return geomcalc::False;
    // The point equidistant from the three, solved relative to point 1 so
    // that chords parallel to an axis need no special case.
    const double bx = x2 - x1, by = y2 - y1, qx = x3 - x1, qy = y3 - y1;
    const double b2 = bx * bx + by * by, q2 = qx * qx + qy * qy;
    const double d = 2 * (bx * qy - by * qx);
    const double ux = (qy * b2 - by * q2) / d;
    const double uy = (bx * q2 - qx * b2) / d;
    cx = x1 + ux;
    cy = y1 + uy;
    radius = calcPlanDistance(x1, y1, cx, cy);
    return geomcalc::True;
}

void triangleCentroid(double x1, double y1, double x2, double y2, double x3, double y3, double& x, double& y) {
    x = (x1 + x2 + x3) / 3;
    y = (y1 + y2 + y3) / 3;
}

double calcPlanDistance(double x1, double y1, double x2, double y2) {
    const double dx = x2 - x1, dy = y2 - y1;
    return safeSqr(dx * dx + dy * dy);
}

double safeSqr(double value) {
    if (std::abs(value) < 1e-14) return 0;
    if (value < 0) kvr::rt::raise(kvr::rt::InvalidCall);
    return std::sqrt(value);
}

double arcCos(double value) {
    if (geomcalc::FNEQUALS2(value, 1, 1e-9)) return 0;
    if (geomcalc::FNEQUALS2(value, -1, 1e-9)) return PI;
    return std::atan(-value / safeSqr(1 - value * value)) + PI_2;
}

double angleDifference(double a, double b) {
    const double d = a - b;
    const double q = static_cast<float>(d / TWO_PI);
    const double r = (q - std::floor(q)) * TWO_PI;
    return r > PI ? TWO_PI - r : r;
}

double bearingToMathAngle(double bearing) {
    const int32_t deg = kvr::rt::CLng(450 - bearing * 180 / PI) % 360;
    return deg * PI / 180;
}

std::string formatBearing(double bearing, int16_t degreeSign, int16_t secondsMark, const std::string& secondsFormat) {
    switch (kvr::BearingFormat) {
    case 1:
        return kvr::rt::Format(bearing, "0.0000000");
    case 2:
        return kvr::rt::Format(bearing * GradsPerRadian, "0.00000");
    case 0:
        break;
    default:
        return {};
    }
    if (!std::isfinite(bearing)) return {};
    bearing = geomcalc::turnsDown(geomcalc::turnsUp(bearing, TWO_PI), TWO_PI);
    const double deg = bearing * DegreesPerRadian;
    int D = static_cast<int>(std::trunc(deg));
    double m = (deg - D) * 60;
    int M;
    if (std::abs(m - 60) < 1.0 / 600) {
        D += 1;
        M = 0;
        m = 0;
    } else {
        M = static_cast<int>(std::trunc(m));
    }
    float s = static_cast<float>((m - M) * 60);
    if (std::abs(s - 60) < 0.1) {
        s = 0;
        M += 1;
        if (M == 60) {
            M = 0;
            D += 1;
        }
    }
    // A full circle is north.
    if (D == 360) D = 0;
    std::string text = kvr::rt::Format(D, "000");
    text += degreeSign ? "\xC2\xB0" : "'";
    text += kvr::rt::Format(M, "00");
    text += "'";
    text += kvr::rt::Format(s, secondsFormat);
    if (secondsMark) text += '"';
    return text;
}

}  // namespace MATHSLIB
