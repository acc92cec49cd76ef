#pragma once
// A coarse plan grid over a triangle network that names, for any plan
// position, a triangle near it: a level query walks from there across a few
// triangles instead of across the model. It only chooses where a walk starts;
// the walk alone decides which triangle holds the point, so a grid made before
// the network changed still gives right answers, only slower ones.
#include <cstdint>
#include <vector>

#include "PagedArray.h"

namespace kvr {

class LevelStartGrid {
public:
    LevelStartGrid() = default;

    // Indexes triangles 1..NumTri of the network (vertex numbers in EdTri
    // columns 1 to 3, positions in X and Y); about two triangles per cell.
    void build(const PagedArray3<int32_t>& EdTri, int32_t NumTri, const PagedArray<double>& X,
               const PagedArray<double>& Y);
    void clear();

    // A triangle (1..NumTri as built) whose centre lies in or near the cell of
    // (x, y); 0 when nothing was indexed.
    int32_t startFor(double x, double y) const;

    int32_t triangleCount() const { return triangleCount_; }

private:
    int32_t triangleCount_ = 0;
    int32_t nx_ = 0, ny_ = 0;
    double x0_ = 0, y0_ = 0, cellsPerX_ = 0, cellsPerY_ = 0;
    std::vector<int32_t> cells_;
};

}  // namespace kvr
