// The history pane's toolbar rules: Undo Archive follows the job's archive
// file ("Current Archive" of the job settings, else History_Backup.bin in
// the job folder) when the dialog opens and after every click; Add Notes
// with an empty name box does nothing but still re-evaluates it; the Notes
// box selects its whole text when it gets the focus.
#include <gtest/gtest.h>

#include <QAction>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextCursor>
#include <QToolBar>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "HistoryEventTypes.h"
#include "HistoryFile.h"
#include "HistoryLoad.h"
#include "HistoryOptions.h"
#include "HistoryPaneWiring.h"
#include "JobSettings.h"
#include "PrivateProfile.h"
#include "ProgramSettings.h"
#include "TestSupport.h"
#include "frm_KVR_FileOpen.h"

using namespace Lib_History;
using kvr::file_dialogs::frm_KVR_FileOpen;
namespace fs = std::filesystem;

namespace {

struct Toolbar : ::testing::Test {
    kvr::test::ConfigDirScope config;
    kvr::test::TempDir dir;
    std::string job;
    void SetUp() override {
        fs::create_directories(dir / "support");
        job = (dir / "job").string();
        fs::create_directories(job);
        kvr::test::writeBytes(dir / "job" / "survey.gpf", "1");
        kvr::ProgramFolder = (dir / "support").string() + "/";
        kvr::JobFolder = job;
        kvr::ContractName = "site";
        kvr::OperatorName = "Ann";
        Load_History_DisplayOptions();
        LoadFolderHistory();
        WriteTrackingToHistoryFile(job + "/survey.gpf", "Ann", GroupNote, "first note", 0);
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
    void setCurrentArchive(const std::string& value) {
        kvr::ini::WritePrivateProfileString("History Options", "Current Archive", value, job + "/site.ini");
    }
};

}  // namespace

TEST_F(Toolbar, UndoArchiveFollowsTheCurrentArchiveOrTheBackupFile) {
    struct Case {
        const char* current;  // "" for no key
        bool currentExists, backupExists, enabled;
    };
    const Case cases[] = {
        {"", false, false, false},
        {"", false, true, true},
        {"old.bin", true, false, true},   // the current archive, with no History_Backup.bin
        {"old.bin", false, true, false},  // a current archive that is gone: the backup does not count
        {"Not Found", false, true, true},
    };
    for (const Case& c : cases) {
        fs::remove(fs::path(job) / "old.bin");
        fs::remove(fs::path(job) / "History_Backup.bin");
        fs::remove(fs::path(job) / "site.ini");
        if (*c.current) setCurrentArchive(std::string(c.current) == "Not Found" ? c.current : job + "/" + c.current);
        if (c.currentExists) kvr::test::writeBytes(fs::path(job) / c.current, "x");
        if (c.backupExists) kvr::test::writeBytes(fs::path(job) / "History_Backup.bin", "x");
        auto w = open();
        EXPECT_EQ(button(*w, "undoarchive")->isEnabled(), c.enabled) << c.current << c.currentExists << c.backupExists;
    }
}

TEST_F(Toolbar, EveryClickReevaluatesUndoArchiveAndNotesWithNoNameDoesNothing) {
    auto w = open();
    QAction* undo = button(*w, "undoarchive");
    EXPECT_FALSE(undo->isEnabled());
    kvr::test::writeBytes(fs::path(job) / "History_Backup.bin", "x");
    // Add Notes with an empty name box: no dialog, yet the button follows the file.
    w->txtFileName->setText("");
    button(*w, "notes")->trigger();
    EXPECT_TRUE(undo->isEnabled());
    fs::remove(fs::path(job) / "History_Backup.bin");
    button(*w, "refresh")->trigger();
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_FALSE(undo->statusTip().isEmpty());
}

TEST_F(Toolbar, TheNotesBoxSelectsItsTextOnFocus) {
    auto w = open();
    w->Description->setPlainText("a note typed before");
    QApplication::setActiveWindow(w.get());
    w->txtFileName->setFocus();
    QApplication::processEvents();
    w->Description->setFocus();
    QTest::qWait(20);
    EXPECT_EQ(w->Description->textCursor().selectedText(), "a note typed before");
}

// The nine buttons in their order, each with its tool tip and a picture of
// its own: no two pictures alike, none empty.
TEST_F(Toolbar, EachButtonHasItsOwnPictureAndToolTip) {
    auto w = open();
    const std::pair<const char*, const char*> buttons[] = {
        {"print", "Print"},           {"settings", "Printer Settings"}, {"refresh", "Refresh History"},
        {"archive", "Archive History"}, {"undoarchive", "Undo Archive"},   {"options", "History Options"},
        {"dispopt", "Display Options"}, {"search", "Search History"},     {"notes", "Add Notes"}};
    std::vector<QImage> pictures;
    std::vector<std::string> keys;
    for (QAction* a : w->HistoryToolbar->actions())
        if (!a->isSeparator()) keys.push_back(a->objectName().toStdString());
    ASSERT_EQ(keys.size(), std::size(buttons));
    for (size_t i = 0; i < std::size(buttons); ++i) {
        const auto& [key, tip] = buttons[i];
        EXPECT_EQ(keys[i], key);
        QAction* a = button(*w, key);
        ASSERT_NE(a, nullptr) << key;
        EXPECT_EQ(a->toolTip().toStdString(), tip);
        const QImage picture = a->icon().pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
        ASSERT_FALSE(picture.isNull()) << key;
        int drawn = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) drawn += qAlpha(picture.pixel(x, y)) > 0;
        EXPECT_GT(drawn, 30) << key;
        for (size_t j = 0; j < pictures.size(); ++j) EXPECT_NE(picture, pictures[j]) << key << " and " << keys[j];
        pictures.push_back(picture);
    }
    // What the tool bar shows: the buttons' faces differ too.
    std::vector<QImage> faces;
    for (QAction* a : w->HistoryToolbar->actions()) {
        QWidget* face = w->HistoryToolbar->widgetForAction(a);
        if (!face) continue;
        const QImage shown = face->grab().toImage();
        for (const QImage& other : faces) EXPECT_NE(shown, other) << a->objectName().toStdString();
        faces.push_back(shown);
    }
    EXPECT_EQ(faces.size(), std::size(buttons));
}
