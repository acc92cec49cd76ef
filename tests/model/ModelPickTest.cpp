// Picking a model's triangles along hand-computed pick lines, the ray and
// triangle test, and the answer of the plan grid against a test of every
// triangle.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>

#include "DTM_TRIANGLE.h"
#include "Direct3DVertexBuffer8.h"
#include "KVRModel.h"
#include "ModelTestSupport.h"
#include "geomcalc.h"

using namespace modeltest;

namespace {

// Two ways of looking, each over a 200 × 200 viewport with no projection:
// - Down: world scaled by 0.1, so pixel (100 + 10 x, 100 − 10 y) looks along
//   the level axis at model-frame (x, y), and the near end of the line lies
//   at level 0 (a hit at level z lies z from it);
// - Slant: the eye at (0, −10, 10) looking at the origin, so the middle
//   pixel's line runs through the eye along (0, 1, −1): level = −y.
enum class Look { Down, Slant };

void look(Direct3DDevice8& d, Look how) {
    d.SetViewport(D3DVIEWPORT8{0, 0, 200, 200, 0, 1});
    d.SetTransform(D3DTS_PROJECTION, D3DXMatrixIdentity());
    if (how == Look::Down) {
        d.SetTransform(D3DTS_VIEW, D3DXMatrixIdentity());
        d.SetTransform(D3DTS_WORLD, D3DXMatrixScaling(0.1f, 0.1f, 0.1f));
    } else {
        d.SetTransform(D3DTS_VIEW, D3DXMatrixLookAtLH({0, -10, 10}, {0, 0, 0}, {0, 0, 1}));
        d.SetTransform(D3DTS_WORLD, D3DXMatrixIdentity());
    }
}

// A triangle given in the model frame (x = centre − easting, y = northing −
// centre, level − centre), with its surface.
struct FrameTri {
    D3DVECTOR a, b, c;
    int16_t surface = 1;
};

ModelBuildArgs frameModel(const std::vector<FrameTri>& tris, SurveyVector centre = {}) {
    std::vector<Pt> pts;
    std::vector<Tri> out;
    for (const FrameTri& t : tris) {
        for (const D3DVECTOR& v : {t.a, t.b, t.c})
            pts.push_back({centre.x - double(v.x), double(v.y) + centre.y, double(v.z) + centre.z});
        const int32_t n = int32_t(pts.size());
        out.push_back({n - 2, n - 1, n, t.surface});
    }
    return makeArgs(pts, out, centre);
}

// The hill, a strip of ground 10 wide across easting −5 to 5 in three
// cells of two triangles: a plateau at level 4 from northing −6 to −2
// (model triangles 1 and 2, surface 2, so last in the vertex data), a slope
// down to level −4 at northing 2, and a plain at −4 to northing 10. The
// slanting line shifted to easting 0.5 (pixel 150, 100) crosses it three
// times: the plateau at northing −4, the slope at 0 and the plain at 4.
ModelBuildArgs hillModel(SurveyVector centre = {}) {
    ModelBuildArgs a = gridModel(1, 3);
    const double north[] = {-6, -2, 2, 10}, level[] = {4, 4, -4, -4};
    for (int j = 0; j <= 3; ++j)
        for (int i = 0; i <= 1; ++i) {
            const int32_t p = j * 2 + i + 1;
            a.model.X[p] = centre.x - 5 + 10 * i;
            a.model.Y[p] = centre.y + north[j];
            a.model.Z[p] = centre.z + level[j];
        }
    a.model.EdLayers[1] = a.model.EdLayers[2] = 2;
    a.midCoord = centre;
    return a;
}

// One square cell from −5 to 5 both ways at level z: model triangle 1 below
// the diagonal from (5, −5) to (−5, 5), triangle 2 above it.
ModelBuildArgs squareModel(double z) {
    ModelBuildArgs a = gridModel(1, 1);
    for (int j = 0; j <= 1; ++j)
        for (int i = 0; i <= 1; ++i) {
            const int32_t p = j * 2 + i + 1;
            a.model.X[p] = -5 + 10 * i;
            a.model.Y[p] = -5 + 10 * j;
            a.model.Z[p] = z;
        }
    a.midCoord = {};
    return a;
}

class ModelPick : public ModelTest {
protected:
    void build(ModelBuildArgs args) {
        args.d3ddev = scene.device;
        ASSERT_TRUE(model.BuildModel(std::move(args)));
    }
    RecordingScene scene;
    KVRModel model;
};

struct PickCase {
    const char* name;
    std::function<ModelBuildArgs()> model;
    Look how;
    float px, py;               // the pixel
    int32_t triangle;           // 0 for a miss
    D3DVECTOR hit;              // model frame
    double distance;
    int32_t original = -1;      // -1: not checked
    float exaggeration = 1;     // the vertical scale of the matrix handed in
    std::function<void(KVRModel&)> before = nullptr;
};

// Pixel of model-frame (x, y) when looking down.
float downX(float x) { return 100 + 10 * x; }
float downY(float y) { return 100 - 10 * y; }

const float Root72 = std::sqrt(72.0f);

std::vector<PickCase> pickCases() {
    const std::vector<FrameTri> flat = {{{-5, -5, 2}, {5, -5, 2}, {0, 5, 2}, 1}};
    const SurveyVector survey{500000.25, 6000000.75, 100};
    return {
        {"the nearer crossing wins though later in the data", [] { return hillModel(); }, Look::Slant, 150, 100, 6,
         {-0.5f, -4, 4}, Root72, 2},
        {"the same at survey-size coordinates", [survey] { return hillModel(survey); }, Look::Slant, 150, 100, 6,
         {-0.5f, -4, 4}, Root72, 2},
        {"an exaggerated plateau is passed under", [] { return hillModel(); }, Look::Slant, 150, 100, 2,
         {-0.5f, 0, 0}, std::sqrt(125.0), 4, 2},
        {"stacked: the lower triangle, second in the data, is nearer",
         [] { return frameModel({{{-5, -5, 8}, {5, -5, 8}, {0, 5, 8}, 1}, {{-5, -5, 2}, {5, -5, 2}, {0, 5, 2}, 2}}); },
         Look::Down, downX(0), downY(0), 2, {0, 0, 2}, 2},
        {"a tie keeps the triangle earlier in the data",
         [] { return frameModel({{{-5, -5, 3}, {5, -5, 3}, {0, 5, 3}, 2}, {{-5, -5, 3}, {5, -5, 3}, {0, 5, 3}, 1}}); },
         Look::Down, downX(1), downY(0), 1, {1, 0, 3}, 3},
        {"a hit at distance 0 is replaced by a later one",
         [] { return frameModel({{{-5, -5, 0}, {5, -5, 0}, {0, 5, 0}, 1}, {{-5, -5, 7}, {5, -5, 7}, {0, 5, 7}, 2}}); },
         Look::Down, downX(0), downY(0), 2, {0, 0, 7}, 7},
        // The shared edge is the line x = y of the model frame.
        {"within 0.001 of a shared edge neither triangle holds it", [] { return squareModel(1); }, Look::Down,
         downX(0.0007f), downY(0), 0, {}, 0},
        {"0.0014 from it the triangle on that side does", [] { return squareModel(1); }, Look::Down, downX(0.002f),
         downY(0), 1, {0.002f, 0, 1}, 1, 1},
        {"a hidden surface is still picked", [] { return squareModel(2); }, Look::Down, downX(1), downY(-3), 1,
         {1, -3, 2}, 2, 1, 1, [](KVRModel& m) { m.SetSurfaceVisible(1, false); }},
        {"a line beside the model misses", [flat] { return frameModel(flat); }, Look::Down, downX(6), downY(0), 0, {},
         0},
        {"without triangles every three points are one",
         [] { return makeArgs({{-1, -1, 2}, {3, -1, 2}, {1, 3, 2}}, {}); }, Look::Down, downX(-1), downY(0), 1,
         {-1, 0, 2}, 2, 0},
    };
}

}  // namespace

