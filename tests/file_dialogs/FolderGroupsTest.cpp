// The file dialog's folder groups and custom folders, shortcuts, toolbar and
// thumbnails on a temporary job, over the fake list: the groups as the store
// gives them, what each entry shows and which history it asks for, the
// "Recently Used" pattern rule, custom slots set, edited and removed with
// scripted answers, shortcuts followed to their targets, the toolbar's
// buttons, and thumbnails found and painted fitted into the preview box.
#include <gtest/gtest.h>

#include <FreeImage.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "FakeFileView.h"
#include "FileOps.h"
#include "FileDialogCore.h"
#include "FolderItems.h"
#include "Ini2Registry.h"
#include "JobSettings.h"
#include "Lib_BrowseChoosers.h"
#include "ProgramSettings.h"
#include "ShellLink.h"
#include "TestSupport.h"

namespace fs = std::filesystem;
using kvr::FileViewItem;
using kvr::file_dialogs::FileDialogCore;
using kvr::file_dialogs::FileDialogState;
using kvr::file_dialogs::normalFolder;
using kvr::test::ui;

namespace {

// Seeds one key of the "File Open Dialog" section under "kvr", the same section and owner the
// dialog's load reads, so a test can give the next open a stored history, last folder or custom
// slot.
void store(const std::string& key, const std::string& value) {
    Ini2Registry s;
    s.Write2Registriy("File Open Dialog", key, value, "kvr");
}

// Lower-cases byte by byte; the cast to unsigned char keeps bytes above 127 from reaching tolower
// as negative values. Used to build the lower-case history strings the dialog is expected to
// produce.
std::string lower(std::string s) {
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// An environment variable set for the life of the object.
class EnvScope {
public:
    // Keeps any value the variable already had before overwriting it; the third argument 1 makes
    // setenv replace an existing value.
    EnvScope(const char* name, const std::string& value) : name_(name) {
        // The text is copied into the optional at once, because a later setenv may change the
        // storage the getenv pointer refers to.
        if (const char* v = std::getenv(name)) old_ = v;
        setenv(name, value.c_str(), 1);
    }
    // Puts back the earlier value, or removes the variable when there was none, so folder
    // variables set by one test do not reach later ones.
    ~EnvScope() {
        if (old_) setenv(name_, old_->c_str(), 1);
        else unsetenv(name_);
    }

private:
    // Only the pointer is kept; every use here passes a string literal, which lives for the whole
    // run.
    const char* name_;
    // Empty when the variable was unset before construction; the destructor uses that to choose
    // between restoring and unsetting.
    std::optional<std::string> old_;
};

// A temporary job: Job/Coord, Job/Obs, a program folder, the user's folders.
class Dialog : public ::testing::Test {
protected:
    // Holds the temporary store that the store() helper writes and the dialog's load reads.
    kvr::test::ConfigDirScope config;
    kvr::test::TempDir tmp;
    // Members are built in declaration order, so tmp already exists when these initialisers form
    // their paths. They point Desktop, Documents and Public at folders under tmp, which entries
    // 1/3 and 1/4 are then expected to show.
    EnvScope desktop{"XDG_DESKTOP_DIR", (tmp / "Desktop").string()};
    EnvScope documents{"XDG_DOCUMENTS_DIR", (tmp / "Documents").string()};
    EnvScope publicShare{"XDG_PUBLICSHARE_DIR", (tmp / "Public").string()};
    // Captures the job globals at construction; TearDown writes them back because SetUp points
    // them into tmp.
    std::string oldJob = kvr::JobFolder, oldCoord = kvr::CoordFolderName, oldObs = kvr::ObservationFolderName,
                oldGeod = kvr::GeodFolderName, oldProgram = kvr::ProgramFolder;
    kvr::test::FakeFileView view;
    // One dialog state passed to every core this fixture opens; tests read it directly, and
    // assigning a fresh FileDialogState forces the next open to load from the store again.
    FileDialogState state;
    std::string job, coord, obs, program;
    // Each pop-up shown is recorded as its list of entries. Answers are taken from the front; 1
    // picks the first entry, and 0 is returned once none are queued.
    std::vector<std::vector<std::string>> menus;  // pop-up menus shown
    std::vector<int> menuAnswers;                 // their scripted choices
    // Each folder pick is recorded as (title, start folder). An empty answer, also used once none
    // are queued, means nothing was picked.
    std::vector<std::pair<std::string, std::string>> picks;  // folder pick requests
    std::vector<std::string> pickAnswers;

    // Builds Job/Coord with site.gpf, Job/Obs with day.pdf and a program folder, then points the
    // job globals at them. Clearing GeodFolderName leaves the "Geometry Directory" entry without a
    // folder of its own.
    void SetUp() override {
        job = (tmp / "Job").string();
        coord = job + "/Coord";
        obs = job + "/Obs";
        program = (tmp / "Prog").string();
        // The three user folders must exist so the Documents and Public entries have a folder to
        // show.
        for (const std::string& f : {coord, obs, program, (tmp / "Desktop").string(), (tmp / "Documents").string(),
                                     (tmp / "Public").string()})
            fs::create_directories(f);
        kvr::test::writeBytes(fs::path(coord) / "site.gpf", "1,2,3");
        kvr::test::writeBytes(fs::path(obs) / "day.pdf", "x");
        kvr::JobFolder = job;
        kvr::CoordFolderName = "Coord";
        kvr::ObservationFolderName = "Obs";
        kvr::GeodFolderName.clear();
        kvr::ProgramFolder = program;
    }
    // Undoes SetUp's changes to the shared globals, in the same fields, so later tests see the
    // earlier values.
    void TearDown() override {
        kvr::JobFolder = oldJob;
        kvr::CoordFolderName = oldCoord;
        kvr::ObservationFolderName = oldObs;
        kvr::GeodFolderName = oldGeod;
        kvr::ProgramFolder = oldProgram;
    }
    // The default filter makes the gpf type the first one, so the view's pattern starts as
    // "*.GPF". The start folder is obs, and that is why "Initial Directory" (entry 1/6) is
    // expected to show obs.
    std::unique_ptr<FileDialogCore> open(const std::string& filter = "Coordinate Files (*.gpf)|*.gpf|All Files (*.*)|*.*") {
        auto core = std::make_unique<FileDialogCore>(view, state);
        // Stands in for the pop-up menu: it records the entries and returns the next scripted
        // answer.
        core->popupMenu = [this](const std::vector<std::string>& entries) {
            menus.push_back(entries);
            if (menuAnswers.empty()) return 0;
            const int a = menuAnswers.front();
            // Answers are consumed in first-in, first-out order, one per menu shown.
            menuAnswers.erase(menuAnswers.begin());
            return a;
        };
        // Stands in for the folder chooser: it records the title and start folder and returns the
        // next scripted path.
        core->pickFolder = [this](const std::string& title, const std::string& start) {
            picks.emplace_back(title, start);
            if (pickAnswers.empty()) return std::string();
            const std::string a = pickAnswers.front();
            pickAnswers.erase(pickAnswers.begin());
            return a;
        };
        // Order kept from a real request: load, then open mode, then the types, then the folder.
        core->load();
        core->setSet_Mode_As_Save_File(false);
        core->FileTypes(filter);
        core->setFilePath(obs);
        return core;
    }
    // Returns the path in normalFolder form so comparisons with view.Path() and the stored slots
    // use the same spelling.
    std::string folder(const std::string& name) {
        fs::create_directories(tmp / name);
        return normalFolder((tmp / name).string());
    }
    // View items are numbered from 1 to ItemCount(); the first item whose name matches is
    // returned, or nullopt when none does.
    std::optional<FileViewItem> itemNamed(const std::string& name) {
        for (int i = 1; i <= view.ItemCount(); ++i)
            if (view.Item(i)->name == name) return view.Item(i);
        return std::nullopt;
    }
    // Reads the fake view's items in the order they are listed, so expectations also check the
    // sort order.
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& i : view.items) out.push_back(i.name);
        return out;
    }
};

