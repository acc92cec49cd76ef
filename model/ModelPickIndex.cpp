#include "ModelPickIndex.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// About eight triangles a cell, at most 4M cells and 4096 along either side.
constexpr double TrianglesPerCell = 8.0;
constexpr int64_t MaxCells = int64_t(1) << 22;
constexpr int32_t MaxSide = 4096;

// A triangle's plan box.
struct PlanBox {
    float x0, y0, x1, y1;
};

}  // namespace

int64_t ModelPickIndex::cellIndex(double v, double origin, double size, int32_t count) const {
    const double f = std::floor((v - origin) / size);
    if (!(f > 0)) return 0;  // also for NaN
    if (f >= double(count - 1)) return count - 1;
    return int64_t(f);
}

ModelPickIndex::ModelPickIndex(const LitVertex* vertices, int32_t triangleCount)
    : source_(vertices), triangleCount_(std::max(triangleCount, 0)) {
    build([vertices](int32_t t, D3DVECTOR out[3]) {
        const LitVertex* p = vertices + 3 * int64_t(t);
        for (int c = 0; c < 3; ++c) out[c] = D3DVECTOR{p[c].x, p[c].y, p[c].z};
    });
}

ModelPickIndex::ModelPickIndex(const CornerSource& corners, int32_t triangleCount)
    : triangleCount_(std::max(triangleCount, 0)) {
    build(corners);
}

void ModelPickIndex::build(const CornerSource& corners) {
    // The triangles' plan boxes are worked out again in each of three passes
    // (the box of all, the count per cell, the placing) rather than kept: a
    // model of millions of triangles would hold as many boxes at once.
    const auto boxOf = [&](int32_t t, PlanBox& b, float zlo[1], float zhi[1]) {
        D3DVECTOR p[3];
        corners(t, p);
        const float xs[3] = {p[0].x, p[1].x, p[2].x}, ys[3] = {p[0].y, p[1].y, p[2].y},
                    zs[3] = {p[0].z, p[1].z, p[2].z};
        bool finite = true;
        for (int c = 0; c < 3; ++c)
            finite = finite && std::isfinite(xs[c]) && std::isfinite(ys[c]) && std::isfinite(zs[c]);
        if (!finite) return false;
        b = PlanBox{std::min({xs[0], xs[1], xs[2]}), std::min({ys[0], ys[1], ys[2]}), std::max({xs[0], xs[1], xs[2]}),
                    std::max({ys[0], ys[1], ys[2]})};
        zlo[0] = std::min({zs[0], zs[1], zs[2]});
        zhi[0] = std::max({zs[0], zs[1], zs[2]});
        return true;
    };
    float lo[3] = {std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity(),
                   std::numeric_limits<float>::infinity()};
    float hi[3] = {-lo[0], -lo[1], -lo[2]};
    int32_t indexed = 0;
    for (int32_t t = 0; t < triangleCount_; ++t) {
        PlanBox b;
        float zlo = 0, zhi = 0;
        if (!boxOf(t, b, &zlo, &zhi)) continue;
        ++indexed;
        lo[0] = std::min(lo[0], b.x0);
        lo[1] = std::min(lo[1], b.y0);
        hi[0] = std::max(hi[0], b.x1);
        hi[1] = std::max(hi[1], b.y1);
        lo[2] = std::min(lo[2], zlo);
        hi[2] = std::max(hi[2], zhi);
    }
    empty_ = indexed == 0;
    if (empty_) return;
    for (int k = 0; k < 3; ++k) {
        lo_[k] = lo[k];
        hi_[k] = hi[k];
        largest_ = std::max({largest_, std::abs(lo_[k]), std::abs(hi_[k])});
    }

    // Cells roughly square, as many as the triangles ask for.
    const double w = hi_[0] - lo_[0], h = hi_[1] - lo_[1];
    const double wanted = std::clamp(double(indexed) / TrianglesPerCell, 1.0, double(MaxCells));
    if (w > 0 && h > 0) {
        nx_ = int32_t(std::clamp(std::ceil(std::sqrt(wanted * w / h)), 1.0, double(MaxSide)));
        ny_ = int32_t(std::clamp(std::ceil(wanted / nx_), 1.0, double(MaxSide)));
    } else if (w > 0) {
        nx_ = int32_t(std::clamp(wanted, 1.0, double(MaxSide)));
    } else if (h > 0) {
        ny_ = int32_t(std::clamp(wanted, 1.0, double(MaxSide)));
    }
    cw_ = w > 0 ? w / nx_ : 1.0;
    ch_ = h > 0 ? h / ny_ : 1.0;

    // Count, then place, the triangles. A triangle no wider and no taller
    // than a cell goes in the one cell of its box's lower corner (its box
    // then lies within that cell and the next ones up and to the right); a
    // larger one in every cell its box touches.
    cellStart_.assign(size_t(nx_) * size_t(ny_) + 1, 0);
    auto forCells = [&](const PlanBox& b, auto&& visit) {
        const int64_t i0 = cellIndex(b.x0, lo_[0], cw_, nx_), j0 = cellIndex(b.y0, lo_[1], ch_, ny_);
        if (double(b.x1) - double(b.x0) <= cw_ && double(b.y1) - double(b.y0) <= ch_) {
            visit(size_t(j0 * nx_ + i0));
            return;
        }
        const int64_t i1 = cellIndex(b.x1, lo_[0], cw_, nx_), j1 = cellIndex(b.y1, lo_[1], ch_, ny_);
        for (int64_t j = j0; j <= j1; ++j)
            for (int64_t i = i0; i <= i1; ++i) visit(size_t(j * nx_ + i));
    };
    for (int32_t t = 0; t < triangleCount_; ++t) {
        PlanBox b;
        float zlo = 0, zhi = 0;
        if (boxOf(t, b, &zlo, &zhi)) forCells(b, [&](size_t cell) { ++cellStart_[cell + 1]; });
    }
    for (size_t c = 1; c < cellStart_.size(); ++c) cellStart_[c] += cellStart_[c - 1];
    entries_.resize(cellStart_.back());
    std::vector<uint32_t> fill(cellStart_.begin(), cellStart_.end() - 1);
    for (int32_t t = 0; t < triangleCount_; ++t) {
        PlanBox b;
        float zlo = 0, zhi = 0;
        if (boxOf(t, b, &zlo, &zhi)) forCells(b, [&](size_t cell) { entries_[fill[cell]++] = t; });
    }
}

