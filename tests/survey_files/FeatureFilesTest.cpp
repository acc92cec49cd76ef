#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "FEATIO.h"
#include "Interaction.h"
#include "JobSettings.h"
#include "LIB_API.h"
#include "ProgramSettings.h"
#include "RenderEngineFeatureFiles.h"
#include "SaveFaults.h"
#include "TestSupport.h"

namespace fs = std::filesystem;
using kvr::test::readBytes;
using kvr::test::TempDir;
using kvr::test::writeBytes;

namespace {

// The built-in features list as it must be written, byte for byte.
const std::string DefaultList =
    "40\r\n"
    "\"#CONTOUR\",2,6,\"SOLID\",-1\r\n"
    "\"#TRIANGLE\",3,1,\"SOLID\",-1\r\n"
    "\"#POINTS\",1,12,\"POINT\",-1\r\n"
    "\"#GRID\",3,1,\"SOLID\",-1\r\n"
    "\"#TITLE\",1,15,\"\",-1\r\n"
    "\"#KVR\",4,0,\"\",-1\r\n"
    "\"#BREAKLINE\",0,15,\"-SOLID\",-1\r\n"
    "\"TP\",1,14,\".TELEPOLE\",-1\r\n"
    "\"SQ\",1,7,\".SQUARE\",-1\r\n"
    "\"PINE\",3,2,\".PINE\",-1\r\n"
    "\"OAK\",3,2,\".OAK\",-1\r\n"
    "\"S\",2,12,\".SPOT\",-1\r\n"
    "\"SH\",2,7,\".SPOTHEIGHT\",-1\r\n"
    "\"REED\",3,2,\".REED\",-1\r\n"
    "\"PAS\",3,2,\".PASTURE\",-1\r\n"
    "\"BOULD\",1,7,\".BOULDER\",-1\r\n"
    "\"TRIG\",1,3,\".TRIGPOINT\",-1\r\n"
    "\"MAR\",3,1,\".MARSH\",-1\r\n"
    "\"T\",3,2,\".TREE\",-1\r\n"
    "\"C\",1,7,\".CIRCLE\",-1\r\n"
    "\"P\",1,7,\".POINT\",-1\r\n"
    "\"GRAV1\",1,7,\"-GRAVEL1\",-1\r\n"
    "\"GRAV2\",1,7,\"-GRAVEL2\",-1\r\n"
    "\"MAS1\",1,7,\"-MASONARY1\",-1\r\n"
    "\"MAS2\",1,7,\"-MASONARY2\",-1\r\n"
    "\"F\",2,5,\"-FENCE\",-1\r\n"
    "\"F1\",2,5,\"-FENCE\",-1\r\n"
    "\"CL\",1,7,\"-DOTDASH\",-1\r\n"
    "\"DOT\",1,7,\"-DOT\",-1\r\n"
    "\"LD\",1,11,\"-DASH\",-1\r\n"
    "\"LD1\",1,11,\"-DASH\",-1\r\n"
    "\"DL\",1,1,\"-THIN\",-1\r\n"
    "\"B\",1,7,\"-SOLID\",-1\r\n"
    "\"H1\",3,2,\"-HEDGE1\",-1\r\n"
    "\"H2\",3,2,\"-HEDGE2\",-1\r\n"
    "\"BBL\",1,7,\"-STEEP2\",-1\r\n"
    "\"BBR\",1,7,\"-STEEP1\",-1\r\n"
    "\"CLFL\",1,7,\"-CLIFF2\",-1\r\n"
    "\"CLFR\",1,7,\"-CLIFF1\",-1\r\n"
    "\"ARF\",1,7,\"-ARROW2\",-1\r\n"
    "3\r\n"
    "\"BRK\",\"\",-1\r\n"
    "\"BRKL\",\"CONLEFT\",-1\r\n"
    "\"BRKR\",\"CONRIGHT\",-1\r\n";

// Every file below a folder, as paths relative to it.
std::vector<std::string> filesBelow(const fs::path& root) {
    std::vector<std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(root))
        if (e.is_regular_file()) out.push_back(fs::relative(e.path(), root).string());
    std::sort(out.begin(), out.end());
    return out;
}

