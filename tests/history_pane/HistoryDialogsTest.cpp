// The History Options dialog, the note dialogs and the event viewer, driven
// as the user drives them.
#include <gtest/gtest.h>

#include <QColorDialog>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <filesystem>
#include <string>

#include "FILEOPS_Dialogs.h"
#include "HistoryEventTypes.h"
#include "HistoryFile.h"
#include "HistoryLoad.h"
#include "HistoryNoteDialogs.h"
#include "HistoryOptions.h"
#include "JobSettings.h"
#include "ModalDriver.h"
#include "ProgramSettings.h"
#include "TestSupport.h"
#include "frmHistoryOptions.h"

using namespace Lib_History;
using kvr::test::readBytes;
using kvr::test::ui;
namespace fs = std::filesystem;

namespace {

// A support folder with its kvr.ini and a job folder of the test's own.
struct Job : ::testing::Test {
    // Root of the support and job folders that SetUp creates.
    kvr::test::TempDir dir;
    // kvr.ini is written before Load_History_DisplayOptions and LoadFolderHistory run, so each
    // test starts from those loaded options and from the job's history.
    void SetUp() override {
        fs::create_directories(dir / "support");
        fs::create_directories(dir / "job");
        // ProgramFolder ends in "/" and JobFolder does not. The tests therefore build job paths as
        // JobFolder + "/name".
        kvr::ProgramFolder = (dir / "support").string() + "/";
        kvr::JobFolder = (dir / "job").string();
        kvr::ContractName = "site";
        kvr::OperatorName = "Ann";
        kvr::test::writeBytes(dir / "support" / "kvr.ini", "[when last seen]\r\ncontract=site\r\n");
        Load_History_DisplayOptions();
        LoadFolderHistory();
    }
    // Read back so a test can compare kvr.ini before and after a dialog closes.
    std::string ini() { return readBytes(dir / "support" / "kvr.ini"); }
};

// Finds the top-level row whose column 0 text equals GroupName of the group. Returns nullptr when
// no row matches.
QTreeWidgetItem* groupRow(frmHistoryOptions& d, int group) {
    for (QTreeWidgetItem* row : d.rows())
        if (row->parent() == nullptr && row->text(0).toStdString() == GroupName(int16_t(group))) return row;
    return nullptr;
}

}  // namespace

