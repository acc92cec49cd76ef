/*
 * Checks how the path layer maps names onto what is on disk, whether the names use either kind of
 * slash or any letter case. resolveExisting gives the on-disk spelling of an existing file or
 * folder. resolveForWrite needs the folder to exist and reuses a file whose name differs only in
 * case. matchesWildcard and listMatching apply * and ? patterns, and the known-folder functions
 * are checked against the environment variables they read. Each disk test builds its entries in a
 * TempDir.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "KnownFolders.h"
#include "PathLayer.h"
#include "TestSupport.h"

using namespace kvr::path;
using kvr::test::TempDir;
using kvr::test::writeBytes;
namespace fs = std::filesystem;

// A trailing separator matches only a folder; a drive letter, an empty name or a part missing at
// any depth gives nothing.
TEST(PathLayer, ResolvesNamesWithoutRegardToCaseKeepingTheCaseOnDisk) {
    TempDir tmp;
    fs::create_directories(tmp / "Job A" / "Coord");
    writeBytes(tmp / "Job A" / "Coord" / "Site.GPF", "x");
    const std::string base = tmp.str();
    const struct {
        std::string name;
        std::optional<fs::path> expected;
    } cases[] = {
        {base + "/Job A/Coord/Site.GPF", tmp / "Job A" / "Coord" / "Site.GPF"},
        {base + "\\job a\\COORD\\site.gpf", tmp / "Job A" / "Coord" / "Site.GPF"},
        {base + "/JOB A/coord/", tmp / "Job A" / "Coord"},
        {base + "/job a/coord/site.gpf/", std::nullopt},  // a file is no folder
        {base + "/job a/coord/other.gpf", std::nullopt},
        {base + "/job b/coord/site.gpf", std::nullopt},
        {"C:\\Data\\site.gpf", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(resolveExisting(c.name), c.expected) << c.name;
}

// The folder must exist and comes back in its disk spelling; an existing file is reused as spelled
// on disk, while a new name keeps the case it was given.
TEST(PathLayer, NamesToWriteResolveTheirFolderAndReuseAnExistingFile) {
    TempDir tmp;
    fs::create_directories(tmp / "Support");
    writeBytes(tmp / "Support" / "Render.ini", "x");
    EXPECT_EQ(resolveForWrite(tmp.str() + "\\SUPPORT\\render.INI"), tmp / "Support" / "Render.ini");
    EXPECT_EQ(resolveForWrite(tmp.str() + "/support/New.ini"), tmp / "Support" / "New.ini");
    EXPECT_EQ(resolveForWrite(tmp.str() + "/missing/New.ini"), std::nullopt);
    EXPECT_EQ(resolveForWrite("D:\\New.ini"), std::nullopt);
}

// A trailing "*." matches only names without a dot, and "?" needs exactly one character. A plain
// ending after a star must end the name, so "*.gif" rejects "a.gif.bak" and a bare "gif".
TEST(PathLayer, WildcardsMatchAsTheFileListingDid) {
    const struct {
        const char* pattern;
        const char* name;
        bool match;
    } cases[] = {
        {"*.gpf", "Site.GPF", true},   {"*.gpf", "site.gpfx", false}, {"s?te.*", "SITE.tri", true},
        {"*.*", "README", true},        {"*", ".hidden", true},         {"*.", "README", true},
        {"*.", "a.b", false},           {"FEATURES.*", "Features.Dat", true},
        {"*a*b", "xaxb", true},         {"caf\xC3\xA9.*", "CAF\xC3\x89.ini", true},
        {"?", "\xC3\xA9", true},        {"a?c", "ac", false},
        // "*" and a plain ending: compared without letter case, the star
        // standing for nothing too; other letters than ASCII still fold.
        {"*.GIF", "p1.gif", true},      {"*gif", "gif", true},          {"*.gif", "gif", false},
        {"*.gif", "a.gif.bak", false},  {"*.gif", "\xC3\x89T\xC3\x89.GIF", true},
        {"*\xC3\xA9", "CAF\xC3\x89", true}, {"*.tri", "", false},
    };
    for (const auto& c : cases) EXPECT_EQ(matchesWildcard(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
}

// Folders that match are listed with files, results come in byte order so "Sub.gpf" sorts before
// "a.gpf", and a missing folder gives an empty list.
TEST(PathLayer, ListsMatchingEntriesSorted) {
    TempDir tmp;
    fs::create_directories(tmp / "Data" / "Sub.gpf");
    writeBytes(tmp / "Data" / "b.GPF", "x");
    writeBytes(tmp / "Data" / "a.gpf", "x");
    writeBytes(tmp / "Data" / "c.tri", "x");
    const auto hits = listMatching(tmp.str() + "\\data\\*.gpf");
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0], tmp / "Data" / "Sub.gpf");
    EXPECT_EQ(hits[1], tmp / "Data" / "a.gpf");
    EXPECT_EQ(hits[2], tmp / "Data" / "b.GPF");
    EXPECT_EQ(listMatching(tmp.str() + "/data/C.TRI").size(), 1u);
    EXPECT_TRUE(listMatching(tmp.str() + "/nothing/*.*").empty());
}

// configDir takes KVR_CONFIG_DIR when it is set and otherwise kvr3d under XDG_CONFIG_HOME; the
// variable is read first and put back, so the test needs it set.
TEST(KnownFolders, ComeFromTheEnvironment) {
    const std::string old = std::getenv("KVR_CONFIG_DIR");
    unsetenv("KVR_CONFIG_DIR");
    EXPECT_EQ(kvr::folders::configDir(), fs::path(std::getenv("XDG_CONFIG_HOME")) / "kvr3d");
    setenv("KVR_CONFIG_DIR", old.c_str(), 1);
    EXPECT_EQ(kvr::folders::configDir(), fs::path(old));
    EXPECT_EQ(kvr::folders::documentsDir(), fs::path(std::getenv("XDG_DOCUMENTS_DIR")));
    EXPECT_EQ(kvr::folders::dataHome(), fs::path(std::getenv("XDG_DATA_HOME")));
    EXPECT_TRUE(fs::exists(kvr::folders::programDir() / "test_platform_core"));
}