// Reduces menu entries to their captions for comparison as one vector.
std::vector<std::string> captions(const std::vector<kvr::file_dialogs::MenuEntry>& entries) {
    std::vector<std::string> out;
    for (const auto& e : entries) out.push_back(e.caption);
    return out;
}

}  // namespace

// Two passes: first with an empty store, then with recent and custom keys seeded and the state
// reset.
TEST_F(Dialog, TheGroupsAreBuiltFromTheStore) {
    {
        auto core = open();
        // The groups are indexed from 1: fixed places, job folders, recent visits, custom folders.
        // Within a group the entries form a vector indexed from 0.
        const auto& g = core->controls().menuGroups;
        EXPECT_EQ(captions(g[1]), (std::vector<std::string>{"Desktop", "My Computer", "My Documents",
                                                            "Public Documents", "Recently Used", "Initial Directory"}));
        // Index 3 is "Public Documents", which shares the "My Documents" picture; index 4 is
        // "Recently Used".
        EXPECT_EQ(g[1][3].picture, "My Documents");
        EXPECT_EQ(g[1][4].picture, "Recent");
        EXPECT_EQ(captions(g[2]), (std::vector<std::string>{"Project Directory", "Coordinate Directory",
                                                            "Observation Directory", "Geometry Directory",
                                                            "Support Directory"}));
        EXPECT_TRUE(g[3].empty());
        EXPECT_TRUE(g[4].empty());
        // Every empty slot from 1 to 17 shows its default text "Custom n" in the drop-down.
        for (int i = 1; i <= 17; ++i) EXPECT_EQ(core->controls().customizeTexts[size_t(i)], "Custom " + std::to_string(i));
    }
    store("LastDirUsed", job + "/");
    store("FolderVisited 1", coord);
    store("FolderVisited 2", "/");
    store("Custom 2", obs);
    store("Custom 5", program);
    // Without this reset the state would keep what the first open loaded, and the keys seeded
    // above would not be read.
    state = FileDialogState{};
    auto core = open();
    const auto& g = core->controls().menuGroups;
    // A stored LastDirUsed adds a seventh entry, "Last Directory", to group 1.
    ASSERT_EQ(g[1].size(), 7u);
    EXPECT_EQ(g[1][6].caption, "Last Directory");
    EXPECT_EQ(g[1][6].picture, "Folder");
    // Recent visits use the short caption: "Job/Coord" for a deep path, and "/" kept whole.
    EXPECT_EQ(captions(g[3]), (std::vector<std::string>{"Job/Coord", "/"}));
    // Custom entries follow slot order and skip the empty slots, so slot 2 comes before slot 5
    // with no gaps between them.
    EXPECT_EQ(captions(g[4]), (std::vector<std::string>{"Job/Obs", fs::path(tmp.str()).filename().string() + "/Prog"}));
    // The map from entry to slot: entry 1 is slot 2 and entry 2 is slot 5, since slots 1, 3 and 4
    // are empty.
    EXPECT_EQ(state.customSlotOfEntry[1], 2);
    EXPECT_EQ(state.customSlotOfEntry[2], 5);
    EXPECT_EQ(core->controls().customizeTexts[5], program);
    EXPECT_EQ(core->controls().customizeTexts[1], "Custom 1");
}

// For example "/jobs/A12/Coord" gives "A12/Coord". A path with too few parts, or one ending in
// "/", such as "/jobs/A12/", is returned whole.
TEST(ShortFolderCaption, LastTwoPartsOrTheWholePath) {
    EXPECT_EQ(FileDialogCore::ShortFolderCaption("/jobs/A12/Coord"), "A12/Coord");
    EXPECT_EQ(FileDialogCore::ShortFolderCaption("/jobs"), "/jobs");
    EXPECT_EQ(FileDialogCore::ShortFolderCaption("/jobs/A12/"), "/jobs/A12/");
    EXPECT_EQ(FileDialogCore::ShortFolderCaption("/"), "/");
    EXPECT_EQ(FileDialogCore::ShortFolderCaption("name"), "name");
}

