// "CAD_" feature codes, line indexes of coded lines, insert extents, and
// point features drawn in plan as their CAD blocks.
#include <gtest/gtest.h>

#include <cmath>

#include "CadBlockInserts.h"
#include "CadEntityData.h"
#include "CadFeatureCodes.h"
#include "CadTestBlocks.h"
#include "ExamineFeatures.h"
#include "FeatureCodeTableLookup.h"
#include "JobSettings.h"
#include "PictureBox.h"
#include "PlanDrawContext.h"
#include "PlanTestSupport.h"
#include "PointFeaturesInPlan.h"

namespace {

using kvr::plan::test::bgr;
using kvr::plan::test::countColour;
// Blue-green-red order, as bgr() reads them: red is 0x0000FF.
constexpr uint32_t Red = 0x0000FF, Blue = 0xFF0000;

// A linetype with the given name, an empty description, a dash pattern, and Index as the line
// definition it points to.
DWG_Linetypes linetype(const std::string& name, int16_t index) {
    DWG_Linetypes lt;
    lt.Add_Linetype(name, "", "A,1,-1");
    lt.Index = index;
    return lt;
}

// An entity record with just the fields that CheckCADFeat and Return_LineIndex read: linetype,
// colour, layer key and break kind.
Lib_CADLayers::CAD_Layer_Data record(const std::string& linetype, int32_t colour, const std::string& layerKey,
                                     int16_t brk = 1) {
    Lib_CADLayers::CAD_Layer_Data r;
    r.LineType = linetype;
    r.Colour = colour;
    r.LayerKey = layerKey;
    r.Break = brk;
    return r;
}

// Linetypes DASHED (definition 2), HIDDEN (3), BYLAYER (4), FREE (0); layers
// WALLS (dashed, red), GREY (hidden, colour -1); blocks TREE1 (index 5) and
// SHED (index 0); entities under kind + handle.
struct Tables {
    cadtest::TestBlockTable blocks;
    Lib_DWGImport::LinetypeTable linetypes;
    Lib_CADLayers::EntityTable entities;
    // Holds the definitions from 1 upward; check passes 5 as the line count and 6 as the point
    // count.
    FeatFile::LineFeatureDefTable lines = FeatFile::LineFeatureDefTable(6);
    FeatFile::PointFeatureDefTable points = FeatFile::PointFeatureDefTable(7);
    Tables() {
        blocks.make("Tree 1", 5);
        blocks.make("Shed", 0);
        linetypes.put("DASHED", linetype("Dashed", 2));
        linetypes.put("HIDDEN", linetype("Hidden", 3));
        linetypes.put("BYLAYER", linetype("ByLayer", 4));
        linetypes.put("FREE", linetype("Free", 0));
        Lib_CADLayers::CadLayerTable.emplace();
        Lib_CADLayers::CadLayerTable->put("WALLS", {.Name = "Walls", .LineType = "Dashed", .Colour = int32_t(Red)});
        Lib_CADLayers::CadLayerTable->put("GREY", {.Name = "Grey", .LineType = "Hidden", .Colour = -1});
        entities.put("LINE1F3A", record("DASHED", int32_t(Blue), "WALLS"));
        entities.put("LINE2B", record("ByLayer", -1, "WALLS", 2));
        entities.put("LINE3C", record("", -1, "GREY"));
        entities.put("LINE4D", record("bylayer", 7, ""));  // given style: no layer key
        entities.put("LINE5E", record("FREE", 1, "WALLS"));
        entities.put("7G", record("HIDDEN", -1, "GREY", 3));  // only the handle: the second lookup
        entities.put("8H", record("DASHED", -1, "NOSUCH"));
        entities.put("SHED9", record("HIDDEN", 5, ""));
        // Every line definition starts at 12345, so any definition that was written shows.
        for (auto& d : lines) d.Colour = 12345;
    }
    // With withEntities false, no entity table is passed.
    int16_t check(const std::string& code, bool& isBlock, std::string& name, bool withEntities = true) {
        return Lib_DWGImport::CheckCADFeat(code, lines, 5, points, 6, isBlock, name, &blocks, &linetypes,
                                           withEntities ? &entities : nullptr);
    }
};

// A line code is split into kind and handle: "CAD_LINE_1F3A" looks up "LINE1F3A". If that key is
// missing, a second lookup uses the handle alone. The record's linetype picks the linetype, and
// its Index is both the result and the definition that gets the colour and break kind. The name
// becomes "CAD_" followed by the linetype's name.
TEST(CadFeatureCodes, CheckCADFeat) {
    struct Case {
        const char* what;
        const char* code;
        int result;
        bool isBlock;
        const char* name;
        int definition;           // whose colour and break kind are checked (0: none)
        int32_t colour;
        int16_t breakKind;
        bool withEntities = true;
    };
    // By layer: "ByLayer" on WALLS takes that layer's "Dashed" linetype and its red. Colour -1 on
    // layer GREY becomes black, but the second lookup keeps -1. "Tree_1" finds the block "Tree 1"
    // and returns its index 5. A block of index 0 goes on to the entity key "SHED9".
    const Case cases[] = {
        {"own linetype and colour", "CAD_LINE_1F3A", 2, false, "CAD_Dashed", 2, int32_t(Blue), 1},
        {"lower-case code", "cad_line_1f3a", 2, false, "CAD_Dashed", 2, int32_t(Blue), 1},
        {"by layer: the layer's linetype and colour", "CAD_LINE_2B", 2, false, "CAD_Dashed", 2, int32_t(Red), 2},
        {"empty linetype, layer colour -1 becomes black", "CAD_LINE_3C", 3, false, "CAD_Hidden", 3, 0, 1},
        {"given style without layer key keeps BYLAYER", "CAD_LINE_4D", 4, false, "CAD_ByLayer", 4, 7, 1},
        {"linetype index 0: nothing written", "CAD_LINE_5E", 0, false, "CAD_Free", 0, 0, 0},
        {"second lookup keeps -1", "CAD_X_7G", 3, false, "CAD_Hidden", 3, -1, 3},
        {"second lookup, no such layer: black", "CAD_X_8H", 2, false, "CAD_Dashed", 2, 0, 1},
        {"block code", "CAD_Tree_1_2B", 5, true, "CAD_Tree_1_2B", 0, 0, 0},
        {"block of index 0 goes on to the entities", "CAD_SHED_9", 3, true, "CAD_Hidden", 3, 5, 1},
        {"block of index 0 and no entity", "CAD_SHED_10", 0, true, "CAD_SHED_10", 0, 0, 0},
        {"no entity table", "CAD_LINE_1F3A", 0, false, "CAD_LINE_1F3A", 0, 0, 0, false},
        {"no entity table, block", "CAD_TREE1_9", 5, true, "CAD_TREE1_9", 0, 0, 0, false},
        {"unknown code", "CAD_NOTHING", 0, false, "CAD_NOTHING", 0, 0, 0},
        {"no underscore", "PLAIN", 0, false, "PLAIN", 0, 0, 0},
    };
    // Every case starts from fresh tables, so no definition written by one case carries into the
    // next.
    for (const Case& c : cases) {
        Tables t;
        bool isBlock = false;
        std::string name;
        EXPECT_EQ(t.check(c.code, isBlock, name, c.withEntities), c.result) << c.what;
        EXPECT_EQ(isBlock, c.isBlock) << c.what;
        EXPECT_EQ(name, c.name) << c.what;
        for (int d = 1; d <= 5; ++d) {
            if (d == c.definition) {
                EXPECT_EQ(t.lines[size_t(d)].Colour, c.colour) << c.what;
                EXPECT_EQ(t.lines[size_t(d)].BreakKind, c.breakKind) << c.what;
            } else {
                EXPECT_EQ(t.lines[size_t(d)].Colour, 12345) << c.what << " touched definition " << d;
            }
        }
    }
    // The entity record remembers its definition.
    Tables t;
    bool isBlock = false;
    std::string name;
    t.check("CAD_LINE_2B", isBlock, name);
    // After it resolves, the entity record keeps the definition number it resolved to.
    EXPECT_EQ(t.entities.find("LINE2B")->Index, 2);
    // A linetype index past the definitions is returned but writes nothing.
    t.linetypes.find("DASHED")->Index = 40;
    EXPECT_EQ(t.check("CAD_LINE_1F3A", isBlock, name), 40);
}

TEST(CadFeatureCodes, ReturnLineIndex) {
    Lib_CADLayers::EntityTable entities;
    entities.put("LINE1F3A", record("DASHED", 1, "WALLS", 2));
    entities.find("LINE1F3A")->Index = 4;
    FeatFile::LineFeatureDefTable defs(6);  // definitions 1 to 5
    struct Case {
        const char* what;
        int32_t defIndex;
        const char* code;
        int32_t want;
        int16_t breakKind;
        bool table = true;
    };
    // For the CAD index, the entity record decides: here definition 4 and break kind 2. Other
    // numbers are kept up to the last definition, 5. Above it, they give 0, and negative numbers
    // are kept. DefIndex itself never changes.
    const Case cases[] = {
        {"CAD line through the table", feature_Render::CadLineIndex, "CAD_LINE_1F3A", 4, 2},
        {"CAD line not in the table", feature_Render::CadLineIndex, "CAD_LINE_99", 0, 0},
        {"CAD line without a table", feature_Render::CadLineIndex, "CAD_LINE_1F3A", 0, 0, false},
        {"an ordinary line", 3, "", 3, 0},
        {"the last definition", 5, "", 5, 0},
        {"past the last is none", 7, "", 0, 0},
        {"a negative number is kept", -2, "", -2, 0},
    };
    for (const Case& c : cases) {
        feature_Render::LineFeatureItem item;
        item.DefIndex = c.defIndex;
        item.Suffix = c.code;
        EXPECT_EQ(Lib_DWGImport::Return_LineIndex(defs, item, c.table ? &entities : nullptr), c.want) << c.what;
        EXPECT_EQ(item.BreakKind, c.breakKind) << c.what;
        EXPECT_EQ(item.DefIndex, c.defIndex) << c.what;
    }
}

TEST(CadFeatureCodes, InsertExtents) {
    cadtest::TestBlockTable blocks;
    Mod_DWG square = cadtest::entity("POLYLINE", "1", {1, 2}, {1, 2});
    square.p_Min_X = 1, square.p_Min_Y = 1, square.p_Max_X = 2, square.p_Max_Y = 2;
    blocks.make("Box").entities.push_back(square);
    struct Case {
        const char* what;
        const char* block;
        double x, y, rotation, sx, sy;
        double minX, maxX, minY, maxY;
    };
    const double s = std::sqrt(2.0);
    // The expected values match a block box from (0, 0) to (2, 2), turned and scaled about the
    // insert point. At 45 degrees its corners go to (0, 0), (s, s), (0, 2s) and (-s, s). At 180
    // degrees the box lies 2 below and left of (500000, 6000000). The name "box" in lower case
    // still finds "Box".
    const Case cases[] = {
        {"scales 2 and 3 from the base point", "Box", 10, 10, 0, 2, 3, 10, 14, 10, 16},
        {"zero scales act as 1", "Box", 0, 0, 0, 0, 0, 0, 2, 0, 2},
        {"a quarter turn: all four corners", "Box", 10, 10, 90, 1, 1, 8, 10, 10, 12},
        {"an eighth turn", "Box", 0, 0, 45, 1, 1, -s, s, 0, 2 * s},
        {"survey size", "box", 500000, 6000000, 180, 1, 1, 499998, 500000, 5999998, 6000000},
        {"unknown block leaves them", "None", 10, 10, 0, 1, 1, -7, -7, -7, -7},
    };
    for (const Case& c : cases) {
        double minX = -7, maxX = -7, minY = -7, maxY = -7;
        EXPECT_EQ(Lib_DWGImport::Return_CAD_Insert_MaxMix(c.block, c.x, c.y, c.rotation, c.sx, c.sy, minX, maxX, minY,
                                                          maxY, &blocks),
                  0);
        EXPECT_NEAR(minX, c.minX, 1e-5) << c.what;
        EXPECT_NEAR(maxX, c.maxX, 1e-5) << c.what;
        EXPECT_NEAR(minY, c.minY, 1e-5) << c.what;
        EXPECT_NEAR(maxY, c.maxY, 1e-5) << c.what;
    }
    double a = 1, b = 2, c = 3, d = 4;
    Lib_DWGImport::Return_CAD_Insert_MaxMix("Box", 0, 0, 0, 1, 1, a, b, c, d, nullptr);
    // Without a block table, the four values are left as they were: 1 + 2 + 3 + 4 = 10.
    EXPECT_EQ(a + b + c + d, 10);
}

// Both lookups hand "CAD_" codes to the resolver; with no CAD tables filled
// a "CAD_" code falls through to the ordinary lookup.
TEST(CadFeatureCodes, LookupsResolveThroughCheckCADFeat) {
    Tables t;
    t.lines[1].Code = "CAD";
    t.points[6].Code = "TREE";
    // The resolver reads the three CAD tables and may write into the line and point definitions.
    Lib_DWGImport::CadFeatureCodeResolver resolver({&t.blocks, &t.linetypes, &t.entities}, t.lines, t.points);
    feature_Render::FeatureCodeMatch m;
    feature_Render::lookupFeatureCode("CAD_LINE_1F3A", t.lines, 5, t.points, 6, false, m, &resolver);
    EXPECT_EQ(m.lineIndex, feature_Render::CadLineIndex);
    // The suffix is the whole code, prefix included.
    EXPECT_EQ(m.suffix, "CAD_LINE_1F3A");
    // The block's index 6 ties it to point definition 6, which the lookup then marks as a block.
    t.blocks.make("Oak", 6);
    feature_Render::lookupFeatureCode("CAD_OAK_2B", t.lines, 5, t.points, 6, false, m, &resolver);
    EXPECT_EQ(m.pointIndex, 6);
    EXPECT_EQ(t.points[6].CadBlockFlag, -1) << "the definition now stands for a block";
    // The prebuilt index resolves through the same resolver and gives the same answers as
    // lookupFeatureCode.
    const feature_Render::FeatureCodeIndex index(t.lines, 5, t.points, 6, &resolver);
    EXPECT_EQ(index.lookup("CAD_LINE_2B").lineIndex, feature_Render::CadLineIndex);
    EXPECT_EQ(index.lookup("CAD_OAK_2B").pointIndex, 6);

    // Nothing in the program's CAD tables: the ordinary lookup decides.
    Lib_DWGImport::CadEntityTable.reset();
    const auto none = Lib_DWGImport::makeProgramCadResolver(t.lines, t.points);
    t.lines[1].QueryCount = -1;  // "CAD*": any text suffix
    feature_Render::lookupFeatureCode("CAD_LINE_1F3A", t.lines, 5, t.points, 6, false, m, none.get());
    feature_Render::FeatureCodeMatch plain;
    feature_Render::lookupFeatureCode("CAD_LINE_1F3A", t.lines, 5, t.points, 6, false, plain, nullptr);
    EXPECT_NE(m.lineIndex, feature_Render::CadLineIndex);
    EXPECT_EQ(m.lineIndex, plain.lineIndex);
    EXPECT_EQ(m.suffix, plain.suffix);
}

// The plan's point features: "CAD_"-coded points drawn as their blocks at
// their position, rotation and scale, shown and hidden by the layers of
// their insert entities.
TEST(CadBlockInserts, PointFeaturesDrawnAsBlocks) {
    cadtest::TestBlockTable blocks;
    // The block Arrow holds one line from (0, 0) to (4, 0), on layer TREES, with colour -1 (by
    // layer).
    cadtest::TestBlock& arrow = blocks.make("Arrow");
    Mod_DWG shaft = cadtest::entity("LINE", "10", {0, 4}, {0, 0});
    shaft.p_Colour = -1;
    shaft.p_LayerKey = "TREES";
    arrow.entities.push_back(shaft);
    Lib_CADLayers::EntityTable entities;
    // Three insert records: 2B is red on TREES, 2C is blue on a hidden layer, and 2D has colour -1
    // on TREES with the layer name "ByLayer".
    entities.put("INSERT2B", record("", int32_t(Red), "TREES"));
    entities.find("INSERT2B")->layerName = "Trees";
    entities.put("INSERT2C", record("", int32_t(Blue), "HIDDENLAYER"));
    entities.find("INSERT2C")->layerName = "Hidden layer";
    entities.put("INSERT2D", record("", -1, "TREES"));
    entities.find("INSERT2D")->layerName = "ByLayer";
    Lib_CADLayers::CadLayerTable.emplace();
    Lib_CADLayers::CadLayerTable->put("TREES", {.Name = "Trees", .Colour = 0x00FF00, .Visible = true});
    Lib_CADLayers::CadLayerTable->put("HIDDENLAYER", {.Name = "Hidden layer", .Visible = false});

    FeatFile::PointFeatureDefTable defs(2);
    defs[1].Code = "ARROW";
    defs[1].CodeReference = "CAD_Arrow";
    defs[1].Use = true;
    // Definition 1 is a block definition, and CodeReference names its block, "CAD_Arrow".
    defs[1].CadBlockFlag = -1;
    kvr::PagedArray<feature_Render::PointFeatureItem> items;
    kvr::PagedArray<double> eastings, northings;
    // Fills point n for definition 1 at (x, y), with the scale given as both width and height.
    auto add = [&](int n, double x, double y, float rotation, float scale, const char* code) {
        items.ensureElement(n), eastings.ensureElement(n), northings.ensureElement(n);
        eastings[n] = x, northings[n] = y;
        auto& it = items[n];
        it.DefIndex = 1, it.PointNumber = n, it.Width = scale, it.Height = scale, it.Rotation = rotation;
        it.Suffix = code;
    };
    // With scale 2 the shaft runs from x 20 to x 28 along y 20, so x 26 is red and x 30 is not.
    add(1, 20, 20, 0, 2, "CAD_ARROW_2B");      // red, 8 long to the east
    add(2, 60, 60, 0, 1, "CAD_ARROW_2C");      // on a hidden layer
    add(3, 50, 20, 90, 1, "CAD_ARROW_2D");     // a quarter turn (degrees), by-layer colour
    const std::optional<Lib_CADLayers::LayerTable> layers = Lib_CADLayers::CadLayerTable;
    // Maps each entity key to its layer key, which the drawing uses to hide inserts on layers that
    // are not visible.
    const feature_Render::CadEntityLayers entityLayers = Lib_DWGImport::CadEntityLayersOf(entities);
    EXPECT_EQ(entityLayers.at("INSERT2C"), "HIDDENLAYER");
    Lib_DWGImport::PlanCadBlockInserts inserts(&blocks, &entities);
    feature_Render::PointFeaturePlanSources sources;
    sources.pointDefs = &defs;
    sources.items = &items;
    sources.itemCount = 3;
    sources.eastings = &eastings;
    sources.northings = &northings;
    sources.cadInserts = &inserts;
    sources.entities = &entityLayers;
    sources.layers = &layers;
    kvr::BearingFormat = 0;  // rotations in degrees
    PlanDrawContext.viewMinX = 0, PlanDrawContext.viewMinY = 0, PlanDrawContext.viewMaxX = 100,
    PlanDrawContext.viewMaxY = 100;
    kvr::plan::PictureBox pic(200, 200);
    pic.Scale(0, 100, 100, 0);
    feature_Render::drawPointFeatures(&pic, sources);
    const QImage& img = pic.image();
    auto px = [&](double x, double y) { return bgr(img, int(pic.toPixelX(x)), int(pic.toPixelY(y))); };
    EXPECT_EQ(px(26, 20), Red) << "scaled by 2 from (20, 20)";
    EXPECT_NE(px(30, 20), Red);
    EXPECT_EQ(countColour(img, Blue), 0) << "hidden by its insert's layer";
    auto near = [&](double x, double y, uint32_t colour) {
        return px(x - 0.5, y) == colour || px(x, y) == colour || px(x + 0.5, y) == colour;
    };
    // Turned a quarter, the shaft runs north from (50, 20) to (50, 24). The insert's colour is -1,
    // so the shaft takes TREES' green.
    EXPECT_TRUE(near(50, 22, 0x00FF00u)) << "turned a quarter, the layer's colour";
    EXPECT_FALSE(near(52, 20.5, 0x00FF00u));
    EXPECT_EQ(arrow.layersSeen.back(), "TREES") << "bylayer names no layer: the entity's own";
    // A block missing from the table draws nothing.
    kvr::plan::PictureBox empty(50, 50);
    // An unknown block name draws nothing, and neither does a null block table.
    Lib_DWGImport::Draw_CAD_Insert(&empty, "Nothing", "INSERT2B", 1, 1, 0, 0, 1, 1, 1, "", -1, 0, true, true, true,
                                   true, &blocks, &entities);
    Lib_DWGImport::Draw_CAD_Insert(&empty, "Arrow", "INSERT2B", 1, 1, 0, 0, 1, 1, 1, "", -1, 0, true, true, true,
                                   true, nullptr, &entities);
    EXPECT_EQ(countColour(empty.image(), Red), 0);
}

TEST(CadBlockInserts, NestedAndBlackWithoutRecord) {
    cadtest::TestBlockTable blocks;
    cadtest::TestBlock& inner = blocks.make("Inner");
    Mod_DWG seg = cadtest::entity("LINE", "1", {0, 2}, {0, 0});
    seg.p_Colour = int32_t(Blue);
    inner.entities.push_back(seg);
    cadtest::TestBlock& outer = blocks.make("Outer");
    // Inserts Inner at (10, 0) with scale 2. The second copy points at Outer itself, and the call
    // must return despite it.
    Mod_DWG ins = cadtest::entity("INSERT", "2");
    ins.setP_Block("Inner");
    ins.p_X1 = 10, ins.p_Y1 = 0, ins.setP_Scale_X(2), ins.setP_Scale_Y(2);
    outer.entities.push_back(ins);
    outer.entities.push_back(ins);
    outer.entities.back().setP_Block("Outer");  // places itself
    kvr::plan::PictureBox pic(200, 200);
    pic.Scale(0, 100, 100, 0);
    // Outer at (20, 50), with no entity table. Inner's line (0, 0)-(2, 0) becomes (10, 0)-(14, 0)
    // inside Outer, which is (30, 50)-(34, 50) on the plan. So x 32 is drawn in black and x 36 is
    // not drawn.
    Lib_DWGImport::Draw_CAD_Insert(&pic, "outer", "INSERT9", 20, 50, 0, 0, 1, 1, 1, "", -1, 0, true, true, true, true,
                                   &blocks, nullptr);
    const QImage& img = pic.image();
    EXPECT_EQ(bgr(img, int(pic.toPixelX(32)), int(pic.toPixelY(50))), 0u) << "black without a record";
    EXPECT_NE(bgr(img, int(pic.toPixelX(36)), int(pic.toPixelY(50))), 0u);
}

}  // namespace

