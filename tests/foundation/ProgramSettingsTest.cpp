#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "JobSettings.h"
#include "JobSettingsReader.h"
#include "KnownFolders.h"
#include "Lib_BrowseFolders.h"
#include "ProgramSettings.h"
#include "RegistryStore.h"
#include "RtText.h"
#include "TestSupport.h"
#include "cRegistry.h"

namespace fs = std::filesystem;
using kvr::test::TempDir;
using kvr::test::writeBytes;

namespace {

// A configuration, documents and data folder of the test's own, with a
// support folder and a job folder beside them.
class ProgramSettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* var : {"KVR_CONFIG_DIR", "XDG_DOCUMENTS_DIR", "XDG_DATA_HOME"}) {
            const char* old = std::getenv(var);
            saved_.push_back({var, old ? std::optional<std::string>(old) : std::nullopt});
        }
        for (const char* sub : {"config", "docs", "data", "Support", "Jobs/Bridge A1"})
            fs::create_directories(tmp / sub);
        setenv("KVR_CONFIG_DIR", (tmp / "config").c_str(), 1);
        setenv("XDG_DOCUMENTS_DIR", (tmp / "docs").c_str(), 1);
        setenv("XDG_DATA_HOME", (tmp / "data").c_str(), 1);
    }
    void TearDown() override {
        kvr::setJobHistoryLoader(nullptr);
        for (const auto& [var, value] : saved_) {
            if (value)
                setenv(var.c_str(), value->c_str(), 1);
            else
                unsetenv(var.c_str());
        }
    }

    static void setInstallation(const std::string& name, const RegistryValue& value) {
        cRegistry reg;
        reg.setValueEx(kvr::reg::HKEY_LOCAL_MACHINE, Lib_Browse::InstallationKey, name,
                       value.kind() == RegistryValue::Kind::Text ? kvr::reg::REG_SZ : kvr::reg::REG_DWORD, {}, value);
    }

    std::string support() const { return (tmp / "Support").string(); }
    std::string job() const { return (tmp / "Jobs" / "Bridge A1").string(); }

    TempDir tmp;

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

}  // namespace

TEST_F(ProgramSettingsTest, ReadsContractJobAndTheJobsSettings) {
    setInstallation("Support Path", support());
    // The job is recorded in capitals and with a trailing backslash.
    writeBytes(tmp / "Support" / "kvr.ini",
               "[when last seen]\r\ncontract=A1\r\noperator=J Smith\r\n"
               "[jobs]\r\nA1=" + kvr::rt::UCase(job()) + "\\\r\n"
               "[settings]\r\nsavesettings=0\r\nscale factor=0.9996\r\nbearing=2\r\n");
    writeBytes(tmp / "Jobs" / "Bridge A1" / "A1.ini",
               "[settings]\r\nscale factor=0\r\nbearing=1\r\nxfall interpollate=0\r\n"
               "Def Psion=Field\r\nDef Coord=Survey Points\r\nDef Geod=Geod\r\n");
    std::vector<std::string> historyLoadedFor;
    kvr::setJobHistoryLoader([&] { historyLoadedFor.push_back(kvr::JobFolder); });
    kvr::LastOpenFolder = "somewhere";
    // Hidden files of a save that a process which no longer runs left in the
    // job folder: gone once the program has started.
    const pid_t gone = ::fork();
    if (gone == 0) ::_exit(0);
    ASSERT_GT(gone, 0);
    ::waitpid(gone, nullptr, 0);
    const std::string pid = std::to_string(gone);
    writeBytes(tmp / "Jobs" / "Bridge A1" / (".kvr-aside-" + pid + "-0123456789abcdef-0-site.CAD"), "old cache");
    writeBytes(tmp / "Jobs" / "Bridge A1" / (".kvr-commit-" + pid + "-0123456789abcdef-Ab12Cd"), "KVR COMMIT 1\n");

    LIB_API::readProgramSettings();

    for (const auto& e : fs::directory_iterator(tmp / "Jobs" / "Bridge A1"))
        EXPECT_NE(e.path().filename().string().rfind(".kvr-", 0), 0u) << e.path();

    EXPECT_EQ(kvr::ProgramFolder, support() + "/");
    EXPECT_EQ(kvr::ContractName, "A1");
    EXPECT_EQ(kvr::OperatorName, "J Smith");
    // Read lower-cased, the existing folder is then spelt as on disk, so
    // every path built from it reaches the job's files.
    EXPECT_EQ(kvr::JobFolder, job());
    EXPECT_TRUE(kvr::hasJob());
    EXPECT_FALSE(kvr::SaveSettings);
    EXPECT_DOUBLE_EQ(kvr::ScaleFactor, 0.9996);        // 0 in the job: taken from kvr.ini
    EXPECT_DOUBLE_EQ(kvr::StringScaleFactor, 0.9996);  // missing in both: the scale factor
    EXPECT_EQ(kvr::BearingFormat, 1);
    EXPECT_EQ(kvr::CrossfallInterpolation, 0);
    EXPECT_EQ(kvr::ObservationFolderName, "Field");
    EXPECT_EQ(kvr::CoordFolderName, "Survey Points");
    EXPECT_EQ(kvr::GeodFolderName, "Geod");
    EXPECT_EQ(kvr::JobFileName, "A1");
    EXPECT_EQ(kvr::jobSettingsFile(), kvr::JobFolder + "/A1.ini");
    EXPECT_EQ(kvr::LastOpenFolder, "");
    EXPECT_EQ(historyLoadedFor, std::vector<std::string>{kvr::JobFolder});
}