// There are 22 group rows and 142 rows in all, every group starts collapsed, and the Note group
// row has a grey colour cell.
TEST_F(Job, TheOptionsDialogOpensCollapsedAndGroupTogglesReachTheirRows) {
    frmHistoryOptions d;
    EXPECT_EQ(d.windowTitle(), "History Options");
    EXPECT_FALSE(d.OK_Pressed());
    ASSERT_EQ(d.fpSpread1->topLevelItemCount(), 22);
    EXPECT_EQ(d.rows().size(), 142u);
    for (int i = 0; i < 22; ++i) EXPECT_FALSE(d.fpSpread1->topLevelItem(i)->isExpanded());
    QTreeWidgetItem* note = groupRow(d, GroupNote);
    ASSERT_TRUE(note);
    EXPECT_EQ(note->child(0)->text(1), "Note");
    EXPECT_EQ(note->background(frmHistoryOptions::ColColour).color(), QColor(223, 223, 223));
    // Untick Record on the Note group row: every row of Note follows.
    note->setCheckState(frmHistoryOptions::ColRecord, Qt::Unchecked);
    // Only the first child is checked; the test's own comment asserts that the rest of the group
    // follows.
    EXPECT_EQ(note->child(0)->checkState(frmHistoryOptions::ColRecord), Qt::Unchecked);
    // A type row alone changes only itself.
    QTreeWidgetItem* add = groupRow(d, GroupAdd);
    add->child(2)->setCheckState(frmHistoryOptions::ColShow, Qt::Unchecked);
    // The group row and the other children keep their Show ticks.
    EXPECT_EQ(add->checkState(frmHistoryOptions::ColShow), Qt::Checked);
    EXPECT_EQ(add->child(3)->checkState(frmHistoryOptions::ColShow), Qt::Checked);
    // A click on the group's name opens it and closes it; on a type row nothing.
    d.cellClicked(add, 0);
    EXPECT_TRUE(add->isExpanded());
    d.cellClicked(add->child(0), 0);
    EXPECT_TRUE(add->isExpanded());
    d.cellClicked(add, 1);
    EXPECT_FALSE(add->isExpanded());
    // "Invert Show Selection" reaches the hidden rows too.
    d.runMenuCommand(3);
    // Inverting flips each row's Show, including rows under a collapsed group: child 2 goes back
    // to ticked and child 3 becomes unticked.
    EXPECT_EQ(add->child(2)->checkState(frmHistoryOptions::ColShow), Qt::Checked);
    EXPECT_EQ(add->child(3)->checkState(frmHistoryOptions::ColShow), Qt::Unchecked);
    d.runMenuCommand(9 + 1);  // Archive None
    for (QTreeWidgetItem* row : d.rows()) EXPECT_EQ(row->checkState(frmHistoryOptions::ColArchive), Qt::Unchecked);
    // Command 4 is a separator and changes no state.
    d.runMenuCommand(4);  // a separator: nothing
    // OK writes every row and the table.
    const std::string before = ini();
    d.OKButton->click();
    EXPECT_TRUE(d.OK_Pressed());
    const std::string after = ini();
    EXPECT_NE(after, before);
    // Each ini line holds Record, Show and Archive as True or False, then the colour as an
    // integer. All three are False for Note after the untick, the invert and Archive None.
    EXPECT_NE(after.find("[History_Note]\r\nNote=False,False,False,14671839\r\n"), std::string::npos);
    EXPECT_NE(after.find("Add-Borehole=False,True,False,8454016\r\n"), std::string::npos);
    // The options hold -1 for on and 0 for off, as these two assertions show.
    EXPECT_EQ(EventOption(GroupNote, 0).Record, 0);
    EXPECT_EQ(EventOption(GroupAdd, 3).Show, -1);
}

TEST_F(Job, CancelAndACancelledColourPickerChangeNothing) {
    const std::string before = ini();
    {
        frmHistoryOptions d;
        QTreeWidgetItem* add = groupRow(d, GroupAdd);
        // onModal must be set before the click that opens the colour dialog. Rejecting it leaves
        // the group colour at 128, 255, 128.
        kvr::test::onModal<QColorDialog>([](QColorDialog* c) { c->reject(); });
        d.cellClicked(add, frmHistoryOptions::ColColour);
        EXPECT_EQ(add->background(frmHistoryOptions::ColColour).color(), QColor(128, 255, 128));
        kvr::test::onModal<QColorDialog>([](QColorDialog* c) {
            c->setCurrentColor(QColor(10, 20, 30));
            c->accept();
        });
        d.cellClicked(add, frmHistoryOptions::ColColour);
        // An accepted colour on the group row reaches its children, as child 4 shows.
        EXPECT_EQ(add->child(4)->background(frmHistoryOptions::ColColour).color(), QColor(10, 20, 30));
        add->setCheckState(frmHistoryOptions::ColShow, Qt::Unchecked);
        d.CancelButton->click();
        EXPECT_FALSE(d.OK_Pressed());
    }
    // Cancel writes nothing to kvr.ini and leaves the loaded options, including the colour
    // 8454016, as they were.
    EXPECT_EQ(ini(), before);
    EXPECT_EQ(EventOption(GroupAdd, 1).Show, -1);
    EXPECT_EQ(EventOption(GroupAdd, 1).Colour, 8454016);
}

