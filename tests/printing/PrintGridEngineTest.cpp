/*
 * Tests the print grid engine in Lib_Print against a fake column list and a SpreadModel. The
 * engine fills the dialog list from a PrintJob, then fills the grid in preview or sheet layout.
 * The tests also cover resizing widths back into the job, refreshing the grid, swapping columns by
 * key number, and reporting failures through queued dialog answers. SetUp sets the global page
 * geometry and fills the list before each test. Every fill is expected to leave the global
 * PrintGridBusy false afterwards.
 */
#include <gtest/gtest.h>

#include "Lib_Print.h"
#include "PageSettings.h"
#include "PlanDrawContext.h"
#include "PrintColumn.h"
#include "RtError.h"
#include "SpreadModel.h"
#include "TestSupport.h"

using namespace kvr::test;

using kvr::grid::headerRow;
using kvr::grid::HAlign;
using kvr::grid::SpreadModel;
using kvr::printing::PrintColumn;
using kvr::printing::PrintJob;
using namespace Lib_Print;

namespace {

// The dialog's column list; each selection or current item runs the
// dialog's click handler at once, as the real list does.
struct FakeList : PrintColumnList {
    // items and chosen stay the same length because addItem and clear change both; at() throws on
    // an index outside them.
    std::vector<std::string> items;
    std::vector<bool> chosen;
    int current = -1;
    // Empty by default, so selection changes run nothing unless a test installs a handler.
    std::function<void()> click;
    void clear() override { items.clear(), chosen.clear(), current = -1; }
    void addItem(const std::string& t) override { items.push_back(t), chosen.push_back(false); }
    int count() const override { return static_cast<int>(items.size()); }
    bool selected(int i) const override { return chosen.at(static_cast<size_t>(i)); }
    // The handler runs after the change, so it sees the new selection state.
    void setSelected(int i, bool on) override {
        chosen.at(static_cast<size_t>(i)) = on;
        if (click) click();
    }
    void setListIndex(int i) override {
        // An index out of range raises runtime error 380 before current changes or the handler
        // runs.
        if (i < 0 || i >= count()) kvr::rt::raise(380, "Invalid property value");
        current = i;
        if (click) click();
    }
};

// A job of n columns "C0".. with heading "Head k", rows "rK-cI".
PrintJob makeJob(int cols, int rows, int width = 1000) {
    // Keys run "0" to cols-1, and each width grows by 100 per column: with the default 1000, C0 is
    // 1000, C1 1100 and C2 1200.
    PrintJob job;
    for (int k = 0; k < cols; ++k) {
        auto c = std::make_shared<PrintColumn>();
        c->Name = "C" + std::to_string(k);
        c->IndexKey = std::to_string(k);
        c->Width = width + k * 100;
        c->setNoColRows(1);
        c->setDisplayName(0, "Head " + std::to_string(k));
        c->setNoData(rows);
        for (int r = 0; r < rows; ++r) c->setData(r, "r" + std::to_string(r) + "-c" + std::to_string(k));
        job.Add(c->IndexKey, c);
    }
    return job;
}

// Each test gets a fresh grid and list and a job of 3 columns by 5 rows.
struct Engine : ::testing::Test {
    SpreadModel grid;
    FakeList list;
    PrintJob job = makeJob(3, 5);
    // The pointers refer to the fixture's own members, and gridRowCount 5 matches the job's 5 data
    // rows.
    FillPrintGridArgs args() {
        FillPrintGridArgs a;
        a.grid = &grid;
        a.list = &list;
        a.job = &job;
        a.gridRowCount = 5;
        return a;
    }
    void SetUp() override {
        // With 500 margins on each side, the usable width is 11000 - 1000 = 10000, which the fit
        // tests divide among the visible columns.
        PlanDrawContext.printableWidth = 11000;
        PlanDrawContext.printableHeight = 15000;
        kvr::PageMargins = {500, 500, 500, 500};
        // An ASSERT here stops the test when the list cannot be filled.
        ASSERT_TRUE(Fill_PrintList(&job, list, ""));
    }
};

}  // namespace

