// The file dialog's window as its requesters and users meet it: the table of
// what a requester reads back, in open and in save mode over a temporary job
// folder, each row typed into the name box and ended with Enter; a save over
// an existing file asked about through the file-exists question, with the
// dialog shown again as it was left; Cancel, Escape and the close box; a
// note recorded on an accepted save; "My Computer"; the list that holds a
// folder's items as soon as it is shown; and the layout at several sizes.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>
#include <filesystem>

#include "DialogState.h"
#include "FILEOPS_Dialogs.h"
#include "FileExistsDialog.h"
#include "FileListWidget.h"
#include "FileOpenDialog.h"
#include "Ini2Registry.h"
#include "JobSettings.h"
#include "KVR_VerticalMenu.h"
#include "ModalDriver.h"
#include "ProgramSettings.h"
#include "TestSupport.h"
#include "TwipsGeometry.h"
#include "RegistryStore.h"
#include "cRegistry.h"
#include "frm_KVR_FileOpen.h"
#include "WindowWaits.h"

namespace fs = std::filesystem;
using kvr::file_dialogs::frm_KVR_FileOpen;

namespace {

// Sets up a temporary job tree for each test: jobs/a holds old.gpf, notes.txt and an empty folder
// sub; x holds other.gpf; data is an empty folder. JobFolder points at jobs, the parent of a.
class Window : public ::testing::Test {
protected:
    // Declared before tmp, so it is built first and destroyed after the temporary folder.
    kvr::test::ConfigDirScope config;
    kvr::test::TempDir tmp;
    // String forms of jobs/a and x, filled in SetUp. The windows open in a, and x is reached by
    // typing full paths.
    std::string a, x;

    // The rows below depend on exactly these entries. For example, the "data" folder must exist
    // for the save row that types tmp/data, and notes.txt must stay out of a *.gpf listing.
    void SetUp() override {
        fs::create_directories(tmp / "jobs" / "a" / "sub");
        fs::create_directories(tmp / "x");
        fs::create_directories(tmp / "data");
        kvr::test::writeBytes(tmp / "jobs" / "a" / "old.gpf", "1");
        kvr::test::writeBytes(tmp / "jobs" / "a" / "notes.txt", "1");
        kvr::test::writeBytes(tmp / "x" / "other.gpf", "1");
        a = (tmp / "jobs" / "a").string();
        x = (tmp / "x").string();
        kvr::JobFolder = (tmp / "jobs").string();
    }

    // The window set up as the requesters set it up.
    std::unique_ptr<frm_KVR_FileOpen> request(bool save, const std::string& filter = "Coordinate Files (*.gpf)|*.gpf") {
        // Open mode passes a with a trailing "/" and save mode passes it without. The rows expect
        // filePath() to equal a without the slash in both modes, so the window gives the folder
        // back in one form.
        auto w = std::make_unique<frm_KVR_FileOpen>();
        if (!save) {
            w->setBackgroundCheckVisible(false);
            w->setSet_Mode_As_Save_File(false);
            w->setCaption("Open File");
            w->setFileTypes(filter);
            w->setFilePath(a + "/");
        } else {
            w->setSet_Mode_As_Save_File(true);
            w->setFileTypes(filter);
            w->setFileName("");
            w->setFilePath(a);
        }
        return w;
    }
    // Types the text into the name box and presses Enter.
    static void typeAndEnter(frm_KVR_FileOpen& w, const std::string& text) {
        // Clearing first stops text from an earlier call from being prefixed to the new entry.
        // Enter, not a button, is what ends the entry.
        w.txtFileName->setFocus();
        w.txtFileName->clear();
        QTest::keyClicks(w.txtFileName, QString::fromStdString(text));
        QTest::keyClick(w.txtFileName, Qt::Key_Return);
    }
};

}  // namespace

