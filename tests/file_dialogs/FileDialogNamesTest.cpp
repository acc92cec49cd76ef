// The file dialog's typed names, file types and folder lookups, on a fake
// file list: patterns and extensions of type descriptions (a broken one
// reported under "File Open "), adding the extension, the lookup with hidden
// extensions, "*" and "?" taken literally, the three path checks, the recent
// and custom folder lookups, and the type choice that moves the list to a
// folder of the job with "Back" to return.
#include <gtest/gtest.h>

#include <filesystem>

#include "FakeFileView.h"
#include "FileDialogCore.h"
#include "JobSettings.h"
#include "Lib_FileApi.h"
#include "TestSupport.h"
#include "RegistryStore.h"
#include "cRegistry.h"

namespace fs = std::filesystem;
using kvr::file_dialogs::FileDialogCore;
using kvr::test::ui;

namespace {

// Writes the Explorer HideFileExt setting as a string value, so a test can make the dialog hide or
// show extensions, or read a value that is not a number.
void setHideFileExt(const std::string& value) {
    cRegistry reg;
    reg.setClassKey(kvr::reg::HKEY_CURRENT_USER);
    reg.setSectionKey("Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Advanced");
    reg.setValueKey("HideFileExt");
    reg.setValueType(1);
    reg.setValue(value);
}

// Builds a list item with a shown name and a full path. Every other field is false, empty or zero.
kvr::FileViewItem file(const std::string& shown, const std::string& path) { return {shown, path, false, "", 0, 0}; }

// Members are built in declaration order, so the config scope exists before the view, and the view
// before the core that takes a reference to it.
struct Dialog {
    kvr::test::ConfigDirScope config;
    kvr::test::FakeFileView view;
    FileDialogCore core{view};
};

}  // namespace

TEST(FileDialogTypes, PatternAndExtensionOfEachDescription) {
    struct Row {
        std::string description, pattern, extension;
        bool patternFails, extensionFails;
    };
    // The pattern is upper-cased and several patterns are joined with "; ". The extension is the
    // text after "(*" up to the closing bracket, so two patterns give ".gpf *.pdf". A description
    // without brackets gives the pattern "*.*" and no extension. A ")" before "(" or an unclosed
    // "(" raises an error.
    const Row rows[] = {
        {"Coordinate Files (*.gpf)", "*.GPF", ".gpf", false, false},
        {"All Files (*.*)", "*.*", ".*", false, false},
        {"All File *.*", "*.*", "", false, false},
        {"Coordinate and observation files (*.gpf *.pdf)", "*.GPF; *.PDF", ".gpf *.pdf", false, false},
        {"Two groups (old) (*.tri)", "*.TRI", ".tri", false, false},
        {"No patterns ()", "", "", false, true},
        {"Unbalanced )*.gpf(", "", "", true, true},
        {"Open only (*.gpf", "", "", true, true},
        {"", "*.*", "", false, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.description);
        // errorNumberOf runs the call and returns the number of any error it raised; anything
        // other than 0 counts as failed.
        if (r.patternFails) EXPECT_NE(kvr::test::errorNumberOf([&] { FileDialogCore::patternOf(r.description); }), 0);
        else EXPECT_EQ(FileDialogCore::patternOf(r.description), r.pattern);
        if (r.extensionFails)
            EXPECT_NE(kvr::test::errorNumberOf([&] { FileDialogCore::extensionOf(r.description); }), 0);
        else EXPECT_EQ(FileDialogCore::extensionOf(r.description), r.extension);
    }
}

TEST(FileDialogTypes, FilterFillsTheTypeListAndABrokenDescriptionIsReportedUnderFileOpen) {
    Dialog d;
    // An empty filter still gives one "All Files (*.*)" type, and the view lists "*.*".
    d.core.FileTypes("");
    EXPECT_EQ(d.core.controls().types, std::vector<std::string>{"All Files (*.*)"});
    EXPECT_EQ(d.view.pattern, "*.*");

    d.core.FileTypes("Coordinate Files (*.gpf)|*.gpf|All File *.*|*.*");
    EXPECT_EQ(d.core.controls().types, (std::vector<std::string>{"Coordinate Files (*.gpf)", "All File *.*"}));
    EXPECT_EQ(d.core.controls().typeIndex, 0);
    EXPECT_EQ(d.view.pattern, "*.GPF");

    // ")" before "(": the type choice fails; the user leaves, the dialog stays usable.
    ui().queueAnswer(kvr::ui::vbAbort);
    d.core.FileTypes("Broken )gpf(|*.gpf");
    ASSERT_EQ(ui().shown().size(), 1u);
    EXPECT_EQ(ui().shown()[0].title, "Error in File Open ");
    EXPECT_EQ(d.core.controls().types.size(), 1u);
    d.core.nameChanged("site");
    EXPECT_TRUE(d.core.controls().acceptEnabled);
}

