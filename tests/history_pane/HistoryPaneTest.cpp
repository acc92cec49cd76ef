// The history pane of the program's file dialog: the job's history shown,
// a header click sorts, a double click opens the event, Add Notes records a
// note that appears on the Notes sheet and in History.bin, and the buttons
// of later tools are disabled with a tip.
#include <gtest/gtest.h>

#include <QAction>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolBar>
#include <filesystem>
#include <memory>
#include <string>

#include "HistoryEventTypes.h"
#include "HistoryFile.h"
#include "HistoryLoad.h"
#include "HistoryNoteDialogs.h"
#include "HistoryOptions.h"
#include "HistoryPaneWiring.h"
#include "JobSettings.h"
#include "ModalDriver.h"
#include "ProgramSettings.h"
#include "SpreadGrid.h"
#include "TestSupport.h"
#include "frm_KVR_FileOpen.h"

using namespace Lib_History;
using kvr::file_dialogs::frm_KVR_FileOpen;
namespace fs = std::filesystem;

namespace {

// The first row whose cell in the column holds the text; 0 when none.
int rowWith(kvr::ui::SpreadGrid& grid, int col, const QString& text) {
    for (int r = 1; r <= grid.MaxRows(); ++r)
        if (grid.Text(col, r) == text) return r;
    return 0;
}

struct Pane : ::testing::Test {
    kvr::test::ConfigDirScope config;
    kvr::test::TempDir dir;
    std::string job;
    void SetUp() override {
        fs::create_directories(dir / "support");
        job = (dir / "job").string();
        fs::create_directories(job);
        kvr::test::writeBytes(dir / "job" / "survey.gpf", "1");
        kvr::test::writeBytes(dir / "job" / "plan.pdf", "1");
        kvr::ProgramFolder = (dir / "support").string() + "/";
        kvr::JobFolder = job;
        kvr::ContractName = "site";
        kvr::OperatorName = "Ann";
        Load_History_DisplayOptions();
        LoadFolderHistory();
        WriteTrackingToHistoryFile(job + "/survey.gpf", "Ann", GroupNote, "first note", 0);
        WriteTrackingToHistoryFile(job + "/plan.pdf", "Bob", GroupExport, "to the client", 2);
        WriteTrackingToHistoryFile(job + "/survey.gpf", "Ann", GroupImport, "from the logger", 6);
        ClearHistory();
        registerHistoryPane();
    }
    std::unique_ptr<frm_KVR_FileOpen> open() {
        auto w = std::make_unique<frm_KVR_FileOpen>();
        w->setSet_Mode_As_Save_File(false);
        w->setCaption("Open File");
        w->setFileTypes("All Files (*.*)|*.*");
        w->setFilePath(job + "/");
        w->resize(900, 700);
        w->show();
        QApplication::processEvents();
        return w;
    }
    static QAction* button(frm_KVR_FileOpen& w, const char* key) {
        for (QAction* a : w.HistoryToolbar->actions())
            if (a->objectName() == key) return a;
        return nullptr;
    }
};

}  // namespace

TEST_F(Pane, TheDialogShowsTheJobsHistoryAndAHeaderClickSorts) {
    auto w = open();
    kvr::ui::SpreadGrid& grid = *w->ListHistory;
    ASSERT_EQ(grid.SheetCount(), 3);
    grid.setSheet(1);
    ASSERT_EQ(grid.MaxRows(), 3);
    EXPECT_EQ(rowWith(grid, 6, "first note") > 0 ? grid.Text(5, rowWith(grid, 6, "first note")) : "", "Note");
    EXPECT_EQ(grid.ColUserSortIndicator(2), kvr::ui::SpreadGrid::SortOrder::Descending);
    auto* header = grid.horizontalHeader();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(header->sectionViewportPosition(4) + 5, 5));
    EXPECT_EQ(grid.sortKeys().key1, 5);
    EXPECT_EQ(grid.Text(5, 1), "Export-To");
    EXPECT_EQ(grid.Text(5, 3), "Note");
    // A click on a data cell does not sort.
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualItemRect(grid.item(1, 0)).center());
    EXPECT_EQ(grid.sortKeys().key1, 5);
    // Printing waits for the list printing service: disabled with its tip
    // while none is registered; the pane's own buttons work.
    ASSERT_TRUE(button(*w, "print"));
    EXPECT_FALSE(button(*w, "print")->isEnabled());
    EXPECT_TRUE(button(*w, "print")->statusTip().startsWith("Comes with"));
    for (const char* key : {"settings", "refresh", "options", "dispopt", "notes", "archive", "search"})
        EXPECT_TRUE(button(*w, key)->isEnabled()) << key;
    // The job has no archive to restore.
    EXPECT_FALSE(button(*w, "undoarchive")->isEnabled());
}

TEST_F(Pane, ADoubleClickShowsTheEventOfTheRow) {
    auto w = open();
    kvr::ui::SpreadGrid& grid = *w->ListHistory;
    const QString event = grid.Text(5, 2);
    kvr::test::onModal<frmEventDialog>([&](frmEventDialog* d) {
        EXPECT_EQ(d->Frame1->title(), "Event Details - " + event);
        EXPECT_EQ(d->t_File->text(), grid.Text(1, 2));
        d->OKButton->click();
    });
    QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, grid.visualItemRect(grid.item(1, 0)).center());
}

TEST_F(Pane, AddNotesRecordsANoteThatTheNotesSheetAndHistoryBinShow) {
    auto w = open();
    w->txtFileName->setText("survey.gpf");
    kvr::test::onModal<frm_AddNoteDialog>([](frm_AddNoteDialog* d) {
        EXPECT_EQ(d->t_File->text(), "survey.gpf");
        d->t_Notes->setPlainText("second note");
        d->OKButton->click();
    });
    button(*w, "notes")->trigger();
    kvr::ui::SpreadGrid& grid = *w->ListHistory;
    grid.setSheet(2);
    ASSERT_EQ(grid.MaxRows(), 2);
    EXPECT_GT(rowWith(grid, 6, "second note"), 0);
    EXPECT_GT(rowWith(grid, 6, "first note"), 0);
    const std::string bytes = kvr::test::readBytes(fs::path(job) / "History.bin");
    EXPECT_NE(bytes.find("second note"), std::string::npos);
    // The file dialog's Display Options keeps the rows; Refresh reads the file again.
    button(*w, "refresh")->trigger();
    EXPECT_EQ(HistoryEventCount, 4);
}
