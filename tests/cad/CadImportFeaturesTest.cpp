// CAD entities turned into coded survey points, their tables and the blocks
// their inserts place.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>

#include "CadEntityData.h"
#include "CadImportFeatures.h"
#include "DWG_Attributes.h"
#include "CadTestBlocks.h"
#include "Lib_CADLayers.h"
#include "More_CAD_Routines.h"

namespace {

using Lib_DWGImport::CadPointArrays;

// Fixture that owns every table a conversion writes to. The `tables` bundle stores the addresses
// of these members, so each test uses its Conversion where it is declared; a copy would still
// point at the original's members.
struct Conversion {
    CadPointArrays out;
    cadtest::TestBlockTable source, collected;
    // Starts engaged with an empty table, so the tests can dereference `entities` directly to
    // check which entities were recorded.
    std::optional<Lib_CADLayers::EntityTable> entities{Lib_CADLayers::EntityTable{}};
    std::vector<Lib_CADLayers::CadLayerRecord> layers{{"0", 7, "CONTINUOUS", true},
                                                      {"Walls", 1, "DASHED", true},
                                                      {"Off", 2, "HIDDEN", false}};
    std::vector<PRESENT::ModelTextRecord> texts;
    int32_t textCount = 0;
    // Runs parallel to `layers`: index 2, the "Off" layer, is the one hidden layer.
    std::vector<bool> visible{true, true, false};
    Lib_DWGImport::CadConversionTables tables;
    // growTo(1000) presizes the arrays so the tests can check that a conversion leaves their size
    // alone. Resetting the shared CadLayerTable lets each test see it created again.
    Conversion() {
        out.growTo(1000);
        Lib_CADLayers::CadLayerTable.reset();
        tables = {&source, &collected, &entities, &layers, &visible, &texts, &textCount, nullptr};
    }
    // The default level range of ±1E38 is what the tests treat as no limit. With `all` false,
    // entities on hidden layers are skipped.
    void convert(const Mod_DWG& e, double low = -1E38, double high = 1E38, bool all = false) {
        Lib_DWGImport::ImportEntityAsFeatures(e, out, tables, low, high, all, 1);
    }
    // Points are stored from index 1, so this returns the labels at indices 1..count as a 0-based
    // list; with count 3 it returns labels[1], labels[2] and labels[3].
    std::vector<std::string> labels() const {
        return {out.labels.begin() + 1, out.labels.begin() + 1 + out.count};
    }
};

// Sets the layer number and the matching name from the fixture's layer list: 1 is "Walls", 2 is
// the hidden "Off", and any other number is "0".
Mod_DWG on(Mod_DWG e, int32_t layer) {
    e.p_LayerNo = layer;
    e.p_LayerName = layer == 1 ? "Walls" : layer == 2 ? "Off" : "0";
    return e;
}

// Builds an INSERT at (10, 20, 3) whose rotation is given in radians, with separate X and Y
// scales.
Mod_DWG insert(const std::string& block, const std::string& handle, double rotation, double sx, double sy) {
    Mod_DWG e = cadtest::entity("INSERT", handle);
    e.setP_Block(block);
    e.p_X1 = 10, e.p_Y1 = 20, e.p_Z1 = 3;
    e.setP_Rotation(rotation), e.setP_Scale_X(sx), e.setP_Scale_Y(sy);
    return e;
}

// Label shape: "CAD_", the kind or block name, "_", then the handle. "/ST" marks a start point. A
// circle adds "/C" and twice its radius, so 1.25 gives C2.500. Rotation becomes degrees: -π/2
// wraps to R270.000. A zero rotation or scale drops its suffix, and the space in "My Tree" becomes
// an underscore.
TEST(CadImportFeatures, LabelsOfEveryKind) {
    struct Case {
        const char* what;
        Mod_DWG entity;
        std::vector<std::string> labels;
    };
    Mod_DWG point = cadtest::entity("POINT", "1A");
    point.p_X1 = 1, point.p_Y1 = 2, point.p_Z1 = 3;
    Mod_DWG circle = cadtest::entity("CIRCLE", "1B");
    circle.p_Radius = 1.25;
    Mod_DWG text = cadtest::entity("TEXT", "1C", {1}, {1});
    Mod_DWG face = cadtest::entity("FACE", "1D", {0, 5, 5}, {0, 0, 5}, {0, 1, 2});
    const std::vector<Case> cases = {
        {"point", point, {"CAD_POINT_1A/ST"}},
        {"circle diameter", circle, {"CAD_CIRCLE_1B/C2.500"}},
        {"polyline of 4", cadtest::entity("POLYLINE", "2A", {0, 1, 2, 3}, {0, 0, 0, 0}),
         {"CAD_POLYLINE_2A/ST", "CAD_POLYLINE_2A", "CAD_POLYLINE_2A", "CAD_POLYLINE_2A"}},
        {"line", cadtest::entity("LINE", "2B", {0, 1}, {0, 0}), {"CAD_LINE_2B/ST", "CAD_LINE_2B"}},
        {"spline", cadtest::entity("SPLINE", "2C", {0, 1}, {0, 0}), {"CAD_SPLINE_2C/ST", "CAD_SPLINE_2C"}},
        {"ellipse", cadtest::entity("ELLIPSE", "2D", {0, 1}, {0, 0}), {"CAD_ELLIPSE_2D/ST", "CAD_ELLIPSE_2D"}},
        {"insert turned 90 degrees", insert("TREE", "2B", 1.570796326794895, 1, 1),
         {"CAD_TREE_2B/ST/R90.000/S1.000/W1.000"}},
        {"insert turned -pi/2", insert("TREE", "2E", -1.570796326794895, 1, 1), {"CAD_TREE_2E/ST/R270.000/S1.000/W1.000"}},
        {"insert without rotation or scales", insert("My Tree", "2F", 0, 0, 0), {"CAD_My_Tree_2F/ST"}},
        {"dimension", insert("DIM", "30", 0, 2.5, 0), {"CAD_DIM_30/ST/S2.500"}},
        {"face at the origin kept", face, {"CAD_FACE_1D/ST", "CAD_FACE_1D/ST", "CAD_FACE_1D/ST"}},
        {"text gives no point", text, {}},
    };
    // Each case is copied so the dimension case can retype its entity. Every kind, TEXT included,
    // must still be recorded under KeyType plus handle, and the layer table must exist with "0".
    for (const Case& c0 : cases) {
        Case c = c0;
        // Built with the insert helper, then retyped. Only its X scale of 2.5 is non-zero, so the
        // label carries /S2.500 alone.
        if (std::string(c.what) == "dimension") c.entity.KeyType = "DIMENSION";
        Conversion r;
        r.convert(c.entity);
        EXPECT_EQ(r.labels(), c.labels) << c.what;
        EXPECT_EQ(r.out.upperBound(), 1000) << c.what << ": the arrays keep their size";
        EXPECT_TRUE(r.entities->contains(c.entity.KeyType + c.entity.Handle().str())) << c.what;
        EXPECT_TRUE(Lib_CADLayers::CadLayerTable && Lib_CADLayers::CadLayerTable->contains("0")) << c.what;
    }
}

TEST(CadImportFeatures, LabelsAreTheFeatureLabelsOfEveryModeKindAndHandle) {
    // Kinds taking turns (each kind's label start is kept), handles of every
    // length held in place and longer ones, blanks, every label mode; into a
    // compact list and into one handed over as strings.
    const std::vector<std::string> kinds{"LINE", "POLYLINE", "POINT", "ARC", "FACE", "SPLINE", "ELLIPSE", "TEXT"};
    const std::vector<std::string> handles{"", "1", "2F", "A B", "ABCDEF", "1234567", "0123456789ABCDEF 1"};
    // Runs twice with the same expectations. The second run first checks that the label list holds
    // 1001 entries, the unused slot 0 plus the 1000 presized.
    for (const bool plain : {false, true}) {
        Conversion r;
        if (plain) {
            std::vector<std::string>& strings = r.out.labels;
            ASSERT_EQ(strings.size(), 1001u);
        }
        std::vector<std::string> expected;
        int n = 0;
        // 5 modes × 7 handles × 8 kinds gives 280 entities. Even values of n append a space to the
        // handle, and the last vertex's level n keeps each entity distinct.
        for (int16_t mode = 0; mode <= 4; ++mode)
            for (const std::string& handle : handles)
                for (const std::string& kind : kinds) {
                    ++n;
                    Mod_DWG e = cadtest::entity(kind, n % 2 ? handle : handle + " ", {0, 1, 2}, {0, 0, double(n)});
                    e.p_LayerName = "TOP OF BANK", e.p_Linetype = "DASH DOT";
                    e.ImportFeatureLabel = mode;
                    e.p_X1 = n, e.p_Radius = 1;
                    e.setS_X(n + 1), e.setE_X(n - 1);
                    // The expected label comes from FeatureLabel before the conversion runs, so
                    // the conversion must produce exactly this label for every mode.
                    const std::string label = More_CAD_Routines::FeatureLabel(e, "");
                    // The count before and after the conversion gives the number of points this
                    // one entity added.
                    const int32_t had = r.out.count;
                    r.convert(e);
                    // Points and faces: "/ST" on every point; the rest on the first.
                    const int32_t got = r.out.count - had;
                    // TEXT is the only kind in the list that adds no points.
                    EXPECT_EQ(got == 0, kind == "TEXT") << kind;
                    for (int32_t k = 0; k < got; ++k)
                        expected.push_back(k == 0 || kind == "POINT" || kind == "FACE" ? label + "/ST" : label);
                }
        EXPECT_EQ(r.labels(), expected) << (plain ? "handed over as strings" : "compact");
    }
}

// The German locale writes decimals with a comma. If that locale is missing, only the numeric
// category is set to "C", and the labels must use a period either way. Here 0.5 rad gives R28.648,
// and the negative Y scale shows as W-2.250.
TEST(CadImportFeatures, NumbersWithAPointInEveryLocale) {
    // setlocale's returned string may be overwritten by the next call, so it is copied before the
    // locale changes.
    const char* was = std::setlocale(LC_ALL, nullptr);
    const std::string saved = was ? was : "C";
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) std::setlocale(LC_NUMERIC, "C");
    Conversion r;
    r.convert(insert("T", "1", 0.5, 1.5, -2.25));
    EXPECT_EQ(r.labels().at(0), "CAD_T_1/ST/R28.648/S1.500/W-2.250");
    // Restores the saved locale so later tests format numbers as before.
    std::setlocale(LC_ALL, saved.c_str());
}

