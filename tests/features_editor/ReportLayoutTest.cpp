#include <gtest/gtest.h>

#include "Lib_FeatBits.h"
#include "ReportLayout.h"

using namespace features_editor;

namespace {

// Text sizes of a made-up printer font: every column character 100 twips
// wide, 200 high; title 400 high; job and date 240; file name 240.
ReportMeasures measures(double pw, double ph, double l, double r, double t, double b, bool footer = true) {
    ReportMeasures m;
    m.printableWidth = pw, m.printableHeight = ph;
    m.left = l, m.right = r, m.top = t, m.bottom = b;
    m.footer = footer;
    m.titleHeight = 400, m.titleWidth = 3000, m.jobDateHeight = 240, m.fileNameHeight = 240;
    m.charWidth = 100, m.charHeight = 200;
    return m;
}

const std::array<int, 8> StartChars = columnCharacters(0, 0, 0);

}  // namespace

TEST(ReportLayout, TablesAcrossAndRowsPerTableOverPapersAndMargins) {
    // By hand: W1 = max(700, 858.98); TW = 680.316 + 7358.98 + 4 = 8043.30;
    // a table with its gap 8156.68; HB = 1.5 x 400 + 4 x 240 = 1560; a row 944.88.
    struct Case {
        const char* paper;
        ReportMeasures m;
        int across, page1Rows, laterRows;
    } cases[] = {
        {"A4 portrait", measures(11906, 16838, 0, 0, 0, 0), 1, 14, 16},
        {"A4 landscape", measures(16838, 11906, 0, 0, 0, 0), 2, 9, 11},
        {"A3 landscape, 1000 margins", measures(23811, 16838, 1000, 1000, 1000, 1000), 2, 12, 14},
        {"A4 portrait, no footer", measures(11906, 16838, 0, 0, 0, 0, false), 1, 15, 17},
        {"Letter, wide side margins", measures(12240, 15840, 2000, 2000, 0, 0), 1, 13, 15},
        {"narrower than one table", measures(6000, 16838, 0, 0, 0, 0), 1, 14, 16},
    };
    for (const Case& c : cases) {
        const ReportLayout l = layoutReport(c.m, StartChars);
        EXPECT_EQ(l.N, c.across) << c.paper;
        EXPECT_EQ(l.rowsPerTable(1), c.page1Rows) << c.paper;
        EXPECT_EQ(l.rowsPerTable(2), c.laterRows) << c.paper;
        EXPECT_NEAR(l.S, 56693.0 / 66.0, 1e-9) << c.paper;
        EXPECT_DOUBLE_EQ(l.FR, c.m.footer ? 1000.0 : 0.0) << c.paper;
        // The tables and their gaps never take more than the usable width,
        // unless a single table is wider than the page.
        if (c.m.printableWidth - c.m.left - c.m.right >= 8156.682)
            EXPECT_NEAR(l.N * (l.TW + ColumnGap), c.m.printableWidth - c.m.left - c.m.right, 1e-6) << c.paper;
    }
}

TEST(ReportLayout, SpareWidthGoesToTheFirstSevenColumnsAndTheTable) {
    // A4 landscape: two tables leave 524.636 twips, 37.474 for each of 7 x 2 columns.
    const ReportLayout l = layoutReport(measures(16838, 11906, 0, 0, 0, 0), StartChars);
    EXPECT_NEAR(l.W[1], 1000 + 524.636 / 14, 1e-3);
    EXPECT_NEAR(l.W[0], 858.98 + 524.636 / 14, 1e-2);
    EXPECT_NEAR(l.TW, 8043.296 + 524.636 / 2, 1e-2);
    EXPECT_NEAR(l.S, 858.98, 1e-2);  // the symbol keeps its size
    // Wider than the page: nothing shared.
    const ReportLayout narrow = layoutReport(measures(6000, 16838, 0, 0, 0, 0), StartChars);
    EXPECT_DOUBLE_EQ(narrow.W[1], 1000);
    // Long codes, references and layers widen their columns.
    const ReportLayout wide = layoutReport(measures(6000, 16838, 0, 0, 0, 0), columnCharacters(12, 20, 30));
    EXPECT_DOUBLE_EQ(wide.W[1], 1200);
    EXPECT_DOUBLE_EQ(wide.W[2], 2000);
    EXPECT_DOUBLE_EQ(wide.W[3], 3000);
}

TEST(ReportLayout, ColumnsTakeTheWidthTheirTextsNeed) {
    // Too narrow for one table, so no spare width: the widths stand as laid out.
    ReportMeasures m = measures(6000, 16838, 0, 0, 0, 0);
    m.textWidths = {0, 1500, 0, 0, 900, 0, 0, 400};
    const ReportLayout l = layoutReport(m, StartChars);
    EXPECT_NEAR(l.W[0], 858.98, 1e-2);  // the symbol keeps its size
    EXPECT_DOUBLE_EQ(l.W[1], 1500);
    EXPECT_DOUBLE_EQ(l.W[2], 1400);  // characters where the texts need less
    EXPECT_DOUBLE_EQ(l.W[4], 900);
    // Each text column reaches from its left line to the next: width and gap;
    // the Use column to the frame's edge. Both hold the text and its 2 mm.
    for (int j = 2; j <= 7; ++j)
        EXPECT_GE(l.columnLeft(1, j + 1) - l.columnLeft(1, j), m.textWidths[size_t(j - 1)] + ColumnGap - 1e-9) << j;
    EXPECT_NEAR(l.tableLeft(1) + l.TW - l.columnLeft(1, 8), 400 + ColumnGap, 1e-9);
}

