/*
 * Checks how feature definitions become grid rows and back, how style lists are grouped, and the
 * rules applied to edited cells. Row cells follow a fixed column order (code, style, an empty
 * column, layer, width, then a break kind for lines, then use), and the expected vectors depend on
 * that order. The layer table comes from fillDefaultLayers, and its 1-based numbering is what
 * layer numbers in definitions refer to. The edit-rule tests cover cycling values, thickness
 * verdicts, code checks, pen widths and break-line conflicts.
 */
#include <gtest/gtest.h>

#include "FeatureGridRows.h"
#include "FeatureLookup.h"
#include "TestSupport.h"

using namespace features_editor;
using FeatFile::LineFeatureDef;
using FeatFile::PointFeatureDef;

namespace {

// Holds the default layer names and their count. The count is what row reading and writing use to
// tell valid layer numbers from invalid ones.
struct Layers {
    FeatFile::FeatureLayerList names;
    int count = 0;
    Layers() { fillDefaultLayers(names, count); }
};

// Builds a point definition with a fixed ".CIRCLE" style, so the style cell is the same in every
// case.
PointFeatureDef point(const char* code, int hashes, int queries, int32_t colour, int16_t layer, float width, bool use) {
    PointFeatureDef d;
    d.Code = code;
    d.HashCount = hashes;
    d.QueryCount = queries;
    d.Colour = colour;
    d.LayerNo = layer;
    d.Thickness = width;
    d.Use = use;
    d.CodeReference = ".CIRCLE";
    return d;
}

}  // namespace

TEST(FeatureGridRows, PointCellsFollowTheColumnTable) {
    Layers l;
    struct Case {
        PointFeatureDef d;
        std::vector<std::string> cells;
        int32_t colour;
    } cases[] = {
        {point("MH", 2, 1, 255, 1, 0.25f, true), {"MH##?", ".CIRCLE", "", "Points", "0.25", "Yes"}, 255},
        {point("GY", 0, 0, 0, 21, 2.0f, false), {"GY", ".CIRCLE", "", "Miscellaneous", "2", "No"}, 1},
        {point("XX", 0, 0, 7, -1, 0.5f, true), {"XX", ".CIRCLE", "", "", "0.5", "Yes"}, 7},
        {point("YY", 0, 0, 7, 22, 0.5f, true), {"YY", ".CIRCLE", "", "", "0.5", "Yes"}, 7},
    };
    for (const auto& c : cases) {
        const GridRow r = pointRow(c.d, l.names, l.count);
        EXPECT_EQ(r.cells, c.cells);
        EXPECT_EQ(r.colour, c.colour);
    }
}

TEST(FeatureGridRows, LineRowsReadBackIntoTheSameDefinition) {
    Layers l;
    LineFeatureDef d;
    d.Code = "FE";
    d.HashCount = 1;
    d.LineStyle = "-DASH";
    d.Colour = 0;
    d.LayerNo = 8;
    d.Thickness = 0.35f;
    d.BreakKind = 2;
    d.Use = true;
    d.Texture = "fence.bmp";
    const GridRow r = lineRow(d, l.names, l.count);
    EXPECT_EQ(r.cells, (std::vector<std::string>{"FE#", "-DASH", "", "Fences", "0.35", "Boundary L", "Yes"}));
    // The row is read into a copy of d, so fields the row does not hold, such as Texture, keep
    // their values.
    LineFeatureDef back = d;
    readLineRow(r, l.names, l.count, back);
    EXPECT_EQ(back.Code.value(), "FE");
    EXPECT_EQ(back.HashCount, 1);
    // The code comes back without its '#' marks, which return as HashCount.
    EXPECT_EQ(back.Colour, 1);  // black is kept as 1
    EXPECT_EQ(back.LayerNo, 8);
    EXPECT_EQ(back.BreakKind, 2);
    EXPECT_EQ(back.Texture, "fence.bmp");
}

