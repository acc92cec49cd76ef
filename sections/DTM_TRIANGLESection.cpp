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

// The walk from the midpoint M with the perpendicular bearing P.
void walkSectionLine(const Network& net, SectionState& section, double mx, double my, double P,
                     int32_t& startTriangle, BoundaryStart& boundaryStart) {
    findTri2(mx, my, net.X, net.Y, net.Tri, net.Adj, net.triangleCount, startTriangle);
    if (startTriangle < 1 || startTriangle > net.triangleCount) {
        startTriangle = 0;
        if (boundaryStart.triangle == 0)
            findBoundaryTriangle(net, net.triangleCount, boundaryStart.triangle, boundaryStart.side);
        if (boundaryStart.triangle == 0) return;
        int32_t t = boundaryStart.triangle;
        int16_t s = boundaryStart.side;
        ExitRecord first, second;
        const bool found = findBoundaryCrossings(net, mx, my, P, t, s, first, second);
        if (std::fabs(second.distance) < std::fabs(first.distance)) std::swap(first, second);
        if (!found) return;
        walkFromCrossing(net, section, mx, my, normalisedBearing(P + Pi), first.next, first.backSide, first.x, first.y,
                         first.distance, 0);
        return;
    }
    const double W = normalisedBearing(P + Pi / 2);
    ExitRecord first, second;
    const bool walkable = exitsFromStartTriangle(net, section, mx, my, W, startTriangle, first, second);
    // A neighbour that does not link back: the network cannot be walked from here.
    if (!walkable || (first.next > 0 && first.backSide == 0) || (second.next > 0 && second.backSide == 0)) {
        sectionAllFlaggedTriangles(net, section, mx, my, W);
        return;
    }
    if (second.next > 0 && (first.next == 0 || second.distance < first.distance)) std::swap(first, second);
    // Toward (x2, y2) first, measuring along the walk and turning the
    // distances back afterwards, then toward (x1, y1).
    bool handedOver = false;
    for (const ExitRecord* e : {&first, &second}) {
        if (e->next == 0 || handedOver) continue;
        if (e->distance < 0) {
            const size_t before = section.hits.size();
            handedOver = walkFromCrossing(net, section, mx, my, P, e->next, e->backSide, e->x, e->y, -e->distance,
                                          e->fromTriangle);
            for (size_t i = before; i < section.hits.size(); ++i)
                section.hits[i].distance = -section.hits[i].distance;
        } else {
            handedOver = walkFromCrossing(net, section, mx, my, normalisedBearing(P + Pi), e->next, e->backSide, e->x,
                                          e->y, e->distance, e->fromTriangle);
        }
    }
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
        walkSectionLine(net, section, (x1 + x2) / 2, (y1 + y2) / 2, normalisedBearing(B) + Pi / 2, startTriangle,
                        boundaryStart);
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