TEST_F(ProgramSettingsTest, EmptyKvrIniGivesNotFoundAndNoJob) {
    setInstallation("Support Path", support());
    writeBytes(tmp / "Support" / "kvr.ini", "");
    LIB_API::readProgramSettings();
    EXPECT_EQ(kvr::ContractName, "Not Found");
    EXPECT_EQ(kvr::OperatorName, "Not Found");
    EXPECT_EQ(kvr::JobFolder, "not found");
    EXPECT_TRUE(kvr::SaveSettings);
    EXPECT_FALSE(kvr::hasJob());
    EXPECT_DOUBLE_EQ(kvr::ScaleFactor, 1.0);
    EXPECT_DOUBLE_EQ(kvr::StringScaleFactor, 1.0);
    EXPECT_EQ(kvr::BearingFormat, 0);
    EXPECT_EQ(kvr::CrossfallInterpolation, 1);
    EXPECT_EQ(kvr::ObservationFolderName, "Psion");
    EXPECT_EQ(kvr::CoordFolderName, "Coord");
    EXPECT_EQ(kvr::GeodFolderName, "");
}

TEST_F(ProgramSettingsTest, AJobFolderThatDoesNotExistIsNoJob) {
    setInstallation("Support Path", support());
    writeBytes(tmp / "Support" / "kvr.ini",
               "[when last seen]\r\ncontract=Gone\r\n[jobs]\r\nGone=" + (tmp / "Jobs" / "Gone").string() + "\r\n");
    LIB_API::readProgramSettings();
    EXPECT_EQ(kvr::JobFolder, kvr::rt::LCase((tmp / "Jobs" / "Gone").string()));
    EXPECT_FALSE(kvr::hasJob());
    EXPECT_FALSE(fs::exists(tmp / "Jobs" / "Gone"));
    kvr::JobFolder.clear();
    EXPECT_FALSE(kvr::hasJob());
}

