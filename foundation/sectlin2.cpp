#include "sectlin2.h"

#include <cmath>
#include <string>

#include "MATHSLIB.h"
#include "RtNumber.h"
#include "geomcalc.h"

namespace sectlin2 {

void calcTransitionSpiral(double& startChainage, double& startE, double& startN, double& startBearing,
                          double& startRadius, double& spiralParameter, double endChainage, double endE, double endN,
                          double endBearing, double endRadius, int16_t /*option*/) {
    auto working = [](double r) { return r == 0 || std::abs(r) > 999999 ? 1e20 : r; };
    const double Rs = working(startRadius), Re = working(endRadius);
    if (geomcalc::FNEQUALS(Re, Rs)) return;

    double r, R, knownE, knownN, t, originChainage, originBearing;
    if (std::abs(Re) < std::abs(Rs)) {
        // The spiral tightens towards the end: walk back from the end.
        r = Re;
        R = Rs;
        knownE = endE;
        knownN = endN;
        const double d = startChainage - endChainage;
        t = std::abs(R / (R - r)) * d;
        originChainage = startChainage + (t - d);
        originBearing = endBearing + t / (2 * r);
    } else {
        r = Rs;
        R = Re;
        knownE = startE;
        knownN = startN;
        const double d = endChainage - startChainage;
        t = std::abs(R / (R - r)) * d;
        originChainage = endChainage + (t - d);
        originBearing = startBearing + t / (2 * r);
    }
    // The clothoid series to four terms, t and r signed.
    const double x = t - std::pow(t, 3) / (40 * r * r) + std::pow(t, 5) / (3456 * std::pow(r, 4)) -
                     std::pow(t, 7) / (599040 * std::pow(r, 6));
    const double y = t * t / (6 * r) - std::pow(t, 4) / (336 * std::pow(r, 3)) +
                     std::pow(t, 6) / (42240 * std::pow(r, 5)) - std::pow(t, 8) / (9676800 * std::pow(r, 7));
    const double b = originBearing;
    startChainage = originChainage;
    startBearing = originBearing;
    startE = knownE + x * std::sin(b) - y * std::cos(b);
    startN = knownN + x * std::cos(b) + y * std::sin(b);
    spiralParameter = std::abs(r * t);
    if (spiralParameter > 0.001 && (startRadius == 0 || startRadius > 9999999.999)) startRadius = 9999999.9989;
}

namespace {

constexpr double Pi = MATHSLIB::PI;

// Packed degrees, minutes and seconds (DDDMMSS.s) in degrees. The value is
// read from its text in the general number form: the two digits before the
// decimal point are the seconds' whole part, the two before them the minutes
// and the rest the degrees. A value without a decimal part reads the same way
// (1234556 is 123 degrees 45 minutes 56 seconds). The sign applies to the whole.
double packedToDegrees(double angle) {
    const bool negative = angle < 0;
    const std::string text = kvr::rt::CStr(std::abs(angle));
    auto p = text.find('.');
    const bool exponent = text.find('E') != std::string::npos;
    if (exponent) p = 0;  // a tiny value: seconds
    size_t pos = p == std::string::npos ? text.size() + 1 : p + 1;  // 1-based position of the point
    double degrees;
    if (pos > 3) {
        const double seconds = kvr::rt::Val(text.substr(pos - 3));
        const std::string head = text.substr(0, pos - 3);
        if (head.size() > 2) {
            const double minutes = kvr::rt::Val(head.substr(head.size() - 2));
            degrees = kvr::rt::Val(head.substr(0, head.size() - 2)) + (seconds / 3600 + minutes / 60);
        } else {
            degrees = seconds / 3600 + kvr::rt::Val(head) / 60;
        }
    } else {
        degrees = std::abs(angle) / 3600;
    }
    return negative ? -degrees : degrees;
}

}  // namespace

double angleToRadians(double angle, int16_t unit) {
    switch (unit) {
    case 0:
        return packedToDegrees(angle) * Pi / 180;
    case 2:
        return angle * Pi / 200;
    case 3:
        return angle * Pi / 180;
    default:
        return angle;
    }
}

}  // namespace sectlin2
