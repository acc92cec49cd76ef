// Writing a symbol table as a symbol file and deleting one definition from a
// table: tables of small hand-made symbol tables and files, the built-in
// styles left out, a write-protected file and tables whose counts lie.
#include <gtest/gtest.h>

#include <filesystem>

#include "FeatDataFile.h"
#include "Interaction.h"
#include "SaveFaults.h"
#include "TestSupport.h"

using namespace kvr::test;
using features_editor::Delete_FeatData;
using features_editor::Save_FeatData;
namespace fs = std::filesystem;

namespace {

// Definitions A, B, C with 2, 3 and 4 strokes; stroke row r is (r, 0, r, 1).
FeatFile::FeatureSymbolTables threeDefinitions() {
    // Index 0 of each array is unused. Names and counts run 1 to 3 with a spare slot at 4. The 12
    // stroke rows give A rows 1–2, B rows 3–5 and C rows 6–9, leaving rows 10 and 11 spare.
    FeatFile::FeatureSymbolTables t;
    t.FeatureDefNames = {"", "-A", ".B", "-C", ""};
    t.LinesPerFeatureDef = {0, 2, 3, 4, 0};
    t.FeatureDefLines.resize(12);
    for (size_t r = 1; r < t.FeatureDefLines.size(); ++r)
        t.FeatureDefLines[r] = {float(r), 0, float(r), 1};
    t.lastfeat = 3;
    return t;
}

// Collects x1 of stroke rows 1 to rows. An untouched row r has x1 equal to r, so after a delete
// the vector shows which original row now sits in each place.
std::vector<float> firstX(const FeatFile::FeatureSymbolTables& t, int rows) {
    std::vector<float> x;
    for (int r = 1; r <= rows; ++r) x.push_back(t.FeatureDefLines[size_t(r)][0]);
    return x;
}

}  // namespace