TEST_F(ModelPick, HitsTheTrianglesThePickLinesCross) {
    for (const PickCase& c : pickCases()) {
        SCOPED_TRACE(c.name);
        KVRModel m;
        ModelBuildArgs args = c.model();
        args.d3ddev = scene.device;
        ASSERT_TRUE(m.BuildModel(std::move(args)));
        if (c.before) c.before(m);
        look(*scene.device, c.how);
        int32_t triangle = -7, original = 0;
        double distance = -7;
        const D3DVECTOR p = m.PickPoint(D3DXMatrixScaling(1, 1, c.exaggeration), D3DXMatrixIdentity(), c.px, c.py,
                                        triangle, original, true, false, false, distance);
        if (c.triangle == 0) {
            EXPECT_EQ(triangle, -7);
            EXPECT_EQ(distance, -7);
            EXPECT_EQ(p.x, 0);
            EXPECT_EQ(p.y, 0);
            EXPECT_EQ(p.z, 0);
            continue;
        }
        EXPECT_EQ(triangle, c.triangle);
        EXPECT_NEAR(p.x, c.hit.x, 2e-4);
        EXPECT_NEAR(p.y, c.hit.y, 2e-4);
        EXPECT_NEAR(p.z, c.hit.z, 2e-4);
        EXPECT_NEAR(distance, c.distance, 2e-4);
        if (c.original >= 0) EXPECT_EQ(original, c.original);
    }
}

