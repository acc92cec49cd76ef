// The section of a model along a design string, as a model's section takes
// it: start point, side crossings in order, end point.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "STRINGs.h"
#include "SectionNetwork.h"
#include "ModelStringSection.h"
#include "StringTable.h"

using namespace kvr::test;

namespace {

struct Hits {
    std::vector<DTM_TRIANGLE::SectionPoint> points;
};

Hits cut(const SectionNetwork& g, int slot) {
    kvr::PagedArray<double> X(0), Y(0), Z(0);
    int32_t n = -1;
    ModelStringSection::longSection(slot, g.m.X, g.m.Y, g.m.Z, g.m.EdTri, g.m.EdAdj, g.m.EdCon, g.m.NumPts,
                                       g.m.NumTri, X, Y, Z, n);
    Hits h;
    for (int32_t i = 1; i <= n; ++i) h.points.push_back({X[i], Y[i], Z[i]});
    return h;
}

int lineSlot(double x1, double y1, double x2, double y2) {
    int slot = -1;
    EXPECT_TRUE(STRINGs::createStringFromPoints(E0 + x1, N0 + y1, E0 + x2, N0 + y2, slot, 0.0, false, 0.0));
    return slot;
}

}  // namespace

TEST(ModelStringSection, EndsOnTheModelAddTheirLevelsAroundTheCrossingsInOrder) {
    const SectionNetwork g(60, 60);  // 600 m square, 10 m cells
    struct Case {
        const char* name;
        double x1, y1, x2, y2;
        bool startOn, endOn;
    };
    const Case cases[] = {
        {"inside, slanted", 13, 7, 587, 533, true, true},
        {"due north", 55, 3, 55, 597, true, true},
        {"westward", 580, 41, 5, 41, true, true},
        {"starts off the model", -40, 150, 150, 151, false, true},
        {"ends off the model", 150, 150, 650, 160, true, false},
    };
    size_t most = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int slot = lineSlot(c.x1, c.y1, c.x2, c.y2);
        const Hits h = cut(g, slot);
        std::vector<DTM_TRIANGLE::SectionPoint> want;
        if (c.startOn) want.push_back({E0 + c.x1, N0 + c.y1, planeLevel(E0 + c.x1, N0 + c.y1)});
        for (const auto& p : g.slowSection(c.x2, c.y2, c.x1, c.y1)) want.push_back(p);
        if (c.endOn) want.push_back({E0 + c.x2, N0 + c.y2, planeLevel(E0 + c.x2, N0 + c.y2)});
        // A start or end on a triangle side is also a crossing: kept once.
        want.erase(std::unique(want.begin(), want.end(),
                               [](const auto& a, const auto& b) {
                                   return std::abs(a.x - b.x) < 0.0005 && std::abs(a.y - b.y) < 0.0005;
                               }),
                   want.end());
        ASSERT_EQ(h.points.size(), want.size());
        most = std::max(most, want.size());
        for (size_t i = 0; i < want.size(); ++i) {
            EXPECT_NEAR(h.points[i].x, want[i].x, 1e-6) << i;
            EXPECT_NEAR(h.points[i].y, want[i].y, 1e-6) << i;
            EXPECT_NEAR(h.points[i].level, want[i].level, 1e-6) << i;
        }
        STRINGs::clearString(slot);
    }
    EXPECT_GT(most, size_t(100));  // the hit arrays grew past their first page
}

TEST(ModelStringSection, NoStringOrNoElementGivesNoHits) {
    const SectionNetwork g(4, 4);
    EXPECT_TRUE(cut(g, -1).points.empty());
    EXPECT_TRUE(cut(g, 2).points.empty());  // an empty slot
    const int slot = lineSlot(100, 100, 200, 200);  // wholly off the model
    EXPECT_TRUE(cut(g, slot).points.empty());
}

TEST(ModelStringSection, AnArcElementIsSectionedAlongItsCurve) {
    const SectionNetwork g(10, 10);
    const int slot = lineSlot(5, 5, 95, 5);
    DesignStrings::table().horizontal.sRad(slot, 1) = 500;
    const Hits h = cut(g, slot);
    // Start, the crossings of the curve and the end, every one on the plane.
    ASSERT_GT(h.points.size(), size_t(5));
    for (const auto& p : h.points) EXPECT_NEAR(p.level, planeLevel(p.x, p.y), 1e-6);
}