// Each row is one answer a requester can get. Rejected rows check that the window stays open and
// which folder it has moved to.
TEST_F(Window, WhatTheRequesterReadsBackInBothModes) {
    // ok means the entry was accepted. answer is compared only when ok. shows is filePath() after
    // Enter, whether or not the entry was accepted.
    struct Row {
        bool save;
        std::string typed;
        bool ok;
        std::string answer;  // with ok
        std::string shows;   // the folder shown afterwards
        std::string filter = "Coordinate Files (*.gpf)|*.gpf";
    };
    // With two extensions in the type, a bare "site" is not accepted in save mode, as the last row
    // but one shows.
    const std::string multi = "Survey Files (*.gpf *.pdf)|*.gpf;*.pdf";
    // Open takes a name in any case and answers with the file's real case ("OLD.GPF" gives
    // old.gpf). Typing a folder moves into it and keeps the window open. Wildcards only filter.
    // Save adds ".gpf" unless the typed name already ends in it, so "site.txt" gives site.txt.gpf,
    // while "SITE.GPF" and "site.gpf.bak" stay as typed. A save into x also leaves x shown, but an
    // open from x leaves a shown. A missing folder y is refused, and "*.*" keeps "site" bare.
    const std::vector<Row> rows = {
        {false, "old.gpf", true, a + "/old.gpf", a},
        {false, "OLD.GPF", true, a + "/old.gpf", a},
        {false, x + "/other.gpf", true, x + "/other.gpf", a},
        {false, "sub", false, "", a + "/sub"},
        {false, x, false, "", x},
        {false, "nothing.gpf", false, "", a},
        {false, "*.gpf", false, "", a},
        {false, "ol?.gpf", false, "", a},
        {true, "site", true, a + "/site.gpf", a},
        {true, "site.txt", true, a + "/site.txt.gpf", a},
        {true, "SITE.GPF", true, a + "/SITE.GPF", a},
        {true, "site.gpf.bak", true, a + "/site.gpf.bak", a},
        {true, "old.gpf", true, a + "/old.gpf", a},
        {true, x + "/site", true, x + "/site.gpf", x},
        {true, tmp.str() + "/y/site", false, "", a},
        {true, tmp.str() + "/data", true, tmp.str() + "/data.gpf", a},
        {true, "sub/site", false, "", a},
        {true, "sub", false, "", a + "/sub"},
        {true, "*.gpf", false, "", a},
        {true, "si?e", false, "", a},
        {true, "site", false, "", a, multi},
        {true, "site", true, a + "/site", a, "All File *.*|*.*"},
    };
    // Each row gets a fresh window, so no row sees what an earlier one typed or where it moved.
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.save ? "save " : "open ") + r.typed + " with " + r.filter);
        auto w = request(r.save, r.filter);
        w->show();
        // Waits until the window is on screen so that the keystrokes reach a visible window.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get(), kvr::test::WindowSafetyNetMs));
        typeAndEnter(*w, r.typed);
        EXPECT_EQ(w->OK_Pressed(), r.ok);
        // An accepted entry hides the window; a refused one leaves it open.
        EXPECT_EQ(w->isVisible(), !r.ok);
        if (r.ok) EXPECT_EQ(w->FileName(), r.answer);
        EXPECT_EQ(w->filePath(), r.shows);
    }
    // Across all the rows, refused ones included, nothing was recorded by the test UI's shown()
    // list.
    EXPECT_TRUE(kvr::test::ui().shown().empty());
}

// way 0 clicks Cancel, way 1 presses Escape in save mode, way 2 closes the window. The name box
// already holds old.gpf, which Enter would accept, so the empty answer comes from the way the
// window was closed.
TEST_F(Window, CancelEscapeAndTheCloseBoxAnswerNoFile) {
    for (int way = 0; way < 3; ++way) {
        auto w = request(way == 1);
        w->txtFileName->setText("old.gpf");
        // Registered before showModal so that it runs once the modal window is up; it must close
        // the window, or showModal would not return.
        kvr::test::onModal<frm_KVR_FileOpen>([way](frm_KVR_FileOpen* d) {
            if (way == 0) d->CancelButton->click();
            else if (way == 1) QTest::keyClick(d->txtFileName, Qt::Key_Escape);
            else d->close();
        });
        w->showModal();
        EXPECT_FALSE(w->OK_Pressed()) << way;
        EXPECT_FALSE(w->isVisible());
    }
}

