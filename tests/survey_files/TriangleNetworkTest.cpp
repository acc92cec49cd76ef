// The fan, the splits, the swap and the replacement of a vertex, with the
// triangle numbers and neighbours of the worked examples.
#include <gtest/gtest.h>

#include <cmath>

#include "ErrorLog.h"
#include "DRAWTRI.h"
#include "REMODEL.h"
#include "ScriptedInteraction.h"
#include "TestSupport.h"
#include "TinTestSupport.h"

using kvr::test::modelOf;
using kvr::test::Pt;
using kvr::test::triangleText;

namespace {

// Runs the hull and the network steps by number, recording the percentages.
struct NetworkRun {
    kvr::TriangleModelArrays m;
    std::vector<int32_t> hull;
    int32_t hullCount = 0;
    std::vector<int> percentages;
    kvr::PagedArray<int16_t> flags;

    explicit NetworkRun(const std::vector<Pt>& pts, double ox = 0, double oy = 0, int stopAfter = -1) : m(modelOf(pts, ox, oy)) {
        hull = kvr::test::runHull(m);
        hullCount = static_cast<int32_t>(hull.size());
        hull.insert(hull.begin(), 0);
        m.EdTri.redim(kvr::pageOf(2 * m.NumPts));
        m.EdAdj.redim(kvr::pageOf(2 * m.NumPts));
        m.EdCon.redim(kvr::pageOf(2 * m.NumPts));
        m.EdLayers.redim(kvr::pageOf(2 * m.NumPts));
        flags.redim(kvr::pageOf(m.NumPts));
        int16_t pct = 0;
        bool done = false, ok = true;
        int steps = 0;
        while (!done && steps != stopAfter) {
            REMODEL::triangulateStep(m.X, m.Y, m.Z, flags, m.NumPts, nullptr, 0, 0, false, 0, hull, hullCount, m.EdTri,
                                     m.EdAdj, m.EdCon, m.EdLayers, m.NumTri, pct, done, ok);
            percentages.push_back(pct);
            ++steps;
        }
    }
    std::vector<std::string> triangles() const {
        std::vector<std::string> out;
        for (int32_t t = 1; t <= m.NumTri; ++t) out.push_back(triangleText(m, t));
        return out;
    }
};

using S = std::vector<std::string>;

const std::vector<Pt> square = {{0, 0, 1}, {10, 0, 1}, {10, 10, 1}, {0, 10, 1}};

class SurveySize : public ::testing::TestWithParam<bool> {
protected:
    double ox() const { return GetParam() ? 500000 : 0; }
    double oy() const { return GetParam() ? 6000000 : 0; }
};

TEST_P(SurveySize, FanOfTheSquare) {
    NetworkRun r(square, ox(), oy(), 1);
    EXPECT_EQ(r.triangles(), (S{"(1,2,3)/(0,0,2)", "(1,3,4)/(1,0,0)"}));
}

TEST_P(SurveySize, CentreOfTheSquareSplitsThePairOnTheDiagonal) {
    auto pts = square;
    pts.push_back({5, 5, 1});
    NetworkRun r(pts, ox(), oy());
    EXPECT_EQ(r.triangles(), (S{"(1,2,5)/(0,3,2)", "(4,1,5)/(0,1,4)", "(2,3,5)/(0,4,1)", "(3,4,5)/(0,2,3)"}));
    EXPECT_EQ(r.percentages, (std::vector<int>{20, 40, 60, 80, 100}));
}

TEST_P(SurveySize, PointAtEightTwoSplitsTriangleOneAndSwapsTheDiagonal) {
    auto pts = square;
    pts.push_back({8, 2, 1});
    NetworkRun r(pts, ox(), oy());
    EXPECT_EQ(r.triangles(), (S{"(1,2,5)/(0,3,2)", "(5,4,1)/(4,0,1)", "(2,3,5)/(0,4,1)", "(5,3,4)/(3,0,2)"}));
}

INSTANTIATE_TEST_SUITE_P(Coordinates, SurveySize, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& i) { return std::string(i.param ? "SurveySize" : "Local"); });

