// A job in a folder whose name has capitals ("Jobs/North Site"), started as
// the program starts: "kvr.ini" names the job (and is read lower-cased), the
// coordinates are named on the command line. The job opens with its history,
// a model saved from it lands beside the file it came from, a note goes into its
// History.bin, and the file dialog lists the job's history there; no folder
// in another letter case ever appears beside it.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolBar>
#include <filesystem>
#include <optional>
#include <set>
#include <string>

#include "DXDisplay.h"
#include "DirectXMod.h"
#include "DirectXModMain.h"
#include "FileListWidget.h"
#include "HistoryFile.h"
#include "HistoryNoteDialogs.h"
#include "JobSettings.h"
#include "ModalDriver.h"
#include "ModelSaveServices.h"
#include "PrivateProfile.h"
#include "ProgramSettings.h"
#include "RenderEngineMain.h"
#include "RequireGl.h"
#include "RtText.h"
#include "SpreadGrid.h"
#include "TestSupport.h"
#include "frm_KVR_FileOpen.h"
#include "WindowWaits.h"

namespace {

namespace fs = std::filesystem;

// The start-up's window side, as the program's own main gives it.
struct WindowHost : DirectXMod::StartupHost {
    RenderEngineMain& w;
    explicit WindowHost(RenderEngineMain& window) : w(window) {}
    void showMainWindow() override {
        w.Form_Load();
        w.resize(1100, 800);
        w.show();
    }
    std::string file_Open(int16_t last, const std::string& name) override { return w.file_Open(last, name); }
};

// Every folder and file below `root`, as spelt on disk.
std::set<std::string> entriesBelow(const fs::path& root) {
    std::set<std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(root)) out.insert(fs::relative(e.path(), root).string());
    return out;
}

TEST(MixedCaseJobFolder, OpensSavesRecordsAndListsItsHistoryInPlace) {
    REQUIRE_GL();
    kvr::test::TempDir tmp;
    const fs::path jobs = tmp / "Jobs";
    const fs::path job = jobs / "North Site";
    fs::create_directories(job);
    fs::copy(kvr::test::samplesFolder() / "job", job, fs::copy_options::recursive);
    fs::copy(kvr::test::samplesFolder() / "support", tmp / "support", fs::copy_options::recursive);
    kvr::test::setSupportFolder((tmp / "support").string());
    ASSERT_TRUE(kvr::ini::WritePrivateProfileString("jobs", "KVRSITE", job.string(),
                                                    (tmp / "support" / "kvr.ini").string()));
    const std::set<std::string> before = entriesBelow(jobs);

    // Start-up: the job folder from "kvr.ini", the coordinates from the command line.
    RenderEngineMain w;
    WindowHost host(w);
    const fs::path gpf = job / "Coord" / "site.gpf";
    DirectXMod::Main("QUORVEL," + gpf.string(), host);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w, kvr::test::WindowSafetyNetMs));
    EXPECT_TRUE(kvr::rt::equalsNoCase(kvr::JobFolder, job.string())) << kvr::JobFolder;
    ASSERT_TRUE(kvr::hasJob());
    EXPECT_EQ(Lib_History::HistoryEventCount, 12);  // the sample's History.bin
    DXDisplay* d = DirectXMod::currentDisplay();
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(d->numModels(), 1);
    EXPECT_TRUE(kvr::test::ui().shown().empty()) << kvr::test::ui().shown()[0].text;

    // Saved under a new name in the job's coordinate folder.
    const std::string copy = (job / "Coord" / "copy").string();
    ModelSaveServices::setSaveAsDialog([&](const std::string&, const std::string&) { return std::optional(copy); });
    EXPECT_EQ(d->SaveModel(1, true), copy + ".GPF");
    EXPECT_TRUE(fs::exists(job / "Coord" / "copy.GPF"));

    // File > Open: the job's coordinate folder lists site.gpf's events; a
    // note is added for it and listed at once.
    kvr::OperatorName = "Site Surveyor";
    kvr::file_dialogs::registerFileDialogs(&w);
    bool seen = false;
    kvr::test::onModal<kvr::file_dialogs::frm_KVR_FileOpen>([&](kvr::file_dialogs::frm_KVR_FileOpen* dialog) {
        kvr::ui::SpreadGrid& grid = *dialog->ListHistory;
        dialog->txtFileName->setFocus();
        dialog->txtFileName->clear();
        QTest::keyClicks(dialog->txtFileName, QString::fromStdString((job / "Coord").string()));
        QTest::keyClick(dialog->txtFileName, Qt::Key_Return);
        EXPECT_TRUE(kvr::rt::equalsNoCase(dialog->FileView1->Path(), (job / "Coord").string()));
        ASSERT_TRUE(dialog->FileView1->selectByName("site.gpf"));
        grid.setSheet(1);
        EXPECT_EQ(grid.MaxRows(), 9);
        EXPECT_EQ(grid.Text(1, 1), "site.gpf");
        dialog->txtFileName->setText("site.gpf");
        kvr::test::onModal<Lib_History::frm_AddNoteDialog>([](Lib_History::frm_AddNoteDialog* note) {
            note->t_Notes->setPlainText("Checked in the North Site folder");
            note->OKButton->click();
        });
        QAction* notes = nullptr;
        for (QAction* a : dialog->HistoryToolbar->actions())
            if (a->objectName() == "notes") notes = a;
        ASSERT_TRUE(notes && notes->isEnabled());
        notes->trigger();
        grid.setSheet(2);
        bool listed = false;
        for (int r = 1; r <= grid.MaxRows(); ++r) listed |= grid.Text(6, r) == "Checked in the North Site folder";
        EXPECT_TRUE(listed);
        seen = true;
        QTest::keyClick(dialog->txtFileName, Qt::Key_Escape);
    });
    w.MNU_File[1]->trigger();
    EXPECT_TRUE(seen);
    EXPECT_EQ(Lib_History::HistoryEventCount, 13);
    EXPECT_NE(kvr::test::readBytes(job / "History.bin").find("Checked in the North Site folder"), std::string::npos);

    // Only the saved model's files are new, and all of them in the job's own folders.
    std::set<std::string> added;
    for (const std::string& e : entriesBelow(jobs))
        if (!before.count(e)) added.insert(e);
    for (const std::string& e : added)
        EXPECT_EQ(e.rfind("North Site/Coord/copy.", 0), 0u) << e;
    EXPECT_FALSE(added.empty());
    size_t folders = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(jobs)) ++folders;
    EXPECT_EQ(folders, 1u);
    w.close();
}

}  // namespace
