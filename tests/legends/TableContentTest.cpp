// The table's feature symbols, line-style samples, DXF export and
// properties.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "FeatureDefs.h"
#include "FeatureSymbols.h"
#include "KVRTable.h"
#include "LIB_DRAW.h"
#include "PlanTestSupport.h"

using kvr::legends::Pt;
using kvr::legends::TableOutput;

namespace {

struct Shapes final : TableOutput {
    Kind k = Kind::Screen;
    kvr::ui::DrawingSurface* pic = nullptr;
    Kind kind() const override { return k; }
    kvr::ui::DrawingSurface* picture() override { return pic; }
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
    std::vector<Shape> shapes;
    std::vector<std::pair<int16_t, uint32_t>> standard;
    std::vector<Marker> markers;
    std::vector<Sample> samples;
    void gridLine(Pt, Pt, double, const std::string&) override {}
    void cellText(Pt, const std::string&, float, float, float, float, float, uint32_t) override {}
    void backTriangle(const Pt (&)[3], uint32_t, int16_t, int16_t, const std::string&) override {}
    void rampStripe(Pt, Pt, uint32_t, bool, bool, Pt, Pt, const std::string&) override {}
    void featureShape(int32_t first, int32_t last, Pt centre, float w, float h, int16_t mode, uint32_t colour, float,
                      const std::string&) override {
        shapes.push_back({first, last, centre, w, h, mode, colour});
    }
    void standardShape(int16_t marker, double, uint32_t colour, Pt) override { standard.push_back({marker, colour}); }
    void sampleMarker(int16_t style, float, float, uint32_t colour, int32_t raw, Pt at, const std::string&) override {
        markers.push_back({style, colour, raw, at});
    }
    void sampleLine(Pt s, Pt e, uint32_t colour, int16_t style, float, const std::string& linetype,
                    const std::string&) override {
        samples.push_back({s, e, colour, style, linetype});
    }
};

// Symbols: ".BOX" (4 strokes), ".TRIANGLE" (3), ".SIGN" (2), ".NINE" (9),
// ".PAIR" (2), all within 0 to 0.5; the triangle's strokes start off the
// origin.
void symbolTables() {
    auto& t = FeatFile::FeatureSymbols;
    t = {};
    t.FeatureDefNames = {"", ".BOX", ".TRIANGLE", ".SIGN", ".NINE", ".PAIR"};
    t.LinesPerFeatureDef = {0, 4, 3, 2, 9, 2};
    t.lastfeat = 5;
    t.FeatureDefLines.push_back({0, 0, 0, 0});
    for (int i = 0; i < 4; ++i) t.FeatureDefLines.push_back({0, 0, 0.5f, 0.5f});
    for (int i = 0; i < 3; ++i) t.FeatureDefLines.push_back({0.1f, 0.1f, 0.4f, 0.3f});
    t.FeatureDefLines.push_back({0, 0, 0.5f, 0});
    t.FeatureDefLines.push_back({0, 0, 0, 0.25f});
    for (int i = 0; i < 9; ++i) t.FeatureDefLines.push_back({0, 0, 0.5f, 0.5f});
    t.FeatureDefLines.push_back({0.1f, 0.1f, 0.3f, 0.1f});
    t.FeatureDefLines.push_back({0.1f, 0.1f, 0.1f, 0.3f});
    FeatFile::PointFeatureDefs.assign(6, FeatFile::PointFeatureDef{});
    for (int i = 1; i < 6; ++i) FeatFile::PointFeatureDefs[i].Colour = 0x10 * i;
    FeatFile::PointFeatureDefs[1].CodeReference = " .triangle";
    FeatFile::PointFeatureDefs[2].CodeReference = ".SIGN";
    FeatFile::PointFeatureDefs[3].CodeReference = ".NINE";
    FeatFile::PointFeatureDefs[4].CodeReference = "";
    FeatFile::PointFeatureDefs[5].CodeReference = ".PAIR";
    FeatFile::LineFeatureDefs.assign(2, FeatFile::LineFeatureDef{});
    FeatFile::LineFeatureDefs[1].LineStyle = ".box";
    FeatFile::LineFeatureDefs[1].Colour = 0x77;
    FeatFile::StandardSymbols[0].Colour = 0xA;
    FeatFile::StandardSymbols[1].Colour = 0xB;
    FeatFile::StandardSymbols[2].Colour = 0xC;
}

}  // namespace

