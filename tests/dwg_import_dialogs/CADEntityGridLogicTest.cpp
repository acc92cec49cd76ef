// The "CAD Entity Editor"'s grid, headless: the logic over the tests' grid.
#include <gtest/gtest.h>

#include <functional>

#include "CADEntityGridLogic.h"
#include "CadDialogTestSupport.h"
#include "CadEntityData.h"
#include "CadEntityEditTable.h"
#include "CadXmlCache.h"
#include "FeatureDefs.h"
#include "TestSupport.h"

namespace {

using namespace cadtest;
using dwg_import::CADEntityGridLogic;
using Lib_CADLayers::CAD_Layer_Data;
using Lib_CADLayers::CadEntityEditTable;

// Expected background of a by-layer Colour cell, and the selection colour the logic restores once
// a menu closes.
const QColor White(255, 255, 255);

// A grid, a script and the logic over them.
struct Env {
    // Members are built in declaration order, so the adapter wraps the grid before the logic takes
    // the adapter and the script.
    FakeGrid grid;
    dwg_import::GridAdapter<FakeGrid> access{grid};
    ScriptedUi ui;
    CADEntityGridLogic logic{access, ui};
};

// Same member order as Env; each test gets a fresh grid, adapter, script and logic.
struct EntityGrid : ::testing::Test {
    FakeGrid grid;
    dwg_import::GridAdapter<FakeGrid> access{grid};
    ScriptedUi ui;
    CADEntityGridLogic logic{access, ui};