TEST_F(ProgramSettingsTest, JobSettingValuesAndTheirFallbacks) {
    kvr::ProgramFolder = support() + "/";
    kvr::JobFolder = job() + "/";
    kvr::ContractName = "A1";
    const fs::path jobFile = tmp / "Jobs" / "Bridge A1" / "A1.ini";
    struct Case {
        std::string value;
        int16_t crossfall;
    };
    const Case crossfalls[] = {{"0", 0}, {"1", 1}, {"2", 1}, {"-1", 1}, {"0.4", 0}, {"0.5", 0}, {"1.5", 1},
                               {"", 1},  {"Not Found", 1}, {"abc", 0}, {"99999", 1}};
    for (const Case& c : crossfalls) {
        writeBytes(jobFile, "[settings]\r\nxfall interpollate=" + c.value + "\r\n");
        CM_MENU::readJobSettings();
        EXPECT_EQ(kvr::CrossfallInterpolation, c.crossfall) << "xfall " << c.value;
    }
    EXPECT_EQ(kvr::JobFolder, job());  // one trailing separator dropped

    // "bearing" never comes from kvr.ini; values that are no numbers read as 0.
    writeBytes(tmp / "Support" / "kvr.ini", "[settings]\r\nbearing=2\r\nscale factor=0.9996\r\nstring scale factor=1.5\r\n");
    writeBytes(jobFile, "[settings]\r\nscale factor=abc\r\nstring scale factor=1E999\r\nDef Psion=NOT FOUND\r\n"
                        "Def Coord=\r\n");
    CM_MENU::readJobSettings();
    EXPECT_EQ(kvr::BearingFormat, 0);
    EXPECT_DOUBLE_EQ(kvr::ScaleFactor, 0.9996);
    EXPECT_DOUBLE_EQ(kvr::StringScaleFactor, 1.5);
    EXPECT_EQ(kvr::ObservationFolderName, "Psion");
    EXPECT_EQ(kvr::CoordFolderName, "Coord");

    // No settings anywhere.
    fs::remove(jobFile);
    fs::remove(tmp / "Support" / "kvr.ini");
    CM_MENU::readJobSettings();
    EXPECT_DOUBLE_EQ(kvr::ScaleFactor, 1.0);
    EXPECT_DOUBLE_EQ(kvr::StringScaleFactor, 1.0);
    EXPECT_EQ(kvr::BearingFormat, 0);
}

TEST_F(ProgramSettingsTest, CommandLineJobFindsItsContractBeforeReadingItsFile) {
    setInstallation("Support Path", support());
    writeBytes(tmp / "Support" / "kvr.ini",
               "[when last seen]\r\ncontract=Other\r\n[jobs]\r\nOther=/somewhere/else\r\nB2=" + job() + "\r\n");
    writeBytes(tmp / "Jobs" / "Bridge A1" / "b2.INI", "[settings]\r\nscale factor=0.5\r\n");
    kvr::openCommandLineJob(job() + "/");
    EXPECT_EQ(kvr::JobFolder, job());
    EXPECT_EQ(kvr::ContractName, "B2");
    EXPECT_EQ(kvr::JobFileName, "B2");
    EXPECT_DOUBLE_EQ(kvr::ScaleFactor, 0.5);
    EXPECT_TRUE(kvr::test::ui().shown().empty());
}

// A job folder named in another letter case than on disk (in capitals on
// the command line, lower-cased from "kvr.ini") is the folder on disk: its
// settings file is read there and nothing new appears beside it.
TEST_F(ProgramSettingsTest, AJobFolderNamedInAnotherCaseIsTheFolderOnDisk) {
    setInstallation("Support Path", support());
    writeBytes(tmp / "Support" / "kvr.ini",
               "[when last seen]\r\ncontract=B2\r\n[jobs]\r\nB2=" + job() + "\r\n");
    writeBytes(tmp / "Jobs" / "Bridge A1" / "B2.ini", "[settings]\r\nscale factor=0.5\r\n");
    const std::string capitals = (tmp / "JOBS" / "BRIDGE A1").string();
    kvr::openCommandLineJob(capitals);
    EXPECT_EQ(kvr::JobFolder, job());
    EXPECT_EQ(kvr::ContractName, "B2");
    EXPECT_DOUBLE_EQ(kvr::ScaleFactor, 0.5);
    kvr::ScaleFactor = 1;
    LIB_API::readProgramSettings();
    EXPECT_EQ(kvr::JobFolder, job());
    EXPECT_EQ(kvr::jobSettingsFile(), job() + "/B2.ini");
    EXPECT_DOUBLE_EQ(kvr::ScaleFactor, 0.5);
    EXPECT_TRUE(kvr::test::ui().shown().empty());
    size_t entries = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(tmp / "Jobs")) ++entries;
    EXPECT_EQ(entries, 1u);
}

