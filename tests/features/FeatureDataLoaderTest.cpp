/*
 * Tests the loading of feature definitions from a symbols file, a features INI file and a DOS
 * features file into symbol tables, point and line definition tables, an annotation list and a
 * layer list. The fixture sets the program folder to a temporary directory. It starts with counts
 * of 9 and 50 "old" annotations, so each test shows what ReadFeatureData resets. Cases cover which
 * features file is used, the quiet fallback when the INI file has no definitions, and the order
 * and wording of messages. A last test finds the files of a copied sample job with
 * FindFeatureFiles and checks that ReadProjectFeatureData leaves the program-wide tables sorted by
 * code.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "FEATIO.h"
#include "FeatureDataLoader.h"
#include "Interaction.h"
#include "JobSettings.h"
#include "ProgramSettings.h"
#include "RenderEngineFeatureFiles.h"
#include "TestSupport.h"

using namespace FeatFile;
using kvr::test::TempDir;
using kvr::test::writeBytes;
namespace fs = std::filesystem;

namespace {

// Three point codes, all using symbol ".S", which the Symbols text names.
const std::string ThreePoints = "[Points]\r\nA=.S,1,1,0,0,0,0,0,0,0,0\r\nB=.S,1,1,0,0,0,0,0,0,0,0\r\n"
                                "C=.S,1,1,0,0,0,0,0,0,0,0\r\n";
const std::string Symbols = "\".S\"\r\n1\r\n0,0,1,1\r\n";

class FeatureDataLoaderTest : public ::testing::Test {
protected:
    void SetUp() override { kvr::ProgramFolder = dir.str() + "/"; }
    std::string put(const std::string& name, const std::string& text) {
        writeBytes(dir / name, text);
        return (dir / name).string();
    }
    void load(const std::string& symbols, const std::string& features, const std::string& dos) {
        ReadFeatureData(symbols, features, dos, sym, points, pointCount, lines, lineCount, standard, standardLayers,
                        annotations, layers, layerCount);
    }
    std::vector<std::string> messages() const {
        std::vector<std::string> out;
        for (const auto& s : kvr::test::ui().shown()) out.push_back(s.text);
        return out;
    }
    TempDir dir;
    FeatureSymbolTables sym;
    PointFeatureDefTable points;
    LineFeatureDefTable lines;
    // The counts start non-zero so that a load that finds nothing must clear them.
    int pointCount = 9, lineCount = 9;  // left from an earlier load
    StandardSymbolSettings standard{};
    StandardSymbolLayers standardLayers{};
    std::vector<std::string> annotations = std::vector<std::string>(50, "old");
    FeatureLayerList layers = FeatureLayerList(101);
    int layerCount = 0;
};

TEST_F(FeatureDataLoaderTest, FeaturesFileWithDefinitionsLeavesTheDosFileUnread) {
    // The INI file has definitions, so the Z line of FEATURES.DAT is never read and the line count
    // stays 0.
    load(put("FEATDATA.DAT", Symbols), put("features.ini", ThreePoints), put("FEATURES.DAT", "1\r\nZ,1,1,-L\r\n0\r\n"));
    EXPECT_EQ(pointCount, 3);
    EXPECT_EQ(lineCount, 0);
    EXPECT_EQ(sym.lastfeat, 6);
    EXPECT_EQ(points.size(), 101u);
    EXPECT_EQ(annotations.size(), 11u);  // re-created with entries 0 to 10
    EXPECT_EQ(layerCount, 2);            // Miscellaneous and Symbols
    EXPECT_EQ(layers.size(), 3u);        // cut to entries 0 to the count
    EXPECT_TRUE(messages().empty());
}

TEST_F(FeatureDataLoaderTest, EmptyFeaturesFileFallsBackToTheDosFileQuietly) {
    // The job's built-in features list, as a job without any features file is given it.
    FEATIO::CreateDefaultFeaturesFile(dir.str() + "/");
    put("features.ini", "[Points]\r\n");
    // The INI file exists but holds only an empty [Points] section, so the definitions come from
    // the default DOS file with no message.
    load(put("FEATDATA.DAT", Symbols), (dir / "features.ini").string(), (dir / "Features.Dat").string());
    // 40 definition lines: 7 "#" codes skipped, 14 points, 19 lines; then 3 break lines.
    EXPECT_EQ(pointCount, 14);
    // 19 lines from the file plus the 3 break lines make 22.
    EXPECT_EQ(lineCount, 22);
    EXPECT_TRUE(messages().empty());
}

TEST_F(FeatureDataLoaderTest, MessagesComeInTheirOrderAndStaleCountsAreCleared) {
    // No symbols file name and neither features file exists; exactly two messages are expected,
    // the missing-file one first.
    load("", (dir / "features.ini").string(), (dir / "FEATURES.DAT").string());
    const auto m = messages();
    ASSERT_EQ(m.size(), 2u);
    EXPECT_EQ(m[0].rfind("Cannot find file ", 0), 0u);
    EXPECT_EQ(m[1], "No Features file found for this project.\r\nPlease create one or copy one from another project.");
    EXPECT_EQ(kvr::test::ui().shown()[1].title, kvr::ui::ProgramTitle);
    // Stale counts are cleared, the point table keeps 101 entries, and the layer list is cut to
    // entry 0.
    EXPECT_EQ(pointCount, 0);
    EXPECT_EQ(lineCount, 0);
    EXPECT_EQ(points.size(), 101u);
    EXPECT_EQ(layers.size(), 1u);
}

TEST_F(FeatureDataLoaderTest, NoDefinitionsInEitherFileIsToldAfterBothReaders) {
    // Both readers run before the single "No Features found" message is shown.
    load(put("FEATDATA.DAT", Symbols), put("features.ini", "[Other]\r\n"), put("FEATURES.DAT", "0\r\n0\r\n"));
    EXPECT_EQ(messages(), std::vector<std::string>{"No Features found in file."});
    EXPECT_EQ(pointCount + lineCount, 0);
}

TEST_F(FeatureDataLoaderTest, OnlyLineDefinitionsAreEnough) {
    // A line definition with no point definitions counts as found, and the DOS file is not read.
    load(put("FEATDATA.DAT", Symbols), put("features.ini", "[Lines]\r\nK=-SOLID,1,1,0,0,0,0,0,0,0,0\r\n"),
         put("FEATURES.DAT", "1\r\nZ,1,1,.S\r\n0\r\n"));
    EXPECT_EQ(pointCount, 0);
    EXPECT_EQ(lineCount, 1);
}

// The sample job, found as a model opening finds its files, loads into the
// program-wide tables sorted by code.
TEST(SampleJobFeatures, LoadThroughTheFeatureFileSearch) {
    TempDir dir;
    // The samples folder is found two levels above the fixtures folder.
    const fs::path samples = fs::path(KVR_FIXTURES_DIR).parent_path().parent_path() / "samples";
    fs::copy(samples / "job", dir / "job", fs::copy_options::recursive);
    fs::copy(samples / "support", dir / "support", fs::copy_options::recursive);
    kvr::test::writeBytes(dir / "support" / "FEATDATA.DAT", "\".S\"\r\n1\r\n0,0,1,1\r\n");
    kvr::ProgramFolder = (dir / "support").string() + "/";
    kvr::JobFolder = (dir / "job").string();
    kvr::ContractName = "KVRSITE";
    kvr::JobFileName = "KVRSITE";
    kvr::CoordFolderName = "Coord";

    std::string symbols, features, dos;
    // Resolves the three file names from a model path in the job's Coord folder, using the job
    // globals set above.
    RenderEngine::FindFeatureFiles((dir / "job" / "Coord" / "site.prs").string(), symbols, features, dos);
    FeatureLayerList layers(101);
    int layerCount = 0;
    ReadProjectFeatureData(symbols, features, dos, layers, layerCount);
    EXPECT_TRUE(kvr::test::ui().shown().empty());
    EXPECT_TRUE(FeatureDefsSorted);
    ASSERT_EQ(PointFeatureDefCount, 7);
    ASSERT_EQ(LineFeatureDefCount, 6);
    std::vector<std::string> codes;
    for (int i = 1; i <= PointFeatureDefCount; ++i) codes.push_back(PointFeatureDefs[size_t(i)].Code.value());
    // Point codes come back in alphabetical order.
    EXPECT_EQ(codes, (std::vector<std::string>{"BX", "GY", "LP", "MH", "SP", "TR", "XS"}));
    EXPECT_EQ(LineFeatureDefs[1].Code.value(), "BK");
    EXPECT_EQ(LineFeatureDefs[1].BreakKind, 1);
    EXPECT_EQ(layers[size_t(LineFeatureDefs[1].LayerNo)], "Kerbs");
    EXPECT_EQ(FeatureSymbols.lastfeat, 6);
    EXPECT_EQ(StandardSymbols[0].Colour, 255);
    // The layer list is cut to entries 0 to the layer count.
    EXPECT_EQ(layers.size(), size_t(layerCount) + 1);
}

}  // namespace
