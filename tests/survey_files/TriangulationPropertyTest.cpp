// Whole runs over generated point sets, in number order and in spatial
// order: every network is anticlockwise, symmetric, Delaunay, uses every
// levelled point of its own position and covers the hull exactly.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <span>

#include "ModelTriangulation.h"
#include "REMODEL.h"
#include "TestSupport.h"
#include "TinTestSupport.h"

using kvr::test::modelOf;
using kvr::test::Pt;
using RenderEngine::TriangulationOutcome;

namespace {

using Gen = std::mt19937_64;

std::vector<Pt> randomSet(Gen& g, int n, double size) {
    std::uniform_real_distribution<double> u(0, size), z(50, 60);
    std::vector<Pt> p;
    for (int i = 0; i < n; ++i) p.push_back({u(g), u(g), z(g)});
    return p;
}

std::vector<Pt> clustered(Gen& g, int clusters, int per) {
    std::uniform_real_distribution<double> centre(0, 200), z(0, 5);
    std::normal_distribution<double> spread(0, 2.0);
    std::vector<Pt> p;
    for (int c = 0; c < clusters; ++c) {
        const double cx = centre(g), cy = centre(g);
        for (int i = 0; i < per; ++i) p.push_back({cx + spread(g), cy + spread(g), z(g)});
    }
    return p;
}

std::vector<Pt> gridded(Gen& g, int nx, int ny, double step) {
    std::vector<Pt> p;
    std::uniform_real_distribution<double> z(10, 11);
    for (int i = 0; i < nx; ++i)
        for (int j = 0; j < ny; ++j) p.push_back({i * step, j * step, z(g)});
    std::shuffle(p.begin(), p.end(), g);
    return p;
}

std::vector<Pt> withDuplicatesAndGaps(Gen& g, int n) {
    std::vector<Pt> p = randomSet(g, n, 50);
    std::uniform_int_distribution<int> pick(0, n - 1);
    for (int i = 0; i < n / 3; ++i) {
        Pt q = p[static_cast<size_t>(pick(g))];
        q.z += (i % 3) - 1.0;  // higher, equal or lower
        p.push_back(q);
    }
    for (int i = 0; i < n / 10; ++i) p[static_cast<size_t>(pick(g))].z = -999;
    p[3].z = std::numeric_limits<double>::quiet_NaN();
    return p;
}

// Points on an ellipse at random angles: some a hair apart, so that a point
// can lie the least bit beyond the line of its neighbours.
std::vector<Pt> ellipseAtRandom(Gen& g, int n) {
    std::uniform_real_distribution<double> angle(0, 2 * M_PI), z(20, 30);
    std::vector<Pt> p;
    for (int i = 0; i < n; ++i) {
        const double a = angle(g);
        p.push_back({400 * std::cos(a), 150 * std::sin(a), z(g)});
    }
    return p;
}

// Points on an ellipse, each near its share of the turn and in random order:
// every one a hull vertex.
std::vector<Pt> ellipse(Gen& g, int n) {
    std::uniform_real_distribution<double> jitter(-0.3, 0.3), z(20, 30);
    std::vector<Pt> p;
    for (int i = 0; i < n; ++i) {
        const double a = (i + jitter(g)) * 2 * M_PI / n;
        p.push_back({400 * std::cos(a), 150 * std::sin(a), z(g)});
    }
    std::shuffle(p.begin(), p.end(), g);
    return p;
}

// Evenly spaced points on a circle (as near cocircular as doubles allow) and
// a few inside it.
std::vector<Pt> circleWithInside(Gen& g, int onCircle, int inside) {
    std::uniform_real_distribution<double> u(-60, 60), z(20, 30);
    std::vector<Pt> p;
    for (int i = 0; i < onCircle; ++i)
        p.push_back({100 * std::cos(i * 2 * M_PI / onCircle), 100 * std::sin(i * 2 * M_PI / onCircle), z(g)});
    for (int i = 0; i < inside; ++i) p.push_back({u(g), u(g), z(g)});
    std::shuffle(p.begin(), p.end(), g);
    return p;
}

// A grid whose points are moved by a hair: nearly cocircular fours everywhere.
std::vector<Pt> jitteredGrid(Gen& g, int nx, int ny, double step, double jitter) {
    std::vector<Pt> p = gridded(g, nx, ny, step);
    std::uniform_real_distribution<double> j(-jitter, jitter);
    for (Pt& q : p) q.x += j(g), q.y += j(g);
    return p;
}

// Parallel sloping lines of exactly representable points, with exact copies
// (higher, equal and lower) and copies moved within the coincidence tolerance.
std::vector<Pt> linesWithDuplicates(Gen& g, int lines, int per, double noise) {
    std::uniform_int_distribution<int> at(0, 4 * per);
    std::uniform_real_distribution<double> z(5, 9), near(-3e-5, 3e-5), off(-noise, noise);
    std::vector<Pt> p;
    for (int k = 0; k < lines; ++k)
        for (int i = 0; i < per; ++i) {
            const double x = at(g) * 0.5;
            p.push_back({x + off(g), 0.25 * x + 8.0 * k + off(g), z(g)});
        }
    const size_t base = p.size();
    std::uniform_int_distribution<size_t> pick(0, base - 1);
    for (size_t i = 0; i < base / 4; ++i) {
        Pt q = p[pick(g)];
        if (i % 2) q.x += near(g), q.y += near(g);
        q.z += static_cast<double>(i % 3) - 1.0;
        p.push_back(q);
    }
    std::shuffle(p.begin(), p.end(), g);
    return p;
}

// Every point on a circle, at random angles.
std::vector<Pt> onCircle(Gen& g, int n) {
    std::uniform_real_distribution<double> angle(0, 2 * M_PI), z(20, 30);
    std::vector<Pt> p;
    for (int i = 0; i < n; ++i) {
        const double a = angle(g);
        p.push_back({250 * std::cos(a), 250 * std::sin(a), z(g)});
    }
    return p;
}

// Clusters a few centimetres across, far apart.
std::vector<Pt> tightClusters(Gen& g, int clusters, int per) {
    std::uniform_real_distribution<double> centre(0, 5000), z(0, 5);
    std::normal_distribution<double> spread(0, 0.02);
    std::vector<Pt> p;
    for (int c = 0; c < clusters; ++c) {
        const double cx = centre(g), cy = centre(g);
        for (int i = 0; i < per; ++i) p.push_back({cx + spread(g), cy + spread(g), z(g)});
    }
    return p;
}

struct SetCase {
    const char* name;
    std::vector<Pt> (*make)(Gen&);
};
void PrintTo(const SetCase& c, std::ostream* os) { *os << c.name; }

const SetCase sets[] = {
    {"random", [](Gen& g) { return randomSet(g, 1500, 1000); }},
    {"random small", [](Gen& g) { return randomSet(g, 12, 10); }},
    {"clustered", [](Gen& g) { return clustered(g, 8, 150); }},
    {"grid (cocircular)", [](Gen& g) { return gridded(g, 30, 30, 1.0); }},
    {"fine grid", [](Gen& g) { return gridded(g, 25, 20, 0.05); }},
    {"duplicates, gaps and NaN", [](Gen& g) { return withDuplicatesAndGaps(g, 600); }},
    {"line with one point off it",
     [](Gen& g) {
         std::vector<Pt> p;
         for (int i = 0; i < 40; ++i) p.push_back({i * 2.5, i * 1.25, 1});
         p.push_back({20, 30, 1});
         std::shuffle(p.begin(), p.end(), g);
         return p;
     }},
    {"circle",
     [](Gen&) {
         std::vector<Pt> p;
         for (int i = 0; i < 64; ++i) p.push_back({100 * std::cos(i * M_PI / 32), 100 * std::sin(i * M_PI / 32), 1});
         p.push_back({0, 0, 1});
         return p;
     }},
    {"ellipse (many hull vertices)", [](Gen& g) { return ellipse(g, 3000); }},
    {"ellipse at random angles", [](Gen& g) { return ellipseAtRandom(g, 3000); }},
    {"circle with points inside", [](Gen& g) { return circleWithInside(g, 2000, 300); }},
    {"jittered grid", [](Gen& g) { return jitteredGrid(g, 40, 40, 1.0, 1e-7); }},
    {"lines with exact and near duplicates", [](Gen& g) { return linesWithDuplicates(g, 12, 150, 0.0); }},
    {"noisy lines with duplicates", [](Gen& g) { return linesWithDuplicates(g, 12, 150, 1e-3); }},
    {"every point on a circle", [](Gen& g) { return onCircle(g, 2500); }},
    {"tight clusters", [](Gen& g) { return tightClusters(g, 30, 60); }},
};

class Property : public ::testing::TestWithParam<std::tuple<SetCase, bool, bool>> {};

TEST_P(Property, NetworkHoldsForEverySeed) {
    const auto& [set, spatial, surveySize] = GetParam();
    for (uint64_t seed : {1u, 2u, 3u}) {
        Gen g(seed);
        auto m = modelOf(set.make(g), surveySize ? 500000 : 0, surveySize ? 6000000 : 0);
        RenderEngine::TriangulationOptions opt;
        opt.spatialOrderFrom = spatial ? 0 : std::numeric_limits<int32_t>::max();
        ASSERT_EQ(RenderEngine::triangulatePoints(m, opt), TriangulationOutcome::Triangulated) << set.name;
        EXPECT_EQ(kvr::test::checkNetwork(m), "") << set.name << " seed " << seed;
    }
}

INSTANTIATE_TEST_SUITE_P(Sets, Property,
                         ::testing::Combine(::testing::ValuesIn(sets), ::testing::Bool(), ::testing::Bool()),
                         [](const auto& i) {
                             return kvr::test::caseIdentifier(std::get<0>(i.param).name) +
                                    (std::get<1>(i.param) ? "_SpatialOrder" : "_NumberOrder") +
                                    (std::get<2>(i.param) ? "_SurveySize" : "_Local");
                         });

// The whole run (unchecked access, walks that skip the side they came in by)
// against the steps, from the same hull, with and without walks started near
// a point before: the same triangles, numbers, neighbours and flags, and the
// same percentages step by step.
TEST(WholeRun, GivesTheNetworkAndPercentagesOfTheSteps) {
    for (const SetCase& set : sets)
        for (bool near : {false, true}) {
            Gen g(7);
            const auto m = modelOf(set.make(g), 500000, 6000000);
            std::vector<int32_t> hull = kvr::test::runHull(m);
            const auto hullCount = static_cast<int32_t>(hull.size());
            hull.insert(hull.begin(), 0);
            const auto order = RenderEngine::spatialInsertionOrder(m);
            const std::span<const int32_t> nearBefore =
                near ? std::span<const int32_t>(order.curveBefore) : std::span<const int32_t>();
            auto fresh = [&] {
                auto r = m;
                r.EdTri.redim(kvr::pageOf(2 * m.NumPts));
                r.EdAdj.redim(kvr::pageOf(2 * m.NumPts));
                r.EdCon.redim(kvr::pageOf(2 * m.NumPts));
                r.EdLayers.redim(kvr::pageOf(2 * m.NumPts));
                return r;
            };
            auto steps = fresh(), run = fresh();
            kvr::PagedArray<int16_t> stepFlags(kvr::pageOf(m.NumPts)), runFlags(kvr::pageOf(m.NumPts));
            std::vector<int> stepPercentages, runPercentages;
            int16_t pct = 0;
            bool done = false, ok = true;
            while (!done) {
                REMODEL::triangulateStep(steps.X, steps.Y, steps.Z, stepFlags, m.NumPts, nullptr, 0, 0, false, 0, hull,
                                         hullCount, steps.EdTri, steps.EdAdj, steps.EdCon, steps.EdLayers,
                                         steps.NumTri, pct, done, ok, nearBefore);
                stepPercentages.push_back(pct);
            }
            EXPECT_TRUE(REMODEL::triangulateRun(run.X, run.Y, run.Z, runFlags, m.NumPts, hull, hullCount, run.EdTri,
                                                run.EdAdj, run.EdCon, run.EdLayers, run.NumTri, nearBefore,
                                                [&](int16_t p) {
                                                    runPercentages.push_back(p);
                                                    return false;
                                                }));
            const std::string name = std::string(set.name) + (near ? ", walks from near points" : "");
            ASSERT_EQ(run.NumTri, steps.NumTri) << name;
            for (int32_t t = 1; t <= run.NumTri; ++t) {
                ASSERT_EQ(kvr::test::triangleText(run, t), kvr::test::triangleText(steps, t)) << name << " " << t;
                ASSERT_EQ(run.EdCon[t], steps.EdCon[t]) << name << " " << t;
                ASSERT_EQ(run.EdLayers[t], steps.EdLayers[t]) << name << " " << t;
            }
            EXPECT_EQ(runPercentages, stepPercentages) << name;
        }
}

TEST(PropertyBadInput, NoTrianglesAndTheReasonOrANetworkOfTheGoodPoints) {
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* name;
        std::vector<Pt> pts;
        TriangulationOutcome want;
    } cases[] = {
        {"two levelled points", {{0, 0, 1}, {1, 0, 1}, {0, 1, -999}}, TriangulationOutcome::TooFewPoints},
        {"NaN levels", {{0, 0, nan}, {1, 0, nan}, {0, 1, nan}, {1, 1, 2}}, TriangulationOutcome::TooFewPoints},
        {"no points", {}, TriangulationOutcome::TooFewPoints},
        {"all on one line", {{0, 0, 1}, {1, 1, 1}, {2, 2, 1}, {5, 5, 1}, {3, 3, 1}}, TriangulationOutcome::NoHull},
        {"all at one position", {{4, 4, 1}, {4, 4, 2}, {4, 4, 3}, {4, 4, 1}}, TriangulationOutcome::NoHull},
        {"on a line up to 1e-12", {{0, 0, 1}, {1, 1, 1}, {2, 2 + 1e-12, 1}}, TriangulationOutcome::Triangulated},
        {"NaN and infinite positions among good points",
         {{0, 0, 1}, {nan, 1, 1}, {4, 0, 1}, {inf, inf, 2}, {0, 4, 1}, {-inf, 2, 1}, {2, nan, 1}, {1, 1, 3}},
         TriangulationOutcome::Triangulated},
        {"two good points beside NaN and infinite positions", {{0, 0, 1}, {inf, 0, 1}, {4, 0, 1}, {nan, nan, 2}},
         TriangulationOutcome::TooFewPoints},
    };
    for (auto& c : cases) {
        auto m = modelOf(c.pts);
        EXPECT_EQ(RenderEngine::triangulatePoints(m), c.want) << c.name;
        if (c.want != TriangulationOutcome::Triangulated) EXPECT_EQ(m.NumTri, 0) << c.name;
        else EXPECT_EQ(kvr::test::checkNetwork(m), "") << c.name;
    }
}

