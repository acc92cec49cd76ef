// The feature objects seen through the recording device: ribbon stations,
// tiles, texture coordinates, normals, height and tiling changes; sprite
// corners, crossed fins and sizes; outline pairs; blended drawing that puts
// the device state back; and the symbol outline scaled and turned.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <set>

#include "FeatureSymbols.h"
#include "KVRPointFeature.h"
#include "KVRPolyLine.h"
#include "kelsMergeSort.h"
#include "ModelFeatureObjects.h"
#include "PointSpriteBatch.h"
#include "ModelTestSupport.h"

using namespace modeltest;

namespace {

class FeatureObjects : public ::testing::Test {
protected:
    // Each test records into a scene already begun, with the lit vertex format set.
    void SetUp() override {
        scene.device->BeginScene();
        scene.device->SetVertexShader(LitVertexFVF);
    }
    std::shared_ptr<Direct3DTexture8> picture() {
        // The tests need a texture to exist; its contents are never read.
        return scene.device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED);
    }
    // A line through the points (x, y, z), 1-based buffers as the model hands them.
    KVRPolyLine line(const std::vector<Pt>& pts, float height, bool scaled, bool textured = true) {
        // Index 0 is filler, so the given points sit at 1..n and the count passed covers only
        // them.
        std::vector<double> x{0}, y{0}, z{0};
        for (const auto& p : pts) x.push_back(p.x), y.push_back(p.y), z.push_back(p.z);
        KVRPolyLine l;
        l.BuildPolyLine(scene.device, textured ? picture() : nullptr, 0x0000FF, nullptr, x, y, z, height,
                        int32_t(pts.size()), scaled);
        l.renderp2D = l.renderp3D = true;
        return l;
    }
    RecordingScene scene;
};

struct RibbonCase {
    const char* name;
    std::vector<Pt> points;
    float height;
    bool scaled;
    // Each station is a ribbon column with a bottom and a top vertex, so 2 * stations vertices.
    size_t stations;
};

TEST_F(FeatureObjects, RibbonTilesFollowHeightAndScaleToNext) {
    // A 4 m segment at height 1 gives 4 tiles, so 5 stations, and 2.5 m gives 2 tiles, so 3. A 0.2
    // m segment rounds to 0 but still gets one tile. Scaled, or at height 0, each segment is one
    // tile. In the last case the zero-length first segment adds none, and the 2 m second adds 2,
    // giving 3.
    const RibbonCase cases[] = {
        {"tiles about as long as high", {{0, 0, 0}, {4, 0, 0}}, 1, false, 5},
        {"one tile per segment when scaled to next", {{0, 0, 0}, {4, 0, 0}, {4, 3, 0}}, 1, true, 3},
        {"no height gives one tile per segment", {{0, 0, 0}, {4, 0, 0}}, 0, false, 2},
        {"2.5 tiles round half to even", {{0, 0, 0}, {2.5, 0, 0}}, 1, false, 3},
        {"a short segment still gets a tile", {{0, 0, 0}, {0.2, 0, 0}}, 1, false, 2},
        {"a zero-length segment adds nothing", {{1, 1, 1}, {1, 1, 1}, {1, 3, 1}}, 1, false, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const KVRPolyLine l = line(c.points, c.height, c.scaled);
        const auto& v = l.vertices();
        ASSERT_EQ(v.size(), 2 * c.stations);
        for (size_t k = 0; k < v.size(); ++k) {
            // u runs 0, 1, 0 over successive stations, so each next tile shows the picture
            // mirrored.
            EXPECT_FLOAT_EQ(v[k].tu, (k / 2) % 2 == 0 ? 0.0f : 1.0f) << "tiles alternate, vertex " << k;
            EXPECT_FLOAT_EQ(v[k].tv, k % 2 == 0 ? 1.0f : 0.0f) << "bottom v 1, top v 0";
            // Each top vertex sits the ribbon height above its bottom.
            if (k % 2) EXPECT_FLOAT_EQ(v[k].z, v[k - 1].z + c.height);
        }
        EXPECT_FLOAT_EQ(l.finish().x, float(c.points.back().x));
        // GetPoint is 1-based: numPoints names the last point, as finish does.
        EXPECT_FLOAT_EQ(l.GetPoint(l.numPoints()).y, float(c.points.back().y));
    }
}

TEST_F(FeatureObjects, RibbonNormalsFaceAcrossTheLine) {
    // Scaled, three points give one tile per segment: 3 stations, 6 vertices.
    const KVRPolyLine l = line({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}}, 1, true);
    const auto& v = l.vertices();
    ASSERT_EQ(v.size(), 6u);
    // Along +x, standing up +z: the face looks along +y; the second leg (+y) along -x.
    EXPECT_FLOAT_EQ(v[0].ny, 1);
    EXPECT_FLOAT_EQ(v[1].ny, 1);
    EXPECT_FLOAT_EQ(v[2].nx, -1);
    EXPECT_FLOAT_EQ(v[3].nx, -1);
    EXPECT_FLOAT_EQ(v[4].nx, -1) << "the last station copies the one before";
}

