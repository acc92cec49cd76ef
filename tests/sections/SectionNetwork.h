#pragma once
// A small survey-sized grid network for the section tests, on the plane
// z = 100 + 0.05 x + 0.02 y (x, y from the grid origin), with a view of it
// as the walk sees it, and the slow answer a section must agree with: the
// crossings of the segment with every side of every flagged triangle.
#include <algorithm>
#include <cmath>
#include <vector>

#include "DTM_TRIANGLESection.h"
#include "GridTriangleModel.h"
#include "SectLine.h"

namespace kvr::test {

inline constexpr double E0 = 500000, N0 = 6000000;

inline double planeLevel(double x, double y) { return 100 + 0.05 * (x - E0) + 0.02 * (y - N0); }

struct SectionNetwork {
    PagedModel m;
    double (*plane)(double, double) = planeLevel;  // the plane every level lies on
    explicit SectionNetwork(int nx, int ny) {
        fillBundle(gridTriangleModel(nx, ny, 10, E0, N0, [](int i, int j) { return 100 + 0.5 * i + 0.2 * j; }), m);
    }
    // Any network whose levels lie on the given plane.
    SectionNetwork(const GridTriangleModel& g, double (*levels)(double, double)) : plane(levels) { fillBundle(g, m); }
    DTM_TRIANGLE::Network net() const {
        return {m.X, m.Y, m.Z, m.EdTri, m.EdAdj, m.EdCon, m.NumPts, m.NumTri};
    }
    // The section between two points given from the grid origin.
    std::vector<DTM_TRIANGLE::SectionPoint> section(double x1, double y1, double x2, double y2) const {
        std::vector<DTM_TRIANGLE::SectionPoint> out;
        int32_t start = 0;
        DTM_TRIANGLE::BoundaryStart b;
        DTM_TRIANGLE::sectionThroughTriangles(net(), E0 + x1, N0 + y1, E0 + x2, N0 + y2, out, start, true, b);
        return out;
    }
    // Every side of a flagged triangle crossed by the segment, from the second
    // point toward the first, without repeats.
    std::vector<DTM_TRIANGLE::SectionPoint> slowSection(double x1, double y1, double x2, double y2) const {
        x1 += E0, y1 += N0, x2 += E0, y2 += N0;
        const double b = std::atan2(x1 - x2, y1 - y2), len = std::hypot(x1 - x2, y1 - y2);
        std::vector<std::pair<double, DTM_TRIANGLE::SectionPoint>> hits;
        for (int32_t t = 1; t <= m.NumTri; ++t) {
            if (m.EdCon[t] == 0) continue;
            for (int k = 1; k <= 3; ++k) {
                const int32_t a = m.EdTri(t, k), c = m.EdTri(t, k % 3 + 1);
                double hx, hy;
                bool missed;
                SectLine::intersectLineWithSegment(x2, y2, b, m.X[a], m.Y[a], m.X[c], m.Y[c], hx, hy, missed);
                const double d = (hx - x2) * std::sin(b) + (hy - y2) * std::cos(b);
                if (missed || d < -1e-9 || d > len + 1e-9) continue;
                hits.push_back({d, {hx, hy, plane(hx, hy)}});
            }
        }
        std::stable_sort(hits.begin(), hits.end(), [](auto& p, auto& q) { return p.first < q.first; });
        std::vector<DTM_TRIANGLE::SectionPoint> out;
        for (auto& [d, p] : hits)
            if (out.empty() || std::hypot(out.back().x - p.x, out.back().y - p.y) > 0.0005) out.push_back(p);
        return out;
    }
};

}  // namespace kvr::test
