// Block references and dimensions from the hand-made drawing
// (tests/fixtures/cad/curves_texts_blocks.dxf): the cleaned block name, the
// unit factor, empty-block extents, attributes with their layers, typefaces,
// colours and keys; the block attribute record and its spot-height test in
// every locale; the reader's layer list; the drawing's layouts and text
// styles; and the CAD text converters fed the real attribute and font table.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "CadConverters.h"
#include "CadReaderLayers.h"
#include "CadTextTables.h"
#include "CadSource.h"
#include "DWG_Attributes.h"
#include "Lib_AutocadText.h"
#include "TestSupport.h"

using namespace Lib_DWGImport;
using kvr::cad::CadEntity;

namespace {

// The drawing's reader, its entities keyed by handle, and the font table built from the reader's
// text styles.
struct Drawing {
    kvr::cad::CadSource source;
    std::map<std::string, CadEntity> byHandle;
    CadFontTable fonts;
};

// This is built once and shared by every test. The entities are read before the font table is made
// from the styles.
const Drawing& drawing() {
    static const Drawing d = [] {
        Drawing d{kvr::cad::CadSource::open(kvr::test::fixture("cad/curves_texts_blocks.dxf").string()), {}, {}};
        d.source.read([&](const CadEntity& e) { d.byHandle.emplace(e.handle, e); });
        d.fonts = CadFontTable(d.source.styles());
        return d;
    }();
    return d;
}

struct Converted {
    Conversion outcome;
    Mod_DWG record;
    // This copies Count_Insertions from the counts of this one conversion.
    int32_t inserts = 0;
};

// Each call builds a fresh converter table, record table and counts, so nothing carries over from
// one conversion to the next. The fixed colour 0x123456 is what BlockReferenceWithAttributes
// expects to find in the record.
Converted convert(const CadEntity& e, CadReaderLayers* layers = nullptr) {
    CadConverterTable table;
    registerCadConverters(table);
    CadConversionInput in;
    in.entity = &e;
    in.layerName = e.layer;
    in.layerNo = 5;
    in.colour = 0x123456;
    in.fonts = &drawing().fonts;
    in.readerLayers = layers;
    CadEntityCounts counts;
    in.counts = &counts;
    RecordTable records;
    // The record is copied only when the entity was kept; a rejected entity leaves a default
    // record.
    Converted c{convertEntity(table, in, "blocks.dxf", records), {}, 0};
    if (c.outcome == Conversion::Kept) c.record = records.items().front().second;
    c.inserts = counts.Count_Insertions;
    return c;
}

// The attribute keys are listed in table order, which is the order the attributes were added.
std::vector<std::string> keysOf(const Mod_DWG& r) {
    std::vector<std::string> out;
    for (const auto& [key, a] : r.attributes().items()) out.push_back(key);
    return out;
}

}  // namespace

TEST(InsertConversion, BlockReferenceWithAttributes) {
    CadReaderLayers layers;
    // The reader's layer list is passed in so that attribute layers it has not seen yet are added
    // to it and numbered.
    const Converted k = convert(drawing().byHandle.at("I1"), &layers);
    ASSERT_EQ(k.outcome, Conversion::Kept);
    const Mod_DWG& r = k.record;
    EXPECT_EQ(r.KeyType, "INSERT");
    EXPECT_EQ(r.Handle(), "I1");
    EXPECT_EQ(k.inserts, 1);
    EXPECT_EQ(r.p_Block(), "TREE");
    EXPECT_EQ(r.p_X1, 300);
    EXPECT_EQ(r.p_Y1, 400);
    EXPECT_EQ(r.p_Scale_X(), 2);
    EXPECT_EQ(r.p_Scale_Z(), 1);
    EXPECT_NEAR(r.p_Rotation(), 30 * M_PI / 180, 1e-12);
    EXPECT_EQ(r.p_Unit(), 1);
    EXPECT_EQ(r.p_LayerName, "TREE LABELS");
    EXPECT_EQ(r.p_LayerKey, "TREELABELS");
    EXPECT_EQ(r.p_Colour, 0x123456);
    EXPECT_EQ(r.NoPoints, 0);
    EXPECT_LT(r.p_Min_X, r.p_Max_X);
    // Two attributes of the same tag and text: the second under the next
    // number after the count.
    EXPECT_EQ(keysOf(r), (std::vector<std::string>{"SPECIESOAK", "SPECIESOAK2", "LEVEL12.345"}));
    // Each attribute's key is its tag followed by its text, so tag SPECIES with text OAK gives
    // SPECIESOAK.
    const DWG_Attributes& oak = *r.attributes().find("SPECIESOAK");
    EXPECT_EQ(oak.AttName, "SPECIES");
    EXPECT_EQ(oak.Text, "OAK");
    EXPECT_EQ(oak.Layer(), "TREE LABELS");
    EXPECT_EQ(oak.LayerKey, "TREELABELS");
    // Layer numbers come from the reader's list: TREE LABELS is entered first, as number 1.
    EXPECT_EQ(oak.p_LayerNo, 1);
    EXPECT_EQ(oak.p_Font, "romans");
    EXPECT_EQ(oak.p_Size, 2.5);
    EXPECT_EQ(oak.p_Colour, 0x00FF00) << "green, by its layer";
    EXPECT_EQ(oak.Ip(0), 302);
    EXPECT_EQ(oak.Ip(1), 399);
    const DWG_Attributes& second = *r.attributes().find("SPECIESOAK2");
    EXPECT_EQ(second.p_LayerNo, 2) << "a layer met first here is added";
    EXPECT_EQ(second.Layer(), "KERB");
    EXPECT_EQ(second.p_Colour, 0) << "white is stored as 0";
    EXPECT_EQ(second.p_Font, "arial");
    EXPECT_EQ(r.attributes().find("LEVEL12.345")->p_Font, "Arial") << "no style: the default face";
    // Two layers were added: TREE LABELS, then KERB from the second attribute.
    EXPECT_EQ(layers.count(), 2);
    EXPECT_EQ(layers.layers()[2].Name, "KERB");
}