TEST_F(ModelPick, WithoutTheModelsMatricesTheDeviceWorldAloneCounts) {
    build(hillModel());
    look(*scene.device, Look::Slant);
    int32_t triangle = 0, original = 0;
    double distance = 0;
    // A translation that would move the line off the plateau takes no part.
    const D3DVECTOR p = model.PickPoint(D3DXMatrixTranslation(0, 100, 0), D3DXMatrixIdentity(), 150, 100, triangle,
                                        original, false, false, false, distance);
    EXPECT_EQ(triangle, 6);
    EXPECT_NEAR(p.y, -4, 1e-4);
}

TEST_F(ModelPick, AModelNotBuiltAnswersNothing) {
    int32_t triangle = 5, original = 6;
    double distance = 7;
    const D3DVECTOR p = model.PickPoint(D3DXMatrixIdentity(), D3DXMatrixIdentity(), 100, 100, triangle, original,
                                        true, true, false, distance);
    EXPECT_EQ(p.x, 0);
    EXPECT_EQ(triangle, 5);
    EXPECT_EQ(original, 6);
    EXPECT_EQ(distance, 7);
}

TEST_F(ModelPick, AShownTriangleIsKeptInItsBuffer) {
    build(hillModel());
    look(*scene.device, Look::Slant);
    int32_t triangle = 0, original = 0;
    double distance = 0;
    model.PickPoint(D3DXMatrixIdentity(), D3DXMatrixIdentity(), 150, 100, triangle, original, true, false, false,
                    distance);
    EXPECT_FALSE(model.selectedTriBuffer());
    model.PickPoint(D3DXMatrixIdentity(), D3DXMatrixIdentity(), 150, 100, triangle, original, true, true, false,
                    distance);
    ASSERT_TRUE(model.selectedTriBuffer());
    EXPECT_EQ(model.selectedTriBuffer()->Length(), 96u);
    ASSERT_EQ(model.selectedTriVertices().size(), 5u);
    // The hit triangle of the plateau, as it lies in the vertex data, with its normal.
    LitVertex kept[3];
    model.selectedTriBuffer()->GetData(0, 96, 0, kept);
    for (int k = 0; k < 3; ++k) {
        const LitVertex& v = model.vertices()[size_t(triangle - 1) * 3 + size_t(k)];
        EXPECT_EQ(kept[k].x, v.x);
        EXPECT_EQ(kept[k].y, v.y);
        EXPECT_EQ(kept[k].z, 4);
        EXPECT_NEAR(std::abs(kept[k].nz), 1, 1e-6);
        EXPECT_EQ(model.selectedTriVertices()[size_t(k)].x, v.x);
    }
    model.KillModel();
    EXPECT_FALSE(model.selectedTriBuffer());
}

TEST(IntersectTriangle, MeetsTheFrontOfATriangleOnly) {
    const D3DVECTOR a{0, 0, 0}, b{1, 0, 0}, c{0, 1, 0};
    struct Case {
        D3DVECTOR dir, orig;
        bool hit;
        float T, U, V;
    };
    const Case cases[] = {
        {{0, 0, -1}, {0.25f, 0.5f, 2}, true, 2, 0.25f, 0.5f},  // from the front
        {{0, 0, 1}, {0.25f, 0.5f, -2}, false, 0, 0, 0},       // from behind: det below 0
        {{0, 0, -1}, {0.25f, 0.5f, 0}, false, 0, 0, 0},       // on the triangle: T = 0
        {{0, 0, -1}, {0.75f, 0.5f, 2}, false, 0, 0, 0},       // beside it: U + v > 1
        {{1, 0, 0}, {0.25f, 0.5f, 2}, false, 0, 0, 0},        // edge-on
    };
    for (const Case& k : cases) {
        float T = -1, U = -1, V = -1;
        EXPECT_EQ(KVRModel::IntersectTriangle(a, b, c, k.dir, k.orig, T, U, V), k.hit);
        if (!k.hit) continue;
        EXPECT_NEAR(T, k.T, 1e-6);
        EXPECT_NEAR(U, k.U, 1e-6);
        EXPECT_NEAR(V, k.V, 1e-6);
    }
    // A miss still writes what it computed, undivided.
    float T = -1, U = -1, V = -1;
    EXPECT_FALSE(KVRModel::IntersectTriangle(a, b, c, {0, 0, -1}, {0.75f, 0.5f, 2}, T, U, V));
    EXPECT_EQ(T, -1);
    EXPECT_NEAR(U, 0.75, 1e-6);
    EXPECT_NEAR(V, 0.5, 1e-6);
}

