#pragma once
// The steps of a section walk across a triangulated model: boundary sides and
// the turn about a vertex to the next one, the boundary crossings of a line
// whose start point lies outside the model, the two exits from the triangle
// that holds the start point, the crossing of one side, the slow crossing of
// every flagged triangle, and the hit list they fill.
//
// A section line is a start point and a bearing (radians clockwise from north).
// Side k of a triangle runs from its vertex k to its vertex k mod 3 + 1; a
// neighbour of 0 means the side lies on the model boundary. Triangle data is
// outside input: a vertex outside 1..point count, or a neighbour outside
// 0..triangle count, is never read through (a bad vertex gives a side that
// nothing crosses, a bad neighbour counts as the boundary), and every walk,
// turn and scan is bounded by twice the triangle count.
#include <cstdint>
#include <vector>

#include "PagedArray.h"

namespace DTM_TRIANGLE {

// One triangulated model as the walk sees it; world = offset + scale * model.
struct Network {
    const kvr::PagedArray<double>& X;
    const kvr::PagedArray<double>& Y;
    const kvr::PagedArray<double>& Z;
    const kvr::PagedArray3<int32_t>& Tri;
    const kvr::PagedArray3<int32_t>& Adj;
    const kvr::PagedArray<int16_t>& Flags;  // non-zero: the triangle takes part in sections
    int32_t pointCount = 0;
    int32_t triangleCount = 0;
    double offsetX = 0, offsetY = 0, scale = 1;

    // Vertex k (1..3) of t, 0 when t or the vertex number is out of range.
    int32_t vertex(int32_t t, int k) const;
    // Neighbour across side k of t, 0 on the boundary or when out of range.
    int32_t neighbour(int32_t t, int k) const;
    bool flagged(int32_t t) const;
    // The ends of side k of t; false when either vertex is unusable.
    bool sideEnds(int32_t t, int k, double& ax, double& ay, double& bx, double& by) const;
    // The side of t whose neighbour is n; 0 when none.
    int16_t sideFacing(int32_t t, int32_t n) const;
    // The step bound of every walk over the network.
    int64_t stepLimit() const { return 2 * static_cast<int64_t>(triangleCount) + 2; }
};

struct SectionHit {
    double distance = 0, level = 0, x = 0, y = 0;
};

// What the steps of one section share: the hit list (signed distances from
// the start point) and the half length of the line (0: no limit).
struct SectionState {
    std::vector<SectionHit> hits;
    double halfLength = 0;
};

// A crossing of the line out of one triangle into the next.
struct ExitRecord {
    int32_t next = 0;     // the triangle beyond the crossed side; 0 when none
    int16_t backSide = 0; // the side of next that faces back; 0 when the link is broken
    double x = 0, y = 0;  // the crossing, model coordinates
    double distance = 0;  // signed, world units, positive ahead
    int32_t fromTriangle = 0;
    int16_t fromSide = 0;
};

// The last side (1..3) of t without a neighbour; 0 when every side has one.
int16_t boundarySideOf(const Network& net, int32_t t);

// Turns about the start vertex of side s of t to the boundary side that
// starts there; t and s both 0 when the turn passes the step limit.
void rotateToBoundarySide(const Network& net, int32_t& t, int16_t& s);

// A triangle on the boundary and its boundary side, walking from start
// toward the coordinate origin and then scanning; both 0 when the network has
// no boundary side.
void findBoundaryTriangle(const Network& net, int32_t start, int32_t& t, int16_t& s);

// The first two boundary sides the line through (px, py) crosses, walking
// round the boundary from (t, s); the line's direction is bearing + pi/2.
// Returns false when fewer than two were found.
bool findBoundaryCrossings(const Network& net, double px, double py, double bearing, int32_t& t, int16_t& s,
                           ExitRecord& first, ExitRecord& second);

// The exits of the line from t, which holds (px, py), each into the next
// triangle: through the two sides the line crosses, or, when the start point
// is a vertex, through the sides opposite it in the triangles about it that
// the line passes through (the vertex itself is recorded). A crossing on the
// boundary is recorded directly and leaves its exit empty (next 0); a
// neighbour that does not link back leaves backSide 0. False when the turn
// about the vertex cannot be completed (a defective network).
bool exitsFromStartTriangle(const Network& net, SectionState& section, double px, double py, double direction,
                            int32_t t, ExitRecord& first, ExitRecord& second);

// Where the line leaves the fan of triangles about point number p (t0 one of
// them) through a side opposite p, more than `beyond` from the start point:
// the first such crossing found ahead and the first behind, each with its
// triangle and side. recordVertex adds p itself (at distance 0) when a
// triangle about it is flagged. False when the fan cannot be walked (a broken
// link or a turn past the bound).
struct FanExit {
    int32_t t = 0;
    int16_t side = 0;
    double x = 0, y = 0, d = 0;
};
bool fanExits(const Network& net, SectionState& section, int32_t t0, int32_t p, double px, double py,
              double direction, double beyond, bool recordVertex, FanExit& ahead, FanExit& behind);

// Records the crossing of the line with every side of every flagged triangle.
void sectionAllFlaggedTriangles(const Network& net, SectionState& section, double px, double py, double direction);

// The crossing of the line through (px, py) with the given bearing and the
// segment A-B (model coordinates): the hit and its signed world distance from
// the start point, positive ahead. The sign comes from the projection on the
// direction, so lines round north are measured like any other.
bool intersectSectionWithSide(const Network& net, double ax, double ay, double bx, double by, double px, double py,
                              double direction, double& hx, double& hy, double& distance);

// Adds the hit, with its level along side A of triangle A (side B of B when A
// is below 1), unless the half length is set and the distance exceeds it.
void addSectionHit(const Network& net, SectionState& section, double distance, double hx, double hy, int32_t tA,
                   int16_t sA, int32_t tB, int16_t sB);

// A bearing brought into [0, 2 pi).
double normalisedBearing(double b);
// Two bearings equal within tol, compared round the circle.
bool sameBearing(double a, double b, double tol);

}  // namespace DTM_TRIANGLE
