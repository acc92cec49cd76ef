#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <numbers>
#include <random>

#include "DTM_TRIANGLEWalkSteps.h"
#include "RandomTriangleNetwork.h"
#include "SectionNetwork.h"
#include "TestSupport.h"

using kvr::test::E0;
using kvr::test::N0;
using kvr::test::GridTriangleModel;
using kvr::test::SectionNetwork;
using DTM_TRIANGLE::SectionPoint;

namespace {

constexpr double Pi = std::numbers::pi;

void expectSameSection(const std::vector<SectionPoint>& got, const std::vector<SectionPoint>& want,
                       double (*plane)(double, double) = kvr::test::planeLevel) {
    const auto list = [](const std::vector<SectionPoint>& v) {
        std::string t;
        for (const SectionPoint& p : v) t += " (" + std::to_string(p.x - E0) + ", " + std::to_string(p.y - N0) + ")";
        return t;
    };
    ASSERT_EQ(got.size(), want.size()) << "got" << list(got) << "\nwant" << list(want);
    for (size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(got[i].x, want[i].x, 1e-6);
        EXPECT_NEAR(got[i].y, want[i].y, 1e-6);
        EXPECT_NEAR(got[i].level, plane(got[i].x, got[i].y), 1e-6);
    }
}

}  // namespace