TEST(TriangleNetwork, TriangleCountRisesByTwoTwoOneAndNothing) {
    // Inside a triangle, on an inner edge, on a hull edge, at a vertex.
    struct Case {
        Pt p;
        int32_t added;
    } cases[] = {{{2, 1, 1}, 2}, {{5, 5, 1}, 2}, {{5, 0, 1}, 1}, {{10, 10, 5}, 0}};
    for (const Case& c : cases) {
        auto pts = square;
        pts.push_back(c.p);
        NetworkRun r(pts);
        EXPECT_EQ(r.m.NumTri, 2 + c.added) << c.p.x << "," << c.p.y;
        EXPECT_EQ(kvr::test::checkNetwork(r.m), "") << c.p.x << "," << c.p.y;
    }
}

TEST(TriangleNetwork, HigherCoincidentPointReplacesTheVertexLowerOneIsLeftOut) {
    for (double z : {2.0, 1.0, 0.5}) {
        auto pts = square;
        pts.push_back({5, 5, 1});
        pts.push_back({5, 5, z});
        NetworkRun r(pts);
        int with5 = 0, with6 = 0;
        for (int32_t t = 1; t <= r.m.NumTri; ++t)
            for (int k = 1; k <= 3; ++k) {
                with5 += r.m.EdTri.at(t, k) == 5;
                with6 += r.m.EdTri.at(t, k) == 6;
            }
        EXPECT_EQ(r.m.NumTri, 4);
        EXPECT_EQ(with5, z > 1 ? 0 : 4) << z;
        EXPECT_EQ(with6, z > 1 ? 4 : 0) << z;
    }
}

TEST(TriangleNetwork, PointsWithoutLevelAndHullVerticesAreNotInserted) {
    auto pts = square;
    pts.push_back({5, 5, -999.00005});
    pts.push_back({2, 2, 1});
    NetworkRun r(pts);
    EXPECT_EQ(r.flags[5], 0);
    EXPECT_EQ(r.flags[6], -1);
    for (int i = 1; i <= 4; ++i) EXPECT_EQ(r.flags[i], 0);
    EXPECT_EQ(r.m.NumTri, 4);
}

TEST(TriangleNetwork, FanOfALongHullIsSwappedToDelaunay) {
    // Every point is a hull vertex: the network is the fan, swapped.
    std::vector<Pt> pts;
    for (int i = 0; i < 16; ++i) pts.push_back({20 * std::cos(i * M_PI / 8 - M_PI / 2), 2 * std::sin(i * M_PI / 8 - M_PI / 2), 1});
    NetworkRun r(pts);
    EXPECT_EQ(r.m.NumTri, 14);
    EXPECT_EQ(kvr::test::checkNetwork(r.m), "");
}

TEST(TriangleNetwork, HullOfTwoVerticesGivesNoTrianglesAndEndsTheRun) {
    NetworkRun r({{0, 0, 1}, {10, 0, 1}, {5, 5, -999}});
    EXPECT_EQ(r.m.NumTri, 0);
    EXPECT_EQ(r.percentages, (std::vector<int>{100}));
}

TEST(TriangleNetwork, NewTrianglesTakeTheFlagAndSurfaceOfTheSplitTriangle) {
    auto pts = square;
    NetworkRun r(pts, 0, 0, 1);
    r.m.EdCon[1] = 7;
    r.m.EdLayers[1] = 3;
    auto m = r.m;
    m.X.redimPreserve(0);
    m.NumPts = 5;
    m.X[5] = 8;
    m.Y[5] = 2;
    m.Z[5] = 1;
    int32_t count = 2;
    DRAWTRI::splitTriangle(0, 0, m.X, m.Y, m.EdTri, m.EdAdj, m.EdCon, m.EdLayers, count, 1, 5, false, nullptr, false);
    EXPECT_EQ(count, 4);
    for (int t : {3, 4}) {
        EXPECT_EQ(m.EdCon[t], 7);
        EXPECT_EQ(m.EdLayers[t], 3);
    }
}

TEST(TriangleNetwork, SplitGrowsTheArraysWhenANewTriangleNeedsAPage) {
    NetworkRun r(square, 0, 0, 1);
    auto m = r.m;
    m.EdTri.redim(0);
    m.EdAdj.redim(0);
    m.EdCon.redim(0);
    m.EdLayers.redim(0);
    // A network whose last triangle is 99: the split needs triangles 100 and 101.
    m.EdTri.at(99, 1) = 1;
    m.EdTri.at(99, 2) = 2;
    m.EdTri.at(99, 3) = 3;
    m.X[5] = 7;
    m.Y[5] = 2;
    m.NumPts = 5;
    int32_t count = 99;
    DRAWTRI::splitTriangle(0, 0, m.X, m.Y, m.EdTri, m.EdAdj, m.EdCon, m.EdLayers, count, 99, 5, false, nullptr, false);
    EXPECT_EQ(count, 101);
    EXPECT_EQ(m.EdTri.lastPage(), 1);
    EXPECT_EQ(m.EdAdj.lastPage(), 1);
    EXPECT_EQ(m.EdCon.lastPage(), 1);
    EXPECT_EQ(m.EdLayers.lastPage(), 1);
    EXPECT_EQ(triangleText(m, 101), "(3,1,5)/(0,99,100)");
}