TEST_F(FeatureObjects, HeightMovesTopsAndScaleToNextRebuildsStations) {
    KVRPolyLine l = line({{0, 0, 0}, {4, 0, 0}}, 1, false);
    // setHeight moves the tops only; the 5 stations made at height 1 stay.
    l.setHeight(3);
    ASSERT_EQ(l.vertices().size(), 10u) << "a new height keeps the tiles";
    EXPECT_FLOAT_EQ(l.vertices()[1].z, 3);
    // Scaled rebuilds with one tile for the single segment: 2 stations, tops at the new height 3.
    l.scaleToNext(true);
    ASSERT_EQ(l.vertices().size(), 4u);
    EXPECT_FLOAT_EQ(l.vertices()[3].z, 3);
    l.scaleToNext(false);
    // Unscaled again, 4 m over height 3 is 1.33 tiles, which rounds to 1.
    EXPECT_EQ(l.vertices().size(), 4u) << "4 m at height 3 rounds to one tile";
}

TEST_F(FeatureObjects, RibbonDrawsBlendedAndPutsTheStateBack) {
    auto& d = *scene.device;
    // A non-default SRCBLEND and a red material are set first, so the test can see the draw put
    // them back.
    d.SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
    D3DMATERIAL8 red{};
    red.Diffuse = {1, 0, 0, 1};
    d.SetMaterial(red);
    KVRPolyLine l = line({{0, 0, 0}, {4, 0, 0}}, 1, false);
    d.clearCalls();
    l.renderLine();
    const auto up = d.callsNamed("DrawPrimitiveUP");
    ASSERT_EQ(up.size(), 1u);
    EXPECT_EQ(up[0].args[0], D3DPT_LINESTRIP);
    // args[1] is the primitive count of the line strip.
    EXPECT_EQ(up[0].args[1], 4) << "a segment between each pair of the five stations";
    EXPECT_FLOAT_EQ(up[0].state->material.Diffuse.r, 1) << "line colour 0x0000FF";
    const auto strip = d.callsNamed("DrawPrimitive");
    ASSERT_EQ(strip.size(), 1u);
    EXPECT_EQ(strip[0].args[0], D3DPT_TRIANGLESTRIP);
    // args[2] is the primitive count: a strip of 10 vertices draws 8 triangles.
    EXPECT_EQ(strip[0].args[2], 8);
    EXPECT_EQ(strip[0].state->renderStates[D3DRS_ALPHABLENDENABLE], 1u);
    EXPECT_EQ(strip[0].state->renderStates[D3DRS_SRCBLEND], D3DBLEND_SRCALPHA);
    EXPECT_EQ(strip[0].state->renderStates[D3DRS_DESTBLEND], D3DBLEND_INVSRCALPHA);
    EXPECT_FLOAT_EQ(strip[0].state->material.Diffuse.g, 1) << "white under the picture";
    // After drawing, blending is off again, SRCBLEND is back to ONE, the red material (green 0) is
    // back and no texture is bound.
    EXPECT_EQ(d.GetRenderState(D3DRS_ALPHABLENDENABLE), 0u);
    EXPECT_EQ(d.GetRenderState(D3DRS_SRCBLEND), D3DBLEND_ONE);
    EXPECT_FLOAT_EQ(d.GetMaterial().Diffuse.g, 0);
    EXPECT_EQ(d.GetTexture(0), nullptr);

    KVRPolyLine bare = line({{0, 0, 0}, {4, 0, 0}}, 1, false, false);
    d.clearCalls();
    bare.render3D();
    EXPECT_EQ(d.count("DrawPrimitive"), 0u) << "no picture, no ribbon";
}