// Each row gives the folder an entry must show and the history selection it must leave;
// "<unchanged>" marks entries that leave the history alone.
TEST_F(Dialog, EachEntryShowsItsFolderAndRefreshesTheHistoryAsItsTableSays) {
    const std::string other = folder("Other");
    store("LastDirUsed", other + "/");
    store("FolderVisited 1", coord);
    store("Custom 2", program);
    store("Custom 5", obs);
    auto core = open();
    const std::string recent = kvr::file_dialogs::specialFolderPath(kvr::file_dialogs::CSIDL_RECENT);
    const std::string unchanged = "<unchanged>";
    // Entries whose history depends on the type select the upper-case extension of the chosen
    // type.
    const std::string byType = ".GPF";  // the selected type "Coordinate Files (*.gpf)"
    // Folders inside the job are given as the lower-case path relative to the job; for example
    // Job/Coord becomes "/coord".
    auto rel = [&](const std::string& f) { return lower(f).substr(lower(job).size()); };
    struct Row {
        int group, entry;
        std::string shown, history;
    };
    // Folders outside the job, such as the program folder or "Other", use their whole lower-case
    // path instead.
    const Row rows[] = {
        {1, 1, kvr::DesktopFolder, unchanged},
        {1, 2, kvr::MyComputerFolder, unchanged},
        {1, 3, normalFolder((tmp / "Documents").string()), unchanged},
        {1, 4, normalFolder((tmp / "Public").string()), unchanged},
        {1, 5, normalFolder(recent), unchanged},
        {1, 6, obs, rel(obs)},
        {1, 7, other, lower(other)},
        {2, 1, job, byType},
        {2, 2, coord, rel(coord)},
        {2, 3, obs, rel(obs)},
        {2, 4, job, unchanged},  // no geodetic folder named: no history
        {2, 5, program, byType},
        {3, 1, coord, rel(coord)},
        {4, 1, program, lower(program)},
        {4, 2, obs, rel(obs)},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.group) + "/" + std::to_string(r.entry));
        // The view starts somewhere other than the target, so a click always moves it and the Back
        // folder has something to record.
        view.setPath(other == r.shown ? coord : other);
        const std::string before = view.Path();
        // Plants the marker, so a row whose entry does not touch the history still reads
        // "<unchanged>".
        core->ShowFolderHistory(unchanged);
        core->menuEntryClicked(r.group, r.entry);
        EXPECT_EQ(view.Path(), r.shown);
        EXPECT_EQ(core->lastHistorySelection(), r.history);
        // Every successful click stores the folder shown before it as the Back folder and enables
        // Back.
        EXPECT_EQ(state.backFolder, before);
        EXPECT_TRUE(core->controls().backEnabled);
        // Only "Recently Used" (1/5) appends ".lnk" to the type's pattern; every other entry shows
        // the plain "*.GPF".
        EXPECT_EQ(view.Pattern(), r.group == 1 && r.entry == 5 ? "*.GPF.lnk" : "*.GPF");
    }
    // Entries past those listed, and missing recent keys, show nothing.
    for (const auto& [g, e] : std::vector<std::pair<int, int>>{{1, 8}, {2, 6}, {3, 2}, {4, 3}, {5, 1}}) {
        view.setPath(coord);
        core->menuEntryClicked(g, e);
        EXPECT_EQ(view.Path(), coord) << g << "/" << e;
    }
    // Each click brackets its work in one begin- and end-update.
    EXPECT_EQ(view.begins, view.ends);
}

TEST_F(Dialog, RecentlyUsedListsTheShortcutsOfTheTypeAndTheNextClickRestoresThePattern) {
    // Makes shortcuts in the recent-documents folder for a gpf and a pdf file, which "Recently
    // Used" then lists.
    ASSERT_TRUE(kvr::file_dialogs::addToRecentDocuments(coord + "/site.gpf"));
    ASSERT_TRUE(kvr::file_dialogs::addToRecentDocuments(obs + "/day.pdf"));
    // The third type has two patterns, so no single extension can be chosen for it.
    auto core = open("Coordinate Files (*.gpf)|*.gpf|All Files (*.*)|*.*|Survey (*.gpf;*.pdf)|*.gpf;*.pdf");
    core->menuEntryClicked(1, 5);
    EXPECT_EQ(view.Pattern(), "*.GPF.lnk");
    // Under the gpf type only the gpf shortcut is listed.
    EXPECT_EQ(names(), std::vector<std::string>{"site.gpf.lnk"});
    // Leaving "Recently Used" for any other entry removes the ".lnk" suffix again.
    core->menuEntryClicked(2, 3);
    EXPECT_EQ(view.Pattern(), "*.GPF");
    // Both "All Files" and the two-pattern type fall back to "*.*", so every shortcut is listed,
    // sorted by name.
    for (int type : {1, 2}) {
        core->typeChosen(type);
        core->menuEntryClicked(1, 5);
        EXPECT_EQ(view.Pattern(), "*.*") << type;
        EXPECT_EQ(names(), (std::vector<std::string>{"day.pdf.lnk", "site.gpf.lnk"})) << type;
    }
    // Following one shows its target's folder with the name in the box.
    core->typeChosen(0);
    core->menuEntryClicked(1, 5);
    auto item = itemNamed("site.gpf.lnk");
    ASSERT_TRUE(item);
    // Following the shortcut moves the view to the target's folder, restores the plain pattern,
    // puts the target's name in the box and updates the item's fullPath.
    core->fileViewEntryEvent(*item);
    EXPECT_EQ(view.Path(), coord);
    EXPECT_EQ(view.Pattern(), "*.GPF");
    EXPECT_EQ(core->controls().nameText, "site.gpf");
    EXPECT_EQ(item->fullPath, coord + "/site.gpf");
    // The history is then the job-relative lower-case path of the target file itself.
    EXPECT_EQ(core->lastHistorySelection(), "/coord/site.gpf");
}

// Listing is checked without a dialog, on a folder holding a gpf file and three shortcuts.
TEST(FolderListing, ShortcutsShowWithTheFilesOfTheirTargetsType) {
    kvr::test::TempDir tmp;
    for (const char* name : {"site.gpf.lnk", "day.pdf.lnk", "SITE.GPF", "notes.lnk"}) kvr::test::writeBytes(tmp / name, "x");
    auto listed = [&](const std::string& pattern) {
        std::vector<std::string> out;
        for (const auto& i : kvr::file_dialogs::listFolder(tmp.str(), pattern)) out.push_back(i.name);
        return out;
    };
    // "*.GPF" matches letters in either case and also lists a shortcut whose name before ".lnk"
    // matches; "day.pdf.lnk" and "notes.lnk" are left out.
    EXPECT_EQ(listed("*.GPF"), (std::vector<std::string>{"SITE.GPF", "site.gpf.lnk"}));
    // With ".lnk" in the pattern only the shortcut is listed, not the gpf file itself.
    EXPECT_EQ(listed("*.GPF.lnk"), std::vector<std::string>{"site.gpf.lnk"});
    // "*.LNK" matches every shortcut, whatever its target.
    EXPECT_EQ(listed("*.LNK"), (std::vector<std::string>{"day.pdf.lnk", "notes.lnk", "site.gpf.lnk"}));
}

