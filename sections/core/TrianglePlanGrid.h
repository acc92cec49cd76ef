#pragma once
// A plan grid over the triangles of a network: each cell lists the triangles
// whose plan boxes start in it (those no larger than a cell) or touch it (the
// larger ones), so that
// - a level query starts its walk at a triangle in the cell of its point,
//   a few triangles from the one that holds it, instead of across the model;
// - a point the walk cannot reach (beyond the boundary, across a gap, behind
//   a faulty neighbour link) is looked for among the few triangles near it
//   instead of among every triangle of the model.
// It holds one triangle number per triangle (more for the large ones) and one
// offset per cell, about four triangles to a cell. It answers for the network
// as built: its owner makes it again when the triangles or their points change.
#include <cstdint>
#include <vector>

#include "PagedArray.h"

namespace kvr {

class TrianglePlanGrid {
public:
    TrianglePlanGrid() = default;

    // Indexes triangles 1..NumTri of the network (vertex numbers in EdTri
    // columns 1 to 3, positions in X and Y).
    void build(const PagedArray3<int32_t>& EdTri, int32_t NumTri, const PagedArray<double>& X,
               const PagedArray<double>& Y);
    void clear();

    // The number of triangles indexed (the NumTri given to build; 0 for none).
    int32_t triangleCount() const { return triangleCount_; }

    // A triangle whose box lies in the cell of (x, y) or reaches into it
    // (or, where there is none, one that `candidates` names); 0 when no
    // triangle's box, widened by `Reach`, holds (x, y), or nothing was indexed.
    int32_t startFor(double x, double y) const;

    // Every triangle whose box, widened by `margin` (at most `Reach`), can
    // hold (x, y), with a few more near it, each once, highest number first:
    // the triangles a search of every triangle would find the point in.
    void candidates(double x, double y, double margin, std::vector<int32_t>& out) const;

    // The widest margin a query may ask for beyond the boxes.
    static constexpr double Reach = 0.001;

    // The memory the grid holds, in bytes.
    size_t bytes() const { return (cellStart_.capacity() + entries_.capacity() + odd_.capacity()) * sizeof(int32_t); }

private:
    int64_t column(double x) const;
    int64_t row(double y) const;

    int32_t triangleCount_ = 0;
    int32_t nx_ = 0, ny_ = 0;
    double x0_ = 0, y0_ = 0, cw_ = 1, ch_ = 1;
    double slack_ = 0;  // the rounding of positions at the size of the grid's coordinates
    // Cell (i, j) lists entries_[cellStart_[j * nx + i]] up to the next cell's start.
    std::vector<uint32_t> cellStart_;
    std::vector<int32_t> entries_;
    // Triangles with a corner that is not a finite number: asked about every point.
    std::vector<int32_t> odd_;
};

}  // namespace kvr
