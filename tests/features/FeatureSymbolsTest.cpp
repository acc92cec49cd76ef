/*
 * Checks that ReadFeatDataFile fills a FeatureSymbolTables with five built-in line styles and then
 * the entries of a symbol file, where each entry is a name, a stroke count and that many
 * four-number strokes. Each definition's strokes sit in one shared row table, so an entry is
 * located by firstRow and LinesPerFeatureDef together. The fixture writes files into a temporary
 * folder that is also the program folder, which is where the default featdata.dat is looked for.
 * The cases cover field layout, dropped entries, early end of file, table growth, name lookup and
 * missing files.
 */
#include <gtest/gtest.h>

#include "FeatureSymbols.h"
#include "Interaction.h"
#include "ProgramSettings.h"
#include "TestSupport.h"

using namespace FeatFile;
using kvr::test::TempDir;

namespace {

class FeatureSymbolsTest : public ::testing::Test {
protected:
    // The trailing slash matters because the fallback file is found by appending its name to
    // ProgramFolder, as the last case relies on.
    void SetUp() override { kvr::ProgramFolder = dir.str() + "/"; }
    std::string put(const std::string& text, const std::string& name = "symbols.dat") {
        kvr::test::writeBytes(dir / name, text);
        return (dir / name).string();
    }
    // Entry k's strokes run from row firstRow(k) for LinesPerFeatureDef[k] rows; for example,
    // -SOLID is entry 1 and gives the single row {0,0,1,0}.
    static std::vector<SymbolStroke> strokesOf(const FeatureSymbolTables& t, int k) {
        const int first = t.firstRow(k);
        return {t.FeatureDefLines.begin() + first, t.FeatureDefLines.begin() + first + t.LinesPerFeatureDef[size_t(k)]};
    }
    TempDir dir;
};

TEST_F(FeatureSymbolsTest, BuiltInLineStylesComeFirst) {
    FeatureSymbolTables t;
    // Even an empty file yields the built-ins, so lastfeat is 5 before any file entry is counted.
    ReadFeatDataFile(put(""), t);
    ASSERT_EQ(t.lastfeat, 5);
    const std::vector<std::string> names(t.FeatureDefNames.begin() + 1, t.FeatureDefNames.begin() + 6);
    EXPECT_EQ(names, (std::vector<std::string>{"-SOLID", "-THIN", "-DOT", "-DASH", "-DOTDASH"}));
    // The built-in styles fill rows 1 to 17, so the first file entry starts at row 18.
    EXPECT_EQ(t.firstRow(6), 18);
    EXPECT_EQ(strokesOf(t, 1), (std::vector<SymbolStroke>{{0, 0, 1, 0}}));
    // -THIN and -DOT have the same stroke list; only their names tell them apart.
    EXPECT_EQ(strokesOf(t, 2), strokesOf(t, 3));
    EXPECT_EQ(strokesOf(t, 2)[1], (SymbolStroke{0.20833f, 0, 0.29166f, 0}));
    EXPECT_EQ(strokesOf(t, 5), (std::vector<SymbolStroke>{{0, 0, 0.05f, 0}, {0.3f, 0, 0.7f, 0}, {0.95f, 0, 1, 0}}));
    // These are the first sizes: names 0 to 100 and rows 0 to 500, with slot 0 unused.
    EXPECT_EQ(t.FeatureDefNames.size(), 101u);
    EXPECT_EQ(t.FeatureDefLines.size(), 501u);
}

TEST_F(FeatureSymbolsTest, HandMadeFileInAnyGroupingOfFields) {
    // One field per line with CRLF endings and trailing blank lines.
    const std::string oneFieldALine = "\"-FENCE\"\r\n2\r\n0,0,1,0\r\n0.5,0,0.5,0.2\r\n\".TREE\"\r\n3\r\n-1,0,1,0\r\n"
                                      "0,-1,0,1\r\n-0.5,-0.5,0.5,0.5\r\n\r\n\r\n";
    // The same entries with LF endings, several fields per line and an unquoted name; ".TREE "
    // loses its trailing blank.
    const std::string grouped = "\"-FENCE\",2,0,0,1,0,0.5,0,0.5,0.2\n.TREE ,3\n-1,0,1,0,0,-1,0,1\n-0.5,-0.5,0.5,0.5\n";
    for (const std::string& text : {oneFieldALine, grouped}) {
        FeatureSymbolTables t;
        ReadFeatDataFile(put(text), t);
        ASSERT_EQ(t.lastfeat, 7);
        EXPECT_EQ(t.FeatureDefNames[6], "-FENCE");
        EXPECT_EQ(t.FeatureDefNames[7], ".TREE");
        EXPECT_EQ(strokesOf(t, 6), (std::vector<SymbolStroke>{{0, 0, 1, 0}, {0.5f, 0, 0.5f, 0.2f}}));
        // -FENCE starts at row 18 and has 2 strokes, so .TREE starts at row 20.
        EXPECT_EQ(t.firstRow(7), 20);
        EXPECT_EQ(strokesOf(t, 7), (std::vector<SymbolStroke>{{-1, 0, 1, 0}, {0, -1, 0, 1}, {-0.5f, -0.5f, 0.5f, 0.5f}}));
        // find ignores letter case and surrounding blanks.
        EXPECT_EQ(t.find(" .tree "), 7);
    }
    EXPECT_TRUE(kvr::test::ui().shown().empty());
}

TEST_F(FeatureSymbolsTest, EntriesWithoutStrokesOrNameAreDroppedWithTheirStrokes) {
    struct Case {
        const char* name;
        const char* dropped;
    };
    const Case cases[] = {
        {"count 0", "\".ZERO\"\r\n0\r\n"},
        {"blank name", "\"  \"\r\n3\r\n9,9,9,9\r\n9,9,9,9\r\n9,9,9,9\r\n"},
        {"negative count", "\".NEG\"\r\n-2\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FeatureSymbolTables t;
        // The dropped entry sits between .A and .B. If it took an index or rows, .B would not be
        // entry 7 at row 19 (18 for .A plus its one stroke). The blank-name case also shows that
        // its three stroke lines are read past and not taken as the next name.
        ReadFeatDataFile(put("\".A\"\r\n1\r\n1,1,1,1\r\n" + std::string(c.dropped) + "\".B\"\r\n1\r\n2,3,4,5\r\n"), t);
        ASSERT_EQ(t.lastfeat, 7);
        EXPECT_EQ(t.FeatureDefNames[7], ".B");
        EXPECT_EQ(t.firstRow(7), 19);
        EXPECT_EQ(t.FeatureDefLines[19], (SymbolStroke{2, 3, 4, 5}));
    }
}

// The count says 4 but only one stroke follows; the missing three become zero strokes and no
// message is shown.
TEST_F(FeatureSymbolsTest, EndOfFileInsideTheStrokesGivesZeroStrokes) {
    FeatureSymbolTables t;
    ReadFeatDataFile(put("\".CUT\"\r\n4\r\n1,2,3,4\r\n"), t);
    ASSERT_EQ(t.lastfeat, 6);
    EXPECT_EQ(strokesOf(t, 6), (std::vector<SymbolStroke>{{1, 2, 3, 4}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}}));
    EXPECT_TRUE(kvr::test::ui().shown().empty());
}

TEST_F(FeatureSymbolsTest, EndOfFileInsideANameOrCountIsReportedAndWhatWasReadStays) {
    const std::string file = put("\".A\"\r\n1\r\n1,1,1,1\r\n\".B\"\r\n");
    // The scripted answer closes the error box that the truncated .B entry raises.
    kvr::test::ui().queueAnswer(kvr::ui::vbAbort);
    FeatureSymbolTables t;
    ReadFeatDataFile(file, t);
    ASSERT_EQ(kvr::test::ui().shown().size(), 1u);
    EXPECT_EQ(kvr::test::ui().shown()[0].title, "Error in Reading Feature Definitions");
    EXPECT_NE(kvr::test::ui().shown()[0].text.find(file), std::string::npos);
    // Entry .A, read before the error, stays in the tables.
    EXPECT_EQ(t.lastfeat, 6);
    EXPECT_EQ(t.FeatureDefNames[6], ".A");
}

TEST_F(FeatureSymbolsTest, TablesGrowPastTheirFirstSizes) {
    std::string text;
    // Every definition has five strokes, and the last one carries its number i, so the tail of any
    // entry can be found again after the tables grow.
    for (int i = 1; i <= 96; ++i) text += "\".S" + std::to_string(i) + "\"\r\n5\r\n" + std::string(5 * 0, ' ') +
                                          "0,0,1,1\r\n0,0,1,1\r\n0,0,1,1\r\n0,0,1,1\r\n" + std::to_string(i) + ",0,0,0\r\n";
    FeatureSymbolTables t;
    ReadFeatDataFile(put(text), t);
    // 5 built-ins plus 96 entries make 101, past the first name slots 0 to 100, so the name table
    // doubles to 202.
    ASSERT_EQ(t.lastfeat, 101);
    EXPECT_EQ(t.FeatureDefNames.size(), 202u);  // entries 1 to 201
    EXPECT_EQ(t.FeatureDefNames[101], ".S96");
    // 17 built-in rows + 96 * 5 = 497; one more definition passes row 500.
    ReadFeatDataFile(put(text + "\".LAST\"\r\n4\r\n1,0,0,0\r\n2,0,0,0\r\n3,0,0,0\r\n4,0,0,0\r\n"), t);
    EXPECT_EQ(t.FeatureDefLines.size(), 702u);  // rows 0 to 701
    EXPECT_EQ(t.FeatureDefLines[501], (SymbolStroke{4, 0, 0, 0}));
    EXPECT_EQ(t.FeatureDefLines[t.firstRow(101) + 4], (SymbolStroke{96, 0, 0, 0}));
}

TEST_F(FeatureSymbolsTest, AFileEntryNamedLikeABuiltInIsAFurtherEntry) {
    FeatureSymbolTables t;
    ReadFeatDataFile(put("\"-SOLID\"\r\n1\r\n0,0,2,0\r\n"), t);
    EXPECT_EQ(t.lastfeat, 6);
    // find returns the earliest match, so the built-in at index 1 shadows the file's -SOLID at
    // index 6.
    EXPECT_EQ(t.find("-SOLID"), 1);
}

TEST_F(FeatureSymbolsTest, MissingFilesFallBackToTheDefaultOrAreToldOnce) {
    FeatureSymbolTables t;
    ReadFeatDataFile(put("\".OLD\"\r\n1\r\n1,1,1,1\r\n"), t);
    // A copy taken so the tables can be compared after the failed read.
    const FeatureSymbolTables before = t;

    // With no featdata.dat in the program folder, a missing file shows one exclamation box naming
    // the path and leaves the tables as they were.
    ReadFeatDataFile((dir / "missing.dat").string(), t);
    ASSERT_EQ(kvr::test::ui().shown().size(), 1u);
    const auto& box = kvr::test::ui().shown()[0];
    EXPECT_EQ(box.title, kvr::ui::ProgramTitle);
    EXPECT_EQ(box.style, kvr::ui::vbExclamation);
    EXPECT_EQ(box.text, "Cannot find file \r\n" + (dir / "missing.dat").string() +
                            "\r\n\r\nThis file should contain the definitions for\r\n"
                            "the graphics drawn for any point and line features.\r\n");
    EXPECT_EQ(t.lastfeat, before.lastfeat);
    EXPECT_EQ(t.FeatureDefNames, before.FeatureDefNames);

    // Once featdata.dat exists in the program folder, a missing file falls back to it without a
    // second box.
    put("\".DEFAULT\"\r\n1\r\n1,1,1,1\r\n", "featdata.dat");
    ReadFeatDataFile((dir / "missing.dat").string(), t);
    EXPECT_EQ(kvr::test::ui().shown().size(), 1u);
    EXPECT_EQ(t.FeatureDefNames[6], ".DEFAULT");
}

}  // namespace