#include "ThreeDRendStringLineSections.h"

namespace {

// A string line coded from a CAD entity is crossed by the section with the
// definition its linetype resolves to.
TEST(CadFeatureCodes, SectionsCrossCadLines) {
    kvr::PagedArray<double> X{0}, Y{0}, Z{0};
    for (auto* a : {&X, &Y, &Z}) a->ensureElement(2);
    // Two points 10 apart, north to south, at x 500000, with heights 10 and 20.
    X[1] = 500000, Y[1] = 6000000 - 5, Z[1] = 10;
    X[2] = 500000, Y[2] = 6000000 + 5, Z[2] = 20;
    kvr::PagedArray<feature_Render::LineFeatureItem> items{0};
    items.ensureElement(2);
    for (int i = 1; i <= 2; ++i) {
        // Both points carry the CAD index and the same code; StartFlag begins the line at point 1.
        items[i].DefIndex = feature_Render::CadLineIndex;
        items[i].PointNumber = i;
        items[i].Suffix = "CAD_LINE_1F3A";
        items[i].StartFlag = i == 1;
    }
    FeatFile::LineFeatureDefTable defs(3);
    defs[2].Code = "WALL";
    Lib_CADLayers::EntityTable entities;
    entities.put("LINE1F3A", record("DASHED", 1, "WALLS", 0));
    // The entity record points at definition 2, whose code is "WALL".
    entities.find("LINE1F3A")->Index = 2;
    ThreeDRend::StringLineModel m{X, Y, Z, 2, items, 2, defs, 2, {}};
    std::vector<ThreeDRend::StringLineHit> hits;
    // An east-west section along y 6000000, crossing the line halfway between the points.
    ThreeDRend::takeSections(499990, 6000000, 500010, 6000000, m, {}, hits);
    EXPECT_TRUE(hits.empty()) << "without the CAD index the line is not crossed";
    // The model resolves CAD items only through this callback, which hands them to
    // Return_LineIndex.
    m.cadLineIndex = [&](feature_Render::LineFeatureItem& it) {
        return Lib_DWGImport::Return_LineIndex(defs, it, &entities);
    };
    ThreeDRend::takeSections(499990, 6000000, 500010, 6000000, m, {}, hits);
    ASSERT_EQ(hits.size(), 1u);
    // Halfway between heights 10 and 20 gives 15. The label is the definition's code followed by
    // the item's code.
    EXPECT_NEAR(hits[0].z, 15, 1e-9);
    EXPECT_EQ(hits[0].label, "WALLCAD_LINE_1F3A");
}

}  // namespace

