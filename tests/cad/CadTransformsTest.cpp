// Insert transforms, circle points, line styles, pixel mapping and the
// print turn of the CAD drawing.
#include <gtest/gtest.h>

#include <cmath>

#include "CadGdiDrawing.h"
#include "CadEntityDrawing.h"
#include "CadInsertTransforms.h"
#include "CadTestBlocks.h"
#include "Lib_CADLayers.h"
#include "Module3.h"
#include "PictureBox.h"
#include "geomcalc.h"

namespace {

using Lib_DWGImport::DWG_Block;
using Lib_DWGImport::InsertStack;

// The brute-force answer: scale, move, then turn about the insertion point
// by the single-precision angle, innermost insert first.
void expected(const InsertStack& s, int count, double& x, double& y, double& r, bool text) {
    // Works from the innermost insert (index count) out to index 1; slot 0 is never read.
    for (int k = count; k >= 1; --k) {
        DWG_Block t = s[size_t(k)];
        const double sx = t.Scale_X == 0 ? 1 : t.Scale_X, sy = t.Scale_Y == 0 ? 1 : t.Scale_Y;
        // The radius scales by X unless X is 1, and then by Y. So scales X 2, Y 3 double it, and X
        // 1, Y 3 triple it.
        r = sx != 1 ? r * sx : sy != 1 ? r * sy : r;
        x = x * sx + t.ipx;
        y = y * sy + t.ipy;
        double a = t.Angle;
        if (!text && t.Clockwise) a += 3.14159265358979;
        if (a > 6.28318530717958) a -= 6.28318530717958;
        // Rounding the angle to float reproduces the single-precision turn that ScaleAndRotate
        // applies.
        const double af = double(float(a));
        // The test is on the stored angle, not on a: a clockwise insert at angle 0 is not turned,
        // because its added pi is never applied.
        if (t.Angle != 0) {
            const double dx = x - t.ipx, dy = y - t.ipy;
            x = t.ipx + dx * std::cos(af) - dy * std::sin(af);
            y = t.ipy + dx * std::sin(af) + dy * std::cos(af);
        }
    }
}

// Each case is checked against the brute-force answer, and also against hand-worked numbers where
// rx is given.
TEST(CadInsertTransforms, PointsThroughTheStack) {
    struct Case {
        const char* what;
        std::vector<DWG_Block> stack;  // outermost first
        double x, y, r;
        // NaN in rx means the case has no hand-worked result.
        double rx = NAN, ry = NAN, rr = NAN;  // pinned results where the Part gives them
    };
    // Mirrored case: x = 2·(-1)+0 = -2, and because the X scale is not 1, r = 1·(-1) = -1.
    const Case cases[] = {
        {"no insert", {}, 3, 4, 1, 3, 4, 1},
        {"zero scales act as 1", {{10, 20, 0, 0, 0, 0, false}}, 1, 2, 5, 11, 22, 5},
        {"X 2 and Y 3 double the radius", {{0, 0, 0, 2, 3, 0, false}}, 1, 1, 1, 2, 3, 2},
        {"X 1 and Y 3 triple it", {{0, 0, 0, 1, 3, 0, false}}, 1, 1, 1, 1, 3, 3},
        {"a quarter turn", {{10, 0, 1.570796326794895, 1, 1, 0, false}}, 1, 0, 1},
        {"clockwise turns by angle + pi", {{0, 0, 0.5, 1, 1, 0, true}}, 1, 0, 1},
        {"mirrored insert", {{0, 0, 0, -1, 1, 0, false}}, 2, 1, 1, -2, 1, -1},
        {"two inserts, inner first", {{100, 0, 1.0, 2, 2, 0, false}, {5, 5, 0.3, 1, 3, 0, false}}, 1, 1, 1},
        {"survey size", {{500000, 6000000, 0.7, 1, 1, 0, false}}, 12.5, -3.25, 1},
    };
    for (const Case& c : cases) {
        // The single default slot fills index 0, so the case's inserts sit at indices 1..count,
        // outermost first.
        InsertStack stack(1);
        stack.insert(stack.end(), c.stack.begin(), c.stack.end());
        const int count = int(c.stack.size());
        double ex = c.x, ey = c.y, er = c.r;
        expected(stack, count, ex, ey, er, false);
        double x = 0, y = 0, r = 0;
        Lib_DWGImport::ScaleAndRotate(stack, count, c.x, c.y, c.r, x, y, r);
        EXPECT_NEAR(x, ex, 1e-6) << c.what;
        EXPECT_NEAR(y, ey, 1e-6) << c.what;
        EXPECT_NEAR(r, er, 1e-12) << c.what;
        if (!std::isnan(c.rx)) {
            EXPECT_NEAR(x, c.rx, 1e-9) << c.what;
            EXPECT_NEAR(y, c.ry, 1e-9) << c.what;
            EXPECT_NEAR(r, c.rr, 1e-12) << c.what;
        }
        // ScaleAndRotate writes any zero scale back into the stack as 1.
        for (int k = 1; k <= count; ++k) {
            EXPECT_NE(stack[size_t(k)].Scale_X, 0) << c.what << ": a zero scale is written back as 1";
            EXPECT_NE(stack[size_t(k)].Scale_Y, 0) << c.what;
        }
    }
}

// ScaleText brings the rotation into the range 0..2π and ignores the clockwise flag. Example: a
// rotation of 0.5 inside an insert turned 6.0 gives 6.5, which is above 2π, so the result is
// 6.5-2π ≈ 0.217.
TEST(CadInsertTransforms, TextsThroughTheStack) {
    const double twoPi = 6.28318530717958;
    struct Case {
        const char* what;
        std::vector<DWG_Block> stack;
        double height, rotation, wantHeight, wantRotation;
    };
    const Case cases[] = {
        {"rotation 0.5 in an insert turned 6.0", {{3, 4, 6.0, 1, 1, 0, false}}, 1, 0.5, 1, 6.5 - twoPi},
        {"a negative rotation without inserts", {}, 1, -0.25, 1, twoPi - 0.25},
        {"scales 2 and 2 double the height", {{0, 0, 0, 2, 2, 0, false}}, 1.5, 0, 3, 0},
        {"X 1 and Y 0.5 halve it", {{0, 0, 0, 1, 0.5, 0, false}}, 1.5, 0, 0.75, 0},
        {"the clockwise flag plays no part", {{0, 0, 0.5, 1, 1, 0, true}}, 1, 0, 1, 0.5},
        {"a huge rotation ends in range", {}, 1, 1e12, 1, std::fmod(1e12, twoPi)},
    };
    for (const Case& c : cases) {
        InsertStack stack(1);
        stack.insert(stack.end(), c.stack.begin(), c.stack.end());
        const int count = int(c.stack.size());
        double x = 0, y = 0, h = 0, r = 0;
        Lib_DWGImport::ScaleText(stack, count, 2, 1, c.height, c.rotation, x, y, h, r);
        EXPECT_NEAR(h, c.wantHeight, 1e-12) << c.what;
        EXPECT_NEAR(r, c.wantRotation, 1e-3) << c.what;
        EXPECT_GE(r, 0) << c.what;
        EXPECT_LE(r, twoPi) << c.what;
        // The position is checked with text=true, so no extra π is added for clockwise inserts.
        double ex = 2, ey = 1, er = c.height;
        expected(stack, count, ex, ey, er, true);
        EXPECT_NEAR(x, ex, 1e-9) << c.what;
        EXPECT_NEAR(y, ey, 1e-9) << c.what;
    }
}

TEST(CadInsertTransforms, DeepStackAndBadNumbersEnd) {
    // With 10001 slots, indices 1..10000 are all valid for the 10000-deep call.
    InsertStack stack(10001, DWG_Block{1, 1, 0.001, 1, 1, 0, false});
    double x = 0, y = 0, r = 0;
    Lib_DWGImport::ScaleAndRotate(stack, 10000, 0, 0, 1, x, y, r);
    EXPECT_TRUE(std::isfinite(x) && std::isfinite(y));
    Lib_DWGImport::ScaleAndRotate(stack, 20000, 0, 0, 1, x, y, r);  // a count past the stack reads what is there
    // NaN in the insertion point and angle carries through to x and to the text rotation.
    InsertStack nan(2, DWG_Block{NAN, 0, NAN, 0, 0, 0, true});
    Lib_DWGImport::ScaleAndRotate(nan, 1, 1, 1, 1, x, y, r);
    EXPECT_TRUE(std::isnan(x));
    double h = 0, rot = 0;
    Lib_DWGImport::ScaleText(nan, 1, 1, 1, 1, 1, x, y, h, rot);
    EXPECT_TRUE(std::isnan(rot));
}

// The call returns 51 and resizes X to 52, with slot 0 left at 0. Point k lies at angle
// (k-1)·2π/50 from the east. Point 1 is at (15,20); point 26 is at angle π, so it lies west at
// (5,20); point 14 is at about 1.63 rad, above the centre. Point 51 closes the circle on point 1.
TEST(CadCirclePoints, FiftyChordsFromTheEast) {
    std::vector<double> X{7, 7}, Y, Z;
    EXPECT_EQ(Module3::Calc_Circle_Points(10, 20, 0, 5, X, Y, Z, 1), 51);
    ASSERT_EQ(X.size(), 52u);
    EXPECT_EQ(X[0], 0);
    EXPECT_NEAR(X[1], 15, 1e-12);
    EXPECT_NEAR(Y[1], 20, 1e-12);
    EXPECT_NEAR(X[26], 5, 1e-9);
    EXPECT_NEAR(Y[26], 20, 1e-9);
    EXPECT_GT(Y[14], 20);
    EXPECT_NEAR(X[51], X[1], 1e-9);
    EXPECT_NEAR(Y[51], Y[1], 1e-9);
    for (int k = 1; k <= 51; ++k) {
        // With the last argument 1, every Z is -999; with 3, as below, the given z of 12.5 is
        // kept.
        EXPECT_EQ(Z[size_t(k)], -999);
        EXPECT_NEAR(std::hypot(X[size_t(k)] - 10, Y[size_t(k)] - 20), 5, 1e-9);
        const double a = std::atan2(Y[size_t(k)] - 20, X[size_t(k)] - 10);
        const double want = (k - 1) * 6.28318530717958 / 50;
        EXPECT_NEAR(std::remainder(a - want, 6.28318530717958), 0, 1e-9) << k;
    }
    Module3::Calc_Circle_Points(500000, 6000000, 12.5, 2, X, Y, Z, 3);
    EXPECT_EQ(Z[51], 12.5);
    EXPECT_NEAR(X[1], 500006, 1e-6);
    // A zero radius puts every point on the centre.
    Module3::Calc_Circle_Points(1, 2, 3, 0, X, Y, Z, 1);
    EXPECT_EQ(X[30], 1);
    EXPECT_EQ(Y[30], 2);
}

// Linetype names match in upper case only, so "Dashed" gives 0. Through BYLAYER, in any case, the
// layer's linetype is matched whatever its case: WALLS' "Dashed" gives 1 and AXES' "center" gives
// 3. An unknown layer or BYBLOCK gives 0. The global layer table is left set for the tests that
// follow.
TEST(CadDrawStyles, LinetypeTable) {
    Lib_CADLayers::CadLayerTable.emplace();
    Lib_CADLayers::CadLayerTable->put("WALLS", {.Name = "Walls", .LineType = "Dashed"});
    Lib_CADLayers::CadLayerTable->put("AXES", {.Name = "Axes", .LineType = "center"});
    struct Case {
        const char* linetype;
        const char* layer;
        int style;
    };
    const Case cases[] = {
        {"0", "", 0},          {"HIDDEN", "", 1},      {"CONTINUOUS", "", 0}, {"SOLID", "", 0},
        {"DASHED", "", 1},     {"CENTRE", "", 3},      {"CENTER", "", 3},     {"DASHED3", "", 4},
        {"Dashed", "", 0},     {"PHANTOM", "", 0},     {"ByLayer", "WALLS", 1}, {"BYLAYER", "AXES", 3},
        {"bylayer", "NONE", 0}, {"BYBLOCK", "WALLS", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Lib_DWGImport::Set_DrawStyle(c.linetype, c.layer), c.style) << c.linetype << " " << c.layer;
}

TEST(CadPixels, ImageToPixelAndPolylineClamp) {
    kvr::plan::PictureBox pic(200, 100);
    // x 0..100 maps to pixels 0..200 and y 50..0 to pixels 0..100. For example, (10.25, 40) gives
    // 20.5 → 20 and (50-40)·2 = 20.
    pic.Scale(0, 50, 100, 0);  // y up, 2 pixels per unit
    struct Case {
        double x, y;
        Lib_DWGImport::PixelPoint want;
    };
    const Case cases[] = {
        {0, 50, {0, 0}},
        {100, 0, {200, 100}},
        {10.25, 40, {20, 20}},          // 20.5 rounds to even
        {10.75, 40, {22, 20}},          // 21.5 rounds to even
        {1e20, -1e20, {2147483647, 2147483647}},
        {-1e20, 1e20, {-2147483647, -2147483647}},
        {NAN, 25, {0, 50}},
    };
    for (const Case& c : cases) EXPECT_EQ(Lib_DWGImport::ImageToPixel(pic, c.x, c.y), c.want) << c.x << "," << c.y;
    // A far vertex is held at the edge of the range, as the point itself is,
    // not put at pixel 0.
    Mod_DWG line = cadtest::entity("POLYLINE", "A1", {0, 1e20, 100}, {25, 25, 0});
    InsertStack none(1);
    // One pixel per vertex; vertex 2's x clamps to the range edge and its y of 25 maps to row 50.
    const auto pixels = Lib_DWGImport::PolyLinePixels(pic, line, none, 0);
    ASSERT_EQ(pixels.size(), 3u);
    EXPECT_EQ(pixels[1], (Lib_DWGImport::PixelPoint{2147483647, 50}));
    // It draws the part that shows: along row 50 towards the far vertex, not
    // a diagonal from a vertex put at pixel 0.
    pic.setForeColor(0xFF);
    EXPECT_TRUE(Lib_DWGImport::DrawPolyLineAPI(pic, line, none, 0));
    const QImage& img = pic.image();
    EXPECT_EQ(img.pixel(100, 50) & 0xFFFFFF, 0xFF0000u);
    // (100,75) lies on the diagonal from (0,50) to (200,100), so it stays unpainted.
    EXPECT_NE(img.pixel(100, 75) & 0xFFFFFF, 0xFF0000u);
    Mod_DWG one = cadtest::entity("LINE", "A2", {5}, {5});
    // A single point gives nothing to draw, so the call returns false.
    EXPECT_FALSE(Lib_DWGImport::DrawPolyLineAPI(pic, one, none, 0));
}

TEST(CadPrintTurn, TurnsAboutTheCentre) {
    struct Case {
        double rotation, x, y, wx, wy;
    };
    const Case cases[] = {
        {0, 5, 7, 5, 7},                      // no turn, whatever the centre
        {1.570796326794895, 11, 10, 10, 9},   // turned by 2 pi - pi/2: a quarter clockwise
        {3.14159265358979, 12, 10, 8, 10},
    };
    for (const Case& c : cases) {
        double x = c.x, y = c.y;
        Module3::turnForPrint(x, y, c.rotation, 10, 10);
        EXPECT_NEAR(x, c.wx, 1e-6);
        EXPECT_NEAR(y, c.wy, 1e-6);
    }
}

}  // namespace