TEST(FileDialogTypes, AddTypeExtension) {
    struct Row {
        std::string name, extension, result;
    };
    // Examples of when the extension is added and when not, matched in exact case: "site.txt"
    // gains ".gpf", "site.gpf.bak" is left alone and "SITE.GPF" gains ".gpf". The extensions ".*"
    // and "" add nothing.
    const Row rows[] = {
        {"site", ".gpf", "site.gpf"},          {"site.txt", ".gpf", "site.txt.gpf"},
        {"site.gpf.bak", ".gpf", "site.gpf.bak"}, {"SITE.GPF", ".gpf", "SITE.GPF.gpf"},  // exact case here
        {"site", ".*", "site"},                {"site", "", "site"},
    };
    for (const Row& r : rows) EXPECT_EQ(FileDialogCore::AddTypeExtension(r.name, r.extension), r.result) << r.name;
}

TEST(FileDialogNames, LookupWithHiddenAndShownExtensions) {
    struct Row {
        std::string hide, type, typed;
        std::vector<kvr::FileViewItem> items;
        std::string found;  // full path, empty for none
    };
    const std::vector<kvr::FileViewItem> hidden = {file("site", "/j/site.gpf"), file("notes", "/j/notes.txt")};
    const std::vector<kvr::FileViewItem> shown = {file("site.gpf", "/j/site.gpf")};
    // With hidden extensions, a typed "SITE" finds the item shown as "site" without regard to
    // case. When the setting is absent or "0", the shown name must be typed in full, though any
    // case is accepted ("Site.GPF").
    const Row rows[] = {
        {"1", "Coordinate Files (*.gpf)", "site.gpf", hidden, "/j/site.gpf"},
        {"1", "Coordinate Files (*.gpf)", "SITE", hidden, "/j/site.gpf"},
        {"", "Coordinate Files (*.gpf)", "site", shown, ""},
        {"0", "Coordinate Files (*.gpf)", "site", shown, ""},
        {"", "Coordinate Files (*.gpf)", "Site.GPF", shown, "/j/site.gpf"},
        // "*.*": every full stop goes before the second lookup.
        {"1", "All Files (*.*)", "no.tes", hidden, "/j/notes.txt"},
        // Two patterns: both extensions are tried in turn.
        {"1", "Both (*.txt *.gpf)", "site.gpf", hidden, "/j/site.gpf"},
        {"True", "Coordinate Files (*.gpf)", "site.gpf", hidden, "/j/site.gpf"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.hide + " " + r.type + " " + r.typed);
        Dialog d;
        if (!r.hide.empty()) setHideFileExt(r.hide);
        d.view.show(r.items);
        // A pattern part is appended so the description parses as a one-type filter.
        d.core.FileTypes(r.type + "|x");
        d.core.nameChanged(r.typed);
        // An empty answer means no item matched the typed name.
        const auto item = d.core.FindandReturnFileName();
        EXPECT_EQ(item ? item->fullPath : std::string(), r.found);
    }
}

