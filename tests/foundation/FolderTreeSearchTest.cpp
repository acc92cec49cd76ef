#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "FolderListing.h"
#include "JobSettings.h"
#include "Lib_BrowseSearch.h"
#include "ProgramSettings.h"
#include "TestSupport.h"
#include "RtText.h"
#include "Texture_Helper.h"

namespace fs = std::filesystem;
using kvr::test::TempDir;

namespace {

void touch(const fs::path& file) {
    fs::create_directories(file.parent_path());
    kvr::test::writeBytes(file, "x");
}

std::vector<std::string> firstN(const std::vector<std::string>& list, int32_t n) {
    return {list.begin(), list.begin() + n};
}

}  // namespace

TEST(FilePattern, WildcardsOfTheFileListing) {
    struct Case {
        const char* pattern;
        const char* name;
        bool match;
    };
    const Case cases[] = {
        {"*.gpf", "SITE.GPF", true},   {"*.gpf", "site.gpf.old", false}, {"*.gpf", "gpf", false},
        {"*.*", "README", true},       {"*", "a.b.c", true},             {"*.", "README", true},
        {"*.", "Coord", true},         {"*.", "a.gpf", false},           {"*..", "Symbols", true},
        {"*..", "tree.bmp", false},    {"?.tri", "a.tri", true},         {"?.tri", "ab.tri", false},
        {"kvr.ini", "KVR.INI", true},  {"*.*.gif", "a.gif", false},      {"*.*.gif", "a.b.gif", true},
        {"FEATURES.*", "features.dat", true}, {"*.bmp", "gr\xC3\xA4s.BMP", true},
        {"GR\xC3\x84S.bmp", "gr\xC3\xA4s.bmp", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(kvr::search::matchesPattern(c.pattern, c.name), c.match) << c.pattern << " / " << c.name;
}

TEST(FilePattern, PatternListsSkipBlanksAfterSemicolons) {
    const std::string model = "*.; *.gpf; *.pdf";
    EXPECT_TRUE(kvr::search::matchesPatternList(model, "A.GPF"));
    EXPECT_TRUE(kvr::search::matchesPatternList(model, "b.pdf"));
    EXPECT_TRUE(kvr::search::matchesPatternList(model, "README"));
    EXPECT_FALSE(kvr::search::matchesPatternList(model, "c.txt"));
    EXPECT_FALSE(kvr::search::matchesPatternList("", "c.txt"));
}

TEST(FindDataFiles, ListsSubfolderFilesOnlyWithDeepSearchOfDataFolders) {
    TempDir tmp;
    const fs::path job = tmp / "Job";
    touch(job / "top.gpf");                      // directly in the folder: never listed
    touch(job / "Coord" / "Site.GPF");
    touch(job / "Coord" / "notes.txt");
    touch(job / "Coord" / "EXTRA");              // no extension: "*."
    touch(job / "Coord" / "Old" / "Early.gpf");  // below a data folder
    touch(job / "Other" / "b.tri");
    touch(job / "Other" / "Deep" / "c.tri");     // below a folder that is no data folder
    touch(job / "Job.V2" / "d.gpf");             // a subfolder with a full stop is not searched

    std::vector<std::string> list;
    const std::string base = job.string() + "/";
    int32_t n = Lib_Browse::findDataFiles(job.string(), list, "*.*", true, false);
    const std::vector<std::string> expected{kvr::rt::LCase(base + "Coord/EXTRA"), kvr::rt::LCase(base + "Coord/Site.GPF"),
                                            base + "Coord/Old/Early.gpf", kvr::rt::LCase(base + "Other/b.tri")};
    EXPECT_EQ(firstN(list, n), expected);
    EXPECT_EQ(list.size(), 1501u);
    EXPECT_TRUE(list[static_cast<size_t>(n)].empty());

    n = Lib_Browse::findDataFiles(job.string() + "/", list, "*.*", false, false);
    EXPECT_EQ(n, 3);

    // Every subfolder's folders are searched when asked for.
    std::vector<std::string> all = expected;
    all.push_back(base + "Other/Deep/c.tri");
    n = Lib_Browse::findDataFiles(job.string(), list, "*.*", true, true);
    EXPECT_EQ(firstN(list, n), all);

    // The job's own coordinate folder name counts as a data folder.
    kvr::CoordFolderName = "Other";
    n = Lib_Browse::findDataFiles(job.string(), list, "*.*", true, false);
    EXPECT_EQ(firstN(list, n), all);

    // A folder is searched deeper only when its name matches the pattern.
    n = Lib_Browse::findDataFiles(job.string(), list, "tri", true, true);
    EXPECT_EQ(firstN(list, n), std::vector<std::string>{kvr::rt::LCase(base + "Other/b.tri")});

    EXPECT_EQ(Lib_Browse::findDataFiles((tmp / "missing").string(), list, "*.*", true, true), 0);
}

TEST(FindDataFiles, ListGrowsInStepsOf25KeepingItsContents) {
    TempDir tmp;
    for (int i = 0; i < 1510; ++i) touch(tmp / "Coord" / ("p" + std::to_string(10000 + i) + ".gpf"));
    std::vector<std::string> list;
    const int32_t n = Lib_Browse::findDataFiles(tmp.str(), list, "gpf", false, false);
    EXPECT_EQ(n, 1510);
    EXPECT_EQ(list.size(), 1526u);
    EXPECT_EQ(list[0], kvr::rt::LCase(tmp.str()) + "/coord/p10000.gpf");
    EXPECT_EQ(list[1509], kvr::rt::LCase(tmp.str()) + "/coord/p11509.gpf");
}

TEST(LocateFile, FindsAsGivenInTheFolderOrTwoLevelsDown) {
    TempDir tmp;
    const fs::path lib = tmp / "Lib";
    touch(lib / "Symbols" / "Tree.bmp");
    touch(lib / "Symbols" / "Park" / "oak.jpg");
    touch(lib / "Symbols" / "Park" / "Third" / "pine.bmp");
    touch(lib / "direct.bmp");

    const std::string given = (lib / "direct.bmp").string();
    EXPECT_EQ(Lib_Browse::locateFile(given, ""), given);  // as given, before the folder is looked at
    EXPECT_EQ(Lib_Browse::locateFile("direct.bmp", lib.string()), lib.string() + "/direct.bmp");
    EXPECT_EQ(Lib_Browse::locateFile("tree.BMP", lib.string()), kvr::rt::LCase(lib.string() + "/symbols/tree.bmp"));
    EXPECT_EQ(Lib_Browse::locateFile("oak.jpg", lib.string()), lib.string() + "/Symbols/Park/oak.jpg");
    EXPECT_EQ(Lib_Browse::locateFile("pine.bmp", lib.string()), "");
    EXPECT_EQ(Lib_Browse::locateFile("missing.bmp", ""), "");
    EXPECT_EQ(Lib_Browse::locateFile("", lib.string()), "");
}

TEST(ListFilesByExtension, OwnFilesHoldingTheExtensionThenSubfolderMatches) {
    TempDir tmp;
    touch(tmp / "A.bmp.old");
    touch(tmp / "b.BMP");
    touch(tmp / "c.txt");
    touch(tmp / "Sub" / "D.bmp");
    touch(tmp / "Sub" / "e.bmp.old");
    touch(tmp / "Sub" / "Deeper" / "f.bmp");

    std::vector<std::string> list;
    const std::string base = tmp.str() + "/";
    const int32_t n = Lib_Browse::listFilesByExtension(tmp.str(), list, "");
    EXPECT_EQ(firstN(list, n), (std::vector<std::string>{base + "A.bmp.old", base + "b.BMP",
                                                         kvr::rt::LCase(base + "Sub/D.bmp")}));
    EXPECT_EQ(Lib_Browse::listFilesByExtension(tmp.str(), list, "txt"), 1);
}

TEST(FindFilesRecursive, OwnFilesFirstThenSubfoldersDepthFirst) {
    TempDir tmp;
    touch(tmp / "b" / "x.bmp");
    touch(tmp / "b" / "c" / "y.BMP");
    touch(tmp / "a" / "z.bmp");
    touch(tmp / "top.bmp");
    touch(tmp / "skip.jpg");

    std::string folder = tmp.str();
    std::vector<std::string> list(2);
    int32_t folders = 0, files = 0;
    Lib_Browse::findFilesRecursive(folder, "*.bmp", folders, list, files);
    EXPECT_EQ(folder, tmp.str() + "/");
    EXPECT_EQ(files, 4);
    EXPECT_EQ(folders, 3);
    EXPECT_EQ(list.size(), 102u);  // grown by 100 when full
    EXPECT_EQ(firstN(list, files), (std::vector<std::string>{folder + "top.bmp", folder + "a/z.bmp",
                                                            folder + "b/x.bmp", folder + "b/c/y.BMP"}));

    TempDir empty;
    std::string emptyFolder = empty.str();
    std::vector<std::string> untouched{"keep"};
    int32_t f2 = 0, c2 = 0;
    Lib_Browse::findFilesRecursive(emptyFolder, "*.bmp", f2, untouched, c2);
    EXPECT_EQ(untouched, std::vector<std::string>{"keep"});
    EXPECT_EQ(c2, 0);
}

TEST(FolderSearches, NeverFollowLinksOutOfTheTree) {
    TempDir tmp;
    const fs::path tree = tmp / "tree";
    const fs::path outside = tmp / "outside";
    touch(outside / "secret.bmp");
    touch(outside / "Folder" / "hidden.bmp");
    touch(tree / "Sub" / "inside.bmp");
    fs::create_symlink(outside / "secret.bmp", tree / "Sub" / "link.bmp");
    fs::create_symlink(outside / "Folder", tree / "Sub" / "FolderLink");
    fs::create_symlink(tree / "Sub" / "inside.bmp", tree / "Sub" / "same.bmp");
    fs::create_symlink(tree, tree / "Sub" / "loop");
    fs::create_symlink(tmp / "nothing.bmp", tree / "Sub" / "dangling.bmp");

    std::string folder = tree.string();
    std::vector<std::string> list(10);
    int32_t folders = 0, files = 0;
    Lib_Browse::findFilesRecursive(folder, "*.bmp", folders, list, files);
    EXPECT_EQ(firstN(list, files), (std::vector<std::string>{folder + "Sub/inside.bmp", folder + "Sub/same.bmp"}));

    std::vector<std::string> found;
    const int32_t n = Lib_Browse::findDataFiles(tree.string(), found, "bmp", true, true);
    EXPECT_EQ(n, 2);
    EXPECT_EQ(Lib_Browse::locateFile("hidden.bmp", tree.string()), "");
}

TEST(FindTextureFile, FindsByNameAnywhereUnderTheTextureFolder) {
    TempDir tmp;
    kvr::ProgramFolder = tmp.str() + "/";
    touch(tmp / "Textures" / "Ground" / "Deep" / "grass.bmp");
    touch(tmp / "Textures" / "rock.JPG");
    EXPECT_EQ(Texture_Helper::findTextureFile("C:\\Old\\Grass.BMP"), tmp.str() + "/Textures/Ground/Deep/grass.bmp");
    EXPECT_EQ(Texture_Helper::findTextureFile("/elsewhere/rock.jpg"), tmp.str() + "/Textures/rock.JPG");
    EXPECT_EQ(Texture_Helper::findTextureFile("sand.bmp"), "");
}

TEST(FindTextureFile, CreatesAMissingTextureFolder) {
    TempDir tmp;
    kvr::ProgramFolder = tmp.str() + "/";
    EXPECT_EQ(Texture_Helper::findTextureFile("sand.bmp"), "");
    EXPECT_TRUE(fs::is_directory(tmp / "Textures"));
}