// Straight sections agree with crossing every side of every triangle: ordered
// from the second point, no repeats, levels on the model's plane.
TEST(SectionWalk, StraightSectionsMatchTheSlowCrossing) {
    const SectionNetwork n(4, 4);  // 40 m by 40 m
    struct Row {
        const char* what;
        double x1, y1, x2, y2;
        size_t atLeast;
    };
    const Row rows[] = {
        {"east to west inside", 38, 5, 2, 5, 7},
        {"west to east inside", 2, 5, 38, 5, 7},
        {"walking due north", 13, 38, 13, 2, 7},
        {"walking due south", 13, 2, 13, 38, 7},
        {"slanted", 37, 3, 4, 33, 10},
        {"midpoint on a vertex", 35, 25, 5, 15, 5},
        {"midpoint on a vertex, steep", 22, 38, 18, 2, 5},
        {"parallel to the diagonals", 37, 35, 3, 1, 6},
        {"through several vertices", 38, 19, 2, 1, 3},
        {"grazing a vertex within the crossing tolerance", 38, 34.94025, 2, 5.06025, 6},
        {"beyond the model at both ends", -10, 7, 50, 23, 9},
        {"midpoint outside, line entering", -30, 5, 20, 5, 4},
        {"midpoint outside, other way", 20, 5, -30, 5, 4},
        {"wholly outside", -30, -5, -10, -20, 0},
        {"zero length inside a triangle", 12, 3, 12, 3, 0},
        {"short, inside one triangle", 12, 2, 14, 3, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        const auto got = n.section(r.x1, r.y1, r.x2, r.y2);
        EXPECT_GE(got.size(), r.atLeast);
        expectSameSection(got, n.slowSection(r.x1, r.y1, r.x2, r.y2));
    }
    EXPECT_TRUE(kvr::test::ui().shown().empty());
}

// Sides between two triangles left out of sections give no point; sides
// with a flagged triangle on either hand do, and the walk goes through.
TEST(SectionWalk, UnflaggedTrianglesAndCracks) {
    SectionNetwork n(4, 1);
    n.m.EdCon[3] = 0;  // cell 1, both triangles
    n.m.EdCon[4] = 0;
    n.m.EdCon[5] = 0;  // cell 2, lower
    auto got = n.section(38, 5, 2, 5);
    expectSameSection(got, n.slowSection(38, 5, 2, 5));
    for (const SectionPoint& p : got) EXPECT_GT(std::fabs(p.x - (E0 + 15)), 0.01) << "inner diagonal of cell 1";
    ASSERT_FALSE(got.empty());

    // A crack at x = 20 (the model is two parts that touch there): the walk
    // goes on from the other part, both ways.
    SectionNetwork c(4, 1);
    c.m.EdAdj(3, 2) = 0;
    c.m.EdAdj(6, 3) = 0;
    expectSameSection(c.section(10, 5, 38, 5), c.slowSection(10, 5, 38, 5));
    expectSameSection(c.section(38, 5, 10, 5), c.slowSection(38, 5, 10, 5));
    expectSameSection(c.section(28, 5, 3, 5), c.slowSection(28, 5, 3, 5));
}

// A neighbour link that does not point back asks whether to go on: Yes
// crosses every triangle instead and walks no second direction, No ends
// that direction at the defect.
TEST(SectionWalk, BrokenBackLinkAsksTheUser) {
    struct Row {
        int answer;
        double wantFrom;  // the slow section from here to x = 52
    };
    for (const Row r : {Row{kvr::ui::vbYes, 12}, Row{kvr::ui::vbNo, 20}}) {
        SCOPED_TRACE(r.answer);
        kvr::test::ui().reset();
        SectionNetwork n(4, 1);
        n.m.EdAdj(3, 2) = 0;  // triangle 3 no longer lists triangle 6 across x = 20
        kvr::test::ui().queueAnswer(r.answer);
        const auto got = n.section(52, 5, 12, 5);  // walked west first, from x = 32
        ASSERT_EQ(kvr::test::ui().shown().size(), 1u);
        const std::string& text = kvr::test::ui().shown()[0].text;
        EXPECT_EQ(text.rfind("There is an error in this Digital Terrain Model !\n\n", 0), 0u) << text;
        EXPECT_NE(text.find("The triangles concerned are at:\n( "), std::string::npos) << text;
        expectSameSection(got, n.slowSection(52, 5, r.wantFrom, 5));
    }
}

namespace {

// Two parts of 2 by 2 cells of 10 m, x 0 to 20 and 30 to 50, y 0 to 20, each
// cell split lower-left to upper-right; levels on randomNetworkPlane.
// Triangles 1 to 8 lie in the lower row (1 and 2 in the first cell), 9 to 16
// in the upper one; 9 to 12 and 1 to 4 form the western part.
GridTriangleModel twoParts() {
    kvr::test::RandomNetworkSpec spec;
    spec.nx = 5, spec.ny = 2, spec.jitter = 0, spec.gapColumn = 2, spec.randomDiagonals = false;
    return kvr::test::randomNetwork(spec);
}

}  // namespace

// A section across a model of two parts with a gap between them gives the
// crossings of both, wherever its midpoint lies; one wholly in the part the
// triangle search does not start in gives its own.
TEST(SectionWalk, ModelOfTwoPartsWithAGap) {
    const SectionNetwork n(twoParts(), kvr::test::randomNetworkPlane);
    struct Row {
        const char* what;
        double x1, y1, x2, y2;
        bool west, east;  // crossings expected in the part
    };
    const Row rows[] = {
        {"midpoint in the gap", 2, 5, 48, 5, true, true},
        {"midpoint in the gap, near the western part", 2, 5, 40, 5, true, true},
        {"midpoint in the western part", 2, 7, 36, 13, true, true},
        {"midpoint in the eastern part", 45, 3, 4, 17, true, true},
        {"beyond the model at both ends", -10, 2, 60, 19, true, true},
        {"wholly in the western part", 3, 4, 17, 15, true, false},
        {"along the middle row of sides", 1, 10, 49, 10, true, true},
        {"through the corners", 0, 0, 50, 20, true, true},
        {"within the gap", 22, 1, 28, 19, false, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        const auto got = n.section(r.x1, r.y1, r.x2, r.y2);
        expectSameSection(got, n.slowSection(r.x1, r.y1, r.x2, r.y2), kvr::test::randomNetworkPlane);
        const auto in = [&](double a, double b) {
            return std::any_of(got.begin(), got.end(), [&](const SectionPoint& p) {
                return p.x - E0 > a && p.x - E0 < b;
            });
        };
        EXPECT_EQ(in(-1, 21), r.west);
        EXPECT_EQ(in(29, 51), r.east);
    }
    EXPECT_TRUE(kvr::test::ui().shown().empty());
}

// A link that points one way only, in the part the triangle search does not
// start in: the section behind it is found and the walk across the link
// asks the user; Yes crosses every triangle, No ends that direction there.
TEST(SectionWalk, OneWayLinkInTheOtherPartAsks) {
    GridTriangleModel g = twoParts();
    g.adj[4][2] = 0;  // triangle 4 (above the diagonal of the second cell) no longer lists 1 across x = 10
    const SectionNetwork n(g, kvr::test::randomNetworkPlane);
    for (const int answer : {kvr::ui::vbYes, kvr::ui::vbNo}) {
        SCOPED_TRACE(answer);
        kvr::test::ui().reset();
        kvr::test::ui().queueAnswer(answer);
        const auto got = n.section(2, 3, 16, 6);  // walked east first, from (9, 4.5) in triangle 1
        ASSERT_EQ(kvr::test::ui().shown().size(), 1u);
        EXPECT_NE(kvr::test::ui().shown()[0].text.find("The triangles concerned are at:\n( "), std::string::npos);
        auto want = n.slowSection(2, 3, 16, 6);
        if (answer == kvr::ui::vbNo)
            want.erase(std::remove_if(want.begin(), want.end(), [](const SectionPoint& p) { return p.x > E0 + 10.0001; }),
                       want.end());
        expectSameSection(got, want, kvr::test::randomNetworkPlane);
    }
}

// Bad input has one answer each and ends: sections of zero length (at a
// vertex, on a shared side, inside a triangle, outside), and a section
// across a triangle of no area on the boundary.
TEST(SectionWalk, ZeroLengthAndDegenerateTriangles) {
    const SectionNetwork n(4, 4);
    struct Row {
        const char* what;
        double x, y;
        size_t count;
    };
    for (const Row r : {Row{"at a vertex", 10, 10, 1}, Row{"on a shared side", 15, 15, 1},
                        Row{"on a side running east", 14, 10, 1},
                        Row{"on a side running north, as the line does: its ends are the crossings", 10, 4, 0}, Row{"inside a triangle", 12, 3, 0},
                        Row{"outside", -5, -5, 0}, Row{"on a boundary vertex", 40, 0, 1}}) {
        SCOPED_TRACE(r.what);
        const auto got = n.section(r.x, r.y, r.x, r.y);
        ASSERT_EQ(got.size(), r.count);
        if (r.count) {
            EXPECT_NEAR(got[0].x, E0 + r.x, 1e-9);
            EXPECT_NEAR(got[0].y, N0 + r.y, 1e-9);
            EXPECT_NEAR(got[0].level, kvr::test::planeLevel(got[0].x, got[0].y), 1e-9);
        }
    }
    // A square of 10 m: (0,0) A, (10,0) B, (10,10) C, (0,10) D and E = (5,0) on
    // AB; triangles E B C, E C D, A E D, and A B E of no area along the bottom.
    GridTriangleModel g;
    for (auto [x, y] : {std::pair{0.0, 0.0}, {10.0, 0.0}, {10.0, 10.0}, {0.0, 10.0}, {5.0, 0.0}}) {
        g.X.push_back(E0 + x), g.Y.push_back(N0 + y), g.Z.push_back(kvr::test::planeLevel(E0 + x, N0 + y));
    }
    g.tri = {{0, 0, 0}, {5, 2, 3}, {5, 3, 4}, {1, 5, 4}, {1, 2, 5}};
    g.adj = {{0, 0, 0}, {4, 0, 2}, {1, 0, 3}, {4, 2, 0}, {0, 1, 3}};
    g.con = {0, -1, -1, -1, -1};
    const SectionNetwork d(g, kvr::test::planeLevel);
    for (const auto& l : {std::array{3.0, -5.0, 3.0, 8.0}, std::array{7.0, 12.0, 7.0, -3.0},
                          std::array{-2.0, 0.0, 12.0, 0.0}, std::array{5.0, -5.0, 5.0, 5.0}}) {
        SCOPED_TRACE(l[0]);
        expectSameSection(d.section(l[0], l[1], l[2], l[3]), d.slowSection(l[0], l[1], l[2], l[3]));
    }
    EXPECT_TRUE(kvr::test::ui().shown().empty());
}

// Corrupt triangle data ends every section (no hang, no read outside the
// arrays): neighbours in a circle, wild numbers, no boundary at all.
TEST(SectionWalk, CorruptNetworksEnd) {
    kvr::test::ui().onUnexpected = [](const std::string&) {};  // questions answered No
    std::mt19937 rng(28);
    for (int round = 0; round < 40; ++round) {
        SectionNetwork n(5, 5);
        std::uniform_int_distribution<int32_t> wild(-3, n.m.NumTri + 3), pick(1, n.m.NumTri);
        std::uniform_int_distribution<int32_t> vertex(-2, n.m.NumPts + 3);
        const int damaged = 1 + round % 20;
        for (int i = 0; i < damaged; ++i) {
            const int32_t t = pick(rng);
            n.m.EdAdj(t, 1 + i % 3) = round < 30 ? wild(rng) : pick(rng);
            if (round % 4 == 0) n.m.EdTri(t, 1 + i % 3) = vertex(rng);
        }
        if (round == 39)
            for (int32_t t = 1; t <= n.m.NumTri; ++t)
                for (int k = 1; k <= 3; ++k) n.m.EdAdj(t, k) = t % n.m.NumTri + 1;
        for (const auto& l : {std::array{48.0, 5.0, 2.0, 45.0}, std::array{-20.0, 25.0, 70.0, 26.0},
                              std::array{-30.0, -5.0, -2.0, 20.0}, std::array{25.0, 25.0, 25.0, 25.0}}) {
            const auto got = n.section(l[0], l[1], l[2], l[3]);
            for (const SectionPoint& p : got) EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.level));
        }
    }
}

