// A features file saved again keeps its layout: without an edit the same
// bytes, with an edit only the line of the edited code.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "FEATIO2.h"
#include "FeatureTestFiles.h"
#include "FeaturesFileLayout.h"
#include "ProgramSettings.h"
#include "TestSupport.h"

using namespace FeatFile;
using kvr::test::FeatureTables;
using kvr::test::readBytes;
using kvr::test::TempDir;
using kvr::test::writeBytes;
namespace fs = std::filesystem;

namespace {

// The sample job and support folders supply real features files for comparison.
fs::path samples() { return kvr::test::samplesFolder(); }

using kvr::test::linesOf;

// Passes every table of the read back to the writer; the result tells whether the file was
// written.
bool save(FeatureTables& t, const std::string& file) {
    return FEATIO2::saveFeatureDefinitions(file, t.points, t.pointCount, t.lines, t.lineCount, t.standard,
                                           t.standardLayers, t.annotations, t.layers);
}

// A file of this program's own layout but written by hand: numbers in other
// forms, blanks after commas, layer numbers that are not the layers' places,
// codes out of order, a comment.
const char* const HandWritten =
    "; site codes\r\n"
    "[Points Header]\r\nCode=Code Reference,Colour\r\n"
    "[Points]\r\n"
    "ZZ=SQR,255,1,-1,7,0,0.50,0,0,.6,0.60,0.2,0,\"\",Drainage,3,Arial,,0,0,,0,1,,0,\r\n"
    "AA=C,65535,1,-1,9,0,0.5,0,0,0.3,0.3,0.2,0,\"\",Street Furniture,3,Arial,,0,6,,0,0,,0,\r\n"
    "[Lines Header]\r\nCode=Code Reference,Colour\r\n"
    "[Lines]\r\n"
    "HE=-DASH,32768,1,-1,0,0,0.5,0,0,0,0,0,0,0.35,0,\"\",Hedges,3,Arial,0,0,0,,0,,,0,,,0,0\r\n"
    "FE#=CONTINUOUS,8421504,1,-1,0,0,0.5,0,0,0,0,0,0,0.2,0,\"\",Boundaries,3,Arial,0,0,0,,1.20,fence.bmp,,0,,,0,0\r\n"
    "[standard]\r\nREC=255,0.2,Symbols\r\nSQR=255,0.2,Symbols\r\nC=255,0.2,Symbols\r\n";

struct Source {
    std::string name;
    std::string bytes;
};

std::vector<Source> sources() {
    return {{"the sample job's features file", readBytes(samples() / "job" / "Coord" / "FEATURES.INI")},
            {"the support folder's features file", readBytes(samples() / "support" / "FEATURES.INI")},
            {"a hand-written file", HandWritten}};
}

// Each source is written, read into fresh tables and saved over itself before the bytes are
// compared.
class FeaturesKeep : public ::testing::Test {
protected:
    void SetUp() override { kvr::ProgramFolder = dir.str() + "/"; }
    // FeatureDefsSorted is a global, so it is reset here to keep later cases from reading sorted.
    void TearDown() override { FeatureDefsSorted = false; }
    TempDir dir;
};

TEST_F(FeaturesKeep, SavedWithoutAnEditTheFileIsTheSameByteForByte) {
    // Reading sorted reorders the tables, yet the saved file must still follow the file's own
    // order.
    for (bool sorted : {false, true}) {
        FeatureDefsSorted = sorted;
        for (const Source& s : sources()) {
            SCOPED_TRACE(s.name + (sorted ? ", sorted" : ""));
            const fs::path file = dir / "features.ini";
            writeBytes(file, s.bytes);
            FeatureTables t;
            t.read(file.string());
            ASSERT_TRUE(save(t, file.string()));
            EXPECT_EQ(readBytes(file), s.bytes);
        }
    }
}

TEST_F(FeaturesKeep, AWidthEditChangesOnlyTheLineOfThatCode) {
    for (const Source& s : sources()) {
        SCOPED_TRACE(s.name);
        const fs::path file = dir / "features.ini";
        writeBytes(file, s.bytes);
        FeatureTables t;
        t.read(file.string());
        int he = 0;
        // HE is looked up by code because its index differs between the sources and between sorted
        // and unsorted reads.
        for (int i = 1; i <= t.lineCount; ++i)
            if (t.line(i).Code.value() == "HE") he = i;
        ASSERT_GT(he, 0);
        // Only the thickness changes, so every other field of that line must come out as it was
        // written.
        t.lines[size_t(he)].Thickness = 0.7f;
        ASSERT_TRUE(save(t, file.string()));
        const auto before = linesOf(s.bytes), after = linesOf(readBytes(file));
        ASSERT_EQ(before.size(), after.size());
        std::vector<std::string> changed;
        for (size_t i = 0; i < before.size(); ++i)
            if (before[i] != after[i]) changed.push_back(after[i]);
        ASSERT_EQ(changed.size(), 1u);
        // The fields before thickness stay as the source wrote them, and the new thickness appears
        // as 0.7 in its slot.
        EXPECT_EQ(changed[0].rfind("HE=-DASH,32768,1,-1,", 0), 0u) << changed[0];
        EXPECT_NE(changed[0].find(",0.7,0,\"\",Hedges,"), std::string::npos) << changed[0];
    }
}

TEST_F(FeaturesKeep, ANewCodeGoesAfterTheCodesTheFileHadAndARemovedOneGoes) {
    const std::string old = HandWritten;
    // fresh stands for the writer's output. NEW is placed before ZZ and HE is left out.
    std::string fresh = old;
    // The writer's text: codes in its own order, a new code and one left out.
    fresh.replace(fresh.find("ZZ="), 0, "NEW=C,1,1,-1,0,0,0.5,0,0,0.3,0.3,0.2,0,\"\",Misc,3,Arial,,0,0,,0,0,,0,\r\n");
    const std::string he = "HE=-DASH,32768,1,-1,0,0,0.5,0,0,0,0,0,0,0.35,0,\"\",Hedges,3,Arial,0,0,0,,0,,,0,,,0,0\r\n";
    fresh.erase(fresh.find(he), he.size());
    std::string expected = old;
    expected.erase(expected.find(he), he.size());
    // NEW is kept at the end of the points section, after the codes the old file had, rather than
    // where fresh placed it.
    expected.replace(expected.find("[Lines Header]"), 0, "NEW=C,1,1,-1,0,0,0.5,0,0,0.3,0.3,0.2,0,\"\",Misc,3,Arial,,0,0,,0,0,,0,\r\n");
    EXPECT_EQ(keepFeaturesFileLayout(old, fresh), expected);
}

}  // namespace