// The triangle arrays are made without clearing and cut back after the run:
// nothing of the room the run did not use may be left unwritten.
TEST(PropertyArrays, EndOnTheLastPageOfTheNetworkWithNothingLeftUnwritten) {
    for (const SetCase& set : sets) {
        Gen g(4);
        auto m = modelOf(set.make(g), 500000, 6000000);
        RenderEngine::TriangulationOptions opt;
        opt.spatialOrderFrom = 0;
        ASSERT_EQ(RenderEngine::triangulatePoints(m, opt), TriangulationOutcome::Triangulated) << set.name;
        const int32_t page = kvr::pageOf(m.NumTri);
        EXPECT_EQ(m.EdTri.lastPage(), page) << set.name;
        EXPECT_EQ(m.EdAdj.lastPage(), page) << set.name;
        EXPECT_EQ(m.EdCon.lastPage(), page) << set.name;
        EXPECT_EQ(m.EdLayers.lastPage(), page) << set.name;
        int unwritten = 0;
        auto clear = [&](int64_t t) {
            for (int k = 1; k <= 3; ++k) unwritten += m.EdTri(t, k) != 0 || m.EdAdj(t, k) != 0;
            unwritten += m.EdCon[t] != 0 || m.EdLayers[t] != 0;
        };
        clear(0);
        for (int64_t t = m.NumTri + 1; t < m.EdTri.capacity(); ++t) clear(t);
        for (int32_t t = 1; t <= m.NumTri; ++t) unwritten += m.EdCon[t] != 0 || m.EdLayers[t] != 0;
        EXPECT_EQ(unwritten, 0) << set.name;
    }
}