TEST(InsertConversion, NamesExtentsUnitsAndDimensions) {
    const Drawing& d = drawing();
    const Converted empty = convert(d.byHandle.at("I2"));
    EXPECT_EQ(empty.record.p_Block(), "EMPTY");
    EXPECT_EQ(empty.record.p_Min_X, 7);
    EXPECT_EQ(empty.record.p_Max_X, 7);
    EXPECT_EQ(empty.record.p_Min_Y, 8);
    EXPECT_EQ(empty.record.p_Max_Y, 8);
    EXPECT_TRUE(empty.record.attributes().empty());
    const Converted named = convert(d.byHandle.at("I3"));
    EXPECT_EQ(named.record.p_Block(), "MYBLOCK1");
    EXPECT_EQ(named.record.p_Max_X, 2) << "the block's own line, placed";
    const Converted dim = convert(d.byHandle.at("D1"));
    EXPECT_EQ(dim.record.KeyType, "INSERT");
    EXPECT_EQ(dim.record.p_Block(), "D1");
    // These cases show the cleaning: a leading * is dropped, blanks, underscores and $ are
    // removed, letters are upper-cased, and full stops and hyphens stay. For example, "My
    // Block_1$" becomes "MYBLOCK1".
    for (const auto& [name, clean] : std::vector<std::pair<std::string, std::string>>{
             {"*U12", "U12"}, {"My Block_1$", "MYBLOCK1"}, {"a.b-c", "A.B-C"}, {"", ""}})
        EXPECT_EQ(insertBlockName(name), clean) << name;
    // The unit factor: 0 means 1; a reference to a block the drawing lacks
    // still gives its record, the insertion point its extents.
    CadEntity e = d.byHandle.at("I3");
    // With no matching block and an empty box, the extents fall back to the insertion point, which
    // is checked below as min X 1 and max Y 2.
    e.blockRef = "MISSING";
    e.box = {};
    // A unit factor of 0 is stored as 1, and any other value is stored as it is.
    for (const auto& [unit, stored] : {std::pair{0.0, 1.0}, {2.5, 2.5}}) {
        e.unitFactor = unit;
        const Converted k = convert(e);
        ASSERT_EQ(k.outcome, Conversion::Kept);
        EXPECT_EQ(k.record.p_Unit(), stored);
        EXPECT_EQ(k.record.p_Min_X, 1);
        EXPECT_EQ(k.record.p_Max_Y, 2);
    }
    // Keys: a substitute that exists already takes the next free number.
    e.attributes.clear();
    // Trace: "X" gives TX and "X3" gives TX3. The third attribute follows two keys, so it tries
    // TX3, finds it taken, and takes TX4. The fourth follows three keys, so it tries TX4, finds it
    // taken, and takes TX5.
    for (const char* text : {"X", "X3", "X", "X"}) {
        kvr::cad::CadAttributeRef a;
        a.TagString = "T";
        a.TextString = text;
        e.attributes.push_back(a);
    }
    EXPECT_EQ(keysOf(convert(e).record), (std::vector<std::string>{"TX", "TX3", "TX4", "TX5"}));
}