    void SetUp() override {
        // Slot 0 stays empty and the count is 2, so only codes 1 and 2 are read. The padded "KERB
        // " and lower-case "wall" reach the line-type list as "KERB" and "WALL".
        FeatFile::LineFeatureDefs.assign(3, {});
        FeatFile::LineFeatureDefs[1].Code = "KERB     ";
        FeatFile::LineFeatureDefs[2].Code = "wall";
        FeatFile::LineFeatureDefCount = 2;
        // Road has 65280 (shown green), Kerb the default 7, and Fence -1, which a later case turns
        // into black.
        setLayers({layer("Road", 65280), layer("Kerb"), layer("Fence", -1)});
    }
    // Looks up an edit record by its editor key such as "LINE2F". Tests compare its address with
    // the row's record to prove the tie.
    CAD_Layer_Data& rec(const std::string& key) { return *CadEntityEditTable->find(key); }
    std::vector<std::string> column(int c) const {
        std::vector<std::string> out;
        // Row 0 is the heading row, so data rows are 1 to MaxRows.
        for (int r = 1; r <= grid.MaxRows(); ++r) out.push_back(grid.Text(c, r).toStdString());
        return out;
    }
    // Six rows of several kinds.
    void loadSix() {
        // Lower-case "line" and "road" check upper-casing in the cells and keys. Break values 1,
        // 3, 7, 0, 1, 0 read Break, Break Right, None, None, Break, None, since 7 is outside 1 to
        // 4.
        setEntities({entity("line", "2f", "road", 255, 1), entity("POLYLINE", "30", "Kerb", -1, 3),
                     entity("ARC", "31", "Kerb", 0, 7), entity("INSERT", "32", "Fence", -1, 0),
                     entity("LINE", "33", "Road", 128, 1), entity("TEXT", "34", "Road", -1, 0)});
        logic.load();
    }
};

TEST_F(EntityGrid, FillsRowsHeadedByTheFeatureCodeWithTheListsInOrder) {
    Lib_DWGImport::CadLinetypeTable.emplace();
    // A loaded line type sits between BYLAYER and the feature codes in column 5's list.
    Lib_DWGImport::CadLinetypeTable->add("DASHED").Add_Linetype("Dashed", "", "0.5,-0.25");
    loadSix();
    EXPECT_EQ(grid.m.SheetName(1), "Simple");
    EXPECT_EQ(grid.Text(1, 0), "Entity Name");
    EXPECT_EQ(grid.Text(8, 0), "Breakline");
    EXPECT_EQ(grid.Text(1, 1), "CAD_LINE_2F");
    EXPECT_EQ(grid.Text(2, 1), "LINE");
    EXPECT_EQ(grid.Text(3, 1), "2f");
    EXPECT_EQ(grid.Text(4, 1), "ROAD");
    EXPECT_EQ(grid.Text(5, 1), "BYLAYER");
    std::string key;
    // Gives the row's record and writes its editor key into `key`.
    EXPECT_EQ(logic.ReturnRowEntity(4, 1, key), &rec("LINE2F"));
    EXPECT_EQ(key, "LINE2F");
    // Colour cells: by layer reads "ByLayer" on white and "On"; a colour shows on its own.
    EXPECT_EQ(column(6), (std::vector<std::string>{"", "ByLayer", "", "ByLayer", "", "ByLayer"}));
    EXPECT_EQ(column(7), (std::vector<std::string>{"Off", "On", "Off", "On", "Off", "On"}));
    EXPECT_EQ(grid.BackColor(6, 1), QColor(255, 0, 0));
    EXPECT_EQ(grid.BackColor(6, 2), White);
    EXPECT_EQ(column(8), (std::vector<std::string>{"Break", "Break Right", "None", "None", "Break", "None"}));
    EXPECT_EQ(grid.comboList(7), (QStringList{"On", "Off"}));
    EXPECT_EQ(grid.comboList(8), (QStringList{"None", "Break", "Break Left", "Break Right", "Exclude from model"}));
    EXPECT_EQ(grid.comboList(5), (QStringList{"BYLAYER", "DASHED", "KERB", "WALL"}));
    EXPECT_EQ(grid.comboList(4), (QStringList{"ROAD", "KERB", "FENCE"}));
}

TEST_F(EntityGrid, AnUnsetOrEmptyTableAndUnsetListTables) {
    Lib_CADLayers::CadLayerTable.reset();
    // With no layer table, the layer list is empty and the line-type list holds BYLAYER and the
    // feature codes. The load leaves one blank row.
    logic.load();
    EXPECT_EQ(grid.MaxRows(), 1);
    EXPECT_EQ(grid.Text(1, 1), "");
    EXPECT_EQ(grid.comboList(5), (QStringList{"BYLAYER", "KERB", "WALL"}));
    EXPECT_TRUE(grid.comboList(4).isEmpty());
    // Nothing is changed, but the menus still open.
    ui.menuAnswers = {2};
    // Menu answer 2 picks Off, but the blank row has no record, so its cell stays empty.
    logic.rightClick(7, 1);
    EXPECT_EQ(grid.Text(7, 1), "");
    CadEntityEditTable.emplace();
    FakeGrid other;
    // A second adapter and logic over another grid, so the first grid is untouched.
    dwg_import::GridAdapter<FakeGrid> a2{other};
    CADEntityGridLogic empty(a2, ui);
    empty.load();
    EXPECT_EQ(other.MaxRows(), 0);
}

TEST_F(EntityGrid, SortingKeepsEachRowTiedToItsRecord) {
    loadSix();
    // A click on heading row 0 sorts by that column ascending. Rows move, so later steps find them
    // by feature code with rowOf.
    logic.click(4, 0);
    EXPECT_EQ(column(4), (std::vector<std::string>{"FENCE", "KERB", "KERB", "ROAD", "ROAD", "ROAD"}));
    logic.dblClick(4, 0);  // a double-click sorts too, the other way
    EXPECT_EQ(column(4).front(), "ROAD");
    const int arc = grid.rowOf("CAD_ARC_31");
    // The new text, then a click making it the active, lone selection, stand in for the user's
    // edit. The logic's click then writes Break Left, 2, into the record.
    grid.setText(8, arc, "Break Left");
    grid.clickCell(8, arc);
    logic.click(8, arc);
    EXPECT_EQ(rec("ARC31").Break, 2);
    // Row 2F's red background travelled with it through both sorts.
    EXPECT_EQ(grid.BackColor(6, grid.rowOf("CAD_LINE_2F")), QColor(255, 0, 0));
}

TEST_F(EntityGrid, TheColourColumnsMoveTogether) {
    // Each action on one row: the record's colour, the Colour cell and the ByLayer Colour text after it.
    struct Case {
        const char* what;
        int32_t before;
        // Each case is built from `before` by setEntities, then acted on in a fresh Env. Row 1 is
        // clicked first, so it is the active, lone selection.
        std::function<void(Env&)> act;
        int32_t colour;
        QColor background;
        const char* colourText;
        const char* byLayerText;
    };
    // Colours are stored with red in the low byte: 255 shows as QColor(255,0,0), 65280 as green,
    // 16711680 as blue. -1 means by layer and gives "ByLayer" on white.
    const std::vector<Case> cases = {
        {"click on On", 255, [](Env& t) { t.grid.setText(7, 1, "On"); t.logic.click(7, 1); }, -1, White, "ByLayer", "On"},
        {"click on Off keeps a colour", 255, [](Env& t) { t.logic.click(7, 1); }, 255, QColor(255, 0, 0), "", "Off"},
        {"click on Off from by layer: the layer's", -1,
         [](Env& t) { t.grid.setText(7, 1, "Off"); t.logic.click(7, 1); }, 65280, QColor(0, 255, 0), "", "Off"},
        {"choice On", 255, [](Env& t) { t.grid.setText(7, 1, "On"); t.logic.comboSelChange(7, 1); }, -1, White, "ByLayer", "On"},
        {"choice Off keeps a colour", 255,
         [](Env& t) { t.grid.setText(7, 1, "Off"); t.logic.comboSelChange(7, 1); }, 255, QColor(255, 0, 0), "", "Off"},
        {"choice Off from by layer", -1,
         [](Env& t) { t.grid.setText(7, 1, "Off"); t.logic.comboSelChange(7, 1); }, 65280, QColor(0, 255, 0), "", "Off"},
        {"menu On", 255, [](Env& t) { t.ui.menuAnswers = {1}; t.logic.rightClick(7, 1); }, -1, White, "ByLayer", "On"},
        {"menu Off keeps a colour", 255, [](Env& t) { t.ui.menuAnswers = {2}; t.logic.rightClick(7, 1); }, 255,
         QColor(255, 0, 0), "", "Off"},
        {"menu Off from by layer", -1, [](Env& t) { t.ui.menuAnswers = {2}; t.logic.rightClick(7, 1); }, 65280,
         QColor(0, 255, 0), "", "Off"},
        {"double-click chooses", 255, [](Env& t) { t.ui.colourAnswers = {16711680}; t.logic.dblClick(6, 1); },
         16711680, QColor(0, 0, 255), "", "Off"},
        {"double-click on by layer opens nothing", -1, [](Env& t) { t.logic.dblClick(6, 1); }, -1, White,
         "ByLayer", "On"},
        {"right click chooses and turns by layer off", -1,
         [](Env& t) { t.ui.colourAnswers = {65280}; t.logic.rightClick(6, 1); }, 65280, QColor(0, 255, 0), "", "Off"},
        {"right click cancelled", -1, [](Env& t) { t.ui.colourAnswers = {std::nullopt}; t.logic.rightClick(6, 1); },
         -1, White, "ByLayer", "On"},
    };
    // In the "click on Off" case the cell already reads "Off", so nothing changes. Turning Off a
    // by-layer colour takes Road's 65280.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setEntities({entity("LINE", "A1", "Road", c.before)});
        Env t;
        t.logic.load();
        t.grid.clickCell(7, 1);
        c.act(t);
        EXPECT_EQ(rec("LINEA1").Colour, c.colour);
        EXPECT_EQ(t.grid.BackColor(6, 1), c.background);
        EXPECT_EQ(t.grid.Text(6, 1), c.colourText);
        EXPECT_EQ(t.grid.Text(7, 1), c.byLayerText);
        // Every scripted answer was used up, so no case opened a menu or chooser it did not need,
        // or skipped one it did.
        EXPECT_TRUE(t.ui.menuAnswers.empty() && t.ui.colourAnswers.empty());
    }
    // A layer without a colour of its own gives black.
    setEntities({entity("LINE", "A1", "Fence", -1)});
    Env t;
    t.logic.load();
    t.grid.setText(7, 1, "Off");
    t.logic.comboSelChange(7, 1);
    // Fence's colour is -1, so turning ByLayer off gives 0.
    EXPECT_EQ(rec("LINEA1").Colour, 0);
}

