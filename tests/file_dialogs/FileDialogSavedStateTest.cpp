// The state the file dialog keeps between uses, on a temporary store: what an
// empty store gives, the ten recent folders (a new one at the top, a listed
// one kept in place whatever its letter case), what Cancel writes, stored
// texts that are not numbers, "move to background" of the settings file, and
// the custom, last and Back folders that live on from one request to the next.
#include <gtest/gtest.h>

#include <filesystem>

#include "FakeFileView.h"
#include "FileDialogCore.h"
#include "Ini2Registry.h"
#include "JobSettings.h"
#include "LIB_API.h"
#include "PrivateProfile.h"
#include "ProgramSettings.h"
#include "TestSupport.h"

namespace fs = std::filesystem;
using kvr::file_dialogs::FileDialogCore;

namespace {

std::string stored(const std::string& key) {
    Ini2Registry store;
    return store.ReadFromRegistry("File Open Dialog", key, "kvr", "Not Found");
}
void store(const std::string& key, const std::string& value) {
    Ini2Registry s;
    s.Write2Registriy("File Open Dialog", key, value, "kvr");
}

class SavedState : public ::testing::Test {
protected:
    kvr::test::ConfigDirScope config;
    kvr::test::TempDir tmp;
    kvr::test::FakeFileView view;

    // A request: load, open mode, a folder.
    std::unique_ptr<FileDialogCore> request(const std::string& folder) {
        auto core = std::make_unique<FileDialogCore>(view);
        core->load();
        core->setSet_Mode_As_Save_File(false);
        core->FileTypes("All Files (*.*)|*.*");
        core->setFilePath(folder);
        return core;
    }
    std::string folder(const std::string& name) {
        fs::create_directories(tmp / name);
        kvr::test::writeBytes(tmp / name / "a.gpf", "x");
        return (tmp / name).string();
    }
    void acceptIn(const std::string& f) {
        auto core = request(f);
        core->nameChanged("a.gpf");
        core->acceptClicked();
        ASSERT_TRUE(core->OK_Pressed());
        core->unload();
    }
};

}  // namespace

TEST_F(SavedState, AnEmptyStoreOpensCentredAtTheDesignedSizeInTheDetailsView) {
    FileDialogCore core(view);
    core.load();
    const auto& c = core.controls();
    EXPECT_FALSE(c.left || c.top || c.width || c.height);
    EXPECT_EQ(c.selectedGroup, 2);
    EXPECT_EQ(view.mode, kvr::FileView::Details);
    EXPECT_EQ((std::vector<int>{view.widths[0], view.widths[1], view.widths[2], view.widths[3]}),
              (std::vector<int>{-1, -1, 100, -1}));
    EXPECT_TRUE(core.state().recentFolders.empty());
    EXPECT_EQ(c.types, std::vector<std::string>{"All Files (*.*)"});
    EXPECT_FALSE(core.OK_Pressed());
    EXPECT_EQ(core.state().startFolder, kvr::JobFolder);
}

TEST_F(SavedState, RecentFoldersNewestFirstTenAtMostAListedOneKeepsItsPlace) {
    std::vector<std::string> folders;
    for (int i = 1; i <= 11; ++i) folders.push_back(folder("f" + std::to_string(i)));
    for (int i = 0; i < 10; ++i) acceptIn(folders[size_t(i)]);
    EXPECT_EQ(stored("FolderVisited 1"), folders[9]);
    EXPECT_EQ(stored("FolderVisited 10"), folders[0]);

    // Already "K3", in another letter case: the list keeps its order and the
    // stored text keeps the older form.
    std::string upper = folders[7];
    for (char& ch : upper) ch = char(std::toupper(static_cast<unsigned char>(ch)));
    auto core = request(folders[7]);
    view.folder = upper;
    core->nameChanged("a.gpf");
    core->acceptClicked();
    EXPECT_EQ(stored("FolderVisited 3"), folders[7]);
    EXPECT_EQ(stored("FolderVisited 1"), folders[9]);

    // A new folder goes to "K1"; the folder of "K10" is dropped.
    acceptIn(folders[10]);
    EXPECT_EQ(stored("FolderVisited 1"), folders[10]);
    EXPECT_EQ(stored("FolderVisited 2"), folders[9]);
    EXPECT_EQ(stored("FolderVisited 10"), folders[1]);
    auto again = request(folders[10]);
    EXPECT_EQ(again->state().recentFolders.size(), 10u);
    for (const auto& [key, value] : again->state().recentFolders) EXPECT_NE(value, folders[0]) << key;
}