TEST(CadImportFeatures, LayersAndLevelLimits) {
    Conversion r;
    Mod_DWG high = cadtest::entity("POLYLINE", "A", {0, 1}, {0, 0}, {5, 50});
    // The vertex at level 50 lies outside 0..10, so no point of the polyline is kept.
    r.convert(high, 0, 10);
    EXPECT_EQ(r.out.count, 0) << "one vertex outside: the whole entity dropped";
    Mod_DWG p = cadtest::entity("POINT", "B");
    p.p_Z1 = 500;
    r.convert(p, -1E38, 100);
    EXPECT_EQ(r.out.count, 1) << "the range is off with a sentinel";
    // Only the vertex at level 1 is within 100, so the count rises from 1 to 2 even though the low
    // bound is the sentinel.
    Mod_DWG face = cadtest::entity("FACE", "C", {0, 1, 2}, {0, 0, 0}, {500, 500, 1});
    r.convert(face, -1E38, 100);
    EXPECT_EQ(r.out.count, 2) << "a face is always held to the levels";
    Mod_DWG zero = cadtest::entity("POINT", "D");
    zero.Import_levels_as_Minus_Nine_Nine_Nine = true;
    r.convert(zero);
    // Points stay 1-based: the zero point is the third point kept, and its level is stored as
    // -999.
    EXPECT_EQ(r.out.Z[3], -999);

    // The line sits on layer 2, which is hidden. It gives no points and no entity record until
    // `all` is set, and then it gives both of its vertices.
    Conversion hidden;
    hidden.convert(on(cadtest::entity("LINE", "E", {0, 1}, {0, 0}), 2));
    EXPECT_EQ(hidden.out.count, 0) << "hidden layer";
    EXPECT_FALSE(hidden.entities->contains("LINEE"));
    hidden.convert(on(cadtest::entity("LINE", "E", {0, 1}, {0, 0}), 2), -1E38, 1E38, true);
    EXPECT_EQ(hidden.out.count, 2) << "all layers";
    Mod_DWG ins = on(insert("TREE", "F", 0, 1, 1), 2);
    DWG_Attributes attribute;
    attribute.Text = "12.5";
    attribute.InsertionPoint(kvr::cad::CadPoint{1, 2, 0});
    attribute.setLayer("Walls");
    attribute.p_LayerNo = 1;
    ins.editAttributes().put("1", attribute);
    // The insert adds no point, yet it is still recorded. Its hidden layer enters the layer table
    // as "OFF", and its attribute text lands at index 1 of the 1-based text list.
    hidden.convert(ins, -1E38, 1E38, true);
    EXPECT_EQ(hidden.out.count, 2) << "an insert on a hidden layer gives no point, even with all layers";
    EXPECT_TRUE(hidden.entities->contains("INSERTF"));
    EXPECT_TRUE(Lib_CADLayers::CadLayerTable->contains("OFF"));
    ASSERT_EQ(hidden.textCount, 1) << "its attribute text";
    EXPECT_EQ(hidden.texts.at(1).text, "12.5");
}

