#pragma once
// A plan grid over the triangles of a model's vertex data, so that a pick
// looks only at the triangles whose boxes lie along the pick line instead of
// at every triangle of a model of millions. It only narrows the search: it
// names every triangle the line can possibly hit (and some it cannot), in
// ascending order, and the pick applies its own test to each of them, in
// buffer order, so the answer is the one a pass over every triangle gives.
//
// Triangle t (from 0) is made of vertices 3t, 3t + 1 and 3t + 2.
#include <cstdint>
#include <functional>
#include <vector>

#include "D3DBasicTypes.h"

class ModelPickIndex {
public:
    // Indexes `triangleCount` triangles of `vertices` (which must hold 3 ×
    // triangleCount vertices). A triangle with a coordinate that is not a
    // finite number can be hit by no line and is left out.
    ModelPickIndex(const LitVertex* vertices, int32_t triangleCount);
    // Indexes `triangleCount` triangles whose corners `corners(t, out)` gives.
    using CornerSource = std::function<void(int32_t triangle, D3DVECTOR corners[3])>;
    ModelPickIndex(const CornerSource& corners, int32_t triangleCount);

    // The triangles (from 0, ascending, each once) that the line through
    // `origin` along `direction` may hit: every triangle whose box holds a
    // point within rounding distance of the line. Empty for a zero direction.
    void candidates(const D3DVECTOR& origin, const D3DVECTOR& direction, std::vector<int32_t>& out) const;

    // What the index was built from, so that its owner can tell when the
    // vertex data have been replaced.
    const LitVertex* source() const { return source_; }
    int32_t triangleCount() const { return triangleCount_; }

private:
    int64_t cellIndex(double v, double origin, double size, int32_t count) const;
    void build(const CornerSource& corners);

    const LitVertex* source_ = nullptr;
    int32_t triangleCount_ = 0;
    bool empty_ = true;
    // The box of every indexed triangle together.
    double lo_[3] = {0, 0, 0}, hi_[3] = {0, 0, 0};
    double largest_ = 0;  // the largest magnitude of any coordinate in the box
    // The grid: nx × ny cells of cw × ch from (lo_[0], lo_[1]); cell (i, j)
    // holds entries cellStart_[j * nx + i] up to cellStart_[j * nx + i + 1].
    int32_t nx_ = 1, ny_ = 1;
    double cw_ = 1, ch_ = 1;
    std::vector<uint32_t> cellStart_;
    std::vector<int32_t> entries_;
};
