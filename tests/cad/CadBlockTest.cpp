// CAD block definitions: extents, drawing and printing through the entity
// drawing (a recording one here), nested blocks and their cycles, spot
// heights through the insert transforms, and the block's cache element.
#include <gtest/gtest.h>

#include <cmath>

#include "CadBlockAttributeFields.h"
#include "CadSource.h"
#include "CadXmlCache.h"
#include "DWG_Block_Module.h"
#include "PictureBox.h"
#include "TestSupport.h"

using namespace Lib_DWGImport;

namespace {

// What the block drawing handed the entity drawing.
struct Call {
    // Each Call keeps what one call into the recorder received, so a test can compare whole call
    // sequences in order; the defaulted equality compares all six fields.
    std::string what;  // the entity's handle, or "attr:" and the attribute's tag
    // The colourOverride the block drawing settled on after its colour precedence, or 0 for an
    // attribute.
    int32_t colour = 0;
    // The count argument: how many insert transforms are in force for this call, 0 for a block's
    // own entities.
    int32_t depth = 0;
    // True when no surface was passed, which is how the print path reaches the entity drawing.
    bool printer = false;
    std::vector<DWG_Block> stack;  // entries 1 to depth
    // The highlightColour argument: the print and draw tests show the block colour or the marker
    // value passed to Redraw arriving here.
    int32_t marker = 0;
    bool operator==(const Call&) const = default;
};

// Installed by the CadBlocks fixture through setCadBlockDrawing, it draws nothing and only appends
// a Call per entity or attribute, in the order the block code makes them.
class Recorder final : public CadBlockDrawing {
public:
    std::vector<Call> calls;
    // The transforms from index 1 up to count are copied, skipping slot 0, so stack[0] of a Call
    // is the outermost insert; the three trailing doubles are ignored.
    void Draw_CAD_Entity(Mod_DWG& entity, kvr::ui::DrawingSurface* surface, InsertTransformStack& transforms,
                         int32_t count, int32_t, int32_t highlightColour, int32_t colourOverride, double&, double&,
                         double&) override {
        calls.push_back({entity.Handle(), colourOverride, count, surface == nullptr,
                         std::vector<DWG_Block>(transforms.begin() + 1, transforms.begin() + 1 + count), highlightColour});
    }
    // Attributes are told apart from entities by the "attr:" prefix; colour, marker and stack stay
    // empty because the tests check only their order and depth.
    void DrawAttributeText(const CadBlockAttribute& attribute, kvr::ui::DrawingSurface* surface,
                           InsertTransformStack&, int32_t count, double&, double&, double&) override {
        calls.push_back({"attr:" + CadBlockAttributeFields::tag(attribute), 0, count, surface == nullptr, {}, 0});
    }
    // The recorded names alone, so a test can compare the drawing order with one vector.
    std::vector<std::string> handles() const {
        std::vector<std::string> h;
        for (const Call& c : calls) h.push_back(c.what);
        return h;
    }
};

// The default box has its minimum above its maximum, so an entity built without bounds adds
// nothing to an extent; the layer key goes through GenerateLayerKey like the layer table's keys.
Mod_DWG entity(const std::string& kind, const std::string& handle, const std::string& layer, int32_t colour,
               double minX = 1E+20, double minY = 1E+20, double maxX = -1E+20, double maxY = -1E+20) {
    Mod_DWG m;
    m.KeyType = kind;
    m.setHandle(handle);
    m.p_LayerName = layer;
    m.p_LayerKey = Lib_CADLayers::GenerateLayerKey(layer);
    m.p_Colour = colour;
    m.p_Min_X = minX, m.p_Min_Y = minY, m.p_Max_X = maxX, m.p_Max_Y = maxY;
    return m;
}

// Every insert sits on layer "Inserts" unless a test changes it; the block name is stored as
// given, and the tests rely on lookups matching "inner" to "Inner" and "LEAF" to "Leaf".
Mod_DWG insert(const std::string& handle, const std::string& block, int32_t colour, double x = 0, double y = 0,
               double angle = 0, double sx = 1, double sy = 1) {
    Mod_DWG m = entity("INSERT", handle, "Inserts", colour);
    m.setP_Block(block);
    m.p_X1 = x, m.p_Y1 = y, m.setP_Rotation(angle), m.setP_Scale_X(sx), m.setP_Scale_Y(sy);
    return m;
}

// The returned reference points into the table, so adding another block can leave it dangling,
// which is why the extents test looks "L" up again; p_Count is set to the number of entities
// passed.
DWG_Block_Module& addBlock(BlockTable& t, const std::string& name, std::vector<Mod_DWG> entities) {
    DWG_Block_Module& b = t.add(Lib_CADLayers::GenerateLayerKey(name));
    b.setEntity_Name(Lib_CADLayers::GenerateLayerKey(name));
    for (Mod_DWG& m : entities) b.Entities.addFirst(m.Handle(), m);
    b.p_Count = int32_t(entities.size());
    return b;
}

// The layer table is a global created on first use, so layers set by one test are still there for
// the tests after it; put replaces any layer of the same key.
void layer(const std::string& name, bool visible, int32_t colour) {
    if (!Lib_CADLayers::CadLayerTable) Lib_CADLayers::CadLayerTable.emplace();
    Lib_CADLayers::KVR_Layers l;
    l.Name = name;
    l.Visible = visible;
    l.Colour = colour;
    Lib_CADLayers::CadLayerTable->put(Lib_CADLayers::GenerateLayerKey(name), l);
}

// A drawing is installed before each test and removed after, so a test outside this fixture starts
// with no entity drawing; the recorder is a member, so its address stays valid for the whole test.
class CadBlocks : public ::testing::Test {
protected:
    void SetUp() override { setCadBlockDrawing(&recorder); }
    void TearDown() override { setCadBlockDrawing(nullptr); }
    Recorder recorder;
};

}  // namespace

