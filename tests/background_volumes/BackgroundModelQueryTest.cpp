// The background model's queries against brute-force answers, and its point
// selection by pick, lasso and all.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "BackgroundModelSupport.h"
#include "KVRBackgroundModel.h"
#include "TestSupport.h"

namespace {

// Offsets used to move a model to coordinates of survey size. Each query is checked both near the
// origin and at these large values.
constexpr double E0 = 500000, N0 = 6000000;

// The fixture model, moved by (dx, dy).
std::unique_ptr<KVRBackgroundModel> ground(double dx, double dy) {
    // Every fixture point is shifted by dx and dy before loadModel. The triangles keep their point
    // numbers, so the shape is unchanged.
    BackgroundModelData d = kvr::test::readGround((kvr::test::fixture("background") / "ground.gpf").string());
    for (int32_t i = 1; i <= d.model.NumPts; ++i) d.model.X[i] += dx, d.model.Y[i] += dy;
    auto m = std::make_unique<KVRBackgroundModel>();
    m->loadModel(d);
    return m;
}

// Brute force over the triangles: the first whose closed area holds (x, y)
// gives its number and the level of its plane there.
struct Found {
    // Triangle 0 means none. -999 matches what CalcLevel reports outside the model.
    int32_t triangle = 0;
    double level = -999;
};
// Finds the barycentric weights of (x, y) in each triangle in turn; d is twice the triangle's
// signed area. Take the triangle (0,0,10), (10,0,12), (5,5,15) and the point (5,2.5): d = 25 + 25
// = 50, l1 = 12.5/50 = 0.25, l2 = 0.25 and l3 = 0.5. The level is 2.5 + 3 + 7.5 = 13, the same as
// its plane 10 + 0.2x + 0.8y gives.
Found bruteLevel(KVRBackgroundModel& m, const kvr::TriangleModelArrays& a, double x, double y) {
    for (int32_t t = 1; t <= a.NumTri; ++t) {
        const int32_t p[3] = {a.EdTri(t, 1), a.EdTri(t, 2), a.EdTri(t, 3)};
        const double x1 = a.X[p[0]], y1 = a.Y[p[0]], x2 = a.X[p[1]], y2 = a.Y[p[1]], x3 = a.X[p[2]], y3 = a.Y[p[2]];
        const double d = (y2 - y3) * (x1 - x3) + (x3 - x2) * (y1 - y3);
        const double l1 = ((y2 - y3) * (x - x3) + (x3 - x2) * (y - y3)) / d;
        const double l2 = ((y3 - y1) * (x - x3) + (x1 - x3) * (y - y3)) / d;
        const double l3 = 1 - l1 - l2;
        // The small negative tolerance lets points on an edge or vertex count as inside.
        if (l1 >= -1e-9 && l2 >= -1e-9 && l3 >= -1e-9)
            return {t, l1 * a.Z[p[0]] + l2 * a.Z[p[1]] + l3 * a.Z[p[2]]};
    }
    // Outside every triangle, the result has no triangle and a level of -999.
    return {};
}

}  // namespace

// Brute force over the extracted triangles gives each expected answer. GetTriangle must agree on
// whether the point is inside and must report the case's surface. CalcLevel must give the plane's
// level, less the surface's dip when asked. That dip is 0.5 on surface 1 and 1.2 on surface 2.
TEST(BackgroundModelQueries, LevelsAndTrianglesAgreeWithBruteForceWithAndWithoutDip) {
    struct Case {
        double x, y;
        int16_t surface;  // 0: outside
    };
    const Case cases[] = {{5, 2.5, 1}, {7.5, 5, 1}, {5, 7.5, 2}, {2.5, 5, 2}, {1, 0.5, 1},
                          {0.5, 9, 2}, {11, 5, 0}, {-0.1, -0.1, 0}, {5, 10.5, 0}};
    // The first pass uses the fixture as it is; the second moves everything by E0 and N0.
    for (const double shift : {0.0, 1.0}) {  // the second pass at survey size
        auto m = ground(shift * E0, shift * N0);
        kvr::test::HostWindow w;
        kvr::TriangleModelArrays a;
        // The model's own triangles are extracted so that the brute force uses the same mesh.
        m->ExtractModel(a, true, w.frm);
        for (const Case& c : cases) {
            const double x = c.x + shift * E0, y = c.y + shift * N0;
            SCOPED_TRACE(testing::Message() << "at " << x << ", " << y);
            const Found want = bruteLevel(*m, a, x, y);
            // This checks the case table itself against the brute force, before the model is
            // asked.
            EXPECT_EQ(want.triangle != 0, c.surface != 0);
            const int32_t t = m->GetTriangle(x, y);
            EXPECT_EQ(t != 0, want.triangle != 0);
            if (t) EXPECT_EQ(m->TriSurface(t), c.surface);
            const double dip = c.surface == 1 ? 0.5 : c.surface == 2 ? 1.2 : 0;
            if (want.triangle) {
                EXPECT_NEAR(m->CalcLevel(x, y, false), want.level, 1e-6);
                EXPECT_NEAR(m->CalcLevel(x, y, true), want.level - dip, 1e-6);
            } else {
                // Outside the model, -999 comes back unchanged whether or not the dip is asked
                // for.
                EXPECT_EQ(m->CalcLevel(x, y, false), -999);
                EXPECT_EQ(m->CalcLevel(x, y, true), -999);  // no dip taken off -999
            }
        }
    }
}

