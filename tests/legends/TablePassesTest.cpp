// The table's passes on a recording output: the points, colours and order
// each pass hands on, worked out by hand for small tables.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Colours.h"
#include "FeatureDefs.h"
#include "FeatureSymbols.h"
#include "KVRTable.h"
#include "LIB_DRAW.h"
#include "PlanTestSupport.h"
#include "geomcalc.h"

using kvr::legends::Pt;
using kvr::legends::TableOutput;

namespace {

constexpr double Pi = 3.14159265358979;

struct Recording final : TableOutput {
    Kind k;
    kvr::ui::DrawingSurface* pic = nullptr;
    explicit Recording(Kind kind, kvr::ui::DrawingSurface* p = nullptr) : k(kind), pic(p) {}
    Kind kind() const override { return k; }
    kvr::ui::DrawingSurface* picture() override { return pic; }

    struct Line {
        Pt a, b;
    };
    struct Text {
        Pt anchor;
        std::string text;
        float height, rotation, wrap, maxHeight;
        uint32_t colour;
    };
    struct Tri {
        Pt p[3];
        uint32_t colour;
        int16_t hatch;
        std::string layer;
    };
    struct Stripe {
        Pt a, b;
        uint32_t colour;
        bool box, second;
        Pt a2, b2;
    };
    struct Shape {
        int32_t first, last;
        Pt centre;
        float w, h;
        int16_t mode;
        uint32_t colour;
    };
    struct Marker {
        int16_t style;
        uint32_t colour;
        int32_t raw;
        Pt at;
    };
    struct Sample {
        Pt s, e;
        uint32_t colour;
        int16_t style;
        std::string linetype;
    };
    std::vector<std::string> order;
    std::vector<Line> lines;
    std::vector<Text> texts;
    std::vector<Tri> tris;
    std::vector<Stripe> stripes;
    std::vector<Shape> shapes;
    std::vector<std::pair<int16_t, uint32_t>> standard;
    std::vector<Marker> markers;
    std::vector<Sample> samples;

    void note(const std::string& what) {
        if (order.empty() || order.back() != what) order.push_back(what);
    }
    void gridLine(Pt a, Pt b, double, const std::string&) override {
        note("grid");
        lines.push_back({a, b});
    }
    void cellText(Pt anchor, const std::string& text, float height, float rotation, float wrap, float maxHeight,
                  float, uint32_t colour) override {
        note("text");
        texts.push_back({anchor, text, height, rotation, wrap, maxHeight, colour});
    }
    void backTriangle(const Pt (&p)[3], uint32_t colour, int16_t hatch, int16_t, const std::string& layer) override {
        note("back");
        tris.push_back({{p[0], p[1], p[2]}, colour, hatch, layer});
    }
    void rampStripe(Pt a, Pt b, uint32_t colour, bool box, bool second, Pt a2, Pt b2, const std::string&) override {
        note("ramp");
        stripes.push_back({a, b, colour, box, second, a2, b2});
    }
    void featureShape(int32_t first, int32_t last, Pt centre, float w, float h, int16_t mode, uint32_t colour, float,
                      const std::string&) override {
        note("feature");
        shapes.push_back({first, last, centre, w, h, mode, colour});
    }
    void standardShape(int16_t marker, double, uint32_t colour, Pt) override {
        note("feature");
        standard.push_back({marker, colour});
    }
    void sampleMarker(int16_t style, float, float, uint32_t colour, int32_t raw, Pt at, const std::string&) override {
        note("style");
        markers.push_back({style, colour, raw, at});
    }
    void sampleLine(Pt s, Pt e, uint32_t colour, int16_t style, float, const std::string& linetype,
                    const std::string&) override {
        note("style");
        samples.push_back({s, e, colour, style, linetype});
    }
};

void expectPt(Pt p, double x, double y, const char* what = "") {
    EXPECT_NEAR(p.x, x, 1e-9) << what;
    EXPECT_NEAR(p.y, y, 1e-9) << what;
}

// Left 100, top 200, a top box 5 high, three rows 10 high, a grid 60 wide
// with columns 20, 25 and 30 (wider together than the grid).
void smallTable(KVRTable& t, double rotation = 0) {
    t.InitTable(100, 200, rotation, 30, 60, 3, false, 0, true, 5);
    t.AddColumn(20);
    t.AddColumn(25);
    t.AddColumn(30);
}

}  // namespace