// ReturnMaxMin takes only the LINE boxes and widens the box passed in, while
// ReturnMaxMinWithNoLayers takes every kind but inserts and starts over.
TEST(CadBlockExtents, TheTwoMeasuresTakeTheirKindsAndBoxes) {
    BlockTable t;
    DWG_Block_Module& lines = addBlock(t, "L", {entity("LINE", "1", "A", 1, 10, 12, 20, 15), entity("LINE", "2", "A", 1, 11, 10, 14, 20),
                                                 entity("CIRCLE", "3", "A", 1, -5, -5, 50, 50), entity("ATTDEF", "4", "A", 1, -6, -6, 60, 60),
                                                 entity("VIEWPORT", "5", "A", 1, -7, -7, 70, 70), insert("6", "X", 1),
                                                 entity("TEXT", "7", "A", 1)});
    // A wide box on the insert shows that neither measure counts inserts.
    t.find("L")->Entities.find("6")->p_Min_X = -100, t.find("L")->Entities.find("6")->p_Max_X = 100;
    double minX = 0, maxX = 0, minY = 0, maxY = 0;
    // The box passed in is 0..0; the lines span x 10..20 and y 10..20, so the union is 0..20 on
    // both axes, and the circle, ATTDEF and viewport boxes are left out.
    lines.ReturnMaxMin(&t, minX, maxX, minY, maxY, true);
    EXPECT_EQ(std::vector<double>({minX, maxX, minY, maxY}), std::vector<double>({0, 20, 0, 20})) << "the box given is widened";
    // The viewport's -7..70 is the widest box, the insert's -100..100 is ignored, and the text's
    // inverted box changes nothing.
    lines.ReturnMaxMinWithNoLayers(&t, minX, maxX, minY, maxY);
    EXPECT_EQ(std::vector<double>({minX, maxX, minY, maxY}), std::vector<double>({-7, 70, -7, 70}));
    // Only inserts: the starting box, minimum above maximum.
    DWG_Block_Module& inserts = addBlock(t, "I", {insert("1", "L", 1)});
    // The incoming -7..70 is thrown away: with only an insert, the result is the 1E+38 starting
    // box.
    inserts.ReturnMaxMinWithNoLayers(&t, minX, maxX, minY, maxY);
    EXPECT_EQ(std::vector<double>({minX, maxX, minY, maxY}), std::vector<double>({1E+38, -1E+38, 1E+38, -1E+38}));
    // Torn down: no entity table, the box as given. (The table has grown
    // since `lines` was taken: the block is found again.)
    DWG_Block_Module& torn = *t.find("L");
    // After tearDown the block has no entity table, and ReturnMaxMin must leave the caller's box
    // untouched rather than reset it.
    torn.tearDown();
    EXPECT_FALSE(torn.hasEntityTable());
    minX = maxX = minY = maxY = 3;
    torn.ReturnMaxMin(&t, minX, maxX, minY, maxY, false);
    EXPECT_EQ(std::vector<double>({minX, maxX, minY, maxY}), std::vector<double>({3, 3, 3, 3}));
}