// Point numbers outside 1 to 5 and triangle numbers outside 1 to 4 give 0.
TEST(BackgroundModelQueries, OutOfRangeNumbersGiveZero) {
    auto m = ground(0, 0);
    EXPECT_EQ(m->GetX(0), 0);
    EXPECT_EQ(m->GetY(6), 0);
    EXPECT_EQ(m->GetX(2), 10);
    EXPECT_EQ(m->GetY(4), 10);
    EXPECT_EQ(m->getTriangleLayer(0), 0);
    EXPECT_EQ(m->getTriangleLayer(5), 0);
    EXPECT_EQ(m->getTriangleLayer(3), 2);
}

// An 8 by 8 grid with spacing 2.5 gives 81 points from 0 to 20. The random positions run from -3
// to 23, so some lie outside. The fixed seed makes the run repeatable.
TEST(BackgroundModelQueries, NearestPointIsTheFirstNearestAndStopsWithinHalfAMillimetre) {
    for (const double shift : {0.0, 1.0}) {
        KVRBackgroundModel m;
        m.loadModel(kvr::test::gridData(8, 8, 2.5, shift * E0, shift * N0, [](int i, int j) { return i + j; }));
        std::mt19937 rng(7);
        std::uniform_real_distribution<double> u(-3, 23);
        for (int k = 0; k < 200; ++k) {
            const double x = shift * E0 + u(rng), y = shift * N0 + u(rng);
            int32_t best = 0;
            double bestD = 1e300;
            for (int32_t p = 1; p <= m.pointCount(); ++p) {
                const double d = std::hypot(m.GetX(p) - x, m.GetY(p) - y);
                // The strict < keeps the lowest-numbered point among equal distances, which
                // findNearestPoint must also give.
                if (d < bestD) bestD = d, best = p;
            }
            EXPECT_EQ(m.findNearestPoint(x, y), best);
        }
    }
    // Two points near the position: the first within 0.0005 ends the search
    // although the second lies nearer.
    BackgroundModelData d = kvr::test::gridData(1, 1, 10, 0, 0, [](int, int) { return 0.0; });
    // At (5,5), point 2 is 0.0004 away and point 3 is 0.0001 away. From 5.002, point 2 is 0.0016
    // away and point 3 is 0.0019. From 4.999 they are 0.0014 and 0.0011.
    d.model.X[2] = 5.0004, d.model.Y[2] = 5;
    d.model.X[3] = 5.0001, d.model.Y[3] = 5;
    KVRBackgroundModel m;
    m.loadModel(d);
    EXPECT_EQ(m.findNearestPoint(5, 5), 2);
    EXPECT_EQ(m.findNearestPoint(5.002, 5), 2);  // beyond the stop: the nearer of all
    EXPECT_EQ(m.findNearestPoint(4.999, 5), 3);
    KVRBackgroundModel none;
    // A model with no points gives 0.
    EXPECT_EQ(none.findNearestPoint(0, 0), 0);
}

