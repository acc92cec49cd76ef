// The file dialog's navigation on the real window: the folder menu filled
// and live (a click on an entry shows its folder), the toolbar's buttons
// enabled with the thumbnail button hidden as every requester leaves it,
// the five views, the custom folders' drop-down, and the preview painted
// once the thumbnail button is made visible.
#include <gtest/gtest.h>

#include <FreeImage.h>

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>
#include <filesystem>

#include "FileListWidget.h"
#include "JobSettings.h"
#include "KVR_VerticalMenu.h"
#include "Lib_BrowseChoosers.h"
#include "TestSupport.h"
#include "frm_KVR_FileOpen.h"
#include "WindowWaits.h"

namespace fs = std::filesystem;
using kvr::file_dialogs::frm_KVR_FileOpen;

namespace {

// Each test gets a temporary job folder with a Coord subfolder holding one site.gpf, and the
// globals JobFolder and CoordFolderName are pointed at it. TearDown puts the globals back and
// clears the folder chooser, so a chooser installed by one test cannot answer for the next.
class Navigation : public ::testing::Test {
protected:
    kvr::test::ConfigDirScope config;
    kvr::test::TempDir tmp;
    std::string job, coord;
    // These copies are taken when the fixture is constructed, before SetUp overwrites the globals,
    // so TearDown restores the values that were there before the test.
    std::string oldJob = kvr::JobFolder, oldCoord = kvr::CoordFolderName;

    void SetUp() override {
        job = (tmp / "Job").string();
        coord = job + "/Coord";
        fs::create_directories(coord);
        // The Coord folder needs a file: the thumbnail test selects site.gpf by name there, and
        // its thumbnail is named after it.
        kvr::test::writeBytes(fs::path(coord) / "site.gpf", "1");
        kvr::JobFolder = job;
        kvr::CoordFolderName = "Coord";
    }
    void TearDown() override {
        kvr::JobFolder = oldJob;
        kvr::CoordFolderName = oldCoord;
        Lib_Browse::setFolderChooser(nullptr);
    }
    // Builds an open-mode dialog filtered to *.gpf that starts in the job folder, then shows it
    // and waits until it is exposed. Clicks, isVisible and the painted preview all depend on a
    // mapped window.
    std::unique_ptr<frm_KVR_FileOpen> request() {
        auto w = std::make_unique<frm_KVR_FileOpen>();
        w->setSet_Mode_As_Save_File(false);
        w->setFileTypes("Coordinate Files (*.gpf)|*.gpf|All Files (*.*)|*.*");
        w->setFilePath(job);
        w->resize(900, 600);
        w->show();
        // This is EXPECT rather than ASSERT because a gtest ASSERT can only be used in a function
        // returning void, and this one returns the window.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w.get(), kvr::test::WindowSafetyNetMs));
        return w;
    }
    // The entry number is 1-based, like EntryCaption, and the list row is 0-based, hence entry -
    // 1. processEvents lets the newly current group lay out, so visualItemRect gives a real
    // rectangle to click.
    static void clickEntry(frm_KVR_FileOpen& w, int group, int entry) {
        w.VerticalMenu1->setCurrentGroup(group);
        QListWidget* list = w.VerticalMenu1->groupList(group);
        QApplication::processEvents();
        const QRect r = list->visualItemRect(list->item(entry - 1));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
    }
};

// Builds an 8-bit bitmap whose 256 palette entries all hold one colour, so every pixel shows that
// colour whatever its index. It is saved as a GIF into a memory stream, and the bytes are copied
// into the string before the stream that owns them is closed.
std::string gifBytes(int w, int h, RGBQUAD colour) {
    FIBITMAP* b = FreeImage_Allocate(w, h, 8);
    RGBQUAD* pal = FreeImage_GetPalette(b);
    for (int i = 0; i < 256; ++i) pal[i] = colour;
    FIMEMORY* mem = FreeImage_OpenMemory();
    FreeImage_SaveToMemory(FIF_GIF, b, mem, 0);
    BYTE* data = nullptr;
    DWORD size = 0;
    FreeImage_AcquireMemory(mem, &data, &size);
    std::string out(reinterpret_cast<char*>(data), size);
    FreeImage_CloseMemory(mem);
    FreeImage_Unload(b);
    return out;
}

}  // namespace

