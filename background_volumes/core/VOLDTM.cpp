/*
 * Finds, for a point outside a triangulated model, the in-use triangle owning the nearest boundary
 * edge. It then finds the point on that triangle's chosen edge nearest the given point and returns
 * the model level there. BoundaryEdges collects the boundary edges once, in the same order as the
 * full scan in findNearestBoundaryTriangle, and prunes the search by edge boxes. Both
 * extrapolateLevelBeyondEdge overloads differ only in how the triangle is found; both then use
 * levelOnTriangle. Nothing is stored between calls.
 */
#include "VOLDTM.h"

#include <algorithm>
#include <cmath>

#include "MATHSLIB.h"
#include "geomcalc.h"

namespace VOLDTM {

namespace {

// Neighbour 0 means no triangle across the edge; a neighbour whose Con is 0 is out of use and
// counts the same.
bool isBoundaryEdge(const Model& m, int32_t t, int k) {
    const int32_t n = m.adj.at(t, k);
    return n == 0 || m.Con.at(n) == 0;
}

}  // namespace

// The edge's distance from P as the search measures it: to the nearer end,
// or to the line when the foot of the perpendicular falls on the edge.
double BoundaryEdges::edgeDistance(const Edge& e, double x, double y) {
    double L = MATHSLIB::calcPlanDistance(e.ax, e.ay, e.bx, e.by);
    // A zero-length edge gets a tiny length so the cosines below never divide by zero.
    if (L == 0) L = 1e-20;
    const double dA = MATHSLIB::calcPlanDistance(e.ax, e.ay, x, y);
    const double dB = MATHSLIB::calcPlanDistance(e.bx, e.by, x, y);
    // A point sitting on an end is at distance 0; returning here also keeps dA and dB out of the
    // denominators.
    if (dA == 0 || dB == 0) return 0;
    // These are law-of-cosines values at each end; both being non-negative means the perpendicular
    // foot lies on the edge. For edge (0,0)-(4,0) and point (2,3), cosA = cosB ≈ 0.55, so the
    // perpendicular 3 is taken over √13 ≈ 3.61.
    const double cosA = (dA * dA + L * L - dB * dB) / (2 * L * dA);
    const double cosB = (dB * dB + L * L - dA * dA) / (2 * L * dB);
    double d = dA;
    if (cosA >= 0 && cosB >= 0) {
        const double perp = std::fabs(geomcalc::FNPERPENDICULAR(e.ax, e.ay, e.bx, e.by, x, y));
        d = dA < perp ? dA : perp;
    }
    // The B end is checked last, so the result is never more than either end distance.
    if (dB < d) d = dB;
    return d;
}

// A lower bound of edgeDistance: the plan distance to the edge's box.
double BoundaryEdges::boxDistance(const Edge& e, double x, double y) {
    // Each axis gap is 0 when the point lies within the box's span, so a point inside the box
    // gives 0.
    const double dx = std::max({e.minX - x, 0.0, x - e.maxX});
    const double dy = std::max({e.minY - y, 0.0, y - e.maxY});
    return std::sqrt(dx * dx + dy * dy);
}

BoundaryEdges::BoundaryEdges(const Model& m, int32_t NumTris) {
    // Triangle order, then edge 1 to 3, matches findNearestBoundaryTriangle so that ties resolve
    // the same way.
    for (int32_t t = 1; t <= NumTris; ++t) {
        if (m.Con.at(t) == 0) continue;
        for (int k = 1; k <= 3; ++k) {
            if (!isBoundaryEdge(m, t, k)) continue;
            const int32_t a = m.tri.at(t, k), b = m.tri.at(t, k % 3 + 1);
            Edge e{m.X.at(a), m.Y.at(a), m.X.at(b), m.Y.at(b), 0, 0, 0, 0, t};
            e.minX = std::min(e.ax, e.bx);
            e.maxX = std::max(e.ax, e.bx);
            e.minY = std::min(e.ay, e.by);
            e.maxY = std::max(e.ay, e.by);
            edges_.push_back(e);
        }
    }
}

int32_t BoundaryEdges::nearestTriangle(double x, double y) const {
    if (edges_.empty()) return 0;
    // The answer is the first edge, in scan order, whose distance is the
    // least. The edge with the nearest box gives an upper bound of that
    // least distance; an edge whose box lies beyond the bound (with room for
    // rounding) cannot be the answer and is passed over.
    size_t probe = 0;
    double probeBox = boxDistance(edges_[0], x, y);
    for (size_t i = 1; i < edges_.size(); ++i) {
        const double b = boxDistance(edges_[i], x, y);
        if (b < probeBox) {
            probeBox = b;
            probe = i;
        }
    }
    const double bound = edgeDistance(edges_[probe], x, y);
    // The slack keeps an edge whose box distance equals the bound from being dropped through
    // rounding.
    const double limit = bound + 1e-6 + std::fabs(bound) * 1e-9;
    double best = 1e20;
    int32_t nearest = 0;
    for (const Edge& e : edges_) {
        if (boxDistance(e, x, y) > limit) continue;
        const double d = edgeDistance(e, x, y);
        // Strict less-than keeps the first edge among equals, as the full scan does.
        if (d < best) {
            best = d;
            nearest = e.triangle;
        }
    }
    return nearest;
}

void findNearestBoundaryTriangle(double x, double y, const Model& m, int32_t NumTris, int32_t& nearest) {
    nearest = 0;
    double best = 1e20;
    // Checks every edge of every in-use triangle, at cost proportional to NumTris on each call;
    // BoundaryEdges avoids repeating the boundary search.
    for (int32_t t = 1; t <= NumTris; ++t) {
        if (m.Con.at(t) == 0) continue;
        for (int k = 1; k <= 3; ++k) {
            if (!isBoundaryEdge(m, t, k)) continue;
            const int32_t a = m.tri.at(t, k), b = m.tri.at(t, k % 3 + 1);
            const double d = BoundaryEdges::edgeDistanceOf(m.X.at(a), m.Y.at(a), m.X.at(b), m.Y.at(b), x, y);
            if (d < best) {
                best = d;
                nearest = t;
            }
        }
    }
}

namespace {

bool levelOnTriangle(double x, double y, const Model& m, int32_t t, double& outX, double& outY, double& outLevel) {
    // Triangle 0 means no boundary edge was found, so there is no level.
    if (t < 1) return false;
    int chosen = 0;
    // Takes the first edge for which FNRIGHTOF is nonzero; only if none qualifies does the second
    // loop look for one where FNONLINE is nonzero.
    for (int k = 1; k <= 3 && chosen == 0; ++k) {
        const int32_t a = m.tri.at(t, k), b = m.tri.at(t, k % 3 + 1);
        if (geomcalc::FNRIGHTOF(m.X.at(a), m.Y.at(a), m.X.at(b), m.Y.at(b), x, y) != 0) chosen = k;
    }
    for (int k = 1; k <= 3 && chosen == 0; ++k) {
        const int32_t a = m.tri.at(t, k), b = m.tri.at(t, k % 3 + 1);
        if (geomcalc::FNONLINE(m.X.at(a), m.Y.at(a), m.X.at(b), m.Y.at(b), x, y) != 0) chosen = k;
    }
    if (chosen == 0) return false;
    const int32_t a = m.tri.at(t, chosen), b = m.tri.at(t, chosen % 3 + 1);
    const double dA = MATHSLIB::calcPlanDistance(m.X.at(a), m.Y.at(a), x, y);
    const double dB = MATHSLIB::calcPlanDistance(m.X.at(b), m.Y.at(b), x, y);
    // When both ends are equally distant, b is treated as the near end.
    const int32_t near = dA < dB ? a : b;
    const int32_t far = near == a ? b : a;
    const double fx = m.X.at(far), fy = m.Y.at(far), fz = m.z.at(far);
    const double nx = m.X.at(near), ny = m.Y.at(near), nz = m.z.at(near);
    // An end without a level gives way to the other end; with neither there
    // is no level to carry.
    if (fz == NoLevel && nz == NoLevel) return false;
    double bF = 0, L = 0, bP = 0, dP = 0;
    MATHSLIB::calcBearingDistance(fx, fy, nx, ny, bF, L, 0);
    MATHSLIB::calcBearingDistance(fx, fy, x, y, bP, dP, 0);
    // This is the point's projection along the edge, measured from the far end toward the near
    // end.
    const double along = std::cos(bP - bF) * dP;
    // A projection past the near end, for example along 12 on an edge of length 10, snaps to the
    // near corner and its level.
    if (along > L) {
        outX = nx;
        outY = ny;
        outLevel = nz != NoLevel ? nz : fz;
        return true;
    }
    double ex = 0, ey = 0;
    MATHSLIB::calcPolarPoint(fx, fy, bF, along, ex, ey, 0);
    double level = 0;
    if (fz == NoLevel) {
        level = nz;
    } else if (nz == NoLevel) {
        level = fz;
    } else {
        double unused = 0;
        // Interpolates between fz at 0 and nz at L at the projected distance; the point's x and y
        // are taken from calcPolarPoint, not from this call.
        geomcalc::INTERPOLATEALONGLINE(0, fz, L, nz, along, unused, level);
    }
    outX = ex;
    outY = ey;
    outLevel = level;
    return true;
}

}  // namespace

bool extrapolateLevelBeyondEdge(double x, double y, const Model& m, int32_t NumTris, double& outX, double& outY,
                                double& outLevel, int32_t& outTriangle) {
    int32_t t = 0;
    outTriangle = 0;
    // outLevel is reset before the search so that a failure always leaves -999, whatever
    // levelOnTriangle wrote.
    outLevel = NoLevel;
    findNearestBoundaryTriangle(x, y, m, NumTris, t);
    outTriangle = t;
    if (levelOnTriangle(x, y, m, t, outX, outY, outLevel)) return true;
    outLevel = NoLevel;
    return false;
}

bool extrapolateLevelBeyondEdge(double x, double y, const Model& m, const BoundaryEdges& edges, double& outX,
                                double& outY, double& outLevel, int32_t& outTriangle) {
    outLevel = NoLevel;
    // This overload uses the boundary edges prepared earlier; they must belong to the same model
    // m, or the triangle number will not match m.
    const int32_t t = edges.nearestTriangle(x, y);
    outTriangle = t;
    if (levelOnTriangle(x, y, m, t, outX, outY, outLevel)) return true;
    outLevel = NoLevel;
    return false;
}

double extendSlopeLevel(double x1, double y1, double x2, double y2, double level, double slope) {
    if (level == NoLevel) return NoLevel;
    if (slope == 0) return level;
    // For example, a plan distance of 50 at slope 20 adds 2.5; a negative slope lowers the level.
    return level + MATHSLIB::calcPlanDistance(x1, y1, x2, y2) / slope;
}

}  // namespace VOLDTM