// The steps of the walk on their own.
TEST(SectionWalk, WalkSteps) {
    using namespace DTM_TRIANGLE;
    const SectionNetwork one(1, 1), two(2, 2);
    EXPECT_EQ(boundarySideOf(one.net(), 1), 2) << "two boundary sides: the higher";
    EXPECT_EQ(boundarySideOf(two.net(), 1), 1);
    EXPECT_EQ(boundarySideOf(two.net(), 0), 3) << "no triangle has no neighbours";

    int32_t t = 1;
    int16_t s = 1;
    rotateToBoundarySide(two.net(), t, s);
    EXPECT_EQ(t * 10 + s, 11) << "already on the boundary";
    t = 1, s = 3;  // side 3 of triangle 1 starts at the centre point
    rotateToBoundarySide(two.net(), t, s);
    EXPECT_EQ(t * 10 + s, 0) << "the fan about an interior point closes";

    // The origin inside the model: the search still ends on a boundary side.
    kvr::test::PagedModel round;
    kvr::test::fillBundle(kvr::test::gridTriangleModel(4, 4, 10, -20, -20, [](int, int) { return 0.0; }), round);
    const Network rn{round.X, round.Y, round.Z, round.EdTri, round.EdAdj, round.EdCon, round.NumPts, round.NumTri};
    findBoundaryTriangle(rn, 12, t, s);
    ASSERT_GT(t, 0);
    EXPECT_EQ(rn.neighbour(t, s), 0);

    // Signed distances: ahead positive, behind negative, for a line due north
    // given just either side of north.
    struct Row {
        double direction, sideY, distance;
    };
    for (const Row r : {Row{0, 5, 5}, Row{0, -5, -5}, Row{2 * Pi - 1e-12, 5, 5}, Row{2 * Pi - 1e-12, -5, -5},
                        Row{1e-12, 5, 5}, Row{Pi, 5, -5}}) {
        double hx, hy, d;
        ASSERT_TRUE(intersectSectionWithSide(two.net(), -1, r.sideY, 1, r.sideY, 0, 0, r.direction, hx, hy, d));
        EXPECT_NEAR(d, r.distance, 1e-9) << r.direction;
    }

    // Every flagged triangle crossed: an inner side counts from both hands.
    SectionState state;
    sectionAllFlaggedTriangles(two.net(), state, E0 + 5, N0 + 2, 0);  // due north at x = 5
    EXPECT_EQ(state.hits.size(), 8u);  // y = 0 and 20 once; y = 10 and both diagonals twice
}

