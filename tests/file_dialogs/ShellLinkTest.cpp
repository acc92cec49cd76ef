// Windows shortcuts: the hand-made fixtures (written from the format's
// published layout) read to their values; files that are no whole shortcut
// give False and leave the values of the last good read; a shortcut written
// reads back as written, and writing it again gives the same bytes.
#include <gtest/gtest.h>

#include <filesystem>

#include "AtomicWrite.h"
#include "SaveFaults.h"
#include "ShellLink.h"
#include "TestSupport.h"

namespace fs = std::filesystem;
using kvr::file_dialogs::cShellLinkA;

namespace {

fs::path fixture(const std::string& name) { return fs::path(KVR_FIXTURES_DIR) / "shell_links" / name; }

std::string bytesOf(const fs::path& p) {
    std::string b;
    EXPECT_EQ(kvr::io::readWholeFile(p, b), 0) << p;
    return b;
}

struct Expected {
    const char* file;
    const char* exeName;
    const char* args;
    const char* workDir;
    const char* description;
    const char* iconFile;
    int iconIndex;
    int show;
    int hotKey;
    const char* relative;
};

}  // namespace

TEST(ShellLinkRead, TheFixturesGiveTheirValues) {
    const Expected cases[] = {
        {"local.lnk", "C:\\Jobs\\A12\\Coord\\site.gpf", "/r", "C:\\Jobs\\A12", "Site coordinates",
         "C:\\Program Files\\KVR\\kvr.exe", 2, 3, 0x0653, ""},
        // Both a mapped drive and the share: the share comes first.
        {"network.lnk", "\\\\SERVER\\JOBS\\A12\\Coord\\site.gpf", "", "Z:\\A12", "Kept on the share", "", 0, 1, 0,
         "..\\Coord\\SITE.GPF"},
        {"SHARE.LNK", "\\\\SERVER\\JOBS\\A12\\Coord\\site.gpf", "", "Z:\\A12", "Kept on the share", "", 0, 1, 0,
         "..\\Coord\\SITE.GPF"},
        // UTF-16 strings and the UTF-16 local path, preferred to the ANSI one.
        {"unicode.lnk", "C:\\Daten\\Höhen.gpf", "", "", "Höhen – Übersicht ☂", "C:\\Daten\\Höhen.gpf", -1, 7, 0,
         ".\\Höhen.gpf"},
    };
    for (const Expected& e : cases) {
        SCOPED_TRACE(e.file);
        cShellLinkA link;
        ASSERT_TRUE(link.GetLinkInfo(fixture(e.file).string()));
        EXPECT_EQ(link.ExeName(), e.exeName);
        EXPECT_EQ(link.ExeArgs(), e.args);
        EXPECT_EQ(link.WorkingDir(), e.workDir);
        EXPECT_EQ(link.Description(), e.description);
        EXPECT_EQ(link.IconFile(), e.iconFile);
        EXPECT_EQ(link.IconIndex(), e.iconIndex);
        EXPECT_EQ(link.ShowCommand(), e.show);
        EXPECT_EQ(link.HotKey(), e.hotKey);
        EXPECT_EQ(link.RelativePath(), e.relative);
    }
}

TEST(ShellLinkRead, WhatIsNoWholeShortcutGivesFalseAndKeepsTheValuesRead) {
    kvr::test::TempDir tmp;
    // Larger than any shortcut (a sparse file, nothing written).
    const fs::path big = tmp / "big.lnk";
    kvr::test::writeBytes(big, "L");
    fs::resize_file(big, 40u << 20);
    const std::string bad[] = {"", (tmp / "missing.lnk").string(), tmp.str(), big.string(),
                               fixture("truncated.lnk").string(), fixture("bad_offset.lnk").string(),
                               fixture("foreign.lnk").string()};
    for (const std::string& file : bad) {
        SCOPED_TRACE(file);
        cShellLinkA link;
        ASSERT_TRUE(link.GetLinkInfo(fixture("local.lnk").string()));
        EXPECT_FALSE(link.GetLinkInfo(file));
        EXPECT_EQ(link.ExeName(), "C:\\Jobs\\A12\\Coord\\site.gpf");
        EXPECT_EQ(link.Description(), "Site coordinates");
    }
    // Every cut of a good shortcut short of its strings' end fails cleanly.
    const std::string whole = bytesOf(fixture("unicode.lnk"));
    for (size_t n = 0; n + 4 < whole.size(); ++n) {
        kvr::file_dialogs::ShellLinkData d;
        EXPECT_FALSE(kvr::file_dialogs::parseShellLink(std::string_view(whole).substr(0, n), d)) << n;
    }
}

TEST(ShellLinkWrite, WhatIsWrittenReadsBackAndWritesTheSameBytes) {
    kvr::test::TempDir tmp;
    const std::string target = (tmp / "Höhen site.gpf").string();
    kvr::test::writeBytes(target, "data");
    cShellLinkA link;
    const std::string a = (tmp / "a.lnk").string(), b = (tmp / "b.lnk").string();
    ASSERT_TRUE(link.CreateLink("Höhen – ☂", a, target, tmp.str(), "-x 1", 4, 0x0653, 3));
    cShellLinkA read;
    ASSERT_TRUE(read.GetLinkInfo(a));
    EXPECT_EQ(read.ExeName(), target);
    EXPECT_EQ(read.Description(), "Höhen – ☂");
    EXPECT_EQ(read.WorkingDir(), tmp.str());
    EXPECT_EQ(read.ExeArgs(), "-x 1");
    EXPECT_EQ(read.IconFile(), target);
    EXPECT_EQ(read.IconIndex(), 4);
    EXPECT_EQ(read.ShowCommand(), 3);
    EXPECT_EQ(read.HotKey(), 0x0653);
    ASSERT_TRUE(link.CreateLink("Höhen – ☂", b, target, tmp.str(), "-x 1", 4, 0x0653, 3));
    EXPECT_EQ(bytesOf(a), bytesOf(b));
    // An empty shortcut path or target gives False and writes nothing.
    EXPECT_FALSE(link.CreateLink("d", "", target, "", "", 0, 0, 1));
    EXPECT_FALSE(link.CreateLink("d", (tmp / "c.lnk").string(), "", "", "", 0, 0, 1));
    EXPECT_FALSE(fs::exists(tmp / "c.lnk"));
    // A folder that is missing: False.
    EXPECT_FALSE(link.CreateLink("d", (tmp / "no" / "d.lnk").string(), target, "", "", 0, 0, 1));
}

TEST(ShellLinkFaults, AShortcutIsOldOrNew) {
    kvr::test::TempDir dir;
    const std::string file = (dir / "site.gpf.lnk").string();
    kvr::test::checkSaveUnderFaults(
        {dir.path(), {"site.gpf.lnk"}, true,
         [&] { ASSERT_TRUE(cShellLinkA().CreateLink("old", file, "/old/site.gpf", "", "", 0, 0, 1)); },
         [&] { return cShellLinkA().CreateLink("new", file, "/new/site.gpf", "", "", 0, 0, 1); }});
}