TEST_F(FeatureObjects, SpriteCornersFollowStyleSizeAndRotation) {
    KVRPointFeature f;
    f.Init(scene.device, picture(), 2, 4, float(std::numbers::pi / 2), 0);
    f.moveto(10, 20, 5);
    f.finalize();
    const auto& v = f.vertices();
    ASSERT_EQ(v.size(), 4u);
    // Style 0 is one picture with 4 corners. Turned a quarter, the width 2 runs along y from 19 to
    // 21 about the point, and the height 4 lifts the top from z 5 to 9.
    const float corners[4][3] = {{10, 19, 9}, {10, 21, 9}, {10, 19, 5}, {10, 21, 5}};
    for (size_t k = 0; k < 4; ++k) {
        EXPECT_NEAR(v[k].x, corners[k][0], 1e-5) << k;
        EXPECT_NEAR(v[k].y, corners[k][1], 1e-5) << k;
        EXPECT_NEAR(v[k].z, corners[k][2], 1e-5) << k;
    }
    f.setStyle(1);
    f.finalize();
    // Style 1 gives 16 vertices where a single picture had 4.
    ASSERT_EQ(f.vertices().size(), 16u);
    EXPECT_FLOAT_EQ(f.vertices()[0].tu, 0.5f);
    EXPECT_FLOAT_EQ(f.vertices()[9].tu, 1.0f);
    EXPECT_NEAR(std::abs(f.vertices()[0].nx) + std::abs(f.vertices()[4].ny), 2, 1e-5)
        << "the fins of the two pictures face across each other";
    // resize(0, 0) falls back to 1 x 1, while setWidth(0) keeps 0.
    f.resize(0, 0);
    EXPECT_FLOAT_EQ(f.width(), 1);
    EXPECT_FLOAT_EQ(f.height(), 1);
    f.setWidth(0);
    EXPECT_FLOAT_EQ(f.width(), 0);
    f.moveto(3, 4, 0);
    // sortIndex is the squared distance: (3, 4, 0) from the origin gives 9 + 16 = 25.
    EXPECT_DOUBLE_EQ(f.sortIndex(D3DVECTOR{0, 0, 0}), 25);
}

TEST_F(FeatureObjects, SpriteDrawsCrossedOrSingleAndOutlinePairs) {
    auto& d = *scene.device;
    KVRPointFeature f;
    f.Init(scene.device, picture(), 2, 2, 0, 1);
    for (int k = 0; k < 5; ++k) f.AddPointToFeature(float(k), 0, 0);
    f.FinalizeFeature(0xFF00);
    f.renderp = true;
    d.clearCalls();
    f.render3D();
    f.render2D();
    const auto up = d.callsNamed("DrawPrimitiveUP");
    ASSERT_EQ(up.size(), 1u);
    // The 16 crossed-fin vertices in one strip draw 14 triangles.
    EXPECT_EQ(up[0].args[1], 14) << "crossed pictures";
    EXPECT_EQ(up[0].state->renderStates[D3DRS_ALPHABLENDENABLE], 1u);
    EXPECT_EQ(d.GetRenderState(D3DRS_ALPHABLENDENABLE), 0u);
    const auto lines = d.callsNamed("DrawPrimitive");
    ASSERT_EQ(lines.size(), 2u) << "points (0,1) and (2,3); the fifth has no partner";
    // args[1] is the start vertex, so the pairs begin at 0 and 2.
    EXPECT_EQ(lines[0].args[1], 0);
    EXPECT_EQ(lines[1].args[1], 2);
    f.setStyle(2);
    d.clearCalls();
    f.texture.reset();
    f.render3D();
    EXPECT_EQ(d.count("DrawPrimitiveUP"), 0u) << "no picture, no sprite";
}

struct OutlineCase {
    const char* name;
    const char* symbol;
    double width, height;
    float rotation;
    std::vector<std::array<float, 2>> ends;  // model frame, point at (100, 50)
};

