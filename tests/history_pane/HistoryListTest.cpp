// The history list on the program's grid: the three sheets, the fill rules
// on a hand-made history, the filtered fill, header-click sorting with its
// indicators, and the column choice.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <string>
#include <vector>

#include "DialogState.h"
#include "HistoryBytes.h"
#include "HistoryEventTypes.h"
#include "HistoryFile.h"
#include "HistoryListRows.h"
#include "HistoryOptions.h"
#include "Lib_HistoryList.h"
#include "ModalDriver.h"
#include "Multiselector.h"
#include "ProgramSettings.h"
#include "RtDate.h"
#include "SpreadGrid.h"
#include "TestSupport.h"

using namespace Lib_History;
using historytest::event;
using kvr::ui::SpreadGrid;
using Order = SpreadGrid::SortOrder;

namespace {

// Adds a March 2026 date serial to a time serial, so at(4, 9, 0, 1) falls one second after at(4,
// 9, 0, 0); that gives the two survey.gpf events of 4 March a fixed newest-first order.
double at(int day, int h, int m, int s) { return kvr::rt::DateSerial(2026, 3, day) + kvr::rt::TimeSerial(h, m, s); }

// Five events of three files and two users, not in time order, with two
// notes (one empty), an event the filter drops and the spare blank element.
void handMadeHistory() {
    HistoryFileNames = {"/jobs/site/survey.gpf", "/jobs/site/plan.pdf", "/jobs/site/"};
    // The counts are kept apart from the vector sizes: HistoryEventCount of 5 covers only the
    // first five events, so the sixth, default element lies outside the count.
    HistoryFileCount = 3;
    HistoryUserNames = {"ann on box", "bob on box"};
    HistoryUserCount = 2;
    HistoryEvents = {
        event(0, 0, 14, 0, at(4, 9, 0, 0), "checked levels"),
        event(1, 1, 17, 0, at(5, 8, 30, 0), "Save"),
        event(0, 1, 14, 0, at(3, 17, 15, 5), ""),
        event(2, 0, 21, 30, at(6, 1, 0, 0), "never listed"),
        event(0, 0, 5, 3, at(4, 9, 0, 1), "P1,100,200,3"),
        HistoryEvent{},
    };
    HistoryEventCount = 5;
}

// Every test starts from display options loaded from an ini in a fresh temp folder, the hand-made
// history and a freshly set-up grid, so no sort, column choice or fill carries over between tests.
struct Grid : ::testing::Test {
    kvr::test::TempDir dir;
    SpreadGrid grid;
    void SetUp() override {
        kvr::ContractName = "site";
        Load_History_DisplayOptions((dir / "kvr.ini").string());
        handMadeHistory();
        SetupListHistory(grid, FileDialogHistoryWidths);
    }
    // Row 0 is the header (Text(6, 0) is "Detail"), so the data rows are read from 1 through
    // MaxRows.
    std::vector<std::string> column(int col) {
        std::vector<std::string> out;
        for (int r = 1; r <= grid.MaxRows(); ++r) out.push_back(grid.Text(col, r).toStdString());
        return out;
    }
};

}  // namespace

TEST_F(Grid, SetUpMakesThreeNamedSheetsOfSevenColumns) {
    ASSERT_EQ(grid.SheetCount(), 3);
    const char* names[3] = {"History", "Notes", "Results"};
    for (int s = 1; s <= 3; ++s) {
        EXPECT_EQ(grid.SheetName(s), names[s - 1]);
        grid.setSheet(s);
        EXPECT_EQ(grid.MaxCols(), 7);
        EXPECT_EQ(grid.MaxRows(), 1);
        EXPECT_EQ(grid.Text(6, 0), "Detail");
        EXPECT_TRUE(grid.ColHidden(7));
        // The Notes sheet gives Detail twice the width ratio of the other sheets (28/12 against
        // 14/12); the 0.02 tolerance absorbs rounding to whole pixels.
        EXPECT_NEAR(grid.ColWidth(6) / grid.ColWidth(5), s == 2 ? 28.0 / 12 : 14.0 / 12, 0.02);
        EXPECT_EQ(grid.cellType(2, 1), SpreadGrid::CellType::Date);
        EXPECT_EQ(grid.cellType(3, 1), SpreadGrid::CellType::Time);
    }
    EXPECT_EQ(grid.ActiveSheet(), 1);
    // Set up and not yet filled (a folder outside the job), the grid paints.
    EXPECT_TRUE(grid.viewport()->updatesEnabled());
    // Clearing drops the grid back to a single sheet with one empty row.
    ClearListHistory(grid);
    EXPECT_EQ(grid.SheetCount(), 1);
    EXPECT_EQ(grid.MaxRows(), 1);
}