// A limit of 3 is passed on every add, so at most three shortcuts may remain.
TEST_F(Dialog, AcceptedFilesGetOneShortcutEachInTheRecentFolderTheOldestDroppedPastTheLimit) {
    const fs::path recent = kvr::file_dialogs::specialFolderPath(kvr::file_dialogs::CSIDL_RECENT);
    for (int i = 0; i < 5; ++i) {
        const std::string f = coord + "/f" + std::to_string(i) + ".gpf";
        kvr::test::writeBytes(f, "x");
        ASSERT_TRUE(kvr::file_dialogs::addToRecentDocuments(f, 3));
        // Ages from 10 hours down to 6 give a strict order, f0 oldest, for the pruning to follow.
        fs::last_write_time(recent / ("f" + std::to_string(i) + ".gpf.lnk"),
                            fs::file_time_type::clock::now() - std::chrono::hours(10 - i));
    }
    // Adding f4 again with the limit leaves the three newest, f2 to f4; f0 and f1 are gone.
    ASSERT_TRUE(kvr::file_dialogs::addToRecentDocuments(coord + "/f4.gpf", 3));
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(recent)) left.push_back(e.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"f2.gpf.lnk", "f3.gpf.lnk", "f4.gpf.lnk"}));
    // The dialog's accept adds the file it answers.
    auto core = open();
    view.setPath(coord);
    core->nameChanged("site.gpf");
    core->acceptClicked();
    ASSERT_TRUE(core->OK_Pressed());
    // GetLinkInfo reads the .lnk file, and ExeName gives the target it records.
    kvr::file_dialogs::cShellLinkA link;
    ASSERT_TRUE(link.GetLinkInfo((recent / "site.gpf.lnk").string()));
    EXPECT_EQ(link.ExeName(), coord + "/site.gpf");
}

// The fixture shortcuts record Windows-form targets that do not exist here, so they can only be
// reached through the relative paths they carry.
TEST_F(Dialog, ShortcutsLeadToTheirTargetsInTheCaseOnDisk) {
    // A share mounted here: the targets in Windows form name nothing here,
    // their relative paths lead to the data beside them.
    fs::create_directories(tmp / "Share" / "CoOrd");
    fs::create_directories(tmp / "Share" / "Links");
    kvr::test::writeBytes(tmp / "Share" / "CoOrd" / "Site.Gpf", "x");
    // Each shortcut is copied into Links, next to CoOrd, so the relative paths resolve inside tmp.
    for (const char* name : {"network.lnk", "SHARE.LNK", "local.lnk"})
        fs::copy_file(fs::path(KVR_FIXTURES_DIR) / "shell_links" / name, tmp / "Share" / "Links" / name);
    auto core = open("All Files (*.*)|*.*");
    const std::string links = normalFolder((tmp / "Share" / "Links").string());
    const std::string target = normalFolder((tmp / "Share" / "CoOrd").string());
    // Both shortcuts must resolve to the same file, whatever the case of their own names.
    for (const char* name : {"network.lnk", "SHARE.LNK"}) {
        SCOPED_TRACE(name);
        view.setPath(links);
        // A typed name that should be replaced once the shortcut resolves.
        core->nameChanged("typed");
        auto item = itemNamed(name);
        ASSERT_TRUE(item);
        core->FollowShortcutEntry(*item);
        EXPECT_EQ(view.Path(), target);
        // The name box takes the letters as they are on disk, "Site.Gpf", not as the shortcut
        // spells them.
        EXPECT_EQ(core->controls().nameText, "Site.Gpf");
        // The lower-case copy of the typed name follows the name box.
        EXPECT_EQ(state.typedNameLower, "site.gpf");
        EXPECT_EQ(item->fullPath, target + "/Site.Gpf");
    }
    // A target that names nothing here and has no relative path: the view
    // stays, the name box keeps its text, the lower-case name follows it.
    view.setPath(links);
    core->nameChanged("Typed");
    auto local = itemNamed("local.lnk");
    ASSERT_TRUE(local);
    core->FollowShortcutEntry(*local);
    EXPECT_EQ(view.Path(), links);
    EXPECT_EQ(core->controls().nameText, "Typed");
    EXPECT_EQ(state.typedNameLower, "typed");
    // Its target deleted: the same.
    fs::remove(tmp / "Share" / "CoOrd" / "Site.Gpf");
    auto gone = itemNamed("network.lnk");
    core->FollowShortcutEntry(*gone);
    EXPECT_EQ(view.Path(), links);
    EXPECT_EQ(core->controls().nameText, "Typed");
    // A file that is no shortcut puts its name in the box; a folder changes nothing.
    FileViewItem file{"notes.txt", links + "/notes.txt", false, "TXT File"};
    core->FollowShortcutEntry(file);
    EXPECT_EQ(core->controls().nameText, "notes.txt");
    // A folder item is not followed even though its name contains ".lnk".
    FileViewItem dir{"sub.lnk.d", links + "/sub", true, "File folder"};
    core->FollowShortcutEntry(dir);
    EXPECT_EQ(core->controls().nameText, "notes.txt");
    // A double click on a shortcut opens its target.
    kvr::test::writeBytes(tmp / "Share" / "CoOrd" / "Site.Gpf", "x");
    view.setPath(links);
    // The selection is the item's 1-based position in the view.
    for (int i = 1; i <= view.ItemCount(); ++i)
        if (view.Item(i)->name == "network.lnk") view.selected = i;
    // A double click on a shortcut accepts its target: OK is pressed and FileName is the resolved
    // path.
    core->fileViewDoubleClick();
    ASSERT_TRUE(core->OK_Pressed());
    EXPECT_EQ(core->FileName(), target + "/Site.Gpf");
}