TEST(CadImportFeatures, GrowthAndFaceDuplicates) {
    Conversion r;
    // Empty arrays, so each conversion has to grow them. One point grows the arrays to 101, and a
    // 200-vertex line then grows them to 1 + 200 + 500.
    r.out = CadPointArrays{};
    Mod_DWG p = cadtest::entity("POINT", "1");
    r.convert(p);
    EXPECT_EQ(r.out.upperBound(), 101) << "a single point grows by 100";
    std::vector<double> xs(200, 1.0), ys(200, 2.0);
    r.convert(cadtest::entity("LINE", "2", xs, ys));
    EXPECT_EQ(r.out.upperBound(), 1 + 200 + 500);
    EXPECT_EQ(r.out.count, 201);
    Conversion f;
    f.out = CadPointArrays{};
    f.convert(cadtest::entity("FACE", "A", {0, 1, 1}, {0, 0, 1}, {0, 0, 0}));
    EXPECT_EQ(f.out.upperBound(), 11) << "a face vertex grows by 10";
    // Both faces share the vertices (0,0) and (1,1), so only (0,1) is new and the count goes from
    // 3 to 4.
    f.convert(cadtest::entity("FACE", "B", {0, 1, 0}, {0, 1, 1}, {0, 0, 0}));
    EXPECT_EQ(f.out.count, 4) << "the shared edge's vertices once";
    // The X and label arrays must always grow to the same size.
    for (size_t i = 1; i <= 4; ++i) EXPECT_EQ(f.out.X.size(), f.out.labels.size());
    // An arc given as its start, centre and end: after the points held, the
    // arrays grown to those three alone, the first labelled "/ST".
    for (const int32_t held : {0, 99}) {
        Conversion a;
        a.out = CadPointArrays{};
        if (held) a.convert(cadtest::entity("POINT", "P"));
        Mod_DWG arc = cadtest::entity("ARC", "C");
        arc.setS_X(1), arc.setS_Y(2), arc.setS_Z(-0.0), arc.p_X1 = 3, arc.p_Y1 = 4, arc.p_Z1 = 7;
        arc.setE_X(5), arc.setE_Y(6), arc.setE_Z(8);
        for (int k = 0; k < held; ++k) a.convert(arc);
        a.convert(arc);
        // The last arc takes indices count-2..count, and that arc's start is at `first`. With 99
        // held arcs the count is 1 + 100 × 3 = 301, which is also the arrays' upper bound.
        const size_t first = size_t(a.out.count) - 2;
        EXPECT_EQ(a.out.upperBound(), held ? 1 + 3 * 100 : 3) << held;
        EXPECT_EQ(a.out.X.size(), a.out.labels.size());
        EXPECT_EQ(std::vector<double>(a.out.X.begin() + first, a.out.X.begin() + first + 3), (std::vector<double>{1, 3, 5}));
        EXPECT_EQ(std::vector<double>(a.out.Y.begin() + first, a.out.Y.begin() + first + 3), (std::vector<double>{2, 4, 6}));
        EXPECT_EQ(std::vector<double>(a.out.Z.begin() + first, a.out.Z.begin() + first + 3), (std::vector<double>{0, 7, 8}));
        EXPECT_TRUE(std::signbit(a.out.Z[first])) << "a level of -0 kept";
        EXPECT_EQ(a.labels().back(), "CAD_ARC_C");
        // labels() is 0-based from array index 1, so the arc's start label is at first - 1.
        EXPECT_EQ(a.labels()[first - 1], "CAD_ARC_C/ST");
    }
}