TEST_F(EntityGrid, ADropDownChoiceReachesTheEditedRowAndEverySelectedRow) {
    loadSix();
    // Rows 3 to 6 of column 5 are selected and row 6 is edited. Row 2, POLYLINE30, is outside the
    // block and keeps BYLAYER.
    grid.select(5, 3, 5, 6);
    grid.setText(5, 6, "WALL");
    logic.comboSelChange(5, 6);
    for (const char* key : {"ARC31", "INSERT32", "LINE33", "TEXT34"}) EXPECT_EQ(rec(key).LineType, "WALL") << key;
    EXPECT_EQ(column(5)[2], "WALL");
    EXPECT_EQ(rec("POLYLINE30").LineType, "BYLAYER");
    // The edited row outside the selected rows takes it too.
    grid.select(5, 3, 5, 4);
    // The block is rows 3 to 4 but the edit is on row 1. Rows 1, 3 and 4 take KERB, while row 5,
    // LINE33, keeps WALL.
    grid.setText(5, 1, "KERB");
    logic.comboSelChange(5, 1);
    EXPECT_EQ(rec("LINE2F").LineType, "KERB");
    EXPECT_EQ(rec("ARC31").LineType, "KERB");
    EXPECT_EQ(rec("LINE33").LineType, "WALL");
    // Only the edited cell: that row alone; a whole-column block: every row.
    grid.blocks.clear();
    grid.setActiveCell(8, 2);
    grid.setText(8, 2, "Exclude from model");
    logic.comboSelChange(8, 2);
    EXPECT_EQ(rec("POLYLINE30").Break, 4);
    EXPECT_EQ(rec("LINE2F").Break, 1);
    // Rows -1 mark a whole-column block, so all six rows and records take FENCE, stored
    // upper-case.
    grid.select(4, -1, 4, -1);
    grid.setText(4, 2, "FENCE");
    logic.comboSelChange(4, 2);
    EXPECT_EQ(column(4), std::vector<std::string>(6, "FENCE"));
    EXPECT_EQ(rec("TEXT34").layerName, "FENCE");
}

