// The progress control of long string work, in the main window's status bar.
#include <gtest/gtest.h>

#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>

#include "RenderEngineMain.h"
#include "StatusProgometer.h"
#include "TestSupport.h"

TEST(MainWindowStringProgress, ShowsPercentageAndCancelInTheStatusBar) {
    kvr::test::TempDir support;
    // Points the support folder at an empty temporary folder before the main window is built.
    kvr::test::setSupportFolder(support.str());
    RenderEngineMain w;
    w.show();
    ASSERT_NE(w.StringProgress, nullptr);
    // The control sits inside the status bar and stays hidden until work begins.
    EXPECT_TRUE(w.statusBar()->isAncestorOf(w.StringProgress));
    EXPECT_FALSE(w.StringProgress->isVisible());

    kvr::ui::KVR_Progometer& progress = *w.StringProgress;
    progress.BeginProgress();
    EXPECT_TRUE(w.StringProgress->isVisible());
    EXPECT_EQ(w.StringProgress->bar()->value(), 0);
    progress.setValue(37);
    EXPECT_EQ(progress.Value(), 37);
    EXPECT_EQ(w.StringProgress->bar()->text(), "37%");
    EXPECT_FALSE(progress.Cancelled());
    // Cancel sets Cancelled and disables its button, so one piece of work can be cancelled only
    // once.
    QTest::mouseClick(w.StringProgress->cancelButton(), Qt::LeftButton);
    EXPECT_TRUE(progress.Cancelled());
    EXPECT_FALSE(w.StringProgress->cancelButton()->isEnabled());
    progress.EndProgress();
    EXPECT_FALSE(w.StringProgress->isVisible());
    // A new piece of work starts uncancelled.
    progress.BeginProgress();
    EXPECT_FALSE(progress.Cancelled());
    // BeginProgress also enables the button again.
    EXPECT_TRUE(w.StringProgress->cancelButton()->isEnabled());
    progress.EndProgress();
}
