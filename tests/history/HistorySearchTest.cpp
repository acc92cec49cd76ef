// The history search without the grid: the combination rules over a table of
// rows, the date criterion by whole minutes, the dialog's rules and the
// settings kept per user with dates in one fixed pattern.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HistoryBytes.h"
#include "HistoryFile.h"
#include "HistorySearch.h"
#include "RtDate.h"
#include "TestSupport.h"

using namespace Lib_History;

namespace {

// Builds a serial timestamp from a calendar date and a time of day. The same value type is used by
// the table rows and the request dates.
double at(int y, int mo, int d, int h, int mi, int s) {
    return kvr::rt::combineDateTime(kvr::rt::DateSerial(y, mo, d), kvr::rt::TimeSerial(h, mi, s));
}

// File, Date, Time, User, Event, Detail, Hidden.
HistorySearchTable sample() {
    // Row 3 writes its time as "080000" without colons. It is still read as 08:00:00, since the
    // "between" case collects it.
    const std::vector<std::array<std::string, 7>> rows = {
        {"site.gpf", "01/02/2024", "10:29:59", "ann on pc1", "Note", "check levels", "a/1"},
        {"plan.pdf", "01/02/2024", "10:30:45", "bob on pc2", "Export", "notes to client, levels", "b/2"},
        {"site.gpf", "02/02/2024", "080000", "ann on pc1", "Note", "Levels fixed", "a/3"},
        {"road.nst", "03/02/2024", "12:00:00", "note taker", "Note", "levels", "c/4"},
    };
    // Columns are indexed 1 to 7 as in the comment above, and index 0 is left unused. Each column
    // holds one cell per row.
    HistorySearchTable t;
    t.rows = static_cast<int>(rows.size());
    for (const auto& r : rows)
        for (int c = 1; c <= 7; ++c) t.columns[size_t(c)].push_back(r[size_t(c - 1)]);
    return t;
}

// selected ticks six criteria: Event, Details, File, User and Notes (with texts[0..4]), then the
// date. The rows are the 1-based row numbers that must come back.
struct Case {
    const char* name;
    std::array<bool, 6> selected;
    std::array<std::string, 5> texts;
    int method;
    double d1, d2;
    std::vector<int32_t> rows;
};

}  // namespace

TEST(HistorySearch, CombinationRules) {
    const HistorySearchTable table = sample();
    // The cutoff is 10:30:00, so row 1 (10:29:59) lies in the minute before it and row 2
    // (10:30:45) in the same minute.
    const double t1030 = at(2024, 2, 1, 10, 30, 0);
    // Ticked criteria must all hold together, as "users and notes" shows: only row 3 has both ann
    // and "fixed". A ticked Details with an empty text matches nothing, while an empty file name
    // matches every row. Dates compare by whole minutes, so with a cutoff of 10:30:40, row 2 at
    // 10:30:45 still counts as before, and "between" keeps both ends.
    const std::vector<Case> cases = {
        {"events", {1, 0, 0, 0, 0, 0}, {"note", "", "", "", ""}, 0, 0, 0, {1, 3, 4}},
        {"trimmed and any case", {1, 0, 0, 0, 0, 0}, {"  NoTe ", "", "", "", ""}, 0, 0, 0, {1, 3, 4}},
        {"empty details collect nothing", {1, 1, 0, 0, 0, 0}, {"note", "", "", "", ""}, 0, 0, 0, {}},
        {"empty file name collects every row", {0, 0, 1, 0, 0, 0}, {"", "", "", "", ""}, 0, 0, 0, {1, 2, 3, 4}},
        {"anywhere in the cell", {0, 0, 1, 0, 0, 0}, {"", "", ".GPF", "", ""}, 0, 0, 0, {1, 3}},
        {"notes only from note rows", {0, 0, 0, 0, 1, 0}, {"", "", "", "", "levels"}, 0, 0, 0, {1, 3}},
        {"details from every row", {0, 1, 0, 0, 0, 0}, {"", "levels", "", "", ""}, 0, 0, 0, {1, 2, 3, 4}},
        {"users and notes", {0, 0, 0, 1, 1, 0}, {"", "", "", "ANN", "fixed"}, 0, 0, 0, {3}},
        {"before: the cutoff's minute counts", {0, 0, 0, 0, 0, 1}, {}, BeforeDate, t1030, 0, {1, 2}},
        {"before: seconds earlier than the event", {0, 0, 0, 0, 0, 1}, {}, BeforeDate, at(2024, 2, 1, 10, 30, 40), 0, {1, 2}},
        {"after", {0, 0, 0, 0, 0, 1}, {}, AfterDate, at(2024, 2, 1, 10, 30, 50), 0, {2, 3, 4}},
        {"between, inclusive", {0, 0, 0, 0, 0, 1}, {}, BetweenDates, at(2024, 2, 1, 10, 30, 45), at(2024, 2, 2, 8, 0, 0), {2, 3}},
        {"between reversed", {0, 0, 0, 0, 0, 1}, {}, BetweenDates, at(2024, 2, 2, 8, 0, 0), at(2024, 2, 1, 0, 0, 0), {}},
        {"text and date", {0, 0, 0, 1, 0, 1}, {"", "", "", "ann", ""}, AfterDate, at(2024, 2, 2, 0, 0, 0), 0, {3}},
        {"nothing ticked", {0, 0, 0, 0, 0, 0}, {"note", "", "", "", ""}, 0, 0, 0, {}},
        {"no hit", {1, 0, 0, 0, 0, 0}, {"zzz", "", "", "", ""}, 0, 0, 0, {}},
    };
    // Copies each case into a fresh SearchRequest, so no criterion leaks from one case to the
    // next.
    for (const Case& c : cases) {
        SearchRequest r;
        for (size_t k = 0; k < 6; ++k) r.selected[k] = c.selected[k];
        r.texts = c.texts;
        r.method = c.method;
        r.date1 = c.d1;
        r.date2 = c.d2;
        EXPECT_EQ(searchHistoryRows(table, r), c.rows) << c.name;
    }
}

