// Placing a point in the fan of the square: inside, on an inner or hull
// edge, at a vertex, and the walk past the line of an edge.
#include <gtest/gtest.h>

#include <array>

#include "REMODEL.h"
#include "TestSupport.h"
#include "TinTestSupport.h"

using kvr::test::modelOf;
using kvr::test::Pt;

namespace {

struct Answer {
    int32_t triangle;
    bool onEdge;
    int16_t edge;
    bool onVertex;
    int16_t vertex;
    bool operator==(const Answer&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Answer& a) {
    return os << "triangle " << a.triangle << " on-edge " << a.onEdge << " edge " << a.edge << " on-vertex "
              << a.onVertex << " vertex " << a.vertex;
}

// The fan of the square, or with `centre` the four triangles around (5, 5).
kvr::TriangleModelArrays network(bool centre, double ox, double oy) {
    std::vector<Pt> pts = {{0, 0, 1}, {10, 0, 1}, {10, 10, 1}, {0, 10, 1}, {5, 5, 1}, {0, 0, 1}};
    auto m = modelOf(pts, ox, oy);
    m.EdTri.redim(0);
    m.EdAdj.redim(0);
    auto set = [&](int32_t t, std::array<int32_t, 3> v, std::array<int32_t, 3> a) {
        for (int k = 1; k <= 3; ++k) {
            m.EdTri.at(t, k) = v[k - 1];
            m.EdAdj.at(t, k) = a[k - 1];
        }
    };
    if (centre) {
        set(1, {1, 2, 5}, {0, 3, 2});
        set(2, {4, 1, 5}, {0, 1, 4});
        set(3, {2, 3, 5}, {0, 4, 1});
        set(4, {3, 4, 5}, {0, 2, 3});
        m.NumTri = 4;
    } else {
        set(1, {1, 2, 3}, {0, 0, 2});
        set(2, {1, 3, 4}, {1, 0, 0});
        m.NumTri = 2;
    }
    return m;
}

struct Case {
    const char* name;
    bool centre;
    double x, y;
    Answer want;
};
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class Locate : public ::testing::TestWithParam<std::tuple<Case, bool>> {};

TEST_P(Locate, AnswersAsTheWalkFindsIt) {
    const auto& [c, surveySize] = GetParam();
    const double ox = surveySize ? 500000 : 0, oy = surveySize ? 6000000 : 0;
    auto m = network(c.centre, ox, oy);
    m.X[6] = c.x + ox;
    m.Y[6] = c.y + oy;
    Answer a{};
    REMODEL::findTriangleForPoint(m.X, m.Y, 6, m.EdTri, m.EdAdj, m.EdCon, m.NumTri, a.triangle, a.onEdge, a.edge,
                                  a.onVertex, a.vertex);
    EXPECT_EQ(a, c.want) << c.name;
}

const Case cases[] = {
    {"centre on the diagonal", false, 5, 5, {2, true, 1, false, 0}},
    {"strictly inside triangle 1", false, 2, 1, {1, false, 0, false, 0}},
    {"on the hull edge", false, 5, 0, {1, true, 1, false, 0}},
    {"within 1e-4 of a vertex", false, 10.00005, 10, {2, false, 1, true, 2}},
    {"past the end of an inner edge's line", true, 8, 2, {3, true, 3, false, 0}},
    {"outside the hull", false, 12, 12, {0, false, 0, false, 0}},
};

INSTANTIATE_TEST_SUITE_P(Cases, Locate, ::testing::Combine(::testing::ValuesIn(cases), ::testing::Bool()),
                         [](const auto& i) {
                             return kvr::test::caseIdentifier(std::get<0>(i.param).name) +
                                    (std::get<1>(i.param) ? "_SurveySize" : "_Local");
                         });

TEST(LocateEmpty, NoTrianglesNoAnswer) {
    auto m = network(false, 0, 0);
    Answer a{9, true, 1, true, 1};
    REMODEL::findTriangleForPoint(m.X, m.Y, 6, m.EdTri, m.EdAdj, m.EdCon, 0, a.triangle, a.onEdge, a.edge, a.onVertex,
                                  a.vertex);
    EXPECT_EQ(a, (Answer{0, false, 0, false, 0}));
}

TEST(LocateFallback, ABrokenWalkIsBackedByTheSearchOfEveryTriangle) {
    auto m = network(true, 0, 0);
    // The walk from triangle 4 crosses edge 3 into a neighbour that is missing.
    m.EdAdj.at(4, 3) = 0;
    m.X[6] = 8;
    m.Y[6] = 3;
    Answer a{};
    REMODEL::findTriangleForPoint(m.X, m.Y, 6, m.EdTri, m.EdAdj, m.EdCon, m.NumTri, a.triangle, a.onEdge, a.edge,
                                  a.onVertex, a.vertex);
    EXPECT_EQ(a, (Answer{3, false, 0, false, 0}));
}

}  // namespace