TEST(BlockAttributes, RecordAndSpotHeightsInEveryLocale) {
    DWG_Attributes a;
    a.setIp(0, 1), a.setIp(1, 2), a.setIp(2, 3);
    // Indexes outside 0 to 2 are ignored by setIp, and Ip returns 0 for them.
    a.setIp(-1, 9);
    a.setIp(3, 9);
    EXPECT_EQ(a.Ip(0), 1);
    EXPECT_EQ(a.Ip(2), 3);
    EXPECT_EQ(a.Ip(3), 0);
    EXPECT_EQ(a.Ip(-1), 0);
    a.InsertionPoint(std::vector<double>{4, 5, 6, 7});
    EXPECT_EQ(a.Ip(1), 5);
    // A point of fewer than three values raises error number 5. A point of four values is
    // accepted, as the line before shows.
    EXPECT_EQ(kvr::test::errorNumberOf([&] { a.InsertionPoint(std::vector<double>{1, 2}); }), 5);
    a.setLayer("Top Soil.2");
    EXPECT_EQ(a.Layer(), "Top Soil.2");
    EXPECT_EQ(a.LayerKey, Lib_CADLayers::GenerateLayerKey("Top Soil.2"));
    // Only setLayer recomputes LayerKey; assigning p_Layer directly leaves the old key.
    a.p_Layer = "Other";
    EXPECT_EQ(a.LayerKey, Lib_CADLayers::GenerateLayerKey("Top Soil.2")) << "set directly, the key stays";

    // The suite runs under a decimal-comma locale too: the full stop is the
    // decimal point either way, and a comma makes no number.
    struct Case {
        std::string text;
        bool check;
        double max;
        bool result;
        double value;
    };
    // Each case gives the text, whether to check the range, the upper limit, the expected result
    // and the value left in v (the lower limit is -1000). "12.345" above the limit 12 fails but
    // still reports its value. Text that is not a number leaves v at -1. Blanks around a number,
    // and an exponent, are accepted.
    for (const Case& c : {Case{"12.345", false, 0, true, 12.345}, Case{"12.345", true, 12.345, true, 12.345},
                          Case{"12.345", true, 12, false, 12.345}, Case{"A12", false, 0, false, -1},
                          Case{"", false, 0, false, -1}, Case{" 7 ", false, 0, true, 7},
                          Case{"12,5", false, 0, false, -1}, Case{"-1.5E2", true, 0, true, -150}}) {
        a.Text = c.text;
        double v = -1;
        EXPECT_EQ(a.IsAttribute_SpotHight(v, c.check, -1000, c.max), c.result) << c.text;
        EXPECT_EQ(v, c.value) << c.text;
    }
}

TEST(BlockAttributes, ReaderLayerList) {
    CadReaderLayers layers;
    int32_t n = -7;
    // Numbers start at 1. Asking again for the same name returns its number without adding a
    // second entry.
    layers.Return_Layer_Usage("KERB", n);
    EXPECT_EQ(n, 1);
    layers.Return_Layer_Usage("KERB", n);
    EXPECT_EQ(n, 1);
    layers.Return_Layer_Usage("kerb", n);
    EXPECT_EQ(n, 2) << "letter case makes another layer";
    // Names starting with $ or *, and the ByLayer and BYBLOCK names in either letter case, are not
    // entered, and n is left untouched.
    for (const char* name : {"$AUDIT", "*U3", "ByLayer", "BYBLOCK"}) {
        n = -7;
        layers.Return_Layer_Usage(name, n);
        EXPECT_EQ(n, -7) << name;
    }
    EXPECT_EQ(layers.count(), 2);
    // A newly entered layer takes the CONTINUOUS line type and starts hidden.
    EXPECT_EQ(layers.layers()[1].LineType, "CONTINUOUS");
    EXPECT_FALSE(layers.layers()[1].Visible);
}