TEST(TableContent, FeatureSymbolsAreFoundByStrokeCountsAndFittedByTheScaleModeRules) {
    symbolTables();
    KVRTable t;
    // Columns 20 and 1 wide, rows 10 high: a large and a narrow cell.
    t.InitTable(0, 0, 0, 20, 21, 2, false, 0, false, 0);
    t.AddColumn(20);
    t.AddColumn(1);
    t.AddFeature(1, 1, 1, 1);   // .triangle after a blank, lower case
    t.AddFeature(1, 1, 1, 2);   // .SIGN, 2 strokes
    t.AddFeature(1, 1, 1, 3);   // .NINE in the large cell
    t.AddFeature(1, 2, 1, 3);   // .NINE in a cell under ten times its size
    t.AddFeature(1, 1, 1, 4);   // no symbol name: nothing
    t.AddFeature(1, 1, 1, 5);   // .PAIR, 2 strokes, factors not equal: mode 3
    t.AddFeature(2, 1, 2, 1);   // a line feature's style
    t.AddFeature(2, 1, 1, -2);  // the square standard shape
    t.AddFeature(2, 1, 1, -4);  // the circle
    t.AddFeature(2, 1, 2, 0);   // a line feature without a definition: nothing
    t.AddFeature(2, 9, 1, 1);   // no such column: nothing
    Shapes out;
    t.runPasses(out, false, "", "LEGEND", 0, false);
    ASSERT_EQ(out.shapes.size(), 6u);
    // .TRIANGLE: strokes 5 to 7 after the 4 of .BOX; mode 1 in a square as high as the inner cell.
    EXPECT_EQ(out.shapes[0].first, 5);
    EXPECT_EQ(out.shapes[0].last, 7);
    EXPECT_EQ(out.shapes[0].mode, 1);
    EXPECT_FLOAT_EQ(out.shapes[0].w, out.shapes[0].h);
    EXPECT_EQ(out.shapes[0].colour, 0x10u);
    // The centre is where the cell's diagonals cross.
    EXPECT_NEAR(out.shapes[0].centre.x, 10, 1e-9);
    EXPECT_NEAR(out.shapes[0].centre.y, -5, 1e-9);
    EXPECT_EQ(out.shapes[1].first, 8);
    EXPECT_EQ(out.shapes[1].mode, 2);  // .SIGN
    EXPECT_EQ(out.shapes[2].first, 10);
    EXPECT_EQ(out.shapes[2].last, 18);
    EXPECT_EQ(out.shapes[2].mode, 2);  // nine strokes, factors above 10
    EXPECT_EQ(out.shapes[3].mode, 2);
    EXPECT_EQ(out.shapes[4].first, 19);
    EXPECT_EQ(out.shapes[4].mode, 3);
    EXPECT_EQ(out.shapes[5].first, 1);  // .box of the line feature, in its colour
    EXPECT_EQ(out.shapes[5].colour, 0x77u);
    // Standard shapes drawn as themselves in their own colours, never as the symbol before.
    ASSERT_EQ(out.standard.size(), 2u);
    EXPECT_EQ(out.standard[0], (std::pair<int16_t, uint32_t>{1, 0xB}));
    EXPECT_EQ(out.standard[1], (std::pair<int16_t, uint32_t>{0, 0xC}));
    // The same symbol in a cell less than ten times its size keeps mode 3.
    KVRTable small;
    small.InitTable(0, 0, 0, 3, 3, 1, false, 0, false, 0);
    small.AddColumn(3);
    small.AddFeature(1, 1, 1, 3);
    Shapes smallOut;
    small.runPasses(smallOut, false, "", "LEGEND", 0, false);
    ASSERT_EQ(smallOut.shapes.size(), 1u);
    EXPECT_EQ(smallOut.shapes[0].mode, 3);
    // The inner box is measured along the table on every output: turned, the same size.
    t.setRotation(0.4);
    Shapes turned;
    t.runPasses(turned, false, "", "LEGEND", 0, false);
    ASSERT_EQ(turned.shapes.size(), 6u);
    EXPECT_NEAR(turned.shapes[2].w, out.shapes[2].w, 1e-4);
    EXPECT_NEAR(turned.shapes[2].h, out.shapes[2].h, 1e-4);
}