TEST_F(Engine, PreviewLayoutQuickFillsWithoutOutlinesAndShowsTheLastHeading) {
    // Column 1 gets two set headings; column 2 gets two heading rows with only the first set.
    job.byNumber(1)->setNoColRows(2);
    job.byNumber(1)->setDisplayName(0, "First");
    job.byNumber(1)->setDisplayName(1, "Second");
    job.byNumber(2)->setNoColRows(2);
    job.byNumber(2)->setDisplayName(0, "Only");
    Fill_PrintGrid(args());
    EXPECT_EQ(grid.MaxCols(), 3);
    EXPECT_EQ(grid.MaxRows(), 5);
    EXPECT_EQ(grid.Text(1, headerRow(0)), "Head 0");
    EXPECT_EQ(grid.Text(2, headerRow(0)), "Second");
    EXPECT_EQ(grid.Text(3, headerRow(0)), "Only");
    for (int r = 1; r <= 5; ++r)
        for (int c = 1; c <= 3; ++c) {
            // Grid rows and columns count from 1 and the data from 0, so cell (c, r) holds
            // "r(r-1)-c(c-1)".
            EXPECT_EQ(grid.Text(c, r), QString("r%1-c%2").arg(r - 1).arg(c - 1));
            EXPECT_FALSE(grid.outlined(c, r));
            EXPECT_TRUE(grid.Lock(c, r));
            EXPECT_EQ(grid.align(c, r), HAlign::Left);
        }
    // Grid column 2 is job column 1, whose width is 1000 + 100.
    EXPECT_EQ(grid.colWidthTwips(2), 1100);
    EXPECT_EQ(grid.rowHeightTwips(3), 225);
    EXPECT_TRUE(grid.headerShown());
    EXPECT_TRUE(grid.sheet().gridLinesH);
    EXPECT_TRUE(grid.print().usedAreaOnly);
    EXPECT_TRUE(grid.ReDraw());
    EXPECT_FALSE(PrintGridBusy);
}

TEST_F(Engine, ARangeIsWrittenCellByCellWithOutlines) {
    auto a = args();
    a.allRows = false;
    a.startRow = "2";
    a.endRow = "3";
    Fill_PrintGrid(a);
    // Report rows 2 and 3 are data rows 1 and 2 (the data count from 0).
    EXPECT_EQ(grid.Text(1, 1), "r1-c0");
    EXPECT_EQ(grid.Text(1, 2), "r2-c0");
    EXPECT_EQ(grid.Text(1, 3), "");
    EXPECT_TRUE(grid.outlined(1, 1));
    // A first row after the last fills nothing; the widths still apply.
    a.startRow = "4";
    a.endRow = "1";
    Fill_PrintGrid(a);
    EXPECT_EQ(grid.Text(1, 1), "");
    // Grid column 3 keeps job column 2's width of 1200.
    EXPECT_EQ(grid.colWidthTwips(3), 1200);
}

// Expected layout: row 1 holds the picture, row 2 the headings, and rows 3 to 7 the five data
// rows.
TEST_F(Engine, SheetLayoutWithAPicturePutsPictureHeadingsAndDataInRows) {
    auto a = args();
    a.hasPicture = true;
    a.picture = QImage(20, 10, QImage::Format_RGB32);
    a.picture.fill(Qt::red);
    // A fractional height of 1500.4 gives a row height of 1500.
    a.pictureHeightTwips = 1500.4;
    Fill_PrintGrid(a);
    EXPECT_EQ(grid.MaxRows(), 7);  // grows by 2
    EXPECT_EQ(grid.cellType(1, 1), kvr::grid::CellType::Picture);
    EXPECT_EQ(grid.Picture(1, 1).size(), QSize(20, 10));
    EXPECT_EQ(grid.rowHeightTwips(1), 1500);
    ASSERT_FALSE(grid.spans().empty());
    EXPECT_EQ(grid.spans()[0].cols, 3);
    for (int c = 1; c <= 3; ++c) {
        EXPECT_EQ(grid.Text(c, 2), QString("Head %1").arg(c - 1));
        EXPECT_EQ(grid.align(c, 2), HAlign::Centre);
        EXPECT_TRUE(grid.outlined(c, 2));
        EXPECT_EQ(grid.BackColor(c, 2), QColor(0xC0, 0xC0, 0xC0));
        EXPECT_EQ(grid.Text(c, 3), QString("r0-c%1").arg(c - 1));
        EXPECT_EQ(grid.Text(c, 7), QString("r4-c%1").arg(c - 1));
        EXPECT_TRUE(grid.outlined(c, 7));
    }
    EXPECT_FALSE(grid.headerShown());
    EXPECT_FALSE(grid.sheet().gridLinesH);
}