// A line whose bearing lies a hair short of a whole turn (or a hair past it)
// across a strip of two cells, 100 to 110 by 100 to 120, each split along its
// diagonal: four triangles. The midpoint (105.00000005, 105) lies on the
// first cell's diagonal, within the triangle search's tolerance of either
// triangle beside it. Worked by hand: the line crosses the bottom at y = 100,
// the diagonal at the midpoint, the side between the cells at y = 110 and,
// for the longer line, the second diagonal at its end (105, 115); returned
// from the second point toward the first.
TEST(SectionWalk, LineRoundNorthKeepsTheCrossingAtItsMidpoint) {
    const auto levels = [](int i, int j) { return 100 + 0.5 * i + 0.2 * j; };
    kvr::test::PagedModel m;
    kvr::test::fillBundle(kvr::test::gridTriangleModel(1, 2, 10, 100, 100, levels), m);
    const DTM_TRIANGLE::Network net{m.X, m.Y, m.Z, m.EdTri, m.EdAdj, m.EdCon, m.NumPts, m.NumTri};
    struct Row {
        const char* what;
        double x1, y1, x2, y2;
        std::vector<double> ys;  // the crossings' northings, in the order returned
    };
    const Row rows[] = {
        {"a hair west of north, toward the start", 105, 114, 105.0000001, 96, {100, 105, 110}},
        {"a hair west of north, toward the end", 105.0000001, 96, 105, 114, {110, 105, 100}},
        {"a hair east of north", 105, 114, 104.9999999, 96, {100, 105, 110}},
        {"due north", 105, 114, 105, 96, {100, 105, 110}},
        {"a hair west of north, ends on sides", 105, 115, 105.0000001, 95, {100, 105, 110, 115}},
        {"a hair west of north, ends on sides, toward the end", 105.0000001, 95, 105, 115, {115, 110, 105, 100}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        std::vector<SectionPoint> got;
        int32_t start = 0;
        DTM_TRIANGLE::BoundaryStart boundary;
        DTM_TRIANGLE::sectionThroughTriangles(net, r.x1, r.y1, r.x2, r.y2, got, start, true, boundary);
        ASSERT_EQ(got.size(), r.ys.size());
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_NEAR(got[i].x, 105, 1e-6);
            EXPECT_NEAR(got[i].y, r.ys[i], 1e-6);
            EXPECT_NEAR(got[i].level, 100 + 0.05 * (got[i].x - 100) + 0.02 * (got[i].y - 100), 1e-6);
        }
    }
    EXPECT_TRUE(kvr::test::ui().shown().empty());
}

