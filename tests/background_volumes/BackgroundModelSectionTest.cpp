// The background model's sections: along a design string (the terrain
// section with its dipped section, the string-line crossings of a model
// without triangles) and across a corridor box (the survey points inside
// it, in order along it), and the long section each leaves.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "BackgroundModelSupport.h"
#include "KVRBackgroundModel.h"
#include "KVRMultiPurposeBox.h"
#include "STRINGs.h"
#include "StringTable.h"

namespace {

struct Section {
    kvr::PagedArray<double> X, Y, Z;
    int32_t n = -1;
    std::vector<double> lineX{7}, lineY{7}, lineZ{7};
    std::vector<std::string> labels{"kept"};
    int32_t numLines = -1;
    std::vector<double> dipX{7}, dipY{7}, dipZ{7};
    int32_t numDips = 0;

    void take(KVRBackgroundModel& m, int16_t slot, bool dolines, bool justLines, KVRMultiPurposeBox* box = nullptr) {
        m.sectionModel(slot, X, Y, Z, n, lineX, lineY, lineZ, labels, numLines, dolines, dipX, dipY, dipZ, numDips,
                       justLines, box);
    }
};

struct P3 {
    double x, y, z;
};

// The fixture model (see BackgroundModelSupport.h), with its line
// definitions KERB and FENCE; without its triangles when asked.
std::unique_ptr<KVRBackgroundModel> ground(kvr::test::TempDir& dir, bool triangles = true) {
    const std::string gpf = kvr::test::copyGround(dir.path());
    auto m = std::make_unique<KVRBackgroundModel>();
    m->setName(gpf);
    FeatFile::LineFeatureDefTable defs(3);
    defs[1].Code = "KERB";
    defs[2].Code = "FENCE";
    m->setLineFeatureDefs(defs, 2);
    BackgroundModelData d = kvr::test::readGround(gpf);
    if (!triangles) d.model.NumTri = 0;
    m->loadModel(d);
    return m;
}

// A straight design string in a slot of its own, for the length of a test.
class StraightString {
public:
    StraightString(double e1, double n1, double e2, double n2) {
        EXPECT_TRUE(STRINGs::createStringFromPoints(e1, n1, e2, n2, slot_, 0, false, 0));
    }
    ~StraightString() { STRINGs::clearString(slot_); }
    int16_t slot() const { return static_cast<int16_t>(slot_); }

private:
    int slot_ = -1;
};

void expectPoints(const std::vector<double>& X, const std::vector<double>& Y, const std::vector<double>& Z,
                  int32_t from, const std::vector<P3>& want) {
    for (size_t k = 0; k < want.size(); ++k) {
        const size_t i = static_cast<size_t>(from) + k;
        ASSERT_LT(i, X.size());
        EXPECT_NEAR(X[i], want[k].x, 1e-9) << i;
        EXPECT_NEAR(Y[i], want[k].y, 1e-9) << i;
        EXPECT_NEAR(Z[i], want[k].z, 1e-9) << i;
    }
}

void expectLongSection(const KVRBackgroundModel& m, const std::vector<P3>& want) {
    ASSERT_EQ(m.NumLongSecPts(), static_cast<int32_t>(want.size()));
    const auto X = m.LongSecX(), Y = m.LongSecY(), Z = m.LongSecZ();
    for (size_t k = 0; k < want.size(); ++k) {
        const int64_t i = static_cast<int64_t>(k) + 1;
        EXPECT_NEAR(X.at(i), want[k].x, 1e-9) << i;
        EXPECT_NEAR(Y.at(i), want[k].y, 1e-9) << i;
        EXPECT_NEAR(Z.at(i), want[k].z, 1e-9) << i;
    }
}

TEST(BackgroundModelSection, AlongAStringWithItsDippedSection) {
    kvr::test::TempDir dir;
    auto m = ground(dir);
    // From (1, 2) in the west triangle (surface 2, dip 1.2) across the
    // south one and into the east one (surface 1, dip 0.5).
    StraightString s(1, 2, 11, 2);
    Section sec;
    sec.numDips = 5;  // numbering goes on from the count passed in
    sec.take(*m, s.slot(), true, false);
    // The west plane is 10 + 0.8x + 0.2y, the south one 10 + 0.2x + 0.8y
    // from point 5 down, the east one meets x = 10 at 12 + 0.2y.
    const std::vector<P3> terrain = {{1, 2, 11.2}, {2, 2, 12}, {8, 2, 13.2}, {10, 2, 12.4}};
    ASSERT_EQ(sec.n, 4);
    for (int32_t i = 1; i <= 4; ++i) {
        EXPECT_NEAR(sec.X[i], terrain[size_t(i - 1)].x, 1e-9);
        EXPECT_NEAR(sec.Y[i], terrain[size_t(i - 1)].y, 1e-9);
        EXPECT_NEAR(sec.Z[i], terrain[size_t(i - 1)].z, 1e-9);
    }
    // The dip of point 1's triangle to start; a step down at (2, 2) where
    // the next stretch lies on the other surface.
    ASSERT_EQ(sec.numDips, 10);
    expectPoints(sec.dipX, sec.dipY, sec.dipZ, 6,
                 {{1, 2, 10.0}, {2, 2, 10.8}, {2, 2, 11.5}, {8, 2, 12.7}, {10, 2, 11.9}});
    for (size_t i = 1; i <= 5; ++i) EXPECT_EQ(sec.dipZ[i], 0) << "earlier contents are dropped";
    // A terrain section takes no string-line crossings.
    EXPECT_EQ(sec.numLines, -1);
    EXPECT_EQ(sec.lineX, std::vector<double>{7});
    expectLongSection(*m, terrain);

    // The other way, from the surface with dip 0.5 to the one with 1.2.
    StraightString back(11, 2, 1, 2);
    sec.numDips = 0;
    sec.take(*m, back.slot(), false, false);
    ASSERT_EQ(sec.n, 4);
    ASSERT_EQ(sec.numDips, 5);
    expectPoints(sec.dipX, sec.dipY, sec.dipZ, 1,
                 {{10, 2, 11.9}, {8, 2, 12.7}, {2, 2, 11.5}, {2, 2, 10.8}, {1, 2, 10.0}});
}

TEST(BackgroundModelSection, ASectionOfOnePointHasNoDip) {
    kvr::test::TempDir dir;
    auto m = ground(dir);
    Section sec;
    {
        // Touching the model at its corner (0, 0) only: one point, dip 0.
        StraightString s(-3, -3, 0, 0);
        sec.take(*m, s.slot(), false, false);
        ASSERT_EQ(sec.n, 1);
        ASSERT_EQ(sec.numDips, 1);
        expectPoints(sec.dipX, sec.dipY, sec.dipZ, 1, {{0, 0, 10}});
    }
}

// Two flat squares 10 apart: (0..10, 0..10) at level 10 on surface 1 (dip
// 0.5) and (20..30, 0..10) at level 20 on surface 2 (dip 1.2), two
// triangles each, split along their south-west to north-east diagonals.
std::unique_ptr<KVRBackgroundModel> twoSquares() {
    BackgroundModelData d;
    auto& m = d.model;
    const double pts[8][3] = {{0, 0, 10},  {10, 0, 10}, {10, 10, 10}, {0, 10, 10},
                              {20, 0, 20}, {30, 0, 20}, {30, 10, 20}, {20, 10, 20}};
    m.NumPts = 8;
    for (int32_t p = 1; p <= 8; ++p) {
        m.X[p] = pts[p - 1][0], m.Y[p] = pts[p - 1][1], m.Z[p] = pts[p - 1][2];
        m.Labels[p] = "P";
        d.records[p].PtNo = "1";
    }
    const int32_t tri[4][3] = {{1, 2, 3}, {1, 3, 4}, {5, 6, 7}, {5, 7, 8}};
    const int32_t adj[4][3] = {{0, 0, 2}, {1, 0, 0}, {0, 0, 4}, {3, 0, 0}};
    m.NumTri = 4;
    for (int32_t t = 1; t <= 4; ++t) {
        for (int k = 1; k <= 3; ++k) m.EdTri(t, k) = tri[t - 1][k - 1], m.EdAdj(t, k) = adj[t - 1][k - 1];
        m.EdCon[t] = -1;
        m.EdLayers[t] = t <= 2 ? 1 : 2;
    }
    d.surfaces.use[1] = d.surfaces.use[2] = true;
    d.surfaces.dips[1] = 0.5, d.surfaces.dips[2] = 1.2;
    auto model = std::make_unique<KVRBackgroundModel>();
    model->loadModel(d);
    return model;
}

TEST(BackgroundModelSection, TheDipCarriesOnAcrossAGap) {
    auto m = twoSquares();
    ASSERT_EQ(m->NumberOfTrriangles(), 4);
    StraightString s(5, 4, 25, 4);
    Section sec;
    sec.take(*m, s.slot(), false, false);
    ASSERT_EQ(sec.n, 5);
    // The stretch from (10, 4) to (20, 4) has its midpoint in no triangle:
    // the dip of the first square carries on to (20, 4), where the second
    // square's dip takes over.
    ASSERT_EQ(sec.numDips, 6);
    expectPoints(sec.dipX, sec.dipY, sec.dipZ, 1,
                 {{5, 4, 9.5}, {10, 4, 9.5}, {20, 4, 19.5}, {20, 4, 18.8}, {24, 4, 18.8}, {25, 4, 18.8}});
}

TEST(BackgroundModelSection, StringLineCrossingsWithoutTriangles) {
    kvr::test::TempDir dir;
    auto m = ground(dir, false);
    ASSERT_EQ(m->NumberOfTrriangles(), 0);
    // Northwards across the KERB (0,0)-(10,0) and the FENCE (10,10)-(0,10).
    StraightString s(5, -1, 5, 11);
    Section sec;
    sec.take(*m, s.slot(), true, false);
    EXPECT_EQ(sec.n, 0);
    ASSERT_EQ(sec.numLines, 2);
    ASSERT_GE(sec.lineX.size(), 101u);
    expectPoints(sec.lineX, sec.lineY, sec.lineZ, 1, {{5, 0, 11}, {5, 10, 13}});
    EXPECT_EQ(sec.labels[1], "KERB");
    EXPECT_EQ(sec.labels[2], "FENCE");
    EXPECT_EQ(sec.numDips, 0);
    expectLongSection(*m, {{5, 0, 11}, {5, 10, 13}});
}

TEST(BackgroundModelSection, JustLinesSkipsTheTerrain) {
    kvr::test::TempDir dir;
    auto m = ground(dir);
    StraightString s(5, -1, 5, 11);
    Section sec;
    sec.take(*m, s.slot(), true, true);
    EXPECT_EQ(sec.n, 0);
    EXPECT_EQ(sec.numLines, 2);
    expectLongSection(*m, {{5, 0, 11}, {5, 10, 13}});
}

TEST(BackgroundModelSection, NothingTakenGivesAnEmptyLongSection) {
    kvr::test::TempDir dir;
    auto m = ground(dir, false);
    StraightString s(5, -1, 5, 11);
    Section sec;
    sec.take(*m, s.slot(), true, false);
    ASSERT_EQ(m->NumLongSecPts(), 2);
    // No triangles and no lines asked for: never the caller's arrays.
    sec.lineX.assign(200, 42.0), sec.lineY.assign(200, 42.0), sec.lineZ.assign(200, 42.0);
    sec.numLines = 150;
    sec.take(*m, s.slot(), false, false);
    EXPECT_EQ(sec.n, 0);
    EXPECT_EQ(m->NumLongSecPts(), 0);
    EXPECT_EQ(sec.numLines, 150);
    // Bad slots and strings: empty sections, no failure.
    kvr::test::TempDir other;
    auto withTriangles = ground(other);
    for (int16_t slot : {int16_t(-1), int16_t(4), int16_t(9)}) {
        for (bool dolines : {false, true}) {
            for (KVRBackgroundModel* model : {m.get(), withTriangles.get()}) {
                Section bad;
                bad.take(*model, slot, dolines, false);
                EXPECT_EQ(bad.n, 0);
                EXPECT_EQ(model->NumLongSecPts(), 0);
            }
        }
    }
    // A slot with a string of one row only.
    StraightString one(1, 1, 2, 2);
    DesignStrings::table().horizontalElementCount[size_t(one.slot())] = 1;
    Section single;
    single.take(*m, one.slot(), true, false);
    EXPECT_EQ(single.numLines, 0);
    EXPECT_EQ(m->NumLongSecPts(), 0);
}

// A box of the given half width along the centre line from S to E, corners
// 1 and 3 on the left.
KVRMultiPurposeBox boxAlong(double sx, double sy, double ex, double ey, double w) {
    const double len = std::hypot(ex - sx, ey - sy);
    const double lx = -(ey - sy) / len * w, ly = (ex - sx) / len * w;  // to the left
    KVRMultiPurposeBox b;
    b.X1 = sx + lx, b.Y1 = sy + ly, b.X2 = sx - lx, b.Y2 = sy - ly;
    b.X3 = ex + lx, b.Y3 = ey + ly, b.X4 = ex - lx, b.Y4 = ey - ly;
    return b;
}

TEST(BackgroundModelSection, AcrossABoxThePointsInsideInOrderAlongIt) {
    kvr::test::TempDir dir;
    auto m = ground(dir);
    Section sec;
    const std::vector<double> sentinel{7};
    // Along the diagonal from the north-east: points 3, 5 and 1.
    KVRMultiPurposeBox diagonal = boxAlong(11, 11, -1, -1, 1);
    sec.take(*m, 0, true, false, &diagonal);
    ASSERT_EQ(sec.n, 3);
    const std::vector<P3> want = {{10, 10, 14}, {5, 5, 15}, {0, 0, 10}};
    for (int32_t i = 1; i <= 3; ++i) {
        EXPECT_EQ(sec.X[i], want[size_t(i - 1)].x);
        EXPECT_EQ(sec.Y[i], want[size_t(i - 1)].y);
        EXPECT_EQ(sec.Z[i], want[size_t(i - 1)].z);
    }
    EXPECT_EQ(sec.X.lastPage(), 0);
    expectLongSection(*m, want);
    // The line and dip arguments are not touched.
    EXPECT_EQ(sec.lineX, sentinel);
    EXPECT_EQ(sec.dipX, sentinel);
    EXPECT_EQ(sec.numLines, -1);
    EXPECT_EQ(sec.labels.size(), 1u);
    // A box that holds no point.
    KVRMultiPurposeBox empty = boxAlong(2, 3, 4, 3, 0.5);
    sec.take(*m, 0, true, false, &empty);
    EXPECT_EQ(sec.n, 0);
    EXPECT_EQ(m->NumLongSecPts(), 0);
    // A box of no size holds at most the point it sits on.
    KVRMultiPurposeBox point;
    point.X1 = point.X2 = point.X3 = point.X4 = 5;
    point.Y1 = point.Y2 = point.Y3 = point.Y4 = 5;
    sec.take(*m, 0, false, false, &point);
    EXPECT_LE(sec.n, 1);
}

TEST(BackgroundModelSection, BoxSectionsAgainstBruteForceAndTheRoomTheyKeep) {
    for (const double origin : {0.0, 500000.0}) {
        SCOPED_TRACE(origin);
        // A grid of 31 by 31 points, 1 apart, levels x + 100 y, numbered
        // row by row: along most boxes the model's order is not the order.
        BackgroundModelData d = kvr::test::gridData(30, 30, 1, origin, origin, [](int i, int j) { return i + 100.0 * j; });
        KVRBackgroundModel m;
        m.loadModel(d);
        const int32_t n = m.pointCount();
        std::mt19937 random(5);
        std::uniform_real_distribution<double> at(origin + 2, origin + 28), half(0.3, 4);
        int32_t largest = 0;
        for (int round = 0; round < 40; ++round) {
            const double sx = at(random), sy = at(random), w = half(random);
            // Every tenth box runs along a grid line, where many points share
            // a distance along it: they keep the model's order.
            const bool square = round % 10 == 0;
            const double ex = square ? sx : at(random), ey = square ? sy + 12 : at(random);
            if (std::hypot(ex - sx, ey - sy) < 1) continue;
            KVRMultiPurposeBox box = boxAlong(sx, sy, ex, ey, w);
            // Brute force: inside by the four sides' cross products, keeping
            // clear of the outline; order by the projection on S-E, stable.
            const double len = std::hypot(ex - sx, ey - sy), ux = (ex - sx) / len, uy = (ey - sy) / len;
            struct Hit {
                double along;
                int32_t p;
            };
            std::vector<Hit> hits;
            bool onOutline = false;
            for (int32_t p = 1; p <= n; ++p) {
                const double dx = m.GetX(p) - sx, dy = m.GetY(p) - sy;
                const double along = dx * ux + dy * uy, across = -dx * uy + dy * ux;
                if (std::fabs(along) < 1e-6 || std::fabs(along - len) < 1e-6 || std::fabs(std::fabs(across) - w) < 1e-6)
                    onOutline = true;
                if (along > 0 && along < len && std::fabs(across) < w) hits.push_back({along, p});
            }
            if (onOutline) continue;
            std::stable_sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) { return a.along < b.along; });
            Section sec;
            m.sectionModel(0, sec.X, sec.Y, sec.Z, sec.n, sec.lineX, sec.lineY, sec.lineZ, sec.labels, sec.numLines,
                           false, sec.dipX, sec.dipY, sec.dipZ, sec.numDips, false, &box);
            ASSERT_EQ(sec.n, static_cast<int32_t>(hits.size())) << round;
            EXPECT_EQ(sec.X.lastPage(), kvr::pageOf(n));
            // The same points, in ascending order along the box (points at
            // the same distance along may differ in the last bit of it).
            std::vector<std::pair<double, double>> got, expected;
            for (int32_t i = 1; i <= sec.n; ++i) {
                const Hit& h = hits[size_t(i - 1)];
                got.push_back({sec.X[i], sec.Y[i]});
                expected.push_back({m.GetX(h.p), m.GetY(h.p)});
                if (std::fabs(box.DistanceAlong(sec.X[i], sec.Y[i]) - h.along) > 1e-6 ||
                    sec.Z[i] != (sec.X[i] - origin) + 100 * (sec.Y[i] - origin)) {
                    ADD_FAILURE() << "round " << round << " entry " << i;
                    break;
                }
            }
            std::sort(got.begin(), got.end());
            std::sort(expected.begin(), expected.end());
            EXPECT_EQ(got, expected) << round;
            // The long section holds the same points; its arrays never shrink.
            const auto before = m.LongSecX().capacity();
            EXPECT_EQ(m.NumLongSecPts(), sec.n);
            largest = std::max(largest, sec.n);
            EXPECT_GE(before, static_cast<int64_t>(kvr::pageOf(largest) + 1) * 100);
        }
        EXPECT_GT(largest, 100);
        // After a long section of 250 points and a short one of 10, room for 300.
        KVRMultiPurposeBox wide = boxAlong(origin + 0.5, origin + 4.5, origin + 25.5, origin + 4.5, 5);
        KVRMultiPurposeBox narrow = boxAlong(origin + 0.5, origin + 3, origin + 10.5, origin + 3, 0.5);
        KVRBackgroundModel fresh;
        fresh.loadModel(d);
        Section sec;
        sec.take(fresh, 0, false, false, &wide);
        ASSERT_EQ(sec.n, 250);
        const double eleventh = sec.Z[11];
        sec.take(fresh, 0, false, false, &narrow);
        ASSERT_EQ(sec.n, 10);
        EXPECT_EQ(fresh.NumLongSecPts(), 10);
        EXPECT_EQ(fresh.LongSecX().capacity(), 300);
        // Slots past the count keep the longer section's points.
        EXPECT_EQ(fresh.LongSecZ().at(11), eleventh);
        EXPECT_EQ(fresh.LongSecZ().at(1), sec.Z[1]);
    }
}

}  // namespace