namespace {

// The pick as a test of every triangle in buffer order, the way it is
// defined, for comparison with the model's narrowed search.
struct Reference {
    int32_t triangle = 0;
    D3DVECTOR hit;
    double distance = 0;
};

Reference pickEveryTriangle(const KVRModel& m, const D3DVECTOR& nearP, const D3DVECTOR& farP) {
    Reference r;
    double best = 0;
    const auto& v = m.vertices();
    for (int32_t i = 0; i <= m.vertexCount() - 2; i += 3) {
        const D3DVECTOR a{v[i].x, v[i].y, v[i].z}, b{v[i + 1].x, v[i + 1].y, v[i + 1].z},
            c{v[i + 2].x, v[i + 2].y, v[i + 2].z};
        const auto h = D3DXPlaneIntersectLine(D3DXPlaneFromPoints(a, b, c), nearP, farP);
        if (!h) continue;
        auto in = [](float q, float x, float y, float z) { return q >= std::min({x, y, z}) && q <= std::max({x, y, z}); };
        if (!in(h->x, a.x, b.x, c.x) || !in(h->y, a.y, b.y, c.y) || !in(h->z, a.z, b.z, c.z)) continue;
        using geomcalc::FNONLINE3;
        const int s = FNONLINE3(a.x, a.y, b.x, b.y, h->x, h->y, 0.001) +
                      FNONLINE3(b.x, b.y, c.x, c.y, h->x, h->y, 0.001) +
                      FNONLINE3(c.x, c.y, a.x, a.y, h->x, h->y, 0.001);
        if (s != 3 && s != -3) continue;
        const double d = geomcalc::FN3DDISTANCE(nearP.x, nearP.y, nearP.z, h->x, h->y, h->z);
        if (best == 0 || d < best) {
            best = d;
            r = {i / 3 + 1, *h, d};
        }
    }
    return r;
}

}  // namespace