// Each line runs from an item to the next item with the same definition and code, unless that next
// item starts a line; a link adds a segment to the linked point. The distance is negative on the
// left of the direction of travel. 1e20 means no segment applies. Fence 3→4 runs west along y =
// 10, so (5,8) is 2 to its left, giving -2, and it beats the kerb, which is 8 away.
TEST(BackgroundModelQueries, DistanceFromNearestLineFollowsTheCandidateRuleAndSign) {
    // Points: 1 (0,0) 2 (10,0) 3 (10,10) 4 (0,10) 5 (20,0) 6 (20,10).
    auto make = [](const std::vector<feature_Render::LineFeatureItem>& items, double shift) {
        BackgroundModelData d;
        const double p[6][2] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {20, 0}, {20, 10}};
        d.model.NumPts = 6;
        for (int i = 0; i < 6; ++i) {
            d.model.X[i + 1] = p[i][0] + shift * E0;
            d.model.Y[i + 1] = p[i][1] + shift * N0;
        }
        d.lineItemCount = static_cast<int32_t>(items.size());
        // Line items are numbered from 1.
        for (size_t i = 0; i < items.size(); ++i) d.lineItems[static_cast<int64_t>(i) + 1] = items[i];
        auto m = std::make_unique<KVRBackgroundModel>();
        m->loadModel(d);
        return m;
    };
    auto item = [](int32_t def, int32_t point, const char* code, bool start = false, int32_t link = 0) {
        feature_Render::LineFeatureItem it;
        it.DefIndex = def, it.PointNumber = point, it.Suffix = code, it.StartFlag = start, it.Link = link;
        return it;
    };
    struct Case {
        const char* what;
        std::vector<feature_Render::LineFeatureItem> items;
        double x, y, want;
    };
    const Case cases[] = {
        {"left of an eastward kerb is negative", {item(1, 1, "K", true), item(1, 2, "K")}, 5, 1, -1},
        {"right of it positive", {item(1, 1, "K", true), item(1, 2, "K")}, 5, -2, 2},
        {"the nearer of two lines", {item(1, 1, "K", true), item(1, 2, "K"), item(2, 3, "F", true), item(2, 4, "F")},
         5, 8, -2},
        {"beyond a segment's end it does not count", {item(1, 1, "K", true), item(1, 2, "K")}, 12, 1, 1e20},
        {"a next item that starts a line gives none", {item(1, 1, "K", true), item(1, 2, "K", true)}, 5, 1, 1e20},
        {"another code text gives none", {item(1, 1, "K", true), item(1, 2, "k")}, 5, 1, 1e20},
        {"another definition gives none", {item(1, 1, "K", true), item(2, 2, "K")}, 5, 1, 1e20},
        {"a link comes first", {item(1, 2, "K", true, 5), item(1, 1, "K")}, 15, -1, 1},
        {"the last item's link is used", {item(1, 1, "K", true), item(1, 3, "K", false, 6)}, 15, 11, -1},
        {"no line features", {}, 5, 5, 1e20},
    };
    for (const double shift : {0.0, 1.0}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            auto m = make(c.items, shift);
            const double got = m->DistanceFromNearestline(c.x + shift * E0, c.y + shift * N0);
            if (c.want == 1e20) EXPECT_EQ(got, 1e20);
            else EXPECT_NEAR(got, c.want, 1e-6);
        }
    }
}

TEST(BackgroundModelSelection, PickTogglesAllKeepsOrderAndCapacityGrows) {
    KVRBackgroundModel m;
    m.loadModel(kvr::test::gridData(10, 10, 1, 0, 0, [](int, int) { return 3.0; }));  // 121 points
    EXPECT_EQ(m.selectionUpperBound(), 10);
    m.manualSelect(nullptr, 9.1, 0.1);  // point 10
    m.manualSelect(nullptr, 8.1, 1.1);  // point 20
    EXPECT_EQ(m.numSelectedPts(), 2);
    m.manualSelect(nullptr, 2.9, 0.1);  // point 4, then again: toggled off
    m.manualSelect(nullptr, 3.1, -0.1);
    ASSERT_EQ(m.numSelectedPts(), 2);
    EXPECT_EQ(m.selectedPoint(1), 10);
    EXPECT_EQ(m.selectedPoint(2), 20);
    m.selectAll(nullptr);
    ASSERT_EQ(m.numSelectedPts(), 121);
    EXPECT_EQ(m.selectedPoint(1), 10);
    EXPECT_EQ(m.selectedPoint(2), 20);
    std::vector<int32_t> rest;
    for (int32_t p = 1; p <= 121; ++p)
        if (p != 10 && p != 20) rest.push_back(p);
    for (size_t k = 0; k < rest.size(); ++k) EXPECT_EQ(m.selectedPoint(static_cast<int32_t>(k) + 3), rest[k]);
    // The bounds fit a rule where the bound grows by 100 each time the count reaches it. Here it
    // starts at 10 after a load and at 100 after clearSelection.
    EXPECT_EQ(m.selectionUpperBound(), 210);  // 10 reached: 0 To 110; 110 reached: 0 To 210
    m.selectAll(nullptr);
    EXPECT_EQ(m.numSelectedPts(), 121);

    std::vector<double> x, y, z;
    std::vector<std::string> num, labels;
    ASSERT_TRUE(m.GetSelected(x, y, z, num, labels));
    // The vectors hold one more entry than the selection, so selected point k is at index k.
    ASSERT_EQ(x.size(), 122u);
    EXPECT_EQ(x[1], 9);
    EXPECT_EQ(y[2], 1);
    EXPECT_EQ(z[3], 3);
    EXPECT_EQ(num[2], "20");
    EXPECT_EQ(labels[1], "P10");

    m.clearSelection(nullptr);
    EXPECT_EQ(m.numSelectedPts(), 0);
    EXPECT_EQ(m.selectionUpperBound(), 100);
    std::vector<double> untouched{42};
    EXPECT_FALSE(m.GetSelected(untouched, y, z, num, labels));
    // A false return leaves the vectors as they were.
    EXPECT_EQ(untouched, std::vector<double>{42});
    for (int32_t p = 1; p <= 99; ++p) m.manualSelect(nullptr, m.GetX(p), m.GetY(p));
    EXPECT_EQ(m.selectionUpperBound(), 100);
    m.manualSelect(nullptr, m.GetX(100), m.GetY(100));  // the 100th: 0 To 200
    EXPECT_EQ(m.selectionUpperBound(), 200);

    // A larger model: every point once, in order, the bound 100 past the count.
    KVRBackgroundModel big;
    big.loadModel(kvr::test::gridData(80, 80, 1, 0, 0, [](int, int) { return 0.0; }));  // 6,561 points
    big.manualSelect(nullptr, 40, 40);
    big.selectAll(nullptr);
    ASSERT_EQ(big.numSelectedPts(), 6561);
    EXPECT_EQ(big.selectedPoint(1), big.findNearestPoint(40, 40));
    EXPECT_EQ(big.selectedPoint(6561), 6561);
    // Starting from 10, the bound steps by 100. 6610 is the first step that the 6561 points do not
    // reach.
    EXPECT_EQ(big.selectionUpperBound(), 6610);
}