TEST(FeatureGridRows, SavedCellValuesFollowTheirRules) {
    Layers l;
    struct Case {
        const char* width;
        float thickness;
        const char* layer;
        int layerNo;
        const char* draw;
        bool use;
    } cases[] = {{"0.25mm", 0.25f, "fences", 8, "yes", true},
                 {"abc", 0, "Nowhere", -1, "No", false},
                 {"1e40", 0, " Points ", 1, "YES", true},
                 {"0,5", 0, "", -1, "", false}};
    for (const auto& c : cases) {
        // Only the layer, width and draw cells vary between cases. The other cells are fixed.
        GridRow r{{"P1", ".POINT", "", c.layer, c.width, c.draw}, 9};
        PointFeatureDef d;
        readPointRow(r, l.names, l.count, d);
        EXPECT_FLOAT_EQ(d.Thickness, c.thickness) << c.width;
        EXPECT_EQ(d.LayerNo, c.layerNo) << c.layer;
        EXPECT_EQ(d.Use, c.use) << c.draw;
    }
}

TEST(FeatureGridRows, StyleListsHaveHeadedSections) {
    FeatFile::FeatureSymbolTables t;
    t.FeatureDefNames = {"", "-SOLID", "-FENCE", "-DASH", ".TREE"};
    t.lastfeat = 4;
    auto texts = [](const std::vector<StyleEntry>& list) {
        std::vector<std::string> s;
        // Headings are marked with '#' so they can be compared in one vector with the entries.
        for (const auto& e : list) s.push_back((e.heading ? "#" : "") + e.text);
        return s;
    };
    EXPECT_EQ(texts(styleList(t, {}, false)),
              (std::vector<std::string>{"# ======= Standard ======= ", "<none>", "-SOLID", "-DASH",
                                        "# ======= Complex ======= ", "-FENCE", ".TREE"}));
    const auto points = texts(styleList(t, {"CAD1"}, true));
    // The point list starts with the same seven entries as the line list, so only the CAD and
    // point sections that follow are compared.
    EXPECT_EQ(std::vector<std::string>(points.begin() + 7, points.end()),
              (std::vector<std::string>{"# ==== CAD LineStyles ==== ", "CAD1", "# ======= Points ======= ", ".POINT",
                                        ".CIRCLE"}));
    // Styles appended to the tables from a LineCad file are listed once, under the CAD heading.
    t.FeatureDefNames.push_back("-KERB");
    t.lastfeat = 5;
    EXPECT_EQ(texts(styleList(t, {"-KERB"}, false)),
              (std::vector<std::string>{"# ======= Standard ======= ", "<none>", "-SOLID", "-DASH",
                                        "# ======= Complex ======= ", "-FENCE", ".TREE", "# ==== CAD LineStyles ==== ",
                                        "-KERB"}));
}

TEST(FeatureGridRows, DefaultLayersComeFirst) {
    Layers l;
    // The defaults are numbered 1 to 21, so names[0] is not one of them.
    ASSERT_EQ(l.count, 21);
    EXPECT_EQ(l.names[1], "Points");
    EXPECT_EQ(l.names[11], "PowerLinesAndCables");
    EXPECT_EQ(l.names[21], "Miscellaneous");
}

