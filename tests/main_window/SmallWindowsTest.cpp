/*
 * Checks the main window's small dialogs through real Qt widgets. It covers the column-order
 * dialog's starting values, its box checks, its Return, Escape and Cancel handling, and its
 * layout. It covers the about box's texts, date and layout in the shipped font, the progress
 * window's close and Escape handling, and the modeless progress dialog's bar, step text and
 * repainting. Modal dialogs are driven by zero-delay single-shot timers queued before showModal,
 * so the clicks run once its event loop spins and the checks after it see the closed dialog. Each
 * test builds its own widgets, so no state passes between tests.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDate>
#include <QFocusEvent>
#include <QFontInfo>

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <vector>

#include "KVR_About.h"
#include "LayoutCheck.h"
#include "OrdersDlg.h"
#include "ProgressDlg.h"
#include "ProgressIndicator2.h"
#include "TestSupport.h"
#include "WindowWaits.h"

namespace {

TEST(OrdersDlg, OkWithTheStartingSettings) {
    OrdersDlg dialog;
    // The timer is parented to the dialog, so it is dropped if the dialog goes first, and it fires
    // only once showModal starts running events.
    QTimer::singleShot(0, &dialog, [&] { dialog.OKButton->click(); });
    dialog.showModal();
    EXPECT_TRUE(dialog.OK());
    EXPECT_EQ(dialog.eastCol(), 1);
    EXPECT_EQ(dialog.northCol(), 2);
    EXPECT_EQ(dialog.levelCol(), 3);
    EXPECT_EQ(dialog.DelimChar(), ",");
    EXPECT_EQ(dialog.windowTitle(), "Column Order");
}

TEST(OrdersDlg, ABoxLeftWithANonNumberGetsItsTextBackAndHalvesRoundToEven) {
    OrdersDlg dialog;
    dialog.show();
    // Entering and leaving a box, sent straight to it: the keyboard focus of a
    // window on a shared test display is not the test's to count on.
    const auto enter = [](QWidget* box) {
        QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
        QApplication::sendEvent(box, &in);
    };
    const auto leave = [](QWidget* box) {
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(box, &out);
    };
    // Entering before typing matters. The text put back on leaving is the one the box held on
    // entry, here the starting "1".
    enter(dialog.colBox[0]);
    dialog.colBox[0]->setText("abc");
    leave(dialog.colBox[0]);
    EXPECT_EQ(dialog.colBox[0]->text(), "1");
    enter(dialog.colBox[1]);
    dialog.colBox[1]->setText("2.5");
    leave(dialog.colBox[1]);
    // The box keeps 2.5 as typed, while northCol reads it as 2: a half rounds to the even
    // neighbour.
    EXPECT_EQ(dialog.colBox[1]->text(), "2.5");
    EXPECT_EQ(dialog.northCol(), 2);
    // The delimiter follows the checked option: index 2 gives a tab, index 1 a space, and the
    // starting choice a comma.
    dialog.delimopt[2]->setChecked(true);
    EXPECT_EQ(dialog.DelimChar(), "\t");
    dialog.delimopt[1]->setChecked(true);
    EXPECT_EQ(dialog.DelimChar(), " ");
    // Escape does not close it; Cancel answers not OK.
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_TRUE(dialog.isVisible());
    dialog.CancelButton->click();
    EXPECT_FALSE(dialog.OK());
    EXPECT_FALSE(dialog.isVisible());
}

TEST(OrdersDlg, ReturnPressesOkAndABoxLeftByReturnIsCheckedAsWhenLeftByTheMouse) {
    struct Case {
        const char* name;
        const char* typed;
        int16_t east;
    };
    // Each case types into the east box and presses Return there. The expected column is the value
    // clamped to int16_t: 99999 gives 32767 and -1e9 gives -32768. Text that is not a number
    // brings back the starting 1.
    const Case cases[] = {
        {"a number", "4", 4},
        {"not a number: the earlier text comes back", "abc", 1},
        {"beyond the 16-bit range: the largest column", "99999", 32767},
        {"below it: the smallest", "-1e9", -32768},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh dialog for each case, so the text one case leaves cannot become the earlier text
        // of the next.
        OrdersDlg dialog;
        // FocusIn comes first, as in the test above, so the box holds its earlier text. Return
        // must then both check the box and press OK.
        QTimer::singleShot(0, &dialog, [&] {
            QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
            QApplication::sendEvent(dialog.colBox[0], &in);
            dialog.colBox[0]->setText(c.typed);
            QTest::keyClick(dialog.colBox[0], Qt::Key_Return);
        });
        // A safety net: the dialog closes even when Return did nothing.
        QTimer::singleShot(3000, &dialog, [&] { dialog.CancelButton->click(); });
        dialog.showModal();
        EXPECT_TRUE(dialog.OK());
        EXPECT_EQ(dialog.eastCol(), c.east);
    }
}

TEST(OrdersDlg, EveryCaptionFitsWhole) {
    OrdersDlg dialog;
    dialog.show();
    // Lets the layout settle after show, before any geometry is read.
    QApplication::processEvents();
    std::vector<QWidget*> parts{dialog.OKButton, dialog.CancelButton};
    for (int i = 0; i < 3; ++i) {
        parts.push_back(dialog.columnLabel[i]);
        parts.push_back(dialog.colBox[i]);
        parts.push_back(dialog.delimopt[i]);
    }
    for (QWidget* w : parts) {
        SCOPED_TRACE(w->metaObject()->className());
        // A control narrower or shorter than its size hint would cut off its caption.
        EXPECT_GE(w->width(), w->sizeHint().width());
        EXPECT_GE(w->height(), w->sizeHint().height());
        // On failure, the top-left corner of the control that falls outside the dialog is printed.
        EXPECT_TRUE(dialog.rect().contains(w->geometry())) << w->geometry().x() << "," << w->geometry().y();
    }
    // No two controls overlap.
    for (size_t a = 0; a < parts.size(); ++a)
        for (size_t b = a + 1; b < parts.size(); ++b)
            EXPECT_FALSE(parts[a]->geometry().intersects(parts[b]->geometry()))
                << parts[a]->metaObject()->className() << " and " << parts[b]->metaObject()->className();
    // The designed size at the least: 2925 x 3525 twips less the frame.
    EXPECT_GE(dialog.width(), 189);
    // At 15 twips to the pixel the design is 195 x 235. The width bound leaves 6 pixels for the
    // frame, and this bound 27 for the frame and title bar.
    EXPECT_GE(dialog.height(), 208);
}

TEST(KVR_About, ShowsTheVersionAndTheProgramFilesDate) {
    EXPECT_EQ(KVR_About::versionText({2018, 1, 1}), "2018.01 Build 1");
    kvr::test::TempDir tmp;
    kvr::test::writeBytes(tmp / "kvr3d", "x");
    // The second argument is the program file whose date is shown. The file was just written, so
    // it carries today's date and About[4] must read today in the C locale's "dd MMM yyyy".
    KVR_About about(nullptr, (tmp / "kvr3d").string());
    EXPECT_EQ(about.windowTitle(), "KVR Survey System for Windows");
    EXPECT_EQ(about.About[0]->text(), "Version");
    EXPECT_EQ(about.About[1]->text(), "Compilation Date");
    EXPECT_EQ(about.About[3]->text().toStdString(), KVR_About::versionText(KvrVersion));
    EXPECT_EQ(about.About[4]->text(), QLocale::c().toString(QDate::currentDate(), "dd MMM yyyy"));
    // The logo picture must have loaded.
    EXPECT_FALSE(about.KVR_Logo_Box->pixmap().isNull());
    // Without the program file the label shows the day the dialog was
    // compiled ("Dec 15 2026"): a real day, not after today. (Its object may
    // come from the compiler cache, so the day may be any earlier one.)
    KVR_About missing(nullptr, (tmp / "none").string());
    // In the compiler's date form a single-digit day is padded with a space. simplified folds that
    // double space so the "MMM d yyyy" parse succeeds.
    const QDate shown = QDate::fromString(missing.About[4]->text().simplified(), "MMM d yyyy");
    // ASSERT, because comparing an invalid date with today would prove nothing.
    ASSERT_TRUE(shown.isValid()) << missing.About[4]->text().toStdString();
    EXPECT_LE(shown, QDate::currentDate()) << missing.About[4]->text().toStdString();
}

TEST(KVR_About, HeadingsAndValuesHaveRoomInTheShippedFont) {
    // As the shared command shows it, and as the main window's Help shows it
    // with its own caption.
    for (const char* caption : {"", "KVR 3D Modelling"}) {
        KVR_About about;
        if (*caption) {
            about.Label1->setText(caption);
            about.setWindowTitle(caption);
        }
        about.show();
        QApplication::processEvents();
        // QFontInfo reports the font actually matched, not the one asked for. Without DejaVu this
        // check fails, instead of the layout check passing on a fallback font.
        EXPECT_NE(QFontInfo(about.About[1]->font()).family().indexOf("DejaVu"), -1);
        const auto faults = kvr::test::layoutFaults(&about);
        std::string all;
        // All faults are joined so a failure prints every one at once.
        for (const auto& f : faults) all += f + "\n";
        EXPECT_TRUE(faults.empty()) << all;
        // The values share one column after the longer heading.
        EXPECT_EQ(about.About[3]->x(), about.About[4]->x());
        // About[1] is the longer heading, so the value column starts right of its right edge, on
        // its row.
        EXPECT_GT(about.About[4]->x(), about.About[1]->geometry().right());
        EXPECT_EQ(about.About[4]->y(), about.About[1]->y());
    }
}

TEST(ProgressIndicator2, AUsersCloseHidesItAndAsksToStop) {
    ProgressIndicator2 window;
    window.show();
    EXPECT_FALSE(window.cancelRequested());
    // A close is taken as a request to stop: the window hides and cancelRequested turns true for
    // the work that polls it.
    window.close();
    EXPECT_TRUE(window.cancelRequested());
    EXPECT_FALSE(window.isVisible());
    // A second window, so the Escape result cannot be left over from the close above.
    ProgressIndicator2 other;
    other.show();
    QTest::keyClick(&other, Qt::Key_Escape);
    EXPECT_EQ(other.cancelTag(), "cancel");
}

TEST(ProgressDlg, ShowsTheCaptionTheStepAndThePercentage) {
    QWidget main;
    main.resize(800, 600);
    main.show();
    ProgressDlg dlg(&main);
    dlg.attachToMainWindow();
    dlg.setCaption("Opening Model File");
    dlg.showModeless();
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(dlg.caption(), "Opening Model File");
    // The calls run in the order work uses them: start, step and percentage reports, finish, then
    // unload to hide the dialog.
    dlg.prog().start();
    dlg.steps().setSimpleText("Reading coordinate file");
    dlg.prog().setPercentDone(40);
    EXPECT_EQ(dlg.bar()->value(), 40);
    EXPECT_EQ(dlg.stepText(), "Reading coordinate file");
    dlg.prog().finish();
    dlg.unload();
    EXPECT_FALSE(dlg.isVisible());
}

// Work that reports the same percentage or step again paints nothing, while
// each report still lets pending events run; a new value paints at once.
TEST(ProgressDlg, PaintsOnlyWhatChangesAndLetsEventsRunOnEveryReport) {
    QWidget main;
    main.resize(800, 600);
    main.show();
    ProgressDlg dlg(&main);
    dlg.showModeless();
    // Nothing is painted before the X server has exposed the strip.
    ASSERT_TRUE(kvr::test::waitUntilPainted(&dlg));
    dlg.prog().start();
    dlg.steps().setSimpleText("Reading");
    // Counts paint events on the bar and the step label. It returns false, so the events still go
    // through.
    struct PaintCount : QObject {
        int paints = 0;
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Paint) ++paints;
            return false;
        }
    } count;
    dlg.bar()->installEventFilter(&count);
    dlg.findChild<QLabel*>()->installEventFilter(&count);
    // Flushes paints already pending from start and the first step text, so the first case counts
    // none of them.
    QCoreApplication::processEvents();
    int ran = 0;
    struct Case {
        int percent;
        const char* step;
        bool paints;
    };
    // After start the bar shows 0, so reporting 0 paints nothing. 1 paints, 1 again does not, and
    // a new step paints. 150 paints and shows 100, so a later 100 is no change.
    for (const Case& c : {Case{0, "Reading", false}, Case{1, "Reading", true}, Case{1, "Reading", false},
                          Case{1, "Building", true}, Case{1, "Building", false}, Case{150, "Building", true},
                          Case{100, "Building", false}}) {
        count.paints = 0;
        // This timer can only fire inside the report calls below, because nothing else here runs
        // events.
        QTimer::singleShot(0, [&] { ++ran; });
        dlg.prog().setPercentDone(c.percent);
        dlg.steps().setSimpleText(c.step);
        // Paints are counted only during the two calls, so a changed value must be painted before
        // they return.
        EXPECT_EQ(count.paints > 0, c.paints) << c.percent << " " << c.step;
        // The bar clamps at 100: 150 shows 100.
        EXPECT_EQ(dlg.bar()->value(), std::min(c.percent, 100));
        EXPECT_EQ(dlg.stepText(), c.step);
    }
    // One timer fired per case, 7 in all: every report ran pending events, including those that
    // painted nothing.
    EXPECT_EQ(ran, 7);
    dlg.unload();
}

}  // namespace
