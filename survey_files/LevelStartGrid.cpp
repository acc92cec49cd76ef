#include "LevelStartGrid.h"

#include <algorithm>
#include <cmath>

namespace kvr {

void LevelStartGrid::clear() {
    triangleCount_ = 0;
    nx_ = ny_ = 0;
    cells_.clear();
    cells_.shrink_to_fit();
    search_.clear();
}

void LevelStartGrid::build(const PagedArray3<int32_t>& EdTri, int32_t NumTri, const PagedArray<double>& X,
                           const PagedArray<double>& Y) {
    clear();
    if (NumTri < 1) return;
    search_.build(EdTri, NumTri, X, Y);
    double minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
    const int64_t points = std::min(X.capacity(), Y.capacity());
    const int32_t given = NumTri;
    NumTri = int32_t(std::min<int64_t>(NumTri, EdTri.capacity() - 1));
    // A triangle whose vertex numbers the arrays do not hold is left out.
    auto corners = [&](int32_t t, double (&x)[3], double (&y)[3]) {
        for (int k = 0; k < 3; ++k) {
            const int32_t v = EdTri(t, k + 1);
            if (v < 1 || v >= points) return false;
            x[k] = X[v];
            y[k] = Y[v];
        }
        return true;
    };
    auto centre = [&](int32_t t, double& cx, double& cy) {
        double x[3], y[3];
        if (!corners(t, x, y)) return false;
        cx = (x[0] + x[1] + x[2]) / 3.0;
        cy = (y[0] + y[1] + y[2]) / 3.0;
        return std::isfinite(cx) && std::isfinite(cy);
    };
    for (int32_t t = 1; t <= NumTri; ++t) {
        double cx = 0, cy = 0;
        if (!centre(t, cx, cy)) continue;
        minX = std::min(minX, cx), maxX = std::max(maxX, cx);
        minY = std::min(minY, cy), maxY = std::max(maxY, cy);
    }
    if (!(minX <= maxX)) return;
    // Cells in proportion to the box's sides, about two triangles to a cell.
    const double w = std::max(maxX - minX, 1e-9), h = std::max(maxY - minY, 1e-9);
    const double cells = std::clamp(NumTri / 2.0, 1.0, 16.0e6);
    const double side = std::sqrt(w * h / cells);
    nx_ = static_cast<int32_t>(std::clamp(std::ceil(w / side), 1.0, 16384.0));
    ny_ = static_cast<int32_t>(std::clamp(std::ceil(h / side), 1.0, 16384.0));
    while (static_cast<double>(nx_) * ny_ > 2 * cells + 16) {
        nx_ = std::max(1, nx_ / 2);
        ny_ = std::max(1, ny_ / 2);
    }
    x0_ = minX, y0_ = minY;
    cellsPerX_ = nx_ / (w * (1 + 1e-12));
    cellsPerY_ = ny_ / (h * (1 + 1e-12));
    cells_.assign(static_cast<size_t>(nx_) * static_cast<size_t>(ny_), 0);
    triangleCount_ = given;
    for (int32_t t = 1; t <= NumTri; ++t) {
        double cx = 0, cy = 0;
        if (!centre(t, cx, cy)) continue;
        const auto i = std::clamp<int64_t>(static_cast<int64_t>((cx - x0_) * cellsPerX_), 0, nx_ - 1);
        const auto j = std::clamp<int64_t>(static_cast<int64_t>((cy - y0_) * cellsPerY_), 0, ny_ - 1);
        cells_[static_cast<size_t>(j * nx_ + i)] = t;
    }
    // Better still, the triangle that holds the middle of the cell: a point
    // of the cell is then at most half a cell's diagonal from it. (A
    // triangle whose box spans many cells, a sliver, is not asked.)
    for (int32_t t = 1; t <= NumTri; ++t) {
        double x[3], y[3];
        if (!corners(t, x, y)) continue;
        const double fx0 = (std::min({x[0], x[1], x[2]}) - x0_) * cellsPerX_ - 0.5;
        const double fx1 = (std::max({x[0], x[1], x[2]}) - x0_) * cellsPerX_ - 0.5;
        const double fy0 = (std::min({y[0], y[1], y[2]}) - y0_) * cellsPerY_ - 0.5;
        const double fy1 = (std::max({y[0], y[1], y[2]}) - y0_) * cellsPerY_ - 0.5;
        if (!(fx1 - fx0 <= 8 && fy1 - fy0 <= 8)) continue;  // also for a corner not a number
        const int64_t i0 = std::max<int64_t>(0, int64_t(std::ceil(fx0))), i1 = std::min<int64_t>(nx_ - 1, int64_t(std::floor(fx1)));
        const int64_t j0 = std::max<int64_t>(0, int64_t(std::ceil(fy0))), j1 = std::min<int64_t>(ny_ - 1, int64_t(std::floor(fy1)));
        for (int64_t j = j0; j <= j1; ++j)
            for (int64_t i = i0; i <= i1; ++i) {
                const double px = x0_ + (double(i) + 0.5) / cellsPerX_, py = y0_ + (double(j) + 0.5) / cellsPerY_;
                double side[3];
                for (int k = 0; k < 3; ++k) {
                    const int n = (k + 1) % 3;
                    side[k] = (x[n] - x[k]) * (py - y[k]) - (y[n] - y[k]) * (px - x[k]);
                }
                if ((side[0] >= 0 && side[1] >= 0 && side[2] >= 0) || (side[0] <= 0 && side[1] <= 0 && side[2] <= 0))
                    cells_[static_cast<size_t>(j * nx_ + i)] = t;
            }
    }
    // An empty cell takes the triangle of the nearest filled one along its
    // row, and a row without any that of the nearest filled row.
    std::vector<char> rowFilled(static_cast<size_t>(ny_), 0);
    for (int32_t j = 0; j < ny_; ++j) {
        int32_t* row = &cells_[static_cast<size_t>(j) * nx_];
        std::vector<int32_t> leftOf(static_cast<size_t>(nx_), -1);
        int32_t lastAt = -1;
        for (int32_t i = 0; i < nx_; ++i) {
            if (row[i] != 0) lastAt = i;
            leftOf[static_cast<size_t>(i)] = lastAt;
        }
        int32_t nextAt = -1;
        for (int32_t i = nx_ - 1; i >= 0; --i) {
            if (row[i] != 0) {
                nextAt = i;
                continue;
            }
            const int32_t l = leftOf[static_cast<size_t>(i)];
            if (l < 0 && nextAt < 0) continue;
            const bool useLeft = nextAt < 0 || (l >= 0 && i - l <= nextAt - i);
            row[i] = row[useLeft ? l : nextAt];
        }
        rowFilled[static_cast<size_t>(j)] = leftOf[static_cast<size_t>(nx_ - 1)] >= 0;
    }
    for (int pass = 0; pass < 2; ++pass)
        for (int32_t k = 0; k < ny_; ++k) {
            const int32_t j = pass == 0 ? k : ny_ - 1 - k;
            const int32_t from = pass == 0 ? j - 1 : j + 1;
            if (rowFilled[static_cast<size_t>(j)] || from < 0 || from >= ny_ || !rowFilled[static_cast<size_t>(from)])
                continue;
            std::copy_n(&cells_[static_cast<size_t>(from) * nx_], nx_, &cells_[static_cast<size_t>(j) * nx_]);
            rowFilled[static_cast<size_t>(j)] = 1;
        }
}

int32_t LevelStartGrid::startFor(double x, double y) const {
    if (cells_.empty()) return 0;
    double fi = (x - x0_) * cellsPerX_, fj = (y - y0_) * cellsPerY_;
    if (!(fi >= 0)) fi = 0;  // also a position that is not a number
    if (!(fj >= 0)) fj = 0;
    const int64_t i = std::min<int64_t>(static_cast<int64_t>(std::min(fi, 1e9)), nx_ - 1);
    const int64_t j = std::min<int64_t>(static_cast<int64_t>(std::min(fj, 1e9)), ny_ - 1);
    return cells_[static_cast<size_t>(j * nx_ + i)];
}

}  // namespace kvr
