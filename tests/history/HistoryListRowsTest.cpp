// The history list's rules without the grid: which events are listed, the
// cells of a row, and the sort keys of header clicks and displays.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HistoryBytes.h"
#include "HistoryEventTypes.h"
#include "HistoryFile.h"
#include "HistoryListRows.h"
#include "HistoryOptions.h"
#include "ProgramSettings.h"
#include "RtDate.h"

using namespace Lib_History;
using historytest::event;

namespace {

void showEverything() {
    for (auto& o : HistoryEventOptions) o = {-1, -1, -1, 255};
}

}  // namespace

TEST(HistoryListRows, TheFilterKeepsShownGroupsAndTypesUpToTwentyNine) {
    EXPECT_FALSE(isListed(event(0, 0, 14, 0, 1, "n")));  // options not loaded: nothing shown
    showEverything();
    EXPECT_TRUE(isListed(event(0, 0, 21, 29, 1, "")));
    EXPECT_FALSE(isListed(event(0, 0, 21, 30, 1, "")));
    EXPECT_FALSE(isListed(event(0, 0, 23, 0, 1, "")));
    EXPECT_FALSE(isListed(event(0, 0, -1, 0, 1, "")));
    EXPECT_FALSE(isListed(event(0, 0, 1, -2, 1, "")));
    EventOption(GroupSave, 0).Show = 0;
    EXPECT_FALSE(isListed(event(0, 0, 17, 0, 1, "")));
    EXPECT_TRUE(isListedNote(event(0, 0, 14, 0, 1, "x"), "x"));
    EXPECT_FALSE(isListedNote(event(0, 0, 14, 0, 1, ""), ""));
    EXPECT_FALSE(isListedNote(event(0, 0, 17, 0, 1, "x"), "x"));
}

TEST(HistoryListRows, RowCellsFollowTheFillRules) {
    showEverything();
    EventOption(GroupNote, 0).Colour = 14671839;
    kvr::ContractName = "site";
    HistoryFileNames = {"/jobs/site1/survey.gpf", "/jobs/site1/", "plain.gpf", "c:\\jobs\\site1\\old.gpf"};
    HistoryUserNames = {"ann on box"};
    const double stamp = kvr::rt::DateSerial(2026, 3, 4) + kvr::rt::TimeSerial(9, 5, 7);
    struct Case {
        HistoryEvent e;
        int32_t number;
        HistoryRowTexts want;
    };
    const std::vector<Case> cases = {
        {event(0, 0, 14, 0, stamp, "checked"), 1,
         {"survey.gpf", "04/03/2026", "090507", "ann on box", "Note", "checked", "/jobs/site1/survey.gpf/1", 14671839}},
        {event(1, 0, 14, 0, stamp, "NOTE"), 2, {"site", "04/03/2026", "090507", "ann on box", "Note", "", "/jobs/site1//2", 14671839}},
        {event(2, 0, 17, 0, 0.0, "save"), 3, {"plain.gpf", "30/12/1899", "000000", "ann on box", "Save", "", "plain.gpf/3", 255}},
        {event(3, 0, 17, 0, 3e6, "x"), 4, {"old.gpf", "", "", "ann on box", "Save", "x", "c:\\jobs\\site1\\old.gpf/4", 255}},
        {event(9, 7, 17, 0, -700000, "x"), 5, {"", "", "", "", "Save", "x", "/5", 255}},
        {event(-1, -1, 17, 0, kvr::rt::MaxDateValue, "x"), 6, {"", "31/12/9999", "235959", "", "Save", "x", "/6", 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        const HistoryRowTexts t = historyRowTexts(c.e, c.number);
        EXPECT_EQ(t.file, c.want.file);
        EXPECT_EQ(t.date, c.want.date);
        EXPECT_EQ(t.time, c.want.time);
        EXPECT_EQ(t.user, c.want.user);
        EXPECT_EQ(t.event, c.want.event);
        EXPECT_EQ(t.detail, c.want.detail);
        EXPECT_EQ(t.hidden, c.want.hidden);
        EXPECT_EQ(t.colour, c.want.colour);
    }
    EXPECT_EQ(hiddenFilePath("/jobs/site1/survey.gpf/12"), "/jobs/site1/survey.gpf");
    EXPECT_EQ(hiddenFilePath("/5"), "");
    EXPECT_EQ(HistoryFileName(4), "");
    EXPECT_EQ(HistoryUserName(-3), "");
}

TEST(HistoryListRows, HeaderClicksReverseTheKeysOrderAndDateAndTimeSortTogether) {
    // Each step: the clicked column, then the keys and indicator it leaves.
    struct Step {
        int col;
        HistorySort want;
    };
    // From the default order (Date, Time descending).
    HistorySort s = restoredSort(false, 0, 0, 0, 0);
    EXPECT_EQ(s.key1, 2);
    EXPECT_EQ(s.order1, 2);
    EXPECT_EQ(s.key2, 3);
    EXPECT_EQ(s.order2, 2);
    EXPECT_EQ(s.indicatorCol, 2);
    const std::vector<Step> steps = {
        {3, {2, 1, 3, 1, 2, 1}},  // Time: Date and Time ascending, indicator on Date
        {3, {2, 2, 3, 2, 2, 2}},  // again: both descending
        {4, {4, 1, 0, 0, 4, 1}},  // User after a descending sort: ascending
        {1, {1, 2, 0, 0, 1, 2}},  // File next: descending
        {2, {2, 1, 3, 1, 2, 1}},  // Date: ascending (the previous order was descending)
        {6, {6, 2, 0, 0, 6, 2}},
    };
    for (const Step& st : steps) {
        SCOPED_TRACE(st.col);
        s = headerClickSort(s.key1, s.order1, st.col);
        EXPECT_EQ(s.key1, st.want.key1);
        EXPECT_EQ(s.order1, st.want.order1);
        EXPECT_EQ(s.key2, st.want.key2);
        EXPECT_EQ(s.order2, st.want.order2);
        EXPECT_EQ(s.indicatorCol, st.want.indicatorCol);
        EXPECT_EQ(s.indicatorOrder, st.want.indicatorOrder);
    }
    // A display puts back what a sheet had: a Date key keeps Time as its second.
    s = restoredSort(true, 2, 1, 3, 1);
    EXPECT_EQ(s.key2, 3);
    EXPECT_EQ(s.order2, 1);
    s = restoredSort(true, 4, 2, 3, 2);
    EXPECT_EQ(s.key1, 4);
    EXPECT_EQ(s.order1, 2);
    EXPECT_EQ(s.key2, 0);
    EXPECT_EQ(s.order2, 0);
}