TEST_F(FeatureObjects, SymbolOutlineIsScaledTurnedAndPlaced) {
    // The symbol table is global and is reset here. Definition k uses LinesPerFeatureDef[k]
    // consecutive rows of FeatureDefLines, counted from row 1, each row x1, y1, x2, y2.
    FeatFile::FeatureSymbols = {};
    auto& t = FeatFile::FeatureSymbols;
    t.FeatureDefNames = {"", "-SOLID", ".BAR", "POST"};
    t.LinesPerFeatureDef = {0, 1, 1, 2};
    t.FeatureDefLines = {{}, {0, 0, 1, 0}, {-1, 0, 1, 0}, {0, 0, 0, 1}, {0, 1, 0.5f, 1}};
    t.lastfeat = 3;
    // Bar spans 2 in x and 0 in y, so its scale comes from width 4 / 2 = 2, and x is mirrored: -1
    // maps to 102. Post spans 0.5 by 1, so height 3 sets the scale, and (0.5, 1) maps to (98.5,
    // 53). A quarter turn about (100, 50) takes 102 to y 52.
    const OutlineCase cases[] = {
        {"one scale from the wider extent; x mirrored", "bar", 4, 1, 0, {{102, 50}, {98, 50}}},
        {"a stored .BAR found by BAR", ".Bar", 2, 5, 0, {{101, 50}, {99, 50}}},
        {"a taller symbol scales by its height", "post", 9, 3, 0, {{100, 50}, {100, 53}, {100, 53}, {98.5f, 53}}},
        {"a quarter turn about the point", "bar", 4, 1, float(std::numbers::pi / 2), {{100, 52}, {100, 48}}},
        {"no height and a flat symbol: no strokes", "bar", 4, 0, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        KVRPointFeature f;
        f.Init(scene.device, nullptr, 1, 1, 0, 0);
        // Every listed case returns true, including the one with no strokes. Each stroke is placed
        // at z 7.
        ASSERT_TRUE(ModelFeatureObjects::addSymbolOutline(f, c.symbol, c.width, c.height, c.rotation, 100, 50, 7,
                                                          0xFF));
        const size_t n = f.outline() ? f.outline()->points().size() : 0;
        ASSERT_EQ(n, c.ends.size());
        for (size_t k = 0; k < n; ++k) {
            EXPECT_NEAR(f.outline()->points()[k].x, c.ends[k][0], 1e-4) << k;
            EXPECT_NEAR(f.outline()->points()[k].y, c.ends[k][1], 1e-4) << k;
            EXPECT_FLOAT_EQ(f.outline()->points()[k].z, 7);
        }
    }
    KVRPointFeature f;
    // TREE is not in the table, so the call fails and makes no outline.
    EXPECT_FALSE(ModelFeatureObjects::addSymbolOutline(f, "TREE", 1, 1, 0, 0, 0, 0, 0));
    EXPECT_EQ(f.outline(), nullptr);
}

}  // namespace