TEST(BlockAttributes, LayoutsAndTextStylesOfADrawing) {
    const kvr::cad::CadSource& s = drawing().source;
    ASSERT_EQ(s.layouts().size(), 2u);
    EXPECT_EQ(s.activeLayout(), "Site plan") << "tile mode off: the paper space block's layout";
    const Lib_CADLayers::KeyedTable<cls_DWG_Layout> layouts = layoutsOf(s);
    ASSERT_EQ(layouts.size(), 2u);
    const cls_DWG_Layout& model = *layouts.find("Model");
    EXPECT_EQ(model.Name, "Model");
    EXPECT_FALSE(model.isActive());
    EXPECT_EQ(model.plotSettings().paperWidth, 210);
    const cls_DWG_Layout& plan = *layouts.find("Site plan");
    EXPECT_TRUE(plan.isActive());
    const kvr::cad::CadPlotSettings& p = plan.plotSettings();
    EXPECT_EQ(p.pageSetupName, "Site plan");
    EXPECT_EQ(p.plotConfigName, "Office plotter.pc3");
    EXPECT_EQ(p.paperSizeName, "ISO_A1_(841.00_x_594.00_MM)");
    EXPECT_EQ(p.plotViewName, "SITE");
    EXPECT_EQ(p.styleSheet, "monochrome.ctb");
    EXPECT_EQ(p.paperWidth, 841);
    EXPECT_EQ(p.paperHeight, 594);
    EXPECT_EQ(p.windowLowerLeftX, 531000);
    EXPECT_EQ(p.windowUpperRightY, 181600);
    EXPECT_EQ(p.customScaleDenominator, 500);
    EXPECT_EQ(p.originY, 12.5);
    EXPECT_EQ(p.rotation, 1);
    EXPECT_EQ(p.plotType, 4);
    EXPECT_EQ(p.standardScaleType, 16);
    // A drawing with tile mode on (as without the header value) is on its model layout.
    std::string text = kvr::test::readBytes(kvr::test::fixture("cad/curves_texts_blocks.dxf"));
    // The search relies on the fixture's CRLF line ends and the value 0 on the line after group
    // code 70. Overwriting that one digit turns tile mode on without touching anything else in the
    // text.
    const size_t at = text.find("$TILEMODE\r\n 70\r\n0");
    ASSERT_NE(at, std::string::npos);
    text[at + std::string("$TILEMODE\r\n 70\r\n").size()] = '1';
    // The reader is built from the text in memory, with a name for the drawing, rather than opened
    // from a file.
    kvr::cad::CadSource tiled(text, "tiled.dxf");
    tiled.read([](const CadEntity&) {});
    EXPECT_EQ(tiled.activeLayout(), "Model");

    const CadFontTable& fonts = drawing().fonts;
    EXPECT_EQ(fonts.typeFace("STANDARD"), std::optional<std::string>("arial"));
    EXPECT_EQ(fonts.typeFace("ROMANS"), std::optional<std::string>("romans"));
    // A style that is not in the drawing gives no typeface at all, rather than a default.
    EXPECT_EQ(fonts.typeFace("OTHER"), std::nullopt);
}

TEST(BlockAttributes, TextConvertersTakeTheRealAttributeAndFontTable) {
    // The issue-37 cases of the CAD text converters, fed DWG_Attributes and
    // the drawing's font table.
    CadFontTable fonts;
    fonts.table().add("ROMANSIMPLEX").TypeFace = "Romans";
    fonts.table().add("EMPTY");
    EXPECT_EQ(Lib_Autocad::Return_StyleTypeFace(nullptr, "Standard"), "Arial");
    // "Roman-Simplex" finds the ROMANSIMPLEX entry even though its case and hyphen differ. An
    // entry with no typeface, an unknown style, or no table at all gives "Arial".
    EXPECT_EQ(Lib_Autocad::Return_StyleTypeFace(&fonts, "Roman-Simplex"), "Romans");
    EXPECT_EQ(Lib_Autocad::Return_StyleTypeFace(&fonts, "empty"), "Arial");
    EXPECT_EQ(Lib_Autocad::Return_StyleTypeFace(&fonts, "other"), "Arial");

    // Entry 0 is left empty so that layer numbers index the list directly: layer 1 is shown and
    // layer 2 is hidden.
    const std::vector<Lib_CADLayers::CadLayerRecord> readerLayers{{}, {"Shown", 1, "", true}, {"Hidden", 2, "", false}};
    struct Case {
        std::string text;
        bool testLevels;
        bool result;
        double value;
    };
    // The limits passed below are 10 to 20. Only 12.5 with the level test on returns true, yet
    // every text that is a number reports its value. In every case one text record is still added,
    // at index 1.
    for (const Case& c : {Case{"12.5", true, true, 12.5}, Case{"12.5", false, false, 12.5}, Case{"25", true, false, 25},
                          Case{"A1", true, false, -1}}) {
        std::optional<Lib_CADLayers::LayerTable> layerTable;
        std::optional<Lib_CADLayers::EntityTable> entityTable;
        DwgCadTables tables(readerLayers, layerTable, entityTable);
        DWG_Attributes a;
        a.Text = c.text;
        a.p_LayerNo = 1;
        a.p_Size = 1.5;
        a.InsertionPoint(kvr::cad::CadPoint{500000, 6000000, 12});
        std::vector<PRESENT::ModelTextRecord> texts;
        int32_t count = 0;
        double value = -1;
        EXPECT_EQ(Lib_Autocad::AddAttributeText(DwgAttributeView(a), texts, count, tables, value, c.testLevels, 10, 20,
                                                1, 0, false),
                  c.result)
            << c.text;
        EXPECT_EQ(value, c.value) << c.text;
        ASSERT_EQ(count, 1);
        EXPECT_EQ(texts[1].text, c.text);
        EXPECT_EQ(texts[1].X, 500000);
        EXPECT_EQ(texts[1].Z, 12);
    }
    std::optional<Lib_CADLayers::LayerTable> layerTable;
    std::optional<Lib_CADLayers::EntityTable> entityTable;
    DwgCadTables tables(readerLayers, layerTable, entityTable);
    DWG_Attributes hidden;
    hidden.Text = "15";
    hidden.p_LayerNo = 2;
    std::vector<PRESENT::ModelTextRecord> texts;
    int32_t count = 0;
    double value = -1;
    // An attribute on a hidden layer adds no text record and returns false.
    EXPECT_FALSE(Lib_Autocad::AddAttributeText(DwgAttributeView(hidden), texts, count, tables, value, true, 10, 20, 1,
                                               0, false));
    EXPECT_EQ(count, 0) << "a hidden layer gives nothing";
}