// A support folder and a job folder "Job" with its coordinate folder name
// "Coord" and the contract "A1"; each route adds what it needs.
class FindFeatureFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(support);
        fs::create_directories(jobDir);
        kvr::ProgramFolder = support.string() + "/";
        kvr::JobFolder = jobDir.string();
        kvr::ContractName = "A1";
        kvr::JobFileName = "A1";
        kvr::CoordFolderName = "Coord";
    }

    void put(const fs::path& file, const std::string& text = "x") {
        fs::create_directories(file.parent_path());
        writeBytes(file, text);
    }

    struct Found {
        std::string definitions, features, list;
    };
    Found find(const std::string& presentation = "") {
        Found f;
        RenderEngine::FindFeatureFiles(presentation, f.definitions, f.features, f.list);
        return f;
    }

    std::vector<std::string> messages() const {
        std::vector<std::string> out;
        for (const auto& s : kvr::test::ui().shown()) out.push_back(s.text);
        return out;
    }

    TempDir tmp;
    const fs::path support = tmp / "Support";
    const fs::path jobDir = tmp / "Job";
    const std::string sup = support.string() + "/";
    const std::string coord = jobDir.string() + "/Coord";
};

}  // namespace

TEST_F(FindFeatureFilesTest, PresentationFileNamesBothFiles) {
    put(tmp / "Lib" / "Symbols.dat");
    put(tmp / "Lib" / "Codes.ini");
    put(jobDir / "Site.prs", "[Features]\r\nFeatures Definitions=" + (tmp / "Lib" / "Symbols.dat").string() +
                                 "\r\nFeatures File=" + (tmp / "Lib" / "Codes.ini").string() + "\r\n");
    // Settings that would give other answers.
    put(jobDir / "A1.ini", "[settings]\r\nFeature Definitions=" + sup + "Other.dat\r\n");
    put(support / "Other.dat");
    const Found f = find((jobDir / "Site.prs").string());
    EXPECT_EQ(f.definitions, (tmp / "Lib" / "Symbols.dat").string());
    EXPECT_EQ(f.features, (tmp / "Lib" / "Codes.ini").string());
    EXPECT_EQ(f.list, coord + "/FEATURES.DAT");
    EXPECT_TRUE(messages().empty());
    EXPECT_FALSE(fs::exists(support / "QUORVEL.INI"));
}

TEST_F(FindFeatureFilesTest, PresentationNamesThatLeadNowhereFallBack) {
    put(support / "FEATDATA.DAT");
    put(support / "FEATURES.INI");
    put(jobDir / "Site.prs", "[Features]\r\nFeatures Definitions=C:\\KVR\\FEATDATA.DAT\r\n"
                             "Features File=" + (tmp / "Lib" / "*.ini").string() + "\r\n");
    put(tmp / "Lib" / "codes.ini");
    const Found f = find((jobDir / "Site.prs").string());
    EXPECT_EQ(f.definitions, sup + "FEATDATA.DAT");
    EXPECT_EQ(f.features, sup + "FEATURES.INI");
    EXPECT_TRUE(messages().empty());
    EXPECT_TRUE(filesBelow(jobDir) == std::vector<std::string>{"Site.prs"});
}

TEST_F(FindFeatureFilesTest, SettingsFilesInTheirOrder) {
    put(support / "Job.dat");
    put(support / "Quorvel.dat");
    put(support / "Kvr.dat");
    put(support / "Codes.ini");
    put(support / "QUORVEL.ini", "[Features]\r\nFeature Definitions=" + sup + "Quorvel.dat\r\nFeatures file=" + sup +
                                     "Codes.ini\r\n");
    put(support / "kvr.ini", "[settings]\r\nFeature Definitions=" + sup + "Kvr.dat\r\n");
    EXPECT_EQ(find().definitions, sup + "Quorvel.dat");
    EXPECT_EQ(find().features, sup + "Codes.ini");

    // The job's own settings file is the contract's file and comes first.
    put(jobDir / "a1.ini", "[settings]\r\nFeature Definitions=" + sup + "Job.dat\r\nFeatures File=" + sup +
                               "Missing.ini\r\n");
    const Found f = find();
    EXPECT_EQ(f.definitions, sup + "Job.dat");
    // A features file the settings name that is missing: the job's coordinate folder.
    put(jobDir / "Coord" / "features.ini");
    EXPECT_EQ(find().features, coord + "/FEATURES.INI");
    EXPECT_TRUE(messages().empty());
}

