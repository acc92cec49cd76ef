#include "StraightStringSection.h"

#include <vector>

#include "DTM_TRIANGLE.h"
#include "DTM_TRIANGLESection.h"
#include "Errors.h"
#include "STRINGsGeometry.h"
#include "StringTable.h"

namespace StraightStringSection {
namespace {

void append(kvr::PagedArray<double>& X, kvr::PagedArray<double>& Y, kvr::PagedArray<double>& Z, int32_t& n,
            double x, double y, double z) {
    ++n;
    const int32_t page = kvr::pageOf(n);
    if (page > X.lastPage()) {
        X.redimPreserve(page);
        Y.redimPreserve(page);
        Z.redimPreserve(page);
    }
    X[n] = x;
    Y[n] = y;
    Z[n] = z;
}

// The level at the point when a triangle that takes part in sections holds
// it; the search walks from triangle `near` (0: from the last triangle).
bool levelAt(const DTM_TRIANGLE::Network& m, double x, double y, int32_t near, double& level) {
    int32_t t = near;
    DTM_TRIANGLE::findTri2(x, y, m.X, m.Y, m.Tri, m.Adj, m.triangleCount, t);
    if (t <= 0 || !m.flagged(t)) return false;
    return DTM_TRIANGLE::CalcLevelFromModel(t, m.X, m.Y, m.Z, m.Tri, x, y, level) != 0;
}

}  // namespace

void longSection(int stringnum, const kvr::PagedArray<double>& X, const kvr::PagedArray<double>& Y,
                 const kvr::PagedArray<double>& Z, const kvr::PagedArray3<int32_t>& triangleVertices,
                 const kvr::PagedArray3<int32_t>& triangleNeighbours, const kvr::PagedArray<int16_t>& triangleFlags,
                 int32_t pointCount, int32_t triangleCount, kvr::PagedArray<double>& secX,
                 kvr::PagedArray<double>& secY, kvr::PagedArray<double>& secZ, int32_t& numHits) {
    numHits = 0;
    if (stringnum < 0 || stringnum >= DesignStrings::SlotCount) return;
    const auto& table = DesignStrings::table();
    const int32_t rows = table.horizontalElementCount[size_t(stringnum)];
    if (rows < 2) return;
    const auto& h = table.horizontal;
    const DTM_TRIANGLE::Network net{X, Y, Z, triangleVertices, triangleNeighbours, triangleFlags, pointCount,
                                    triangleCount};
    for (int32_t i = 1; i < rows; ++i) {
        if (h.sRL(stringnum, i) != 0 || h.sRad(stringnum, i) != 0) continue;
        const double sx = h.eOrigin(stringnum, i), sy = h.nOrigin(stringnum, i);
        double ex = 0, ey = 0, bearing = 0, radius = 0;
        bool ok = false;
        STRINGs::pointOnStringElement(h.chainStart(stringnum, i + 1), i, stringnum, ex, ey, bearing, radius, ok);
        if (!ok) continue;
        std::vector<DTM_TRIANGLE::SectionPoint> hits;
        int32_t middle = 0;
        DTM_TRIANGLE::BoundaryStart boundary;
        // The crossings come from the second point toward the first: from the element's start on.
        DTM_TRIANGLE::sectionThroughTriangles(net, ex, ey, sx, sy, hits, middle, true, boundary);
        // The ends are searched from the triangle under the line's middle:
        // on a large model a search from the last triangle crosses all of it.
        if (middle < 0 || middle > triangleCount) middle = 0;
        double level = 0;
        if (i == 1 && levelAt(net, sx, sy, middle, level)) append(secX, secY, secZ, numHits, sx, sy, level);
        for (const auto& p : hits) append(secX, secY, secZ, numHits, p.x, p.y, p.level);
        if (i == rows - 1 && levelAt(net, ex, ey, middle, level)) append(secX, secY, secZ, numHits, ex, ey, level);
    }
}

}  // namespace StraightStringSection