// The picture is scaled to the block's extent and entities are handed over in table order, nested
// ones going through the inserts.
TEST_F(CadBlocks, DrawBlockScalesToTheBlockAndDrawsEveryOwnEntityAndVisibleNestedOnes) {
    layer("Shown", true, 0x00FF00);
    layer("Hidden", false, 0x0000FF);
    BlockTable t;
    // Inner's four entities cover one case each: i1 takes the Shown layer colour, i2 lies on a
    // hidden layer, i3 names a layer not in the table, and i4 is a text keeping colour 7.
    addBlock(t, "Inner", {entity("LINE", "i1", "Shown", -1), entity("LINE", "i2", "Hidden", 5), entity("LINE", "i3", "Missing", 5),
                          entity("TEXT", "i4", "Shown", 7)});
    // o3 carries the transform checked below, and o4 names a block that is not in the table, so it
    // adds nothing.
    DWG_Block_Module& outer = addBlock(t, "Outer", {entity("LINE", "o1", "Hidden", 9, 10, 10, 20, 20), entity("POINT", "o2", "Missing", -1),
                                                    insert("o3", "inner", -1, 5, 6, 0.5, 2, 3), insert("o4", "nowhere", 4)});
    kvr::plan::PictureBox picture(200, 200, 15);
    for (bool showHidden : {false, true}) {
        recorder.calls.clear();
        outer.Draw_Block(&t, picture, -1, showHidden, true, true, true, true);
        // The extent gets a margin of 0.1 on each side: with hidden layers shown, o1's box 10..20
        // gives left 9.9 and width 10.2.
        EXPECT_NEAR(picture.ScaleLeft(), showHidden ? 9.9 : -0.1, 1e-9);
        EXPECT_NEAR(picture.ScaleWidth(), showHidden ? 10.2 : 20.2, 1e-9);
        // All of the block's own entities; nested ones only on visible layers.
        EXPECT_EQ(recorder.handles(), (std::vector<std::string>{"o1", "o2", "i1", "i4"}));
        ASSERT_EQ(recorder.calls.size(), 4u);
        EXPECT_EQ(recorder.calls[0].colour, 9);
        EXPECT_EQ(recorder.calls[0].marker, -1) << "the highlight colour is the block colour";
        EXPECT_EQ(recorder.calls[1].colour, -1) << "no layer lookup at the top";
        EXPECT_EQ(recorder.calls[2].colour, 0x00FF00) << "a negative colour takes its layer's";
        EXPECT_EQ(recorder.calls[3].colour, 7) << "under an insert of negative colour each keeps its own";
        EXPECT_EQ(recorder.calls[2].depth, 1);
        ASSERT_EQ(recorder.calls[2].stack.size(), 1u);
        // The insert's x, y, angle and two scales land in the first stack entry in that order.
        EXPECT_EQ(recorder.calls[2].stack[0], (DWG_Block{5, 6, 0.5, 2, 3, 0, false}));
    }
    // Switches: nested blocks off, texts off, lines off.
    recorder.calls.clear();
    outer.Draw_Block(&t, picture, -1, false, true, true, false, true);
    EXPECT_EQ(recorder.handles(), (std::vector<std::string>{"o1", "o2"}));
    recorder.calls.clear();
    outer.Draw_Block(&t, picture, -1, false, false, true, true, false);
    EXPECT_EQ(recorder.handles(), (std::vector<std::string>{"o1", "i1"}));
    // One colour for the whole block.
    recorder.calls.clear();
    // A non-negative block colour replaces every colour, including the layer colours taken under
    // inserts.
    outer.Draw_Block(&t, picture, 12, false, true, true, true, true);
    for (const Call& c : recorder.calls) EXPECT_EQ(c.colour, 12) << c.what;
    // A draw that goes through shows no message box.
    EXPECT_TRUE(kvr::test::ui().shown().empty());
}