TEST_F(FindFeatureFilesTest, ProgramDefinitionsAreRecordedForTheNextSearch) {
    put(support / "FEATDATA.DAT");
    put(support / "FEATURES.INI");
    const std::string kvrIni = "; kept as it is\r\n[when last seen]\r\ncontract=A1\r\n\r\n[settings]\r\nsavesettings=0\r\n";
    put(support / "kvr.ini", kvrIni);
    const Found f = find();
    EXPECT_EQ(f.definitions, sup + "FEATDATA.DAT");
    EXPECT_EQ(f.features, sup + "FEATURES.INI");
    EXPECT_EQ(LIB_API::getIniString("Features", "Feature Definitions", sup + "QUORVEL.INI", "Not Found", 1024),
              sup + "FEATDATA.DAT");
    EXPECT_EQ(LIB_API::getIniString("settings", "Feature Definitions", sup + "kvr.ini", "Not Found", 1024),
              sup + "FEATDATA.DAT");
    EXPECT_EQ(readBytes(support / "kvr.ini"),
              "; kept as it is\r\n[when last seen]\r\ncontract=A1\r\n\r\n[settings]\r\nsavesettings=0\r\n"
              "Feature Definitions=" + sup + "FEATDATA.DAT\r\n");
    // Nothing was copied into the job, and the second search finds the same.
    EXPECT_TRUE(filesBelow(jobDir).empty());
    const Found again = find();
    EXPECT_EQ(again.definitions, f.definitions);
    EXPECT_EQ(filesBelow(support), (std::vector<std::string>{"FEATDATA.DAT", "FEATURES.INI", "QUORVEL.INI", "kvr.ini"}));
}

TEST_F(FindFeatureFilesTest, SpareDefinitionsInTheWorkingFolderAreCopied) {
    put(support / "FEATURES.INI");
    put(tmp / "Work" / "FeatData.Dat", "strokes");
    const fs::path old = fs::current_path();
    fs::current_path(tmp / "Work");
    const Found f = find();
    fs::current_path(old);
    EXPECT_EQ(f.definitions, sup + "FEATDATA.DAT");
    EXPECT_EQ(readBytes(support / "FEATDATA.DAT"), "strokes");
}

TEST_F(FindFeatureFilesTest, NoDefinitionsAnywhereIsToldOnceAndTheSearchGoesOn) {
    put(jobDir / "Coord" / "FEATURES.INI");
    const Found f = find();
    EXPECT_EQ(f.definitions, "");
    EXPECT_EQ(f.features, coord + "/FEATURES.INI");
    EXPECT_EQ(messages(), std::vector<std::string>{"Cannot find a copy of the Feature Definitions file."});
    EXPECT_EQ(kvr::test::ui().shown()[0].title, kvr::ui::ProgramTitle);
    EXPECT_FALSE(fs::exists(support / "QUORVEL.INI"));
}

TEST_F(FindFeatureFilesTest, ProgramListIsCopiedIntoANewCoordinateFolder) {
    put(support / "FEATDATA.DAT");
    put(support / "FEATURES.DAT", "the program's list");
    const Found f = find();
    EXPECT_EQ(f.features, sup + "FEATURES.INI");
    EXPECT_EQ(f.list, coord + "/FEATURES.DAT");
    EXPECT_EQ(readBytes(jobDir / "Coord" / "FEATURES.DAT"), "the program's list");
    EXPECT_TRUE(messages().empty());
}

TEST_F(FindFeatureFilesTest, JobWithoutAnyFeaturesFileGetsTheBuiltInList) {
    put(jobDir / "Coord" / "keep.gpf");
    const Found f = find();
    EXPECT_EQ(f.list, coord + "/FEATURES.DAT");
    EXPECT_EQ(f.features, coord + "/FEATURES.INI");
    EXPECT_EQ(readBytes(jobDir / "Coord" / "Features.Dat"), DefaultList);
    // Only the definitions message: the features list now exists.
    EXPECT_EQ(messages(), std::vector<std::string>{"Cannot find a copy of the Feature Definitions file."});
}

TEST_F(FindFeatureFilesTest, DefinitionsFileIsNeverTakenAsTheFeaturesList) {
    put(support / "FEATDATA.Dat", "symbol strokes");
    const Found f = find();
    EXPECT_EQ(f.definitions, sup + "FEATDATA.DAT");
    EXPECT_EQ(readBytes(jobDir / "Coord" / "Features.Dat"), DefaultList);
}

TEST_F(FindFeatureFilesTest, JobFolderEndingInTheCoordinateFolderHoldsItsOwnList) {
    kvr::JobFolder = (jobDir / "Coord").string();
    fs::create_directories(kvr::JobFolder);
    put(support / "FEATDATA.DAT");
    const Found f = find();
    EXPECT_EQ(f.list, kvr::JobFolder + "/FEATURES.DAT");
    EXPECT_EQ(readBytes(jobDir / "Coord" / "Features.Dat"), DefaultList);
    EXPECT_FALSE(fs::exists(jobDir / "Coord" / "Coord"));
}

TEST_F(FindFeatureFilesTest, OtherProgramFeaturesFileIsCopiedAsTheFeaturesFile) {
    put(support / "FEATDATA.DAT");
    put(support / "Features.old.ini", "older codes");
    const Found f = find();
    EXPECT_EQ(f.features, sup + "FEATURES.INI");
    EXPECT_EQ(readBytes(support / "FEATURES.INI"), "older codes");
    EXPECT_FALSE(fs::exists(jobDir / "Coord"));
}