TEST(TriangleNetwork, FailureIsLoggedWithThePointAndTheRunGoesOn) {
    TriangulationErrorLog = std::make_shared<ErrorLog>();
    auto pts = square;
    pts.push_back({2, 1, 1});
    kvr::TriangleModelArrays m = modelOf(pts);
    std::vector<int32_t> hull{0, 1, 2, 3, 4};
    kvr::PagedArray<int16_t> flags(0);
    // No room for the point numbers' insertion flags beyond page 0 is fine;
    // an EdTri too small for the fan makes the first step fail.
    kvr::PagedArray3<int32_t> tri(0), adj(0);
    kvr::PagedArray<int16_t> con(0), layers(0);
    int32_t count = 0;
    int16_t pct = 0;
    bool done = false, ok = true;
    std::vector<int32_t> badHull{0, 1, 2, 3, 999};
    REMODEL::triangulateStep(m.X, m.Y, m.Z, flags, m.NumPts, nullptr, 0, 0, false, 0, badHull, 4, tri, adj, con, layers,
                             count, pct, done, ok);
    EXPECT_TRUE(done);
    EXPECT_FALSE(ok);
    ASSERT_EQ(TriangulationErrorLog->count(), 1);
    EXPECT_EQ(TriangulationErrorLog->rows()[0].message, "Calculating triangles, point number:0");
}

TEST(TriangleNetwork, FailureOnAPointIsLoggedWithItsPosition) {
    TriangulationErrorLog = std::make_shared<ErrorLog>();
    auto pts = square;
    pts.push_back({2, 1, 1});
    kvr::TriangleModelArrays m = modelOf(pts);
    std::vector<int32_t> hull{0, 1, 2, 3, 4};
    kvr::PagedArray<int16_t> flags(0);
    int16_t pct = 0;
    bool done = false, ok = true;
    auto step = [&] {
        REMODEL::triangulateStep(m.X, m.Y, m.Z, flags, m.NumPts, nullptr, 0, 0, false, 0, hull, 4, m.EdTri, m.EdAdj,
                                 m.EdCon, m.EdLayers, m.NumTri, pct, done, ok);
    };
    step();
    // A vertex numbered beyond the point arrays: placing point 5 fails.
    m.EdTri.at(2, 1) = 150;
    for (int steps = 0; !done && steps < 10; ++steps) step();
    EXPECT_TRUE(done);
    EXPECT_TRUE(ok);
    ASSERT_EQ(TriangulationErrorLog->count(), 1);
    EXPECT_EQ(TriangulationErrorLog->rows()[0].number, "9");
    EXPECT_EQ(TriangulationErrorLog->rows()[0].message, "Calculating triangles, point number:5  at ( 2.000, 1.000)");
}

TEST(ReplaceNeighbour, ReportsAListThatDoesNotHoldTheOldNeighbour) {
    kvr::PagedArray3<int32_t> adj(0);
    adj.at(3, 1) = 5;
    adj.at(3, 2) = 0;
    adj.at(3, 3) = 6;
    REMODEL::replaceNeighbour(adj, 3, 6, 8);
    EXPECT_EQ(adj.at(3, 3), 8);
    REMODEL::replaceNeighbour(adj, 0, 6, 8);  // nothing, not even without a log
    REMODEL::replaceNeighbour(adj, 3, 7, 9);  // no log: nothing
    TriangulationErrorLog = std::make_shared<ErrorLog>();
    REMODEL::replaceNeighbour(adj, 0, 6, 8);
    EXPECT_EQ(TriangulationErrorLog->count(), 0);
    REMODEL::replaceNeighbour(adj, 3, 7, 9);
    ASSERT_EQ(TriangulationErrorLog->count(), 1);
    EXPECT_EQ(TriangulationErrorLog->rows()[0].message, "Somethings gone amiss - the adjacency is wrong. Triangles: 3,7");
    EXPECT_EQ(TriangulationErrorLog->rows()[0].number, "NA");
    EXPECT_EQ(adj.at(3, 1), 5);
    EXPECT_EQ(adj.at(3, 3), 8);
}