TEST_F(SavedState, CancelWritesAllButTheRecentFolders) {
    const std::string a = folder("a"), b = folder("b");
    acceptIn(a);
    auto core = request(b);
    core->state().customFolders[3] = "/custom/three";
    core->controls().selectedGroup = 4;
    view.widths[0] = 321;
    core->cancelClicked();
    EXPECT_FALSE(core->OK_Pressed());
    EXPECT_EQ(stored("FolderVisited 1"), a);
    EXPECT_EQ(stored("FolderVisited 2"), "Not Found");
    EXPECT_EQ(stored("LastDirUsed"), b + "/");
    EXPECT_EQ(stored("Custom 3"), "/custom/three");
    EXPECT_EQ(stored("Custom 1"), "");
    EXPECT_EQ(stored("Last Tab"), "4");
    EXPECT_EQ(stored("Details_Col0"), "321");
    EXPECT_EQ(stored("Width"), std::to_string(FileDialogCore::DesignedWidth));

    // Closing in another view leaves the column widths as they were.
    auto list = request(b);
    view.mode = kvr::FileView::List;
    view.widths[0] = 999;
    list->cancelClicked();
    EXPECT_EQ(stored("Details_Col0"), "321");
}

TEST_F(SavedState, StoredTextsThatAreNotNumbersReadAsZero) {
    store("Left", "left edge");
    store("Top", "12abc");
    store("Last Tab", "KVR");
    store("Details_Col2", "wide");
    store("Width", "not found");  // the missing marker in any case: absent
    FileDialogCore core(view);
    core.load();
    EXPECT_EQ(core.controls().left, 0);
    EXPECT_EQ(core.controls().top, 12);
    EXPECT_EQ(core.controls().selectedGroup, 0);
    EXPECT_EQ(view.widths[2], 0);
    EXPECT_FALSE(core.controls().width.has_value());
}

TEST_F(SavedState, MoveToBackgroundIsReadInSaveModeAndWrittenOnlyWhenTheBoxWasShown) {
    kvr::ProgramFolder = tmp.str() + "/";
    const std::string ini = (tmp / "Quorvel.ini").string();
    kvr::ini::WritePrivateProfileString("save as", "move to background", "1", ini);
    {
        // An open followed by a save that never shows the box keeps the "1".
        auto open = request(folder("x"));
        open->unload();
        FileDialogCore save(view);
        save.load();
        save.setSet_Mode_As_Save_File(true);
        EXPECT_TRUE(save.controls().backgroundChecked);
        save.FileTypes("All Files (*.*)|*.*");
        EXPECT_FALSE(save.controls().backgroundVisible);
        save.unload();
        EXPECT_EQ(LIB_API::getIniString("save as", "move to background", ini, "", 64), "1");
    }
    {
        // Shown and cleared by the user: "0" is written.
        FileDialogCore save(view);
        save.load();
        save.setSet_Mode_As_Save_File(true);
        save.controls().backgroundVisible = true;
        save.controls().backgroundShown = true;
        save.controls().backgroundChecked = false;
        save.unload();
        EXPECT_EQ(LIB_API::getIniString("save as", "move to background", ini, "", 64), "0");
    }
}

TEST_F(SavedState, CustomLastAndBackFoldersLiveOnBetweenRequests) {
    const std::string a = folder("a"), b = folder("b");
    {
        auto first = request(a);
        first->cancelClicked();  // stores the last folder, read by the next load
        first->unload();
    }
    {
        auto second = request(b);
        second->AddCustomFolder("/custom/one");
        second->unload();  // closed without Cancel: nothing written
    }
    EXPECT_EQ(kvr::file_dialogs::fileDialogState().backFolder, "");
    kvr::file_dialogs::fileDialogState().backFolder = b;
    // The store is emptied: what lives on comes from the one dialog state.
    fs::remove_all(config.dir.path());
    fs::create_directories(config.dir.path());
    FileDialogCore third(view);
    third.load();
    EXPECT_EQ(third.state().customFolders[1], "/custom/one");
    EXPECT_EQ(third.state().lastDirUsed, a + "/");
    EXPECT_EQ(third.state().backFolder, b);
    EXPECT_EQ(stored("Custom 1"), "Not Found");
}