// Middle holds m1 (colour 3, two attributes) and m2 (colour -1), both inserting Leaf, drawn
// through a stack already one deep.
TEST_F(CadBlocks, RedrawFollowsColourPrecedenceLayersAttributesAndTheStackOrder) {
    layer("Shown", true, 0x00FF00);
    layer("Off", false, 0x0000FF);
    BlockTable t;
    addBlock(t, "Leaf", {entity("LINE", "l1", "Off", -1), entity("LINE", "l2", "Shown", -1), entity("CIRCLE", "l3", "Shown", 8)});
    Mod_DWG ref = insert("m1", "leaf", 3, 10, 20, 0, 1, 1);
    ref.p_LayerName = "Shown", ref.p_LayerKey = "SHOWN";
    using Attribute = std::remove_cvref_t<decltype(ref.attributes().items().front().second)>;
    Attribute on, off;
    CadBlockAttributeFields::set(on, "ON", "Shown", 0, 0, 0, "x", 1, "", 0, 1);
    CadBlockAttributeFields::set(off, "OFF", "Off", 0, 0, 0, "y", 1, "", 0, 1);
    ref.editAttributes().addFirst("1", on);
    ref.editAttributes().addFirst("2", off);
    Mod_DWG ref2 = insert("m2", "Leaf", -1, 30, 40);
    ref2.p_LayerName = "Shown", ref2.p_LayerKey = "SHOWN";
    DWG_Block_Module& middle = addBlock(t, "Middle", {ref, ref2});
    InsertTransformStack stack(3);
    stack[1] = DWG_Block{1, 2, 0, 1, 1, 0, false};
    int32_t depth = 1;
    // Without a picture Redraw returns before calling the entity drawing.
    middle.Redraw(&t, Lib_CADLayers::CadLayerTable, nullptr, stack, depth, -1, true, true, true, true, 0, 77, false, "", nullptr, -1);
    EXPECT_TRUE(recorder.calls.empty()) << "no picture, nothing drawn";
    kvr::plan::PictureBox picture(50, 50, 15);
    middle.Redraw(&t, Lib_CADLayers::CadLayerTable, &picture, stack, depth, -1, true, true, true, true, 0, 77, false, "", nullptr, -1);
    // Redraw raises the depth for each insert it enters and lowers it again on leaving.
    EXPECT_EQ(depth, 1) << "the depth comes back as it was";
    // The insert's own colour 3 for every entity of its block; attributes on
    // layers that are on, before each visible entity; the inner transform last.
    const std::vector<std::string> expected = {"attr:ON", "l2", "attr:ON", "l3", "l2", "l3"};
    EXPECT_EQ(recorder.handles(), expected);
    ASSERT_EQ(recorder.calls.size(), 6u);
    EXPECT_EQ(recorder.calls[1].colour, 3);
    EXPECT_EQ(recorder.calls[3].colour, 3);
    // A negative insert colour below the top takes the insert's layer colour,
    // which its block's entities then take.
    EXPECT_EQ(recorder.calls[4].colour, 0x00FF00);
    EXPECT_EQ(recorder.calls[5].colour, 0x00FF00);
    // m1's transform is pushed on top of the one already at stack[1], so the call sees a depth of
    // 2.
    EXPECT_EQ(recorder.calls[1].depth, 2);
    EXPECT_EQ(recorder.calls[1].stack[0], (DWG_Block{1, 2, 0, 1, 1, 0, false}));
    EXPECT_EQ(recorder.calls[1].stack[1], (DWG_Block{10, 20, 0, 1, 1, 0, false}));
    EXPECT_EQ(recorder.calls[1].marker, 77);
    // A layer name standing for every entity's layer; a single colour over all.
    recorder.calls.clear();
    // Naming a layer that is off draws nothing, even though entities sit on other layers.
    middle.Redraw(&t, Lib_CADLayers::CadLayerTable, &picture, stack, depth, -1, true, true, true, true, 0, 77, false, "Off", nullptr, 0x123);
    EXPECT_TRUE(recorder.calls.empty());
    // Worked count: under m1 all of l1, l2 and l3 now count, each after the ON attribute (6
    // calls); under m2 the same three with no attributes (3 calls); 9 in all.
    middle.Redraw(&t, Lib_CADLayers::CadLayerTable, &picture, stack, depth, -1, true, true, true, true, 0, 77, false, "shown", nullptr, 0x123);
    EXPECT_EQ(recorder.calls.size(), 9u) << "every entity on the layer named, each after the insert's attribute";
    for (const Call& c : recorder.calls)
        if (c.what.rfind("attr:", 0) != 0) EXPECT_EQ(c.colour, 0x123);
}