TEST_F(Window, SaveOverAnExistingFileAsksAndTheDialogComesBackAsItWasLeft) {
    // Makes FILEOPS use this dialog and the file-exists question; the makers are cleared again at
    // the end.
    kvr::file_dialogs::registerFileDialogs(nullptr);
    int shows = 0;
    // Checks that the folder, file type, typed name and button caption are the same as when the
    // dialog was left.
    std::function<void(frm_KVR_FileOpen*)> second = [&](frm_KVR_FileOpen* d) {
        ++shows;
        EXPECT_EQ(d->filePath(), a);
        EXPECT_EQ(d->cboFileTypes->currentText(), "Coordinate Files (*.gpf)");
        EXPECT_EQ(d->txtFileName->text(), "old.gpf");
        EXPECT_EQ(d->Command1->text(), "Save");
        typeAndEnter(*d, "fresh");
    };
    kvr::test::onModal<frm_KVR_FileOpen>([&](frm_KVR_FileOpen* d) {
        ++shows;
        // Registered before Enter is pressed, because Enter is what brings up the question.
        kvr::test::onModal<FileExistsDialog>([&](FileExistsDialog* q) {
            EXPECT_NE(q->fileName->text().toStdString().find("old.gpf"), std::string::npos);
            q->Opt[2]->setChecked(true);  // choose a new name
            // Registered before OK is clicked, because the click leads straight to the dialog
            // being shown again.
            kvr::test::onModal<frm_KVR_FileOpen>(second);
            q->OKButton->click();
        });
        typeAndEnter(*d, "old");
    });
    // Passed by reference to SaveFileAs; after a new name has been chosen it is still 0.
    int16_t existing = 0;
    const std::string chosen =
        FILEOPS::SaveFileAs("gpf", "", "Coordinate Files (*.gpf)|*.gpf", false, existing, 0, a, "Save Points");
    EXPECT_EQ(shows, 2);
    EXPECT_EQ(chosen, a + "/fresh.gpf");
    EXPECT_EQ(existing, 0);
    // Removes what registerFileDialogs installed so that later tests see no makers.
    kvr::setFileOpenDialogMaker(nullptr);
    kvr::setFileExistsQuestionMaker(nullptr);
}

// A note is recorded only for an accepted save with text in it. The record carries the bare name
// "old.gpf", the operator, group 14 and type 0. An empty note, or any note on an open, records
// nothing.
TEST_F(Window, ANoteBeforeAnAcceptedSaveIsRecordedOnce) {
    struct Note {
        std::string file, user, note;
        int group, type;
    };
    std::vector<Note> notes;
    // Records calls instead of writing them, so the test can count and read them.
    kvr::file_dialogs::setHistoryNoteWriter(
        [&](const std::string& f, const std::string& u, int g, const std::string& n, int t) {
            notes.push_back({f, u, n, g, t});
        });
    kvr::OperatorName = "surveyor";
    const struct {
        bool save;
        std::string note;
        size_t recorded;
    } rows[] = {{true, "Set out for the slab", 1}, {true, "", 0}, {false, "Opened for a look", 0}};
    for (const auto& r : rows) {
        notes.clear();
        auto w = request(r.save);
        w->show();
        w->Description->setPlainText(QString::fromStdString(r.note));
        typeAndEnter(*w, "old.gpf");
        // On its own the window accepts an existing name in save mode, as in the table; the
        // file-exists question in the earlier test came through SaveFileAs.
        ASSERT_TRUE(w->OK_Pressed());
        ASSERT_EQ(notes.size(), r.recorded) << r.note;
        if (r.recorded) {
            EXPECT_EQ(notes[0].file, "old.gpf");
            EXPECT_EQ(notes[0].user, "surveyor");
            EXPECT_EQ(notes[0].group, 14);
            EXPECT_EQ(notes[0].note, r.note);
            EXPECT_EQ(notes[0].type, 0);
        }
    }
}

// The status bar names "My Computer" and the list is not empty. The Save/Open button is disabled
// while the typed name does not exist and enabled once a full path to a real file is typed.
TEST_F(Window, MyComputerShowsItsNameAndAcceptsOnlyWhatExists) {
    auto w = request(false);
    w->setFilePath(kvr::MyComputerFolder);
    w->show();
    EXPECT_EQ(w->StatusBar1->currentMessage(), "Path: My Computer");
    EXPECT_GE(w->FileView1->ItemCount(), 1);
    QTest::keyClicks(w->txtFileName, "no-such-file.gpf");
    EXPECT_FALSE(w->Command1->isEnabled());
    w->txtFileName->setText(QString::fromStdString(x + "/other.gpf"));
    EXPECT_TRUE(w->Command1->isEnabled());
    QTest::keyClick(w->txtFileName, Qt::Key_Return);
    EXPECT_TRUE(w->OK_Pressed());
    EXPECT_EQ(w->FileName(), x + "/other.gpf");
}