TEST(TableContent, LineStyleSamplesTheirColoursStylesAndLinetypes) {
    KVRTable t;
    t.InitTable(0, 0, 0, 10, 20, 1, false, 0, false, 0);
    t.AddColumn(20);
    t.AddLineStyle(1, 1, "dots", 0.5f, 0x0000FF, 2, 1.5f);
    t.AddLineStyle(1, 1, "window text", 0.35f, -1, 0, 1);
    t.AddLineStyle(1, 1, "nothing", 0.35f, 0xFF, -1, 1);
    t.AddLineStyle(1, 5, "no column", 0.35f, 0xFF, 0, 1);
    Shapes out;
    t.runPasses(out, false, "", "LEGEND", 0, false);
    ASSERT_EQ(out.samples.size(), 2u);
    ASSERT_EQ(out.markers.size(), 4u);
    EXPECT_EQ(out.samples[0].style, 2);
    EXPECT_EQ(out.samples[0].linetype, "DOT");
    EXPECT_EQ(out.samples[1].colour, LIB_DRAW::translateColour(0x80000008LL));
    EXPECT_EQ(out.markers[2].raw, -1);
    EXPECT_EQ(out.markers[0].style, 2);  // the style is the end markers' kind too
    // Rotation 0: level, at half the inner cell's height, between the inner points.
    const double g = std::sqrt(500.0) / 10 / std::sqrt(2.0);
    EXPECT_FLOAT_EQ(float(out.samples[0].s.x), float(g));
    EXPECT_FLOAT_EQ(float(out.samples[0].e.x), float(20 - g));
    EXPECT_FLOAT_EQ(float(out.samples[0].s.y), -5.0f);
    EXPECT_FLOAT_EQ(float(out.samples[0].e.y), -5.0f);

    struct Case {
        int16_t style;
        const char* name;
    } names[] = {{0, "SOLID"}, {1, "DASHED"}, {2, "DOT"}, {3, "CENTRE"}, {4, "PHANTOM"}, {5, "SOLID"},
                 {6, "SOLID"}, {-1, "SOLID"}};
    for (const Case& c : names) EXPECT_EQ(KVRTable::XSgetDXFlineStyle(c.style), c.name) << c.style;
}

