#include "geomcalc.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "RtError.h"

namespace geomcalc {

namespace {

// The program's own angle constants.
constexpr double Pi = std::numbers::pi;
constexpr double TwoPi = 2 * std::numbers::pi;

// Cross product (B - A) x (P - A), worked relative to A.
double cross(double xa, double ya, double xb, double yb, double xp, double yp) {
    return (xb - xa) * (yp - ya) - (yb - ya) * (xp - xa);
}

// Plan distance from P to the segment AB (to the whole line when wholeLine).
double distanceToSegment(double x1, double y1, double x2, double y2, double xp, double yp, bool wholeLine) {
    const double dx = x2 - x1, dy = y2 - y1;
    const double ex = xp - x1, ey = yp - y1;
    const double len2 = dx * dx + dy * dy;
    if (len2 == 0) return std::hypot(ex, ey);
    if (wholeLine) return std::abs(dx * ey - dy * ex) / std::sqrt(len2);
    const double t = (ex * dx + ey * dy) / len2;
    if (t <= 0) return std::hypot(ex, ey);
    if (t >= 1) return std::hypot(xp - x2, yp - y2);
    return std::abs(dx * ey - dy * ex) / std::sqrt(len2);
}

bool finite(double v) { return std::isfinite(v); }

}  // namespace

int16_t FNEQUALS(double a, double b) { return truth(std::abs(a - b) <= EqualsTolerance); }

int16_t FNEQUALS2(double a, double b, double tol) { return truth(std::abs(a - b) <= tol); }

int16_t ARELINESPARALLEL(double bearing1, double bearing2, double tol) {
    const double d = std::fmod(std::abs(bearing1 - bearing2), Pi);
    return truth(d <= tol || Pi - d <= tol);
}

void CALCSLOPEANDINTERCEPT(double x1, double y1, double x2, double y2, double& slope, double& intercept) {
    if (x2 == x1) {
        slope = VerticalSlope;
        intercept = 0;
        return;
    }
    slope = (y2 - y1) / (x2 - x1);
    intercept = y1 - slope * x1;
}

double FN3DDISTANCE(double x1, double y1, double z1, double x2, double y2, double z2) {
    const double dx = x2 - x1, dy = y2 - y1, dz = z2 - z1;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

double FNASN(double s) {
    if (!(s >= -1.0 && s <= 1.0)) kvr::rt::raise(kvr::rt::InvalidCall);
    return std::asin(s);
}

double FNANGLE(double a, double b) {
    double r = std::fmod(a - b, TwoPi);
    if (r < 0) r += TwoPi;
    if (r >= TwoPi) r -= TwoPi;
    if (r < 0) r = 0;
    return r;
}

double turnsDown(double a, double turn, bool orEqual) {
    const auto above = [&](double v) { return orEqual ? v >= turn : v > turn; };
    if (!std::isfinite(a) || !above(a)) return a;
    a -= turn;
    if (!above(a)) return a;
    const double r = std::fmod(a, turn);
    // The loop stops at one whole turn where it does not take it off.
    return r == 0 && !orEqual ? turn : r;
}

double turnsUp(double a, double turn) {
    if (!std::isfinite(a) || a >= 0) return a;
    a += turn;
    if (a >= 0) return a;
    const double r = std::fmod(a, turn);
    return r < 0 ? r + turn : r;
}

double FNLINEANGLE(double xa, double ya, double xb, double yb, double xc, double yc) {
    const double toA = std::atan2(ya - yb, xa - xb);
    const double toC = std::atan2(yc - yb, xc - xb);
    return FNANGLE(toC, toA);
}

double FNPERPENDICULAR(double xa, double ya, double xb, double yb, double xp, double yp) {
    const double len = std::hypot(xb - xa, yb - ya);
    if (len == 0) return std::hypot(xp - xa, yp - ya);
    return cross(xa, ya, xb, yb, xp, yp) / len;
}

int16_t FNRIGHTOF(double xa, double ya, double xb, double yb, double xp, double yp) {
    return truth(cross(xa, ya, xb, yb, xp, yp) < 0);
}

int16_t FNINBOX(double x1, double y1, double x2, double y2, double xp, double yp) {
    return FNINBOX2(x1, y1, x2, y2, xp, yp, 0.0);
}

int16_t FNINBOX2(double x1, double y1, double x2, double y2, double xp, double yp, double tol) {
    const double minX = std::min(x1, x2) - tol, maxX = std::max(x1, x2) + tol;
    const double minY = std::min(y1, y2) - tol, maxY = std::max(y1, y2) + tol;
    return truth(xp >= minX && xp <= maxX && yp >= minY && yp <= maxY);
}

int16_t FNINBOX3(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4, double xp,
                 double yp) {
    const double xs[4] = {x1, x2, x3, x4};
    const double ys[4] = {y1, y2, y3, y4};
    bool inside = false;
    for (int i = 0, j = 3; i < 4; j = i++) {
        if (FNONLINE(xs[j], ys[j], xs[i], ys[i], xp, yp)) return True;
        // Crossing rule on the horizontal ray to the east of P.
        const double yi = ys[i] - yp, yj = ys[j] - yp;
        if ((yi > 0) != (yj > 0)) {
            const double x = (yj * (xs[i] - xp) - (xs[j] - xp) * yi) / (yj - yi);
            if (x > 0) inside = !inside;
        }
    }
    return truth(inside);
}

int16_t FNONLINE(double x1, double y1, double x2, double y2, double xp, double yp) {
    return FNONLINE2(x1, y1, x2, y2, xp, yp, OnLineTolerance, False);
}

int16_t FNONLINE2(double x1, double y1, double x2, double y2, double xp, double yp, double tol, int16_t wholeLine) {
    return truth(distanceToSegment(x1, y1, x2, y2, xp, yp, wholeLine != 0) <= tol);
}

int16_t FNONLINE3(double x1, double y1, double x2, double y2, double xp, double yp, double tol) {
    const double len = std::hypot(x2 - x1, y2 - y1);
    if (len == 0) return std::hypot(xp - x1, yp - y1) <= tol ? 0 : 1;
    const double d = cross(x1, y1, x2, y2, xp, yp) / len;
    if (std::abs(d) <= tol) return 0;
    if (d > 0) return -1;
    return 1;  // right of the line, or NaN
}

double FNINTERPOLATEY(double x1, double y1, double x2, double y2, double x) {
    if (x2 == x1) return y1;
    return y1 + (x - x1) * (y2 - y1) / (x2 - x1);
}

void INTERPOLATEONTOLINE(double x1, double y1, double z1, double x2, double y2, double z2, double level, double& x,
                         double& y, int16_t& found, double& fraction, double& distance, int16_t& rising) {
    found = False;
    if (z1 == z2 || !(level >= std::min(z1, z2) && level <= std::max(z1, z2))) return;
    const double t = (level - z1) / (z2 - z1);
    x = x1 + t * (x2 - x1);
    y = y1 + t * (y2 - y1);
    fraction = t;
    distance = t * std::hypot(x2 - x1, y2 - y1);
    rising = truth(z2 > z1);
    found = True;
}

void INTERPOLATEALONGLINE(double d1, double z1, double d2, double z2, double d, double& /*unused*/, double& z) {
    if (d2 == d1) {
        z = z1;
        return;
    }
    z = z1 + (d - d1) * (z2 - z1) / (d2 - d1);
}

int16_t LINEINTERSECTSBOX(double bx1, double by1, double bx2, double by2, double sx1, double sy1, double sx2,
                          double sy2, double& cx1, double& cy1, double& cx2, double& cy2, int32_t& startClipped,
                          int32_t& endClipped) {
    if (!finite(sx1) || !finite(sy1) || !finite(sx2) || !finite(sy2)) return False;
    const double minX = std::min(bx1, bx2), maxX = std::max(bx1, bx2);
    const double minY = std::min(by1, by2), maxY = std::max(by1, by2);
    if (!(minX <= maxX && minY <= maxY)) return False;  // NaN corners
    const double dx = sx2 - sx1, dy = sy2 - sy1;
    // Clip the parameter range 0..1 against the four sides (Liang-Barsky).
    double t0 = 0, t1 = 1;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {sx1 - minX, maxX - sx1, sy1 - minY, maxY - sy1};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0) return False;
            continue;
        }
        const double r = q[i] / p[i];
        if (p[i] < 0) {
            if (r > t1) return False;
            if (r > t0) t0 = r;
        } else {
            if (r < t0) return False;
            if (r < t1) t1 = r;
        }
    }
    startClipped = t0 > 0 ? 1 : 0;
    endClipped = t1 < 1 ? 1 : 0;
    cx1 = t0 > 0 ? sx1 + t0 * dx : sx1;
    cy1 = t0 > 0 ? sy1 + t0 * dy : sy1;
    cx2 = t1 < 1 ? sx1 + t1 * dx : sx2;
    cy2 = t1 < 1 ? sy1 + t1 * dy : sy2;
    return True;
}