TEST_F(ModelPick, TheNarrowedSearchAnswersAsATestOfEveryTriangle) {
    // Rough ground at survey-size coordinates, looked at from everywhere,
    // with lines through vertices and along cell edges among them.
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> unit(0, 1);
    ModelBuildArgs args = gridModel(24, 18, 1, 0, SurveyVector{500000, 6000000, 50});
    for (int32_t i = 1; i <= args.model.NumPts; ++i) args.model.Z[i] += 8 * unit(rng);
    for (int32_t t = 1; t <= args.model.NumTri; t += 5) args.model.EdLayers[t] = 2;
    build(std::move(args));
    const D3DVIEWPORT8 vp{0, 0, 320, 200, 0, 1};
    int hits = 0;
    for (int k = 0; k < 400; ++k) {
        const D3DVECTOR eye{float(60 * unit(rng) - 30), float(60 * unit(rng) - 30), float(40 * unit(rng) - 5)};
        const D3DVECTOR at{float(24 * unit(rng) - 12), float(18 * unit(rng) - 9), float(8 * unit(rng))};
        auto& d = *scene.device;
        d.SetViewport(vp);
        d.SetTransform(D3DTS_VIEW, D3DXMatrixLookAtLH(eye, at, {0, 0, 1}));
        d.SetTransform(D3DTS_PROJECTION, D3DXMatrixPerspectiveFovLH(0.785398f, 1.6f, 1, 100000));
        d.SetTransform(D3DTS_WORLD, D3DXMatrixIdentity());
        // Half the lines through the pixel of a vertex, the rest anywhere.
        D3DVECTOR pixel{float(320 * unit(rng)), float(200 * unit(rng)), 0};
        if (k % 2 == 0) {
            const LitVertex& v = model.vertices()[size_t(k * 7) % size_t(model.vertexCount())];
            pixel = D3DXVec3Project({v.x, v.y, v.z}, vp, d.GetTransform(D3DTS_PROJECTION), d.GetTransform(D3DTS_VIEW),
                                    D3DXMatrixIdentity());
        }
        const auto nearP = D3DXVec3Unproject({pixel.x, pixel.y, 0}, vp, d.GetTransform(D3DTS_PROJECTION),
                                             d.GetTransform(D3DTS_VIEW), D3DXMatrixIdentity());
        const auto farP = D3DXVec3Unproject({pixel.x, pixel.y, 1}, vp, d.GetTransform(D3DTS_PROJECTION),
                                            d.GetTransform(D3DTS_VIEW), D3DXMatrixIdentity());
        const Reference want = pickEveryTriangle(model, *nearP, *farP);
        int32_t triangle = 0, original = 0;
        double distance = 0;
        const D3DVECTOR got = model.PickPoint(D3DXMatrixIdentity(), D3DXMatrixIdentity(), pixel.x, pixel.y, triangle,
                                              original, true, false, false, distance);
        ASSERT_EQ(triangle, want.triangle) << k;
        hits += triangle != 0;
        if (triangle == 0) continue;
        EXPECT_EQ(distance, want.distance) << k;
        EXPECT_EQ(got.x, want.hit.x) << k;
        EXPECT_EQ(got.y, want.hit.y) << k;
        // The model triangle under the hit is the one a walk from the last
        // triangle finds (the pick walks from a triangle near the hit and
        // ends in the same one), and a walk from it stays there.
        const double e = model.centre().x - double(got.x), n = double(got.y) + model.centre().y;
        int32_t under = 0, stays = original;
        DTM_TRIANGLE::findTri2(e, n, model.pointX(), model.pointY(), model.triangleVertices(),
                               model.triangleNeighbours(), model.triangleCount(), under);
        DTM_TRIANGLE::findTri2(e, n, model.pointX(), model.pointY(), model.triangleVertices(),
                               model.triangleNeighbours(), model.triangleCount(), stays);
        EXPECT_EQ(original, under) << k;
        EXPECT_EQ(stays, original) << k;
    }
    EXPECT_GT(hits, 100);
}