TEST(InsertConversion, TheSampleDrawingConvertsWhole) {
    // Every entity of the sample job's drawing, block entities too, through
    // the one converter table, as the drawing reader will take them.
    kvr::cad::CadSource s =
        kvr::cad::CadSource::open((kvr::test::samplesFolder() / "job" / "Coord" / "drawing.dxf").string());
    ASSERT_TRUE(s.readAll());
    const CadFontTable fonts(s.styles());
    CadReaderLayers layers;
    CadConverterTable table;
    registerCadConverters(table);
    RecordTable records;
    CadEntityCounts counts;
    // Drawing entities are passed with an empty importHandle and block entities with their block's
    // name. That is how a block entity comes to be found under a key such as TREE52.
    auto take = [&](const CadEntity& e, const std::string& prefix) {
        CadConversionInput in;
        in.entity = &e;
        in.layerName = e.layer;
        in.linetype = e.linetype;
        // The colour is resolved by the reader for each entity, unlike the fixed colour used in
        // convert.
        in.colour = s.entityColour(e);
        in.importHandle = prefix;
        in.fonts = &fonts;
        in.readerLayers = &layers;
        in.counts = &counts;
        convertEntity(table, in, "drawing.dxf", records);
    };
    for (const CadEntity& e : s.spaceEntities()) take(e, "");
    for (const kvr::cad::CadBlockDefinition& b : s.blocks())
        for (const CadEntity& e : b.entities) take(e, b.name);
    std::map<std::string, int> kinds;
    for (const auto& [key, r] : records.items()) ++kinds[r.KeyType];
    EXPECT_EQ(kinds["ARC"], 1);
    EXPECT_EQ(kinds["ELLIPSE"], 1);
    EXPECT_EQ(kinds["SPLINE"], 1);
    EXPECT_EQ(kinds["INSERT"], 2);
    EXPECT_EQ(kinds["ATTDEF"], 2);
    EXPECT_EQ(kinds["CIRCLE"], 1);
    const Mod_DWG& note = *records.find("173");
    ASSERT_EQ(note.NoPoints, 2);
    EXPECT_EQ(note.Text(1), "Site notes");
    EXPECT_EQ(note.Text(2), "Kerb raised 150 mm");
    EXPECT_EQ(note.p_Font2Use(), "arial");
    for (const char* handle : {"180", "190"}) {
        const Mod_DWG& tree = *records.find(handle);
        EXPECT_EQ(tree.p_Block(), "TREE");
        ASSERT_EQ(tree.attributes().size(), 2u) << handle;
        // The second attribute of each tree is its LEVEL attribute. Its value is tested against
        // the range 11 to 12 with the range check on.
        const DWG_Attributes& level = tree.attributes().items()[1].second;
        EXPECT_EQ(level.AttName, "LEVEL");
        double v = 0;
        EXPECT_TRUE(level.IsAttribute_SpotHight(v, true, 11, 12));
        EXPECT_GT(v, 11);
        EXPECT_EQ(level.p_Font, "romans");
    }
    EXPECT_EQ(records.find("TREE52")->p_AttribType(), "Species");
    EXPECT_GT(records.find("170")->NoPoints, 3);
    EXPECT_EQ(layers.layers()[1].Name, "TREES");
}