TEST(FileDialogNames, AListOfAFolderHidesExtensionsWhenTheSettingSaysSoAndABareNameIsAccepted) {
    kvr::test::TempDir tmp;
    fs::create_directories(tmp / "sub.d");
    for (const char* f : {"existing.gpf", "notes.txt", ".profile", "plain"}) kvr::test::writeBytes(tmp / f, "1");
    struct Row {
        std::string hide;
        std::vector<std::string> names;
    };
    // Folders come first, then files in name order, dot files included. Extensions are dropped
    // from shown names only when the setting is "1", and the full path keeps them.
    for (const Row& r : {Row{"", {"sub.d", ".profile", "existing.gpf", "notes.txt", "plain"}},
                         Row{"0", {"sub.d", ".profile", "existing.gpf", "notes.txt", "plain"}},
                         Row{"1", {"sub.d", ".profile", "existing", "notes", "plain"}}}) {
        SCOPED_TRACE("HideFileExt " + r.hide);
        Dialog d;
        if (!r.hide.empty()) setHideFileExt(r.hide);
        d.core.setFilePath(tmp.str());
        std::vector<std::string> names;
        for (int i = 1; i <= d.view.ItemCount(); ++i) names.push_back(d.view.Item(i)->name);
        EXPECT_EQ(names, r.names);
        EXPECT_EQ(d.view.Item(3)->fullPath, (tmp / "existing.gpf").string());
    }
    // Extensions hidden: EXISTING is the item shown as "existing" and the
    // answer is the file with its extension.
    Dialog d;
    setHideFileExt("1");
    d.core.FileTypes("Coordinate Files (*.gpf)|*.gpf");
    d.core.setFilePath(tmp.str());
    d.core.nameChanged("EXISTING");
    // Accepting "EXISTING" gives the real file name with its extension, so the stored answer does
    // not depend on the letter case typed.
    d.core.acceptClicked();
    EXPECT_TRUE(d.core.OK_Pressed());
    EXPECT_EQ(d.core.FileName(), (tmp / "existing.gpf").string());
}

TEST(FileDialogNames, HideFileExtThatIsNotANumberIsReportedAndCountsAsShown) {
    Dialog d;
    setHideFileExt("yes please");
    ui().queueAnswer(kvr::ui::vbAbort);
    // A setting that is not a number brings an error box, answered here with Abort, and counts as
    // extensions shown.
    EXPECT_FALSE(d.core.DoesWindowsHideFileExtensions());
    ASSERT_EQ(ui().shown().size(), 1u);
    EXPECT_EQ(ui().shown()[0].title, "Error in DoesWindowsHideFileExtensions");
}

TEST(FileDialogNames, WildcardsInATypedNameAreLiteral) {
    Dialog d;
    d.view.show({file("a*b.gpf", "/j/a*b.gpf"), file("site.gpf", "/j/site.gpf"), file("s?te.gpf", "/j/s?te.gpf")});
    d.core.FileTypes("Coordinate Files (*.gpf)|*.gpf");
    const std::pair<std::string, std::string> rows[] = {
        {"*.gpf", ""}, {"a*b.gpf", "/j/a*b.gpf"}, {"s?te.gpf", "/j/s?te.gpf"}, {"????.gpf", ""}, {"*", ""}};
    for (const auto& [typed, found] : rows) {
        d.core.nameChanged(typed);
        const auto item = d.core.FindandReturnFileName();
        EXPECT_EQ(item ? item->fullPath : std::string(), found) << typed;
    }
}

TEST(FileDialogPaths, UsableDirectoryAndWellFormed) {
    kvr::test::TempDir tmp;
    fs::create_directories(tmp / "jobs" / "Site");
    const std::string jobs = (tmp / "jobs").string();
    struct Row {
        std::string path;
        bool usable;
    };
    // Usable paths are rooted (a drive with a backslash, a share or "/") and have no "*", "?" or
    // control characters. Missing folders are accepted, surrounding quotes are removed, and an
    // empty path is refused.
    const Row usable[] = {
        {jobs + "/new/a", true},          // missing, clean names
        {jobs + "/a*b", false},           {jobs + "/a?b", false}, {jobs + "/a\x01" "b", false},
        {"jobs/a", false},                // not rooted
        {"sub\\site", false},             {"C:name", false},
        {"C:\\jobs\\new\\a", true},       {"C:\\jobs\\a*b", false},
        {"\\\\server\\share\\a", true},   {"/", true},  // exists
        {jobs + "/site", true},           {"\"" + jobs + "/quoted\"", true},
        {"", false},
    };
    for (const Row& r : usable) EXPECT_EQ(Lib_FileApi::IsPathUsable(r.path, true), r.usable) << r.path;

    // IsDirectory ignores letter case and a trailing slash, and returns false for an empty path.
    EXPECT_TRUE(Lib_FileApi::IsDirectory(jobs + "/SITE"));  // letter case ignored
    EXPECT_TRUE(Lib_FileApi::IsDirectory(jobs + "/site/"));
    EXPECT_FALSE(Lib_FileApi::IsDirectory(jobs + "/none"));
    EXPECT_FALSE(Lib_FileApi::IsDirectory(""));

    // Well-formed paths allow "." and ".." as whole parts, but refuse empty parts, parts that
    // begin with a full stop, wildcards, a ":" after the drive, a drive that is not a letter, and
    // relative paths.
    const Row wellFormed[] = {
        {"C:\\a\\..\\b", true}, {"C:\\a\\.\\b", true}, {"C:\\a\\.b", false}, {"C:\\a\\\\b", false},
        {"1:\\a", false},       {"a\\b", false},       {"C:a", false},      {"\\\\server\\x", true},
        {"/jobs/a/../b", true}, {"/jobs/a*b", false},  {"/jobs//b", false}, {"/jobs/.hidden", false},
        {"jobs/a", false},      {"/jobs/a:b", false},
    };
    for (const Row& r : wellFormed) EXPECT_EQ(Lib_FileApi::IsPathWellFormed(r.path), r.usable) << r.path;
}