namespace {

struct SortCase {
    const char* name;
    std::vector<double> keys;        // per feature index
    std::vector<int32_t> order;      // before
    std::vector<int32_t> expected;   // after: farthest first, ties in their previous order
};

TEST(FeatureDepthOrder, FarthestFirstAndStable) {
    // Ties keep their order: feature 2 (key 7) goes first, then 3, 1 and 0, all with key 2, in the
    // order they had.
    const SortCase cases[] = {
        {"no features", {}, {}, {}},
        {"one feature", {5}, {0}, {0}},
        {"distances 4, 9, 1", {4, 9, 1}, {0, 1, 2}, {1, 0, 2}},
        {"ties keep their order", {2, 2, 7, 2}, {3, 1, 0, 2}, {2, 3, 1, 0}},
        {"already sorted stays", {9, 4, 1}, {0, 1, 2}, {0, 1, 2}},
        {"reversed", {1, 2, 3, 4, 5}, {0, 1, 2, 3, 4}, {4, 3, 2, 1, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<int32_t> order = c.order;
        // Both sorts take an inclusive last index, so the empty case skips them: order.size() - 1
        // would wrap to the largest size_t.
        if (!order.empty()) kelsMergeSort::mergeSortByKeys(order, c.keys, 0, order.size() - 1);
        EXPECT_EQ(order, c.expected);
        order = c.order;
        if (!order.empty())
            kelsMergeSort::mergeSort(order, [&](int32_t i) { return c.keys[size_t(i)]; }, 0, order.size() - 1);
        EXPECT_EQ(order, c.expected);
    }
}

TEST(FeatureDepthOrder, MatchesAStableSortOnManyKeys) {
    std::vector<double> keys(997);
    // (i * 7919) % 101 leaves at most 101 distinct keys among 997, so most keys repeat and
    // stability is tested.
    for (size_t i = 0; i < keys.size(); ++i) keys[i] = double((i * 7919) % 101);  // many ties
    std::vector<int32_t> order(keys.size()), expected;
    // 997 is prime and does not divide 389, so i * 389 mod 997 visits each index once, giving a
    // shuffled permutation.
    for (size_t i = 0; i < order.size(); ++i) order[i] = int32_t((i * 389) % order.size());
    expected = order;
    // The reference is std::stable_sort with greater-than: farthest first, ties in input order.
    std::stable_sort(expected.begin(), expected.end(),
                     [&](int32_t a, int32_t b) { return keys[size_t(a)] > keys[size_t(b)]; });
    kelsMergeSort::mergeSortByKeys(order, keys, 0, order.size() - 1);
    EXPECT_EQ(order, expected);
}

TEST(FeatureDepthOrder, ModelSortsItsPointFeaturesFromTheCamera) {
    KVRModel model;
    for (float x : {2.0f, 3.0f, 1.0f}) {
        auto f = std::make_shared<KVRPointFeature>();
        f->moveto(x, 0, 0);
        model.pointFeatureOrder.push_back(int32_t(model.pointFeatures.size()));
        model.pointFeatures.push_back(f);
    }
    // From the origin the distances are 2, 3 and 1, so farthest first gives 1, 0, 2. From (10, 0,
    // 0) they are 8, 7 and 9, giving 2, 0, 1.
    model.sortFeatures(D3DVECTOR{0, 0, 0});
    EXPECT_EQ(model.pointFeatureOrder, (std::vector<int32_t>{1, 0, 2}));
    model.sortFeatures(D3DVECTOR{10, 0, 0});
    EXPECT_EQ(model.pointFeatureOrder, (std::vector<int32_t>{2, 0, 1}));
}

}  // namespace

namespace {

// The triangles a strip draws, each as its three corners in the order that
// gives its facing (every second triangle turned, as a strip draws them);
// triangles without area left out.
std::multiset<std::array<float, 9>> facedTriangles(const std::vector<LitVertex>& v) {
    std::multiset<std::array<float, 9>> out;
    for (size_t i = 0; i + 2 < v.size(); ++i) {
        const LitVertex* c[3] = {&v[i], &v[i + 1], &v[i + 2]};
        // Odd triangles of a strip are wound the other way. Swapping the first two corners gives
        // the winding they are drawn with.
        if (i % 2) std::swap(c[0], c[1]);
        const D3DVECTOR a{c[1]->x - c[0]->x, c[1]->y - c[0]->y, c[1]->z - c[0]->z};
        const D3DVECTOR b{c[2]->x - c[0]->x, c[2]->y - c[0]->y, c[2]->z - c[0]->z};
        const D3DVECTOR n{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
        // A zero cross product means a triangle without area, which draws nothing, so it is left
        // out.
        if (n.x == 0 && n.y == 0 && n.z == 0) continue;
        // The same triangle from any starting corner.
        std::array<std::array<float, 3>, 3> p{};
        for (int k = 0; k < 3; ++k) p[size_t(k)] = {c[k]->x, c[k]->y, c[k]->z};
        // Starting at the lexicographically smallest corner keeps the winding but makes the same
        // triangle compare equal whichever corner came first.
        const size_t first = size_t(std::min_element(p.begin(), p.end()) - p.begin());
        std::array<float, 9> t{};
        for (size_t k = 0; k < 3; ++k)
            for (size_t e = 0; e < 3; ++e) t[3 * k + e] = p[(first + k) % 3][e];
        out.insert(t);
    }
    return out;
}

}  // namespace

TEST_F(FeatureObjects, JoinedSpritesDrawTheirOwnTrianglesFacingTheirOwnWay) {
    std::vector<std::unique_ptr<KVRPointFeature>> sprites;
    for (int style : {1, 0, 1, 0}) {
        auto f = std::make_unique<KVRPointFeature>();
        f->Init(scene.device, picture(), 2, 3, 0.3f * float(sprites.size() + 1), style);
        f->moveto(500000.5f - 500000, 10.0f * float(sprites.size()), 1);
        f->finalize();
        sprites.push_back(std::move(f));
    }
    std::vector<LitVertex> joined;
    std::multiset<std::array<float, 9>> separate;
    for (const auto& f : sprites) {
        // Appends the sprite's vertices to the one strip.
        PointSpriteBatch::join(joined, f->vertices());
        const auto own = facedTriangles(f->vertices());
        separate.insert(own.begin(), own.end());
    }
    // Each sprite's own vertices (16 crossed, 4 single), with 2 joining vertices between
    // neighbours and none before the first or after the last.
    EXPECT_EQ(joined.size(), 16 + 2 + 4 + 2 + 16 + 2 + 4u);
    // The joined strip must draw exactly the sprites' own triangles with the same facing. Any
    // triangles across the joins have no area and drop out.
    EXPECT_EQ(facedTriangles(joined), separate);
}