TEST(TablePasses, GridLinesFollowTheBoxesRowsAndColumns) {
    KVRTable t;
    smallTable(t);
    Recording out(TableOutput::Kind::Screen);
    t.runPasses(out, false, "", "LEGEND", 0, false);
    const std::vector<std::pair<Pt, Pt>> expected = {
        // top box: left edge, top edge, right edge
        {{100, 200}, {100, 195}}, {{100, 200}, {160, 200}}, {{160, 200}, {160, 195}},
        // grid outline
        {{100, 195}, {160, 195}}, {{160, 195}, {160, 165}}, {{160, 165}, {100, 165}}, {{100, 165}, {100, 195}},
        // row lines at 10 and 20 below the grid origin (not at 30)
        {{100, 185}, {160, 185}}, {{100, 175}, {160, 175}},
        // column separators after columns 1 and 2; the third would reach past the grid
        {{120, 195}, {120, 165}}, {{145, 195}, {145, 165}}};
    ASSERT_EQ(out.lines.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        expectPt(out.lines[i].a, expected[i].first.x, expected[i].first.y);
        expectPt(out.lines[i].b, expected[i].second.x, expected[i].second.y);
    }

    // A side box closes on all four sides and leaves out the row lines.
    KVRTable side;
    side.InitTable(0, 0, 0, 20, 50, 4, true, 10, false, 0);
    side.AddColumn(40);
    Recording sideOut(TableOutput::Kind::Printer);
    side.runPasses(sideOut, false, "", "LEGEND", 0, false);
    ASSERT_GE(sideOut.lines.size(), 7u);
    expectPt(sideOut.lines[0].a, 0, 0);  // top edge of the side box
    expectPt(sideOut.lines[0].b, 10, 0);
    expectPt(sideOut.lines[1].b, 0, -20);  // its left edge
    expectPt(sideOut.lines[2].b, 10, -20);  // its bottom edge
    expectPt(sideOut.lines[3].a, 10, 0);  // the grid starts right of it
    EXPECT_EQ(sideOut.lines.size(), 7u);

    // An empty table draws only its outline.
    KVRTable empty;
    empty.InitTable(0, 0, 0, 10, 10, 0, false, 0, false, 0);
    Recording emptyOut(TableOutput::Kind::Screen);
    empty.runPasses(emptyOut, false, "", "LEGEND", 0, false);
    EXPECT_EQ(emptyOut.lines.size(), 4u);
}

TEST(TablePasses, ATurnedTableIsTheUnturnedOneTurnedAboutItsOrigin) {
    for (double rotation : {0.3, Pi / 2, 2.5, 5.9}) {
        SCOPED_TRACE(rotation);
        KVRTable flat, turned;
        smallTable(flat);
        smallTable(turned, rotation);
        flat.AddTextToCell("x", 0, 2, 1, 0);
        turned.AddTextToCell("x", 0, 2, 1, 0);
        flat.SetCellBackColour(3, 2, 0xFF, -1);
        turned.SetCellBackColour(3, 2, 0xFF, -1);
        Recording a(TableOutput::Kind::Screen), b(TableOutput::Kind::Screen);
        flat.runPasses(a, false, "", "LEGEND", 0, false);
        turned.runPasses(b, false, "", "LEGEND", 0, false);
        auto turn = [&](Pt p) {
            Pt r;
            geomcalc::ROTATEXYCLOCKWISEAROUNDAB(p.x, p.y, rotation, 100, 200, r.x, r.y);
            return r;
        };
        ASSERT_EQ(a.lines.size(), b.lines.size());
        for (size_t i = 0; i < a.lines.size(); ++i) {
            expectPt(b.lines[i].a, turn(a.lines[i].a).x, turn(a.lines[i].a).y);
            expectPt(b.lines[i].b, turn(a.lines[i].b).x, turn(a.lines[i].b).y);
        }
        ASSERT_EQ(b.texts.size(), 1u);
        expectPt(b.texts[0].anchor, turn(a.texts[0].anchor).x, turn(a.texts[0].anchor).y);
        EXPECT_FLOAT_EQ(b.texts[0].rotation, float(-rotation));
        EXPECT_FLOAT_EQ(b.texts[0].wrap, a.texts[0].wrap);
        ASSERT_EQ(b.tris.size(), 2u);
        for (int k = 0; k < 2; ++k)
            for (int j = 0; j < 3; ++j) expectPt(b.tris[k].p[j], turn(a.tris[k].p[j]).x, turn(a.tris[k].p[j]).y);
    }
}

