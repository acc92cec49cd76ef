// The hull by gift wrapping: order, start point, collinear and excluded points.
#include <gtest/gtest.h>

#include "ErrorLog.h"
#include "REMODEL.h"
#include "TestSupport.h"
#include "TinTestSupport.h"

using kvr::test::modelOf;
using kvr::test::Pt;
using kvr::test::runHull;
using V = std::vector<int32_t>;

namespace {

struct HullCase {
    const char* name;
    std::vector<Pt> pts;
    V hull;
};
void PrintTo(const HullCase& c, std::ostream* os) { *os << c.name; }

class HullTable : public ::testing::TestWithParam<std::tuple<HullCase, bool>> {};

TEST_P(HullTable, GivesTheHullAnticlockwiseFromTheLowestPoint) {
    const auto& [c, surveySize] = GetParam();
    const double ox = surveySize ? 500000 : 0, oy = surveySize ? 6000000 : 0;
    const auto m = modelOf(c.pts, ox, oy);
    EXPECT_EQ(runHull(m), c.hull) << c.name;
}

const HullCase hullCases[] = {
    {"square with centre", {{0, 0, 1}, {10, 0, 1}, {10, 10, 1}, {0, 10, 1}, {5, 5, 1}}, {1, 2, 3, 4}},
    {"point on the first edge", {{0, 0, 1}, {5, 0, 1}, {10, 0, 1}, {10, 10, 1}, {0, 10, 1}}, {1, 3, 4, 5}},
    {"least Y tie: smaller X starts", {{5, 0, 1}, {2, 0, 1}, {3, 5, 1}}, {2, 1, 3}},
    {"same lowest position: lower number starts", {{2, 0, 1}, {2, 0, 1}, {3, 5, 1}, {0, 4, 1}}, {1, 3, 4}},
    {"-999 never enters", {{5, -5, -999}, {0, 0, 1}, {10, 0, 1}, {5, 8, 1}}, {2, 3, 4}},
    {"-999.00005 counts", {{5, -5, -999.00005}, {0, 0, 1}, {10, 0, 1}, {5, 8, 1}}, {1, 3, 4, 2}},
    {"three collinear points", {{0, 0, 1}, {1, 1, 1}, {2, 2, 1}}, {1, 3, 2}},
    {"no levels", {{0, 0, -999}, {1, 0, -999}, {0, 1, -999}}, {}},
    // (2, 3) lies on the closing edge to the start point, which is never
    // visited again: the wrap takes it as the last vertex.
    {"point on the closing edge", {{3, 1, 1}, {6, 2, 1}, {7, 6, 1}, {4, 4, 1}, {1, 5, 1}, {2, 3, 1}, {5, 7, 1}}, {1, 2, 3, 7, 5, 6}},
};

INSTANTIATE_TEST_SUITE_P(Cases, HullTable, ::testing::Combine(::testing::ValuesIn(hullCases), ::testing::Bool()),
                         [](const auto& i) {
                             return kvr::test::caseIdentifier(std::get<0>(i.param).name) +
                                    (std::get<1>(i.param) ? "_SurveySize" : "_Local");
                         });

TEST(ConvexHull, PrunesTheCentreOfTheSquareInTheFourthStep) {
    const auto m = modelOf({{0, 0, 1}, {10, 0, 1}, {10, 10, 1}, {0, 10, 1}, {5, 5, 1}});
    V hull(8, 0);
    kvr::PagedArray<int16_t> q(0);
    kvr::PagedArray<double> s(0);
    int32_t count = 0;
    bool done = false;
    for (int step = 1; step <= 3; ++step)
        REMODEL::convexHullStep(m.X, m.Y, m.Z, m.NumPts, nullptr, false, 0, hull, count, done, q, s);
    EXPECT_FALSE(done);
    EXPECT_EQ(q[5], 1);
    REMODEL::convexHullStep(m.X, m.Y, m.Z, m.NumPts, nullptr, false, 0, hull, count, done, q, s);
    EXPECT_TRUE(done);
    EXPECT_EQ(count, 4);
    EXPECT_EQ(q[5], -1);
}

TEST(ConvexHull, ExcludesAPointAtTheStartPositionInTheFirstStepAndGrowsAShortList) {
    const auto m = modelOf({{0, 0, 1}, {10, 0, 1}, {0, 0, 2}, {5, 5, 1}});
    V hull(2, 0);  // too short: grows to the count + 10
    kvr::PagedArray<int16_t> q(0);
    kvr::PagedArray<double> s(0);
    int32_t count = 0;
    bool done = false;
    REMODEL::convexHullStep(m.X, m.Y, m.Z, m.NumPts, nullptr, false, 0, hull, count, done, q, s);
    EXPECT_EQ(q[3], -1);
    while (!done) REMODEL::convexHullStep(m.X, m.Y, m.Z, m.NumPts, nullptr, false, 0, hull, count, done, q, s);
    ASSERT_EQ(count, 3);
    EXPECT_EQ(V(hull.begin() + 1, hull.begin() + 4), (V{1, 2, 4}));
    EXPECT_GE(hull.size(), 13u);
}

TEST(ConvexHull, FailureGoesToTheAttachedErrorLog) {
    const auto m = modelOf({{0, 0, 1}, {10, 0, 1}, {5, 5, 1}});
    V hull(8, 0);
    kvr::PagedArray<int16_t> q(0);
    kvr::PagedArray<double> s(0);
    int32_t count = 0;
    bool done = false;
    TriangulationErrorLog = std::make_shared<ErrorLog>();
    // Tables without room for the points: the first step fails.
    kvr::TriangleModelArrays big = modelOf(std::vector<Pt>(150, Pt{1, 1, 1}));
    big.X[150] = -1;
    REMODEL::convexHullStep(big.X, big.Y, big.Z, big.NumPts, nullptr, false, 0, hull, count, done, q, s);
    EXPECT_FALSE(done);
    ASSERT_EQ(TriangulationErrorLog->count(), 1);
    EXPECT_EQ(TriangulationErrorLog->rows()[0].number, "9");
    EXPECT_EQ(TriangulationErrorLog->rows()[0].message, "Calculating convex hull, point number:150");
}

TEST(ConvexHull, WithoutALogTheErrorBoxDecidesAndLeaveEndsTheRun) {
    V hull(8, 0);
    kvr::PagedArray<int16_t> q(0);
    kvr::PagedArray<double> s(0);
    int32_t count = 0;
    bool done = false;
    kvr::TriangleModelArrays big = modelOf(std::vector<Pt>(150, Pt{1, 1, 1}));
    kvr::test::ui().queueAnswer(kvr::ui::vbAbort);
    REMODEL::convexHullStep(big.X, big.Y, big.Z, big.NumPts, nullptr, false, 0, hull, count, done, q, s);
    EXPECT_TRUE(done);
    ASSERT_EQ(kvr::test::ui().shown().size(), 1u);
    EXPECT_EQ(kvr::test::ui().shown()[0].title, "Error in Calculating Convex Hull");
}

}  // namespace
