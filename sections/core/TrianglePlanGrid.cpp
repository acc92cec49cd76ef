#include "TrianglePlanGrid.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kvr {

namespace {

constexpr double TrianglesPerCell = 16.0;
constexpr double MaxCells = 16.0e6;
constexpr double MaxSide = 16384.0;

struct PlanBox {
    double x0, y0, x1, y1;
};

}  // namespace

void TrianglePlanGrid::clear() {
    triangleCount_ = 0;
    nx_ = ny_ = 0;
    cellStart_.clear();
    cellStart_.shrink_to_fit();
    entries_.clear();
    entries_.shrink_to_fit();
    odd_.clear();
    odd_.shrink_to_fit();
}

int64_t TrianglePlanGrid::column(double x) const {
    const double f = std::floor((x - x0_) / cw_);
    if (!(f > 0)) return 0;  // also for NaN
    return f >= double(nx_ - 1) ? nx_ - 1 : int64_t(f);
}

int64_t TrianglePlanGrid::row(double y) const {
    const double f = std::floor((y - y0_) / ch_);
    if (!(f > 0)) return 0;
    return f >= double(ny_ - 1) ? ny_ - 1 : int64_t(f);
}

void TrianglePlanGrid::build(const PagedArray3<int32_t>& EdTri, int32_t NumTri, const PagedArray<double>& X,
                             const PagedArray<double>& Y) {
    clear();
    if (NumTri < 1) return;
    // The boxes are worked out again in each of three passes (the box of all,
    // the count per cell, the placing) rather than kept: a model of millions
    // of triangles would hold as many boxes at once.
    const int32_t last = int32_t(std::min<int64_t>(NumTri, EdTri.capacity() - 1));
    const int64_t points = std::min(X.capacity(), Y.capacity());
    // 1: a usable box, 0: a triangle no point lies in (a vertex number the
    // arrays do not hold), -1: a corner not a finite number.
    const auto boxOf = [&](int32_t t, PlanBox& b) {
        double x[3], y[3];
        for (int k = 0; k < 3; ++k) {
            const int32_t v = EdTri(t, k + 1);
            if (v < 1 || v >= points) return 0;
            x[k] = X[v];
            y[k] = Y[v];
        }
        for (int k = 0; k < 3; ++k)
            if (!std::isfinite(x[k]) || !std::isfinite(y[k])) return -1;
        b = PlanBox{std::min({x[0], x[1], x[2]}), std::min({y[0], y[1], y[2]}), std::max({x[0], x[1], x[2]}),
                    std::max({y[0], y[1], y[2]})};
        return 1;
    };
    double lo[2] = {INFINITY, INFINITY}, hi[2] = {-INFINITY, -INFINITY};
    int64_t indexed = 0;
    for (int32_t t = 1; t <= last; ++t) {
        PlanBox b;
        const int kind = boxOf(t, b);
        if (kind < 0) odd_.push_back(t);
        if (kind <= 0) continue;
        ++indexed;
        lo[0] = std::min(lo[0], b.x0), lo[1] = std::min(lo[1], b.y0);
        hi[0] = std::max(hi[0], b.x1), hi[1] = std::max(hi[1], b.y1);
    }
    triangleCount_ = NumTri;
    std::reverse(odd_.begin(), odd_.end());
    if (indexed == 0) {
        nx_ = ny_ = 1;
        cellStart_.assign(2, 0);
        return;
    }

    // Cells roughly square, as many as the triangles ask for.
    const double w = hi[0] - lo[0], h = hi[1] - lo[1];
    const double wanted = std::clamp(double(indexed) / TrianglesPerCell, 1.0, MaxCells);
    nx_ = ny_ = 1;
    if (w > 0 && h > 0) {
        nx_ = int32_t(std::clamp(std::ceil(std::sqrt(wanted * w / h)), 1.0, MaxSide));
        ny_ = int32_t(std::clamp(std::ceil(wanted / nx_), 1.0, MaxSide));
    } else if (w > 0) {
        nx_ = int32_t(std::clamp(wanted, 1.0, MaxSide));
    } else if (h > 0) {
        ny_ = int32_t(std::clamp(wanted, 1.0, MaxSide));
    }
    x0_ = lo[0], y0_ = lo[1];
    cw_ = w > 0 ? w / nx_ : 1.0;
    ch_ = h > 0 ? h / ny_ : 1.0;
    slack_ = 1e-12 * std::max({std::abs(lo[0]), std::abs(lo[1]), std::abs(hi[0]), std::abs(hi[1])}) + 1e-12;

    // A triangle no wider and no taller than a cell goes in the one cell of
    // its box's lower corner (its box then lies within that cell and the next
    // ones up and to the right); a larger one in every cell its box touches.
    const auto forCells = [&](const PlanBox& b, auto&& visit) {
        const int64_t i0 = column(b.x0), j0 = row(b.y0);
        if (b.x1 - b.x0 <= cw_ && b.y1 - b.y0 <= ch_) {
            visit(size_t(j0 * nx_ + i0));
            return;
        }
        const int64_t i1 = column(b.x1), j1 = row(b.y1);
        for (int64_t j = j0; j <= j1; ++j)
            for (int64_t i = i0; i <= i1; ++i) visit(size_t(j * nx_ + i));
    };
    cellStart_.assign(size_t(nx_) * size_t(ny_) + 1, 0);
    for (int32_t t = 1; t <= last; ++t) {
        PlanBox b;
        if (boxOf(t, b) > 0) forCells(b, [&](size_t cell) { ++cellStart_[cell + 1]; });
    }
    for (size_t c = 1; c < cellStart_.size(); ++c) cellStart_[c] += cellStart_[c - 1];
    entries_.resize(cellStart_.back());
    std::vector<uint32_t> fill(cellStart_.begin(), cellStart_.end() - 1);
    for (int32_t t = 1; t <= last; ++t) {
        PlanBox b;
        if (boxOf(t, b) > 0) forCells(b, [&](size_t cell) { entries_[fill[cell]++] = t; });
    }
}