#include "CadBlockTableView.h"
#include "CadEntityBlockDrawing.h"
#include "CadXmlCache.h"
#include "TestSupport.h"

namespace {

// Counts the inserts drawn by the CAD drawing's plan inserts.
class CountedInserts final : public feature_Render::CadBlockInserts {
public:
    // Passes every call on to the plan inserts and records each drawn insert's entity key, in
    // order.
    explicit CountedInserts(Lib_DWGImport::PlanCadBlockInserts& inner) : inner_(inner) {}
    bool isBlock(int32_t definition, const FeatFile::PointFeatureDef& def) const override {
        return inner_.isBlock(definition, def);
    }
    void drawInsert(kvr::ui::DrawingSurface* target, const feature_Render::CadInsertRequest& insert) override {
        drawn.push_back(insert.entityKey);
        inner_.drawInsert(target, insert);
    }
    bool insertExtents(const feature_Render::CadInsertRequest& insert, double& minX, double& maxX, double& minY,
                       double& maxY) const override {
        return inner_.insertExtents(insert, minX, maxX, minY, maxY);
    }
    std::vector<std::string> drawn;

private:
    Lib_DWGImport::PlanCadBlockInserts& inner_;
};

// The tables of the sample drawing's CAD cache, read as the background model
// reads a model's cache: a small model's "CAD_"-coded points drawn in plan
// as the cache's blocks (KERBSET: a line (1,2)-(4,5) and a polyline (0,0),
// (5,5), (10,0); KERBPAIR: KERBSET at (0,0) and, a quarter turned, at
// (20,0)), each at its position, rotation and scale, shown and hidden by the
// layer of its insert entity. Inserts of KERBSET whose extents miss the
// view are not drawn, one whose point lies outside but whose block reaches
// in is; KERBPAIR's extents leave out its nested blocks, so it is drawn
// wherever it lies.
TEST(CadBlockInserts, PointFeaturesDrawnAsTheBlocksOfTheSampleCache) {
    std::optional<Lib_DWGImport::BlockTable> blocks;
    std::optional<Lib_DWGImport::LinetypeTable> linetypes;
    std::optional<Lib_CADLayers::EntityTable> entities;
    Lib_DWGImport::registerCadEntityDrawing();
    // Reads the sample cache into the three tables, which start empty here.
    Lib_DWGImport::Read_CAD_Cache((kvr::test::samplesFolder() / "job" / "Coord" / "site.CAD").string(), blocks,
                                  linetypes, entities);
    ASSERT_TRUE(blocks && entities);
    ASSERT_TRUE(blocks->find("KERBSET") && blocks->find("KERBPAIR"));
    // The count is taken before the insert records are added below.
    EXPECT_EQ(entities->size(), 16u);
    // The cache keeps no definition numbers; whoever ties a block to a
    // point definition sets them.
    blocks->find("KERBSET")->Index = 1;
    blocks->find("KERBPAIR")->Index = 2;
    // The inserts' own entity records, as the drawing's conversion files them.
    for (const char* handle : {"1A", "1B", "1C", "1D", "1E", "2A", "2B"}) {
        // Each insert's record is red on KERB, except 1C, which sits on the hidden layer HIDDENL.
        Lib_CADLayers::CAD_Layer_Data r = record("", int32_t(Red), std::string(handle) == "1C" ? "HIDDENL" : "KERB");
        r.layerName = std::string(handle) == "1C" ? "Hidden L" : "Kerb";
        entities->put(std::string("INSERT") + handle, r);
    }
    Lib_CADLayers::CadLayerTable.emplace();
    Lib_CADLayers::CadLayerTable->put("KERB", {.Name = "Kerb", .Colour = int32_t(Red), .Visible = true});
    Lib_CADLayers::CadLayerTable->put("HIDDENL", {.Name = "Hidden L", .Visible = false});

    FeatFile::PointFeatureDefTable defs(3);
    defs[1].Code = "KS";
    defs[1].CodeReference = "CAD_KERBSET";
    defs[2].Code = "KP";
    defs[2].CodeReference = "CAD_KERBPAIR";
    for (int d = 1; d <= 2; ++d) defs[size_t(d)].Use = true, defs[size_t(d)].CadBlockFlag = -1;
    kvr::PagedArray<feature_Render::PointFeatureItem> items;
    kvr::PagedArray<double> eastings, northings;
    auto add = [&](int n, int def, double x, double y, float rotation, float scale, const char* code) {
        items.ensureElement(n), eastings.ensureElement(n), northings.ensureElement(n);
        eastings[n] = x, northings[n] = y;
        auto& it = items[n];
        it.DefIndex = def, it.PointNumber = n, it.Width = scale, it.Height = scale, it.Rotation = rotation;
        it.Suffix = code;
    };
    add(1, 1, 100, 100, 0, 2, "CAD_KERBSET_1A");    // twice the size
    add(2, 1, 200, 100, 90, 1, "CAD_KERBSET_1B");   // a quarter turn
    add(3, 1, 150, 200, 0, 1, "CAD_KERBSET_1C");    // on a hidden layer
    add(4, 1, 5000, 5000, 0, 1, "CAD_KERBSET_1D");  // far outside the view
    add(5, 1, -5, 150, 0, 1, "CAD_KERBSET_1E");     // its point outside, its polyline inside
    add(6, 2, -25, 250, 0, 2, "CAD_KERBPAIR_2A");   // its point outside, its second kerb set inside
    add(7, 2, 5000, 0, 0, 1, "CAD_KERBPAIR_2B");    // wholly outside, extents not known
    const std::optional<Lib_CADLayers::LayerTable> layers = Lib_CADLayers::CadLayerTable;
    const feature_Render::CadEntityLayers entityLayers = Lib_DWGImport::CadEntityLayersOf(*entities);
    Lib_DWGImport::BlockTableView view(&*blocks);
    Lib_DWGImport::PlanCadBlockInserts plan(&view, &*entities);
    CountedInserts inserts(plan);
    feature_Render::PointFeaturePlanSources sources;
    sources.pointDefs = &defs;
    sources.items = &items;
    sources.itemCount = 7;
    sources.eastings = &eastings;
    sources.northings = &northings;
    sources.cadInserts = &inserts;
    sources.entities = &entityLayers;
    sources.layers = &layers;
    kvr::BearingFormat = 0;  // rotations in degrees
    PlanDrawContext.viewMinX = 0, PlanDrawContext.viewMinY = 0, PlanDrawContext.viewMaxX = 300,
    PlanDrawContext.viewMaxY = 300;
    kvr::plan::PictureBox pic(600, 600);
    pic.Scale(0, 300, 300, 0);
    feature_Render::drawPointFeatures(&pic, sources);
    // 1C is left out because its layer is hidden, and 1D because its extents miss the view. 2B is
    // drawn although it lies wholly outside, since KERBPAIR's extents are not known.
    EXPECT_EQ(inserts.drawn, (std::vector<std::string>{"INSERT1A", "INSERT1B", "INSERT1E", "INSERT2A", "INSERT2B"}));
    const QImage& img = pic.image();
    // Looks for any non-white pixel in the 3 by 3 square around the point.
    auto inked = [&](double x, double y) {
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                if (bgr(img, int(pic.toPixelX(x)) + dx, int(pic.toPixelY(y)) + dy) != 0xFFFFFFu) return true;
        return false;
    };
    struct Probe {
        const char* what;
        double x, y;
        bool inked;
    };
    // Each probe is block coordinates, turned, scaled and then moved. For 1B at (200, 100), (5, 5)
    // turns to (-5, 5), giving (195, 105). For 1E at (-5, 150), the polyline's (7.5, 2.5) gives
    // (2.5, 152.5). For 2A at (-25, 250) with scale 2, (20, 10) doubles to (40, 20), giving (15,
    // 270).
    const Probe probes[] = {
        {"scaled polyline's apex (5,5)x2", 110, 110, true},
        {"scaled polyline's end (10,0)x2", 120, 100, true},
        {"scaled line's middle (2.5,3.5)x2", 105, 107, true},
        {"the unscaled end is empty", 110, 100, false},
        {"turned polyline's apex (-5,5)", 195, 105, true},
        {"turned polyline's end (0,10)", 200, 110, true},
        {"unturned end is empty", 210, 100, false},
        {"hidden layer's apex", 155, 205, false},
        {"the polyline reaching in from outside", 2.5, 152.5, true},
        {"pair's turned set: its end (20,0)+(0,10), x2", 15, 270, true},
        {"pair's turned set: its apex (15,5), x2", 5, 260, true},
    };
    for (const Probe& p : probes) EXPECT_EQ(inked(p.x, p.y), p.inked) << p.what;
    Lib_CADLayers::CadLayerTable.reset();
}

// The program's CAD tables, as "CAD_" codes read them, are the cache's:
// a code resolves through whatever block and linetype tables the program
// holds at the time, read again or not there at all.
TEST(CadFeatureCodes, ProgramTablesAreTheCachesTables) {
    // The blocks and linetypes are removed first, so the program's tables report null.
    Lib_DWGImport::registerProgramCadTables();
    Lib_DWGImport::CadBlockTable.reset();
    Lib_DWGImport::CadLinetypeTable.reset();
    EXPECT_EQ(Lib_DWGImport::programCadTables().blocks, nullptr);
    EXPECT_EQ(Lib_DWGImport::programCadTables().linetypes, nullptr);
    Lib_DWGImport::Read_CAD_Cache((kvr::test::samplesFolder() / "job" / "Coord" / "site.CAD").string(),
                                  Lib_DWGImport::CadBlockTable, Lib_DWGImport::CadLinetypeTable,
                                  Lib_DWGImport::CadEntityTable);
    // The mixed-case code still finds KERBPAIR, whose index 3 makes point definition 3 a block
    // definition.
    Lib_DWGImport::CadBlockTable->find("KERBPAIR")->Index = 3;
    FeatFile::LineFeatureDefTable lines(2);
    FeatFile::PointFeatureDefTable points(4);
    const auto resolver = Lib_DWGImport::makeProgramCadResolver(lines, points);
    int32_t point = 0;
    bool isLine = true;
    EXPECT_TRUE(resolver->resolve("CAD_KerbPair_7F", point, isLine));
    EXPECT_EQ(point, 3);
    EXPECT_FALSE(isLine);
    EXPECT_EQ(points[3].CadBlockFlag, -1);
    // KERBSET keeps index 0, so its code resolves to nothing.
    EXPECT_FALSE(resolver->resolve("CAD_KERBSET_7F", point, isLine)) << "a block with no definition";
    const Lib_DWGImport::CadCodeTables t = Lib_DWGImport::programCadTables();
    ASSERT_NE(t.blocks, nullptr);
    EXPECT_EQ(t.blocks->count(), 2u);
    // The linetype view is the program's own table, not a copy of it.
    EXPECT_EQ(t.linetypes, &*Lib_DWGImport::CadLinetypeTable);
    // Read again: the same view finds the new blocks.
    Lib_DWGImport::Read_CAD_Cache((kvr::test::samplesFolder() / "job" / "Coord" / "site.CAD").string(),
                                  Lib_DWGImport::CadBlockTable, Lib_DWGImport::CadLinetypeTable,
                                  Lib_DWGImport::CadEntityTable);
    // The view held from before reads the newly read table, where KERBPAIR's index is back to 0.
    EXPECT_EQ(t.blocks->blockByKey("KERBPAIR")->Index(), 0);
    Lib_DWGImport::CadBlockTable.reset();
    Lib_DWGImport::CadLinetypeTable.reset();
    Lib_DWGImport::CadEntityTable.reset();
    // Clears every program CAD table, so later tests start without them.
    Lib_DWGImport::setProgramCadTables({}, {});
}

}  // namespace
