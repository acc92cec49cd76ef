// The "Layers" window's behaviour, headless: the logic over the tests' grid.
#include <gtest/gtest.h>

#include "CadDialogTestSupport.h"
#include "FeatureDefs.h"
#include "LayerDialogLogic.h"
#include "TestSupport.h"

namespace {

using namespace cadtest;
using dwg_import::LayerDialogLogic;
using kvr::grid::SortOrder;
using Lib_CADLayers::CadLayerTable;
using Lib_CADLayers::LayersInUseTable;

struct LayerGrid : ::testing::Test {
    FakeGrid grid;
    dwg_import::GridAdapter<FakeGrid> access{grid};
    ScriptedUi ui;
    LayerDialogLogic logic{access, ui};

    void SetUp() override {
        // Entry 0 is left empty and the count is 2, so the line-type list comes from entries 1 and
        // 2. The fill test reads that list back as KERB and wall, without the trailing spaces of
        // "KERB     ".
        FeatFile::LineFeatureDefs.assign(3, {});
        FeatFile::LineFeatureDefs[1].Code = "KERB     ";
        FeatFile::LineFeatureDefs[2].Code = "wall";
        FeatFile::LineFeatureDefCount = 2;
    }
    void loadWith(const std::vector<Lib_CADLayers::KVR_Layers>& layers) {
        // The layers go into the shared CadLayerTable first, because load reads that table to fill
        // the grid.
        setLayers(layers);
        logic.load();
    }
    // Looks a record up by its key. As the tests show, the key is the name upper-cased with
    // separators dropped: Road-1 gives ROAD1.
    Lib_CADLayers::KVR_Layers& held(const std::string& key) { return *CadLayerTable->find(key); }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        // Row 0 holds the headings, so names reads rows 1 to MaxRows of the Layer Name column.
        for (int r = 1; r <= grid.MaxRows(); ++r) out.push_back(grid.Text(1, r).toStdString());
        return out;
    }
};

// The fixture's members are built in declaration order. The logic reaches the grid only through
// the GridAdapter and asks the user only through the ScriptedUi, so every test loads and clicks
// with no window. The access and logic members each take a reference to a member declared before
// them, so that order matters.
TEST_F(LayerGrid, FillsBothViewsAndKeepsTheViewForTheRun) {
    loadWith({layer("Road", 255), layer("Fence", -1, false), layer("Kerb")});
    EXPECT_EQ(grid.m.SheetName(1), "Simple");
    EXPECT_EQ(grid.Text(1, 0), "Layer Name");
    EXPECT_EQ(grid.Text(7, 0), "Description");
    EXPECT_EQ(names(), (std::vector<std::string>{"Road", "Fence", "Kerb"}));
    EXPECT_EQ(grid.Picture(2, 1), picture("BULBON"));
    EXPECT_EQ(grid.Picture(2, 2), picture("BULBOFF"));
    EXPECT_EQ(grid.Picture(3, 2), picture("MODELON"));
    EXPECT_EQ(grid.Text(4, 1), "CONTINUOUS");
    // Road's colour 255 shows as QColor(255, 0, 0), so the low byte of the stored colour is red.
    // The width column starts at 0.2, and DeletedLayers starts with one empty entry before any
    // delete.
    EXPECT_EQ(grid.BackColor(5, 1), QColor(255, 0, 0));
    EXPECT_EQ(grid.Text(6, 1), "0.2");
    EXPECT_EQ(grid.comboList(4), (QStringList{"KERB", "wall"}));
    EXPECT_TRUE(grid.scaledCols.count(2) && grid.scaledCols.count(3));
    EXPECT_EQ(logic.DeletedLayers(), std::vector<std::string>{""});

    // In-use view while no in-use table exists: the grid stays as it was.
    logic.toolbar("inuse");
    // The chosen view is kept in the global ShowLayersInUseOnly even when there is no in-use table
    // and the grid cannot change.
    EXPECT_TRUE(Lib_CADLayers::ShowLayersInUseOnly);
    EXPECT_EQ(grid.MaxRows(), 3);

    LayersInUseTable.emplace();
    LayersInUseTable->put("KERB", *CadLayerTable->find("KERB"));
    FakeGrid grid2;
    dwg_import::GridAdapter<FakeGrid> access2{grid2};
    // A second logic on a new grid reads that global flag in load. The in-use table now holds only
    // KERB, so it fills one row.
    LayerDialogLogic again(access2, ui);
    again.load();  // reopens in the view last chosen
    EXPECT_EQ(grid2.MaxRows(), 1);
    EXPECT_EQ(grid2.Text(1, 1), "Kerb");
    // An edit in the in-use view reaches CadLayerTable and the in-use copy alike.
    again.click(2, 1);
    EXPECT_FALSE(held("KERB").Visible);
    EXPECT_FALSE(LayersInUseTable->find("KERB")->Visible);
    // Switching back clears the flag and refills from CadLayerTable, so all three rows return.
    again.toolbar("all");
    EXPECT_FALSE(Lib_CADLayers::ShowLayersInUseOnly);
    EXPECT_EQ(grid2.MaxRows(), 3);
}