TEST_F(Navigation, TheMenuAndTheToolbarAreLiveAndTheWindowOpensInTheDetailsView) {
    auto w = request();
    auto* menu = w->VerticalMenu1;
    EXPECT_EQ(menu->EntryCount(1), 6);
    EXPECT_EQ(menu->EntryCount(2), 5);
    EXPECT_EQ(menu->EntryCaption(2, 2), "Coordinate Directory");
    // Groups 1 to 4 must all accept clicks, not just be filled.
    for (int g = 1; g <= 4; ++g) EXPECT_TRUE(menu->groupList(g)->isEnabled()) << g;
    for (const char* key : {"Up One Level", "View Large Icons", "View Small Icons", "View List", "View Details",
                            "Thumbnails", "Customize", "NewDir"}) {
        ASSERT_TRUE(w->toolButton(key)) << key;
        EXPECT_TRUE(w->toolButton(key)->isEnabled()) << key;
    }
    // Back has no history to return to yet.
    EXPECT_FALSE(w->toolButton("Back")->isEnabled());
    // As the requesters leave it, the thumbnail button is hidden.
    EXPECT_FALSE(w->toolButton("showimage")->isVisible());
    // The separator next to the thumbnail button is hidden with it.
    EXPECT_FALSE(w->toolButton("sepx")->isVisible());
    EXPECT_TRUE(w->toolButton("View Details")->isChecked());
    EXPECT_EQ(w->FileView1->ViewMode(), kvr::FileView::Details);

    // A click on "Coordinate Directory" shows the folder; Back returns.
    clickEntry(*w, 2, 2);
    EXPECT_EQ(w->FileView1->Path(), coord);
    EXPECT_EQ(w->StatusBar1->currentMessage().toStdString(), "Path: " + coord);
    EXPECT_TRUE(w->toolButton("Back")->isEnabled());
    // One step of history, so Back returns to the job folder and is then disabled again.
    w->toolButton("Back")->trigger();
    EXPECT_EQ(w->FileView1->Path(), job);
    EXPECT_FALSE(w->toolButton("Back")->isEnabled());

    // The five views, one button pressed at a time.
    const std::pair<const char*, int> views[] = {
        {"View Large Icons", 0}, {"View Small Icons", 2}, {"View List", 3}, {"Thumbnails", 4}, {"View Details", 1}};
    for (const auto& [key, mode] : views) {
        w->toolButton(key)->trigger();
        EXPECT_EQ(w->FileView1->ViewMode(), mode) << key;
        // Counting the checked view buttons proves they act as one exclusive group.
        int pressed = 0;
        for (const char* k : {"View Large Icons", "View Small Icons", "View List", "View Details", "Thumbnails"})
            pressed += w->toolButton(k)->isChecked();
        EXPECT_EQ(pressed, 1) << key;
        EXPECT_TRUE(w->toolButton(key)->isChecked()) << key;
    }
    // Up One Level from the job folder leads to the temporary root.
    w->toolButton("Up One Level")->trigger();
    EXPECT_EQ(w->FileView1->Path(), tmp.str());
    w->close();
}

TEST_F(Navigation, TheCustomizeDropDownSetsAFolderThatTheMenuThenShows) {
    // Triggering the third action (index 2) must open the chooser titled for slot 3; the stub
    // answers with the Coord folder.
    Lib_Browse::setFolderChooser([&](const Lib_Browse::FolderChooserRequest& r) {
        EXPECT_EQ(r.title, "Set Custom Folder 3");
        return coord;
    });
    auto w = request();
    QMenu* drop = w->toolButton("Customize")->menu();
    ASSERT_TRUE(drop);
    // There are 17 custom slots, captioned "Custom 1" to "Custom 17" until a folder is set.
    ASSERT_EQ(drop->actions().size(), 17);
    EXPECT_EQ(drop->actions()[16]->text(), "Custom 17");
    drop->actions()[2]->trigger();
    // Once a folder is set, the action shows the full path, while menu group 4 shows it relative
    // to the temporary root, as "Job/Coord".
    EXPECT_EQ(drop->actions()[2]->text().toStdString(), coord);
    EXPECT_EQ(w->VerticalMenu1->EntryCount(4), 1);
    EXPECT_EQ(w->VerticalMenu1->EntryCaption(4, 1), "Job/Coord");
    clickEntry(*w, 4, 1);
    EXPECT_EQ(w->FileView1->Path(), coord);
    w->close();
}

TEST_F(Navigation, WithTheThumbnailButtonMadeVisibleTheSelectedFilesPictureShows) {
    fs::create_directories(fs::path(job) / "Thumbnails");
    kvr::test::writeBytes(fs::path(job) / "Thumbnails" / "site.gpf.gif", gifBytes(40, 40, RGBQUAD{0, 0, 220, 0}));
    auto w = request();
    w->core().controls().showImageVisible = true;
    w->setCaption("Open File");  // any request step brings the controls up to date
    ASSERT_TRUE(w->toolButton("showimage")->isVisible());
    // Triggering the now-visible button is what shows the picture box.
    w->toolButton("showimage")->trigger();
    EXPECT_TRUE(w->Picture1->isVisible());
    clickEntry(*w, 2, 2);
    ASSERT_TRUE(w->FileView1->selectByName("site.gpf"));
    // Lets the selection's preview be loaded and painted before the pixmap is read.
    QApplication::processEvents();
    const QImage shown = w->Picture1->pixmap().toImage();
    ASSERT_FALSE(shown.isNull());
    // The whole GIF is one colour, so the centre pixel must be the red 220 written above.
    EXPECT_EQ(shown.pixelColor(shown.width() / 2, shown.height() / 2), QColor(220, 0, 0));
    EXPECT_EQ(w->txtFileName->text(), "site.gpf");
    w->close();
}