int32_t TrianglePlanGrid::startFor(double x, double y) const {
    if (cellStart_.empty()) return 0;
    if (x >= x0_ && x <= x0_ + nx_ * cw_ && y >= y0_ && y <= y0_ + ny_ * ch_) {
        const int64_t i = column(x), j = row(y);
        // The cell's own triangles, or those of the cells below and to the
        // left whose boxes may reach into it.
        for (const auto& [di, dj] : {std::pair{0, 0}, {1, 0}, {0, 1}, {1, 1}}) {
            if (i < di || j < dj) continue;
            const size_t cell = size_t((j - dj) * nx_ + (i - di));
            if (cellStart_[cell] < cellStart_[cell + 1]) return entries_[cellStart_[cell]];
        }
    }
    // An empty neighbourhood, or beyond the box of every triangle: whatever
    // box reaches the point at all.
    thread_local std::vector<int32_t> near;
    candidates(x, y, Reach, near);
    return near.empty() ? 0 : near.front();
}

void TrianglePlanGrid::candidates(double x, double y, double margin, std::vector<int32_t>& out) const {
    out.assign(odd_.begin(), odd_.end());
    if (entries_.empty()) return;
    const double m = std::clamp(margin, 0.0, Reach) + slack_;
    if (!(x >= x0_ - m && x <= x0_ + nx_ * cw_ + m && y >= y0_ - m && y <= y0_ + ny_ * ch_ + m)) return;
    const int64_t i0 = column(x - m - cw_), i1 = column(x + m);
    const int64_t j0 = row(y - m - ch_), j1 = row(y + m);
    for (int64_t j = j0; j <= j1; ++j)
        for (int64_t i = i0; i <= i1; ++i) {
            const size_t cell = size_t(j * nx_ + i);
            out.insert(out.end(), entries_.begin() + cellStart_[cell], entries_.begin() + cellStart_[cell + 1]);
        }
    std::sort(out.begin(), out.end(), std::greater<>());
    out.erase(std::unique(out.begin(), out.end()), out.end());
}

}  // namespace kvr
