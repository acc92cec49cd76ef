// CAD entities drawn on an offscreen picture and printed to a PDF.
#include <gtest/gtest.h>

#include <cmath>

#include "CadEntityDrawing.h"
#include "CadGdiDrawing.h"
#include "CadTestBlocks.h"
#include "Lib_CADLayers.h"
#include "Module3.h"
#include "PictureBox.h"
#include "PlanPointStyles.h"
#include "PdfCheck.h"
#include "PlanTestSupport.h"

namespace {

using kvr::plan::test::bgr;
using kvr::plan::test::countColour;
// Colours are in the blue-green-red order that bgr() reads, so red is 0x0000FF.
constexpr uint32_t Red = 0x0000FF, Green = 0x00FF00, Blue = 0xFF0000, White = 0xFFFFFF, Grey = 0x808080;

// 200 x 200 pixels over world (0, 0)..(100, 100), y up: 2 pixels a unit.
struct Picture {
    kvr::plan::PictureBox pic{200, 200};
    Picture() { pic.Scale(0, 100, 100, 0); }
    uint32_t at(double x, double y) {
        // x is used as it is, but y is clamped to rows 0 to 199, so world y 0, which maps to row
        // 200, still reads the bottom row.
        return bgr(pic.image(), int(pic.toPixelX(x)), std::clamp(int(pic.toPixelY(y)), 0, 199));
    }
    // Any pixel of the colour within r pixels of the world point.
    bool near(double x, double y, uint32_t colour, int r = 2) {
        // Scans the (2r + 1) square of pixels around the point and skips any that fall outside the
        // 200 by 200 image.
        const int px = int(pic.toPixelX(x)), py = int(pic.toPixelY(y));
        for (int dy = -r; dy <= r; ++dy)
            for (int dx = -r; dx <= r; ++dx) {
                const int qx = px + dx, qy = py + dy;
                if (qx >= 0 && qy >= 0 && qx < 200 && qy < 200 && bgr(pic.image(), qx, qy) == colour) return true;
            }
        return false;
    }
};

// A one-level stack with no inserts applied, used for the vertex-mark calls below.
Lib_DWGImport::InsertStack noInserts(1);

// Override -1 means no override, so the entity keeps its own colour rule. Each call gets a fresh
// stack with count 0, so no insert is applied.
void draw(const Mod_DWG& e, kvr::ui::DrawingSurface* s, int32_t override = -1) {
    Lib_DWGImport::InsertStack stack(1);
    Lib_DWGImport::Draw_CAD_Entity(e, s, stack, 0, 0, 0, override);
}

// Centre (50, 50), radius 20, from (70, 50) to (50, 70). Anticlockwise, that is the north-east
// quarter; clockwise, it is the other three quarters. Clockwise is stored as -1.
Mod_DWG arc(bool clockwise) {
    Mod_DWG a = cadtest::entity("ARC", "A");
    a.p_X1 = 50, a.p_Y1 = 50, a.p_Radius = 20;
    a.setS_X(70), a.setS_Y(50), a.setE_X(50), a.setE_Y(70);
    a.p_ClockWise = clockwise ? -1 : 0;
    a.p_Colour = Red;
    return a;
}

TEST(CadEntityDrawing, ColourRule) {
    // The preview layer table is global; it is reset below so that later tests start without one.
    Lib_DWGImport::CadPreviewLayerTable.emplace();
    Lib_DWGImport::CadPreviewLayerTable->put("WALLS", {.Name = "Walls", .Colour = int32_t(Green)});
    struct Case {
        const char* what;
        int32_t own, override;
        const char* layer;
        uint32_t want;
    };
    // Any override other than -1 wins, even 0, which is black. Otherwise the entity's own colour
    // is used. An own colour of -1 means by layer: the preview layer's colour if the layer key is
    // found, and black if it is not.
    const Case cases[] = {
        {"own colour", int32_t(Blue), -1, "WALLS", Blue},
        {"override wins", int32_t(Blue), int32_t(Red), "WALLS", Red},
        {"override 0 is black", int32_t(Blue), 0, "WALLS", 0},
        {"by layer: the preview layer's colour", -1, -1, "WALLS", Green},
        {"by layer without the layer: black", -1, -1, "OTHER", 0},
    };
    for (const Case& c : cases) {
        Picture p;
        // cadtest::entity takes the x values, then the y values. Here that gives a horizontal line
        // along y 50 from x 10 to x 90, through the probe at (50, 50).
        Mod_DWG line = cadtest::entity("LINE", "L1", {10, 90}, {50, 50});
        line.p_Colour = c.own;
        line.p_LayerKey = c.layer;
        draw(line, &p.pic, c.override);
        EXPECT_EQ(p.at(50, 50), c.want) << c.what;
        // The colour the function reports must be the colour the pixel was drawn in.
        EXPECT_EQ(Lib_DWGImport::entityDrawColour(line, c.override), int32_t(c.want)) << c.what;
    }
    Lib_DWGImport::CadPreviewLayerTable.reset();
    Mod_DWG line = cadtest::entity("LINE", "L1", {10, 90}, {50, 50});
    line.p_Colour = -1;
    EXPECT_EQ(Lib_DWGImport::entityDrawColour(line, -1), 0) << "no preview table: black";
}

TEST(CadEntityDrawing, EveryKindOnAPicture) {
    Picture p;
    // A grey background lets the viewport's white fill and the text's pixels be told apart from
    // empty paper.
    p.pic.setBackColor(Grey);
    p.pic.Cls();
    Mod_DWG viewport = cadtest::entity("VIEWPORT", "V");
    // A box from 60 to 90 each way; its middle, (75, 75), is probed for white.
    viewport.p_Min_X = 60, viewport.p_Min_Y = 60, viewport.p_Max_X = 90, viewport.p_Max_Y = 90;
    Mod_DWG point = cadtest::entity("POINT", "P");
    point.p_X1 = 10, point.p_Y1 = 10, point.p_Colour = Red;
    Mod_DWG circle = cadtest::entity("CIRCLE", "C");
    circle.p_X1 = 30, circle.p_Y1 = 30, circle.p_Radius = 5, circle.p_Colour = Blue;
    // Vertices (5, 90), (25, 90) and (25, 70): one leg east, then one leg south.
    Mod_DWG poly = cadtest::entity("POLYLINE", "PL", {5, 25, 25}, {90, 90, 70});
    poly.p_Colour = Green;
    Mod_DWG face = cadtest::entity("FACE", "F", {40, 50, 50, 40}, {5, 5, 15, 5});
    face.p_Colour = Blue;
    Mod_DWG text = cadtest::entity("TEXT", "T", {5}, {50});
    // The text goes in the second slot; the first slot is left empty.
    text.setAll_Text({"", "HELLO"});
    text.setP_Size(6);
    text.p_Colour = Red;
    for (const Mod_DWG* e : {&viewport, &point, &circle, &poly, &face, &text}) draw(*e, &p.pic);
    EXPECT_EQ(p.at(75, 75), White) << "viewport filled white";
    EXPECT_EQ(p.at(10, 10), Red) << "point";
    EXPECT_TRUE(p.near(35, 30, Blue, 1)) << "circle rim";
    EXPECT_NE(p.at(30, 30), Blue) << "circle not filled";
    EXPECT_TRUE(p.near(15, 90, Green, 1)) << "polyline first leg";
    EXPECT_TRUE(p.near(25, 80, Green, 1)) << "polyline second leg";
    EXPECT_TRUE(p.near(45, 5, Blue, 1)) << "face edge";
    int textPixels = 0;
    // Counts the non-grey pixels from world y 50 down to y 40, over pixel columns 10 to 59 (world
    // x 5 to 30). These lie below and right of the insertion point (5, 50).
    for (int y = int(p.pic.toPixelY(50)); y < int(p.pic.toPixelY(40)); ++y)
        for (int x = 10; x < 60; ++x) textPixels += bgr(p.pic.image(), x, y) != Grey;
    EXPECT_GT(textPixels, 20) << "text below its top-left corner";
    EXPECT_EQ(p.pic.DrawStyle(), 0) << "line style put back";
}

TEST(CadEntityDrawing, LineStylesAndTextWrapping) {
    Lib_CADLayers::CadLayerTable.emplace();
    // The layer's linetype is "hidden" in lower case; a BYLAYER line on this layer must still come
    // out broken.
    Lib_CADLayers::CadLayerTable->put("HID", {.Name = "Hid", .LineType = "hidden"});
    auto lit = [](const char* linetype, const char* layer) {
        Picture p;
        // A non-zero style is set first, so a drawing that leaves its own style behind would show.
        p.pic.setDrawStyle(2);
        Mod_DWG line = cadtest::entity("LINE", "L", {0, 100}, {50, 50});
        line.p_Linetype = linetype;
        line.p_LayerKey = layer;
        draw(line, &p.pic, Red);
        EXPECT_EQ(p.pic.DrawStyle(), 2) << "line style put back";
        int n = 0;
        // Row 100 is world y 50, the line's row. A solid line covers about 200 pixels; a broken
        // line needs at least 20 fewer.
        for (int x = 0; x < 200; ++x) n += bgr(p.pic.image(), x, 100) == Red;
        return n;
    };
    const int solid = lit("CONTINUOUS", ""), dashed = lit("DASHED", ""), byLayer = lit("BYLAYER", "HID");
    EXPECT_GE(solid, 198);
    EXPECT_LT(dashed, solid - 20);
    EXPECT_LT(byLayer, solid - 20);
    EXPECT_EQ(lit("Dashed", ""), solid) << "mixed case is no known style";

    auto rows = [](double ratio) {
        Picture p;
        Mod_DWG text = cadtest::entity("TEXT", "T", {5}, {90});
        text.setAll_Text({"", "ONE TWO THREE FOUR FIVE SIX"});
        text.setP_Size(4);
        // Only the ratio differs between the two calls. The text must be more than twice as tall
        // with ratio 1 as with ratio 0, so it breaks into more rows.
        text.setP_Ratio(ratio);
        draw(text, &p.pic, 0);
        const QRect box = kvr::test::boundingBoxOf(p.pic.image(), kvr::test::isDark);
        return box.height();
    };
    EXPECT_GT(rows(1), 2 * rows(0)) << "a wrap width of 5 x height + ratio breaks the line";
    Picture far;
    Mod_DWG text = cadtest::entity("TEXT", "T", {1e20}, {50});
    text.setAll_Text({"", "FAR"});
    text.setP_Size(4);
    draw(text, &far.pic, 0);
    // countColour with 0 counts black pixels, and none must be drawn for a text placed at x 1e20.
    EXPECT_EQ(countColour(far.pic.image(), 0), 0) << "a text at 1E+20 is skipped";
}

TEST(CadEntityDrawing, ArcsBothWaysAndMirrored) {
    struct Case {
        const char* what;
        bool clockwise;
        double scaleX;
        bool northEast;  // the short way round through (64, 64)
    };
    const Case cases[] = {
        {"anticlockwise: the quarter", false, 1, true},
        {"clockwise: the three quarters", true, 1, false},
        // The mirror image: a quarter through the north-west, and its rest.
        {"mirrored insert turns an anticlockwise arc", false, -1, true},
        {"mirrored insert turns a clockwise arc", true, -1, false},
    };
    for (const Case& c : cases) {
        Picture p;
        Mod_DWG a = arc(c.clockwise);
        Lib_DWGImport::InsertStack stack(2);
        int count = 0;
        if (c.scaleX < 0) {
            // Mirrored about x = 50: the arc runs from (30, 50) to (50, 70).
            stack[1] = {100, 0, 0, -1, 1, 0, false};
            count = 1;
        }
        Lib_DWGImport::Draw_CAD_Entity(a, &p.pic, stack, count, 0, 0, -1);
        // The 45-degree point on the arc is 50 + 20 x 0.707 = 64.14, so (64, 64.2) lies only on
        // the short quarter. Its mirror image is at x 36. The point (50, 30), due south, lies only
        // on the three-quarter arc in either case.
        const double sx = c.scaleX < 0 ? 36 : 64;
        EXPECT_EQ(p.near(sx, 64.2, Red, 2), c.northEast) << c.what;
        const double ox = c.scaleX < 0 ? 64 : 36;
        EXPECT_EQ(p.near(50, 30, Red, 2), !c.northEast) << c.what;
        (void)ox;
    }
    // Degenerate: everything on one pixel column draws nothing.
    Picture p;
    Mod_DWG thin = arc(false);
    thin.p_Radius = 0.1;
    // With radius 0.1, and start and end at (50, 50.1) and (50, 49.9), the whole arc falls inside
    // one pixel column.
    thin.setE_X(50), thin.setS_X(50), thin.setS_Y(50.1), thin.setE_Y(49.9);
    draw(thin, &p.pic);
    EXPECT_EQ(countColour(p.pic.image(), Red), 0);
}

TEST(CadEntityDrawing, HatchesPatternedSolidAndInInserts) {
    auto hatch = [](int16_t style) {
        Mod_DWG h = cadtest::entity("HATCH", "H");
        CAD_HatchLoopDetails loop;
        loop.hatchPatternApiIndex = style;
        for (auto [x, y] : {std::pair{10.0, 10.0}, {40.0, 10.0}, {40.0, 40.0}, {10.0, 40.0}}) loop.addPoint(x, y, 0);
        h.addHatchLoop(loop);
        // Cuts the hatch off before the loop copied after it.
        h.addHatchLoop(CAD_HatchLoopDetails{});  // no points: ends the hatch
        CAD_HatchLoopDetails later = loop;
        h.addHatchLoop(later);
        h.p_Colour = Blue;
        return h;
    };
    struct Case {
        int16_t style;
        int minFill, maxFill;  // of the 60 x 60 pixels
    };
    // Style 8 fills the 30-unit square solid: 60 x 60 = 3600 pixels, allowed from 3500 to 3700.
    // Styles 0 and 5 fill only part of it, and style 9 draws nothing.
    const Case cases[] = {{8, 3500, 3700}, {0, 200, 1500}, {5, 300, 2500}, {9, 0, 0}};
    for (const Case& c : cases) {
        Picture p;
        draw(hatch(c.style), &p.pic);
        const int n = countColour(p.pic.image(), Blue);
        EXPECT_GE(n, c.minFill) << c.style;
        EXPECT_LE(n, c.maxFill) << c.style;
    }
    Picture p;
    Lib_DWGImport::InsertStack stack(2);
    // With this insert the square moves to 60 to 90 each way, so (75, 75) is blue and its old
    // middle (25, 25) is not.
    stack[1] = {50, 50, 0, 1, 1, 0, false};
    Lib_DWGImport::Draw_CAD_Entity(hatch(8), &p.pic, stack, 1, 0, 0, -1);
    EXPECT_EQ(p.at(75, 75), Blue) << "a hatch moves with its insert";
    EXPECT_NE(p.at(25, 25), Blue);
    Mod_DWG open = cadtest::entity("HATCH", "H2");
    CAD_HatchLoopDetails two;
    // One point is both far away and NaN; the loop has only two points.
    two.addPoint(1e20, NAN, 0);
    two.addPoint(5, 5, 0);
    open.addHatchLoop(two);
    draw(open, &p.pic);  // an open or broken loop draws nothing and does not fail
}

TEST(CadEntityDrawing, SelectionsAndVertexMarks) {
    // The selection marks are expected in point style 1's colour, green.
    PlanPointStyles[1] = {0.3f, Green, 9};
    PlanPointSizes[1] = 3;
    const uint32_t lit = Green;
    Lib_DWGImport::CadSelection.emplace();
    Lib_DWGImport::DWG_Selection all;
    // Selecting all marks every entity whose handle is "SEL".
    all.setSelect_All(true);
    Lib_DWGImport::CadSelection->put("SEL", all);
    Lib_DWGImport::DWG_Selection second;
    // Three vertices, of which only vertex 2 is selected.
    second.Init("SEC", 3);
    second.setSelected(2, true);
    Lib_DWGImport::CadSelection->put("SEC", second);
    {
        Picture p;
        Mod_DWG point = cadtest::entity("POINT", "SEL");
        point.p_X1 = 50, point.p_Y1 = 50, point.p_Colour = Red;
        draw(point, &p.pic);
        EXPECT_TRUE(p.near(50, 50, lit, 4)) << "marker";
        EXPECT_EQ(countColour(p.pic.image(), Red), 0) << "a selected point shows only its marker";
    }
    {
        Picture p;
        Mod_DWG poly = cadtest::entity("POLYLINE", "SEC", {10, 50, 90}, {20, 20, 20});
        poly.p_Colour = Red;
        draw(poly, &p.pic);
        EXPECT_TRUE(p.near(30, 20, Red, 1)) << "drawn segment by segment";
        EXPECT_TRUE(p.near(50, 20, lit, 4)) << "vertex 2 marked";
        EXPECT_FALSE(p.near(90, 20, lit, 4)) << "vertex 3 not marked";
        // The vertex marks are taken off again: painted in the background
        // colour, the rest of the picture left alone.
        Lib_DWGImport::DrawEntityVertexMarks(poly, &p.pic, noInserts, 0, 0, 0, 0);
        EXPECT_FALSE(p.near(50, 20, lit, 4)) << "vertex 2 unmarked";
        EXPECT_TRUE(p.near(30, 20, Red, 1)) << "the line away from the marks stays";
        EXPECT_TRUE(p.near(80, 20, Red, 1));
        Picture q;
        Lib_DWGImport::DrawEntityVertexMarks(poly, &q.pic, noInserts, 0, 0, 0, 0);
        EXPECT_EQ(q.pic.image(), Picture().pic.image()) << "nothing drawn on a blank picture";
    }
    {
        Picture p;
        Mod_DWG a = arc(false);
        a.setHandle("SEL");
        // The coordinate lists leave slot 0 unused, so the vertices are (70, 50) and (50, 70).
        // Their chord passes through (60, 60), but the arc itself passes through (64.1, 64.1).
        a.NoPoints = 2;
        a.setAll_X_Data({0, 70, 50});
        a.setAll_Y_Data({0, 50, 70});
        a.setAll_Z_Data({0, 0, 0});
        draw(a, &p.pic);
        EXPECT_TRUE(p.near(60, 60, Red, 1)) << "a selected arc is the chord through its vertices";
    }
    Lib_DWGImport::CadSelection.reset();
    Picture p;
    draw(cadtest::entity("POINT", "X"), &p.pic);
    // Drawing with no selection table leaves an empty table in its place.
    EXPECT_TRUE(Lib_DWGImport::CadSelection.has_value()) << "made empty when absent";
}

TEST(CadEntityDrawing, AttributeTexts) {
    Picture p;
    Lib_DWGImport::CadAttributeText a{20, 60, 8, 0, "ATT", "", int32_t(Red)};
    Lib_DWGImport::DrawAttributeText(a, &p.pic);
    // The attribute's red is ignored on a picture, and the fore colour is left at 0 afterwards.
    EXPECT_EQ(countColour(p.pic.image(), Red), 0) << "black on a picture";
    EXPECT_GT(kvr::test::boundingBoxOf(p.pic.image(), kvr::test::isDark).width(), 10);
    EXPECT_EQ(p.pic.ForeColor(), 0u);
}

// Thin printed lines come out pale: their hue is what counts.
bool reddish(QRgb c) { return qRed(c) > qGreen(c) + 40 && qRed(c) > qBlue(c) + 40; }
bool bluish(QRgb c) { return qBlue(c) > qGreen(c) + 40 && qBlue(c) > qRed(c) + 40; }

// One metre to the inch: world (0, 0)..(8, 10) on the page, world y 10 at the top.
void planOnPaper() {
    PlanDrawContext.planScale = 1440;
    PlanDrawContext.planOriginX = 0;
    // With the origin at world y 10, a world point (x, y) lands x inches across and (10 - y)
    // inches down the page.
    PlanDrawContext.planOriginY = 10;
    PlanDrawContext.viewMinX = 0, PlanDrawContext.viewMinY = 0;
    PlanDrawContext.viewMaxX = 8, PlanDrawContext.viewMaxY = 10;
}

TEST(CadEntityDrawing, PrintedWhereTheyBelong) {
    const auto out = kvr::plan::test::printToPdf([&] {
        planOnPaper();
        Mod_DWG circle = cadtest::entity("CIRCLE", "C");
        circle.p_X1 = 5, circle.p_Y1 = 5, circle.p_Radius = 1, circle.p_Colour = Red;
        // A null surface sends the drawing to the print job that printToPdf runs.
        draw(circle, nullptr);
        // A horizontal line at y 8 from x -5 to x 3. On the page it sits 2 inches down (144), and
        // its right end is 3 inches across (216).
        Mod_DWG line = cadtest::entity("LINE", "L", {-5, 3}, {8, 8});  // clipped at x = 0
        line.p_Colour = Blue;
        draw(line, nullptr);
        Mod_DWG outside = cadtest::entity("CIRCLE", "C2");
        outside.p_X1 = 20, outside.p_Y1 = 5, outside.p_Radius = 15, outside.p_Colour = Red;
        draw(outside, nullptr);  // its centre lies outside: dropped
        Mod_DWG text = cadtest::entity("TEXT", "T", {1}, {3});
        text.setAll_Text({"", "PRINTED"});
        text.setP_Size(0.3);
        draw(text, nullptr);
        Mod_DWG viewport = cadtest::entity("VIEWPORT", "V");
        viewport.p_Min_X = 6, viewport.p_Min_Y = 1, viewport.p_Max_X = 7, viewport.p_Max_Y = 2;
        draw(viewport, nullptr);
    });
    ASSERT_FALSE(out.page.isNull());
    EXPECT_TRUE(out.text.contains("PRINTED"));
    const QRect red = kvr::test::boundingBoxOf(out.page, reddish);
    // The circle about (5, 5): 5 inches across, 5 down, 1 inch radius (72 dpi).
    EXPECT_NEAR(red.center().x(), 360, 4);
    EXPECT_NEAR(red.center().y(), 360, 4);
    EXPECT_NEAR(red.width(), 144, 6);
    const QRect blue = kvr::test::boundingBoxOf(out.page, bluish);
    EXPECT_NEAR(blue.left(), 0, 3);
    EXPECT_NEAR(blue.right(), 216, 3);
    EXPECT_NEAR(blue.top(), 144, 3);
    // The viewport box about (6.5, 1.5): 468, 612 on the page.
    QRect dark;
    // Searches only a 100-pixel window around (468, 612) for the viewport's dark outline.
    for (int y = 560; y < 660; ++y)
        for (int x = 420; x < 520; ++x)
            if (kvr::test::isDark(out.page.pixel(x, y))) dark |= QRect(x, y, 1, 1);
    EXPECT_NEAR(dark.center().x(), 468, 4);
    EXPECT_NEAR(dark.center().y(), 612, 4);
}

TEST(CadEntityDrawing, PrintTurnedByTheRotation) {
    const auto out = kvr::plan::test::printToPdf([&] {
        planOnPaper();
        Mod_DWG circle = cadtest::entity("CIRCLE", "C");
        circle.p_X1 = 6, circle.p_Y1 = 5, circle.p_Radius = 0.5, circle.p_Colour = Red;
        Lib_DWGImport::InsertStack stack(1);
        // A quarter turn about (4, 5): (6, 5) goes to (4, 3).
        Lib_DWGImport::Draw_CAD_Entity(circle, nullptr, stack, 0, 0, 0, -1, {1.570796326794895, 4, 5});
    });
    ASSERT_FALSE(out.page.isNull());
    const QRect red = kvr::test::boundingBoxOf(out.page, reddish);
    // The turned centre (4, 3) lands at 4 x 72 = 288 across and (10 - 3) x 72 = 504 down.
    EXPECT_NEAR(red.center().x(), 288, 4);
    EXPECT_NEAR(red.center().y(), 504, 4);
}

}  // namespace

