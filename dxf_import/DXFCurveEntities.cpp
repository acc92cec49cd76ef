/*
 * Turns DXF curve geometry into runs of plan points. Arcs are reduced to an ArcSteps record, which
 * holds a segment count and the cosines and sines of the start and of one step. The header's
 * forEachArcPoint expands that record by repeated rotation, and both arcPoints overloads go
 * through it. Ellipses are sampled directly by parameter and turned onto their major axis.
 * splinePoints chooses a method by the number of fit points: four or more go to the SPLINE
 * library, two or three to a local natural cubic, and otherwise the control points are evaluated
 * by de Boor's algorithm.
 */
#include "DXFCurveEntities.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "SPLINE.h"
#include "geomcalc.h"

namespace kvr::dxf {

namespace {

constexpr double Pi = std::numbers::pi;
constexpr double TwoPi = 2 * Pi;
constexpr double DegreesToRadians = std::numbers::pi / 180;

// Whole segments for a sweep: halves to even, as the program rounds.
int32_t segmentsFor(double sweep, int32_t perTurn) {
    if (perTurn < 1) perTurn = 400;
    // A count below 1 falls back to 400 per turn. Under the default rounding mode a half turn (π)
    // at 25 per turn is 12.5, which gives 12, not 13.
    return static_cast<int32_t>(std::nearbyint(std::abs(sweep) / TwoPi * perTurn));
}

bool finite(std::initializer_list<double> values) {
    return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
}

// Into 0 (inclusive) to 2π (exclusive).
double wrap(double angle) {
    double a = std::fmod(angle, TwoPi);
    if (a < 0) a += TwoPi;
    // A tiny negative remainder such as -1e-17 plus 2π rounds to exactly 2π, so that case maps to
    // 0 and the range stays half-open.
    return a >= TwoPi ? 0 : a;
}

}  // namespace

ExtrusionTransform::ExtrusionTransform(double ex, double ey, double ez) {
    if (!finite({ex, ey, ez})) return;
    // Non-finite components leave the transform inactive, returning above. Any direction other
    // than (0, 0, 1) and (0, 0, 0) is active, including (0, 0, -1) and (0, 0, 2).
    active_ = ex != 0 || ey != 0 || (ez != 0 && ez != 1);
    if (!active_) return;
    const Lib_Autocad::Vector n = Lib_Autocad::NormaliseVector({ex, ey, ez});
    Lib_Autocad::ArbitraryAxisMatrix(n, m_);
    // This uses the normalised direction, so only the sign of the given Z decides.
    mirrored_ = n.z < 0;
}

void ExtrusionTransform::applyActive(double& x, double& y, double z) const {
    // The world Z the matrix yields is dropped; only plan X and Y are written back.
    const Lib_Autocad::Vector w = Lib_Autocad::TransformPoint(m_, {x, y, z});
    x = w.x;
    y = w.y;
}

std::vector<PlanPoint> arcPoints(double cx, double cy, double radius, double startDegrees, double endDegrees,
                                 int32_t segmentsPerTurn, const ExtrusionTransform& transform) {
    std::vector<PlanPoint> out;
    arcPoints(cx, cy, radius, startDegrees, endDegrees, segmentsPerTurn, transform, out);
    return out;
}

ArcSteps arcSteps(double cx, double cy, double radius, double startDegrees, double endDegrees,
                  int32_t segmentsPerTurn) {
    ArcSteps steps;
    // Non-finite input or a zero radius leaves n at -1, which callers read as no points.
    if (!finite({cx, cy, radius, startDegrees, endDegrees}) || radius == 0) return steps;
    // The sweep runs counter-clockwise from start to end. Start 350 and end 10 give -340, then 20.
    // Start 0 and end 720 give 720, then 360, a full circle. A span beyond one turn either way,
    // such as 0 to 1000, reaches fmod: 640 becomes 280.
    double sweepDegrees = endDegrees - startDegrees;
    if (sweepDegrees < 0) sweepDegrees += 360;
    if (sweepDegrees > 360) sweepDegrees -= 360;
    if (sweepDegrees < 0 || sweepDegrees > 360) {
        sweepDegrees = std::fmod(sweepDegrees, 360.0);
        if (sweepDegrees < 0) sweepDegrees += 360;
    }
    // Equal angles give a zero sweep and no points, while angles 360 apart give a whole circle.
    if (sweepDegrees == 0) return steps;
    const double start = wrap(startDegrees * DegreesToRadians);
    const double sweep = sweepDegrees * DegreesToRadians;
    // At least 25 segments whatever the setting. A 90-degree arc at 400 per turn gets 100; at 40
    // per turn it gets 10, raised to 25.
    steps.n = std::max(segmentsFor(sweep, segmentsPerTurn), 25);
    const double step = sweep / steps.n;
    steps.cosStep = std::cos(step), steps.sinStep = std::sin(step);
    steps.cosStart = std::cos(start), steps.sinStart = std::sin(start);
    return steps;
}

void arcPoints(double cx, double cy, double radius, double startDegrees, double endDegrees, int32_t segmentsPerTurn,
               const ExtrusionTransform& transform, std::vector<PlanPoint>& out) {
    out.clear();
    const ArcSteps steps = arcSteps(cx, cy, radius, startDegrees, endDegrees, segmentsPerTurn);
    // out was cleared above, so rejected input leaves it empty.
    if (steps.n < 0) return;
    // n segments give n + 1 points, first and last included.
    out.reserve(size_t(steps.n) + 1);
    forEachArcPoint(cx, cy, radius, steps, transform, [&](double x, double y, int32_t) { out.push_back({x, y}); });
}

std::vector<PlanPoint> ellipsePoints(double cx, double cy, double majorX, double majorY, double ratio,
                                     double startParameter, double endParameter, int32_t segmentsPerTurn,
                                     bool clockwise) {
    std::vector<PlanPoint> out;
    if (!finite({cx, cy, majorX, majorY, ratio, startParameter, endParameter})) return out;
    const double a = std::hypot(majorX, majorY);
    if (a == 0) return out;
    // A ratio of 0 is taken as a circle, and a negative ratio by its size. Negating b reflects the
    // sine term, so rising t runs clockwise in plan before the turn onto the major axis.
    const double b = a * (ratio == 0 ? 1.0 : std::abs(ratio)) * (clockwise ? -1.0 : 1.0);
    const float turn = static_cast<float>(std::atan2(majorY, majorX));
    const double t0 = wrap(startParameter);
    double t1 = wrap(endParameter);
    // Parameters as drawings write them (2π as 6.283185307179586, or rounded
    // to fewer digits) meet their turn only within a tolerance: an end that
    // comes back to the start closes the whole ellipse.
    constexpr double Tolerance = 1e-6;
    // Example: start 0 and end 6.283185 differ from 2π by about 3e-7, so the end becomes a full
    // turn past the start. An end below the start, such as 5 to 1, runs on to 1 + 2π, a sweep of
    // about 2.28.
    if (std::abs(t1 - t0) <= Tolerance || std::abs(std::abs(t1 - t0) - TwoPi) <= Tolerance) t1 = t0 + TwoPi;
    else if (t1 < t0) t1 += TwoPi;
    const double sweep = t1 - t0;
    int32_t n = segmentsFor(sweep, segmentsPerTurn);
    // Unlike arcs, only counts of 2 or fewer are raised to 25; a short sweep that rounds to 3
    // segments keeps 3.
    if (n <= 2) n = 25;
    const double step = sweep / n;
    out.reserve(size_t(n) + 1);
    for (int32_t k = 0; k <= n; ++k) {
        const double t = t0 + step * k;
        PlanPoint p;
        geomcalc::ROTATEXYAROUNDAB(cx + a * std::cos(t), cy + b * std::sin(t), turn, cx, cy, p.x, p.y);
        out.push_back(p);
    }
    return out;
}

namespace {

// Degree p B-spline (rational with weights) at u, by de Boor's algorithm.
SplineDefinition::Point deBoor(const std::vector<SplineDefinition::Point>& c, const std::vector<double>& w,
                               const std::vector<double>& knots, int32_t p, double u) {
    const int32_t n = int32_t(c.size()) - 1;
    // The knot span holding u is found by stepping up from p. It is capped at n, so a u at or past
    // the last inner knot uses the last span.
    int32_t span = p;
    while (span < n && u >= knots[size_t(span) + 1]) ++span;
    struct H {
        double x, y, z, w;
    };
    std::vector<H> d(size_t(p) + 1);
    for (int32_t j = 0; j <= p; ++j) {
        const auto& q = c[size_t(span - p + j)];
        const double wj = w[size_t(span - p + j)];
        // Points are carried in homogeneous form, coordinates times weight, so the rational curve
        // comes out of the same affine blends.
        d[size_t(j)] = {q.x * wj, q.y * wj, q.z * wj, wj};
    }
    for (int32_t r = 1; r <= p; ++r)
        for (int32_t j = p; j >= r; --j) {
            const double lo = knots[size_t(j + span - p)], hi = knots[size_t(j + 1 + span - r)];
            // A zero-length knot interval from repeated knots gives alpha 0, keeping the lower
            // point instead of dividing by zero.
            const double alpha = hi - lo == 0 ? 0 : (u - lo) / (hi - lo);
            H& dj = d[size_t(j)];
            const H& dm = d[size_t(j) - 1];
            dj = {(1 - alpha) * dm.x + alpha * dj.x, (1 - alpha) * dm.y + alpha * dj.y,
                  (1 - alpha) * dm.z + alpha * dj.z, (1 - alpha) * dm.w + alpha * dj.w};
        }
    const H& r = d[size_t(p)];
    // With a zero weight sum the homogeneous coordinates are returned undivided.
    if (r.w == 0) return {r.x, r.y, r.z};
    return {r.x / r.w, r.y / r.w, r.z / r.w};
}

std::vector<PlanPoint> throughFitPoints(const SplineDefinition& s) {
    SPLINE::Rows rows;
    // The bounds start beyond any real coordinate so the first point sets both; chord sums plan
    // distances between neighbours.
    double minX = 1e38, maxX = -1e38, chord = 0;
    for (size_t i = 0; i < s.fit.size(); ++i) {
        const auto& f = s.fit[i];
        rows.push_back({f.x, f.y, f.z});
        minX = std::min(minX, f.x);
        maxX = std::max(maxX, f.x);
        if (i > 0) chord += std::hypot(f.x - s.fit[i - 1].x, f.y - s.fit[i - 1].y);
    }
    const double count = double(s.fit.size());
    // The points' X spread shared out over the points, but never so fine that
    // a span gets more than twenty generated points.
    double step = std::max((maxX - minX) / count, chord / (20 * count));
    // Non-finite coordinates or overflowing sums give an empty run, which splinePoints answers by
    // using the control points.
    if (!std::isfinite(step)) return {};
    SPLINE::Rows output;
    std::vector<PlanPoint> out;
    // A false return from the library also gives an empty run; only X and Y of each output row are
    // kept.
    if (!SPLINE::calcSplineCoords(rows, step, 0, 0, 0, 0, 2, output)) return out;
    for (const auto& row : output) out.push_back({row[0], row[1]});
    return out;
}

// Two or three fit points: the natural cubic spline through them, taken
// along the chords (two points give their straight line).
std::vector<PlanPoint> throughFewFitPoints(const SplineDefinition& s) {
    const auto& f = s.fit;
    std::vector<PlanPoint> out;
    if (f.size() == 2) {
        out.push_back({f[0].x, f[0].y});
        out.push_back({f[1].x, f[1].y});
        return out;
    }
    const double h0 = std::hypot(f[1].x - f[0].x, f[1].y - f[0].y);
    const double h1 = std::hypot(f[2].x - f[1].x, f[2].y - f[1].y);
    // Coincident neighbours or non-finite distances would break the divisions below, so the points
    // are returned as they stand.
    if (!(h0 > 0) || !(h1 > 0) || !std::isfinite(h0 + h1)) {
        for (const auto& p : f) out.push_back({p.x, p.y});
        return out;
    }
    // Second derivatives: 0 at both ends, and at the middle point from
    // h0 M0 + 2 (h0 + h1) M1 + h1 M2 = 6 (d1 - d0).
    const auto second = [&](double a, double b, double c) { return 3 * ((c - b) / h1 - (b - a) / h0) / (h0 + h1); };
    // With M0 = M2 = 0 the middle equation gives M1 = 3 (d1 - d0) / (h0 + h1), with d the slopes
    // over each chord. Example: for (0, 0), (1, 1), (2, 0), h0 = h1 = √2 and the y slopes are 1/√2
    // and -1/√2, so my = -1.5.
    const double mx = second(f[0].x, f[1].x, f[2].x), my = second(f[0].y, f[1].y, f[2].y);
    // On a span of length h from p (second derivative mp) to q (mq), at t from p.
    const auto at = [](double p, double q, double mp, double mq, double h, double t) {
        const double u = h - t;
        // At t = 0 this reduces to p and at t = h to q, whatever mp and mq are, so each span meets
        // its end points.
        return mp * u * u * u / (6 * h) + mq * t * t * t / (6 * h) + (p / h - mp * h / 6) * u + (q / h - mq * h / 6) * t;
    };
    constexpr int PerSpan = 20;
    out.push_back({f[0].x, f[0].y});
    for (int k = 1; k <= PerSpan; ++k) {
        const double t = h0 * k / PerSpan;
        out.push_back({at(f[0].x, f[1].x, 0, mx, h0, t), at(f[0].y, f[1].y, 0, my, h0, t)});
    }
    // The span's last sample is replaced by the exact fit point so rounding cannot open a gap at
    // the middle; the run holds 41 points in all.
    out.back() = {f[1].x, f[1].y};
    for (int k = 1; k <= PerSpan; ++k) {
        const double t = h1 * k / PerSpan;
        out.push_back({at(f[1].x, f[2].x, mx, 0, h1, t), at(f[1].y, f[2].y, my, 0, h1, t)});
    }
    out.back() = {f[2].x, f[2].y};
    return out;
}

std::vector<PlanPoint> alongControlPoints(const SplineDefinition& s) {
    const int32_t count = int32_t(s.control.size());
    if (count < 2) return {};
    // The degree stays between 1 and one less than the number of control points, and never above
    // 25. Three control points with degree 3 give p = 2.
    const int32_t p = std::clamp(s.degree, 1, std::min(count - 1, 25));
    std::vector<double> knots = s.knots;
    // Given knots are used only when there are count + p + 1 of them, none decreases, the domain
    // from knot p to knot count is not empty, and all are finite.
    bool knotsUsable = int32_t(knots.size()) == count + p + 1 && std::is_sorted(knots.begin(), knots.end()) &&
                       knots[size_t(p)] < knots[size_t(count)];
    for (double k : knots) knotsUsable = knotsUsable && std::isfinite(k);
    if (!knotsUsable) {
        // Clamped uniform knots: i - p held within 0 and count - p. Four points at p = 3 give 0,
        // 0, 0, 0, 1, 1, 1, 1, one Bézier span, and five give 0, 0, 0, 0, 1, 2, 2, 2, 2.
        knots.assign(size_t(count + p + 1), 0.0);
        for (int32_t i = 0; i < int32_t(knots.size()); ++i)
            knots[size_t(i)] = std::clamp(double(i - p), 0.0, double(count - p));
    }
    std::vector<double> weights = s.weights;
    const bool weightsUsable =
        int32_t(weights.size()) == count &&
        std::all_of(weights.begin(), weights.end(), [](double w) { return w > 0 && std::isfinite(w); });
    // A count that differs from the points', or any weight not positive and finite, gives every
    // point weight 1, a plain B-spline.
    if (!weightsUsable) weights.assign(size_t(count), 1.0);
    const double u0 = knots[size_t(p)], u1 = knots[size_t(count)];
    // Sixteen samples per span of the fallback knot layout, kept within 25 to 2000. Four points at
    // degree 3 give 16, which is raised to 25; the run has one point more than the samples.
    const int32_t samples = std::clamp(16 * (count - p), 25, 2000);
    std::vector<PlanPoint> out;
    out.reserve(size_t(samples) + 1);
    for (int32_t k = 0; k <= samples; ++k) {
        // The last span's polynomial also holds at its closing knot.
        const auto q = deBoor(s.control, weights, knots, p, k == samples ? u1 : u0 + (u1 - u0) * k / samples);
        out.push_back({q.x, q.y});
    }
    return out;
}

}  // namespace

std::vector<PlanPoint> splinePoints(const SplineDefinition& spline) {
    // The curve passes through its fit points whenever it has them.
    if (spline.fit.size() >= 4) {
        // An empty result from the SPLINE route falls through to the control points below.
        std::vector<PlanPoint> out = throughFitPoints(spline);
        if (!out.empty()) return out;
    } else if (spline.fit.size() >= 2) {
        return throughFewFitPoints(spline);
    }
    // Reached with fewer than two fit points, or after an empty SPLINE result. Fewer than two
    // control points give an empty run.
    return alongControlPoints(spline);
}

}  // namespace kvr::dxf