TEST(TableContent, ExportNamesSurfaceLayersCallsTheWritersAndLeavesNoPicture) {
    kvr::plan::test::RecordingSurface pic;
    KVRTable t;
    t.InitTable(0, 0, 0, 10, 20, 2, false, 0, false, 0);
    t.AddColumn(20);
    t.AddTextToCell("not written", 0, 1, 1, 0);
    t.SetCellBackColour(1, 1, 0xFF, 2);
    t.SetCellBackColour(2, 1, 0xFF00, -1);
    t.AddLineStyle(1, 1, "dash", 0.5f, -1, 1, 1);
    t.DrawMe(pic);
    EXPECT_EQ(t.targetPicture(), &pic);
    int32_t dxf = 1, handle = 10, ver = 12;
    t.ExportMe(dxf, handle, ver, {"Ground", "", "Rock"}, "TABLE", 0, 2);
    EXPECT_EQ(t.surfaceLayerNames(), (std::vector<std::string>{"Ground", "Surface_1", "Rock"}));
    EXPECT_EQ(t.targetPicture(), nullptr);
    const std::vector<std::string>& calls = t.lastExportCalls();
    // Four outline lines and one row line; two triangles per coloured cell on
    // its surface layer; two markers with the raw colour and a dashed line.
    const std::vector<std::string> expected = {
        "writeDxfLine", "writeDxfLine", "writeDxfLine", "writeDxfLine", "writeDxfLine",
        "writeDxfPolygon Ground", "writeDxfPolygon Ground", "writeDxfPolygon Surface_1", "writeDxfPolygon Surface_1",
        "writeDxfSymbol -1", "writeDxfSymbol -1", "writeDxfLine DASHED"};
    EXPECT_EQ(calls, expected);
    EXPECT_EQ(dxf, 1);
    EXPECT_EQ(handle, 10);
    // Without surface layers the old names stay and the cells take the given layer.
    t.ExportMe(dxf, handle, ver, {}, "TABLE", 0, -1);
    EXPECT_EQ(t.surfaceLayerNames().size(), 3u);
    EXPECT_EQ(t.lastExportCalls()[5], "writeDxfPolygon TABLE");
}

TEST(TableContent, WidthHeightAndRotationProperties) {
    KVRTable t;
    t.InitTable(0, 0, 0, 30, 100, 3, true, 10, false, 0);
    t.AddColumn(40);
    t.AddColumn(50);
    EXPECT_DOUBLE_EQ(t.Width(), 100);
    t.setWidth(100);
    EXPECT_DOUBLE_EQ(t.sideBoxWidth(), 10);
    EXPECT_DOUBLE_EQ(t.gridWidth(), 90);
    EXPECT_DOUBLE_EQ(t.columnWidth(1), 40);
    EXPECT_DOUBLE_EQ(t.columnWidth(2), 50);
    t.setWidth(200);
    EXPECT_DOUBLE_EQ(t.sideBoxWidth(), 20);
    EXPECT_DOUBLE_EQ(t.gridWidth(), 180);
    EXPECT_DOUBLE_EQ(t.columnWidth(1), 80);
    EXPECT_DOUBLE_EQ(t.columnWidth(2), 100);
    for (double bad : {0.0, -5.0, std::nan("")}) {
        t.setWidth(bad);
        t.setHeight(bad);
        EXPECT_DOUBLE_EQ(t.Width(), 200);
        EXPECT_DOUBLE_EQ(t.Height(), 30);
    }
    t.setHeight(60);
    EXPECT_DOUBLE_EQ(t.rowHeight(), 20);

    // No width to scale from: nothing changes, nothing half done.
    KVRTable zero;
    zero.InitTable(0, 0, 0, 10, 0, 1, true, 5, false, 0);
    zero.AddColumn(0);
    zero.setWidth(50);
    EXPECT_DOUBLE_EQ(zero.sideBoxWidth(), 5);
    EXPECT_DOUBLE_EQ(zero.gridWidth(), -5);
    KVRTable zeroColumn;
    zeroColumn.InitTable(0, 0, 0, 10, 30, 1, false, 4, false, 0);
    zeroColumn.AddColumn(0);
    zeroColumn.setWidth(50);
    EXPECT_DOUBLE_EQ(zeroColumn.gridWidth(), 30);
    EXPECT_DOUBLE_EQ(zeroColumn.Width(), 34);  // the side-box width counts without a side box

    struct Case {
        double set, expected;
    } folds[] = {{-1, 5.28318530717958}, {7, 0.71681469282042}, {6.28318530717958, 6.28318530717958}, {0, 0}};
    for (const Case& c : folds) {
        t.setRotation(c.set);
        EXPECT_NEAR(t.Rotation(), c.expected, 1e-12) << c.set;
    }
    t.setRotation(1e300);
    EXPECT_TRUE(t.Rotation() >= 0 && t.Rotation() <= 6.28318530717958);
}