TEST(DeleteFeatData, RemovesOneDefinitionAndMovesTheLaterStrokesDown) {
    struct Case {
        int number;
        bool removed;
        std::vector<std::string> names;
        std::vector<int16_t> counts;
        std::vector<float> rows;  // x1 of the rows from row 1
    };
    // Deleting 2 (B, rows 3–5) is expected to move C's rows 6–9 down to 3–6, so x1 reads
    // 1,2,6,7,8,9. Zero, negative numbers and numbers past lastfeat return false and change
    // nothing.
    const std::vector<Case> cases{
        {1, true, {".B", "-C"}, {3, 4}, {3, 4, 5, 6, 7, 8, 9}},
        {2, true, {"-A", "-C"}, {2, 4}, {1, 2, 6, 7, 8, 9}},
        // The last one only lowers the count: nothing moves.
        {3, true, {"-A", ".B"}, {2, 3}, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {0, false, {"-A", ".B", "-C"}, {2, 3, 4}, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {-2, false, {"-A", ".B", "-C"}, {2, 3, 4}, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {4, false, {"-A", ".B", "-C"}, {2, 3, 4}, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        FeatFile::FeatureSymbolTables t = threeDefinitions();
        EXPECT_EQ(Delete_FeatData(c.number, t), c.removed);
        // lastfeat must equal the number of names left: a delete lowers it by one, and a refusal
        // keeps it at 3.
        ASSERT_EQ(t.lastfeat, int(c.names.size()));
        for (size_t i = 0; i < c.names.size(); ++i) {
            EXPECT_EQ(t.FeatureDefNames[i + 1], c.names[i]);
            EXPECT_EQ(t.LinesPerFeatureDef[i + 1], c.counts[i]);
        }
        EXPECT_EQ(firstX(t, int(c.rows.size())), c.rows);
        EXPECT_EQ(t.FeatureDefLines.size(), 12u);  // the arrays keep their sizes
        // A delete that succeeds, or a number out of range, is expected to show no message at all.
        EXPECT_TRUE(ui().shown().empty());
    }
}

TEST(DeleteFeatData, LyingCountsAreReportedAndLeaveTheTableAsItWas) {
    // A count of 40 runs past the 12 stroke rows, and -1 is negative. Either way one message is
    // expected, answered Cancel, and the call returns false.
    for (int16_t lie : {int16_t(40), int16_t(-1)}) {
        FeatFile::FeatureSymbolTables t = threeDefinitions();
        t.LinesPerFeatureDef[2] = lie;
        // A full copy taken before the call, so that every array can be compared with it
        // afterwards.
        const FeatFile::FeatureSymbolTables before = t;
        ui().queueAnswer(kvr::ui::vbCancel);
        EXPECT_FALSE(Delete_FeatData(1, t));
        ASSERT_EQ(ui().shown().size(), 1u);
        EXPECT_NE(ui().shown()[0].title.find("Delete FeatData Entry"), std::string::npos);
        EXPECT_EQ(t.FeatureDefNames, before.FeatureDefNames);
        EXPECT_EQ(t.LinesPerFeatureDef, before.LinesPerFeatureDef);
        EXPECT_EQ(t.FeatureDefLines, before.FeatureDefLines);
        EXPECT_EQ(t.lastfeat, 3);
        // Clears the recorded messages so the next lie is checked for exactly one message of its
        // own.
        ui().reset();
    }
}

TEST(SaveFeatData, WritesTheTableAsASymbolFile) {
    struct Case {
        std::string name;
        int lastfeat;
        int first;
        std::string bytes;
    };
    // Each definition is written as its quoted name, its stroke count, then one x1,y1,x2,y2 line
    // per stroke, every line ending in CR LF. a and b are A and B as threeDefinitions builds them.
    const std::string a = "\"-A\"\r\n2\r\n1,0,1,1\r\n2,0,2,1\r\n";
    const std::string b = "\".B\"\r\n3\r\n3,0,3,1\r\n4,0,4,1\r\n5,0,5,1\r\n";
    // first is the definition the write starts from and lastfeat the one it ends at. In the
    // count-zero case A is written with a count of 0 and no stroke lines.
    const std::vector<Case> cases{
        {"whole table", 3, 1, a + b + "\"-C\"\r\n4\r\n6,0,6,1\r\n7,0,7,1\r\n8,0,8,1\r\n9,0,9,1\r\n"},
        {"no definitions", 0, 1, ""},
        {"from the second", 2, 2, b},
        {"count zero", 1, 1, "\"-A\"\r\n0\r\n"},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = dir / "FEATDATA.DAT";
        // The old content is longer than some expected outputs (the no-definitions case expects an
        // empty file), so an exact byte match shows the file is replaced whole.
        writeBytes(file, "\"-OLD\"\r\n1\r\n0,0,1,0\r\n\"-LONGER\"\r\n1\r\n0,0,1,0\r\n");
        FeatFile::FeatureSymbolTables t = threeDefinitions();
        t.lastfeat = c.lastfeat;
        if (c.name == "count zero") t.LinesPerFeatureDef[1] = 0;
        EXPECT_TRUE(Save_FeatData(file.string(), t, c.first));
        EXPECT_EQ(readBytes(file), c.bytes);
    }
    // An empty path is expected to fail without a message and leave no hourglass showing.
    EXPECT_FALSE(Save_FeatData("", threeDefinitions()));
    EXPECT_TRUE(ui().shown().empty());
    EXPECT_FALSE(ui().hourglass());
}

TEST(SaveFeatData, ReadBackWithoutTheBuiltInStylesGivesTheSameTable) {
    TempDir dir;
    const fs::path file = dir / "sym.dat";
    writeBytes(file, "\"-FENCE\"\r\n2\r\n0,0,0.25,0\r\n0.5,0.1,0.75,-0.1\r\n\".TREE\"\r\n1\r\n-0.5,0,0.5,0\r\n");
    FeatFile::FeatureSymbolTables read;
    FeatFile::ReadFeatDataFile(file.string(), read);
    // The file holds two definitions but lastfeat is 7, so five built-in styles come first and the
    // file's own definitions are 6 and 7.
    ASSERT_EQ(read.lastfeat, 7);
    ASSERT_TRUE(Save_FeatData(file.string(), read, 6));
    FeatFile::FeatureSymbolTables again;
    FeatFile::ReadFeatDataFile(file.string(), again);
    ASSERT_EQ(again.lastfeat, 7);  // the five built-ins did not become definitions of the file
    for (int i = 1; i <= 7; ++i) EXPECT_EQ(again.FeatureDefNames[size_t(i)], read.FeatureDefNames[size_t(i)]);
    // Compares every stroke row below firstRow(8), the bound for the strokes of definitions 1 to
    // 7.
    for (int r = 1; r < read.firstRow(8); ++r) EXPECT_EQ(again.FeatureDefLines[size_t(r)], read.FeatureDefLines[size_t(r)]);
}

TEST(SaveFeatData, FailuresNameTheFileAndKeepTheOldOne) {
    TempDir dir;
    const std::string old = "\"-OLD\"\r\n1\r\n0,0,1,0\r\n";
    struct Case {
        std::string name;
        int answer;
        bool saved;
        std::string bytes;
    };
    // Definition 2 announces more strokes than the table holds.
    const std::vector<Case> cases{
        {"lying count, abort", kvr::ui::vbAbort, false, old},
        {"lying count, ignore", kvr::ui::vbIgnore, true,
         "\"-A\"\r\n2\r\n1,0,1,1\r\n2,0,2,1\r\n"},
        {"read-only", kvr::ui::vbAbort, false, old},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = dir / "sym.dat";
        // The file is rebuilt in each round so every case starts from the same old content.
        fs::remove(file);
        writeBytes(file, old);
        FeatFile::FeatureSymbolTables t = threeDefinitions();
        // Only A and B are saved. In the lying cases B's count of 30 runs past the 12 rows: Ignore
        // is expected to write A alone, while Abort keeps the old file.
        t.lastfeat = 2;
        if (c.name == "read-only")
            fs::permissions(file, fs::perms::owner_read, fs::perm_options::replace);
        else
            t.LinesPerFeatureDef[2] = 30;
        ui().queueAnswer(c.answer);
        EXPECT_EQ(Save_FeatData(file.string(), t), c.saved);
        ASSERT_EQ(ui().shown().size(), 1u);
        EXPECT_NE(ui().shown()[0].title.find("Save Featdata File"), std::string::npos) << ui().shown()[0].title;
        // The file's name must appear in either the title or the text of the message.
        EXPECT_NE((ui().shown()[0].title + ui().shown()[0].text).find("sym.dat"), std::string::npos);
        EXPECT_EQ(readBytes(file), c.bytes);
        EXPECT_FALSE(ui().hourglass());
        // Write permission is restored so that the next round's remove and write can succeed.
        fs::permissions(file, fs::perms::owner_all, fs::perm_options::replace);
        ui().reset();
    }
    // Nothing is left behind beside the file.
    int files = 0;
    // Counts the entries in the folder: only the symbol file is expected, however each save ended.
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir.path())) ++files;
    EXPECT_EQ(files, 1);
}

// Under a fault at every file call (SaveFaults.h) the file is old or new.
TEST(FeatDataSaveFaults, TheFeatureDataFileIsOldOrNew) {
    TempDir dir;
    // The first lambda puts the old one-definition file in place. The second saves the
    // three-definition table over it and returns the result of the save.
    checkSaveUnderFaults({dir.path(), {"FEATDATA.DAT"}, true,
                          [&] { writeBytes(dir / "FEATDATA.DAT", "\"-OLD\"\r\n1\r\n0,0,1,0\r\n"); },
                          [&] { return Save_FeatData((dir / "FEATDATA.DAT").string(), threeDefinitions()); }});
}