TEST_F(Job, ANoteIsRecordedAsANoteOfTheOperatorAndTheUserHearsWhenItIsNot) {
    const std::string file = kvr::JobFolder + "/survey.gpf";
    kvr::test::onModal<frm_AddNoteDialog>([&](frm_AddNoteDialog* d) {
        EXPECT_EQ(d->windowTitle(), "Add Note to History");
        EXPECT_FALSE(d->windowFlags() & Qt::WindowCloseButtonHint);
        EXPECT_EQ(d->t_File->text(), "survey.gpf");
        EXPECT_EQ(d->t_Path->text().toStdString(), kvr::JobFolder);
        EXPECT_EQ(d->t_User->text(), "Ann");
        d->t_Notes->setPlainText("levels checked");
        d->OKButton->click();
    });
    // Returns true only when a note was recorded.
    EXPECT_TRUE(ShowAddNoteDialog(file));
    ASSERT_EQ(HistoryEventCount, 1);
    EXPECT_EQ(HistoryEvents[0].EventGroup, GroupNote);
    EXPECT_EQ(HistoryEvents[0].EventType, 0);
    EXPECT_EQ(HistoryEvents[0].Details, "levels checked");
    // rfind with position 0 tests for a prefix: the user is stored lower-cased as "ann on "
    // followed by more text.
    EXPECT_EQ(HistoryUserNames[size_t(HistoryEvents[0].UserIndex)].rfind("ann on ", 0), 0u);
    EXPECT_TRUE(fs::exists(fs::path(kvr::JobFolder) / "History.bin"));

    // An empty name: the job's name and folder; an empty note is recorded too.
    kvr::test::onModal<frm_AddNoteDialog>([&](frm_AddNoteDialog* d) {
        EXPECT_EQ(d->t_File->text(), "site");
        EXPECT_EQ(d->t_Path->text().toStdString(), kvr::JobFolder);
        d->OKButton->click();
    });
    EXPECT_TRUE(ShowAddNoteDialog(""));
    EXPECT_EQ(HistoryEventCount, 2);
    EXPECT_EQ(HistoryFileNames[size_t(HistoryEvents[1].FileIndex)], "site");

    // A file outside the job: recorded under its full name.
    kvr::test::onModal<frm_AddNoteDialog>([&](frm_AddNoteDialog* d) {
        // For a file outside the job, the path field shows that file's own folder.
        EXPECT_EQ(d->t_Path->text(), "/elsewhere");
        d->t_Notes->setPlainText("outside");
        d->OKButton->click();
    });
    EXPECT_TRUE(ShowAddNoteDialog("/elsewhere/Far.gpf"));
    ASSERT_EQ(HistoryEventCount, 3);
    // The full name of a file outside the job is stored lower-cased.
    EXPECT_EQ(HistoryFileNames[size_t(HistoryEvents[2].FileIndex)], "/elsewhere/far.gpf");

    // Record off for notes: nothing is written, and the user is told.
    for (int t = 0; t <= 1; ++t) EventOption(GroupNote, t).Record = 0;
    kvr::test::onModal<frm_AddNoteDialog>([&](frm_AddNoteDialog* d) {
        d->t_Notes->setPlainText("lost?");
        d->OKButton->click();
    });
    EXPECT_FALSE(ShowAddNoteDialog(file));
    EXPECT_EQ(HistoryEventCount, 3);
    ASSERT_FALSE(ui().shown().empty());
    EXPECT_NE(ui().shown().back().text.find("not recorded"), std::string::npos);

    // Cancel records nothing.
    kvr::test::onModal<frm_AddNoteDialog>([&](frm_AddNoteDialog* d) { d->CancelButton->click(); });
    // Returns false both when recording is off and on Cancel.
    EXPECT_FALSE(ShowAddNoteDialog(file));
}

// A name ending in "/" is read as a folder. The job folder shows the contract name "site", any
// other folder shows an empty name, and a bare file name takes the job folder as its path.
TEST_F(Job, AFolderNameShowsTheJobNameOnlyForTheJobFolder) {
    frm_AddNoteDialog d;
    d.setFileName(kvr::JobFolder + "/");
    EXPECT_EQ(d.t_File->text(), "site");
    d.setFileName("/elsewhere/");
    EXPECT_EQ(d.t_File->text(), "");
    EXPECT_EQ(d.t_Path->text(), "/elsewhere");
    d.setFileName("plain.gpf");
    EXPECT_EQ(d.t_Path->text().toStdString(), kvr::JobFolder);
}