TEST_F(LayerGrid, WithoutALayerTableTheGridKeepsOneEmptyRowAndNothingChanges) {
    // CadLayerTable holds no value here, yet load still leaves one blank row. The clicks, the menu
    // command and the delete below find no record to act on.
    logic.load();
    EXPECT_EQ(grid.MaxRows(), 1);
    EXPECT_EQ(grid.Text(1, 1), "");
    logic.click(2, 1);
    logic.click(5, 1);  // no colour chooser: no layer
    ui.menuAnswers = {1};  // the menu opens; its command finds no layer
    logic.rightClick(2, 1);
    EXPECT_FALSE(CadLayerTable.has_value());
    logic.toolbar("del");
    EXPECT_EQ(logic.DeletedLayers(), std::vector<std::string>{""});
}

TEST_F(LayerGrid, AHeadingClickTogglesTheOneGridWideOrderAndRowsStayTiedToTheirLayers) {
    loadWith({layer("b", 1, true), layer("C", 2, false), layer("a", 3, true)});
    logic.click(1, 0);
    // Names sort without regard to case (a, b, C), and each heading click flips the order.
    EXPECT_EQ(names(), (std::vector<std::string>{"a", "b", "C"}));
    logic.click(1, 0);
    EXPECT_EQ(names(), (std::vector<std::string>{"C", "b", "a"}));
    logic.click(1, 0);  // ascending again
    // The order is shared by all columns, not kept per column: after the ascending sort on column
    // 1, the first click on column 4 gives descending.
    logic.click(4, 0);  // another heading after an ascending sort: descending
    EXPECT_EQ(grid.SortKeyOrder(), SortOrder::Descending);
    logic.click(1, 0);
    // The pictures and colours moved with their rows; an edit while sorted reaches the right record.
    const int c = grid.rowOf("C");
    EXPECT_EQ(grid.Picture(2, c), picture("BULBOFF"));
    EXPECT_EQ(grid.BackColor(5, c), QColor(2, 0, 0));
    logic.click(2, c);
    EXPECT_TRUE(held("C").Visible);
    EXPECT_TRUE(held("A").Visible);
    EXPECT_EQ(grid.activeRow, 1);
}

TEST_F(LayerGrid, BulbAndModelCellsToggleOneRowAndGiveABlockTheClickedRowsNewState) {
    loadWith({layer("L1", 1, true), layer("L2", 1, false), layer("L3", 1, true), layer("L4", 1, false),
              layer("L5", 1, true), layer("L6", 1, true)});
    // The grid's own click sets the current cell and selection that the logic reads; the logic
    // call then does the toggling.
    grid.clickCell(2, 1);
    logic.click(2, 1);
    EXPECT_FALSE(held("L1").Visible);
    EXPECT_EQ(grid.Picture(2, 1), picture("BULBOFF"));
    logic.click(2, 1);
    EXPECT_TRUE(held("L1").Visible);

    // Rows 3 to 6 selected in the Visible column, the click on row 6 (visible): all four off.
    grid.activeRow = 6;
    grid.select(2, 3, 2, 6);
    logic.click(2, 6);
    for (const char* key : {"L3", "L4", "L5", "L6"}) EXPECT_FALSE(held(key).Visible) << key;
    EXPECT_TRUE(held("L1").Visible);
    // The same in the Model column; a whole-column block means every row.
    grid.select(3, -1, 3, -1);
    logic.click(3, 2);
    for (int r = 1; r <= 6; ++r) {
        EXPECT_FALSE(held("L" + std::to_string(r)).IncModel) << r;
        EXPECT_EQ(grid.Picture(3, r), picture("MODELOFF")) << r;
    }
}