TEST(ReportLayout, APageWithoutRoomStillTakesOneRowPerTable) {
    // Room 0 on page 1 and a negative room on both: one row, never rows counted below the page.
    for (double ph : {3000.0, 2000.0, 500.0}) {
        const ReportLayout l = layoutReport(measures(11906, ph, 0, 0, 0, 0), StartChars);
        EXPECT_EQ(l.rowsPerTable(1), 1) << ph;
        EXPECT_GE(l.rowsPerTable(2), 1) << ph;
    }
    const ReportLayout l = layoutReport(measures(11906, 2000, 0, 0, 0, 0), StartChars);
    EXPECT_EQ(l.rowsPerTable(2), 1);
    const auto pages = planPages(l, 3);
    EXPECT_EQ(pages.size(), 3u);
}

TEST(ReportLayout, PaperSmallerThanItsMarginsOrUnmeasurableFontsAreRefused) {
    EXPECT_EQ(pageProblem(measures(11906, 16838, 6000, 6000, 0, 0)),
              "Left/right margins too wide - no space left to print.");
    EXPECT_EQ(pageProblem(measures(11906, 16838, 0, 0, 9000, 8000)),
              "Top/bottom margins too deep - no space left to print.");
    ReportMeasures m = measures(11906, 16838, 0, 0, 0, 0);
    EXPECT_EQ(pageProblem(m), "");
    m.charHeight = 0;
    EXPECT_NE(pageProblem(m), "");
}

TEST(ReportLayout, PagesShrinkTheirTablesOnlyWhenTheRowsLeftFitInFewer) {
    // A layout with 20 rows per table on every page, 3 tables across.
    ReportLayout l;
    l.S = 10;
    l.UH = 225;
    l.N = 3;
    ASSERT_EQ(l.rowsPerTable(1), 20);
    struct Case {
        int rows;
        std::vector<int> tables;
    } cases[] = {
        {85, {3, 2}},      // 25 left on page 2 with 20 a table: 2 tables
        {60, {3}},         //
        {61, {3, 1}},      //
        {10, {1}},         // one table suffices
        {41, {3}},         // 41 rows need all three
        {40, {2}},         //
        {145, {3, 3, 2}},  // 25 left on page 3
        {0, {}},
    };
    for (const Case& c : cases) {
        const auto pages = planPages(l, c.rows);
        std::vector<int> tables;
        int printed = 0, expectFirst = 1;
        for (const auto& p : pages) {
            tables.push_back(p.tables);
            EXPECT_EQ(p.firstRow, expectFirst) << c.rows;
            expectFirst = p.lastRow + 1;
            printed += p.lastRow - p.firstRow + 1;
        }
        EXPECT_EQ(tables, c.tables) << c.rows;
        EXPECT_EQ(printed, c.rows);
    }
    // Only page 1 carries the heading block: fewer rows there.
    l.HB = 55;
    EXPECT_EQ(l.rowsPerTable(1), 15);
    EXPECT_EQ(l.rowsPerTable(2), 20);
}

TEST(FindFeatureDefinition, ExactNamesAfterTrimmingWithTheirStrokeRows) {
    FeatFile::FeatureSymbolTables t;
    t.FeatureDefNames = {"", "-SOLID", ".DOT", " .TREE ", ".EMPTY", "-LAST"};
    t.LinesPerFeatureDef = {0, 2, 3, 4, 0, 1};
    t.lastfeat = 5;
    struct Case {
        const char* name;
        int number, first, last;
    } cases[] = {
        {"-SOLID", 1, 1, 2}, {"  .DOT", 2, 3, 5}, {".TREE", 3, 6, 9}, {".EMPTY", 4, 10, 9},
        {"-LAST", 5, 10, 10}, {"SOLID", 0, -1, -1}, {"-solid", 0, -1, -1}, {"", 0, -1, -1},
    };
    for (const Case& c : cases) {
        int first = -7, last = -7;
        EXPECT_EQ(Lib_FeatBits::FindFeatureDefinition(t, c.name, first, last), c.number) << c.name;
        if (c.number > 0) {
            EXPECT_EQ(first, c.first) << c.name;
            EXPECT_EQ(last, c.last) << c.name;
        }
    }
    // Only definitions up to lastfeat are searched.
    t.lastfeat = 4;
    int first, last;
    EXPECT_EQ(Lib_FeatBits::FindFeatureDefinition(t, "-LAST", first, last), 0);
}