int16_t TRIANGLEINBOX(double x1, double y1, double x2, double y2, double x3, double y3, double bx1, double by1,
                      double bx2, double by2) {
    const double xs[3] = {x1, x2, x3};
    const double ys[3] = {y1, y2, y3};
    for (int i = 0; i < 3; ++i)
        if (FNINBOX(bx1, by1, bx2, by2, xs[i], ys[i])) return True;
    double cx1, cy1, cx2, cy2;
    int32_t c1, c2;
    for (int i = 0; i < 3; ++i) {
        const int j = (i + 1) % 3;
        if (LINEINTERSECTSBOX(bx1, by1, bx2, by2, xs[i], ys[i], xs[j], ys[j], cx1, cy1, cx2, cy2, c1, c2)) return True;
    }
    // No vertex inside and no edge crossing: the box can only lie wholly
    // inside the triangle. Test its centre against the three edges.
    const double px = (bx1 + bx2) / 2, py = (by1 + by2) / 2;
    const double a = cross(x1, y1, x2, y2, px, py);
    const double b = cross(x2, y2, x3, y3, px, py);
    const double c = cross(x3, y3, x1, y1, px, py);
    const bool left = a >= 0 && b >= 0 && c >= 0 && (a > 0 || b > 0 || c > 0);
    const bool right = a <= 0 && b <= 0 && c <= 0 && (a < 0 || b < 0 || c < 0);
    return truth(left || right);
}

void ROTATEXYAROUNDAB(double x, double y, float angle, double a, double b, double& xr, double& yr) {
    const double c = std::cos(static_cast<double>(angle)), s = std::sin(static_cast<double>(angle));
    const double dx = x - a, dy = y - b;
    xr = a + dx * c - dy * s;
    yr = b + dx * s + dy * c;
}

void ROTATEXYCLOCKWISEAROUNDAB(double x, double y, double angle, double a, double b, double& xr, double& yr) {
    const double c = std::cos(angle), s = std::sin(angle);
    const double dx = x - a, dy = y - b;
    xr = a + dx * c + dy * s;
    yr = b - dx * s + dy * c;
}

void PRC(double x, double y, double bearing, double distance, double& xr, double& yr, int32_t, int32_t) {
    xr = x + distance * std::sin(bearing);
    yr = y + distance * std::cos(bearing);
}

}  // namespace geomcalc
