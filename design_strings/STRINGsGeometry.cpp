/*
 * Computes horizontal-alignment geometry for a string slot in the shared table.
 * pointOnStringElement gives the point, bearing and radius at a chainage on one element, handing
 * transitions to SectLine::pointOnElement. coordsFromChainageOffset finds the element with
 * elementAtChainage and offsets from that point at right angles. chainageOffsetFromString inverts
 * this for one element: in closed form for straights and arcs, and by repeated
 * pointOnStringElement calls for transitions. elementOfPoint tries each element in turn.
 */
#include "STRINGsGeometry.h"

#include <cmath>

#include "Interaction.h"
#include "MATHSLIB.h"
#include "SectLine.h"
#include "StringTable.h"
#include "TransitionSeries.h"
#include "geomcalc.h"

namespace STRINGs {

using MATHSLIB::PI;
using MATHSLIB::TWO_PI;
using DesignStrings::table;

// The word put before " is outside string."; nothing assigns it.
static const char* const ChainageWord = "";

void pointOnStringElement(double c, int32_t e, int s, double& easting, double& northing, double& bearing,
                          double& radius, bool& ok) {
    ok = true;
    DesignStrings::checkSlot(s);
    auto& t = table();
    if (!t.stringInUse[size_t(s)] || e == 0) {
        ok = false;
        return;
    }
    const auto& h = t.horizontal;
    const double c0 = h.chainOrigin(s, e), R0 = h.sRad(s, e), A = h.sRL(s, e), B0 = h.Borigin(s, e);
    const double dl = c - c0;
    // This branch needs a transition, a chainage at or before its origin, element 1, and no more
    // than one record.
    if (A != 0 && c <= c0 && e == 1 && t.horizontalElementCount[size_t(s)] <= 1) {
        // A lone transition record has no curve to take its hand from: its
        // points before the origin lie on the tangent.
        const double R = dl == 0 ? InfiniteRadius : std::fabs(A / dl);
        bearing = geomcalc::FNANGLE(B0, 0);
        radius = InfiniteRadius;
        MATHSLIB::calcPolarPoint(h.eOrigin(s, e), h.nOrigin(s, e), B0, DesignStrings::alongTangent(dl, R), easting,
                                 northing, 2);
        return;
    }
    // The hand of a transition: the element after it beyond its origin; before
    // it, the arc before it (a radius up to 999999), else its own radius.
    double before = 0, after = 0;
    if (A != 0) {
        after = c > c0 ? h.sRad(s, e + 1) : 0;
        // Before the origin, the incoming radius is taken from the previous record when that
        // record is a real arc. For element 1 it is record 2's radius.
        if (c <= c0) {
            int32_t f = 2;
            if (e >= 2) {
                const double prev = h.sRad(s, e - 1);
                f = (prev != 0 && std::fabs(prev) <= 999999) ? e - 1 : e;
            }
            before = h.sRad(s, f);
        }
    }
    SectLine::pointOnElement(c, c0, h.eOrigin(s, e), h.nOrigin(s, e), B0, before, R0, after, A, easting, northing,
                             bearing, radius, ok);
    // The bearing of a straight or an arc is not reduced to one turn.
    if (A == 0) bearing = R0 != 0 ? B0 + dl / R0 : B0;
}

void chainageOffsetFromString(int s, double E, double N, int32_t e, double& chainage, double& offset,
                              double& radiusOut, int32_t& elementOut, bool& within) {
    within = false;
    DesignStrings::checkSlot(s);
    auto& t = table();
    const auto& h = t.horizontal;
    const bool valid = t.stringInUse[size_t(s)];
    const int32_t n = t.horizontalElementCount[size_t(s)];
    const double R = h.sRad(s, e), A = h.sRL(s, e), B0 = h.Borigin(s, e);
    const double oE = h.eOrigin(s, e), oN = h.nOrigin(s, e), c0 = h.chainOrigin(s, e);
    // The end record is never treated as curved, and a radius above 100000000 counts as straight;
    // negative radii always pass that test.
    const bool curved = ((R != 0 && R <= 100000000) || A != 0) && e != n;
    bool converged = true;
    if (!curved) {
        double b = 0, d = 0;
        MATHSLIB::calcBearingDistance(oE, oN, E, N, b, d, 2);
        // For example, with origin bearing 0 and a point 3 east and 4 north of the origin, the
        // bearing is 0.6435 and the distance 5. That gives chainage c0 + 4 and an offset of 3 to
        // the right.
        chainage = c0 + d * std::cos(b - B0);
        // A slot not in use gets an offset of 1e38.
        offset = valid ? d * std::sin(b - B0) : 1e38;
    } else if (A == 0) {
        double cE = 0, cN = 0, beta = 0, d = 0;
        // The centre lies at right angles to the origin bearing at distance R, and beta is the
        // bearing from the centre to the point.
        MATHSLIB::calcPolarPoint(oE, oN, B0 + MATHSLIB::PI_2, R, cE, cN, 2);
        MATHSLIB::calcBearingDistance(cE, cN, E, N, beta, d, 2);
        double a = 0, theta = 0;
        if (R < 0) {
            a = B0 + MATHSLIB::PI_2;
            if (a > TWO_PI) a -= TWO_PI;
            theta = a + TWO_PI - beta;
            offset = d + R;
        } else {
            a = B0 - MATHSLIB::PI_2;
            if (a < -1e-6) a += TWO_PI;
            // For a right-hand arc the origin lies at bearing B0 - pi/2 from the centre. For
            // example, with beta 0.1 past a and d of 98 on R of 100, theta reduces to 0.1, giving
            // chainage c0 + 10 and offset +2.
            theta = beta + TWO_PI - a;
            offset = R - d;
        }
        // A point on the origin radius would otherwise give a theta close to a full turn, so it
        // gets the origin chainage directly.
        if (geomcalc::FNEQUALS2(a, beta, 1e-8)) {
            chainage = c0;
        } else {
            if (theta >= TWO_PI) theta -= TWO_PI;
            chainage = c0 + std::fabs(R) * theta;
        }
    } else {
        double b0 = 0, d0 = 0;
        MATHSLIB::calcBearingDistance(oE, oN, E, N, b0, d0, 2);
        // The search on a transition starts from the straight projection on the origin bearing.
        chainage = c0 + d0 * std::cos(b0 - B0);
        const int m = DesignStrings::searchPassLimit(A);
        double p = 1e10;
        int i = 0;
        bool stop = false;
        converged = false;
        do {
            double pE = 0, pN = 0, b1 = 0, rho = 0;
            bool ok = false;
            pointOnStringElement(chainage, e, s, pE, pN, b1, rho, ok);
            radiusOut = rho;
            // Each pass measures the point from the element's point and bearing at the current
            // chainage. step is the chainage correction and turn is the angle still left.
            const auto st = DesignStrings::curveStep(pE, pN, b1, rho, rho, E, N);
            offset = st.offset;
            double k = st.step;
            const double phi = st.turn;
            if (std::fabs(phi) < 1e-8 || std::fabs(k) < 0.002) {
                // The last small step is taken too, so the chainage is not
                // left up to 2 mm short.
                chainage += k;
                stop = converged = true;
            } else {
                chainage += k;
                const double r = m - i;
                // The search gives up, unconverged, once even the remaining passes at this step
                // size could not bring the chainage back into the element.
                if (chainage + std::fabs(k) * r < h.chainStart(s, e) ||
                    chainage - std::fabs(k) * r > h.chainStart(s, e + 1))
                    stop = true;
                if (std::fabs(p) < std::fabs(k)) {
                    // The step grew: take it back and go past the previous
                    // estimate the other way.
                    chainage = chainage - k - 2 * p;
                    k = -p;
                }
            }
            // p starts at 1e10, so the first step is never taken back.
            p = k;
            ++i;
        } while (i <= m && !stop);
    }
    elementOut = e;
    if (e >= n || !converged) {
        within = false;
    } else {
        const double start = h.chainStart(s, e), next = h.chainStart(s, e + 1);
        // Element 1 accepts chainages up to 0.0001 before its start. The end record and an
        // unconverged search never count as within.
        within = (start <= chainage && chainage < next) || (e == 1 && start - 0.0001 <= chainage && chainage < next);
    }
}

int32_t elementAtChainage(double c, int s) {
    DesignStrings::checkSlot(s);
    auto& t = table();
    const auto& h = t.horizontal;
    const int32_t n = t.horizontalElementCount[size_t(s)];
    if (n == 0) return 0;
    if (c > h.chainStart(s, n) + 1e-6) return 0;
    int32_t e = 1;
    while (e < n - 1 && c >= h.chainStart(s, e + 1)) ++e;
    if (c < h.chainStart(s, 1) - 1e-6) return 0;
    return e;
}

void coordsFromChainageOffset(double c, double o, int s, double& easting, double& northing, bool& ok, bool warn,
                              double& bearing) {
    ok = false;
    int32_t e = elementAtChainage(c, s);
    const int32_t n = table().horizontalElementCount[size_t(s)];
    // A chainage that FNEQUALS takes as the end chainage, yet which fell outside, is given to the
    // end record.
    if (e == 0 && n > 0 && geomcalc::FNEQUALS(c, table().horizontal.chainStart(s, n))) e = n;
    if (e == 0) {
        if (warn)
            kvr::ui::msgBox(std::string(ChainageWord) + " is outside string.", kvr::ui::vbExclamation,
                            "Coordinates from String.");
        return;
    }
    double pE = 0, pN = 0, b = 0, r = 0;
    pointOnStringElement(c, e, s, pE, pN, b, r, ok);
    if (!ok) return;
    bearing = b;
    // The offset is laid off at right angles to the right of the bearing; a negative offset goes
    // left.
    double g = b + MATHSLIB::PI_2;
    if (g > TWO_PI) g -= TWO_PI;
    MATHSLIB::calcPolarPoint(pE, pN, g, o, easting, northing, 2);
}

void distanceAlongAndOffset(double sE, double sN, double B, double E, double N, double& along, double& offset) {
    double b = 0, d = 0;
    MATHSLIB::calcBearingDistance(sE, sN, E, N, b, d, 2);
    // The cut-off is tested on plan distance, while along and offset come from
    // calcBearingDistance's distance.
    if (MATHSLIB::calcPlanDistance(sE, sN, E, N) > 0.001) {
        along = d * std::cos(b - B);
        offset = d * std::sin(b - B);
    } else {
        along = 0;
        offset = 0;
    }
}

int32_t elementOfPoint(int s, double E, double N, double& chainage, double& offset) {
    const int32_t n = table().horizontalElementCount[size_t(s)];
    // Elements are tried in order and the first within wins; chainage and offset are untouched
    // when none does.
    for (int32_t e = 1; e < n; ++e) {
        double c = 0, o = 0, r = 0;
        int32_t out = 0;
        bool within = false;
        chainageOffsetFromString(s, E, N, e, c, o, r, out, within);
        if (within) {
            chainage = c;
            offset = o;
            return e;
        }
    }
    return 0;
}

}  // namespace STRINGs