// sub gets 50 p*.gpf files plus deep.gpf, 51 items in all. The count is read straight after Enter,
// with no waiting, so the list is already full when the folder is shown.
TEST_F(Window, TheListHoldsAFoldersItemsAsSoonAsItIsShown) {
    for (int i = 0; i < 50; ++i) kvr::test::writeBytes(tmp / "jobs" / "a" / "sub" / ("p" + std::to_string(i) + ".gpf"), "1");
    kvr::test::writeBytes(tmp / "jobs" / "a" / "sub" / "deep.gpf", "1");
    auto w = request(false);
    w->show();
    typeAndEnter(*w, "sub");
    EXPECT_EQ(w->filePath(), a + "/sub");
    EXPECT_EQ(w->FileView1->ItemCount(), 51);
    typeAndEnter(*w, "DEEP.gpf");  // at once, no waiting
    EXPECT_TRUE(w->OK_Pressed());
    EXPECT_EQ(w->FileName(), a + "/sub/deep.gpf");
    // An accepted name may hide the window, so either the Back button is enabled or the window is
    // gone.
    EXPECT_TRUE(w->toolButton("Back")->isEnabled() || !w->isVisible());
}

TEST_F(Window, WithExtensionsHiddenTheListShowsBareNamesAndATypedBareNameIsFound) {
    // "HideFileExt" = "1": the list shows "existing" for existing.gpf; the
    // typed EXISTING and existing.gpf both find it (the second through the
    // lookup with the type's extension taken off), and the answer carries
    // the file's extension.
    kvr::test::writeBytes(tmp / "jobs" / "a" / "existing.gpf", "1");
    // Writes Explorer's HideFileExt setting before the loop, so every window made in the loop sees
    // it.
    cRegistry reg;
    reg.setClassKey(kvr::reg::HKEY_CURRENT_USER);
    reg.setSectionKey("Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Advanced");
    reg.setValueKey("HideFileExt");
    reg.setValueType(1);
    reg.setValue(std::string("1"));
    for (const bool save : {false, true})
        for (const std::string typed : {"EXISTING", "existing.gpf"}) {
            SCOPED_TRACE(std::string(save ? "save " : "open ") + typed);
            auto w = request(save);
            w->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get(), kvr::test::WindowSafetyNetMs));
            std::vector<std::string> names;
            for (int i = 1; i <= w->FileView1->ItemCount(); ++i) names.push_back(w->FileView1->Item(i)->name);
            // The folder comes first, then the files in name order. notes.txt is left out by the
            // *.gpf type.
            EXPECT_EQ(names, (std::vector<std::string>{"sub", "existing", "old"}));
            typeAndEnter(*w, typed);
            ASSERT_TRUE(w->OK_Pressed());
            EXPECT_EQ(w->FileName(), a + "/existing.gpf");
        }
}

TEST_F(Window, AFolderDeletedOrUnreadableLeavesTheDialogUsable) {
    auto w = request(false);
    w->show();
    // Removed after the window was shown, so the list was filled while the folder still existed.
    fs::remove_all(tmp / "jobs" / "a");
    typeAndEnter(*w, "old.gpf");
    EXPECT_FALSE(w->OK_Pressed());
    EXPECT_TRUE(w->isVisible());
    w->setFilePath(a);  // gone: shown empty
    EXPECT_EQ(w->FileView1->ItemCount(), 0);
    // A file given as the folder is shown as an empty list, yet a full path to that same file is
    // still accepted.
    w->setFilePath(x + "/other.gpf");  // a file, not a folder
    EXPECT_EQ(w->FileView1->ItemCount(), 0);
    typeAndEnter(*w, x + "/other.gpf");
    EXPECT_TRUE(w->OK_Pressed());
    // Names with control characters are never answered.
    auto s = request(true);
    s->show();
    // setText is used because typing a Tab key would move the focus instead of putting the tab
    // into the text.
    s->txtFileName->setText("bad\tname");
    QTest::keyClick(s->txtFileName, Qt::Key_Return);
    EXPECT_FALSE(s->OK_Pressed());
    EXPECT_TRUE(s->isVisible());
}

