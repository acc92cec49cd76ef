#include "TransitionGeometry.h"

#include <cmath>

#include "MATHSLIB.h"
#include "RtError.h"
#include "SectLine.h"
#include "StringTable.h"
#include "geomcalc.h"

namespace NEWSTRNG {

namespace {

constexpr double Straight = 1e15;

struct Origin {
    double chainage = 0, easting = 0, northing = 0, bearing = 0, L = 0, mismatch = 0;
};

double radiusOrStraight(double r) { return r == 0 ? Straight : r; }

}  // namespace

void calcTransitionGeometry(int s, int32_t e, bool reverseCheck) {
    if (e < 2) kvr::rt::raise(kvr::rt::SubscriptOutOfRange);
    auto& h = DesignStrings::table().horizontal;
    const double R1 = radiusOrStraight(h.sRad(s, e - 1)), R2 = radiusOrStraight(h.sRad(s, e));
    if (geomcalc::FNEQUALS(R2, R1)) return;
    const bool sharpFirst = std::fabs(R1) <= std::fabs(R2);
    const double Rs = sharpFirst ? R1 : R2;
    const int32_t is = sharpFirst ? e - 1 : e, il = sharpFirst ? e : e - 1;
    double Rl = sharpFirst ? R2 : R1;
    const bool active = reverseCheck && ((Rs < 0) != (Rl < 0));
    if (active) Rl = Straight;

    const auto pass = [&](double rl) {
        Origin o;
        const double m = h.chainOrigin(s, il) - h.chainOrigin(s, is);
        const double L = m * std::fabs(rl / (rl - Rs));
        o.L = L;
        o.chainage = h.chainOrigin(s, is) + L;
        o.bearing = h.Borigin(s, is) + L / (2 * Rs);
        const double x = L - std::pow(L, 3) / (40 * Rs * Rs) + std::pow(L, 5) / (3456 * std::pow(Rs, 4)) -
                         std::pow(L, 7) / (599040 * std::pow(Rs, 6));
        const double y = L * L / (6 * Rs) - std::pow(L, 4) / (336 * std::pow(Rs, 3)) +
                         std::pow(L, 6) / (42240 * std::pow(Rs, 5)) - std::pow(L, 8) / (9676800 * std::pow(Rs, 7));
        // The series give ground lengths; the plan takes them times the
        // string scale factor, as every point on the string does.
        const double f = MATHSLIB::scaleFactorOf(2);
        o.easting = h.eOrigin(s, is) + f * (x * std::sin(o.bearing) - y * std::cos(o.bearing));
        o.northing = h.nOrigin(s, is) + f * (x * std::cos(o.bearing) + y * std::sin(o.bearing));
        return o;
    };
    // Whether the transition from the origin meets the neighbouring record.
    const auto matches = [&](Origin& o, double rl) {
        const int32_t far = il;
        const double before = il == e ? Rs : rl, after = il == e ? rl : Rs;
        double pE = 0, pN = 0, pB = 0, pR = 0;
        bool ok = false;
        SectLine::pointOnElement(h.chainStart(s, far), o.chainage, o.easting, o.northing, o.bearing, before, 0, after,
                                 std::fabs(Rs * o.L), pE, pN, pB, pR, ok);
        o.mismatch = MATHSLIB::angleDifference(pB, h.Borigin(s, far));
        return geomcalc::FNEQUALS(pE, h.eOrigin(s, far)) && geomcalc::FNEQUALS(pN, h.nOrigin(s, far)) &&
               geomcalc::FNEQUALS2(pB, h.Borigin(s, far), 1e-5);
    };

    Origin used = pass(Rl);
    if (active && !matches(used, Rl)) {
        const double rl1 = radiusOrStraight(h.sRad(s, il));
        Origin second = pass(rl1);
        if (matches(second, rl1) || second.mismatch < used.mismatch) used = second;
    }
    h.Borigin(s, e - 1) = used.bearing;
    h.sRL(s, e - 1) = std::fabs(Rs * used.L);
    if (h.sRL(s, e - 1) > 0.001 && (h.sRad(s, e - 1) == 0 || h.sRad(s, e - 1) > 9999999.999))
        h.sRad(s, e - 1) = 9999999.999;
    h.chainOrigin(s, e - 1) = used.chainage;
    h.eOrigin(s, e - 1) = used.easting;
    h.nOrigin(s, e - 1) = used.northing;
}

}  // namespace NEWSTRNG
