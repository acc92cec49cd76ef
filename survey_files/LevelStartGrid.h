#pragma once
// A plan grid over a triangle network that names, for any plan position, a
// triangle near it (the one that holds the middle of the position's cell,
// where one does): a level query walks from there across a triangle or two
// instead of across the model. The start only chooses where a walk starts;
// the walk alone decides which triangle holds the point, so a start made
// before the network changed still gives right answers, only slower ones.
//
// Beside it the network's plan grid of triangles (TrianglePlanGrid), for the
// points a walk cannot reach; that one answers for the network as built only.
#include <cstdint>
#include <vector>

#include "PagedArray.h"
#include "TrianglePlanGrid.h"

namespace kvr {

class LevelStartGrid {
public:
    LevelStartGrid() = default;

    // Indexes triangles 1..NumTri of the network (vertex numbers in EdTri
    // columns 1 to 3, positions in X and Y); about two triangles per cell.
    // Both grids are made.
    void build(const PagedArray3<int32_t>& EdTri, int32_t NumTri, const PagedArray<double>& X,
               const PagedArray<double>& Y);
    void clear();

    // A triangle (1..NumTri as built) whose centre lies in or near the cell of
    // (x, y); 0 when nothing was indexed.
    int32_t startFor(double x, double y) const;

    int32_t triangleCount() const { return triangleCount_; }

    // The plan grid of the triangles as built, for DTM_TRIANGLE::findTri2.
    const TrianglePlanGrid& searchGrid() const { return search_; }

    // The memory the two grids hold, in bytes.
    size_t bytes() const { return cells_.capacity() * sizeof(int32_t) + search_.bytes(); }

private:
    int32_t triangleCount_ = 0;
    int32_t nx_ = 0, ny_ = 0;
    double x0_ = 0, y0_ = 0, cellsPerX_ = 0, cellsPerY_ = 0;
    std::vector<int32_t> cells_;
    TrianglePlanGrid search_;
};

}  // namespace kvr