void ModelPickIndex::candidates(const D3DVECTOR& origin, const D3DVECTOR& direction, std::vector<int32_t>& out) const {
    out.clear();
    if (empty_) return;
    const double a[3] = {origin.x, origin.y, origin.z};
    const double d[3] = {direction.x, direction.y, direction.z};
    if (d[0] == 0 && d[1] == 0 && d[2] == 0) return;

    // A hit the pick accepts lies in a triangle's box, computed in single
    // precision from a point of the line: within a few units of the last
    // place of the larger of the origin and the box of the line itself. The
    // margin is many times that.
    const double largestOrigin = std::max({std::abs(a[0]), std::abs(a[1]), std::abs(a[2])});
    const double margin = 2e-5 * (largestOrigin + 2 * largest_) + 1e-6;

    // The part of the line inside the box of every triangle, with the margin.
    double t0 = -std::numeric_limits<double>::infinity(), t1 = std::numeric_limits<double>::infinity();
    for (int k = 0; k < 3; ++k) {
        const double lo = lo_[k] - margin, hi = hi_[k] + margin;
        if (d[k] == 0) {
            if (a[k] < lo || a[k] > hi) return;
            continue;
        }
        double ta = (lo - a[k]) / d[k], tb = (hi - a[k]) / d[k];
        if (ta > tb) std::swap(ta, tb);
        t0 = std::max(t0, ta);
        t1 = std::min(t1, tb);
    }
    if (!(t0 <= t1)) return;

    // Its plan, and the cells whose triangles can reach within the margin
    // of it, column by column: a cell's small triangles reach into the next
    // cell up and to the right, so each column looks at the line over itself
    // and the next column, and down one row more.
    const double px0 = a[0] + t0 * d[0], py0 = a[1] + t0 * d[1];
    const double px1 = a[0] + t1 * d[0], py1 = a[1] + t1 * d[1];
    const double dx = px1 - px0;
    const double inf = std::numeric_limits<double>::infinity();
    const int64_t i0 = cellIndex(std::min(px0, px1) - cw_ - margin, lo_[0], cw_, nx_);
    const int64_t i1 = cellIndex(std::max(px0, px1) + margin, lo_[0], cw_, nx_);
    for (int64_t i = i0; i <= i1; ++i) {
        double s0 = 0, s1 = 1;
        if (dx != 0) {
            // The first and last columns also hold what lies beyond the grid's edge.
            const double cx0 = i == 0 ? -inf : lo_[0] + double(i) * cw_ - margin;
            const double cx1 = i >= nx_ - 2 ? inf : lo_[0] + double(i + 2) * cw_ + margin;
            double sa = (cx0 - px0) / dx, sb = (cx1 - px0) / dx;
            if (sa > sb) std::swap(sa, sb);
            s0 = std::max(0.0, sa);
            s1 = std::min(1.0, sb);
            if (!(s0 <= s1)) continue;
        }
        const double ya = py0 + s0 * (py1 - py0), yb = py0 + s1 * (py1 - py0);
        const int64_t j0 = cellIndex(std::min(ya, yb) - ch_ - margin, lo_[1], ch_, ny_);
        const int64_t j1 = cellIndex(std::max(ya, yb) + margin, lo_[1], ch_, ny_);
        for (int64_t j = j0; j <= j1; ++j) {
            const size_t cell = size_t(j * nx_ + i);
            out.insert(out.end(), entries_.begin() + cellStart_[cell], entries_.begin() + cellStart_[cell + 1]);
        }
    }
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
}