// Slots 2 and 5 are filled with holes between them, so the entry number and the slot number
// differ.
TEST_F(Dialog, CustomSlotsWithHolesEditAndRemoveThroughThePopUpMenus) {
    const std::string a = folder("A"), b = folder("B"), c = folder("C");
    store("Custom 2", a);
    store("Custom 5", b);
    auto core = open();
    ASSERT_EQ(core->controls().menuGroups[4].size(), 2u);
    // Entry 2 maps to slot 5, so the view shows b.
    core->menuEntryClicked(4, 2);
    EXPECT_EQ(view.Path(), b);
    // Edit through the entry's menu.
    menuAnswers = {1};
    pickAnswers = {c};
    core->menuEntryContext(4, 2);
    ASSERT_EQ(menus.size(), 1u);
    // Each entry's menu names the slot and its current folder, then a separator, then Cancel.
    EXPECT_EQ(menus[0], (std::vector<std::string>{"Edit Custom Folder 5 " + b, "Remove Custom Folder 5 " + b, "-",
                                                  "Cancel"}));
    ASSERT_EQ(picks.size(), 1u);
    // The chooser is titled with the slot and opens at the slot's current folder.
    EXPECT_EQ(picks[0], std::make_pair(std::string("Set Custom Folder 5"), b));
    EXPECT_EQ(state.customFolders[5], c);
    // The caption is rebuilt at once as the short caption of c.
    EXPECT_EQ(core->controls().menuGroups[4][1].caption, fs::path(tmp.str()).filename().string() + "/C");
    // No pick changes nothing.
    menuAnswers = {1};
    core->menuEntryContext(4, 2);
    EXPECT_EQ(state.customFolders[5], c);
    // Remove: "Remove Shortcut ?" answered No, then Yes.
    for (int answer : {kvr::ui::vbNo, kvr::ui::vbYes}) {
        menuAnswers = {2};
        ui().queueAnswer(answer);
        core->menuEntryContext(4, 2);
    }
    ASSERT_EQ(ui().shown().size(), 2u);
    EXPECT_EQ(ui().shown()[0].text, "Remove Shortcut ?");
    EXPECT_EQ(ui().shown()[0].title, "Set Custom Folder");
    EXPECT_EQ(ui().shown()[0].style, kvr::ui::vbYesNo | kvr::ui::vbExclamation);
    EXPECT_TRUE(state.customFolders[5].empty());
    EXPECT_EQ(captions(core->controls().menuGroups[4]), std::vector<std::string>{fs::path(tmp.str()).filename().string() + "/A"});
    // The drop-down keeps the old path until the dialog opens again.
    EXPECT_EQ(core->controls().customizeTexts[5], c);
    // Other groups have no entry menu; Cancel does nothing.
    const size_t shownMenus = menus.size();
    // An entry of group 2 has no menu, so no pop-up is recorded.
    core->menuEntryContext(2, 1);
    EXPECT_EQ(menus.size(), shownMenus);
    // Answer 4 is "Cancel", the fourth entry; slot 2 keeps a. This is the one menu added since the
    // count was taken.
    menuAnswers = {4};
    core->menuEntryContext(4, 1);
    EXPECT_EQ(state.customFolders[2], a);

    // The menu's own context menu acts only while "Custom" is open.
    core->controls().selectedGroup = 2;
    core->menuContext();
    EXPECT_EQ(menus.size(), shownMenus + 1);
    core->controls().selectedGroup = 4;
    // The slot menu lists slots 1 to 10, then "-" and Cancel, 12 entries, so answer n picks slot
    // n. Slot 7 is empty and no pick is queued, yet the removal question is still asked.
    menuAnswers = {7};
    ui().queueAnswer(kvr::ui::vbYes);  // asked even for an empty slot
    core->menuContext();
    ASSERT_EQ(menus.back().size(), 12u);
    EXPECT_EQ(menus.back()[1], "Custom Folder 2 " + a);
    // An empty slot's entry ends in a space with no path after it.
    EXPECT_EQ(menus.back()[6], "Custom Folder 7 ");
    EXPECT_EQ(menus.back()[10], "-");
    EXPECT_EQ(menus.back()[11], "Cancel");
    EXPECT_EQ(ui().shown().back().text, "Remove Shortcut ?");
    // Slot 3 with c picked is set directly, without the question.
    menuAnswers = {3};
    pickAnswers = {c};
    core->menuContext();
    EXPECT_EQ(state.customFolders[3], c);
    // Every queued message-box answer has been used, so no question was skipped or asked more than
    // scripted.
    EXPECT_EQ(ui().pendingAnswers(), 0u);
}

// Slot 1 holds a folder that is removed after the open, and slot 2 holds a folder that stays.
TEST_F(Dialog, TheToolbarDropDownSetsSlotsOneToSixOnly) {
    const std::string a = folder("A"), gone = folder("Gone");
    store("Custom 1", gone);
    store("Custom 2", a);
    auto core = open();
    fs::remove(gone);
    // Drop-down items 7 to 17 open no chooser, so only slots 1 to 6 can be set from the toolbar.
    for (int i = 7; i <= 17; ++i) core->Toolbar1_ButtonMenuClick("Customize" + std::to_string(i));
    EXPECT_TRUE(picks.empty());
    // A vanished folder is emptied before the pick; nothing picked, no question.
    core->Toolbar1_ButtonClick("Customize");
    ASSERT_EQ(picks.size(), 1u);
    EXPECT_EQ(picks[0], std::make_pair(std::string("Set Custom Folder 1"), std::string()));
    EXPECT_TRUE(state.customFolders[1].empty());
    EXPECT_TRUE(ui().shown().empty());
    // A folder kept and nothing picked: the question, answered No.
    ui().queueAnswer(kvr::ui::vbNo);
    core->Toolbar1_ButtonMenuClick("Customize2");
    EXPECT_EQ(state.customFolders[2], a);
    // The picked path is stored exactly as given, trailing "/" included, and the drop-down text
    // follows it.
    pickAnswers = {a + "/"};
    core->Toolbar1_ButtonMenuClick("Customize6");
    EXPECT_EQ(state.customFolders[6], a + "/");
    EXPECT_EQ(core->controls().customizeTexts[6], a + "/");
    EXPECT_EQ(picks.back().first, "Set Custom Folder 6");
}