// Block A inserts B twice. B inserts A, forming a cycle, along with C and a block named "Missing"
// that is not in the source. The lowercase "a" still finds A. Each block is collected once, the
// missing one is skipped, and the count returned is the collected table's size.
TEST(CadImportFeatures, BlocksCollectedOnce) {
    Conversion r;
    cadtest::TestBlock& a = r.source.make("A");
    cadtest::TestBlock& b = r.source.make("B");
    r.source.make("C");
    Mod_DWG toB = insert("B", "1", 0, 1, 1);
    a.entities = {toB, toB};
    b.entities = {insert("A", "2", 0, 1, 1), insert("C", "3", 0, 1, 1), insert("Missing", "4", 0, 1, 1)};
    EXPECT_EQ(Lib_DWGImport::Add_Cad_Blocks("a", &r.source, r.collected, false), 3);
    EXPECT_EQ(r.collected.keys(), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(Lib_DWGImport::Add_Cad_Blocks("Missing", &r.source, r.collected, false), 3);
    // With reset set, the collected table is emptied first, so it ends up holding C alone.
    EXPECT_EQ(Lib_DWGImport::Add_Cad_Blocks("C", &r.source, r.collected, true), 1) << "reset empties first";
    EXPECT_EQ(Lib_DWGImport::Add_Cad_Blocks("A", nullptr, r.collected, true), 0);
    // A nesting 10,000 deep is walked without exhausting the stack.
    cadtest::TestBlockTable deep, got;
    // Each block N<i> inserts N<i+1>. The last one names N10000, which is not in the table, so
    // exactly 10000 blocks are collected.
    for (int i = 0; i < 10000; ++i)
        deep.make("N" + std::to_string(i)).entities = {insert("N" + std::to_string(i + 1), "9", 0, 1, 1)};
    EXPECT_EQ(Lib_DWGImport::Add_Cad_Blocks("N0", &deep, got, false), 10000);
    // The insert conversion collects its block.
    r.convert(insert("B", "5", 0, 1, 1));
    EXPECT_EQ(r.collected.keys(), (std::vector<std::string>{"B", "A", "C"}));
}

TEST(CadImportFeatures, ArcsThroughTheEntityRecordsConversion) {
    Conversion r;
    Mod_DWG arc = cadtest::entity("ARC", "7");
    arc.p_X1 = 10, arc.p_Y1 = 10, arc.p_Radius = 5;
    arc.setS_X(15), arc.setS_Y(10), arc.setE_X(10), arc.setE_Y(15);
    arc.setS_Z(1), arc.p_Z1 = 2, arc.setE_Z(3);
    // The start level 1 and centre level 2 are within 0..2.5, but the end level 3 is not, so the
    // whole arc is dropped.
    r.convert(arc, 0, 2.5);
    EXPECT_EQ(r.out.count, 0) << "its end level is outside the range";
    r.convert(arc);
    EXPECT_EQ(r.labels(), (std::vector<std::string>{"CAD_ARC_7/ST", "CAD_ARC_7", "CAD_ARC_7"}))
        << "option 1: start, centre and end";
    EXPECT_EQ(r.out.Z[1], 1);
    EXPECT_EQ(r.out.Z[3], 3);
}

}  // namespace