TEST_F(Engine, SheetLayoutGroupLinesSpanTheirColumnsShadedAboveTheHeadings) {
    // The list is refilled so that it has one item for each of the five new columns.
    job = makeJob(5, 2);
    Fill_PrintList(&job, list, "");
    auto a = args();
    a.gridRowCount = 2;
    a.sheet = true;
    a.groupLineCount = 1;
    a.colGroupCount = 2;
    a.groupCount = 2;
    a.groupHeaders = {{"Group A"}, {"Group B"}};
    Fill_PrintGrid(a);
    // One group line, one heading row and two data rows give 4 rows.
    EXPECT_EQ(grid.MaxRows(), 4);
    EXPECT_EQ(grid.Text(2, 1), "Group A");  // the first group column is 2
    EXPECT_EQ(grid.Text(4, 1), "Group B");
    EXPECT_EQ(grid.BackColor(2, 1), QColor(0xC0, 0xC0, 0xC0));
    EXPECT_EQ(grid.Text(1, 2), "Head 0");
    EXPECT_EQ(grid.Text(5, 3), "r0-c4");
    bool spanned = false;
    // Any span starting at (2, 1) across two columns counts.
    for (const auto& s : grid.spans()) spanned |= s.col == 2 && s.row == 1 && s.cols == 2;
    EXPECT_TRUE(spanned);
}

TEST_F(Engine, HiddenListItemsHideColumnsAndTheShareFitsTheRest) {
    // Clearing list item 1 should hide grid column 2.
    list.setSelected(1, false);
    auto a = args();
    a.fitWidth = true;
    Fill_PrintGrid(a);
    EXPECT_TRUE(grid.ColHidden(2));
    EXPECT_FALSE(grid.ColHidden(1));
    // With one item hidden, two columns share the usable 10000 twips.
    EXPECT_EQ(fitShare(2, false), 5000);  // (11000 - 1000) / 2
    EXPECT_EQ(grid.colWidthTwips(1), 5000);
    EXPECT_EQ(grid.print().scaling, 3);
    EXPECT_EQ(grid.print().pagesWide, 1);
    EXPECT_GE(grid.print().pagesTall, 2);
    // Nothing selected: the share is 0 and every column gets width 0.
    for (int i = 0; i < 3; ++i) list.chosen[static_cast<size_t>(i)] = false;
    Fill_PrintGrid(a);
    EXPECT_EQ(grid.colWidthTwips(3), 0);
}

TEST_F(Engine, ResizeWritesTheFittedWidthsBackAndRefreshKeepsTheData) {
    Fill_PrintGrid(args());
    // Three visible columns share 10000 twips; integer division gives 3333 each.
    Resize_PrintColumns(grid, &list, true, nullptr, &job, "");
    EXPECT_EQ(job.byNumber(0)->Width, 3333);
    EXPECT_EQ(grid.colWidthTwips(3), 3333);
    job.byNumber(0)->setDisplayName(0, "Renamed");
    RefreshArgs r;
    r.grid = &grid;
    r.list = &list;
    r.job = &job;
    // A refresh rereads the headings but keeps the data and the fitted widths.
    Refresh_PrintGrid(r);
    EXPECT_EQ(grid.Text(1, headerRow(0)), "Renamed");
    EXPECT_EQ(grid.Text(1, 1), "r0-c0");
    EXPECT_EQ(grid.colWidthTwips(1), 3333);
    EXPECT_TRUE(grid.ReDraw());
}