#include "CadBlockDrawingSeam.h"
#include "CadEntityBlockDrawing.h"
#include "DWG_Attributes.h"

namespace {

// Block drawing reaches the entity drawing through its seam.
TEST(CadEntityDrawing, ThroughTheBlockDrawingSeam) {
    // Installs the entity drawing behind the seam; it is uninstalled at the end with nullptr.
    Lib_DWGImport::registerCadEntityDrawing();
    Lib_DWGImport::CadBlockDrawing& drawing = Lib_DWGImport::requireCadBlockDrawing();
    Picture p;
    Mod_DWG line = cadtest::entity("LINE", "L", {0, 10}, {0, 0});
    line.p_Colour = Red;
    InsertTransformStack stack(2);
    // Insert at (50, 50) with scale 2. The line (0, 0)-(10, 0) becomes (50, 50)-(70, 50), so its
    // middle at 60 and a point near its end at 69 are probed.
    stack[1] = {50, 50, 0, 2, 2, 0, false};
    double rotation = 0, cx = 0, cy = 0;
    drawing.Draw_CAD_Entity(line, &p.pic, stack, 1, 0, 0, -1, rotation, cx, cy);
    EXPECT_TRUE(p.near(60, 50, Red, 1));
    EXPECT_TRUE(p.near(69, 50, Red, 1));
    DWG_Attributes attribute;
    attribute.Text = "TAG";
    attribute.InsertionPoint(kvr::cad::CadPoint{10, 90, 0});
    attribute.p_Size = 6;
    attribute.p_Colour = int32_t(Red);
    Picture q;
    drawing.DrawAttributeText(attribute, &q.pic, stack, 1, rotation, cx, cy);
    EXPECT_GT(kvr::test::boundingBoxOf(q.pic.image(), kvr::test::isDark).width(), 5);
    // Through the seam, too, the attribute text comes out black, not red.
    EXPECT_EQ(countColour(q.pic.image(), Red), 0);
    Lib_DWGImport::setCadBlockDrawing(nullptr);
}

}  // namespace

