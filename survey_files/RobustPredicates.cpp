#include "RobustPredicates.h"

#include <cmath>
#include <cstddef>

namespace kvr::robust {

namespace {

// A non-overlapping expansion of at most N components: the exact value is the
// sum of its components, in increasing order of magnitude, zeros removed.
// Held on the stack: the exact tests run on every cocircular four of a grid.
template <size_t N>
struct Expansion {
    double c[N];
    size_t n = 0;
};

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

// e += b, exactly, in place (e has room for one more component).
template <size_t N>
void grow(Expansion<N>& e, double b) {
    double q = b;
    size_t out = 0;
    for (size_t i = 0; i < e.n; ++i) {
        double s, h;
        twoSum(q, e.c[i], s, h);
        if (h != 0.0) e.c[out++] = h;
        q = s;
    }
    if (q != 0.0 || out == 0) e.c[out++] = q;
    e.n = out;
}

template <size_t A, size_t B>
Expansion<A + B> add(const Expansion<A>& e, const Expansion<B>& f) {
    Expansion<A + B> out;
    for (size_t i = 0; i < e.n; ++i) out.c[i] = e.c[i];
    out.n = e.n;
    for (size_t i = 0; i < f.n; ++i) grow(out, f.c[i]);
    return out;
}

template <size_t A, size_t B>
Expansion<A + B> subtract(const Expansion<A>& e, const Expansion<B>& f) {
    Expansion<A + B> out;
    for (size_t i = 0; i < e.n; ++i) out.c[i] = e.c[i];
    out.n = e.n;
    for (size_t i = 0; i < f.n; ++i) grow(out, -f.c[i]);
    return out;
}

template <size_t A, size_t B>
Expansion<2 * A * B + 1> mul(const Expansion<A>& e, const Expansion<B>& f) {
    Expansion<2 * A * B + 1> out;
    out.c[0] = 0.0;
    out.n = 1;
    for (size_t i = 0; i < e.n; ++i)
        for (size_t j = 0; j < f.n; ++j) {
            double p, err;
            twoProduct(e.c[i], f.c[j], p, err);
            if (err != 0.0) grow(out, err);
            grow(out, p);
        }
    return out;
}

// a - b exactly, as an expansion of at most two components.
Expansion<2> diff(double a, double b) {
    Expansion<2> e;
    e.c[0] = a;
    e.n = 1;
    grow(e, -b);
    return e;
}

template <size_t N>
int signOf(const Expansion<N>& e) {
    for (size_t i = e.n; i-- > 0;) {
        if (e.c[i] > 0) return 1;
        if (e.c[i] < 0) return -1;
    }
    return 0;
}

}  // namespace

namespace detail {

int orientExact(double ax, double ay, double bx, double by, double cx, double cy) {
    const auto left = mul(diff(ax, cx), diff(by, cy));
    const auto right = mul(diff(ay, cy), diff(bx, cx));
    return signOf(subtract(left, right));
}

int incircleExact(double ax, double ay, double bx, double by, double cx, double cy, double dx, double dy) {
    const auto adx = diff(ax, dx), ady = diff(ay, dy);
    const auto bdx = diff(bx, dx), bdy = diff(by, dy);
    const auto cdx = diff(cx, dx), cdy = diff(cy, dy);
    const auto alift = add(mul(adx, adx), mul(ady, ady));
    const auto blift = add(mul(bdx, bdx), mul(bdy, bdy));
    const auto clift = add(mul(cdx, cdx), mul(cdy, cdy));
    const auto bc = subtract(mul(bdx, cdy), mul(cdx, bdy));
    const auto ca = subtract(mul(cdx, ady), mul(adx, cdy));
    const auto ab = subtract(mul(adx, bdy), mul(bdx, ady));
    return signOf(add(add(mul(alift, bc), mul(blift, ca)), mul(clift, ab)));
}

}  // namespace detail

}  // namespace kvr::robust