TEST_F(Grid, TheFillFollowsTheRulesAndTheDefaultOrderIsNewestFirst) {
    // Starting on Results shows that a fill moves the active sheet back to History.
    grid.setActiveSheet(3);
    FillListHistory(grid);
    EXPECT_EQ(grid.ActiveSheet(), 1);  // Results gives way to History
    grid.setSheet(1);
    ASSERT_EQ(grid.MaxRows(), 4);
    // Newest first compares date, then time: 5 March, then 4 March at 09:00:01 before 09:00:00,
    // then 3 March.
    EXPECT_EQ(column(2), (std::vector<std::string>{"05/03/2026", "04/03/2026", "04/03/2026", "03/03/2026"}));
    EXPECT_EQ(column(3), (std::vector<std::string>{"08:30:00", "09:00:01", "09:00:00", "17:15:05"}));
    // The time cell's value is a number in hhmmss form, so 17:15:05 reads as 171505.
    EXPECT_EQ(grid.Value(3, 4), 171505);
    EXPECT_EQ(column(1), (std::vector<std::string>{"plan.pdf", "survey.gpf", "survey.gpf", "survey.gpf"}));
    EXPECT_EQ(column(5), (std::vector<std::string>{"Save", "Drag-Point", "Note", "Note"}));
    EXPECT_EQ(column(6)[0], "");  // "Save" equals the event text
    // The comma-separated text "P1,100,200,3" is expanded into coordinates with three decimals.
    EXPECT_EQ(column(6)[1], "Drag Point from Original Eastings 100.000 Original Northing 200.000 Original Level 3.000");
    // The hidden key is the file path, a slash and the event's 1-based position in HistoryEvents:
    // the note at index 0 gives /1 and the drag event at index 4 gives /5. The "never listed"
    // event at index 3 has no row.
    EXPECT_EQ(column(7), (std::vector<std::string>{"/jobs/site/plan.pdf/2", "/jobs/site/survey.gpf/5",
                                                   "/jobs/site/survey.gpf/1", "/jobs/site/survey.gpf/3"}));
    EXPECT_EQ(column(4)[0], "bob on box");
    EXPECT_EQ(grid.BackColor(5, 1), QColor(255, 255, 255));   // Save: white
    EXPECT_EQ(grid.BackColor(5, 3), QColor(223, 223, 223));   // Note: light grey
    EXPECT_EQ(grid.BackColor(5, 2), QColor(255, 128, 255));   // Drag: pink
    EXPECT_TRUE(grid.Lock(1, 1));
    EXPECT_TRUE(grid.Lock(7, 4));
    EXPECT_FALSE(grid.item(0, 0)->flags() & Qt::ItemIsEditable);
    EXPECT_EQ(grid.ColUserSortIndicator(2), Order::Descending);
    // Notes: only notes with a text.
    grid.setSheet(2);
    // The note at index 2 has an empty text, so only the first note reaches this sheet.
    ASSERT_EQ(grid.MaxRows(), 1);
    EXPECT_EQ(grid.Text(6, 1), "checked levels");
    EXPECT_EQ(grid.Text(7, 1), "/jobs/site/survey.gpf/1");
}

TEST_F(Grid, NothingToListLeavesOneEmptyRowOnBothSheets) {
    HistoryEventOptions = {};  // options not loaded: no type is shown
    FillListHistory(grid);
    for (int s = 1; s <= 2; ++s) {
        grid.setSheet(s);
        EXPECT_EQ(grid.MaxRows(), 1);
        EXPECT_EQ(grid.Text(1, 1), "");
    }
    Load_History_DisplayOptions((dir / "kvr.ini").string());
    FillListHistory(grid);
    grid.setSheet(1);
    EXPECT_EQ(grid.MaxRows(), 4);
    // A count of zero with only the spare element still leaves a blank row, never zero rows.
    HistoryEventCount = 0;
    HistoryEvents.assign(1, HistoryEvent{});
    FillListHistory(grid);
    EXPECT_EQ(grid.MaxRows(), 1);
    EXPECT_EQ(grid.Text(5, 1), "");
}

TEST_F(Grid, TheFilteredFillListsTheFilesAFilterFindsNumberedByPosition) {
    // Here the key number is the row's position in the filtered fill, so plan.pdf gets /1, whereas
    // the full fill gives it /2.
    FillListHistoryFromSearch("plan", grid, 0);
    grid.setSheet(1);
    ASSERT_EQ(grid.MaxRows(), 1);
    EXPECT_EQ(grid.Text(1, 1), "plan.pdf");
    EXPECT_EQ(grid.Text(7, 1), "/jobs/site/plan.pdf/1");
    FillListHistoryFromSearch("survey", grid, 0);
    // The survey filter lists the file's two notes and its drag event on History, while Notes
    // still holds only the note with text.
    EXPECT_EQ(grid.MaxRows(), 3);
    grid.setSheet(2);
    EXPECT_EQ(grid.MaxRows(), 1);
}