TEST_F(EntityGrid, RightClickMenusWithTheirTicks) {
    loadSix();
    // One row: its value ticked (layer names compared in lower case).
    grid.clickCell(4, 1);
    // Answer 0 chooses no entry, so only the menu's contents are checked. Layer ids start at 1,
    // and ROAD is ticked against the record's "road".
    ui.menuAnswers = {0};
    logic.rightClick(4, 1);
    ASSERT_EQ(ui.menus.back().size(), 3u);
    EXPECT_EQ(ui.menus.back()[0], (MenuEntry{1, "ROAD", true, false}));
    EXPECT_FALSE(ui.menus.back()[1].ticked);
    ui.menuAnswers = {0};
    logic.rightClick(5, 1);
    EXPECT_TRUE(ui.menus.back()[0].ticked);  // BYLAYER
    ui.menuAnswers = {0};
    // Row 2 is the POLYLINE with Break 3. The menu ids run from 121, and entry 3 (id 124,
    // "Boundary R") carries the tick.
    logic.rightClick(8, 2);
    ASSERT_EQ(ui.menus.back().size(), 5u);
    EXPECT_EQ(ui.menus.back()[1], (MenuEntry{122, "Break Line", false, false}));
    EXPECT_EQ(ui.menus.back()[3], (MenuEntry{124, "Boundary R", true, false}));
    EXPECT_EQ(ui.menus.back()[2].text, "Boundary L");

    // Rows 2 to 5 of the Layer column: blue while open, no tick, the third layer for all; white after.
    grid.select(4, 2, 4, 5);
    // A multi-row block ticks nothing. Answer 3 is the third layer, FENCE, written to rows 2 to 5.
    // Row 6, TEXT34, keeps its record's "Road".
    ui.menuAnswers = {3};
    logic.rightClick(4, 3);
    EXPECT_FALSE(ui.menus.back()[0].ticked || ui.menus.back()[1].ticked || ui.menus.back()[2].ticked);
    EXPECT_EQ(grid.selBackHistory.front(), QColor(0, 0, 255));
    EXPECT_EQ(grid.selBack, White);
    EXPECT_EQ(column(4), (std::vector<std::string>{"ROAD", "FENCE", "FENCE", "FENCE", "FENCE", "ROAD"}));
    EXPECT_EQ(rec("LINE33").layerName, "FENCE");
    EXPECT_EQ(rec("TEXT34").layerName, "Road");

    // A block over two columns: no menu, blue then white.
    grid.selBackHistory.clear();
    // A block over two columns opens no menu, so the menu count stays at the four opened before.
    grid.select(4, 2, 5, 4);
    logic.rightClick(4, 2);
    EXPECT_EQ(grid.selBackHistory, (std::vector<QColor>{QColor(0, 0, 255), White}));
    EXPECT_EQ(ui.menus.size(), 4u);
}

