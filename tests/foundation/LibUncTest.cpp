#include <gtest/gtest.h>

#include "Lib_UNC.h"

namespace {

void mapZ(const std::string& share) {
    Lib_UNC::setDriveTable({{"C:\\", false, ""}, {"Z:\\", true, share}});
}

TEST(LibUnc, ConvertsMappedSharesAndReducesFilesToTheirFolder) {
    mapZ("\\\\Server\\Data");
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"\\\\Server\\Data\\Jobs\\Site\\a.gpf", "z:\\jobs\\site"},
        {"C:\\Jobs\\Site\\Model.GPF", "C:\\Jobs\\Site"},
        {"C:\\Jobs\\Site", "C:\\Jobs\\Site"},
        {"\\\\Other\\Share\\a.gpf", "\\\\Other\\Share"},
        {"model.gpf", ""},
        {"C:", "C:"},
        {"/home/me/jobs/site/a.gpf", "/home/me/jobs/site"},
        {"//Server/Data/Jobs/b.gpf", "z:\\jobs"},
    };
    for (const Case& c : cases) EXPECT_EQ(Lib_UNC::ContvertFromUNC(c.in), c.out) << c.in;
}

TEST(LibUnc, AShareNameThatOnlyBeginsThePathIsLowerCasedButNotReplaced) {
    mapZ("\\\\server\\data");
    EXPECT_EQ(Lib_UNC::ContvertFromUNC("\\\\server\\database\\x.txt"), "\\\\server\\database");
}

TEST(LibUnc, FindMappedDriveAnswersTheRootAndTheShare) {
    mapZ("\\\\Server\\Data");
    std::string remote = "kept";
    EXPECT_EQ(Lib_UNC::findMappedDrive("\\\\server\\data\\x", remote), "Z:\\");
    EXPECT_EQ(remote, "\\\\Server\\Data");
    remote = "kept";
    EXPECT_EQ(Lib_UNC::findMappedDrive("\\\\elsewhere\\x", remote), "");
    EXPECT_EQ(remote, "kept");
    EXPECT_EQ(Lib_UNC::findMappedDrive("C:\\local", remote), "C:\\local");
    EXPECT_EQ(remote, "");
}

TEST(LibUnc, ADriveWithoutAReadableShareIsPassedOver) {
    Lib_UNC::setDriveTable({{"Y:\\", true, ""}, {"Z:\\", true, "\\\\Server\\Data"}});
    EXPECT_EQ(Lib_UNC::ContvertFromUNC("\\\\Server\\Data\\a\\b.gpf"), "z:\\a");
}

TEST(LibUnc, AllTwentySixLettersDoNotFitTheDriveList) {
    std::vector<Lib_UNC::DriveEntry> drives;
    for (char c = 'A'; c <= 'Z'; ++c) drives.push_back({std::string(1, c) + ":\\", c == 'Z', "\\\\Server\\Data"});
    Lib_UNC::setDriveTable(drives);
    EXPECT_EQ(Lib_UNC::getDriveRoots(), "");
    EXPECT_EQ(Lib_UNC::ContvertFromUNC("\\\\Server\\Data\\a\\b.gpf"), "\\\\Server\\Data\\a");
    drives.pop_back();
    drives.back() = {"Y:\\", true, "\\\\Server\\Data"};
    Lib_UNC::setDriveTable(drives);
    EXPECT_EQ(Lib_UNC::ContvertFromUNC("\\\\Server\\Data\\a\\b.gpf"), "y:\\a");
}

}  // namespace