// The file list's context menu is checked through the fake view, whose commands reach the core's
// custom slots.
TEST_F(Dialog, AddingFromTheFileListsContextMenu) {
    auto core = open();
    view.setPath(job);
    view.selected = 0;
    // With nothing selected the first entry offers the current folder, and the second entry is
    // empty.
    EXPECT_EQ(view.onContextMenu(), (std::vector<std::string>{"Add Current Folder to Custom Folders", ""}));
    view.selected = 1;  // "Coord", a folder
    ASSERT_TRUE(view.SelectedItem()->isFolder);
    EXPECT_EQ(view.onContextMenu()[0], "Add Selected Folder to Custom Folders");
    // The command is matched whatever its letter case; the selected folder goes to slot 1.
    view.onContextCommand(view.SelectedItem(), "add selected folder to custom folders");
    EXPECT_EQ(state.customFolders[1], coord);
    // A new folder takes slot 1 and the earlier ones move down one slot each.
    view.onContextCommand(std::nullopt, "Add Current Folder to Custom Folders");
    EXPECT_EQ(state.customFolders[1], job);
    EXPECT_EQ(state.customFolders[2], coord);
    // An unknown command leaves every slot as it was.
    view.onContextCommand(std::nullopt, "Something else");
    EXPECT_TRUE(state.customFolders[3].empty());
    // The same folder in other letters changes nothing.
    core->AddCustomFolder(lower(coord));
    EXPECT_TRUE(state.customFolders[3].empty());
    // An eleventh folder drops the folder of slot 10.
    for (int i = 3; i <= 10; ++i) core->AddCustomFolder(folder("F" + std::to_string(i)));
    EXPECT_EQ(state.customFolders[10], coord);
    // The eleventh folder takes slot 1, coord falls off the end, and job moves to slot 10, leaving
    // group 4 with 10 entries.
    core->AddCustomFolder(folder("F11"));
    EXPECT_EQ(state.customFolders[1], folder("F11"));
    EXPECT_EQ(state.customFolders[10], job);
    EXPECT_EQ(core->controls().menuGroups[4].size(), 10u);
}

// The recent and custom entries point at a folder that is removed after the open.
TEST_F(Dialog, VanishedFoldersLeaveTheViewWhereItWas) {
    const std::string gone = folder("Gone");
    store("Custom 1", gone);
    store("FolderVisited 1", gone);
    auto core = open();
    fs::remove(gone);
    view.setPath(coord);
    state.backFolder = obs;
    // Groups 3 and 4 each keep the view and the Back folder when their folder is gone.
    for (int g : {3, 4}) {
        core->menuEntryClicked(g, 1);
        EXPECT_EQ(view.Path(), coord);
        EXPECT_EQ(state.backFolder, obs);
    }
}

TEST_F(Dialog, TheToolbarButtons) {
    auto core = open();
    // The window opens in the details view with the default widths.
    EXPECT_EQ(view.mode, kvr::FileView::Details);
    EXPECT_EQ(core->controls().viewMode, kvr::FileView::Details);
    EXPECT_EQ((std::vector<int>{view.widths[0], view.widths[1], view.widths[2], view.widths[3]}),
              (std::vector<int>{-1, -1, 100, -1}));
    // Back goes one step only.
    view.setPath(coord);
    // Up moves from coord to job and stores coord as the Back folder.
    core->Toolbar1_ButtonClick("Up One Level");
    EXPECT_EQ(view.Path(), job);
    EXPECT_EQ(state.backFolder, coord);
    EXPECT_TRUE(core->controls().backEnabled);
    // Back returns once and then clears the folder and disables itself, so a second Back changes
    // nothing.
    core->Toolbar1_ButtonClick("Back");
    EXPECT_EQ(view.Path(), coord);
    EXPECT_TRUE(state.backFolder.empty());
    EXPECT_FALSE(core->controls().backEnabled);
    core->Toolbar1_ButtonClick("Back");
    EXPECT_EQ(view.Path(), coord);
    // Up at the top: Back stays disabled.
    view.setPath("/");
    // At "/" Up cannot move. The Back folder is still written, but Back stays disabled.
    core->Toolbar1_ButtonClick("Up One Level");
    EXPECT_EQ(view.Path(), "/");
    EXPECT_EQ(state.backFolder, "/");
    EXPECT_FALSE(core->controls().backEnabled);
    // The five views by their values.
    const std::pair<const char*, int> views[] = {
        {"View Large Icons", 0}, {"View Details", 1}, {"View Small Icons", 2}, {"View List", 3}, {"Thumbnails", 4}};
    for (const auto& [key, mode] : views) {
        core->Toolbar1_ButtonClick(key);
        EXPECT_EQ(view.mode, mode) << key;
        EXPECT_EQ(core->controls().viewMode, mode) << key;
    }
    // Widths read from the store at every switch to details, not those dragged.
    store("Details_Col0", "150.5");
    store("Details_Col1", "151.5");
    store("Details_Col2", "abc");
    store("Details_Col3", "not found");
    view.widths[0] = view.widths[1] = view.widths[2] = view.widths[3] = 33;
    core->Toolbar1_ButtonClick("View List");
    core->Toolbar1_ButtonClick("View Details");
    EXPECT_EQ((std::vector<int>{view.widths[0], view.widths[1], view.widths[2], view.widths[3]}),
              (std::vector<int>{150, 152, 0, -1}));
    // "Add New Folder": blanks passed on, an empty answer or Cancel ignored.
    view.setPath(coord);
    // A name of two blanks is passed on as typed, so a folder named "  " is made and listed.
    ui().queueInput("  ");
    core->Toolbar1_ButtonClick("NewDir");
    EXPECT_TRUE(fs::is_directory(fs::path(coord) / "  "));
    EXPECT_TRUE(itemNamed("  "));
    // An empty answer and a cancelled input make nothing. Each of the three prompts is still
    // recorded as shown.
    ui().queueInput("");
    core->Toolbar1_ButtonClick("NewDir");
    ui().queueInput(std::nullopt);
    core->Toolbar1_ButtonClick("NewDir");
    EXPECT_EQ(ui().shown().size(), 3u);
    EXPECT_EQ(ui().shown()[0].text, "Add New Folder");
    // A name taken: reported, nothing made.
    ui().queueInput("  ");
    ui().queueAnswer(kvr::ui::vbOK);
    core->Toolbar1_ButtonClick("NewDir");
    EXPECT_NE(ui().shown().back().text.find("could not be made"), std::string::npos);
    // The thumbnail button shows and hides the preview.
    core->Toolbar1_ButtonClick("showimage");
    EXPECT_TRUE(core->controls().previewVisible);
    core->Toolbar1_ButtonClick("showimage");
    EXPECT_FALSE(core->controls().previewVisible);
    // An unknown key is accepted with nothing to check afterwards.
    core->Toolbar1_ButtonClick("no such key");
}

namespace {

// A GIF of one colour.
std::string gifBytes(int w, int h, RGBQUAD colour) {
    // An 8-bit palettised bitmap whose 256 palette entries all hold the colour, so every pixel has
    // that colour whatever its index.
    FIBITMAP* b = FreeImage_Allocate(w, h, 8);
    RGBQUAD* pal = FreeImage_GetPalette(b);
    for (int i = 0; i < 256; ++i) pal[i] = colour;
    FIMEMORY* mem = FreeImage_OpenMemory();
    // Encodes the bitmap as GIF into a FreeImage memory stream.
    FreeImage_SaveToMemory(FIF_GIF, b, mem, 0);
    BYTE* data = nullptr;
    DWORD size = 0;
    // The data pointer belongs to the memory stream, so the bytes are copied into the string
    // before the stream is closed.
    FreeImage_AcquireMemory(mem, &data, &size);
    std::string out(reinterpret_cast<char*>(data), size);
    FreeImage_CloseMemory(mem);
    FreeImage_Unload(b);
    return out;
}

}  // namespace