TEST(FeatureGridRows, EditRules) {
    // Names cycle in list order. Text not found exactly, such as "yes" or "none", gives the list's
    // first name, which is why "yes" becomes "Yes" rather than "No".
    EXPECT_EQ(nextCycleValue(yesNoNames, "Yes"), "No");
    EXPECT_EQ(nextCycleValue(yesNoNames, "No"), "Yes");
    EXPECT_EQ(nextCycleValue(yesNoNames, "yes"), "Yes");
    EXPECT_EQ(nextCycleValue(breakKindNames, "none"), "None");
    EXPECT_EQ(nextCycleValue(breakKindNames, "Boundary L"), "Boundary R");

    struct W {
        const char* text;
        WidthVerdict v;
    } widths[] = {{"0.5", WidthVerdict::Accept},     {"10", WidthVerdict::Accept},
                  {"10.5", WidthVerdict::AskLarge},  {"0", WidthVerdict::NotPositive},
                  {"", WidthVerdict::NotPositive},   {" ", WidthVerdict::NotPositive},
                  {"-1", WidthVerdict::NotPositive}, {"0,5", WidthVerdict::NotANumber},
                  {"abc", WidthVerdict::NotANumber}, {"1e40", WidthVerdict::NotPositive}};
    for (const auto& w : widths) EXPECT_EQ(checkWidth(w.text), w.v) << w.text;

    EXPECT_EQ(fieldCodeProblem("TR??", {"MH", "FE#"}), "");
    EXPECT_NE(fieldCodeProblem("A=B", {}), "");
    EXPECT_NE(fieldCodeProblem("  ", {}), "");
    EXPECT_NE(fieldCodeProblem("[X", {}), "");
    // Duplicates are found regardless of case, and the message names the code as typed.
    EXPECT_EQ(fieldCodeProblem("mh", {"MH"}), "mh already exists.");
    // An edited code longer than a definition holds would be cut when saved.
    EXPECT_NE(fieldCodeProblem(std::string(33, 'K'), {}), "");
    // The trailing '?' marks are not counted against the 32-character limit, because they are
    // stored as counts, as "MH##?" shows.
    EXPECT_EQ(fieldCodeProblem(std::string(32, 'K') + "??", {}), "");

    EXPECT_TRUE(isValidLayerName("NewLayer2"));
    EXPECT_FALSE(isValidLayerName("New Layer"));
    EXPECT_FALSE(isValidLayerName("New=Layer"));
    EXPECT_FALSE(isValidLayerName(""));
}

TEST(FeatureGridRows, PreviewPenWidthRoundsHalvesToEven) {
    EXPECT_EQ(previewPenWidth("0.5", 15), 2);
    EXPECT_EQ(previewPenWidth("0.1", 15), 1);
    // Unreadable text still gives a pen width of 1.
    EXPECT_EQ(previewPenWidth("abc", 15), 1);
    // 2.5 pixels exactly: to the even 2; 3.5 pixels: to 4.
    EXPECT_EQ(previewPenWidth("2.5", 56.693), 2);
    EXPECT_EQ(previewPenWidth("3.5", 56.693), 4);
}

TEST(FeatureGridRows, BreakLineKindCheck) {
    auto row = [](const char* code, const char* kind) { return GridRow{{code, "", "", "", "", kind, "Yes"}, 1}; };
    std::vector<GridRow> rows{row("WALL", "Break Line"), row("wall", "Boundary L"), row("FE", "Boundary R")};
    // Codes are compared regardless of case. Row 1 "wall" clashes with row 0's break line, so the
    // fix sets its kind to "none".
    auto fix = checkBreakLineKind(rows, 1);
    ASSERT_TRUE(fix);
    EXPECT_EQ(fix->message, "wall already exists as a break line.");
    EXPECT_EQ(fix->newKind, "none");
    rows[0].cells[KindCol] = "None";
    rows[1].cells[KindCol] = "none";
    // Once neither row is a break line, the same check proposes turning row 1 into a "Break Line".
    fix = checkBreakLineKind(rows, 1);
    ASSERT_TRUE(fix);
    EXPECT_EQ(fix->message, "wall already exists as a non-break line.");
    EXPECT_EQ(fix->newKind, "Break Line");
    // Row 2's code is not shared with any other row, so no fix is offered.
    EXPECT_FALSE(checkBreakLineKind(rows, 2));
    EXPECT_EQ(breakKindButton("none"), 0);
    EXPECT_EQ(breakKindButton("Boundary R"), 3);
    EXPECT_EQ(breakKindButton("other"), -1);
}