TEST(FileDialogFolders, RecentAndCustomLookups) {
    Dialog d;
    auto& st = d.core.state();
    st.recentFolders = {{"K1", "/jobs/A"}, {"K2", "/jobs/Site"}};
    d.view.folder = "/JOBS/SITE";
    // Recent folders are compared with the shown folder without regard to letter case.
    EXPECT_TRUE(d.core.IsShownFolderRecent());
    d.view.folder = "/jobs/other";
    EXPECT_FALSE(d.core.IsShownFolderRecent());

    // Custom folders fill slots 1 to 10, newest in slot 1. After ten additions "/c/10" is first
    // and "/c/1" last.
    for (int i = 1; i <= 10; ++i) d.core.AddCustomFolder("/c/" + std::to_string(i));
    EXPECT_EQ(st.customFolders[1], "/c/10");
    EXPECT_EQ(st.customFolders[10], "/c/1");
    d.core.AddCustomFolder("/C/5");  // present in another case: nothing changes
    EXPECT_EQ(st.customFolders[1], "/c/10");
    EXPECT_TRUE(d.core.IsCustomFolder("/C/5"));
    // An eleventh folder goes into slot 1 and pushes the oldest out of slot 10.
    d.core.AddCustomFolder("/c/11");  // the oldest (slot 10) is dropped
    EXPECT_EQ(st.customFolders[1], "/c/11");
    EXPECT_EQ(st.customFolders[10], "/c/2");
    EXPECT_FALSE(d.core.IsCustomFolder("/c/1"));
    EXPECT_FALSE(d.core.IsCustomFolder(""));
}

TEST(FileDialogFolders, TypeChoiceMovesToTheJobsFolderAndBackReturns) {
    kvr::test::TempDir tmp;
    fs::create_directories(tmp / "job" / "Coord");
    fs::create_directories(tmp / "job" / "Psion");
    fs::create_directories(tmp / "elsewhere");
    kvr::JobFolder = (tmp / "job").string();
    kvr::CoordFolderName = "Coord";
    kvr::ObservationFolderName = "Psion";
    Dialog d;
    // Type 0 (strings) has no job folder. Type 1 maps to the job's coordinate folder and type 2 to
    // its observation folder.
    d.core.FileTypes("KVR String Files (*.nst)|*.nst|Coordinate files (*.GPF)|*.gpf|Observation Files (*.pdf)|*.pdf");
    d.core.setFilePath((tmp / "elsewhere").string());
    EXPECT_FALSE(d.core.controls().backEnabled);
    EXPECT_EQ(d.view.folder, (tmp / "elsewhere").string());  // the string type moves nothing

    // The first move remembers the folder it left in backFolder and enables Back.
    d.core.typeChosen(1);
    EXPECT_EQ(d.view.folder, (tmp / "job" / "Coord").string());
    EXPECT_EQ(d.core.state().backFolder, (tmp / "elsewhere").string());
    EXPECT_TRUE(d.core.controls().backEnabled);
    EXPECT_EQ(d.view.pattern, "*.GPF");
    EXPECT_EQ(d.core.controls().statusText, "Path: " + (tmp / "job" / "Coord").string());

    d.core.typeChosen(2);
    EXPECT_EQ(d.view.folder, (tmp / "job" / "Psion").string());
    // After typeChosen(2) Back returns to the coordinate folder, not to "elsewhere". It then
    // empties backFolder and disables Back.
    d.core.backClicked();
    EXPECT_EQ(d.view.folder, (tmp / "job" / "Coord").string());
    EXPECT_TRUE(d.core.state().backFolder.empty());
    EXPECT_FALSE(d.core.controls().backEnabled);

    // A requester's folder set after the types is what finally shows, and
    // empties "Back".
    d.core.typeChosen(1);
    // Setting the path after a type choice empties backFolder, so the requester's folder is the
    // one shown.
    d.core.setFilePath((tmp / "elsewhere").string());
    EXPECT_TRUE(d.core.state().backFolder.empty());
    EXPECT_FALSE(d.core.controls().backEnabled);
}