TEST(TablePasses, CellTextsAnchorsWrapWidthsAndColours) {
    kvr::plan::test::RecordingSurface white;
    white.setBackColor(0xFFFFFF);
    KVRTable t;
    smallTable(t);
    t.AddTextToCell("top", 0xFF, 1, 3, -1);
    t.AddTextToCell("eighth", 0, 2, 1, 0);
    t.AddTextToCell("third", 0, 3, 1, 1);
    t.AddTextToCell("dropped", 0, 1, 0, 0);
    t.AddTextToCell("dropped", 0, 1, 4, 0);
    t.AddTextToCell("below", 0, 5, 2, -1);
    EXPECT_EQ(t.cellTexts().size(), 4u);
    Recording out(TableOutput::Kind::Screen, &white);
    t.runPasses(out, false, "", "LEGEND", 0, false);
    ASSERT_EQ(out.texts.size(), 4u);
    // Column 3 starts 45.5 along a grid 60 wide: its wrap width is cut to 14.5.
    expectPt(out.texts[0].anchor, 145.5, 195);
    EXPECT_FLOAT_EQ(out.texts[0].wrap, 14.5f);
    EXPECT_FLOAT_EQ(out.texts[0].height, 2.5f);
    EXPECT_FLOAT_EQ(out.texts[0].maxHeight, 5.0f);
    EXPECT_EQ(out.texts[0].colour, 0u);  // black on white, whatever colour was asked
    expectPt(out.texts[1].anchor, 100.5, 185 - 10.0 / 8);
    EXPECT_FLOAT_EQ(out.texts[1].wrap, 19.5f);
    expectPt(out.texts[2].anchor, 100.5, 175 - 10.0 / 3);
    expectPt(out.texts[3].anchor, 120.5, 155);  // row 5 lies below the rows

    // White on a black picture; the printer's maximum height is 2.
    kvr::plan::test::RecordingSurface black;
    black.setBackColor(0);
    Recording onBlack(TableOutput::Kind::Screen, &black);
    t.runPasses(onBlack, false, "", "LEGEND", 0, false);
    EXPECT_EQ(onBlack.texts[0].colour, 0xFFFFFFu);
    Recording printer(TableOutput::Kind::Printer);
    t.runPasses(printer, false, "", "LEGEND", 0, false);
    EXPECT_FLOAT_EQ(printer.texts[0].maxHeight, 2.0f);

    // A cell starting at or past the grid's width is not written.
    KVRTable narrow;
    narrow.InitTable(0, 0, 0, 10, 20, 1, false, 0, false, 0);
    narrow.AddColumn(20);
    narrow.AddColumn(10);
    narrow.AddTextToCell("past", 0, 1, 2, 0);
    Recording narrowOut(TableOutput::Kind::Screen, &white);
    narrow.runPasses(narrowOut, false, "", "LEGEND", 0, false);
    EXPECT_TRUE(narrowOut.texts.empty());
}

TEST(TablePasses, BackColoursAreInsetTrianglesAndTheEraseOrderIsBackColoursFirst) {
    kvr::plan::test::RecordingSurface pic;
    pic.setBackColor(0x123456);
    KVRTable t;
    smallTable(t);
    t.SetCellBackColour(1, 1, 0x0000FF, -1);
    t.SetCellBackColour(1, 1, 0x00FF00, 3);
    t.SetCellBackColour(2, 9, 0xFF0000, -1);  // no such column: left out
    t.AddTextToCell("a", 0, 1, 1, 0);
    Recording out(TableOutput::Kind::Screen, &pic);
    t.runPasses(out, false, "", "LEGEND", 0, false);
    EXPECT_EQ(out.order, (std::vector<std::string>{"grid", "text", "back"}));
    ASSERT_EQ(out.tris.size(), 4u);
    // Cell (1, 1): 20 by 10 below (100, 195); the corners move in by a tenth
    // of the diagonal at 45 degrees.
    const double d = std::sqrt(500.0) / 10 / std::sqrt(2.0);
    expectPt(out.tris[0].p[0], 100 + d, 195 - d);
    expectPt(out.tris[0].p[1], 120 - d, 195 - d);
    expectPt(out.tris[0].p[2], 120 - d, 185 + d);
    expectPt(out.tris[1].p[0], 120 - d, 185 + d);
    expectPt(out.tris[1].p[1], 100 + d, 185 + d);
    expectPt(out.tris[1].p[2], 100 + d, 195 - d);
    EXPECT_EQ(out.tris[0].colour, 0x0000FFu);
    EXPECT_EQ(out.tris[2].colour, 0x00FF00u);  // the later entry over the earlier
    EXPECT_EQ(out.tris[2].hatch, 3);

    Recording erase(TableOutput::Kind::Erase, &pic);
    t.runPasses(erase, true, "", "LEGEND", 0, false);
    EXPECT_EQ(erase.order, (std::vector<std::string>{"grid", "back", "text"}));
    for (const auto& tri : erase.tris) EXPECT_EQ(tri.colour, 0x123456u);
    EXPECT_EQ(erase.texts[0].colour, 0x123456u);

    // A new table starts without the old one's coloured cells.
    smallTable(t);
    EXPECT_TRUE(t.cellBackColours().empty());
}

