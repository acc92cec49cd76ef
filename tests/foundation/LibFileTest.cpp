#include <gtest/gtest.h>

#include <filesystem>

#include "LIB_FILE.h"
#include "TestSupport.h"

namespace {

TEST(LibFileSplitPath, TakesThePathApart) {
    struct Case {
        const char *path, *base, *outer, *inner, *name, *ext;
    } cases[] = {
        {"C:\\jobs\\road\\models\\ground.gpf", "C:\\jobs", "road", "models", "ground", "gpf"},
        {"C:\\ground.gpf", "", "", "C:", "ground", "gpf"},
        {"ground.tar.gz", "", "", "", "ground", "tar.gz"},
        {"/home/me/jobs/road/models/ground.gpf", "/home/me/jobs", "road", "models", "ground", "gpf"},
        {"a\\b", "", "", "a", "b", ""},
    };
    for (const Case& c : cases) {
        std::string base, outer, inner, name, ext;
        LIB_FILE::splitPath(c.path, base, outer, inner, name, ext);
        EXPECT_EQ(base, c.base) << c.path;
        EXPECT_EQ(outer, c.outer) << c.path;
        EXPECT_EQ(inner, c.inner) << c.path;
        EXPECT_EQ(name, c.name) << c.path;
        EXPECT_EQ(ext, c.ext) << c.path;
    }
}

TEST(LibFileExists, OnlyOrdinaryFilesCount) {
    kvr::test::TempDir tmp;
    kvr::test::writeBytes(tmp / "Site.GPF", "x");
    kvr::test::writeBytes(tmp / ".hidden", "x");
    std::filesystem::create_directories(tmp / "folder");
    EXPECT_TRUE(LIB_FILE::fileExists(tmp.str() + "/site.gpf"));
    EXPECT_TRUE(LIB_FILE::fileExists(tmp.str() + "/*.gpf"));
    EXPECT_FALSE(LIB_FILE::fileExists(tmp.str() + "/folder"));
    EXPECT_FALSE(LIB_FILE::fileExists(tmp.str() + "/.hidden"));
    EXPECT_FALSE(LIB_FILE::fileExists("Q:\\nowhere\\a.gpf"));
    EXPECT_FALSE(LIB_FILE::fileExists(""));
}

}  // namespace