TEST_F(LayerGrid, EditsReachTheRecordAtOnce) {
    loadWith({layer("Road", -1), layer("Kerb", 255)});
    // A line type reaches the record both from a combo selection change and from a click on the
    // cell. The description is stored verbatim, with its comma and quotes.
    grid.setText(4, 1, "KERB");
    logic.comboSelChange(4, 1);
    EXPECT_EQ(held("ROAD").LineType, "KERB");
    grid.setText(4, 1, "wall");
    logic.click(4, 1);
    EXPECT_EQ(held("ROAD").LineType, "wall");
    grid.setText(6, 1, "0.75");
    logic.change(6, 1);
    EXPECT_DOUBLE_EQ(held("ROAD").LineWidth, 0.75);
    grid.setText(7, 1, "Edge, \"west\"");
    logic.change(7, 1);
    EXPECT_EQ(held("ROAD").Decription, "Edge, \"west\"");
    // Typing into the colour cell changes no field.
    const Lib_CADLayers::KVR_Layers before = held("ROAD");
    grid.setText(5, 1, "red");
    logic.change(5, 1);
    EXPECT_EQ(held("ROAD"), before);
    // A width that is no number: the error under the text change's title, the old width kept.
    kvr::test::ui().queueAnswer(kvr::ui::vbOK);
    grid.setText(6, 1, "wide");
    logic.change(6, 1);
    EXPECT_DOUBLE_EQ(held("ROAD").LineWidth, 0.75);
    ASSERT_FALSE(kvr::test::ui().shown().empty());
    EXPECT_EQ(kvr::test::ui().shown().back().title, "Error in Show Layers Dialog");
}

TEST_F(LayerGrid, TheColourDialogStartsOnWhiteForANegativeColourAndACancelChangesNothing) {
    loadWith({layer("Road", -1), layer("Kerb", 255)});
    // The chooser gets two answers in turn: 255 for Road, then a cancel (no value) for Kerb.
    ui.colourAnswers = {255, std::nullopt};
    logic.click(5, 1);
    // Road's colour -1 opens the chooser on 16777215 (white). The chosen 255 then shows as red.
    EXPECT_EQ(ui.colourStarts.back(), 16777215);
    EXPECT_EQ(held("ROAD").Colour, 255);
    EXPECT_EQ(grid.BackColor(5, 1), QColor(255, 0, 0));
    logic.click(5, 2);
    // Kerb's chooser starts on its own 255, and the cancel leaves the record at 255.
    EXPECT_EQ(ui.colourStarts.back(), 255);
    EXPECT_EQ(held("KERB").Colour, 255);
}

