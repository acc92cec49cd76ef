#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "FILEOPS.h"
#include "Lib_Browse.h"
#include "TestSupport.h"

using kvr::test::TempDir;
using kvr::test::writeBytes;
namespace fs = std::filesystem;

TEST(FILEOPS, PathTexts) {
    const struct {
        std::string in, withSeparator, fileName;
    } cases[] = {
        {"/data/job", "/data/job/", "job"},
        {"/data/job/", "/data/job/", ""},
        {"C:\\Data", "C:\\Data/", "Data"},
        {"C:\\Data\\", "C:\\Data\\", ""},
        {"C:\\A\\b.gpf", "C:\\A\\b.gpf/", "b.gpf"},
        {"b.gpf", "b.gpf/", "b.gpf"},
        {"", "", ""},
        {std::string(4096, 'a'), std::string(4096, 'a'), std::string(4096, 'a')},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FILEOPS::addBackslash(c.in), c.withSeparator) << c.in;
        EXPECT_EQ(FILEOPS::getFileNameOnly(c.in), c.fileName) << c.in;
        EXPECT_EQ(FILEOPS::stripFolderPath(c.in), c.fileName) << c.in;
    }
    EXPECT_EQ(FILEOPS::addBackslash(std::string(4095, 'a')), std::string(4095, 'a') + "/");
}

TEST(FILEOPS, ExistenceTestsTellFilesFromFolders) {
    TempDir tmp;
    fs::create_directories(tmp / "Data" / "Sub");
    writeBytes(tmp / "Data" / "Site.GPF", "x");
    const std::string data = tmp.str() + "\\DATA";
    const struct {
        std::string path;
        bool file, folder;
    } cases[] = {
        {data, false, true},
        {data + "\\", false, true},
        {data + "/sub", false, true},
        {data + "\\site.gpf", true, false},
        {data + "\\*.gpf", true, false},
        {data + "\\*.tri", false, false},
        {data + "\\*", true, true},
        {data + "\\s*", true, true},
        {data + "\\..", false, false},
        {data + "\\missing", false, false},
        {"C:\\Data", false, false},
        {"", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Lib_Browse::doesFileExist(c.path), c.file) << c.path;
        EXPECT_EQ(Lib_Browse::doesFolderExist(c.path), c.folder) << c.path;
        EXPECT_EQ(FILEOPS::dirExists(c.path), c.folder) << c.path;
    }
}

TEST(Lib_Browse, SpecialFoldersAreTheCurrentUsersOwn) {
    const std::string docs = std::getenv("XDG_DOCUMENTS_DIR");
    const std::string data = std::getenv("XDG_DATA_HOME");
    EXPECT_EQ(Lib_Browse::getShellFolderPath(0, Lib_Browse::CSIDL_PERSONAL, 1), docs);
    EXPECT_EQ(Lib_Browse::getShellFolderPath(0, Lib_Browse::CSIDL_PERSONAL, 0), docs);
    EXPECT_EQ(Lib_Browse::getShellFolderPath(0, Lib_Browse::CSIDL_COMMON_APPDATA, 0), data);
    EXPECT_EQ(Lib_Browse::getShellFolderPath(0, Lib_Browse::CSIDL_PROGRAM_FILES_COMMON, 0), data);
    EXPECT_EQ(Lib_Browse::getSpecialFolderPath(Lib_Browse::CSIDL_MYDOCUMENTS), docs);
    EXPECT_EQ(Lib_Browse::getSpecialFolderPath(Lib_Browse::CSIDL_APPDATA), data);
    const char* desktop = std::getenv("XDG_DESKTOP_DIR");
    EXPECT_EQ(Lib_Browse::getSpecialFolderPath(Lib_Browse::CSIDL_DESKTOP),
              desktop && *desktop ? std::string(desktop) : (fs::path(std::getenv("HOME")) / "Desktop").string());
    EXPECT_EQ(Lib_Browse::getShellFolderPath(0, 999, 0), "");
    EXPECT_EQ(Lib_Browse::getSpecialFolderPath(999), "");
}