// The spatial order is a permutation of the points, and the points before
// each along the curve chain through all of them from one end of it.
TEST(SpatialOrder, APermutationWhoseCurveNeighboursChainThroughEveryPoint) {
    Gen g(9);
    for (auto pts : {randomSet(g, 3000, 1000), ellipseAtRandom(g, 3000), gridded(g, 40, 40, 1.0)}) {
        pts.push_back({std::numeric_limits<double>::quiet_NaN(), 5, 1});
        const auto m = modelOf(pts);
        const auto s = RenderEngine::spatialInsertionOrder(m);
        const auto n = static_cast<size_t>(m.NumPts);
        ASSERT_EQ(s.order.size(), n + 1);
        ASSERT_EQ(s.curveBefore.size(), n + 1);
        std::vector<int> seen(n + 1, 0), pointedAt(n + 1, 0);
        int firsts = 0;
        for (size_t k = 1; k <= n; ++k) {
            ++seen.at(static_cast<size_t>(s.order[k]));
            const int32_t b = s.curveBefore[k];
            ASSERT_TRUE(b >= 0 && static_cast<size_t>(b) <= n && static_cast<size_t>(b) != k);
            if (b == 0) ++firsts;
            else ++pointedAt[static_cast<size_t>(b)];
        }
        EXPECT_EQ(std::count(seen.begin() + 1, seen.end(), 1), static_cast<long>(n));
        EXPECT_EQ(firsts, 1);
        // The one place no point names is the far end; from it the chain
        // meets every place once.
        const auto end = std::find(pointedAt.begin() + 1, pointedAt.end(), 0);
        ASSERT_NE(end, pointedAt.end());
        size_t steps = 0;
        for (int32_t k = static_cast<int32_t>(end - pointedAt.begin()); k != 0 && steps <= n; ++steps)
            k = s.curveBefore[static_cast<size_t>(k)];
        EXPECT_EQ(steps, n);
    }
}

TEST(PropertyBadInput, ALongLineEndsQuickly) {
    std::vector<Pt> p;
    for (int i = 0; i < 20000; ++i) p.push_back({i * 0.5, 3.0, 1});
    auto m = modelOf(p);
    EXPECT_EQ(RenderEngine::triangulatePoints(m), TriangulationOutcome::NoHull);
}

}  // namespace