TEST_F(Dialog, ThumbnailsAreFoundAndPaintedFittedAndCentred) {
    // RGBQUAD orders its fields blue, green, red, so this is blue 200, read back below as
    // QColor(0, 0, 200).
    const RGBQUAD blue{200, 0, 0, 0};
    fs::create_directories(fs::path(job) / "Thumbnails" / "sub");
    // The picture lies in a subfolder of Job/Thumbnails and spells the name in other letters, yet
    // it must be found for "site.gpf".
    kvr::test::writeBytes(fs::path(job) / "Thumbnails" / "sub" / "Site.GPF.gif", gifBytes(40, 20, blue));
    auto core = open();
    // A search needs the button visible and then switched on.
    core->controls().showImageVisible = true;
    core->Toolbar1_ButtonClick("showimage");
    // A 100 by 100 box filled black, so anything left unpainted would show.
    core->Picture1() = QImage(100, 100, QImage::Format_RGB32);
    core->Picture1().fill(Qt::black);
    view.setPath(coord);
    const FileViewItem site = *itemNamed("site.gpf");
    view.onSelectionChange(site, true);
    EXPECT_EQ(core->thumbnail(), (fs::path(job) / "Thumbnails" / "sub" / "Site.GPF.gif").string());
    const QImage& box = core->Picture1();
    // The 40 by 20 picture is fitted to 100 by 50, centred at rows 25 to 74. Rows 23 and 77 are
    // cleared to white, row 50 is blue, and columns 1 and 98 lie inside the picture.
    EXPECT_EQ(box.pixelColor(50, 23), QColor(Qt::white));
    EXPECT_EQ(box.pixelColor(50, 50), QColor(0, 0, 200));
    EXPECT_EQ(box.pixelColor(1, 30), QColor(0, 0, 200));
    EXPECT_EQ(box.pixelColor(98, 70), QColor(0, 0, 200));
    EXPECT_EQ(box.pixelColor(50, 77), QColor(Qt::white));
    // With the pattern "*.*" the box is only cleared.
    core->typeChosen(1);
    view.setPath(coord);
    view.onSelectionChange(site, true);
    EXPECT_EQ(core->Picture1().pixelColor(50, 50), QColor(Qt::white));
    // A virtual folder leaves the picture as it was.
    core->typeChosen(0);
    view.setPath(coord);
    view.onSelectionChange(site, true);
    const int revision = core->controls().previewRevision;
    // Once the view is in a virtual folder, the search neither counts a new preview nor repaints
    // the picture.
    view.folder = kvr::MyComputerFolder;
    core->FindLocalThumnailDirectory(site);
    EXPECT_EQ(core->controls().previewRevision, revision);
    EXPECT_EQ(core->Picture1().pixelColor(50, 50), QColor(0, 0, 200));
    // Names with one full stop are not thumbnails.
    fs::remove_all(fs::path(job) / "Thumbnails");
    fs::create_directories(fs::path(job) / "Thumbnails");
    kvr::test::writeBytes(fs::path(job) / "Thumbnails" / "site.gif", gifBytes(4, 4, blue));
    view.setPath(coord);
    core->FindLocalThumnailDirectory(FileViewItem{"site", coord + "/site", false, "File"});
    EXPECT_TRUE(core->thumbnail().empty());
    // The button hidden (as every requester leaves it): no search at all.
    core->controls().showImageVisible = false;
    core->Picture1().fill(Qt::black);
    view.onSelectionChange(site, true);
    EXPECT_EQ(core->Picture1().pixelColor(50, 50), QColor(Qt::black));
}

// A picture in a folder outside the job is not used at first.
TEST_F(Dialog, OutsideTheJobAThumbnailNeedsAnIniFileBelowTheFolder) {
    const std::string out = folder("Out");
    kvr::test::writeBytes(fs::path(out) / "site.gpf", "x");
    fs::create_directories(fs::path(out) / "pics");
    kvr::test::writeBytes(fs::path(out) / "pics" / "site.gpf.gif", gifBytes(8, 8, RGBQUAD{0, 200, 0, 0}));
    auto core = open();
    view.setPath(out);
    const FileViewItem site{"site.gpf", out + "/site.gpf", false, "GPF File"};
    core->FindLocalThumnailDirectory(site);
    EXPECT_TRUE(core->thumbnail().empty());
    // With view.site.ini next to it in the same subfolder, the same search now finds the picture.
    kvr::test::writeBytes(fs::path(out) / "pics" / "view.site.ini", "");
    core->FindLocalThumnailDirectory(site);
    EXPECT_EQ(core->thumbnail(), out + "/pics/site.gpf.gif");
}

// The thumbnail has a GIF header but no readable image.
TEST_F(Dialog, AnUnreadableThumbnailIsReportedUnderDrawingRasterImage) {
    fs::create_directories(fs::path(job) / "Thumbnails");
    kvr::test::writeBytes(fs::path(job) / "Thumbnails" / "site.gpf.gif", "GIF89a broken");
    auto core = open();
    core->controls().showImageVisible = true;
    core->controls().showImagePressed = true;
    view.setPath(coord);
    // The report is answered Ignore, and the view must stay in coord afterwards.
    ui().queueAnswer(kvr::ui::vbIgnore);
    core->FindLocalThumnailDirectory(*itemNamed("site.gpf"));
    ASSERT_FALSE(ui().shown().empty());
    EXPECT_NE(ui().shown().back().title.find("Drawing Raster Image"), std::string::npos) << ui().shown().back().title;
    EXPECT_EQ(view.Path(), coord);
}