// A contains B and B contains A again (and also inserts itself as b3); each path is entered once
// and the cycle is reported once, naming the path.
TEST_F(CadBlocks, ABlockThatContainsItselfIsTakenOnceWithAMessage) {
    layer("Shown", true, 1);
    BlockTable t;
    Mod_DWG back = insert("b2", "A", -1);
    back.p_LayerName = "Shown", back.p_LayerKey = "SHOWN";
    Mod_DWG toB = insert("a2", "B", -1);
    toB.p_LayerName = "Shown", toB.p_LayerKey = "SHOWN";
    addBlock(t, "A", {entity("LINE", "a1", "Shown", 1), toB});
    addBlock(t, "B", {entity("LINE", "b1", "Shown", 1), back, insert("b3", "B", 1)});
    kvr::plan::PictureBox picture(50, 50, 15);
    // The message box waits for an answer, so one is queued before the draw.
    kvr::test::ui().queueAnswer(kvr::ui::vbOK);
    t.find("A")->Draw_Block(&t, picture, -1, false, true, true, true, true);
    EXPECT_EQ(recorder.handles(), (std::vector<std::string>{"a1", "b1"}));
    ASSERT_EQ(kvr::test::ui().shown().size(), 1u);
    EXPECT_NE(kvr::test::ui().shown()[0].text.find("A > B > A"), std::string::npos) << kvr::test::ui().shown()[0].text;
    // Printing and spot heights take it once too.
    kvr::test::ui().reset();
    recorder.calls.clear();
    // PrintBlock tests visibility against this global list, indexed by the entity's layer number.
    LayerVisibleFlags = {true};
    InsertTransformStack stack(2);
    int32_t depth = 0;
    double rx = 0, ry = 0, rot = 0;
    kvr::test::ui().queueAnswer(kvr::ui::vbOK);
    t.find("A")->PrintBlock(&t, stack, depth, rx, ry, rot, -1, true, true, true, true, nullptr, -1);
    EXPECT_EQ(recorder.handles(), (std::vector<std::string>{"a1", "b1"}));
    EXPECT_EQ(kvr::test::ui().shown().size(), 1u);
    kvr::test::ui().reset();
    std::vector<std::string> labels(1);
    std::vector<double> x(1), y(1), z(1);
    int32_t n = 0;
    std::string code, blockCode;
    kvr::test::ui().queueAnswer(kvr::ui::vbOK);
    // Spot height import stops at the same cycle and reports it under its own title.
    t.find("A")->Import_SpotHeight(&t, labels, x, y, z, n, false, 0, 0, code, false, 0, 0, blockCode);
    EXPECT_EQ(kvr::test::ui().shown().size(), 1u);
    EXPECT_EQ(kvr::test::ui().shown()[0].title, "Import Spot Hight from Block");
}

