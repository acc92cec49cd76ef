// The error log: entries in order, "NA" for empty fields, nothing after tearDown.
#include <gtest/gtest.h>

#include "ErrorLog.h"

namespace {

using Rows = std::vector<ErrorLog::Row>;

// Runs ReportErrors with a window callback that copies the rows and counts its calls. The callback
// is unregistered afterwards so no later report reaches this frame's locals. When shows is given,
// it receives that count.
Rows shownBy(const ErrorLog& log, int* shows = nullptr) {
    Rows shown;
    int n = 0;
    ErrorLog::setReportWindow([&](const Rows& rows) {
        shown = rows;
        ++n;
    });
    log.ReportErrors();
    ErrorLog::setReportWindow(nullptr);
    if (shows) *shows = n;
    return shown;
}

TEST(ErrorLog, NewLogCountsNothingAndShowsNothing) {
    ErrorLog log;
    int shows = -1;
    EXPECT_EQ(log.count(), 0);
    shownBy(log, &shows);
    EXPECT_EQ(shows, 0);
}

TEST(ErrorLog, ReportListsTheEntriesInOrderWithNAForEmptyFields) {
    ErrorLog log;
    log.AddError(9, "Subscript out of range", "Calculating triangles, point number:4");
    log.AddError(0, "", "Unable to triangulate these points. Could not form the convex hull.");
    log.AddError(6, "Overflow", "");
    EXPECT_EQ(log.count(), 3);
    int shows = 0;
    const Rows rows = shownBy(log, &shows);
    EXPECT_EQ(shows, 1);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].number, "9");
    EXPECT_EQ(rows[0].description, "Subscript out of range");
    EXPECT_EQ(rows[1].number, "NA");
    EXPECT_EQ(rows[1].description, "NA");
    EXPECT_EQ(rows[1].message, "Unable to triangulate these points. Could not form the convex hull.");
    EXPECT_EQ(rows[2].message, "NA");
}

// tearDown empties the log, and ReportErrors on an empty log calls no window. The log still
// records afterwards, and only the later entry is shown.
TEST(ErrorLog, TearDownEmptiesTheLogAndTheNextErrorIsRecordedAgain) {
    ErrorLog log;
    log.AddError(1, "a", "b");
    log.tearDown();
    EXPECT_EQ(log.count(), 0);
    int shows = -1;
    shownBy(log, &shows);
    EXPECT_EQ(shows, 0);
    log.AddError(2, "c", "d");
    EXPECT_EQ(log.count(), 1);
    const Rows rows = shownBy(log, &shows);
    EXPECT_EQ(shows, 1);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].number, "2");
    EXPECT_EQ(rows[0].message, "d");
}

// The first check holds only if no earlier test in this process attached TriangulationErrorLog;
// this test then leaves it attached.
TEST(ErrorLog, TriangulationLogIsEmptyUntilAttached) {
    EXPECT_EQ(TriangulationErrorLog, nullptr);
    TriangulationErrorLog = std::make_shared<ErrorLog>();
    TriangulationErrorLog->AddError(1, "x", "y");
    EXPECT_EQ(TriangulationErrorLog->count(), 1);
}

}  // namespace
