#pragma once
// Triangulation of a model's levelled points: the convex hull by gift
// wrapping, the fan of the hull into the first triangles, the insertion of the
// remaining points one by one (point location, splits, a coincident point
// replacing a lower vertex), and the edge swaps that keep the network Delaunay.
//
// Network conventions: triangles are numbered from 1 in order of creation and
// never removed; each triangle's vertices (EdTri columns 1 to 3) run
// anticlockwise with X east and Y north; EdAdj column k holds the triangle
// across the edge from vertex k to vertex k mod 3 + 1, 0 on the hull.
//
// The hull and the network are built in steps so that the caller can show
// progress between them: call with a count of 0 to start a run and call again
// until the done flag is set. The step state is module-level; one run at a time.
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "PagedArray.h"
#include "TriangulationPicture.h"

namespace REMODEL {

using kvr::PagedArray;
using kvr::PagedArray3;
using kvr::TriangulationPicture;

// ---- Convex hull ----

// One step of the hull: adds one hull vertex. Before the first call the caller
// sets hullCount to 0 and done to false, sizes hullList to 1..NumPts + 2
// (index 0 unused) and the quadrant and slope tables to the pages of NumPts.
// When done, hullList[1..hullCount] is the hull, anticlockwise, from the
// lowest point (least Y, then least X, then lowest number).
void convexHullStep(const PagedArray<double>& X, const PagedArray<double>& Y, const PagedArray<double>& Z,
                    int32_t NumPts, TriangulationPicture* picture, bool drawFlag, int32_t colour,
                    std::vector<int32_t>& hullList, int32_t& hullCount, bool& done, PagedArray<int16_t>& quadrants,
                    PagedArray<double>& slopes);

// The search of one hull step: currentPoint comes in as the current hull
// vertex and goes out as the next one, or 0 when there is none.
void findNextHullPoint(const PagedArray<double>& X, const PagedArray<double>& Y, const PagedArray<double>& Z,
                       int32_t NumPts, double currentX, double currentY, int32_t& currentPoint,
                       int16_t& lastQuadrant, double& lastSlope, PagedArray<int16_t>& quadrants,
                       PagedArray<double>& slopes);

// Direction code from O to P: a quadrant 1 to 4 and a slope that order
// directions by their anticlockwise angle from east without trigonometry.
void directionCode(double ox, double oy, double px, double py, int16_t& quadrant, double& slope);

// ---- Triangle network ----

// One step of the network: the first step fans the hull (a hull of many
// vertices is triangulated by triangulateConvexPolygon instead) and flags the
// points to insert; every step inserts one point, in number order. insertFlags is a
// paged array of -1 (to insert) and 0, one per point. nearBefore, when given,
// names for each point one near it that comes before it (0 for none): its
// walk starts at the first of that chain (a few steps at most) that is in
// the network, else at the point numbered before.
void triangulateStep(const PagedArray<double>& X, const PagedArray<double>& Y, const PagedArray<double>& Z,
                     PagedArray<int16_t>& insertFlags, int32_t NumPts, TriangulationPicture* picture,
                     double originX, double originY, bool drawFlag, int32_t colour, const std::vector<int32_t>& hullList,
                     int32_t hullCount, PagedArray3<int32_t>& EdTri, PagedArray3<int32_t>& EdAdj,
                     PagedArray<int16_t>& EdCon, PagedArray<int16_t>& EdLayers, int32_t& triangleCount,
                     int16_t& percentage, bool& done, bool& success,
                     std::span<const int32_t> nearBefore = {});

// The whole network run at once, without a picture: the first step as
// triangulateStep takes it, then every other point inserted with the arrays
// read and written without checks (the network is the insertion's own). The
// network, its numbering and the error log's entries are those of
// triangulateStep called until done. afterPoint is called after
// every step with the percentage; true stops the run there (the network so
// far is in the arrays). True when the run went to its end.
bool triangulateRun(const PagedArray<double>& X, const PagedArray<double>& Y, const PagedArray<double>& Z,
                    PagedArray<int16_t>& insertFlags, int32_t NumPts, const std::vector<int32_t>& hullList,
                    int32_t hullCount, PagedArray3<int32_t>& EdTri, PagedArray3<int32_t>& EdAdj,
                    PagedArray<int16_t>& EdCon, PagedArray<int16_t>& EdLayers, int32_t& triangleCount,
                    std::span<const int32_t> nearBefore, const std::function<bool(int16_t)>& afterPoint);

// From this many hull vertices on, the first step triangulates the hull by
// triangulateConvexPolygon in place of the fan.
constexpr int32_t PolygonTriangulationFrom = 1000;

// The Delaunay triangulation of the convex polygon hullList[1..hullCount]
// (anticlockwise), numbered from triangleCount + 1: hullCount - 2 triangles,
// with triangleCount raised by as many. False, with nothing added, when the
// polygon does not turn strictly left at every vertex.
bool triangulateConvexPolygon(const PagedArray<double>& X, const PagedArray<double>& Y,
                              const std::vector<int32_t>& hullList, int32_t hullCount, PagedArray3<int32_t>& EdTri,
                              PagedArray3<int32_t>& EdAdj, PagedArray<int16_t>& EdCon, PagedArray<int16_t>& EdLayers,
                              int32_t& triangleCount);

// Places a point in the network: the triangle that holds it (0 when none), or
// the edge (1 to 3) of that triangle it lies on, or the vertex (1 to 3) it
// coincides with (within 1e-4 in X and in Y). The walks start at triangle
// `start`, or at the newest triangle when that is 0 or beyond the count.
void findTriangleForPoint(const PagedArray<double>& X, const PagedArray<double>& Y, int32_t point,
                          const PagedArray3<int32_t>& EdTri, const PagedArray3<int32_t>& EdAdj,
                          const PagedArray<int16_t>& EdCon, int32_t triangleCount, int32_t& triangle, bool& onEdge,
                          int16_t& edge, bool& onVertex, int16_t& vertex, int32_t start = 0);

// Places a point by exact signs alone, walking from triangle `start`: the
// triangle that holds it (0 when none) and the edge (1 to 3) it lies on, or 0.
void locateExactly(const PagedArray<double>& X, const PagedArray<double>& Y, int32_t point,
                   const PagedArray3<int32_t>& EdTri, const PagedArray3<int32_t>& EdAdj, int32_t triangleCount,
                   int32_t start, int32_t& triangle, int16_t& edge);

// Splits triangle and its neighbour across edge into four around point.
void splitTrianglePair(double originX, double originY, const PagedArray<double>& X, const PagedArray<double>& Y,
                       PagedArray3<int32_t>& EdTri, PagedArray3<int32_t>& EdAdj, PagedArray<int16_t>& EdCon,
                       PagedArray<int16_t>& EdLayers, int32_t& triangleCount, int32_t point, int32_t triangle,
                       int16_t edge, bool drawFlag, TriangulationPicture* picture, bool swap);

// A point at the vertex in column `vertex` of triangle takes that vertex's
// place in every triangle around it, when its level is higher and it stands
// at exactly the vertex's position; a lower or equal point is left out (true
// either way). False for a higher point within the coincidence tolerance but
// not at the vertex's position: it is to be inserted as a vertex of its own.
bool replaceVertex(const PagedArray<double>& X, const PagedArray<double>& Y, const PagedArray<double>& Z,
                   PagedArray3<int32_t>& EdTri, PagedArray3<int32_t>& EdAdj, int32_t triangleCount, int32_t point,
                   int32_t triangle, int16_t vertex);

// Lawson's swap test of edge `edge` of triangle and, after a swap, of the two
// edges the swap turns towards the inserted point, until none needs a swap.
void updateTriangle(const PagedArray<double>& X, const PagedArray<double>& Y, PagedArray3<int32_t>& EdTri,
                    PagedArray3<int32_t>& EdAdj, const PagedArray<int16_t>& EdCon, int32_t triangle, int32_t edge);

// In triangle's neighbours, oldNeighbour becomes newNeighbour; a list that
// does not hold oldNeighbour is left alone and reported to the error log.
void replaceNeighbour(PagedArray3<int32_t>& EdAdj, int32_t triangle, int32_t oldNeighbour, int32_t newNeighbour);

// Swap test of the edge A-B shared by (A, B, C) and (B, A, D): D strictly
// inside the circle through A, B, C (or A, B, C collinear) and the
// quadrilateral C, A, D, B convex at A and at B. Exact.
bool needsSwap(double ax, double ay, double bx, double by, double cx, double cy, double dx, double dy);

// The picture and draw flag the swaps draw with, set by the splits.
void setSwapDrawing(TriangulationPicture* picture, bool drawFlag);

}  // namespace REMODEL