TEST_F(CadBlocks, NestingDeeperThanTheLimitIsLeftOutWithAMessage) {
    layer("Shown", true, 1);
    BlockTable t;
    // The chain runs far past MaxNestingDepth; each level holds one line and an insert of the next
    // level.
    const int levels = 10000;
    for (int i = 0; i < levels; ++i) {
        Mod_DWG next = insert("n" + std::to_string(i), "B" + std::to_string(i + 1), -1);
        next.p_LayerName = "Shown", next.p_LayerKey = "SHOWN";
        addBlock(t, "B" + std::to_string(i), {entity("LINE", "l" + std::to_string(i), "Shown", 1), next});
    }
    kvr::plan::PictureBox picture(20, 20, 15);
    kvr::test::ui().queueAnswer(kvr::ui::vbOK);
    t.find("B0")->Draw_Block(&t, picture, -1, false, true, true, true, true);
    // The top block's line plus one line per nested level down to the limit: deeper levels are
    // left out, and one message covers the whole draw.
    EXPECT_EQ(recorder.calls.size(), size_t(DWG_Block_Module::MaxNestingDepth) + 1);
    ASSERT_EQ(kvr::test::ui().shown().size(), 1u);
    EXPECT_NE(kvr::test::ui().shown()[0].text.find("nested more than"), std::string::npos);
}

// Printing uses layer numbers against LayerVisibleFlags instead of the layer table, enters inserts
// but not dimensions, and passes no surface.
TEST_F(CadBlocks, PrintBlockFollowsItsPrintRules) {
    BlockTable t;
    Mod_DWG onZero = entity("LINE", "p1", "A", -1);
    onZero.p_LayerNo = 0;
    Mod_DWG onHidden = entity("LINE", "p2", "B", 4);
    onHidden.p_LayerNo = 1;
    Mod_DWG outside = entity("LINE", "p3", "C", 4);
    outside.p_LayerNo = 7;
    Mod_DWG dim = entity("DIMENSION", "p4", "A", 4);
    dim.setP_Block("Leaf");
    Mod_DWG text = entity("TEXT", "p5", "A", 6);
    addBlock(t, "Leaf", {onZero});
    Mod_DWG ref = insert("p6", "LEAF", 2, 3, 4);
    ref.p_LayerNo = 0;
    using Attribute = std::remove_cvref_t<decltype(ref.attributes().items().front().second)>;
    Attribute a;
    CadBlockAttributeFields::set(a, "T", "Anywhere", 0, 0, 0, "x", 1, "", 0, 1);
    ref.editAttributes().addFirst("1", a);
    DWG_Block_Module& top = addBlock(t, "Top", {onZero, onHidden, outside, dim, text, ref});
    // Layer 0 is visible and layer 1 hidden; p3's layer 7 lies past the list, so p3 is left out
    // like p2.
    LayerVisibleFlags = {true, false};
    InsertTransformStack stack(1);
    int32_t depth = 0;
    double rx = 5, ry = 6, rot = 0.25;
    top.PrintBlock(&t, stack, depth, rx, ry, rot, -1, true, true, true, true, nullptr, -1);
    // The dimension is drawn as a line kind, not entered; the insert's block
    // prints in the insert's colour with its attribute (no layer test) first.
    EXPECT_EQ(recorder.handles(), (std::vector<std::string>{"p1", "p4", "p5", "attr:T", "p1"}));
    for (const Call& c : recorder.calls) EXPECT_TRUE(c.printer);
    EXPECT_EQ(recorder.calls[0].colour, -1) << "no layer colours on paper";
    EXPECT_EQ(recorder.calls[4].colour, 2);
    EXPECT_EQ(recorder.calls[4].depth, 1);
    recorder.calls.clear();
    // With some kinds switched off only p1 and p4 remain, and colour 9 overrides them.
    top.PrintBlock(&t, stack, depth, rx, ry, rot, -1, false, false, true, false, nullptr, 9);
    EXPECT_EQ(recorder.handles(), (std::vector<std::string>{"p1", "p4"}));
    EXPECT_EQ(recorder.calls[0].colour, 9);
}

