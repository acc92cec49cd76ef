#include "TransitionSeries.h"

#include "MATHSLIB.h"

namespace DesignStrings {

int searchPassLimit(double A) {
    const double a = std::fabs(A);
    if (a < 100) return 60;
    if (a <= 500) return 50;
    if (a <= 1000) return 40;
    if (a <= 10000) return 30;
    if (a <= 50000) return 20;
    return 10;
}

CurveStep curveStep(double p1E, double p1N, double b1, double rho, double hand, double E, double N) {
    CurveStep r;
    if (std::fabs(rho) > 1e15) {
        double b = 0, d = 0;
        MATHSLIB::calcBearingDistance(p1E, p1N, E, N, b, d, 2);
        r.step = d * std::cos(b - b1);
        r.offset = d * std::sin(b - b1);
        r.turn = std::fabs(r.step);
        return r;
    }
    double cE = 0, cN = 0, bc = 0, dc = 0;
    MATHSLIB::calcPolarPoint(p1E, p1N, b1 + MATHSLIB::PI_2, rho, cE, cN, 2);
    MATHSLIB::calcBearingDistance(cE, cN, E, N, bc, dc, 2);
    r.offset = rho < 0 ? dc + rho : rho - dc;
    // The bearing from the centre to P1, and the signed turn from it to the
    // point, so that each step goes towards the point.
    const double lambda = hand < 0 ? b1 + MATHSLIB::PI_2 : b1 - MATHSLIB::PI_2;
    r.turn = signedTurn(bc, lambda);
    r.step = rho * r.turn;
    return r;
}

}  // namespace DesignStrings
