#include "STRINGsGeometry.h"

#include <cmath>

#include "Interaction.h"
#include "MATHSLIB.h"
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
    const double dl = c - h.chainOrigin(s, e);
    const double R0 = h.sRad(s, e), A = h.sRL(s, e), B0 = h.Borigin(s, e);
    double chordBearing = B0, chord = dl;
    if (A == 0 && R0 == 0) {
        bearing = B0;
        radius = 0;
    } else if (A == 0) {
        const double half = dl / (2 * R0);
        chordBearing = B0 + half;
        bearing = B0 + 2 * half;
        chord = 2 * R0 * std::sin(half);
        radius = R0;
    } else {
        const double R = dl == 0 ? InfiniteRadius : std::fabs(A / dl);
        double delta = DesignStrings::chordAngle(dl, R);
        double tau = geomcalc::FNANGLE(dl * dl / (2 * std::fabs(A)), 0);
        double sigma = 1;
        if (c > h.chainOrigin(s, e)) {
            sigma = h.sRad(s, e + 1) >= 0 ? 1 : -1;
            radius = sigma * R;
        } else {
            int32_t f = e;
            bool straightEnd = false;
            if (e >= 2) {
                const double prev = h.sRad(s, e - 1);
                f = (prev != 0 && std::fabs(prev) <= 999999) ? e - 1 : e;
            } else if (t.horizontalElementCount[size_t(s)] <= 1) {
                straightEnd = true;
            } else {
                f = 2;
            }
            if (straightEnd) {
                delta = 0;
                tau = 0;
                radius = InfiniteRadius;
            } else if (h.sRad(s, f) > 0) {
                sigma = -1;
                radius = R;
            } else {
                sigma = 1;
                radius = -R;
            }
        }
        chordBearing = B0 + sigma * delta;
        bearing = geomcalc::FNANGLE(B0 + sigma * tau, 0);
        chord = DesignStrings::alongTangent(dl, R) / std::cos(delta);
    }
    MATHSLIB::calcPolarPoint(h.eOrigin(s, e), h.nOrigin(s, e), chordBearing, chord, easting, northing, 2);
}

namespace {

int passLimit(double A) {
    const double a = std::fabs(A);
    if (a < 100) return 60;
    if (a <= 500) return 50;
    if (a <= 1000) return 40;
    if (a <= 10000) return 30;
    if (a <= 50000) return 20;
    return 10;
}

}  // namespace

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
    const bool curved = ((R != 0 && R <= 100000000) || A != 0) && e != n;
    bool converged = true;
    if (!curved) {
        double b = 0, d = 0;
        MATHSLIB::calcBearingDistance(oE, oN, E, N, b, d, 2);
        chainage = c0 + d * std::cos(b - B0);
        offset = valid ? d * std::sin(b - B0) : 1e38;
    } else if (A == 0) {
        double cE = 0, cN = 0, beta = 0, d = 0;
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
            theta = beta + TWO_PI - a;
            offset = R - d;
        }
        if (geomcalc::FNEQUALS2(a, beta, 1e-8)) {
            chainage = c0;
        } else {
            if (theta >= TWO_PI) theta -= TWO_PI;
            chainage = c0 + std::fabs(R) * theta;
        }
    } else {
        double b0 = 0, d0 = 0;
        MATHSLIB::calcBearingDistance(oE, oN, E, N, b0, d0, 2);
        chainage = c0 + d0 * std::cos(b0 - B0);
        const int m = passLimit(A);
        double p = 1e10;
        int i = 0;
        bool stop = false;
        converged = false;
        do {
            double pE = 0, pN = 0, b1 = 0, rho = 0;
            bool ok = false;
            pointOnStringElement(chainage, e, s, pE, pN, b1, rho, ok);
            radiusOut = rho;
            double k = 0, phi = 0;
            if (std::fabs(rho) > 1e15) {
                // At the origin the curve is a straight: step along its tangent.
                double b = 0, d = 0;
                MATHSLIB::calcBearingDistance(pE, pN, E, N, b, d, 2);
                k = d * std::cos(b - b1);
                offset = d * std::sin(b - b1);
                phi = std::fabs(k);
            } else {
                double cE = 0, cN = 0, bc = 0, dc = 0;
                MATHSLIB::calcPolarPoint(pE, pN, b1 + MATHSLIB::PI_2, rho, cE, cN, 2);
                MATHSLIB::calcBearingDistance(cE, cN, E, N, bc, dc, 2);
                offset = rho < 0 ? dc + rho : rho - dc;
                const double lambda = rho < 0 ? b1 + MATHSLIB::PI_2 : b1 - MATHSLIB::PI_2;
                // The signed turn from the curve point to the point, so that
                // each step goes towards it.
                phi = DesignStrings::signedTurn(bc, lambda);
                k = rho * phi;
            }
            if (std::fabs(phi) < 1e-8 || std::fabs(k) < 0.002) {
                // The last small step is taken too, so the chainage is not
                // left up to 2 mm short.
                chainage += k;
                stop = converged = true;
            } else {
                chainage += k;
                const double r = m - i;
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
            p = k;
            ++i;
        } while (i <= m && !stop);
    }
    elementOut = e;
    if (e >= n || !converged) {
        within = false;
    } else {
        const double start = h.chainStart(s, e), next = h.chainStart(s, e + 1);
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
    double g = b + MATHSLIB::PI_2;
    if (g > TWO_PI) g -= TWO_PI;
    MATHSLIB::calcPolarPoint(pE, pN, g, o, easting, northing, 2);
}

void distanceAlongAndOffset(double sE, double sN, double B, double E, double N, double& along, double& offset) {
    double b = 0, d = 0;
    MATHSLIB::calcBearingDistance(sE, sN, E, N, b, d, 2);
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