// Random models that are no terrain (triangles of every size and slope
// crossing each other, walls, slivers, exact copies of other triangles so
// that equal distances meet), looked at from everywhere: the pick answers as
// a test of every triangle in buffer order, the nearest hit and the first of
// equal ones.
TEST_F(ModelPick, TheHierarchyAnswersAsATestOfEveryTriangleOnRandomModels) {
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> unit(0, 1);
    const auto u = [&](float lo, float hi) { return lo + (hi - lo) * unit(rng); };
    std::vector<FrameTri> tris;
    for (int t = 0; t < 600; ++t) {
        if (t % 10 == 9) {  // a copy of an earlier triangle
            tris.push_back(tris[size_t(rng() % tris.size())]);
            continue;
        }
        const float size = t % 7 == 0 ? u(5, 20) : t % 3 == 0 ? u(0.01f, 0.2f) : u(0.3f, 3);
        const D3DVECTOR c{u(-15, 15), u(-10, 10), u(-4, 4)};
        const auto corner = [&] { return D3DVECTOR{c.x + size * u(-1, 1), c.y + size * u(-1, 1), c.z + size * u(-1, 1)}; };
        FrameTri f{corner(), corner(), corner(), int16_t(1 + t % 3)};
        if (t % 11 == 0) f.c = D3DVECTOR{f.a.x, f.a.y, f.a.z + size};  // a wall: two corners over each other
        tris.push_back(f);
    }
    build(frameModel(tris, SurveyVector{500000, 6000000, 50}));
    const D3DVIEWPORT8 vp{0, 0, 320, 200, 0, 1};
    int hits = 0;
    for (int k = 0; k < 600; ++k) {
        const D3DVECTOR eye{u(-40, 40), u(-40, 40), u(-20, 30)};
        const D3DVECTOR at{u(-15, 15), u(-10, 10), u(-4, 4)};
        auto& d = *scene.device;
        d.SetViewport(vp);
        d.SetTransform(D3DTS_VIEW, D3DXMatrixLookAtLH(eye, at, {0, 0, 1}));
        d.SetTransform(D3DTS_PROJECTION, D3DXMatrixPerspectiveFovLH(0.785398f, 1.6f, 1, 100000));
        d.SetTransform(D3DTS_WORLD, D3DXMatrixIdentity());
        D3DVECTOR pixel{u(0, 320), u(0, 200), 0};
        if (k % 2 == 0) {  // through a corner
            const LitVertex& v = model.vertices()[size_t(rng() % unsigned(model.vertexCount()))];
            pixel = D3DXVec3Project({v.x, v.y, v.z}, vp, d.GetTransform(D3DTS_PROJECTION), d.GetTransform(D3DTS_VIEW),
                                    D3DXMatrixIdentity());
        }
        const auto nearP = D3DXVec3Unproject({pixel.x, pixel.y, 0}, vp, d.GetTransform(D3DTS_PROJECTION),
                                             d.GetTransform(D3DTS_VIEW), D3DXMatrixIdentity());
        const auto farP = D3DXVec3Unproject({pixel.x, pixel.y, 1}, vp, d.GetTransform(D3DTS_PROJECTION),
                                            d.GetTransform(D3DTS_VIEW), D3DXMatrixIdentity());
        const Reference want = pickEveryTriangle(model, *nearP, *farP);
        int32_t triangle = 0, original = 0;
        double distance = 0;
        const D3DVECTOR got = model.PickPoint(D3DXMatrixIdentity(), D3DXMatrixIdentity(), pixel.x, pixel.y, triangle,
                                              original, true, false, false, distance);
        ASSERT_EQ(triangle, want.triangle) << k;
        hits += triangle != 0;
        if (triangle == 0) continue;
        EXPECT_EQ(distance, want.distance) << k;
        EXPECT_EQ(got.x, want.hit.x) << k;
        EXPECT_EQ(got.y, want.hit.y) << k;
        EXPECT_EQ(got.z, want.hit.z) << k;
    }
    EXPECT_GT(hits, 200);
}

// A hit at the near end of the line (distance 0) counts as none kept in the
// pass over every triangle: the next hit in buffer order replaces it, and it
// replaces any hit before it.
TEST_F(ModelPick, AHitAtTheNearEndIsReplacedByTheNextHitInBufferOrder) {
    const auto square = [](float z) {
        return std::vector<FrameTri>{{{-5, -5, z}, {5, -5, z}, {-5, 5, z}}, {{5, -5, z}, {5, 5, z}, {-5, 5, z}}};
    };
    struct Case {
        const char* name;
        std::vector<float> levels;  // squares in buffer order
        int32_t triangle;
        double distance;
    } cases[] = {
        {"at the near end, then below", {0, 3}, 3, 3},
        {"below, then at the near end", {3, 0}, 3, 0},
        {"at the near end only", {0}, 1, 0},
        {"below, at the near end, lower", {3, 0, 6}, 5, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<FrameTri> tris;
        for (float z : c.levels)
            for (const FrameTri& f : square(z)) tris.push_back(f);
        KVRModel m;
        ModelBuildArgs args = frameModel(tris);
        args.d3ddev = scene.device;
        ASSERT_TRUE(m.BuildModel(std::move(args)));
        look(*scene.device, Look::Down);
        int32_t triangle = 0, original = 0;
        double distance = -1;
        m.PickPoint(D3DXMatrixIdentity(), D3DXMatrixIdentity(), downX(-2), downY(-2), triangle, original, true, false,
                    false, distance);
        EXPECT_EQ(triangle, c.triangle);
        EXPECT_NEAR(distance, c.distance, 1e-4);
        const auto nearP = D3DXVec3Unproject({downX(-2), downY(-2), 0}, scene.device->GetViewport(),
                                             scene.device->GetTransform(D3DTS_PROJECTION),
                                             scene.device->GetTransform(D3DTS_VIEW),
                                             scene.device->GetTransform(D3DTS_WORLD));
        const auto farP = D3DXVec3Unproject({downX(-2), downY(-2), 1}, scene.device->GetViewport(),
                                            scene.device->GetTransform(D3DTS_PROJECTION),
                                            scene.device->GetTransform(D3DTS_VIEW),
                                            scene.device->GetTransform(D3DTS_WORLD));
        EXPECT_EQ(pickEveryTriangle(m, *nearP, *farP).triangle, c.triangle);
    }
}
