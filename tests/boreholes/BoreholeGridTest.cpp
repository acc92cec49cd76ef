// The borehole editor's grid rows: what a borehole shows, that storing what
// was shown changes nothing, how edits become layers and stratum values, and
// the column picture.
#include <gtest/gtest.h>

#include "BoreholeGrid.h"
#include "ProgramSettings.h"
#include "TestSupport.h"

using namespace boreholes;

namespace {

// Builds a table whose rows[0] is a blank row, so row(1) is BH1 with three layers and row(2) is
// BH2 with none. The checks on row(1) elsewhere rely on this indexing.
BoreholeTable twoBoreholes() {
    BoreholeTable t;
    t.boreholeCount = 2;
    BoreholeRow a;
    a.nameText = "BH1";
    a.totalDepth = 6.5;
    // Each layer reads as {top depth, material index, stratum index}. The grid shows {1.2, 1, 2}
    // as {"Sand", "2", "1.2"}, and a stratum index of 0 shows as a blank cell.
    a.layers = {{0, 0, 0}, {1.2, 1, 2}, {3.4, 0, 0}};
    BoreholeRow b;
    b.nameText = "BH2";
    b.totalDepth = 2;
    t.rows = {BoreholeRow{}, a, b};
    t.strata = {{0, 0}, {1, 2}, {0, 0}};
    // Every row gets its own copy of the stratum depths and thicknesses, so an edit to one
    // borehole can be checked against another. Each thickness is the next top minus this top, with
    // the total depth below the last: 1.2-0, 3.4-1.2, 6.5-3.4.
    for (auto& r : t.rows) {
        r.stratumDepth = {0, 1.2, 3.4};
        r.stratumThickness = {1.2, 2.2, 3.1};
    }
    return t;
}

// Index 0 is Clay and index 1 is Sand, which matches the material indices in the layers above.
// storeGridRows may append to this list.
std::vector<MaterialItem> materials() { return {{"Clay", 0}, {"Sand", 1}}; }

}  // namespace

TEST(BoreholeGrid, ShowingAndStoringWithoutEditsChangesNothing) {
    BoreholeTable t = twoBoreholes();
    auto m = materials();
    const BoreholeTable before = t;
    for (int i = 1; i <= 2; ++i) {
        const auto rows = gridRowsFor(t, m, i);
        // Passing the current total back as text, through depthText, makes the round trip a pure
        // show-then-store.
        storeGridRows(t, m, i, rows, depthText(t.row(i).totalDepth));
    }
    EXPECT_EQ(t.rows, before.rows);
    EXPECT_EQ(m, materials());
    EXPECT_EQ(gridRowsFor(t, m, 1),
              (std::vector<GridRow>{{"Clay", "", "0"}, {"Sand", "2", "1.2"}, {"Clay", "", "3.4"}}));
    EXPECT_EQ(gridRowsFor(t, m, 2), (std::vector<GridRow>{{"", "", ""}}));  // no layers: one empty row
}

TEST(BoreholeGrid, RowsBecomeLayersByTheirRules) {
    const struct {
        const char* what;
        std::vector<GridRow> rows;
        std::vector<BoreholeLayer> layers;
        size_t materialCount;
    } cases[] = {
        {"material without depth on row 1 counts", {{"Clay", "", ""}}, {{0, 0, 0}}, 2},
        {"material without depth below row 1 does not", {{"Clay", "", "0"}, {"Sand", "", ""}}, {{0, 0, 0}}, 2},
        {"depth without material never counts", {{"", "", "1"}, {"sand", "3", "2.5"}}, {{2.5, 1, 3}}, 2},
        {"an unknown material joins the list", {{"Clay", "", "0"}, {"Peat", "", "1"}}, {{0, 0, 0}, {1, 2, 0}}, 3},
    };
    // Each case starts from a fresh table and material list and stores into BH2 with a total of
    // "9". The last check makes sure BH1 was not touched.
    for (const auto& c : cases) {
        BoreholeTable t = twoBoreholes();
        auto m = materials();
        storeGridRows(t, m, 2, c.rows, "9");
        EXPECT_EQ(t.row(2).layers, c.layers) << c.what;
        EXPECT_EQ(m.size(), c.materialCount) << c.what;
        EXPECT_DOUBLE_EQ(t.row(2).totalDepth, 9) << c.what;
        EXPECT_EQ(t.row(1).layers.size(), 3u) << c.what;
    }
}

TEST(BoreholeGrid, ThirtyLayersAndStratumValuesFollowAChangedDepth) {
    BoreholeTable t = twoBoreholes();
    auto m = materials();
    auto rows = gridRowsFor(t, m, 1);
    // The top of the second layer changes from 1.2 to 1.5.
    rows[1].depth = "1.5";  // Sand index 2 moves down
    storeGridRows(t, m, 1, rows, "");
    EXPECT_DOUBLE_EQ(t.row(1).stratumDepth[1], 1.5);
    // The thickness above becomes 1.5 - 0 = 1.5.
    EXPECT_DOUBLE_EQ(t.row(1).stratumThickness[0], 1.5);  // the stratum above grows
    EXPECT_DOUBLE_EQ(t.row(1).totalDepth, 6.5);          // kept when the box is empty
    // The stratum values of BH2 are its own copy and stay at 1.2.
    EXPECT_DOUBLE_EQ(t.row(2).stratumDepth[1], 1.2);

    std::vector<GridRow> many;
    // Thirty rows with tops 0 to 29 are all stored, and the total of 31 lies below the last top.
    for (int k = 0; k < 30; ++k) many.push_back({"Clay", "", std::to_string(k)});
    storeGridRows(t, m, 2, many, "31");
    EXPECT_EQ(t.row(2).layers.size(), 30u);
    EXPECT_EQ(t.row(1).layers.size(), 3u);
}

