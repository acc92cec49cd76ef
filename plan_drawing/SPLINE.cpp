#include "SPLINE.h"

#include <algorithm>
#include <cmath>

#include "MATHSLIB.h"
#include "geomcalc.h"

namespace SPLINE {

namespace {

// Working lists kept from call to call give back the room of a long run, so
// that one huge curve does not hold its memory for good.
template <class... Lists>
void trimKept(Lists&... lists) {
    constexpr size_t KeptRoom = 4096;
    ((lists.capacity() > KeptRoom ? Lists().swap(lists) : void()), ...);
}

double planDistance(const std::vector<double>& a, const std::vector<double>& b) {
    const double dx = b[0] - a[0], dy = b[1] - a[1];
    return dx * dx + dy * dy < 1e-14 ? 0.0 : MATHSLIB::calcPlanDistance(a[0], a[1], b[0], b[1]);
}

// Tangents of one coordinate (0 x, 1 y) from the banded system, into m
// (rows 0..n-1, and a 0 after them). The system is solved in lists kept
// from call to call.
void tangents(const Rows& p, const std::vector<double>& h, int c, std::vector<double>& m) {
    const size_t n = p.size();
    thread_local std::vector<double> sub, dia, sup, rhs;
    for (auto* v : {&sub, &dia, &sup, &rhs}) v->assign(n, 0.0);
    m.assign(n + 1, 0.0);
    auto P = [&](size_t k) { return p[k][static_cast<size_t>(c)]; };
    dia[0] = 1;
    sup[0] = 0.5;
    rhs[0] = 3 / (2 * h[0]) * (P(1) - P(0));
    for (size_t k = 1; k + 1 < n; ++k) {
        sub[k] = h[k];
        dia[k] = 2 * (h[k - 1] + h[k]);
        sup[k] = h[k - 1];
        rhs[k] = 3 * (h[k - 1] * h[k - 1] * (P(k + 1) - P(k)) + h[k] * h[k] * (P(k) - P(k - 1))) / (h[k] * h[k - 1]);
    }
    sub[n - 1] = 2;
    dia[n - 1] = 4;
    sup[n - 1] = 0;
    rhs[n - 1] = 6 / h[n - 2] * (P(n - 1) - P(n - 2));
    for (size_t k = 1; k < n; ++k) {
        if (sub[k] == 0) continue;
        const double f = dia[k - 1] / sub[k];
        sub[k] = 0;
        dia[k] = f * dia[k] - sup[k - 1];
        sup[k] *= f;
        rhs[k] = f * rhs[k] - rhs[k - 1];
        const double d = dia[k];
        sup[k] /= d;
        rhs[k] /= d;
        dia[k] = 1;
    }
    for (size_t k = n; k-- > 0;)
        if (dia[k] != 0) m[k] = (rhs[k] - sup[k] * m[k + 1]) / dia[k];
    trimKept(sub, dia, sup, rhs);
}

}  // namespace

// Every list of the segments emptied, its room kept.
void clear(Segments& s) {
    for (auto* v : {&s.h, &s.ax, &s.bx, &s.cx, &s.dx, &s.ay, &s.by, &s.cy, &s.dy}) v->clear();
}

bool calculateSplines(Rows& points, Segments& s) {
    clear(s);
    for (const auto& row : points)
        if (row.size() < 2 || !std::all_of(row.begin(), row.end(), [](double v) { return std::isfinite(v); }))
            return false;
    // Coincident points: the later copy of each pair stays (which stay is
    // found on the points as given, before any moves).
    const size_t given = points.size();
    thread_local std::vector<char> keep;
    // The distance from each point to the next, kept: they are the
    // segments' lengths when no point goes.
    thread_local std::vector<double> apart;
    keep.assign(given, 0);
    apart.resize(given);
    for (size_t i = 0; i + 1 < given; ++i) {
        apart[i] = planDistance(points[i], points[i + 1]);
        keep[i] = apart[i] != 0;
    }
    if (given > 0) keep[given - 1] = 1;
    // Trailing copies go; the last distinct point keeps its own values.
    if (given >= 2) {
        size_t last = given - 1;
        while (last > 0 && apart[last - 1] == 0) --last;
        if (last != given - 1) points[given - 1] = points[last];
    }
    // The kept points close up in place (swapped, so that their rows' room
    // stays with the list).
    size_t n = 0;
    for (size_t i = 0; i < given; ++i)
        if (keep[i]) {
            if (n != i) std::swap(points[n], points[i]);
            ++n;
        }
    points.resize(n);
    if (n < 2) {
        trimKept(keep, apart);
        return false;
    }
    if (n == given) s.h.assign(apart.begin(), apart.begin() + std::ptrdiff_t(n - 1));
    else
        for (size_t i = 0; i + 1 < n; ++i) s.h.push_back(planDistance(points[i], points[i + 1]));
    trimKept(keep, apart);
    thread_local std::vector<double> mx, my;
    struct Trim {
        ~Trim() { trimKept(mx, my); }
    } trim;
    tangents(points, s.h, 0, mx);
    tangents(points, s.h, 1, my);
    // The cubics of the segments, both coordinates in one pass.
    const size_t segments = n - 1;
    for (auto* v : {&s.ax, &s.bx, &s.cx, &s.dx, &s.ay, &s.by, &s.cy, &s.dy}) v->resize(segments);
    const auto coeffs = [&](size_t i, size_t c, const std::vector<double>& m, std::vector<double>& a,
                            std::vector<double>& b, std::vector<double>& cc, std::vector<double>& d) {
        const double h = s.h[i];
        const double D = points[i + 1][c] - points[i][c];
        a[i] = points[i][c];
        b[i] = m[i];
        cc[i] = 3 * D / (h * h) - (2 * m[i] + m[i + 1]) / h;
        d[i] = -2 * D / (h * h * h) + (m[i] + m[i + 1]) / (h * h);
    };
    for (size_t i = 0; i < segments; ++i) {
        coeffs(i, 0, mx, s.ax, s.bx, s.cx, s.dx);
        coeffs(i, 1, my, s.ay, s.by, s.cy, s.dy);
    }
    for (const auto* v : {&s.bx, &s.cx, &s.dx, &s.by, &s.cy, &s.dy})
        if (!std::all_of(v->begin(), v->end(), [](double x) { return std::isfinite(x); })) {
            clear(s);
            return false;
        }
    return true;
}

namespace {

// calcSplineCoords's work: the output's rows 0 to used - 1 written, those
// already there given their new values (their room reused).
bool splineCoords(Rows& points, double& step, double x1, double y1, double x2, double y2, size_t columns,
                  Rows& output, size_t& used) {
    auto row = [&]() -> std::vector<double>& {
        if (used == output.size()) output.emplace_back();
        return output[used++];
    };
    if (points.size() <= 3) return true;
    if (!std::isfinite(step) || step < 0 || columns < 2) return false;
    for (const auto& r : points)
        if (r.size() < columns) return false;
    thread_local Segments s;
    struct Trim {
        ~Trim() { trimKept(s.h, s.ax, s.bx, s.cx, s.dx, s.ay, s.by, s.cy, s.dy); }
    } trim;
    if (!calculateSplines(points, s)) {
        if (points.size() != 1) return false;
        row().assign(points[0].begin(), points[0].begin() + static_cast<std::ptrdiff_t>(columns));
        return true;
    }
    const size_t n = points.size();
    double total = 0;
    for (double h : s.h) total += h;
    double st = step == 0 ? total / 10 : step;
    const double q = std::floor(static_cast<float>(total / st));
    if (!(st > 0) || !(q + static_cast<double>(n) + 2 <= static_cast<double>(MaxVertices))) return false;
    step = st;
    output.reserve(static_cast<size_t>(q) + n + 2);
    const bool noBox = x1 == 0 && y1 == 0 && x2 == 0 && y2 == 0;
    auto given = [&](size_t i) {
        row().assign(points[i].begin(), points[i].begin() + static_cast<std::ptrdiff_t>(columns));
    };
    for (size_t i = 0; i + 1 < n; ++i) {
        given(i);
        const auto &a = points[i], &b = points[i + 1];
        double ex = a[0], ey = a[1], xx = b[0], xy = b[1];
        int32_t c1 = 0, c2 = 0;
        // Without a box the whole segment is walked: no clipping asked.
        if (!noBox && !geomcalc::LINEINTERSECTSBOX(x1, y1, x2, y2, a[0], a[1], b[0], b[1], ex, ey, xx, xy, c1, c2))
            continue;
        if (noBox) ex = a[0], ey = a[1], xx = b[0], xy = b[1];  // the whole segment
        const double tStart = std::max(MATHSLIB::calcPlanDistance(a[0], a[1], ex, ey), st);
        const double tEnd = std::min(MATHSLIB::calcPlanDistance(a[0], a[1], xx, xy), s.h[i]);
        for (double t = tStart; t <= tEnd; t += st) {
            std::vector<double>& v = row();
            v.resize(columns);
            v[0] = s.ax[i] + t * (s.bx[i] + t * (s.cx[i] + t * s.dx[i]));
            v[1] = s.ay[i] + t * (s.by[i] + t * (s.cy[i] + t * s.dy[i]));
            if (columns > 2) v[2] = a[2] + (b[2] - a[2]) * t / s.h[i];
            for (size_t c = 3; c < columns; ++c) v[c] = a[c];
        }
    }
    given(n - 1);
    return true;
}

}  // namespace

bool calcSplineCoords(Rows& points, double& step, double x1, double y1, double x2, double y2, size_t columns,
                      Rows& output) {
    size_t used = 0;
    const bool done = splineCoords(points, step, x1, y1, x2, y2, columns, output, used);
    output.resize(used);
    return done;
}

}  // namespace SPLINE