TEST(TablePasses, ColourRampStripesFollowTheWorkedExample) {
    KVRTable t;
    t.InitTable(0, 0, 0, 1, 12, 4, true, 2, false, 0);
    t.setStartCutCol(0x808080);  // grey: takes the other end's hue
    t.setEndCutCol(0xFF0000);    // blue
    t.setEndFillCol(0x00FF00);
    t.setStartFillCol(0x00FF00);
    kvr::plan::test::RecordingSurface pic;
    Recording out(TableOutput::Kind::Screen, &pic);
    t.runPasses(out, false, "", "LEGEND", 0, false);
    EXPECT_EQ(out.order.back(), "ramp");
    ASSERT_EQ(out.stripes.size(), 7u);
    const double ys[] = {-0.5, -0.65, -0.8, -0.95, 0, -0.2, -0.4};
    const double ds[] = {0.05, 0.05, 0.05, 0.05, 0.1, 0.1, 0.1};
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(i);
        // Rotation 0 is a right angle: the far end rises by d on the picture.
        expectPt(out.stripes[i].a, 0, ys[i] + ds[i] / 3);
        expectPt(out.stripes[i].b, 2, ys[i] + ds[i] / 3 + ds[i]);
    }
    HLSColour blue;
    Colours::colourToHLS(0xFF0000, blue);
    for (int i = 1; i < 4; ++i) {
        HLSColour c;
        c.hue = -1;
        Colours::colourToHLS(static_cast<int32_t>(out.stripes[i].colour), c);
        EXPECT_EQ(c.hue, blue.hue) << i;
    }
    // Equal ends: every stripe that colour, as near as the HLS form gives it back.
    for (int i = 4; i < 7; ++i)
        for (int shift : {0, 8, 16})
            EXPECT_NEAR(int(out.stripes[i].colour >> shift & 0xFF), int(0x00FF00u >> shift & 0xFF), 1) << i;

    // On the printer: boxes at a right angle, two lines otherwise.
    Recording printer(TableOutput::Kind::Printer);
    t.runPasses(printer, false, "", "LEGEND", 0, false);
    EXPECT_TRUE(printer.stripes[0].box);
    EXPECT_FALSE(printer.stripes[0].second);
    t.setRotation(0.5);
    Recording turned(TableOutput::Kind::Printer);
    t.runPasses(turned, false, "", "LEGEND", 0, false);
    ASSERT_FALSE(turned.stripes.empty());
    const auto& s = turned.stripes[0];
    EXPECT_TRUE(s.second);
    EXPECT_FALSE(s.box);
    expectPt(s.a2, s.a.x + 0.05 * std::sin(0.5 + Pi), s.a.y + 0.05 * std::cos(0.5 + Pi));
    // The far end no longer rises: a plain line across the box.
    EXPECT_NEAR(std::hypot(s.b.x - s.a.x, s.b.y - s.a.y), 2, 1e-9);

    // Exactly a right angle by the double value, not nearly one.
    t.setRotation(Pi / 2);
    Recording right(TableOutput::Kind::Printer);
    t.runPasses(right, false, "", "LEGEND", 0, false);
    EXPECT_TRUE(right.stripes[0].box);
    t.setRotation(1.5707963);
    Recording nearly(TableOutput::Kind::Printer);
    t.runPasses(nearly, false, "", "LEGEND", 0, false);
    EXPECT_FALSE(nearly.stripes[0].box);

    // No height, or a negative one: no stripes.
    for (double h : {0.0, -1.0}) {
        KVRTable flat;
        flat.InitTable(0, 0, 0, h, 12, 4, true, 2, false, 0);
        Recording none(TableOutput::Kind::Screen, &pic);
        flat.runPasses(none, false, "", "LEGEND", 0, false);
        EXPECT_TRUE(none.stripes.empty()) << h;
    }
}