TEST(BoreholeGrid, ThePictureStacksTheLayersDownToTheTotalDepth) {
    const std::vector<GridMaterial> list = {{"Clay", 255}, {"Sand", 0xFF00}};
    // Each box runs from one top to the next, and the last box runs to the total of 5. Peat is not
    // in the list, so its box gets colour 0. The trailing blank row adds nothing.
    EXPECT_EQ(columnPicture({{"Clay", "", "0"}, {"Sand", "", "1.2"}, {"Peat", "", "3"}, {"", "", ""}}, list, 5),
              (std::vector<PictureBox>{{0, 1.2, 255}, {1.2, 3, 0xFF00}, {3, 5, 0}}));
    EXPECT_TRUE(columnPicture({{"", "", ""}}, list, 5).empty());
}

TEST(BoreholeGrid, OnlyExcavationMaterialsOfTheDatabaseAreOffered) {
    kvr::test::TempDir dir;
    kvr::test::writeBytes(dir / "duvodove.ini",
                          "[Materials]\r\nClay=Excavation; 255\r\nFill=Deposition; 1\r\nPeat=excavation; 2\r\n"
                          "Rock=Excavation,Deposition;x\r\nClay=Excavation; 7\r\n");
    // The list holds Clay, Rock and Clay again. Fill is not an excavation material, and Peat's
    // lower-case use is not matched by this reader, so both are left out. Rock's unreadable colour
    // "x" gives 0.
    const auto list = excavationMaterials((dir / "duvodove.ini").string());
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].name, "Clay");
    EXPECT_EQ(list[0].colour, 255);
    EXPECT_EQ(list[1].name, "Rock");
    EXPECT_EQ(list[1].colour, 0);
    EXPECT_EQ(list[2].colour, 255);  // a key written twice reads its first value
}

TEST(BoreholeGrid, TheTotalDepthMustLieBelowTheLastLayersTop) {
    // The result is the top of the last row that has a depth, skipping the blank row.
    EXPECT_DOUBLE_EQ(lastDepth({{"Clay", "", "0"}, {"Sand", "", "2.5"}, {"", "", ""}}), 2.5);
    const struct {
        const char* text;
        const char* problem;
    } cases[] = {
        {"6", ""},
        {"2.5", ""},
        {"deep", "deep is not a valid number."},
        {"-1", "-1 is incorrect.\r\nTotal Depth must be positive."},
        {"2", "2 is incorrect.\r\nTotal Depth must be greater than 2.5"},
        {"", " is incorrect.\r\nTotal Depth must be greater than 2.5"},
    };
    // A total equal to the last top is accepted. An empty text fails in the same way as a total
    // that lies too shallow.
    for (const auto& c : cases) EXPECT_EQ(totalDepthProblem(c.text, 2.5), c.problem) << c.text;
}

// The Depth column's two displays, worked by hand: tops 0, 2, 5 (total 5)
// become thicknesses 2, 3, 0; thicknesses 2, 3, 3 become tops blank, 2, 5.
TEST(BoreholeGrid, DepthDisplaysSwitchBetweenTopsAndThicknesses) {
    using S = std::vector<std::string>;
    struct Case {
        S depths;
        DepthDisplay to;
        double total;
        S shown;
    };
    // In the third case, tops 0, 1.2 and 3.4 with a total of 6.5 give thicknesses 1.2, 2.2 and
    // 3.1. A single blank top, or no rows at all, gives one thickness equal to the whole total. A
    // single thickness gives a single blank top.
    const Case cases[] = {
        {{"0", "2", "5"}, DepthDisplay::OfMaterial, 5, {"2", "3", "0"}},
        {{"2", "3", "3"}, DepthDisplay::FromTop, 5, {"", "2", "5"}},
        {{"0", "1.2", "3.4"}, DepthDisplay::OfMaterial, 6.5, {"1.2", "2.2", "3.1"}},
        {{"0.5", "2"}, DepthDisplay::OfMaterial, 3, {"2", "1"}},  // the first top is taken as 0
        {{""}, DepthDisplay::OfMaterial, 4, {"4"}},
        {{"4"}, DepthDisplay::FromTop, 4, {""}},
        {{}, DepthDisplay::OfMaterial, 4, {"4"}},
    };
    for (const Case& c : cases) EXPECT_EQ(switchDepthColumn(c.depths, c.to, c.total), c.shown) << c.depths.size();
    // Tops to thicknesses and back give the tops again (the first one blank for 0).
    const S tops{"0", "0.3", "1.7", "2.25", "9"};
    S back = switchDepthColumn(switchDepthColumn(tops, DepthDisplay::OfMaterial, 12), DepthDisplay::FromTop, 12);
    back[0] = "0";
    EXPECT_EQ(back, tops);
}