// The picture is scaled to fill the box's width or height and centred along the other axis.
TEST(ThumbnailPainting, APictureFillsTheBoxWidthOrHeightCentred) {
    kvr::test::TempDir tmp;
    struct Row {
        int pw, ph, bw, bh;
        QRect painted;
    };
    // 40x20 in 100x100 scales to 100x50, top (100-50)/2 = 25. 20x40 gives 50x100 at left 25. 30x30
    // in 120x60 scales to 60x60, left (120-60)/2 = 30.
    const Row rows[] = {{40, 20, 100, 100, QRect(0, 25, 100, 50)},
                        {20, 40, 100, 100, QRect(25, 0, 50, 100)},
                        {30, 30, 120, 60, QRect(30, 0, 60, 60)}};
    for (const Row& r : rows) {
        const std::string file = (tmp / "p.gif").string();
        kvr::test::writeBytes(file, gifBytes(r.pw, r.ph, RGBQUAD{0, 0, 200, 0}));
        QImage box(r.bw, r.bh, QImage::Format_RGB32);
        box.fill(Qt::white);
        FileDialogCore::DrawThumbnail(&box, file);
        // Brute force: the painted pixels' bounding box.
        QRect ink;
        for (int y = 0; y < r.bh; ++y)
            for (int x = 0; x < r.bw; ++x)
                if (box.pixelColor(x, y) != QColor(Qt::white)) ink |= QRect(x, y, 1, 1);
        EXPECT_EQ(ink, r.painted) << r.pw << "x" << r.ph << " in " << r.bw << "x" << r.bh;
    }
    // No box, no path, a missing file: nothing happens.
    FileDialogCore::DrawThumbnail(nullptr, (tmp / "p.gif").string());
    QImage box(10, 10, QImage::Format_RGB32);
    box.fill(Qt::white);
    FileDialogCore::DrawThumbnail(&box, "");
    FileDialogCore::DrawThumbnail(&box, (tmp / "none.gif").string());
    EXPECT_EQ(box.pixelColor(5, 5), QColor(Qt::white));
}

TEST_F(Dialog, ThePreviewColoursAsInitDrawReadsThem) {
    {
        auto core = open();
        // The four colours when the program folder has no kvr.ini.
        EXPECT_EQ(state.previewColours, (std::array<int32_t, 4>{255, 65280, 16776960, 0}));
    }
    // The [Settings] section uses CRLF line ends.
    kvr::test::writeBytes(fs::path(program) / "kvr.ini",
                          "[Settings]\r\nGroundModel_Colour=12.5\r\nTriModel_Colour=13.5\r\nCntrlStn_Colour=abc\r\n"
                          "Trav_Colour=Not Found\r\n");
    auto core = open();
    // 12.5 reads as 12 and 13.5 as 14 (halves go to the even number); "abc" and "Not Found" both
    // read as 0.
    EXPECT_EQ(state.previewColours, (std::array<int32_t, 4>{12, 14, 0, 0}));
}

// The sample shortcut records a Windows share path that cannot be reached here.
TEST(SampleShortcut, TheSampleJobsShortcutFromTheShareLeadsToItsCoordinates) {
    const fs::path job = kvr::test::samplesFolder() / "job";
    kvr::file_dialogs::cShellLinkA link;
    ASSERT_TRUE(link.GetLinkInfo((job / "Shared" / "site.gpf.lnk").string()));
    EXPECT_EQ(link.ExeName(), "\\\\OFFICE\\Jobs\\KVRSITE\\Coord\\site.gpf");
    EXPECT_EQ(link.Description(), "Site coordinates on the office share");
    // GetShortcutTarget reaches the job's own Coord/site.gpf next to the shortcut, in lexically
    // normal form.
    EXPECT_EQ(FileDialogCore::GetShortcutTarget((job / "Shared" / "site.gpf.lnk").string()),
              (job / "Coord" / "site.gpf").lexically_normal().string());
}

// Tooltips for group 1 are the entry names, except "Last Directory", which shows its folder with
// the trailing "/". Group 2 shows folders: the geometry entry falls back to job, and the support
// entry is empty.
TEST_F(Dialog, EntryToolTipsByTheirTable) {
    const std::string other = folder("Other");
    store("LastDirUsed", other + "/");
    store("FolderVisited 1", coord);
    store("Custom 4", program);
    auto core = open();
    struct Row {
        int group, entry;
        std::string tip;
    };
    // Entries that do not exist (3/2, and all of group 5) set an empty tooltip rather than leaving
    // the old one.
    const Row rows[] = {{1, 1, "Desktop"},        {1, 2, "My Computer"},    {1, 3, "My Documents"},
                        {1, 4, "Public Documents"}, {1, 5, "Recently Used"}, {1, 6, "Initial Directory"},
                        {1, 7, other + "/"},      {2, 1, job},              {2, 2, job + "/Coord"},
                        {2, 3, job + "/Obs"},     {2, 4, job},              {2, 5, ""},
                        {3, 1, coord},            {3, 2, ""},               {4, 1, program},
                        {5, 1, ""}};
    for (const Row& r : rows) {
        core->controls().menuToolTip = "before";
        core->SetMenuEntryToolTip(r.group, r.entry);
        EXPECT_EQ(core->controls().menuToolTip, r.tip) << r.group << "/" << r.entry;
    }
    // Entry 0 or less, and group 1 past its entries, leave it as it was.
    for (const auto& [g, e] : std::vector<std::pair<int, int>>{{1, 0}, {2, -1}, {1, 8}}) {
        core->controls().menuToolTip = "before";
        core->SetMenuEntryToolTip(g, e);
        EXPECT_EQ(core->controls().menuToolTip, "before") << g << "/" << e;
    }
}

// A shortcut among the recent documents that cannot be written is reported;
// the dialog's answer stands.
TEST_F(Dialog, AShortcutThatCannotBeWrittenIsReported) {
    auto core = open();
    view.setPath(coord);
    core->nameChanged("site.gpf");
    // The hook fails with EIO only when a .lnk file is created; every other file operation gets no
    // fault.
    kvr::io::ops::setHook([](kvr::io::ops::Call c, kvr::io::ops::Role, const fs::path& f, size_t) {
        const bool shortcut = f.string().find(".lnk") != std::string::npos;
        return kvr::io::ops::Fault{c == kvr::io::ops::Call::Create && shortcut ? EIO : 0, 0};
    });
    core->acceptClicked();
    // The hook is removed straight after the accept, so the checks and later tests run without it.
    kvr::io::ops::setHook(nullptr);
    // The failed shortcut does not undo the answer: OK stays pressed.
    EXPECT_TRUE(core->OK_Pressed());
    bool told = false;
    // Any shown message counts, as long as its text contains the report about the recent
    // documents.
    for (const auto& s : kvr::test::ui().shown())
        told = told || s.text.find("could not be written among the recent documents") != std::string::npos;
    EXPECT_TRUE(told);
}