TEST(LayerMenu, TakesTheShapeOfTheBlockAndTheClickedColumn) {
    struct Case {
        GridBlock block;
        int col;
        std::vector<int> ids;  // separators included by id
    };
    // The ids count separators; id 4 is one. When the block is one row, only the clicked column's
    // entries appear (1 to 3 for Visible, 5 to 7 for Model), even when the block spans columns 2
    // to 5. When the block has several rows, 8 to 10 or 11 to 13 are added. A block over columns 2
    // and 3 and several rows gives all 13 ids, whichever column is clicked.
    const std::vector<Case> cases = {
        {{2, 4, 2, 4}, 2, {1, 2, 3}},
        {{3, 4, 3, 4}, 3, {5, 6, 7}},
        {{5, 4, 5, 4}, 5, {}},
        {{2, 4, 5, 4}, 2, {1, 2, 3}},  // one row over several columns
        {{2, 2, 2, 6}, 2, {1, 2, 3, 8, 9, 10}},
        {{3, 2, 3, 6}, 3, {5, 6, 7, 11, 12, 13}},
        {{4, 2, 4, 6}, 4, {}},
        {{2, -1, 2, -1}, 2, {1, 2, 3, 8, 9, 10}},
        {{2, 2, 3, 6}, 7, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}},
    };
    for (const Case& c : cases) {
        std::vector<int> ids;
        for (const auto& e : LayerDialogLogic::rightClickMenu(c.block, c.col)) ids.push_back(e.id);
        EXPECT_EQ(ids, c.ids) << c.block.col1 << "," << c.block.row1 << " " << c.col;
    }
    const auto all = LayerDialogLogic::rightClickMenu({2, 2, 3, 6}, 2);
    EXPECT_EQ(all[0].text, "Set Visiblity for All ON");
    EXPECT_EQ(all[2].text, "Invert Visiblity Selection");
    EXPECT_TRUE(all[3].separator);
    EXPECT_EQ(all[12].text, "Set Selected Models Off");
}

TEST_F(LayerGrid, MenuCommandsActOnEveryRowOrOnTheBlock) {
    loadWith({layer("A", 1, true), layer("B", 1, false), layer("C", 1, true), layer("D", 1, false)});
    grid.clickCell(2, 1);
    // Id 3 inverts each row on its own: A and C were visible and go off, while B and D come on.
    ui.menuAnswers = {3};  // invert: each row its own way
    logic.rightClick(2, 1);
    EXPECT_EQ(ui.menus.back().size(), 3u);
    EXPECT_FALSE(held("A").Visible);
    EXPECT_TRUE(held("B").Visible);
    EXPECT_FALSE(held("C").Visible);
    EXPECT_TRUE(held("D").Visible);
    grid.select(3, 2, 3, 3);
    // Id 13, on a block of rows 2 and 3 in the Model column, turns off B and C only.
    ui.menuAnswers = {13};
    logic.rightClick(3, 3);
    EXPECT_TRUE(held("A").IncModel);
    EXPECT_FALSE(held("B").IncModel);
    EXPECT_FALSE(held("C").IncModel);
    EXPECT_TRUE(held("D").IncModel);
    // An answer of 0 is a dismissed menu, and nothing changes.
    ui.menuAnswers = {0};  // dismissed
    logic.rightClick(3, 3);
    EXPECT_FALSE(held("B").IncModel);
    // A click in another column with one row: no menu at all.
    grid.clickCell(6, 1);
    logic.rightClick(6, 1);
    // Three menus were shown before this; a single cell outside the Visible and Model columns
    // shows none.
    EXPECT_EQ(ui.menus.size(), 3u);
}

TEST_F(LayerGrid, KeysCollideSoRowsOfOneKeyActOnOneRecord) {
    setLayers({layer("Road-1")});
    logic.load();
    logic.click(2, 1);
    EXPECT_FALSE(held("ROAD1").Visible);
    // layerOfName drops the space in "ROAD 1" and finds the ROAD1 record. A name with no letter or
    // digit has no key, so the lookup gives nullptr.
    EXPECT_EQ(LayerDialogLogic::layerOfName("ROAD 1"), &held("ROAD1"));
    EXPECT_EQ(LayerDialogLogic::layerOfName("--"), nullptr);
}