// Row 5 is collected for criteria 0 and 3, row 2 only for 0, and row 7 only for 3. Collecting row
// 5 a second time adds no new entry.
TEST(HistorySearch, CandidateTableMarksEachRowOnce) {
    SearchCandidates t;
    t.collect(5, 0);
    t.collect(2, 0);
    t.collect(5, 3);
    t.collect(7, 3);
    std::array<bool, 6> sel{true, false, false, true, false, false};
    int32_t row = 0;
    // With criteria 0 and 3 ticked, a row matches only if every ticked criterion collected it.
    // Index 0 is row 5, which was collected for both.
    EXPECT_TRUE(IsSearchMatch(0, sel, t, row));
    EXPECT_EQ(row, 5);
    // Index 1 is row 2, which lacks criterion 3. row is still set, so the caller learns which row
    // failed.
    EXPECT_FALSE(IsSearchMatch(1, sel, t, row));
    EXPECT_EQ(row, 2);
    EXPECT_FALSE(IsSearchMatch(2, sel, t, row));
    // Index 2 is row 7, which lacks criterion 0, and index 3 lies past the table's entries.
    EXPECT_FALSE(IsSearchMatch(3, sel, t, row));
}

// The three rows have an empty date, a 31st of February and hour 25. None of them yields a
// timestamp, so even an "after" far in the past collects none.
TEST(HistorySearch, RowsWithoutADateAreNotCollected) {
    HistorySearchTable t;
    t.rows = 3;
    t.columns[2] = {"", "31/02/2024", "29/02/2024"};
    t.columns[3] = {"", "10:00:00", "25:00:00"};
    SearchRequest r;
    r.selected[SearchDateTime] = true;
    r.method = AfterDate;
    r.date1 = at(2000, 1, 1, 0, 0, 0);
    EXPECT_TRUE(searchHistoryRows(t, r).empty());
    // A leap day is accepted, and a time without colons is read as hh mm ss.
    EXPECT_EQ(rowDateTime("29/02/2024", "235959").value(), at(2024, 2, 29, 23, 59, 59));
}

TEST(HistorySearch, WholeMinutes) {
    // Before 30 December 1899 the fraction still counts forward from midnight.
    EXPECT_EQ(wholeMinute(-1.25).value(), -1440 + 6 * 60);
    // Seconds are dropped, not rounded: 10:29:59 falls in the minute just before 10:30:00.
    EXPECT_EQ(wholeMinute(at(2024, 2, 1, 10, 29, 59)).value() + 1, wholeMinute(at(2024, 2, 1, 10, 30, 0)).value());
    // 1e38 has no whole minute, so a row or cutoff with that value can never be compared.
    EXPECT_FALSE(wholeMinute(1e38).has_value());
}

