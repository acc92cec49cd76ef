#pragma once
// Levels for a point that lies beyond a triangulated model's boundary: the
// in-use triangle that owns the boundary edge nearest the point, the point of
// that triangle's outer edge nearest the point with the model's level there,
// and a level carried on from a known level at a slope of 1 in n. A level of
// -999 means "no level" in every argument and result; nothing here keeps
// state.
//
// The model is the flat layout: points X, Y, z 1 to numcoords; triangles
// tri and adj (corner 1 to 3) and Con 1 to NumTris. Edge k of triangle t runs
// from corner k to corner k mod 3 + 1; it is a boundary edge when t is in use
// (Con not 0) and its neighbour adj(t, k) is 0 or a triangle not in use.
#include <cstdint>
#include <vector>

#include "FlatArray.h"

namespace VOLDTM {

inline constexpr double NoLevel = -999.0;

// The model arrays, by reference.
struct Model {
    const kvr::FlatArray<double>& X;
    const kvr::FlatArray<double>& Y;
    const kvr::FlatArray<double>& z;
    const kvr::FlatArray3<int32_t>& tri;
    const kvr::FlatArray3<int32_t>& adj;
    const kvr::FlatArray<int16_t>& Con;
};

// The boundary edges of one model, found once, in the order of the full scan
// (triangle number, then edge 1, 2, 3), so that a search over them gives the
// same answer, ties included, as a scan of every triangle; each edge keeps
// its plan box so that far edges are passed over cheaply.
class BoundaryEdges {
public:
    BoundaryEdges() = default;
    BoundaryEdges(const Model& model, int32_t NumTris);

    // The triangle owning the nearest boundary edge; 0 when there is none.
    int32_t nearestTriangle(double x, double y) const;
    size_t size() const { return edges_.size(); }

private:
    struct Edge {
        double ax, ay, bx, by;  // corner k and corner k mod 3 + 1
        double minX, minY, maxX, maxY;
        int32_t triangle;
    };
    static double edgeDistance(const Edge& e, double x, double y);
public:
    // The distance of (x, y) from the edge A-B as the search measures it.
    static double edgeDistanceOf(double ax, double ay, double bx, double by, double x, double y) {
        return edgeDistance(Edge{ax, ay, bx, by, 0, 0, 0, 0, 0}, x, y);
    }

private:
    static double boxDistance(const Edge& e, double x, double y);
    std::vector<Edge> edges_;
};

// The number of the in-use triangle owning the boundary edge nearest (x, y)
// in plan, 0 when there is none. Ties go to the first triangle in number
// order and within it to the first edge. Scans every triangle.
void findNearestBoundaryTriangle(double x, double y, const Model& model, int32_t NumTris, int32_t& nearest);

// On the triangle found above (or, with `edges`, by that model's boundary
// edges), the edge that (x, y) lies right of (else on), the point of it
// nearest (x, y) on the half at its nearer end, and the model's level there.
// True with (outX, outY, outLevel) set when a level was found; otherwise
// false, outLevel -999 and outX, outY as they were. outTriangle is always
// set. An end of the edge without a level (-999) does not take part: the
// other end's level is used, and with neither there is no level.
bool extrapolateLevelBeyondEdge(double x, double y, const Model& model, int32_t NumTris, double& outX, double& outY,
                                double& outLevel, int32_t& outTriangle);
bool extrapolateLevelBeyondEdge(double x, double y, const Model& model, const BoundaryEdges& edges, double& outX,
                                double& outY, double& outLevel, int32_t& outTriangle);

// level + D / slope with D the plan distance from (x1, y1) to (x2, y2): a
// positive slope n (1 in n) rises away from the known point. The level
// unchanged for slope 0; -999 for a level of -999.
double extendSlopeLevel(double x1, double y1, double x2, double y2, double level, double slope);

}  // namespace VOLDTM