TEST_F(ProgramSettingsTest, CommandLineJobUnknownToKvrIniIsNamedAfterItsFolder) {
    setInstallation("Support Path", support());
    kvr::openCommandLineJob(job());
    EXPECT_EQ(kvr::ContractName, "Bridge A1");
    EXPECT_EQ(kvr::jobSettingsFile(), job() + "/Bridge A1.ini");
    ASSERT_EQ(kvr::test::ui().shown().size(), 1u);
    EXPECT_NE(kvr::test::ui().shown()[0].text.find(job() + "/Bridge A1.ini"), std::string::npos);
    EXPECT_DOUBLE_EQ(kvr::ScaleFactor, 1.0);
    EXPECT_FALSE(fs::exists(tmp / "Jobs" / "Bridge A1" / "Bridge A1.ini"));
}

TEST_F(ProgramSettingsTest, SupportFolderFromTheRegistryOrTheKnownFolders) {
    const std::string own = kvr::folders::programDir().string() + "/";
    // No installation key: the documents folder, never created here.
    EXPECT_EQ(Lib_Browse::Return_SysPath(), (tmp / "docs").string() + "/VOR Ozizuzi/");
    EXPECT_EQ(Lib_Browse::Return_SupportPath(), (tmp / "docs").string() + "/VOR Ozizuzi");
    EXPECT_FALSE(fs::exists(tmp / "docs" / "VOR Ozizuzi"));

    setInstallation("ALLUSERS", int32_t{1});
    EXPECT_EQ(Lib_Browse::Return_SysPath(), (tmp / "data").string() + "/VOR Ozizuzi/");
    setInstallation("ALLUSERS", "False");
    EXPECT_EQ(Lib_Browse::Return_SysPath(), (tmp / "docs").string() + "/VOR Ozizuzi/");

    setInstallation("Support Path", (tmp / "Missing").string());
    EXPECT_EQ(Lib_Browse::Return_SysPath(), own);
    setInstallation("Support Path", "C:\\KVR\\Support");
    EXPECT_EQ(Lib_Browse::Return_SysPath(), own);
    EXPECT_EQ(Lib_Browse::Return_SupportPath(), (tmp / "docs").string() + "/VOR Ozizuzi");

    setInstallation("Support Path", support());
    EXPECT_EQ(Lib_Browse::Return_SysPath(), support() + "/");
    EXPECT_EQ(Lib_Browse::Return_SupportPath(), support() + "/");
    EXPECT_TRUE(kvr::test::ui().shown().empty());
}

TEST_F(ProgramSettingsTest, AnAllUsersFlagThatIsNoFlagIsReported) {
    setInstallation("ALLUSERS", "perhaps");
    EXPECT_EQ(Lib_Browse::Return_SysPath(), "");
    ASSERT_EQ(kvr::test::ui().shown().size(), 1u);
    EXPECT_EQ(kvr::test::ui().shown()[0].title, "Error in Return_SysPath");

    // readProgramSettings shows the same box and goes on without a support folder.
    kvr::ProgramFolder = "old";
    LIB_API::readProgramSettings();
    EXPECT_EQ(kvr::ProgramFolder, "");
    EXPECT_EQ(kvr::test::ui().shown().size(), 2u);
}

TEST_F(ProgramSettingsTest, TextureFolder) {
    kvr::ProgramFolder = support() + "/";
    EXPECT_EQ(Lib_Browse::getTexturePath(false), support() + "/Textures");
    EXPECT_FALSE(fs::exists(tmp / "Support" / "Textures"));
    EXPECT_EQ(Lib_Browse::getTexturePath(true), support() + "/Textures");
    EXPECT_TRUE(fs::is_directory(tmp / "Support" / "Textures"));

    for (const char* empty : {"", "NOT FOUND"}) {
        writeBytes(tmp / "Support" / "render.ini", std::string("[TexturePath]\r\nTexturePath=") + empty + "\r\n");
        EXPECT_EQ(Lib_Browse::getTexturePath(false), support() + "/Textures");
    }
    writeBytes(tmp / "Support" / "render.ini", "[TexturePath]\r\nTexturePath=/srv/pictures\r\n");
    EXPECT_EQ(Lib_Browse::getTexturePath(true), "/srv/pictures");
}