TEST(BackgroundModelSelection, LassoTakesThePointsInsideItsOutline) {
    KVRBackgroundModel m;
    // Point (i, j) of this 4 by 4 grid is 1 + i + 5j, shifted by E0 and N0.
    m.loadModel(kvr::test::gridData(4, 4, 1, E0, N0, [](int, int) { return 0.0; }));  // 25 points at survey size
    auto lasso = [](std::vector<std::pair<double, double>> v) {
        kvr::BoundedArray2<double> a(1, 2, 1, static_cast<int32_t>(v.size()));
        for (size_t k = 0; k < v.size(); ++k) {
            a.at(1, static_cast<int32_t>(k) + 1) = v[k].first + E0;
            a.at(2, static_cast<int32_t>(k) + 1) = v[k].second + N0;
        }
        return a;
    };
    struct Case {
        const char* what;
        std::vector<std::pair<double, double>> vertices;
        bool include;
        std::vector<int32_t> want;
    };
    // Point (i, j) is 1 + i + 5 j.
    const Case cases[] = {
        {"a box round the middle nine", {{0.5, 0.5}, {3.5, 0.5}, {3.5, 3.5}, {0.5, 3.5}}, false,
         {7, 8, 9, 12, 13, 14, 17, 18, 19}},
        {"a vertex on a point: left out", {{1, 1}, {0.5, 1}, {1, 0.5}}, false, {}},
        {"a vertex on a point: taken when inclusive", {{1, 1}, {0.5, 1}, {1, 0.5}}, true, {7}},
        {"one vertex selects nothing", {{2, 2}}, true, {}},
        {"a bow-tie takes what lies in either loop", {{-0.5, -0.5}, {1.5, 2.5}, {1.5, -0.5}, {-0.5, 2.5}}, false,
         {6, 7}},
    };
    // Each case clears the selection first, so only its own lasso's points are counted.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m.clearSelection(nullptr);
        // The bounding box is taken from the shifted vertices, in the same way HostView does.
        double minX = 1e300, maxX = -1e300, minY = 1e300, maxY = -1e300;
        for (auto [x, y] : c.vertices) {
            minX = std::min(minX, x + E0), maxX = std::max(maxX, x + E0);
            minY = std::min(minY, y + N0), maxY = std::max(maxY, y + N0);
        }
        // In the bow-tie, the edges cross at (0.5, 1). At y = 1, the left loop spans -0.5 to 0.5,
        // which holds point 6 at (0,1), and the right loop spans 0.5 to 1.5, which holds point 7
        // at (1,1).
        m.SelectInLasso(nullptr, lasso(c.vertices), static_cast<int32_t>(c.vertices.size()), minX, maxX, minY, maxY,
                        c.include);
        std::vector<int32_t> got;
        for (int32_t k = 1; k <= m.numSelectedPts(); ++k) got.push_back(m.selectedPoint(k));
        EXPECT_EQ(got, c.want);
    }
}