TEST_F(Job, TheEventViewerShowsARowReadOnly) {
    // The file is created so that its folder can be shown as the path.
    kvr::test::writeBytes(dir / "job" / "survey.gpf", "1");
    frmEventDialog d;
    EXPECT_EQ(d.windowTitle(), "Event Viewer");
    d.setFileName("survey.gpf");
    // The last "/3" segment is dropped and the folder of survey.gpf is shown.
    d.setFullFileName(kvr::JobFolder + "/survey.gpf/3");
    d.setTimeStamp("04/03/2026 09:05:07");
    d.setUserName("ann on box");
    d.setEventName("Note");
    d.setDetails("levels checked");
    EXPECT_EQ(d.Frame1->title(), "Event Details - Note");
    EXPECT_EQ(d.t_Path->text().toStdString(), kvr::JobFolder + "/survey.gpf");
    // The stamp is read day first: "04/03/2026" is 4 March 2026.
    EXPECT_EQ(d.DTPicker1->dateTime(), QDateTime(QDate(2026, 3, 4), QTime(9, 5, 7)));
    EXPECT_TRUE(d.t_Details->isReadOnly());
    EXPECT_TRUE(d.t_File->isReadOnly());
    // A path that is missing, or a name with no folder, falls back to the job folder.
    d.setFullFileName("/gone/file.gpf/3");
    EXPECT_EQ(d.t_Path->text().toStdString(), kvr::JobFolder);
    d.setFullFileName("nofolder");
    EXPECT_EQ(d.t_Path->text().toStdString(), kvr::JobFolder);
}

TEST_F(Job, FetchTrackingInfoTakesTheTrackedTextAndRecordsWhatIsTyped) {
    kvr::SaveAsFileName = kvr::JobFolder + "/survey.gpf";
    {
        // Each dialog lives in its own block, so it is destroyed before the history is checked.
        FetchTrackingInfo d;
        EXPECT_EQ(d.windowTitle().toStdString(), "Add Note for " + kvr::SaveAsFileName);
        EXPECT_EQ(d.ModifiedBy->text(), "Operator: Ann");
        EXPECT_TRUE(d.ModifiedOn->text().startsWith("Date: "));
        // The event group starts as GroupNote until setEventDetails changes it.
        EXPECT_EQ(d.EventDetails(), GroupNote);
        d.Description->setText("first survey");
        d.OKButton->click();
        EXPECT_TRUE(d.Can_Continue());
    }
    ASSERT_EQ(HistoryEventCount, 1);
    EXPECT_EQ(HistoryEvents[0].Details, "first survey");
    {
        FetchTrackingInfo d;
        d.Description->clear();
        // An empty description records nothing unless the group is Export.
        d.OKButton->click();  // empty outside Export: nothing recorded
    }
    EXPECT_EQ(HistoryEventCount, 1);
    {
        FetchTrackingInfo d;
        d.setEventDetails(GroupExport);
        d.Description->setText("to the client");
        d.OKButton->click();
    }
    ASSERT_EQ(HistoryEventCount, 2);
    EXPECT_EQ(HistoryEvents[1].EventGroup, GroupExport);
    EXPECT_EQ(HistoryEvents[1].EventType, 2);
    // An export is recorded as type 2, and "Exported to" plus SaveAsFileName is appended after CR
    // LF.
    EXPECT_EQ(HistoryEvents[1].Details, "to the client\r\nExported to " + kvr::SaveAsFileName);
    {
        FetchTrackingInfo d;
        d.CancelButton->click();
        // Cancel makes Can_Continue false and records nothing.
        EXPECT_FALSE(d.Can_Continue());
    }
}
