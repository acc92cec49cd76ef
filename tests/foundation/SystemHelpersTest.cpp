#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "LIB_API_System.h"
#include "TestSupport.h"

namespace {

// Points the temporary folder at a folder of the test while it lives.
class TempFolderOverride {
public:
    explicit TempFolderOverride(const std::string& folder) {
        if (const char* old = std::getenv("TMPDIR")) old_ = old;
        setenv("TMPDIR", folder.c_str(), 1);
    }
    ~TempFolderOverride() {
        if (old_.empty())
            unsetenv("TMPDIR");
        else
            setenv("TMPDIR", old_.c_str(), 1);
    }

private:
    std::string old_;
};

}  // namespace

TEST(TempFileName, UniqueZeroMakesANewEmptyFileOtherwiseOnlyTheName) {
    kvr::test::TempDir dir;
    TempFolderOverride tmp(dir.str());
    namespace fs = std::filesystem;

    std::string first, second;
    const uint32_t n1 = LIB_API::getTempFileName("DATA", 0, first);
    const uint32_t n2 = LIB_API::getTempFileName("DAT", 0, second);
    ASSERT_NE(n1, 0u);
    ASSERT_NE(n2, 0u);
    EXPECT_NE(first, second);
    for (const auto& [name, n] : {std::pair{first, n1}, std::pair{second, n2}}) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "%X", n);
        EXPECT_EQ(name, dir.str() + "/DAT" + hex + ".TMP");
        EXPECT_TRUE(fs::exists(name));
        EXPECT_EQ(fs::file_size(name), 0u);
    }

    std::string named;
    EXPECT_EQ(LIB_API::getTempFileName("kv", 0x1A2B, named), 0x1A2Bu);
    EXPECT_EQ(named, dir.str() + "/kv1A2B.TMP");
    EXPECT_FALSE(fs::exists(named));

    EXPECT_EQ(LIB_API::getPlatformId(), 2);
    EXPECT_TRUE(LIB_API::isWindowsNT());
}