TEST_F(Engine, ListAndSwapGoByKeyNumber) {
    // A column that is not Visible is still listed, but its item is left unselected.
    job.byNumber(2)->Visible = false;
    EXPECT_TRUE(Fill_PrintList(&job, list, ""));
    EXPECT_EQ(list.items, (std::vector<std::string>{"Head 0", "Head 1", "Head 2"}));
    EXPECT_EQ(list.chosen, (std::vector<bool>{true, true, false}));
    EXPECT_EQ(list.current, 0);
    SwapPrintColumn(job, 0, 7);  // a missing key changes nothing
    EXPECT_EQ(job.byNumber(0)->Name, "C0");
    // The swap exchanges the column objects but keeps each position's IndexKey.
    SwapPrintColumn(job, 0, 1);
    EXPECT_EQ(job.byNumber(0)->Name, "C1");
    EXPECT_EQ(job.byNumber(0)->IndexKey, "0");
    EXPECT_EQ(job.byNumber(1)->IndexKey, "1");
    Fill_PrintList(&job, list, "");
    Fill_PrintGrid(args());
    EXPECT_EQ(list.items[0], "Head 1");
    EXPECT_EQ(grid.Text(1, 1), "r0-c1");
    // A column whose IndexKey is negative is not listed.
    job.byNumber(2)->IndexKey = "-3";
    Fill_PrintList(&job, list, "");
    EXPECT_EQ(list.count(), 2);
}

TEST_F(Engine, AnEmptyJobListsNothingAndTheFailureIsReportedAsFalse) {
    PrintJob empty;
    // This answer closes the error dialog that the empty job raises.
    ui().queueAnswer(kvr::ui::vbIgnore);
    EXPECT_FALSE(Fill_PrintList(&empty, list, ""));
    ASSERT_FALSE(ui().shown().empty());
    EXPECT_NE(ui().shown().back().title.find("Fill_PrintList"), std::string::npos);
    EXPECT_FALSE(PrintGridBusy);
}

TEST_F(Engine, NestedListEventsDuringAFillAreIgnoredAndBusyIsRestored) {
    int nestedRuns = 0;
    list.click = [&] {
        // The dialog's list handler: refills unless the engine is busy.
        if (PrintGridBusy) return;
        ++nestedRuns;
    };
    Fill_PrintList(&job, list, "");
    EXPECT_EQ(nestedRuns, 0);
    EXPECT_FALSE(PrintGridBusy);
    // PrintGridBusy is a global, so it is reset at the end of the test to keep later tests from
    // being blocked.
    PrintGridBusy = true;
    grid.setMaxCols(1);
    Fill_PrintGrid(args());  // busy: untouched
    EXPECT_EQ(grid.MaxCols(), 1);
    PrintGridBusy = false;
}

TEST_F(Engine, ARangePastTheLastRowIsReportedAndTheFlagsComeBack) {
    auto a = args();
    a.allRows = false;
    // Rows 3 to 40 run past the job's 5 data rows.
    a.startRow = "3";
    a.endRow = "40";
    // Continue after the first column's failure, then leave at the second.
    ui().queueAnswer(kvr::ui::vbIgnore);
    ui().queueAnswer(kvr::ui::vbAbort);
    Fill_PrintGrid(a);
    ASSERT_GE(ui().shown().size(), 2u);
    EXPECT_NE(ui().shown()[0].title.find("Fill_PrintGrid"), std::string::npos);
    // Report row 3 is data row 2.
    EXPECT_EQ(grid.Text(1, 1), "r2-c0");  // rows before the failure stay
    EXPECT_FALSE(PrintGridBusy);
    EXPECT_TRUE(grid.ReDraw());
}

TEST_F(Engine, WithARowLabelListItemsStillReachTheirOwnColumns) {
    auto label = std::make_shared<PrintColumn>();
    label->Name = "Label";
    label->IndexKey = "-1";
    label->setNoColRows(1);
    label->setNoData(5);
    // Key "-1" makes this the row label column, which the list must skip.
    job.Add("-1", label);
    Fill_PrintList(&job, list, "Row");
    EXPECT_EQ(list.count(), 3);  // keys 0 to 2 (last is Count - 2), never the label
    list.setSelected(1, false);
    auto a = args();
    a.colZeroTitle = "Row";
    Fill_PrintGrid(a);
    // With the label in grid column 1, keys 0 to 2 map to grid columns 2 to 4.
    EXPECT_EQ(listColumns(&job, true), (std::vector<int>{2, 3, 4}));
    EXPECT_FALSE(grid.ColHidden(1));  // the label column
    EXPECT_FALSE(grid.ColHidden(2));  // key 0
    EXPECT_TRUE(grid.ColHidden(3));   // key 1, its list item cleared
}
