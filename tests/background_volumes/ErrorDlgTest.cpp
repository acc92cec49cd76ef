// The "Errors" window: the log's rows in order with "NA" for empty parts, the
// resize rule, and a log that a failed triangulation filled.
#include <gtest/gtest.h>

#include <QPushButton>

#include "BoundaryTestSupport.h"
#include "ErrorDlg.h"
#include "REMODEL.h"
#include "SpreadGrid.h"
#include "TinTestSupport.h"
#include "TestSupport.h"

namespace {

using kvr::test::modal;
using kvr::test::whenShown;

struct Shown {
    QString caption;
    std::vector<std::vector<QString>> rows;
    int showings = 0;
};

// Reports the log through the registered window, reads the window and closes it.
Shown report(const ErrorLog& log) {
    ErrorDlg::registerWithErrorLog();
    Shown s;
    // The reading is bound to this call: when no window shows, it is dropped
    // with the call rather than left queued for a later test's event loop.
    QObject call;
    QTimer::singleShot(0, &call, [&] {
        ErrorDlg* dlg = modal<ErrorDlg>();
        if (!dlg) return;
        ++s.showings;
        s.caption = dlg->windowTitle();
        for (int r = 1; r <= dlg->grid->MaxRows(); ++r)
            s.rows.push_back({dlg->grid->Text(1, r), dlg->grid->Text(2, r), dlg->grid->Text(3, r)});
        dlg->close();
    });
    log.ReportErrors();
    ErrorLog::setReportWindow(nullptr);
    return s;
}

TEST(ErrorDlg, ListsTheRowsInOrderWithNAForEmptyParts) {
    ErrorLog log;
    log.AddError(9, "Subscript out of range", "Calculating triangles, point number:4");
    log.AddError(0, "", "Unable to triangulate these points. Could not form the convex hull.");
    log.AddError(6, "Overflow", "");
    const Shown s = report(log);
    EXPECT_EQ(s.showings, 1);
    EXPECT_EQ(s.caption, "Errors");
    using R = std::vector<QString>;
    ASSERT_EQ(s.rows.size(), 3u);
    EXPECT_EQ(s.rows[0], (R{"9", "Subscript out of range", "Calculating triangles, point number:4"}));
    EXPECT_EQ(s.rows[1], (R{"NA", "NA", "Unable to triangulate these points. Could not form the convex hull."}));
    EXPECT_EQ(s.rows[2], (R{"6", "Overflow", "NA"}));
}

TEST(ErrorDlg, NothingIsShownForAnEmptyOrTornDownLogAndTheNextErrorShowsAgain) {
    ErrorLog log;
    EXPECT_EQ(report(log).showings, 0);
    log.AddError(1, "a", "b");
    log.tearDown();
    EXPECT_EQ(report(log).showings, 0);
    log.AddError(2, "c", "d");
    const Shown s = report(log);
    EXPECT_EQ(s.showings, 1);
    ASSERT_EQ(s.rows.size(), 1u);
    EXPECT_EQ(s.rows[0][0], "2");
}

TEST(ErrorDlg, TheGridFollowsTheWindowAboveItsThresholds) {
    struct Case {
        double w, h, gw, gh;
    };
    // The grid starts at 11895 x 3975 twips.
    const Case cases[] = {{200, 800, 11895, 3975}, {201, 801, 201, 201}, {5000, 1000, 5000, 400}, {100, 3000, 11895, 2400}};
    for (const Case& c : cases) {
        double gw = 11895, gh = 3975;
        ErrorDlg::gridSizeFor(c.w, c.h, gw, gh);
        EXPECT_EQ(gw, c.gw) << c.w << "x" << c.h;
        EXPECT_EQ(gh, c.gh) << c.w << "x" << c.h;
    }
}

TEST(ErrorDlg, ALogTheTriangulationFilledShowsItsRows) {
    TriangulationErrorLog = std::make_shared<ErrorLog>();
    // A point table without room for its points: the hull's first step fails.
    kvr::TriangleModelArrays big = kvr::test::modelOf(std::vector<kvr::test::Pt>(150, kvr::test::Pt{1, 1, 1}));
    big.X[150] = -1;
    std::vector<int32_t> hull(8, 0);
    kvr::PagedArray<int16_t> q(0);
    kvr::PagedArray<double> sl(0);
    int32_t count = 0;
    bool done = false;
    REMODEL::convexHullStep(big.X, big.Y, big.Z, big.NumPts, nullptr, false, 0, hull, count, done, q, sl);
    const Shown s = report(*TriangulationErrorLog);
    ASSERT_EQ(s.rows.size(), 1u);
    EXPECT_EQ(s.rows[0][0], "9");
    EXPECT_EQ(s.rows[0][2], "Calculating convex hull, point number:150");
}

}  // namespace
