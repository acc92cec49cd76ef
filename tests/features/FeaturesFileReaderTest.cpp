/*
 * Checks ReadFeaturesFile through the FeatureTables holder, using INI-style files with point,
 * line, break-line and standard-symbol sections. Each key becomes a code with its wildcard suffix
 * split off, and each value is a comma list mapped onto the definition's fields. Layer and
 * annotation texts are collected into shared tables that the definitions point into by index. The
 * cases cover full and short values, sorting under the global FeatureDefsSorted flag, table
 * growth, missing input, length limits, error prompts and layer defaults from deffeats.ini.
 */
#include <gtest/gtest.h>

#include "FeatFileSort.h"
#include "FeatureTestFiles.h"
#include "Interaction.h"
#include "ProgramSettings.h"
#include "TestSupport.h"

using namespace FeatFile;
using kvr::test::FeatureTables;
using kvr::test::TempDir;

namespace {

class FeaturesFileReaderTest : public ::testing::Test {
protected:
    // ProgramFolder points at the temp folder, so the deffeats.ini written in the last case is the
    // one consulted.
    void SetUp() override { kvr::ProgramFolder = dir.str() + "/"; }
    std::string put(const std::string& text, const std::string& name = "features.ini") {
        kvr::test::writeBytes(dir / name, text);
        return (dir / name).string();
    }
    TempDir dir;
};

TEST_F(FeaturesFileReaderTest, HandMadeFileReadsIntoTheTablesUnsorted) {
    FeatureTables t;
    t.read(put(kvr::test::HandMadeFeatures));
    // Both TR lines count, but the second takes the value of the first matching key ("tr"), as
    // checked below.
    ASSERT_EQ(t.pointCount, 6);
    ASSERT_EQ(t.lineCount, 4);
    EXPECT_EQ(t.pointCodes(), (std::vector<std::string>{"TP", "TR", "EDGE", "tr", "#", "TR"}));
    EXPECT_EQ(t.lineCodes(), (std::vector<std::string>{"KERB", "FE", "BK", "BX"}));
    EXPECT_EQ(t.layerCount, 6);
    EXPECT_EQ(std::vector<std::string>(t.layers.begin() + 1, t.layers.begin() + 7),
              (std::vector<std::string>{"Utilities", "Miscellaneous", "Misc", "Kerbs", "Boundaries", "Symbols"}));

    // Every field of a full point value.
    const PointFeatureDef& tp = t.point(1);
    // The single # of key TP# gives HashCount 1.
    EXPECT_EQ(tp.HashCount, 1);
    EXPECT_EQ(tp.QueryCount, 0);
    EXPECT_EQ(tp.CodeReference.value(), ".TELEPOLE");
    EXPECT_EQ(tp.Colour, 255);
    EXPECT_EQ(tp.Pen, 2);
    EXPECT_TRUE(tp.Use);
    EXPECT_EQ(t.layerOf(tp.LayerNo), "Utilities");
    EXPECT_EQ(tp.DefAnnotation, 5);
    EXPECT_FLOAT_EQ(tp.TextSize, 0.5f);
    EXPECT_FLOAT_EQ(tp.TextX, 0.1f);
    EXPECT_FLOAT_EQ(tp.TextY, -0.2f);
    EXPECT_FLOAT_EQ(tp.SizeX, 1.5f);
    EXPECT_FLOAT_EQ(tp.SizeY, 2.5f);
    EXPECT_FLOAT_EQ(tp.Thickness, 0.35f);
    EXPECT_EQ(tp.TextPosition, 4);
    // Pole is the first annotation text read, so it is stored at slot 0.
    EXPECT_EQ(tp.AnnotationIndex, 0);
    EXPECT_EQ(t.annotations[0], "Pole");
    EXPECT_EQ(tp.DecimalPlaces, 2);
    EXPECT_EQ(tp.Font, "Arial");
    EXPECT_EQ(tp.CodePlane.value(), "PL1");
    EXPECT_EQ(tp.SizeNoteColumn, 3);
    EXPECT_FLOAT_EQ(tp.Height, 1.25f);
    EXPECT_EQ(tp.Texture, "pole.bmp");
    EXPECT_EQ(tp.Style, 1);
    EXPECT_EQ(tp.Manhole, 1);
    EXPECT_EQ(tp.Pipe, "PIPE1");
    EXPECT_TRUE(tp.ColumnText);
    EXPECT_EQ(tp.ExtraText, "extra pt");

    // Exactly eleven fields: the first eleven from the file, defaults after.
    const PointFeatureDef& tr = t.point(2);
    EXPECT_EQ(tr.QueryCount, 2);
    EXPECT_EQ(tr.CodeReference.value(), "C");
    EXPECT_EQ(tr.Colour, 32768);
    EXPECT_FALSE(tr.Use);
    EXPECT_FLOAT_EQ(tr.SizeX, 4.0f);
    // Thickness 0.2, DecimalPlaces 3 and the Miscellaneous layer are defaults, since the line
    // stops after eleven fields.
    EXPECT_FLOAT_EQ(tr.Thickness, 0.2f);
    EXPECT_EQ(tr.DecimalPlaces, 3);
    EXPECT_EQ(t.layerOf(tr.LayerNo), "Miscellaneous");

    EXPECT_EQ(t.point(3).QueryCount, -1);
    // The file spells it utilities; letter case is ignored when matching layers.
    EXPECT_EQ(t.layerOf(t.point(3).LayerNo), "Utilities");  // spelled as first met

    // Fewer than eleven fields: nothing read piecemeal.
    const PointFeatureDef& shortOne = t.point(4);
    // "SQR,255,3" has only three fields, so even its colour 255 is not taken.
    EXPECT_EQ(shortOne.CodeReference.value(), "");
    EXPECT_EQ(shortOne.Colour, 0);
    EXPECT_EQ(shortOne.Pen, 1);
    EXPECT_FLOAT_EQ(shortOne.TextSize, 0.0f);

    // A text position without an annotation text is dropped.
    EXPECT_EQ(t.point(5).HashCount, 1);
    EXPECT_EQ(t.point(5).TextPosition, 0);
    // A repeated key (letter case ignored) takes the value of its first line.
    EXPECT_EQ(t.point(6).CodeReference.value(), "");
    EXPECT_EQ(t.point(6).Pen, 1);

    // Every field of a full line value.
    const LineFeatureDef& kerb = t.line(1);
    // Field order for a full line value: style, colour, pen, use, then DefAnnotation 4, the text
    // size and offsets, the sizes, smoothing, parallel, thickness and text position.
    EXPECT_EQ(kerb.LineStyle.value(), "-DASH");
    EXPECT_EQ(kerb.Colour, 65280);
    EXPECT_EQ(kerb.Pen, 3);
    EXPECT_TRUE(kerb.Use);
    EXPECT_EQ(kerb.DefAnnotation, 4);
    EXPECT_FLOAT_EQ(kerb.TextSize, 0.25f);
    EXPECT_FLOAT_EQ(kerb.TextX, 0.5f);
    EXPECT_FLOAT_EQ(kerb.TextY, 0.75f);
    EXPECT_FLOAT_EQ(kerb.SizeX, 1.0f);
    EXPECT_FLOAT_EQ(kerb.SizeY, 2.0f);
    EXPECT_EQ(kerb.Smoothing, 3);
    EXPECT_EQ(kerb.BreakKind, 0);
    EXPECT_EQ(kerb.Parallel, -1);
    EXPECT_FLOAT_EQ(kerb.Thickness, 0.5f);
    EXPECT_EQ(kerb.TextPosition, 7);
    EXPECT_EQ(t.annotations[static_cast<size_t>(kerb.AnnotationIndex)], "Kerb note");
    EXPECT_EQ(kerb.AnnotationIndex, 1);
    EXPECT_EQ(t.layerOf(kerb.LayerNo), "Kerbs");
    EXPECT_EQ(kerb.DecimalPlaces, 1);
    EXPECT_EQ(kerb.Font, "Courier");
    EXPECT_TRUE(kerb.Block);
    EXPECT_TRUE(kerb.ScaleToNext);
    EXPECT_TRUE(kerb.KeepAspect);
    EXPECT_TRUE(kerb.Annotate1stOnly);
    EXPECT_EQ(kerb.CodePlane.value(), "CP");
    EXPECT_FLOAT_EQ(kerb.Height, 0.75f);
    EXPECT_EQ(kerb.Texture, "asphalt.bmp");
    EXPECT_EQ(kerb.Pipe, "P2");
    EXPECT_TRUE(kerb.ColumnText);
    EXPECT_EQ(kerb.ExtraText, "xt");
    EXPECT_EQ(kerb.LineText, "LT");
    EXPECT_DOUBLE_EQ(kerb.LineTextInterval, 12.5);
    EXPECT_DOUBLE_EQ(kerb.LineTextSize, 0.8);

    // FE? has one ?, and its flags after the font read 0,1,0: Block off, ScaleToNext on,
    // KeepAspect off.
    EXPECT_EQ(t.line(2).QueryCount, 1);
    EXPECT_TRUE(t.line(2).ScaleToNext);
    EXPECT_FALSE(t.line(2).KeepAspect);
    // BK## comes from the Break Lines section, with smoothing 1 followed by 2 in the next field.
    EXPECT_EQ(t.line(3).HashCount, 2);
    EXPECT_EQ(t.line(3).BreakKind, 2);
    EXPECT_EQ(t.line(3).Smoothing, 1);
    // KERBS is matched to the existing Kerbs layer regardless of case.
    EXPECT_EQ(t.line(3).LayerNo, kerb.LayerNo);
    EXPECT_EQ(t.line(4).QueryCount, -1);
    EXPECT_EQ(t.line(4).BreakKind, 0);  // 7 is no break kind

    // The standard symbols, with their defaults where the file is silent.
    EXPECT_EQ(t.standard[0].Colour, 255);
    EXPECT_FLOAT_EQ(t.standard[0].Size, 0.3f);
    EXPECT_EQ(t.standard[1].Colour, 16711680);
    EXPECT_FLOAT_EQ(t.standard[1].Size, 0.2f);
    EXPECT_EQ(t.standard[2].Colour, 0);
    EXPECT_FLOAT_EQ(t.standard[2].Size, 0.2f);
    // Every standard symbol lands on Symbols, whether named in the file or taken by default.
    for (int16_t at : t.standardLayers) EXPECT_EQ(t.layerOf(at), "Symbols");
    EXPECT_TRUE(kvr::test::ui().shown().empty());
}

TEST_F(FeaturesFileReaderTest, SortedReadPutsCodesInOrderWithTheirAnnotationsAndLayers) {
    FeatureDefsSorted = true;
    FeatureTables t;
    t.read(put(kvr::test::HandMadeFeatures));
    // Sorting ignores letter case and is stable, so TR, tr and TR stay in file order among
    // themselves.
    EXPECT_EQ(t.pointCodes(), (std::vector<std::string>{"#", "EDGE", "TP", "TR", "tr", "TR"}));
    EXPECT_EQ(t.lineCodes(), (std::vector<std::string>{"BK", "BX", "FE", "KERB"}));
    EXPECT_EQ(t.point(3).CodeReference.value(), ".TELEPOLE");
    EXPECT_EQ(t.annotations[static_cast<size_t>(t.point(3).AnnotationIndex)], "Pole");
    EXPECT_EQ(t.point(4).QueryCount, 2);  // equal codes keep their file order
    // After sorting, each definition still points at its own layer and annotation.
    EXPECT_EQ(t.layerOf(t.line(4).LayerNo), "Kerbs");
}

TEST_F(FeaturesFileReaderTest, WildcardSuffixesOfKeys) {
    struct Case {
        const char* key;
        const char* code;
        int hash, query;
    };
    const Case cases[] = {
        {"TR", "TR", 0, 0},     {"TR##", "TR", 2, 0}, {"TR?", "TR", 0, 1},  {"TR*", "TR", 0, -1},
        {"TR??", "TR", 0, 2},   {"TR#?", "TR#", 0, 1}, {"TR*X", "TR", 0, -1}, {"*TR", "*TR", 0, 0},
        {"#", "#", 0, 0},       {"?", "?", 0, 0},     {"##", "#", 1, 0},    {"ABC*XY", "ABC", 0, -1},
        {"A?#", "A?", 1, 0},
    };
    for (const Case& c : cases) {
        // Only a trailing run of # or of ? is counted, and a * after the first character cuts
        // everything from it. The first character is always kept, so "#" stays as is and "##"
        // becomes "#" with one hash. In "TR#?" only the final ? is counted.
        const SplitCode s = splitWildcardCode(c.key);
        EXPECT_EQ(s.code, c.code) << c.key;
        EXPECT_EQ(s.hashCount, c.hash) << c.key;
        EXPECT_EQ(s.queryCount, c.query) << c.key;
    }
}

TEST_F(FeaturesFileReaderTest, FixedTextsReadEmptyWhenNeverSetAndAreCutAt32) {
    // A Fixed32 never set holds 32 NUL bytes but reads as empty. A set one is padded with blanks
    // to 32 characters, and longer text is cut at 32.
    Fixed32 never;
    EXPECT_EQ(never.value(), "");
    EXPECT_EQ(never.raw(), std::string(32, '\0'));
    Fixed32 set("AB");
    EXPECT_EQ(set.raw(), "AB" + std::string(30, ' '));
    Fixed32 longer(std::string(40, 'X'));
    EXPECT_EQ(longer.value(), std::string(32, 'X'));
}

TEST_F(FeaturesFileReaderTest, TablesGrowPastTheirFirstSizeKeepingWhatTheyHeld) {
    std::string text = "[Points]\r\n";
    // 101 points overrun the first point slots, 0 to 100, and each point also adds an annotation
    // to the 11-slot annotation table.
    for (int i = 1; i <= 101; ++i) text += "P" + std::to_string(i) + "=.S,1,1,0,0,0,0,0,0,0,0,0.2,1,\"a" + std::to_string(i) + "\",L\r\n";
    FeatureTables t;
    // PlanFlag is not read from the file, so finding it still -1 after the read shows that growth
    // keeps existing entries.
    t.points[100].PlanFlag = -1;  // a field the file does not feed
    t.read(put(text));
    EXPECT_EQ(t.pointCount, 101);
    EXPECT_EQ(t.points.size(), 202u);  // entries 1 to 201
    EXPECT_EQ(t.point(100).Code.value(), "P100");
    EXPECT_EQ(t.point(100).PlanFlag, -1);
    EXPECT_EQ(t.point(101).Code.value(), "P101");
    EXPECT_EQ(t.annotations[100], "a101");
    // The 101st annotation goes to slot 100, since slots count from 0.
    EXPECT_EQ(t.point(101).AnnotationIndex, 100);
    EXPECT_GE(t.annotations.size(), 101u);
}

TEST_F(FeaturesFileReaderTest, MissingFileAndMissingSectionsReadAsEmptyWithDefaultStandardSymbols) {
    for (const std::string& file : {(dir / "none.ini").string(), put("[Other]\r\nA=1\r\n")}) {
        FeatureTables t;
        // Starting the count at 9 shows that a read resets it rather than adding to it.
        t.pointCount = 9;
        t.read(file);
        EXPECT_EQ(t.pointCount, 0);
        EXPECT_EQ(t.lineCount, 0);
        // With nothing read, the only layer is Symbols, which comes from the default standard
        // symbols.
        EXPECT_EQ(t.layerCount, 1);
        EXPECT_EQ(t.layers[1], "Symbols");
        for (const auto& s : t.standard) EXPECT_FLOAT_EQ(s.Size, 0.2f);
    }
    EXPECT_TRUE(kvr::test::ui().shown().empty());
}

TEST_F(FeaturesFileReaderTest, LongValuesAreCutAt1023Characters) {
    const std::string extra(1200, 'x');
    FeatureTables t;
    t.read(put("[Points]\r\nA=.S,1,1,0,0,0,0,0,0,0,0,0.2,0,,L,3,,,0,0,,0,0,,0," + extra + "\r\n"));
    // The whole value is cut at 1023 characters, so ExtraText gets whatever remains after the
    // fields before it.
    const size_t prefix = std::string(".S,1,1,0,0,0,0,0,0,0,0,0.2,0,,L,3,,,0,0,,0,0,,0,").size();
    EXPECT_EQ(t.point(1).ExtraText.size(), 1023 - prefix);
}

TEST_F(FeaturesFileReaderTest, ColourOutOfRangeIsReportedNamingTheFileAndLeaveKeepsWhatWasRead) {
    // B's colour is too large. Abort stops the read at B, so A is kept and C is never read.
    const std::string file = put("[Points]\r\nA=.S,1,1,0,0,0,0,0,0,0,0\r\nB=.S,99999999999,1,0,0,0,0,0,0,0,0\r\n"
                                 "C=.S,1,1,0,0,0,0,0,0,0,0\r\n");
    kvr::test::ui().queueAnswer(kvr::ui::vbAbort);
    FeatureTables t;
    t.read(file);
    ASSERT_EQ(kvr::test::ui().shown().size(), 1u);
    EXPECT_EQ(kvr::test::ui().shown()[0].title, "Error in Reading Features File");
    EXPECT_NE(kvr::test::ui().shown()[0].text.find(file), std::string::npos);
    EXPECT_NE(kvr::test::ui().shown()[0].text.find("[Points] B"), std::string::npos);
    EXPECT_EQ(t.pointCount, 1);
    EXPECT_EQ(t.point(1).Code.value(), "A");
}

TEST_F(FeaturesFileReaderTest, IgnoringABadFieldKeepsTheDefinitionAndGoesOn) {
    // B has two bad fields, colour and pen, and each raises its own box.
    const std::string file = put("[Points]\r\nB=.S,99999999999,70000,0,0,0,0,0,0,0,0\r\nC=.S,1,1,0,0,0,0,0,0,0,0\r\n");
    kvr::test::ui().queueAnswer(kvr::ui::vbIgnore);
    kvr::test::ui().queueAnswer(kvr::ui::vbIgnore);
    FeatureTables t;
    t.read(file);
    EXPECT_EQ(kvr::test::ui().shown().size(), 2u);  // colour, then pen
    ASSERT_EQ(t.pointCount, 2);
    // Ignoring leaves the defaults, colour 0 and pen 1, while the rest of B is read and C follows.
    EXPECT_EQ(t.point(1).Colour, 0);
    EXPECT_EQ(t.point(1).Pen, 1);
    EXPECT_EQ(t.point(1).CodeReference.value(), ".S");
}

TEST_F(FeaturesFileReaderTest, LayerNamesComeFromTheDefaultsFileWhenTheFieldIsEmpty) {
    FeatureTables t;
    // TREE## has an empty layer field and X has " lead".
    t.read(put("[Points]\r\nTREE##=.T,1,1,0,0,0,0,0,0,0,0,0.2,0,,\r\nX=.T,1,1,0,0,0,0,0,0,0,0,0.2,0,, lead\r\n"));
    EXPECT_EQ(t.layerOf(t.point(1).LayerNo), "Miscellaneous");
    EXPECT_EQ(t.layerOf(t.point(2).LayerNo), " lead");  // a leading blank is kept

    // With a [defaults] entry for the code TREE, the empty field takes that layer; the lookup uses
    // the code with its wildcards removed.
    kvr::test::writeBytes(dir / "deffeats.ini", "[defaults]\r\nTREE=Vegetation\r\n");
    FeatureTables u;
    u.read((dir / "features.ini").string());
    EXPECT_EQ(u.layerOf(u.point(1).LayerNo), "Vegetation");
}

}  // namespace