// Two entities but only one message: after the first failure the block drawing stops reporting.
TEST(CadBlockSeam, WithoutAnEntityDrawingABlockDrawingSaysSoOnce) {
    setCadBlockDrawing(nullptr);
    BlockTable t;
    DWG_Block_Module& b = addBlock(t, "A", {entity("LINE", "1", "A", 1), entity("LINE", "2", "A", 1)});
    kvr::plan::PictureBox picture(20, 20, 15);
    // vbIgnore is the answer queued for the error box.
    kvr::test::ui().queueAnswer(kvr::ui::vbIgnore);
    b.Draw_Block(&t, picture, -1, false, true, true, true, true);
    ASSERT_EQ(kvr::test::ui().shown().size(), 1u);
    EXPECT_EQ(kvr::test::ui().shown()[0].title, "Error in DrawBlock");
    EXPECT_NE(kvr::test::ui().shown()[0].text.find("CAD entity drawing is not available"), std::string::npos);
    // Reading a block needs the drawing reader.
    kvr::test::ui().reset();
    kvr::test::ui().queueAnswer(kvr::ui::vbIgnore);
    DWG_Block_Module fresh;
    kvr::cad::CadBlockDefinition def;
    def.name = "Tree-1 (old)";
    // With no reader the name is still stored as a key, upper-cased with the dash, space and
    // brackets taken out, and an error is shown.
    fresh.ImportBlock(def, nullptr);
    EXPECT_EQ(fresh.Entity_Name(), "TREE1OLD");
    ASSERT_EQ(kvr::test::ui().shown().size(), 1u);
    EXPECT_EQ(kvr::test::ui().shown()[0].title, "Error in ImportBlock");
    kvr::test::ui().reset();
    // The reader fills the block's entity table and counts; the prefix it is given is put before
    // each handle, and afterwards the block reports the entity and the line count the reader set.
    fresh.ImportBlock(def, [](const kvr::cad::CadBlockDefinition&, Lib_CADLayers::KeyedTable<Mod_DWG, kvr::cad::CadHandle, kvr::cad::CadHandleHash>& e,
                              CadEntityCounts& c, const std::string& prefix) {
        e.addFirst(prefix + "1", Mod_DWG{});
        c.Count_line = 1;
        return int32_t(1);
    });
    EXPECT_EQ(fresh.Entity_Count(), 1);
    EXPECT_EQ(fresh.Count_line, 1);
}

// Spot heights come from the numbers of texts and attributes, each moved through the transforms of
// the inserts above it, in the order the block walk reaches them.
TEST(CadBlockSpotHeights, NumbersOfNestedTextsAndAttributesLandWhereTheirInsertsPutThem) {
    BlockTable t;
    Mod_DWG level = entity("TEXT", "t1", "A", 1);
    level.sizePointLists(2);
    level.appendPoint(1, 0, 0);
    level.appendPoint(2, 0, 0);
    // The second text, "12.5", becomes the level.
    level.setAll_Text({"", "12.5", "kerb"});
    addBlock(t, "Leaf", {level});
    Mod_DWG ref = insert("r1", "Leaf", 1, 100, 200, 3.14159265358979 / 2, 2, 2);
    using Attribute = std::remove_cvref_t<decltype(ref.attributes().items().front().second)>;
    Attribute a, hidden;
    CadBlockAttributeFields::set(a, "LVL", "Levels", 10, 20, 0, "7.25", 1, "", 0, 1);
    // The hidden attribute's layer "Off" is not in the import layer table, so only LVL on "Levels"
    // counts, giving n = 3 with the two texts.
    CadBlockAttributeFields::set(hidden, "LVL", "Off", 10, 20, 0, "8", 1, "", 0, 1);
    ref.editAttributes().addFirst("1", a);
    ref.editAttributes().addFirst("2", hidden);
    Mod_DWG outerRef = insert("r2", "Middle", 1, 1000, 0);
    addBlock(t, "Middle", {ref, insert("r3", "Leaf", 1, 0, 0)});
    DWG_Block_Module& top = addBlock(t, "Top", {outerRef});
    // Attribute layers are looked up in the import layer table, a separate global from
    // CadLayerTable.
    Lib_CADLayers::CadImportLayerTable.emplace();
    Lib_CADLayers::KVR_Layers on;
    on.Visible = true;
    Lib_CADLayers::CadImportLayerTable->put("LEVELS", on);
    std::vector<std::string> labels(1);
    std::vector<double> x(1), y(1), z(1);
    int32_t n = 0;
    std::string code = "SH", blockCode = "";
    top.Import_SpotHeight(&t, labels, x, y, z, n, false, 0, 0, code, false, 0, 0, blockCode);
    ASSERT_EQ(n, 3);
    // The attribute of r1 lies in Middle: only r2 moves it.
    EXPECT_NEAR(x[1], 1010, 1e-9);
    EXPECT_NEAR(y[1], 20, 1e-9);
    EXPECT_EQ(z[1], 7.25);
    // Attributes are labelled "PL" and blockCode is set to match, while texts keep the code passed
    // in, "SH".
    EXPECT_EQ(labels[1], "PL");
    EXPECT_EQ(blockCode, "PL");
    // The text at (1, 0) of Leaf: scaled 2, moved to (100, 200), turned a
    // quarter about it, then moved by r2.
    EXPECT_NEAR(x[2], 1100, 1e-5);
    EXPECT_NEAR(y[2], 202, 1e-5);
    EXPECT_EQ(z[2], 12.5);
    EXPECT_EQ(labels[2], "SH");
    // Through r3 (no turn, no scale) only r2 applies.
    EXPECT_NEAR(x[3], 1001, 1e-9);
    EXPECT_NEAR(y[3], 0, 1e-9);
}