TEST(FileDialogFolders, MyComputerListsVolumesAndEnablesAcceptOnlyForWhatExists) {
    kvr::test::TempDir tmp;
    kvr::test::writeBytes(tmp / "there.gpf", "x");
    Dialog d;
    d.core.setFilePath(kvr::MyComputerFolder);
    EXPECT_EQ(d.core.controls().statusText, "Path: My Computer");
    ASSERT_GE(d.view.ItemCount(), 1);
    // The first volume listed under My Computer is the root "/".
    EXPECT_EQ(d.view.Item(1)->fullPath, "/");
    // Accept is enabled only while the typed full path names a file that exists. An empty name
    // disables it.
    d.core.nameChanged((tmp / "missing.gpf").string());
    EXPECT_FALSE(d.core.controls().acceptEnabled);
    d.core.nameChanged((tmp / "there.gpf").string());
    EXPECT_TRUE(d.core.controls().acceptEnabled);
    d.core.nameChanged("");
    EXPECT_FALSE(d.core.controls().acceptEnabled);

    // Saving into a virtual folder other than the desktop does nothing.
    d.core.setSet_Mode_As_Save_File(true);
    d.core.nameChanged("site");
    d.core.acceptClicked();
    EXPECT_FALSE(d.core.OK_Pressed());
    EXPECT_EQ(d.view.folder, kvr::MyComputerFolder);
}

TEST(FileDialogFolders, SavingOnTheDesktopAnswersInsideTheDesktopFolder) {
    kvr::test::TempDir tmp;
    fs::create_directories(tmp / "Desktop");
    // The desktop variable is saved and then restored or removed at the end, so other tests see
    // the environment as before.
    const char* old = std::getenv("XDG_DESKTOP_DIR");
    const std::string kept = old ? old : "";
    setenv("XDG_DESKTOP_DIR", (tmp / "Desktop").c_str(), 1);
    Dialog d;
    d.core.setSet_Mode_As_Save_File(true);
    d.core.FileTypes("Coordinate Files (*.gpf)|*.gpf");
    d.core.setFilePath(kvr::DesktopFolder);
    EXPECT_EQ(d.core.controls().statusText, "Path: Desktop");
    d.core.nameChanged("site");
    d.core.acceptClicked();
    EXPECT_TRUE(d.core.OK_Pressed());
    // In save mode the type's extension is added and the file is placed in the desktop folder the
    // variable names.
    EXPECT_EQ(d.core.FileName(), (tmp / "Desktop" / "site.gpf").string());
    if (old) setenv("XDG_DESKTOP_DIR", kept.c_str(), 1);
    else unsetenv("XDG_DESKTOP_DIR");
}

TEST(FileDialogTypes, SavingWithATypeWithoutPatternsIsReportedAndAnswersNothing) {
    Dialog d;
    d.core.setSet_Mode_As_Save_File(true);
    // A type without patterns shows no error while listing.
    d.core.FileTypes("Odd ()|x");
    EXPECT_TRUE(ui().shown().empty());  // listing with no pattern lists everything
    d.core.nameChanged("site");
    ui().queueAnswer(kvr::ui::vbAbort);
    // Accepting in save mode then raises the error box, answered with Abort, and OK stays
    // unpressed.
    d.core.acceptClicked();
    ASSERT_EQ(ui().shown().size(), 1u);
    EXPECT_EQ(ui().shown()[0].title, "Error in File Open ");
    EXPECT_FALSE(d.core.OK_Pressed());
}