TEST_F(Grid, HeaderClicksSortAsTheKeysSayAndLeaveEarlierIndicators) {
    FillListHistory(grid);
    SortListHistory(grid, 3);  // Time: Date and Time ascending
    // Ascending runs from 3 March to 5 March, and the indicator lands on the Date column, not on
    // the clicked Time column.
    EXPECT_EQ(column(3), (std::vector<std::string>{"17:15:05", "09:00:00", "09:00:01", "08:30:00"}));
    EXPECT_EQ(grid.ColUserSortIndicator(2), Order::Ascending);
    EXPECT_EQ(grid.ColUserSortIndicator(3), Order::None);
    SortListHistory(grid, 3);
    EXPECT_EQ(column(3), (std::vector<std::string>{"08:30:00", "09:00:01", "09:00:00", "17:15:05"}));
    SortListHistory(grid, 4);  // User ascending, stable
    // Rows that tie on user keep the order of the earlier time sort.
    EXPECT_EQ(column(4), (std::vector<std::string>{"ann on box", "ann on box", "bob on box", "bob on box"}));
    SortListHistory(grid, 1);  // File descending
    EXPECT_EQ(column(1), (std::vector<std::string>{"survey.gpf", "survey.gpf", "survey.gpf", "plan.pdf"}));
    EXPECT_EQ(grid.ColUserSortIndicator(1), Order::Descending);
    EXPECT_EQ(grid.ColUserSortIndicator(4), Order::Ascending);
    EXPECT_EQ(grid.ColUserSortIndicator(2), Order::Descending);  // left from before
    // A display keeps the sheet's sort.
    FillListHistory(grid);
    EXPECT_EQ(grid.sortKeys().key1, 1);
    EXPECT_EQ(column(1).back(), "plan.pdf");
}

TEST_F(Grid, ClickingAHeaderInTheGridSortsAndSelectedRowsCopyAsTabbedText) {
    const kvr::test::ClipboardTurn clipboard;  // the test reads back what it puts there
    FillListHistory(grid);
    grid.resize(600, 300);
    grid.show();
    // Row 0 is the header, so only header clicks are routed to SortListHistory.
    QObject::connect(&grid, &SpreadGrid::Click, [this](int col, int row) {
        if (row == 0) SortListHistory(grid, col);
    });
    auto* header = grid.horizontalHeader();
    // Header sections count from 0 while grid columns count from 1, so a click 5 pixels into
    // section 0 sorts column 1, File.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(header->sectionViewportPosition(0) + 5, 5));
    // A first click on a column that is not yet the key sorts ascending.
    EXPECT_EQ(grid.sortKeys().key1, 1);
    EXPECT_EQ(grid.sortKeys().order1, Order::Ascending);
    grid.selectWholeRow(1);
    const QString text = grid.selectedCellsText();
    EXPECT_EQ(text.count('\t'), 5);  // six shown columns
    EXPECT_TRUE(text.startsWith(grid.Text(1, 1) + "\t" + grid.Text(2, 1)));
    grid.copyToClipboard();
    EXPECT_EQ(QApplication::clipboard()->text(), text);
}

TEST_F(Grid, TheColumnChoiceAppliesToAllSheetsAndOnlyItsOwnOkCounts) {
    FillListHistory(grid);
    grid.setActiveSheet(2);
    kvr::test::onModal<Multiselector>([](Multiselector* d) {
        EXPECT_EQ(d->windowTitle(), "History - Notes");
        EXPECT_EQ(d->Prompt->text(), "Select Columns to Display");
        // Only the six shown columns are offered; the hidden key column is not.
        ASSERT_EQ(d->ItemList->count(), 6);
        EXPECT_EQ(d->ItemList->item(5)->text(), "Details");
        EXPECT_TRUE(d->ItemList->item(1)->isSelected());
        d->ItemList->item(1)->setSelected(false);  // Date
        d->OKButton->click();
    });
    EXPECT_TRUE(ChooseHistoryColumns(grid));
    // The table is indexed as column * 3 + sheet, both counted from zero, so 1*3+1 is Date on
    // Notes and 1*3+0 is Date on History.
    EXPECT_TRUE(HistoryColumnHidden[1 * 3 + 1]);
    EXPECT_FALSE(HistoryColumnHidden[1 * 3 + 0]);
    for (int s = 1; s <= 3; ++s) {
        grid.setSheet(s);
        // The choice hides Date on Notes only, yet the key column stays hidden on every sheet.
        EXPECT_EQ(grid.ColHidden(2), s == 2) << s;
        EXPECT_TRUE(grid.ColHidden(7));
    }
    // Closed with its close box after an earlier OK: nothing changes.
    kvr::DialogOK = kvr::vbTrue;
    kvr::test::onModal<Multiselector>([](Multiselector* d) {
        d->ItemList->item(0)->setSelected(false);
        d->close();
    });
    EXPECT_FALSE(ChooseHistoryColumns(grid));
    // The File column deselected before the close stays shown on Notes.
    EXPECT_FALSE(HistoryColumnHidden[0 * 3 + 1]);
    // A display applies the table to sheets 1 and 2 again.
    FillListHistory(grid);
    grid.setSheet(2);
    EXPECT_TRUE(grid.ColHidden(2));
}