TEST(SwapTest, DecidesByTheCircleAndTheConvexity) {
    struct Case {
        const char* name;
        double a[2], b[2], c[2], d[2];
        bool swap;
    } cases[] = {
        {"far vertex inside", {10, 10}, {0, 0}, {8, 2}, {0, 10}, true},
        {"far vertex on the circle", {10, 0}, {0, 10}, {0, 0}, {10, 10}, false},
        {"far vertex outside", {10, 0}, {0, 10}, {0, 0}, {12, 12}, false},
        {"collinear A B C, convex", {0, 0}, {2, 0}, {1, 0}, {1, -1}, true},
        {"collinear A B C, not convex at B", {0, 0}, {1, 0}, {2, 0}, {0.5, -1}, false},
    };
    for (const auto& c : cases)
        for (double o : {0.0, 1.0}) {
            const double ox = 500000 * o, oy = 6000000 * o;
            EXPECT_EQ(REMODEL::needsSwap(c.a[0] + ox, c.a[1] + oy, c.b[0] + ox, c.b[1] + oy, c.c[0] + ox, c.c[1] + oy,
                                         c.d[0] + ox, c.d[1] + oy),
                      c.swap)
                << c.name << (o ? " (survey size)" : "");
        }
}

TEST(SwapTest, InconsistentNeighbourBeepsAndLeavesTheEdge) {
    NetworkRun r(square, 0, 0, 1);
    auto m = r.m;
    m.EdAdj.at(2, 1) = 0;  // triangle 2 no longer refers back to 1
    m.X[3] = 10;
    REMODEL::updateTriangle(m.X, m.Y, m.EdTri, m.EdAdj, m.EdCon, 1, 3);
    EXPECT_EQ(kvr::test::ui().beeps(), 1);
    EXPECT_EQ(triangleText(m, 1), "(1,2,3)/(0,0,2)");
}

// A hull of many vertices is not fanned but triangulated in random order:
// the same count of triangles, a Delaunay network, the point inside placed.
TEST(TriangleNetwork, ManyHullVerticesGiveADelaunayPolygonAndTheRestIsInserted) {
    const int n = REMODEL::PolygonTriangulationFrom + 200;
    std::vector<Pt> pts;
    for (int i = 0; i < n; ++i) pts.push_back({300 * std::cos(i * 2 * M_PI / n), 80 * std::sin(i * 2 * M_PI / n), 1});
    pts.push_back({5, 3, 2});
    NetworkRun run(pts, 500000, 6000000);
    ASSERT_EQ(run.hullCount, n);
    EXPECT_EQ(run.m.NumTri, n - 2 + 2);
    EXPECT_EQ(kvr::test::checkNetwork(run.m), "");
    // Not a fan: no vertex is in every hull triangle.
    for (int32_t v : {run.hull[1], run.hull[2]}) {
        int32_t holding = 0;
        for (int32_t t = 1; t <= n - 2; ++t)
            for (int k = 1; k <= 3; ++k) holding += run.m.EdTri(t, k) == v;
        EXPECT_LT(holding, n / 10);
    }
}

TEST(TriangleNetwork, APolygonWithAStraightRunIsLeftToTheFan) {
    auto m = modelOf({{0, 0, 1}, {5, 0, 1}, {10, 0, 1}, {10, 10, 1}, {0, 10, 1}});
    m.EdTri.redim(1);
    m.EdAdj.redim(1);
    m.EdCon.redim(1);
    m.EdLayers.redim(1);
    int32_t count = 0;
    EXPECT_FALSE(REMODEL::triangulateConvexPolygon(m.X, m.Y, {0, 1, 2, 3, 4, 5}, 5, m.EdTri, m.EdAdj, m.EdCon,
                                                   m.EdLayers, count));
    EXPECT_EQ(count, 0);
    ASSERT_TRUE(REMODEL::triangulateConvexPolygon(m.X, m.Y, {0, 1, 3, 4, 5}, 4, m.EdTri, m.EdAdj, m.EdCon,
                                                  m.EdLayers, count));
    EXPECT_EQ(count, 2);
}

}  // namespace