namespace {

// Far, huge or missing numbers, zero scales, an entity without points and a
// printer that cannot print: nothing drawn or drawn with what is there,
// never a hang; the line style is put back.
TEST(CadEntityDrawing, BadInputIsSkipped) {
    std::vector<Mod_DWG> bad;
    // Every kind is drawn with each of four bad values placed in its coordinates, radius, corners,
    // size and hatch loop, and once more as an entity with no points.
    for (const char* kind : {"POINT", "CIRCLE", "ARC", "VIEWPORT", "TEXT", "HATCH", "FACE", "LINE", "POLYLINE"}) {
        for (double v : {1e20, -1e20, double(NAN), double(INFINITY)}) {
            Mod_DWG e = cadtest::entity(kind, "B", {v, 1, v}, {1, v, v});
            e.p_X1 = v, e.p_Y1 = 5, e.p_Radius = v, e.setS_X(v), e.setE_Y(v), e.p_Max_X = v, e.setP_Size(v);
            e.setAll_Text({"", "T", "T", "T"});
            CAD_HatchLoopDetails loop;
            loop.addPoint(v, v, 0);
            loop.addPoint(1, 2, 0);
            loop.addPoint(3, v, 0);
            e.addHatchLoop(loop);
            bad.push_back(e);
        }
        bad.push_back(cadtest::entity(kind, "EMPTY"));
    }
    Picture p;
    p.pic.setDrawStyle(4);
    // Every level of the stack holds huge, NaN and zero values.
    Lib_DWGImport::InsertStack stack(3, DWG_Block{1e20, double(NAN), 1e30, 0, 0, 0, true});
    for (const Mod_DWG& e : bad) {
        Lib_DWGImport::Draw_CAD_Entity(e, &p.pic, stack, 2, 0, 0, -1);
        draw(e, &p.pic);
        Lib_DWGImport::DrawEntityVertexMarks(e, &p.pic, stack, 2, 0, 0, 0);
    }
    EXPECT_EQ(p.pic.DrawStyle(), 4);
    EXPECT_EQ(stack[1].Scale_X, 1) << "zero scales written back as 1";

    // A printer whose output cannot be opened.
    auto& printer = kvr::ui::Printer();
    printer.qprinter().setOutputFormat(QPrinter::PdfFormat);
    // A file in a folder that does not exist, so the PDF cannot be opened.
    printer.qprinter().setOutputFileName("/nonexistent-folder/for/sure/out.pdf");
    planOnPaper();
    for (const Mod_DWG& e : bad) draw(e, nullptr);
    Mod_DWG fine = cadtest::entity("LINE", "L", {1, 2}, {1, 2});
    draw(fine, nullptr);
    Lib_DWGImport::DrawAttributeText({1, 1, 0.2, 0, "A", "", 0}, nullptr);
    // The document is ended even though nothing could be printed.
    LIB_API::endPrinterDoc();
}

}  // namespace
