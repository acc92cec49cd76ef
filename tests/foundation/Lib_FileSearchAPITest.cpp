#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "JobSettings.h"
#include "FolderListing.h"
#include "Lib_FileSearchAPI.h"
#include "RtText.h"
#include "TestSupport.h"

namespace fs = std::filesystem;
using kvr::test::TempDir;

namespace {

void touch(const fs::path& file) {
    fs::create_directories(file.parent_path());
    kvr::test::writeBytes(file, "x");
}

// The paths of a search result, each of which ends in a NUL.
std::vector<std::string> paths(const std::string& result) {
    std::vector<std::string> out;
    size_t start = 0;
    for (size_t nul; (nul = result.find('\0', start)) != std::string::npos; start = nul + 1)
        out.push_back(result.substr(start, nul - start));
    EXPECT_EQ(start, result.size()) << "the last path is not ended by a NUL";
    return out;
}

}  // namespace

TEST(SearchForFiles, ModelGroupMatchingAndNotMatching) {
    TempDir tmp;
    touch(tmp / "A.GPF");
    touch(tmp / "b.pdf");
    touch(tmp / "c.txt");
    touch(tmp / "README");
    touch(tmp / "Sub" / "D.gpf");
    const std::string f = tmp.str() + "/";

    EXPECT_EQ(paths(Lib_FileSearchAPI::Search_For_Files(tmp.str(), "model", false, true)),
              (std::vector<std::string>{f + "a.gpf", f + "b.pdf", f + "readme"}));
    EXPECT_EQ(paths(Lib_FileSearchAPI::Search_For_Files(f, "model", false, false)), std::vector<std::string>{f + "c.txt"});
    EXPECT_EQ(paths(Lib_FileSearchAPI::Search_For_Files(f, "model", true, true)),
              (std::vector<std::string>{f + "a.gpf", f + "b.pdf", f + "readme", f + "Sub/d.gpf"}));
    EXPECT_EQ(Lib_FileSearchAPI::Search_For_Files(f, "gif", true, true), "");
}

TEST(SearchForFiles, RecursionSkipsDotFoldersAndKeepsFolderSpelling) {
    TempDir tmp;
    touch(tmp / ".svn" / "entries.bin");
    touch(tmp / "Zeta" / "Inner" / "LOG.BIN");
    touch(tmp / "alpha" / "a.bin");
    touch(tmp / "top.bin");
    touch(tmp / "top.bin.bak");
    const std::string f = tmp.str() + "/";
    EXPECT_EQ(paths(Lib_FileSearchAPI::Search_For_Files(tmp.str(), "bin", true, true)),
              (std::vector<std::string>{f + "alpha/a.bin", f + "top.bin", f + "Zeta/Inner/log.bin"}));
}

TEST(SearchForFiles, GroupKeys) {
    TempDir tmp;
    touch(tmp / "KVR.INI");
    touch(tmp / "Sub" / "kvr.ini");
    touch(tmp / "other.ini");
    touch(tmp / "a.b.gif");
    touch(tmp / "c.gif");
    const std::string f = tmp.str() + "/";
    EXPECT_EQ(paths(Lib_FileSearchAPI::Search_For_Files(f, "kvrini", true, true)),
              (std::vector<std::string>{f + "kvr.ini", f + "Sub/kvr.ini"}));
    // Any other key is an extension: "*.gif" gives "*.*.gif".
    EXPECT_EQ(paths(Lib_FileSearchAPI::Search_For_Files(f, "*.gif", false, true)), std::vector<std::string>{f + "a.b.gif"});
    // Keys are compared exactly: "Model" is the extension "Model".
    EXPECT_EQ(Lib_FileSearchAPI::patternsOfGroup("Model"), "*.Model");
    EXPECT_EQ(Lib_FileSearchAPI::Search_For_Files((tmp / "missing").string(), "allkvr", true, true), "");
}

TEST(SearchForFiles, LinksOutOfTheTreeAreNotFollowed) {
    TempDir tmp;
    touch(tmp / "outside" / "far.gpf");
    touch(tmp / "job" / "near.gpf");
    fs::create_symlink(tmp / "outside", tmp / "job" / "away");
    fs::create_symlink(tmp / "outside" / "far.gpf", tmp / "job" / "far.gpf");
    fs::create_symlink(tmp / "job", tmp / "job" / "again");
    const std::string f = (tmp / "job").string() + "/";
    EXPECT_EQ(paths(Lib_FileSearchAPI::Search_For_Files(f, "allkvr", true, true)), std::vector<std::string>{f + "near.gpf"});
}

// A folder's entries come in the order of the case-blind comparison, exact
// spelling breaking ties, whatever mix of letter case and non-ASCII names.
TEST(SearchForFiles, FolderEntriesSortLikeTheCaseBlindComparison) {
    TempDir tmp;
    std::mt19937 rng(7);
    const std::vector<std::string> pieces = {"a", "B", "b", "_", "1", "z", "Z", ".", "\xC3\xA9", "\xC3\x89", "~"};
    std::vector<std::string> names;
    for (int i = 0; i < 300; ++i) {
        std::string n;
        const int len = 1 + int(rng() % 6);
        for (int k = 0; k < len; ++k) n += pieces[rng() % pieces.size()];
        if (n == "." || n == ".." || std::find(names.begin(), names.end(), n) != names.end()) continue;
        names.push_back(n);
        touch(tmp / n);
    }
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        const int c = kvr::rt::compareNoCase(a, b);
        return c != 0 ? c < 0 : a < b;
    });
    std::vector<std::string> listed;
    for (const auto& e : kvr::search::listEntries(fs::canonical(tmp.path()), fs::canonical(tmp.path())))
        listed.push_back(e.name);
    EXPECT_EQ(listed, names);
}

// A search handing paths one by one gives them in the result's order and
// stops where it is told to.
TEST(SearchForFiles, VisitingGivesTheResultsPathsAndStops) {
    TempDir tmp;
    for (const char* n : {"b/2.gif", "a/1.GIF", "a/x.txt", "c/3.gif", "c/d/4.gif"}) touch(tmp / n);
    const std::string f = tmp.str() + "/";
    std::vector<std::string> seen;
    EXPECT_TRUE(Lib_FileSearchAPI::Visit_Files(f, "gif", true, true, [&](std::string_view p) {
        seen.emplace_back(p);
        return false;
    }));
    EXPECT_EQ(seen, paths(Lib_FileSearchAPI::Search_For_Files(f, "gif", true, true)));
    EXPECT_EQ(seen, (std::vector<std::string>{f + "a/1.gif", f + "b/2.gif", f + "c/3.gif", f + "c/d/4.gif"}));
    seen.clear();
    EXPECT_TRUE(Lib_FileSearchAPI::Visit_Files(f, "gif", true, true, [&](std::string_view p) {
        seen.emplace_back(p);
        return seen.size() == 2;
    }));
    EXPECT_EQ(seen.size(), 2u);
}

TEST(ReturnStringPath, GeodSubfolderWhenItExists) {
    TempDir tmp;
    const std::string job = (tmp / "Job").string();
    fs::create_directories(job);
    EXPECT_EQ(Lib_FileSearchAPI::Return_StringPath(""), "");
    EXPECT_EQ(Lib_FileSearchAPI::Return_StringPath(job + "/"), job);
    kvr::GeodFolderName = "Geod";
    EXPECT_EQ(Lib_FileSearchAPI::Return_StringPath(job + "/"), job);
    fs::create_directories(tmp / "Job" / "GEOD");
    EXPECT_EQ(Lib_FileSearchAPI::Return_StringPath(job + "\\"), job + "/Geod");
}
