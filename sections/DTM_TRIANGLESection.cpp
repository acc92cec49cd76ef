#include "DTM_TRIANGLESection.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>

#include "DTM_TRIANGLE.h"
#include "DTM_TRIANGLEWalk.h"
#include "Errors.h"

namespace DTM_TRIANGLE {

namespace {

constexpr double Pi = std::numbers::pi;

// The walk from the midpoint M with the perpendicular bearing P: from the
// triangle that holds M toward (x2, y2), measuring along the walk and turning
// the distances back afterwards, then toward (x1, y1); from where the line
// first meets the model when M lies outside it.
void walkSectionLine(const Network& net, SectionState& section, double mx, double my, double P,
                     int32_t& startTriangle) {
    findTri2(mx, my, net.X, net.Y, net.Tri, net.Adj, net.triangleCount, startTriangle);
    if (startTriangle < 1 || startTriangle > net.triangleCount) startTriangle = 0;
    const double W = normalisedBearing(P + Pi / 2);
    if (startTriangle == 0) {
        walkLine(net, section, mx, my, W, 0);
        return;
    }
    const size_t before = section.hits.size();
    const bool handedOver = walkLine(net, section, mx, my, normalisedBearing(W + Pi), startTriangle);
    for (size_t i = before; i < section.hits.size(); ++i) section.hits[i].distance = -section.hits[i].distance;
    if (!handedOver) walkLine(net, section, mx, my, W, startTriangle);
}

}  // namespace

void sectionThroughTriangles(const Network& net, double x1, double y1, double x2, double y2,
                             std::vector<SectionPoint>& result, int32_t& startTriangle, bool resetStart,
                             BoundaryStart& boundaryStart) {
    if (resetStart) {
        startTriangle = 0;
        boundaryStart = BoundaryStart{};
    }
    if (!std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) || !std::isfinite(y2) ||
        net.triangleCount < 1)
        return;
    SectionState section;
    const double B = std::atan2(x2 - x1, y2 - y1);
    const double L = std::hypot(x2 - x1, y2 - y1);
    section.halfLength = L / 2;
    Errors::StepRunner run("Taking Sections");
    run.step([&] {
        walkSectionLine(net, section, (x1 + x2) / 2, (y1 + y2) / 2, normalisedBearing(B) + Pi / 2, startTriangle);
    });
    std::stable_sort(section.hits.begin(), section.hits.end(),
                     [](const SectionHit& a, const SectionHit& b) { return a.distance < b.distance; });
    // Repeats are looked for among the points near in X only.
    std::multimap<double, size_t> byX;
    for (size_t i = 0; i < result.size(); ++i) byX.emplace(result[i].x, i);
    for (const SectionHit& h : section.hits) {
        if (std::fabs(h.distance) > L / 2) continue;
        bool repeat = false;
        for (auto it = byX.lower_bound(h.x - 0.0005); it != byX.end() && it->first < h.x + 0.0005 && !repeat; ++it) {
            const SectionPoint& p = result[it->second];
            repeat = std::fabs(p.x - h.x) < 0.0005 && std::fabs(p.y - h.y) < 0.0005 &&
                     std::fabs(p.level - h.level) < 0.0005;
        }
        if (repeat) continue;
        byX.emplace(h.x, result.size());
        result.push_back({h.x, h.y, h.level});
    }
}

}  // namespace DTM_TRIANGLE