TEST_F(FindFeatureFilesTest, FailedCopyIsReportedAndLeaveEndsTheSearch) {
    put(support / "FEATDATA.DAT");
    put(support / "FEATURES.DAT");
    put(jobDir / "Coord", "a file where the folder should be");
    kvr::test::ui().queueAnswer(kvr::ui::vbCancel);
    const Found f = find();
    ASSERT_EQ(kvr::test::ui().shown().size(), 1u);
    EXPECT_EQ(kvr::test::ui().shown()[0].title, "Error in unidentified routine.");
    EXPECT_EQ(f.list, coord + "/FEATURES.DAT");
    EXPECT_EQ(filesBelow(jobDir), std::vector<std::string>{"Coord"});
}

TEST_F(FindFeatureFilesTest, WithoutAJobNothingIsWrittenIntoAJobFolder) {
    const fs::path old = fs::current_path();
    fs::current_path(tmp.path());
    put(support / "FEATDATA.DAT");
    kvr::JobFolder = "not found";
    Found f = find();
    EXPECT_EQ(messages(), std::vector<std::string>{"Cannot find a copy of the Features file."});
    EXPECT_FALSE(fs::exists(tmp / "not found"));

    // The program folder's list serves where it lies.
    put(support / "FEATURES.DAT");
    f = find();
    EXPECT_EQ(f.list, sup + "FEATURES.DAT");

    // A job folder that does not exist is no job either.
    kvr::JobFolder = (tmp / "Gone").string();
    fs::remove(support / "FEATURES.DAT");
    f = find();
    fs::current_path(old);
    EXPECT_FALSE(fs::exists(tmp / "Gone"));
    EXPECT_EQ(filesBelow(tmp.path()), (std::vector<std::string>{"Support/FEATDATA.DAT", "Support/QUORVEL.INI",
                                                                "Support/kvr.ini"}));
}

TEST_F(FindFeatureFilesTest, CoordinateFolderNameLeadingOutOfTheJobIsNotWritten) {
    put(support / "FEATDATA.DAT");
    put(support / "FEATURES.DAT");
    kvr::CoordFolderName = "../Elsewhere";
    fs::create_directories(tmp / "Elsewhere");
    find();
    EXPECT_TRUE(filesBelow(tmp / "Elsewhere").empty());
    EXPECT_TRUE(filesBelow(jobDir).empty());
}

TEST(CreateDefaultFeaturesFile, LeavesAFolderWithAFeaturesFileAlone) {
    TempDir tmp;
    kvr::ProgramFolder = tmp.str() + "/Support/";
    fs::create_directories(tmp / "Support");
    writeBytes(tmp / "Support" / "FEATURES.INI", "program codes");
    for (const char* own : {"FEATURES.INI", "features.dat"}) {
        TempDir job;
        writeBytes(job / own, "mine");
        FEATIO::CreateDefaultFeaturesFile(job.str() + "/");
        EXPECT_EQ(filesBelow(job.path()), std::vector<std::string>{own});
    }
    // Otherwise the program's features file is copied.
    TempDir job;
    FEATIO::CreateDefaultFeaturesFile(job.str() + "/Coord/");
    EXPECT_EQ(readBytes(job / "Coord" / "Features.ini"), "program codes");
    EXPECT_FALSE(fs::exists(job / "Coord" / "Features.Dat"));
}

TEST(CreateDefaultFeaturesFile, AFolderThatCannotBeMadeIsReported) {
    TempDir tmp;
    kvr::ProgramFolder = tmp.str() + "/";
    kvr::test::ui().queueAnswer(kvr::ui::vbCancel);
    FEATIO::CreateDefaultFeaturesFile(tmp.str() + "/No/Parent/");
    ASSERT_EQ(kvr::test::ui().shown().size(), 1u);
    EXPECT_EQ(kvr::test::ui().shown()[0].title, "Error in Creating Features file");
    EXPECT_TRUE(filesBelow(tmp.path()).empty());
}

// Under a fault at every file call (SaveFaults.h) the built-in features list
// is whole or absent, and a failure is reported.
TEST(DosFeaturesSaveFaults, TheDosFeaturesFileIsOldOrNew) {
    TempDir support, job;
    kvr::ProgramFolder = support.str() + "/";
    kvr::test::checkSaveUnderFaults({job.path(), {"Features.Dat", "Features.ini"}, false, [] {}, [&] {
                                         const size_t shown = kvr::test::ui().shown().size();
                                         FEATIO::CreateDefaultFeaturesFile(job.str() + "/");
                                         return kvr::test::ui().shown().size() == shown;
                                     }});
}
