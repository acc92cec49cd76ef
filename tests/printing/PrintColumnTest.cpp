/*
 * Checks PrintColumn, a column of heading rows and data strings with a width in twips, and
 * PrintJob, which holds columns under text keys. Out-of-range or out-of-order calls are expected
 * to raise error 9, read through errorNumberOf, and a repeated key raises 457. The grid tests copy
 * column data into a SpreadModel with FillGridCol and QuickFillGridCol, then read back texts,
 * sizes, cell types and outlines.
 */
#include <gtest/gtest.h>

#include "PrintColumn.h"
#include "SpreadModel.h"
#include "TestSupport.h"

using namespace kvr::test;

using kvr::grid::CellType;
using kvr::grid::HAlign;
using kvr::grid::SpreadModel;
using kvr::printing::PrintColumn;
using kvr::printing::PrintJob;

TEST(PrintColumn, EdgeCasesOfTheHeaderAndDataTexts) {
    struct Case {
        const char* name;
        std::function<void(PrintColumn&)> act;
        int error;
    };
    // setNoData(n) sizes the data for indexes 0 to n, so NoData 0 holds one row and index 3 lies
    // past NoData 2.
    const Case cases[] = {
        {"data before NoData", [](PrintColumn& c) { c.setData(0, "a"); }, 9},
        {"read before NoData", [](PrintColumn& c) { (void)c.data(0); }, 9},
        {"negative index", [](PrintColumn& c) { c.setNoData(0), c.setData(-1, "a"); }, 9},
        {"read past the bound", [](PrintColumn& c) { c.setNoData(2), (void)c.data(3); }, 9},
        {"header rows below 1", [](PrintColumn& c) { c.setNoColRows(0); }, 9},
        {"header past the rows", [](PrintColumn& c) { c.setNoColRows(2), (void)c.DisplayName(2); }, 9},
        {"NoData 0 holds one row", [](PrintColumn& c) { c.setNoData(0), c.setData(0, "x"); }, 0},
    };
    for (const Case& c : cases) {
        PrintColumn column;
        EXPECT_EQ(errorNumberOf([&] { c.act(column); }), c.error) << c.name;
    }
}

TEST(PrintColumn, DataGrowsKeepsRowsAndStoresABlankForAnEmptyText) {
    PrintColumn c;
    EXPECT_EQ(c.Width, 1000);
    EXPECT_TRUE(c.Visible);
    EXPECT_EQ(c.NoColRows(), 0);
    c.setNoColRows(1);
    c.setNoData(1);
    // An empty text is stored as a single space.
    c.setData(0, "");
    EXPECT_EQ(c.data(0), " ");
    c.setData(1, "b");
    c.setData(4, "e");  // above the bound: grows, keeps the earlier rows
    EXPECT_EQ(c.dataUpperBound(), 4);
    EXPECT_EQ(c.data(1), "b");
    EXPECT_EQ(c.data(3), "");
    EXPECT_EQ(c.NoColRows(), 1);
    // A negative count leaves the data as it is; a count of 0 or more reallocates and blanks every
    // row.
    c.setNoData(-1);  // keeps the rows
    EXPECT_EQ(c.data(4), "e");
    c.setNoData(2);  // empties them
    EXPECT_EQ(c.data(1), "");
    c.setNoColRows(2);
    c.setDisplayName(1, "B");
    // Setting the heading count again, even to the same 2, clears the headings.
    c.setNoColRows(2);  // erases the headings
    EXPECT_EQ(c.DisplayName(0), "");
    EXPECT_EQ(c.DisplayName(1), "");
}

TEST(PrintColumn, FillGridColWritesARangeCellByCell) {
    PrintColumn c;
    c.Width = 1500;
    c.setNoData(9);
    for (int i = 0; i <= 9; ++i) c.setData(i, i == 6 ? "12.75" : "word" + std::to_string(i));
    SpreadModel grid;
    grid.setMaxCols(2);
    grid.setMaxRows(10);
    // EndPt below startpt: the column becomes current, nothing else changes.
    c.FillGridCol(grid, 2, 1, 5, 4, 700, false);
    EXPECT_EQ(grid.currentCol(), 2);
    EXPECT_EQ(grid.colWidthTwips(2), grid.defaultColWidthTwips());
    EXPECT_EQ(grid.Text(2, 1), "");
    // Data rows 5 to 7 go to grid rows 1 to 3, with the column's own width of 1500 twips.
    c.FillGridCol(grid, 2, 1, 5, 7, 700, false);
    EXPECT_EQ(grid.colWidthTwips(2), 1500);
    for (int row = 1; row <= 3; ++row) {
        EXPECT_EQ(grid.Text(2, row), QString::fromStdString(c.data(row + 4)));
        EXPECT_EQ(grid.rowHeightTwips(row), 225);
        EXPECT_EQ(grid.align(2, row), HAlign::Left);
        EXPECT_TRUE(grid.outlined(2, row));
    }
    EXPECT_EQ(grid.cellType(2, 1), CellType::StaticText);  // a word
    // Data row 6 holds "12.75" and lands in grid row 2.
    EXPECT_EQ(grid.cellType(2, 2), CellType::Text);        // a number keeps the grid's type
    EXPECT_EQ(grid.Text(2, 4), "");
    // With fitted set, the column takes the share of 700 instead of its Width.
    c.FillGridCol(grid, 1, 1, 0, 1, 700, true);  // fitted: the share
    EXPECT_EQ(grid.colWidthTwips(1), 700);
}

TEST(PrintColumn, QuickFillPlacesTheWholeArrayFromRowOne) {
    PrintColumn c;
    c.setNoData(9);
    for (int i = 0; i <= 9; ++i) c.setData(i, std::to_string(i));
    SpreadModel grid;
    grid.setMaxCols(1);
    grid.setMaxRows(12);
    grid.setCurrent(1, 7);
    // Data 0 to 9 fill grid rows 1 to 10 without moving the current cell or outlining.
    c.QuickFillGridCol(grid, 1, 0, false);
    for (int r = 1; r <= 10; ++r) EXPECT_EQ(grid.Text(1, r), QString::number(r - 1));
    EXPECT_EQ(grid.Text(1, 11), "");
    EXPECT_EQ(grid.currentRow(), 7);
    EXPECT_FALSE(grid.outlined(1, 1));
}

TEST(PrintJob, KeysAreTextsAndAddingAKeyTwiceFails) {
    PrintJob job;
    auto a = std::make_shared<PrintColumn>();
    job.Add("0", a);
    // A second Add under the same key raises 457.
    EXPECT_EQ(errorNumberOf([&] { job.Add("0", a); }), 457);
    EXPECT_EQ(job.byNumber(0), a);
    EXPECT_EQ(job.byNumber(1), nullptr);
    EXPECT_EQ(job.lastKey(false), 0);
    EXPECT_EQ(job.lastKey(true), -1);
}
