// The entity dispatcher against a fake drawing: every row of the dispatch as
// a table of cases (which class names are taken, under which condition,
// which get a style entry), and what is taken agreeing with the tables:
// rejected records, repeated and missing handles, layers the layer list
// does not take, error 430, an error in a converter answered with Retry or
// with Leave.
#include <gtest/gtest.h>

#include <map>

#include "CadEntityData.h"
#include "CadXmlCache.h"
#include "ReadBlockEntities.h"
#include "RtError.h"
#include "RtText.h"
#include "TestSupport.h"

namespace {

using namespace Lib_DWGImport;
using kvr::cad::CadEntity;

CadEntity entity(const std::string& cls, const std::string& type, const std::string& handle,
                 const std::string& layer = "Walls") {
    CadEntity e;
    e.className = cls;
    e.type = type;
    e.handle = handle;
    e.layer = layer;
    e.linetype = "DASHED";
    e.line = 10;
    return e;
}

// Converters that fill the kind their class gives (a hatch fills nothing)
// and note each call; `fail` makes the next call of a class raise.
struct FakeConverters {
    // The table handed to ReadBlockEntities through BlockReadOptions::converters. With no table
    // set, as at 250, the program's own converters are used.
    CadConverterTable table;
    // Class names in the order their converters were called, including calls that raise. This lets
    // a test count a retried call twice and check that each entity went to the converter of its
    // own class.
    std::vector<std::string> calls;
    // Per class, how many of the next calls still raise. A class never set reads as 0 through
    // operator[], so it never fails.
    std::map<std::string, int> failures;
    FakeConverters() {
        // Each class maps to the KeyType its converter writes. An empty kind (the hatch) makes the
        // converter return false without filling the record. Converters are registered for
        // AcDbView, AcDbWipeout and the lower-case "acdbline", yet their rows expect no record, so
        // being in this table is not enough to be taken.
        const std::map<std::string, std::string> kinds = {
            {"AcDbPoint", "POINT"},         {"AcDbAttributeDefinition", "ATTDEF"}, {"AcDbText", "TEXT"},
            {"AcDbMText", "TEXT"},          {"AcDbAttribute", "TEXT"},             {"AcDbCircle", "CIRCLE"},
            {"AcDbSpline", "SPLINE"},       {"AcDb3dPolyline", "POLYLINE"},        {"AcDb2dPolyline", "POLYLINE"},
            {"AcDbPolyline", "POLYLINE"},   {"AcDbFace", "FACE"},                  {"AcDbHatch", ""},
            {"AcDbLine", "LINE"},           {"AcDbEllipse", "ELLIPSE"},            {"AcDbArc", "ARC"},
            {"AcDbBlockReference", "INSERT"}, {"AcDbDimension", "INSERT"},         {"AcDbViewport", "VIEWPORT"},
            {"AcDbView", "VIEW"},           {"AcDbWipeout", "WIPEOUT"},            {"acdbline", "LINE"}};
        // cls and kind are captured by copy, so each closure keeps its own strings after the local
        // map is gone. `this` is captured so that calls and failures of this very object are
        // updated; the object is used in place and never copied.
        for (const auto& [cls, kind] : kinds)
            table.add(cls, [this, cls = cls, kind = kind](Mod_DWG& r, const CadConversionInput& in) {
                calls.push_back(cls);
                // The raise comes before anything is written. A failed call therefore fills no
                // record and adds nothing to Count_line, which is why a retried step counts once
                // at 229.
                if (failures[cls] > 0) {
                    --failures[cls];
                    kvr::rt::raise(kvr::rt::InvalidCall, "converter failed");
                }
                // Returning false is a rejection: the hatch row expects no record and no count,
                // though its layer is still numbered.
                if (kind.empty()) return false;
                r.KeyType = kind;
                // The record's handle is the import handle followed by the entity's handle. For
                // example, "B7" + "2A" gives "B72A", as checked at 116.
                r.setHandle(in.importHandle + in.entity->handle);
                r.p_LayerName = in.layerName;
                r.p_LayerNo = in.layerNo;
                r.p_Colour = in.colour;
                // Every kind adds to Count_line, so the tests can compare Count_line with the
                // number of entities taken, whatever their kind.
                if (in.counts) ++in.counts->Count_line;
                return true;
            });
    }
};

// Owns every table the walk writes into. view() hands out references and pointers, so a Tables
// must outlive each ReadBlockEntities call that uses its view.
struct Tables {
    RecordTable records;
    CadEntityCounts counts;
    CadReaderLayers layers;
    // Engaged with an empty table, so style entries can be added. It is passed by the address of
    // the optional.
    std::optional<Lib_CADLayers::EntityTable> styles{Lib_CADLayers::EntityTable{}};
    BlockTable blocks;
    // TREE holds a count of 2 and EMPTY is default-built. The rows expect inserts of "tree" and
    // "Tree" to be stored, a dimension of EMPTY to be refused, and one of the absent "OAK" to be
    // refused too.
    Tables() {
        DWG_Block_Module tree;
        tree.p_Count = 2;
        blocks.addFirst("TREE", std::move(tree));
        blocks.addFirst("EMPTY", DWG_Block_Module{});
    }
    BlockReadTables view() { return {records, counts, layers, &styles, &blocks, nullptr}; }
};

// Aggregate order for the rows below: name, cls, type, blockRef, text, arcs, ellipses, stored,
// styled. text, arcs and ellipses feed importText, arcOption and ellipseOption.
struct Row {
    std::string name;
    std::string cls, type, blockRef;
    bool text = true;
    int16_t arcs = 2, ellipses = 2;
    bool stored, styled;
};

class DispatchRows : public ::testing::TestWithParam<Row> {};

TEST_P(DispatchRows, TakeTheirClassesUnderTheirConditions) {
    const Row& row = GetParam();
    // Each row runs at top level (empty handle) and inside the block "B7". Only the top-level run
    // may add a style entry.
    for (const std::string blockHandle : {"", "B7"}) {
        FakeConverters fake;
        Tables t;
        BlockReadOptions o;
        o.converters = &fake.table;
        o.importText = row.text;
        o.arcOption = row.arcs;
        o.ellipseOption = row.ellipses;
        CadEntity e = entity(row.cls, row.type, "2A");
        e.blockRef = row.blockRef;
        // Only entity is handle "2A", so taken is 1 or 0.
        const int32_t taken = ReadBlockEntities("site.dxf", {e}, t.view(), o, blockHandle);
        EXPECT_EQ(taken, row.stored ? 1 : 0);
        EXPECT_EQ(t.records.size(), row.stored ? 1u : 0u);
        EXPECT_EQ(t.counts.Count_line, row.stored ? 1 : 0);
        // The layer is numbered whether or not a record is made.
        ASSERT_EQ(t.layers.count(), 1);
        // Layer numbers start at 1, and the name is held upper-cased: "Walls" becomes "WALLS".
        EXPECT_EQ(t.layers.layers()[1].Name, "WALLS");
        if (row.stored) {
            const Mod_DWG& r = t.records.items()[0].second;
            EXPECT_EQ(r.Handle(), blockHandle + "2A");
            EXPECT_EQ(r.FileName(), "site.dxf");
            EXPECT_EQ(r.p_LayerName, "WALLS");
            EXPECT_EQ(r.p_LayerNo, 1);
        }
        // Style entries for top-level records of the styled rows only.
        EXPECT_EQ(t.styles->size(), row.styled && blockHandle.empty() ? 1u : 0u) << blockHandle;
        if (t.styles->size() == 1) EXPECT_EQ(t.styles->items()[0].second.LineType, "DASHED");
    }
}

// Text-like rows depend on importText, arcs and ellipses on their option being non-zero. Points
// and texts are stored without a style entry.
INSTANTIATE_TEST_SUITE_P(
    EveryRow, DispatchRows,
    ::testing::Values(
        Row{"Point", "AcDbPoint", "POINT", "", true, 2, 2, true, false},
        Row{"AttDef", "AcDbAttributeDefinition", "ATTDEF", "", true, 2, 2, true, false},
        Row{"AttDefNoText", "AcDbAttributeDefinition", "ATTDEF", "", false, 2, 2, false, false},
        Row{"Text", "AcDbText", "TEXT", "", true, 2, 2, true, false},
        Row{"MText", "AcDbMText", "MTEXT", "", true, 2, 2, true, false},
        Row{"MTextNoText", "AcDbMText", "MTEXT", "", false, 2, 2, false, false},
        Row{"Attribute", "AcDbAttribute", "ATTRIB", "", true, 2, 2, true, false},
        Row{"Circle", "AcDbCircle", "CIRCLE", "", true, 2, 2, true, true},
        Row{"Spline", "AcDbSpline", "SPLINE", "", true, 2, 2, true, true},
        Row{"Polyline3d", "AcDb3dPolyline", "POLYLINE", "", true, 2, 2, true, true},
        Row{"Polyline2d", "AcDb2dPolyline", "POLYLINE", "", true, 2, 2, true, true},
        Row{"LightPolyline", "AcDbPolyline", "LWPOLYLINE", "", true, 2, 2, true, true},
        Row{"Face", "AcDbFace", "3DFACE", "", true, 2, 2, true, true},
        Row{"HatchRejected", "AcDbHatch", "HATCH", "", true, 2, 2, false, false},
        Row{"Line", "AcDbLine", "LINE", "", true, 2, 2, true, true},
        Row{"Ellipse", "AcDbEllipse", "ELLIPSE", "", true, 2, 2, true, true},
        Row{"EllipseOptionZero", "AcDbEllipse", "ELLIPSE", "", true, 2, 0, false, false},
        Row{"Arc", "AcDbArc", "ARC", "", true, 2, 2, true, true},
        Row{"ArcOptionZero", "AcDbArc", "ARC", "", true, 0, 2, false, false},
        Row{"InsertOfHeldBlock", "AcDbInsert", "INSERT", "tree", true, 2, 2, true, true},
        Row{"BlockReference", "AcDbBlockReference", "INSERT", "Tree", true, 2, 2, true, true},
        Row{"DimensionOfEmptyBlock", "AcDbDimension", "DIMENSION", "EMPTY", true, 2, 2, false, false},
        Row{"InsertOfMissingBlock", "AcDbBlockReference", "INSERT", "OAK", true, 2, 2, false, false},
        Row{"Viewport", "AcDbViewport", "VIEWPORT", "", true, 2, 2, true, true},
        Row{"View", "AcDbView", "VIEW", "", true, 2, 2, false, false},
        Row{"Wipeout", "AcDbWipeout", "WIPEOUT", "", true, 2, 2, false, false},
        Row{"NameInOtherCase", "acdbline", "LINE", "", true, 2, 2, false, false}),
    [](const auto& info) { return info.param.name; });

// Each case gives a colour index, a true colour (-1 for none) and the p_Colour expected. For
// example, true colour 0x102030 comes back byte-reversed as 0x302010 even under index 256. Index 7
// and true colour 0xFFFFFF both give 0, white as black. Index 256 with no true colour stays -1.
// Index -1 gives the same 0x0000FF as index 1.
TEST(Dispatch, ColoursAreByLayerTrueColourInOurByteOrderAndWhiteAsBlack) {
    struct Case {
        int16_t index;
        int32_t trueColour;
        int32_t expected;
    };
    for (const Case& c : {Case{256, -1, -1}, Case{7, -1, 0}, Case{1, -1, 0x0000FF}, Case{5, -1, 0xFF0000},
                          Case{256, 0x102030, 0x302010}, Case{1, 0xFFFFFF, 0}, Case{0, -1, 0}, Case{-1, -1, 0x0000FF}}) {
        FakeConverters fake;
        Tables t;
        BlockReadOptions o;
        o.converters = &fake.table;
        CadEntity e = entity("AcDbLine", "LINE", "1");
        e.colourNumber = c.index;
        e.trueColour = c.trueColour;
        ReadBlockEntities("d.dxf", {e}, t.view(), o);
        ASSERT_EQ(t.records.size(), 1u);
        EXPECT_EQ(t.records.items()[0].second.p_Colour, c.expected) << c.index << " " << c.trueColour;
    }
    // A true colour wins over the by-layer index: 0xFF0000 comes back as 0x0000FF.
    EXPECT_EQ(Return_Colour_RGB({256, 0xFF0000}), 0x0000FF);
}

TEST(Dispatch, WhatIsTakenAgreesWithTheTables) {
    FakeConverters fake;
    Tables t;
    BlockReadOptions o;
    o.converters = &fake.table;
    // Holds two entities with handle A1, a hatch, a line with no handle on layer "0", and lines on
    // "$Temp" and "ByLayer". Four are expected to be taken: the first A1, the handleless line, A3
    // and A4.
    std::vector<CadEntity> es = {entity("AcDbPoint", "POINT", "A1"), entity("AcDbPoint", "POINT", "A1"),
                                 entity("AcDbHatch", "HATCH", "A2"), entity("AcDbLine", "LINE", "", "0"),
                                 entity("AcDbLine", "LINE", "A3", "$Temp"), entity("AcDbLine", "LINE", "A4", "ByLayer")};
    // The handleless line is keyed by its source line: 77 gives "#77".
    es[3].line = 77;
    const int32_t taken = ReadBlockEntities("site.dxf", es, t.view(), o);
    // The repeat is left out and reported with its line; the hatch gives nothing.
    EXPECT_EQ(taken, 4);
    EXPECT_EQ(int32_t(t.records.size()), taken);
    EXPECT_EQ(t.counts.Count_line, taken);
    ASSERT_EQ(kvr::test::ui().shown().size(), 1u);
    EXPECT_EQ(kvr::test::ui().shown()[0].text,
              "site.dxf: 1 entity repeats a handle already read (the first: handle A1 at line 10); it was left out.");
    // No record is stored under an empty key.
    for (const auto& [key, r] : t.records.items()) EXPECT_FALSE(key.empty());
    EXPECT_TRUE(t.records.contains("#77"));
    // Layers the list does not take give layer 0, not the layer before.
    EXPECT_EQ(t.records.find("A3")->p_LayerNo, 0);
    EXPECT_EQ(t.records.find("A4")->p_LayerNo, 0);
    // Two layers are numbered in all. A3 and A4 take layer 0, so "$Temp" and "ByLayer" are not
    // among them.
    EXPECT_EQ(t.layers.count(), 2);
}

// The Viewport class is given the type LINE. The message box is answered with Abort, yet the walk
// goes on to the next entity and stores L1. Exactly one box is shown, under the title checked
// below.
TEST(Dispatch, AnEntityWithoutTheViewOfItsKindIsToldAndTheWalkGoesOn) {
    FakeConverters fake;
    Tables t;
    BlockReadOptions o;
    o.converters = &fake.table;
    kvr::test::ui().queueAnswer(kvr::ui::vbAbort);  // whatever the answer, 430 goes on
    const int32_t taken = ReadBlockEntities(
        "d.dxf", {entity("AcDbViewport", "LINE", "V1"), entity("AcDbLine", "LINE", "L1")}, t.view(), o);
    EXPECT_EQ(taken, 1);
    EXPECT_TRUE(t.records.contains("L1"));
    ASSERT_EQ(kvr::test::ui().shown().size(), 1u);
    EXPECT_EQ(kvr::test::ui().shown()[0].title, "Error in Importing a DXF file - Read Blocks from File");
}

// First block: the line's converter fails once and Retry is answered. The converter is called
// twice, but only one record and one count remain. Second block: the circle fails and Abort is
// answered. The walk stops there, L2 is never read, and the return equals what was stored before
// the failure.
TEST(Dispatch, ARetriedStepCountsOnceAndALeftWalkReturnsWhatItStored) {
    {
        FakeConverters fake;
        fake.failures["AcDbLine"] = 1;
        Tables t;
        BlockReadOptions o;
        o.converters = &fake.table;
        kvr::test::ui().queueAnswer(kvr::ui::vbRetry);
        EXPECT_EQ(ReadBlockEntities("d.dxf", {entity("AcDbLine", "LINE", "L1")}, t.view(), o), 1);
        EXPECT_EQ(t.counts.Count_line, 1);
        EXPECT_EQ(fake.calls.size(), 2u);
    }
    {
        FakeConverters fake;
        fake.failures["AcDbCircle"] = 1;
        Tables t;
        BlockReadOptions o;
        o.converters = &fake.table;
        kvr::test::ui().queueAnswer(kvr::ui::vbAbort);
        const int32_t taken = ReadBlockEntities(
            "d.dxf", {entity("AcDbLine", "LINE", "L1"), entity("AcDbCircle", "CIRCLE", "C1"), entity("AcDbLine", "LINE", "L2")},
            t.view(), o);
        EXPECT_EQ(taken, 1);
        EXPECT_EQ(int32_t(t.records.size()), taken);
        EXPECT_EQ(t.counts.Count_line, 1);
    }
}

// No converter table is set, so the program's converters run. They count by kind: one in
// Count_line, one in Count_Insertions. The insert of the absent block "NONE" gives no record, so 2
// of 3 are taken.
TEST(Dispatch, TheProgramsConvertersFillRealRecordsAndInsertsNeedTheirBlock) {
    Tables t;
    BlockReadOptions o;
    CadEntity line = entity("AcDbLine", "LINE", "L1");
    line.start = {1, 2, 3}, line.end = {4, 6, 3};
    line.box.add(line.start), line.box.add(line.end);
    CadEntity insert = entity("AcDbBlockReference", "INSERT", "I1");
    insert.blockRef = "TREE";
    CadEntity missing = insert;
    missing.handle = "I2", missing.blockRef = "NONE";
    EXPECT_EQ(ReadBlockEntities("d.dxf", {line, insert, missing}, t.view(), o), 2);
    EXPECT_EQ(t.records.find("L1")->KeyType, "LINE");
    EXPECT_EQ(t.records.find("I1")->p_Block(), "TREE");
    EXPECT_EQ(t.counts.Count_line, 1);
    EXPECT_EQ(t.counts.Count_Insertions, 1);
}

TEST(Dispatch, EachRecordTakesItsOwnLayerAndLinetypeHoweverTheyRunAndChange) {
    // More layers and linetypes than the walk keeps at hand, met in runs and
    // alternately, through the program's converters, in a drawing walk
    // noting its styles and in one making them at once: every record and
    // style entry holds its own entity's layer and linetype.
    std::vector<CadEntity> entities;
    for (int i = 0; i < 240; ++i) {
        // The first 120 change layer at almost every entity; the last 120 run in fives. For
        // example, i = 13 gives (91 + 1) % 20 = 12, and i = 130 gives 26 % 20 = 6. Odd layers end
        // in "a" and even ones in "B", so upper-casing is tested.
        const int layer = i < 120 ? (i * 7 + i / 13) % 20 : (i / 5) % 20;
        // Linetypes run in threes for the first half and change every entity after. Index 20 gives
        // an empty linetype (i = 60 gives 20 % 21 = 20).
        const int linetype = i < 120 ? (i / 3) % 21 : (i * 11) % 21;
        // Every fourth entity (i % 4 == 3) is a circle, and the rest are lines.
        CadEntity e = entity(i % 4 == 3 ? "AcDbCircle" : "AcDbLine", i % 4 == 3 ? "CIRCLE" : "LINE",
                             "H" + std::to_string(i), "Layer-" + std::to_string(layer) + (layer % 2 ? "a" : "B"));
        e.linetype = linetype == 20 ? "" : "Dash" + std::to_string(linetype) + "x";
        // Circles read position and radius, lines read start and end. Both are filled so either
        // converter has what it needs.
        e.start = {double(i), 1, 2}, e.end = {double(i) + 1, 2, 2}, e.position = e.start, e.radius = 1;
        e.box.add(e.start), e.box.add(e.end);
        entities.push_back(std::move(e));
    }
    // In the first pass, style entries are made during the walk. In the second, styles are only
    // noted during the walk and turned into entries afterwards by addNotedStyles. Both must give
    // the same entries.
    for (const bool noted : {false, true}) {
        Tables t;
        std::vector<CadStyleNote> notes;
        BlockReadTables tables = t.view();
        if (noted) tables.styleNotes = &notes;
        EXPECT_EQ(ReadBlockEntities("d.dxf", entities, tables, BlockReadOptions{}), int32_t(entities.size()));
        if (noted) addNotedStyles(t.records, notes, t.styles);
        std::map<std::string, std::string> styleLinetypes;
        for (const auto& [key, d] : t.styles->items()) styleLinetypes[d.Handle] = d.LineType;
        for (const CadEntity& e : entities) {
            const Mod_DWG* r = t.records.find(e.handle);
            ASSERT_TRUE(r) << e.handle;
            // The record holds the upper-cased name, and its layer key is built from the name as
            // written.
            EXPECT_EQ(r->p_LayerName.str(), kvr::rt::UCase(e.layer)) << e.handle;
            EXPECT_EQ(r->p_LayerKey.str(), Lib_CADLayers::GenerateLayerKey(e.layer)) << e.handle;
            ASSERT_GT(r->p_LayerNo, 0) << e.handle;
            EXPECT_EQ(t.layers.layers()[size_t(r->p_LayerNo)].Name, kvr::rt::UCase(e.layer)) << e.handle;
            // The record's linetype is upper-cased, while the style entry keeps the linetype as
            // written.
            EXPECT_EQ(r->p_Linetype.str(), kvr::rt::UCase(e.linetype)) << e.handle;
            EXPECT_EQ(styleLinetypes[e.handle], e.linetype) << e.handle << (noted ? " noted" : "");
        }
    }
    // Converters reading the layer's name as the list holds it.
    FakeConverters fake;
    Tables t;
    BlockReadOptions o;
    o.converters = &fake.table;
    EXPECT_EQ(ReadBlockEntities("d.dxf", entities, t.view(), o), int32_t(entities.size()));
    for (const CadEntity& e : entities)
        EXPECT_EQ(t.records.find(e.handle)->p_LayerName.str(), kvr::rt::UCase(e.layer)) << e.handle;
}

TEST(Dispatch, NamesAlikeButForTheirLaterBytesAreToldApart) {
    // Layers, linetypes and classes whose names share their length and
    // first bytes, differing only further on (past the 8th byte, past the
    // 16th), more of them than the walk keeps at hand: every record holds
    // its own entity's layer and linetype, and every entity goes to the
    // converter of its own class.
    const std::vector<std::string> layers = {
        "SURVEY_LEVEL_01", "SURVEY_LEVEL_02", "SURVEY_LEVEL_10", "SURVEY_LEVEL_20", "SURVEY_L", "SURVEY_LE",
        "SURVEY_LEVEL_POINTS_NORTH_A", "SURVEY_LEVEL_POINTS_NORTH_B", "SURVEY_LEVEL_POINTS_SOUTH_A", "Survey_Level_01",
        "SURVEY_LEVEL_1", "SURVEY_LEVEL_2", "SURVEY_LEVEL_30", "SURVEY_LEVEL_31", "SURVEY_LEVEL_32", "SURVEY_LEVEL_33",
        "SURVEY_LEVEL_34", "SURVEY_LEVEL_35", "SURVEY_LEVEL_36", "SURVEY_LEVEL_37"};
    const std::vector<std::string> linetypes = {"DASHDOT_A", "DASHDOT_B", "DASHDOTX", "DASHDOT_LONG_PATTERN_1",
                                                "DASHDOT_LONG_PATTERN_2", "DASHDOT_", "dashdot_a"};
    const std::vector<std::pair<std::string, std::string>> kinds = {
        {"AcDb2dPolyline", "POLYLINE"}, {"AcDb3dPolyline", "POLYLINE"}, {"AcDbText", "TEXT"},
        {"AcDbMText", "MTEXT"},         {"AcDbLine", "LINE"},           {"AcDbPolyline", "LWPOLYLINE"}};
    std::vector<CadEntity> entities;
    for (int i = 0; i < 300; ++i) {
        // Cycles through the six classes. For example, i = 7 gives (35 + 1) % 6 = 0,
        // AcDb2dPolyline. That class and AcDb3dPolyline differ only at their fifth byte.
        const auto& [cls, type] = kinds[size_t(i * 5 + i / 7) % kinds.size()];
        // "Survey_Level_01" upper-cases to the same name as "SURVEY_LEVEL_01", so the checks below
        // compare against the upper-cased form.
        CadEntity e = entity(cls, type, "A" + std::to_string(i), layers[size_t(i * 7 + i / 11) % layers.size()]);
        e.linetype = linetypes[size_t(i / 2 + i % 3) % linetypes.size()];
        entities.push_back(std::move(e));
    }
    FakeConverters fake;
    Tables t;
    BlockReadOptions o;
    o.converters = &fake.table;
    EXPECT_EQ(ReadBlockEntities("d.dxf", entities, t.view(), o), int32_t(entities.size()));
    // The fake rejects none of these kinds, so there is exactly one call per entity, in input
    // order.
    ASSERT_EQ(fake.calls.size(), entities.size());
    for (size_t i = 0; i < entities.size(); ++i) {
        const CadEntity& e = entities[i];
        EXPECT_EQ(fake.calls[i], e.className) << e.handle;
        const Mod_DWG* r = t.records.find(e.handle);
        ASSERT_TRUE(r) << e.handle;
        EXPECT_EQ(r->p_LayerName.str(), kvr::rt::UCase(e.layer)) << e.handle;
        ASSERT_GT(r->p_LayerNo, 0) << e.handle;
        EXPECT_EQ(t.layers.layers()[size_t(r->p_LayerNo)].Name, kvr::rt::UCase(e.layer)) << e.handle;
    }
    // The linetypes as the program's converters take them.
    std::vector<CadEntity> lines;
    // Lines only, through the program's converters (BlockReadOptions left default), with layer
    // index i*3 % 20 and linetype index (i*5 + i/9) % 7.
    for (int i = 0; i < 200; ++i) {
        CadEntity e = entity("AcDbLine", "LINE", "L" + std::to_string(i), layers[size_t(i * 3) % layers.size()]);
        e.linetype = linetypes[size_t(i * 5 + i / 9) % linetypes.size()];
        e.start = {double(i), 1, 2}, e.end = {double(i) + 1, 2, 2};
        e.box.add(e.start), e.box.add(e.end);
        lines.push_back(std::move(e));
    }
    Tables lt;
    EXPECT_EQ(ReadBlockEntities("d.dxf", lines, lt.view(), BlockReadOptions{}), int32_t(lines.size()));
    for (const CadEntity& e : lines) {
        const Mod_DWG* r = lt.records.find(e.handle);
        ASSERT_TRUE(r) << e.handle;
        EXPECT_EQ(r->p_Linetype.str(), kvr::rt::UCase(e.linetype)) << e.handle;
        EXPECT_EQ(r->p_LayerName.str(), kvr::rt::UCase(e.layer)) << e.handle;
    }
}

}  // namespace