TEST_F(LayerGrid, AddRefusesTakenAndEmptyKeysAndGivesANewLayerContinuous) {
    loadWith({layer("FENCE"), layer("Road-1")});
    // Every input box and message shown is recorded in order. That gives six entries here, an
    // input and a message for each of the three names.
    auto& script = kvr::test::ui();
    // Fence exists: the message, OK asks again; road_1 has Road-1's key; "--" has no key.
    script.queueInput("Fence");
    // OK on the message asks for another name; Cancel on the third message ends the add.
    script.queueAnswer(kvr::ui::vbOK);
    script.queueInput("road_1");
    script.queueAnswer(kvr::ui::vbOK);
    script.queueInput(" -- ");
    script.queueAnswer(kvr::ui::vbCancel);
    logic.toolbar("add");
    ASSERT_EQ(script.shown().size(), 6u);
    EXPECT_EQ(script.shown()[0].title, "Add New Layer");
    EXPECT_EQ(script.shown()[0].text, "Add New Layer");
    EXPECT_EQ(script.shown()[0].defaultText, "");
    EXPECT_EQ(script.shown()[1].text, "Layer already exists");
    EXPECT_EQ(script.shown()[1].style, kvr::ui::vbOKCancel | kvr::ui::vbInformation);
    EXPECT_EQ(script.shown()[3].text, "Layer already exists");
    EXPECT_EQ(script.shown()[5].text, "A layer name needs at least one letter or digit");
    EXPECT_EQ(CadLayerTable->size(), 2u);

    // A new name: added continuous, visible, in the model, width 0.2; its row made active.
    script.queueInput("  Kerb Line ");
    // Adding switches an in-use view back to all layers, so the new row can be shown.
    Lib_CADLayers::ShowLayersInUseOnly = true;
    logic.toolbar("add");
    EXPECT_FALSE(Lib_CADLayers::ShowLayersInUseOnly);
    const auto& added = held("KERBLINE");
    EXPECT_EQ(added.Name, "Kerb Line");
    EXPECT_EQ(added.LineType, "CONTINUOUS");
    EXPECT_TRUE(added.Visible && added.IncModel);
    EXPECT_DOUBLE_EQ(added.LineWidth, 0.2);
    EXPECT_EQ(grid.MaxRows(), 3);
    EXPECT_EQ(grid.activeRow, 3);
    EXPECT_EQ(grid.centredRow, 3);
    // Cancel ends quietly.
    script.queueInput(std::nullopt);
    logic.toolbar("add");
    EXPECT_EQ(CadLayerTable->size(), 3u);
}

TEST_F(LayerGrid, DeleteTakesTheLayerOutSoGridAndDeletedNamesAgreeInBothViews) {
    loadWith({layer("Road"), layer("Kerb"), layer("Fence")});
    LayersInUseTable.emplace();
    LayersInUseTable->put("KERB", held("KERB"));
    LayersInUseTable->put("FENCE", held("FENCE"));
    // Row 2 (Kerb) is active, so the delete takes Kerb out of both tables.
    grid.setActiveCell(1, 2);
    logic.toolbar("del");
    EXPECT_EQ(names(), (std::vector<std::string>{"Road", "Fence"}));
    EXPECT_FALSE(CadLayerTable->contains("KERB"));
    EXPECT_FALSE(LayersInUseTable->contains("KERB"));
    logic.toolbar("inuse");
    EXPECT_EQ(names(), std::vector<std::string>{"Fence"});
    // In the in-use view Fence is the only row. Deleting it leaves that view with no rows, and the
    // all view then shows only Road.
    grid.setActiveCell(1, 1);
    logic.toolbar("del");
    EXPECT_EQ(grid.MaxRows(), 0);
    logic.toolbar("all");
    EXPECT_EQ(names(), std::vector<std::string>{"Road"});
    // Display names, not keys, are appended after the leading empty entry.
    EXPECT_EQ(logic.DeletedLayers(), (std::vector<std::string>{"", "Kerb", "Fence"}));
}

TEST_F(LayerGrid, FiveThousandLayersWithCommasAndQuotesFillAndSort) {
    std::vector<Lib_CADLayers::KVR_Layers> many;
    // Names run from 4999 down to 0 and carry a comma and quotes; layer i gets colour i.
    for (int i = 0; i < 5000; ++i) many.push_back(layer("Layer, \"" + std::to_string(4999 - i) + "\"", i));
    loadWith(many);
    ASSERT_EQ(grid.MaxRows(), 5000);
    logic.click(1, 0);
    EXPECT_EQ(grid.Text(1, 1), "Layer, \"0\"");
    // After the ascending text sort, row 1 is "Layer, \"0\"". Its key is LAYER0 (comma, space and
    // quotes dropped), and only that record toggles.
    logic.click(2, 1);
    EXPECT_FALSE(held("LAYER0").Visible);
    EXPECT_TRUE(held("LAYER1").Visible);
}

}  // namespace