// The window opens at 12165 by 7515 twips less the frame, with vertical-menu group 2 of 4 current
// and the details view checked. A saved Left/Top far off any screen is moved back onto the
// window's screen.
TEST_F(Window, OpensAtTheDesignedSizeAndAPlaceOffEveryScreenIsBroughtOnOne) {
    {
        auto w = request(false);
        EXPECT_EQ(w->width(), kvr::twips::toPixelsX(12165 - kvr::twips::FrameWidth));
        EXPECT_EQ(w->height(), kvr::twips::toPixelsY(7515 - kvr::twips::FrameHeight));
        EXPECT_EQ(w->VerticalMenu1->CurrentGroup(), 2);
        EXPECT_EQ(w->VerticalMenu1->GroupCount(), 4);
        EXPECT_TRUE(w->toolButton("View Details")->isChecked());
        EXPECT_TRUE(w->toolButton("View List")->isEnabled());
        // Closes the first window before the far-off place is written.
        w->CancelButton->click();
    }
    {
        // The block ends before the next window is made, so the values are written first.
        Ini2Registry s;
        s.Write2Registriy("File Open Dialog", "Left", "-900000", "kvr");
        s.Write2Registriy("File Open Dialog", "Top", "4000000", "kvr");
    }
    auto w = request(false);
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get(), kvr::test::WindowSafetyNetMs));
    const QRect screen = w->screen()->availableGeometry();
    EXPECT_TRUE(screen.intersects(w->frameGeometry())) << w->frameGeometry().x() << "," << w->frameGeometry().y();
    EXPECT_GE(w->frameGeometry().left(), screen.left());
    EXPECT_GE(w->frameGeometry().top(), screen.top());
}

// tx and ty are twips per pixel, so 3000 / tx is 3000 twips in pixels; at 15 twips per pixel that
// is 200 pixels, and 60 twips is 4. Tolerances of 1 to 3 pixels allow for rounding in these
// conversions.
TEST_F(Window, LayoutRulesHoldAtSeveralSizes) {
    auto w = request(false);
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get(), kvr::test::WindowSafetyNetMs));
    const double tx = kvr::twips::perPixelX(), ty = kvr::twips::perPixelY();
    for (const QSize size : {QSize(820, 520), QSize(1200, 700), QSize(640, 420), QSize(1000, 900)}) {
        SCOPED_TRACE(std::to_string(size.width()) + "x" + std::to_string(size.height()));
        w->resize(size);
        QCoreApplication::processEvents();
        const QRect right = w->HistoryFramePic->geometry(), bottom = w->FileTypePic->geometry();
        const int s = w->StatusBar1->sizeHint().height();
        // The vertical menu fills the height less the status bar and a 60-twip margin.
        EXPECT_NEAR(w->VerticalMenu1->height(), w->height() - s - 60 / ty, 2);
        EXPECT_NEAR(right.left(), 3000 / tx, 1);
        // The right pane starts 3000 twips in and spans the rest of the width less 60 twips.
        EXPECT_NEAR(right.width(), w->width() - (3000 + 60) / tx, 2);
        EXPECT_NEAR(bottom.top(), right.bottom() + 30 / ty, 3);
        EXPECT_NEAR(bottom.width(), right.width(), 1);
        // Compared with bottom.width(), so this is measured from the bottom pane's left edge and
        // keeps 60 twips clear of its right side.
        EXPECT_NEAR(w->Command1->geometry().right(), bottom.width() - 60 / tx, 2);
        EXPECT_EQ(w->Command1->x(), w->CancelButton->x());
        EXPECT_NEAR(w->txtFileName->width(), w->cboFileTypes->width(), 1);
        EXPECT_LT(w->txtFileName->geometry().right(), w->Command1->x());
        // The list over the upper half, the history pane over the lower.
        EXPECT_LE(w->FileView1->geometry().bottom(), w->HistoryFrame->geometry().top());
        // The history pane starts 30 twips below half the right pane's height.
        EXPECT_NEAR(w->HistoryFrame->geometry().top(), right.height() / 2 + 30 / ty, 3);
        EXPECT_LE(w->HistoryFrame->geometry().bottom(), right.height());
        EXPECT_LE(bottom.bottom(), w->StatusBar1->geometry().top());
    }
}