// A ticked text criterion with an empty text is not selected, except Details, which stays
// selected. The button also needs some criterion beyond an empty Details: a non-empty text or the
// date.
TEST(HistorySearch, SearchButtonAndCriteria) {
    struct Row {
        std::array<bool, 6> ticks;
        std::array<std::string, 5> texts;
        bool enabled;
        std::array<bool, 6> selected;
    };
    const std::vector<Row> rows = {
        {{0, 0, 0, 0, 0, 0}, {"a", "b", "c", "d", "e"}, false, {0, 0, 0, 0, 0, 0}},
        {{1, 0, 0, 0, 0, 0}, {"", "", "", "", ""}, false, {0, 0, 0, 0, 0, 0}},
        {{0, 1, 0, 0, 0, 0}, {"", "", "", "", ""}, false, {0, 1, 0, 0, 0, 0}},
        {{0, 0, 0, 1, 0, 0}, {"", "", "", "x", ""}, true, {0, 0, 0, 1, 0, 0}},
        {{0, 0, 0, 0, 0, 1}, {"", "", "", "", ""}, true, {0, 0, 0, 0, 0, 1}},
        {{1, 1, 1, 1, 1, 0}, {"a", "", "", "", "e"}, true, {1, 1, 0, 0, 1, 0}},
    };
    for (const Row& r : rows) {
        std::array<bool, 6> t{};
        for (size_t k = 0; k < 6; ++k) t[k] = r.ticks[k];
        EXPECT_EQ(searchButtonEnabled(t, r.texts), r.enabled);
        const auto s = selectedCriteria(t, r.texts);
        for (size_t k = 0; k < 6; ++k) EXPECT_EQ(s[k], r.selected[k]) << k;
    }
}

TEST(HistorySearch, DateRangeAndPickerDates) {
    historytest::Job job;
    // The third argument of event is the group, so the first record, with group 0, is blank.
    HistoryEvents = {historytest::event(0, 0, 0, 0, 10.0, ""), historytest::event(0, 0, 14, 0, 45000.5, "a"),
                     historytest::event(0, 0, 14, 0, 45010.25, "b"), {}};
    HistoryEventCount = 3;
    double first = 0, last = 0;
    GetHistoryDateRange(first, last);
    EXPECT_EQ(first, 45000.5);  // the blank record's time is not an event's
    EXPECT_EQ(last, 45010.25);
    const double now = 46000.0;
    // "Not Found" is the stored text for no date, and it falls back to the default passed in.
    EXPECT_EQ(pickerDate("Not Found", first, last, first, now), first);
    EXPECT_EQ(pickerDate("", first, last, last, now), last);
    EXPECT_EQ(pickerDate(searchDateText(45005.75), first, last, first, now), 45005.75);
    // A stored date outside the loaded range is replaced by the default.
    EXPECT_EQ(pickerDate(searchDateText(44000.0), first, last, first, now), first);  // outside the range
    // With the empty-range sentinels (first 1e38 above last -1e38), the picker uses now.
    EXPECT_EQ(pickerDate(searchDateText(45005.75), 1e38, -1e38, 1e38, now), now);    // nothing loaded
    // With no events the range stays at its sentinels, first 1e38 and last -1e38.
    HistoryEventCount = 0;
    GetHistoryDateRange(first, last);
    EXPECT_EQ(first, 1e38);
    EXPECT_EQ(last, -1e38);
}

TEST(HistorySearch, SettingsKeptWithOneDatePattern) {
    kvr::test::ConfigDirScope config;
    // Dates are written day/month/year, and the time is added only when it is not midnight.
    EXPECT_EQ(searchDateText(at(2024, 3, 4, 0, 0, 0)), "04/03/2024");
    EXPECT_EQ(searchDateText(at(2024, 3, 4, 5, 6, 7)), "04/03/2024 05:06:07");
    EXPECT_EQ(parseSearchDate("04/03/2024 05:06:07").value(), at(2024, 3, 4, 5, 6, 7));
    EXPECT_FALSE(parseSearchDate("Not Found").has_value());

    // Nothing stored yet: each date reads as "Not Found" and each text as empty.
    SearchSettings fresh = readSearchSettings();
    EXPECT_EQ(fresh.date1, "Not Found");
    EXPECT_EQ(fresh.texts[0], "");
    // Texts are stored as given: " b " keeps its blanks.
    storeSearchSettings({"a", " b ", "", "d", "e"}, AfterDate, at(2024, 3, 4, 5, 6, 7), at(2024, 12, 31, 0, 0, 0),
                        {true, false, true, false, false, true});
    const SearchSettings s = readSearchSettings();
    EXPECT_EQ(s.texts[1], " b ");
    EXPECT_EQ(s.method, AfterDate);
    EXPECT_EQ(s.date1, "04/03/2024 05:06:07");
    // The second date is midnight, so it is stored without a time.
    EXPECT_EQ(s.date2, "31/12/2024");
    EXPECT_EQ(s.ticks, (std::array<bool, 6>{true, false, true, false, false, true}));
}