// Each block becomes one Block element whose count attributes come from the block's fields rather
// than from its table, with one child per entity named by its kind.
TEST(CadBlockElement, WriteBlockWritesItsCountsAndOneElementPerEntity) {
    pugi::xml_document doc;
    pugi::xml_node blocks = doc.append_child("blocks");
    DWG_Block_Module fresh;
    // A fresh block writes an empty name, units 1, zero counts and no children, so the element
    // closes itself.
    fresh.WriteBlock(blocks);
    DWG_Block_Module full;
    full.setEntity_Name("TREE1");
    full.setEntity_Unit(2.5);
    // Count says 2 while the table holds one entity: the attribute is written from p_Count as set.
    full.p_Count = 2;
    full.Count_Circle = 1, full.Count_Face = 3, full.Count_VP = 4, full.Count_Hatch = 5;
    Mod_DWG c = entity("CIRCLE", "c", "A", 1, 0, 0, 0, 0);
    c.p_X1 = 1, c.p_Y1 = 2, c.p_Z1 = 3;
    full.Entities.addFirst("c", c);
    full.WriteBlock(blocks);
    std::string out;
    // Collects pugixml's output in a string so the raw form can be compared whole.
    struct W : pugi::xml_writer {
        std::string& s;
        explicit W(std::string& o) : s(o) {}
        void write(const void* d, size_t n) override { s.append(static_cast<const char*>(d), n); }
    } w(out);
    // format_raw writes no indentation or line breaks, so the expected string must match character
    // for character.
    blocks.print(w, "", pugi::format_raw);
    EXPECT_EQ(out,
              "<blocks><Block Name=\"\" Units=\"1\" Count=\"0\" CountPoint=\"0\" CountCircle=\"0\" CountText=\"0\" "
              "Countline=\"0\" CountPolyLine=\"0\" CountArc=\"0\" CountEllispse=\"0\" CountSpline=\"0\" "
              "CountInsertions=\"0\" CountFace=\"0\" CountVP=\"0\" CountHatch=\"0\"/>"
              "<Block Name=\"TREE1\" Units=\"2.5\" Count=\"2\" CountPoint=\"0\" CountCircle=\"1\" CountText=\"0\" "
              "Countline=\"0\" CountPolyLine=\"0\" CountArc=\"0\" CountEllispse=\"0\" CountSpline=\"0\" "
              "CountInsertions=\"0\" CountFace=\"3\" CountVP=\"4\" CountHatch=\"5\">"
              "<CIRCLE Handle=\"c\" Layer=\"A\" Units=\"1\" Colour=\"1\" MinX=\"0\" MinY=\"0\" MaxX=\"0\" MaxY=\"0\" "
              "Clockwise=\"False\" Block_Name=\"\" Rotation=\"0\" ScaleX=\"0\" ScaleY=\"0\" ScaleZ=\"0\" Radius=\"0\" "
              "Linetype=\"\" Number_of_Points=\"0\" FileName=\"\" Linewidth=\"0\"><CenterPoint>X=1 Y=2 Z=3</CenterPoint>"
              "</CIRCLE></Block></blocks>");
}
