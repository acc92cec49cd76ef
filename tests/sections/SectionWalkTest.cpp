#include <gtest/gtest.h>

#include <numbers>
#include <random>

#include "DTM_TRIANGLEWalkSteps.h"
#include "SectionNetwork.h"
#include "TestSupport.h"

using kvr::test::E0;
using kvr::test::N0;
using kvr::test::SectionNetwork;
using DTM_TRIANGLE::SectionPoint;

namespace {

constexpr double Pi = std::numbers::pi;

void expectSameSection(const std::vector<SectionPoint>& got, const std::vector<SectionPoint>& want) {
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
        EXPECT_NEAR(got[i].level, kvr::test::planeLevel(got[i].x, got[i].y), 1e-6);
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

    // A crack at x = 20: the walk from the midpoint's side (the side the
    // triangle search reaches from the last triangle) stops there.
    SectionNetwork c(4, 1);
    c.m.EdAdj(3, 2) = 0;
    c.m.EdAdj(6, 3) = 0;
    expectSameSection(c.section(10, 5, 38, 5), c.slowSection(20, 5, 38, 5));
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
