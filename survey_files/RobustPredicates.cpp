#include "RobustPredicates.h"

#include <cmath>
#include <vector>

namespace kvr::robust {

namespace {

// A non-overlapping expansion: the exact value is the sum of its components,
// in increasing order of magnitude, zeros removed.
using Expansion = std::vector<double>;

inline void twoSum(double a, double b, double& s, double& err) {
    s = a + b;
    const double bv = s - a;
    const double av = s - bv;
    err = (a - av) + (b - bv);
}

inline void twoProduct(double a, double b, double& p, double& err) {
    p = a * b;
    err = std::fma(a, b, -p);
}

// e + b, exactly.
Expansion grow(const Expansion& e, double b) {
    Expansion out;
    out.reserve(e.size() + 1);
    double q = b;
    for (double c : e) {
        double s, h;
        twoSum(q, c, s, h);
        if (h != 0.0) out.push_back(h);
        q = s;
    }
    if (q != 0.0 || out.empty()) out.push_back(q);
    return out;
}

Expansion add(const Expansion& e, const Expansion& f) {
    Expansion out = e;
    for (double c : f) out = grow(out, c);
    return out;
}

Expansion negate(Expansion e) {
    for (double& c : e) c = -c;
    return e;
}

Expansion mul(const Expansion& e, const Expansion& f) {
    Expansion out{0.0};
    for (double a : e)
        for (double b : f) {
            double p, err;
            twoProduct(a, b, p, err);
            if (err != 0.0) out = grow(out, err);
            out = grow(out, p);
        }
    return out;
}

// a - b exactly, as an expansion of at most two components.
Expansion diff(double a, double b) { return grow(Expansion{a}, -b); }

int signOf(const Expansion& e) {
    for (auto it = e.rbegin(); it != e.rend(); ++it) {
        if (*it > 0) return 1;
        if (*it < 0) return -1;
    }
    return 0;
}

}  // namespace

namespace detail {

int orientExact(double ax, double ay, double bx, double by, double cx, double cy) {
    const Expansion left = mul(diff(ax, cx), diff(by, cy));
    const Expansion right = mul(diff(ay, cy), diff(bx, cx));
    return signOf(add(left, negate(right)));
}

int incircleExact(double ax, double ay, double bx, double by, double cx, double cy, double dx, double dy) {
    const Expansion adx = diff(ax, dx), ady = diff(ay, dy);
    const Expansion bdx = diff(bx, dx), bdy = diff(by, dy);
    const Expansion cdx = diff(cx, dx), cdy = diff(cy, dy);
    const Expansion alift = add(mul(adx, adx), mul(ady, ady));
    const Expansion blift = add(mul(bdx, bdx), mul(bdy, bdy));
    const Expansion clift = add(mul(cdx, cdx), mul(cdy, cdy));
    const Expansion bc = add(mul(bdx, cdy), negate(mul(cdx, bdy)));
    const Expansion ca = add(mul(cdx, ady), negate(mul(adx, cdy)));
    const Expansion ab = add(mul(adx, bdy), negate(mul(bdx, ady)));
    return signOf(add(add(mul(alift, bc), mul(blift, ca)), mul(clift, ab)));
}

}  // namespace detail

}  // namespace kvr::robust