TEST_F(EntityGrid, TheBreakLineMenuOnlyForPolylineLineInsertAndEmptyKinds) {
    loadSix();
    // Row 3 is the ARC, which gets no Break menu.
    grid.clickCell(8, 3);  // ARC: no menu
    logic.rightClick(8, 3);
    EXPECT_TRUE(ui.menus.empty());
    struct Case {
        int row;
        int id;
        int16_t value;
        const char* text;
    };
    // INSERT rows: only none or exclude.
    for (const Case& c : std::vector<Case>{{4, 122, 0, "None"}, {4, 125, 4, "Exclude from model"},
                                            {2, 123, 2, "Break Left"}, {1, 121, 0, "None"}}) {
        grid.clickCell(8, c.row);
        ui.menuAnswers = {c.id};
        logic.rightClick(8, c.row);
        EXPECT_EQ(logic.rowEntity(c.row)->Break, c.value) << c.row << " " << c.id;
        EXPECT_EQ(grid.Text(8, c.row), c.text);
    }
}

TEST_F(EntityGrid, ABlockClickInTheLayerColumnWritesTheEntityTable) {
    loadSix();
    grid.setText(4, 5, "KERB");
    grid.select(4, 4, 4, 5);
    // A block click writes each selected row from its own cell into both tables. Row 4 keeps its
    // layer, but in the grid's upper case FENCE.
    logic.click(4, 5);
    EXPECT_EQ(rec("LINE33").layerName, "KERB");
    EXPECT_EQ(Lib_DWGImport::CadEntityTable->find("LINE33")->layerName, "KERB");
    EXPECT_EQ(Lib_DWGImport::CadEntityTable->find("INSERT32")->layerName, "FENCE");
    // The edits reach the entity table when the caller applies them.
    rec("ARC31").Break = 4;
    // Applying copies all six edit records to the entity table, so an edit made only in the edit
    // table, ARC31's Break 4, arrives there.
    EXPECT_EQ(Lib_CADLayers::ApplyEntityEdits(Lib_DWGImport::CadEntityTable), 6u);
    EXPECT_EQ(Lib_DWGImport::CadEntityTable->find("ARC31")->Break, 4);
}

TEST(EntityEditTable, KeysCodesAndTexts) {
    // The editor key is kind and handle upper-cased and joined. The feature code adds "CAD_" and
    // an underscore between them. rowKeyFromCode drops the prefix and every underscore.
    EXPECT_EQ(Lib_CADLayers::entityEditKey("line", "2f"), "LINE2F");
    EXPECT_EQ(Lib_CADLayers::cadFeatureCode("line", "2f"), "CAD_LINE_2F");
    EXPECT_EQ(Lib_CADLayers::rowKeyFromCode("CAD_LINE_2F"), "LINE2F");
    EXPECT_EQ(Lib_CADLayers::rowKeyFromCode("CAD_MY_KIND_A_B"), "MYKINDAB");
    for (int v = -1; v <= 7; ++v) {
        const std::string text = CADEntityGridLogic::breakText(v);
        EXPECT_EQ(CADEntityGridLogic::breakValue(text), v >= 1 && v <= 4 ? v : 0) << v;
    }
    EXPECT_EQ(CADEntityGridLogic::breakText(3), "Break Right");
    EXPECT_EQ(CADEntityGridLogic::breakValue("break"), 0);
    // The first record of an editor key stays.
    Lib_DWGImport::CadEntityTable.emplace();
    // "LINE2f" and "LINE2F" share the editor key LINE2F, so filling keeps one record, the one with
    // layer A.
    Lib_DWGImport::CadEntityTable->addFirst("LINE2f", entity("LINE", "2f", "A"));
    Lib_DWGImport::CadEntityTable->addFirst("LINE2F", entity("LINE", "2F", "B"));
    Lib_CADLayers::FillEntityEditTable(Lib_DWGImport::CadEntityTable);
    ASSERT_EQ(CadEntityEditTable->size(), 1u);
    EXPECT_EQ(CadEntityEditTable->find("LINE2F")->layerName, "A");
}

}  // namespace