// The walk meeting a broken link along a strip of four cells of 10 m (x 0 to
// 40), the section from x = 52 to x = 12 along y = 5, its midpoint (32, 5) in
// triangle 8, walked west first. Worked by hand: westward the line enters
// each lower triangle 2c + 1 through its side 2 (x = 10c + 10) and leaves by
// its side 3, the diagonal (x = 10c + 5): the side after the entry side. It
// enters each upper triangle 2c + 2 through its side 1, the diagonal, misses
// side 2 (the top) and leaves by side 3 (x = 10c).
// - Triangle 4 no longer lists 3 across the diagonal x = 15: met leaving 3
//   by the side after its entry side, so the short question, once; the
//   crossing at x = 15 is not added. Hits 20 to 40.
// - Triangle 3 no longer lists 6 across x = 20: met leaving 6 by the third
//   side, so the long question, 3's corners then 6's, each in slot order;
//   on No the crossing out of 6 at x = 20 still counts. Hits 20 to 40.
// Yes crosses every flagged triangle instead: hits 15 to 40.
TEST(SectionWalk, BrokenLinkQuestionAndCrossingsByTheSideLeft) {
    struct Row {
        const char* what;
        int32_t t;
        int side;  // the link of t that is cleared
        int answer;
        const char* corners;  // the long question's list, empty for the short question
        double wantFrom;      // the slow section from here to x = 52
    };
    const char* long3and6 =
        "\n\nThe triangles concerned are at:\n( 500010, 6000000),  ( 500020, 6000000),  ( 500020, 6000010)\n"
        "( 500020, 6000000),  ( 500030, 6000010),  ( 500020, 6000010)";
    const Row rows[] = {
        {"diagonal, No", 4, 1, kvr::ui::vbNo, "", 20},
        {"diagonal, Yes", 4, 1, kvr::ui::vbYes, "", 12},
        {"side between cells, No", 3, 2, kvr::ui::vbNo, long3and6, 20},
        {"side between cells, Yes", 3, 2, kvr::ui::vbYes, long3and6, 12},
    };
    const std::string question =
        "There is an error in this Digital Terrain Model !\n\nThis may cause small errors in this cross section\n"
        "and will slow the process down.\n\nDo you want to continue with this cross section ?";
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        kvr::test::ui().reset();
        SectionNetwork n(4, 1);
        n.m.EdAdj(r.t, r.side) = 0;
        kvr::test::ui().queueAnswer(r.answer);
        const auto got = n.section(52, 5, 12, 5);
        ASSERT_EQ(kvr::test::ui().shown().size(), 1u);
        EXPECT_EQ(kvr::test::ui().shown()[0].text, question + r.corners);
        expectSameSection(got, n.slowSection(52, 5, r.wantFrom, 5));
    }
}
