/*
 * Tests FEATIO2::saveFeatureDefinitions, which writes point, break-line and line definitions, each
 * with a header section, followed by a [standard] section of standard symbols. The fixture points
 * kvr::ProgramFolder at a temporary folder. small() builds a minimal table set, and save() passes
 * every part of a FeatureTables to the writer. Checks cover the exact bytes and section order,
 * dropped empty sections, key building by featureKey, merging of equal keys, read-save-read round
 * trips, Windows-1252 text on disk, and the old target surviving any failed save, including under
 * injected faults at each file call.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "FEATIO2.h"
#include "FeaturesIniDoc.h"
#include "FeatureTestFiles.h"
#include "Interaction.h"
#include "ProgramSettings.h"
#include "SaveFaults.h"
#include "TestSupport.h"

using namespace FeatFile;
using kvr::test::FeatureTables;
using kvr::test::readBytes;
using kvr::test::TempDir;
using kvr::test::writeBytes;
namespace fs = std::filesystem;

namespace {

// The hand-made file without the definitions that cannot survive a save:
// keys repeated in one section, and a break-line key whose kind is no break
// kind (it is saved among the lines).
std::string roundTripFile() {
    // Each cut must occur in HandMadeFeatures, or find returns npos and erase throws
    // std::out_of_range.
    std::string t = kvr::test::HandMadeFeatures;
    for (const char* cut : {"tr=SQR,255,3\r\n", "TR=.SECOND,2,1,0,0,0,0,0,0,0,0\r\n",
                            "BX*Y=-SOLID,0,1,0,0,0,0,0,0,0,0,0,7\r\n"})
        t.erase(t.find(cut), std::string(cut).size());
    return t;
}

class FeaturesWriterTest : public ::testing::Test {
protected:
    void SetUp() override { kvr::ProgramFolder = dir.str() + "/"; }
    bool save(FeatureTables& t, const std::string& file) {
        return FEATIO2::saveFeatureDefinitions(file, t.points, t.pointCount, t.lines, t.lineCount, t.standard,
                                               t.standardLayers, t.annotations, t.layers);
    }
    std::string target() const { return (dir / "features.ini").string(); }
    // The names are sorted so that comparisons do not depend on directory iteration order.
    std::vector<std::string> filesInDir() const {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(dir.path())) out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }
    // A small set: one point, a break line before a line.
    FeatureTables small() {
        FeatureTables t;
        // Entry 0 is the empty layer, and layerCount counts only Kerbs and Symbols.
        t.layers = {"", "Kerbs", "Symbols"};
        t.layerCount = 2;
        t.pointCount = 1;
        t.points[1].Code = "MH";
        t.points[1].CodeReference = "SQR";
        t.points[1].Colour = 255;
        t.points[1].Pen = 1;
        t.points[1].Use = true;
        t.points[1].LayerNo = 50;  // beyond the list
        t.points[1].TextSize = 0.5f;
        t.points[1].SizeX = 0.6f;
        t.points[1].Thickness = 0.2f;
        t.points[1].DecimalPlaces = 3;
        // Only the file name grass.bmp is written, as the expected line shows.
        t.points[1].Texture = "C:\\tex\\grass.bmp";
        t.lineCount = 2;
        t.lines[1].Code = "TK";
        t.lines[1].LineStyle = "-SOLID";
        // BreakKind 1 files TK under [Break Lines], and FE, left at kind 0, goes under [Lines].
        t.lines[1].BreakKind = 1;
        t.lines[1].LayerNo = 1;
        t.lines[1].Thickness = 0.2f;
        t.lines[1].LineTextInterval = 2.5;
        t.lines[2].Code = "FE";
        t.lines[2].LineStyle = "-DASH";
        t.lines[2].LayerNo = -1;
        t.lines[2].ScaleToNext = true;
        t.lines[2].KeepAspect = true;
        t.lines[2].ColumnText = true;
        // These are written as REC, SQR and C, each with colour, size and layer name. The layers
        // {2, 2, 1} give Symbols, Symbols, Kerbs.
        t.standard = {StandardSymbol{0.2f, 255}, StandardSymbol{0.25f, 0}, StandardSymbol{1.5f, 65280}};
        t.standardLayers = {2, 2, 1};
        return t;
    }

public:
    TempDir dir;
};

TEST_F(FeaturesWriterTest, WritesTheValueLinesAndSectionsInTheirOrder) {
    FeatureTables t = small();
    ASSERT_TRUE(save(t, target()));
    // Each section follows its header section, whose Code line is the matching header constant.
    // MH's layer field is empty because its layer 50 lies beyond the list, and TK names Kerbs and
    // ends with interval 2.5.
    const std::string expected =
        std::string("[Points Header]\r\nCode=") + FEATIO2::PointHeaderLine +
        "\r\n[Points]\r\n"
        "MH=SQR,255,1,-1,0,0,0.5,0,0,0.6,0,0.2,0,\"\",,3,,,0,0,grass.bmp,0,0,,0,\r\n"
        "[Breaklines Header]\r\nCode=" + FEATIO2::BreakLineHeaderLine +
        "\r\n[Break Lines]\r\n"
        "TK=-SOLID,0,0,0,1,0,0,0,0,0,0,0,1,0,0.2,0,\"\",Kerbs,0,,0,0,0,,0,,,0,,,2.5,0\r\n"
        "[Lines Header]\r\nCode=" + FEATIO2::LineHeaderLine +
        "\r\n[Lines]\r\n"
        "FE=-DASH,0,0,0,-1,0,0,0,0,0,0,0,0,0,0,\"\",,0,,0,2,0,,0,,,-1,,,0,0\r\n"
        "[standard]\r\nREC=255,0.2,Symbols\r\nSQR=0,0.25,Symbols\r\nC=65280,1.5,Kerbs\r\n";
    EXPECT_EQ(readBytes(target()), expected);
    EXPECT_EQ(t.points[1].LayerNo, 0);  // a layer beyond the list becomes entry 0
    // No temporary file is left beside the target.
    EXPECT_EQ(filesInDir(), std::vector<std::string>{"features.ini"});
}

TEST_F(FeaturesWriterTest, WithoutPointsOrBreakLinesTheirSectionsAreLeftOut) {
    FeatureTables t = small();
    t.pointCount = 0;
    // Copying FE over TK leaves a single non-break line.
    t.lines[1] = t.lines[2];
    t.lineCount = 1;
    ASSERT_TRUE(save(t, target()));
    FeaturesIniDoc doc;
    doc.load(target());
    // The Points Header is still written with no points, while both break-line sections are
    // dropped.
    EXPECT_NE(doc.section("Points Header"), nullptr);
    EXPECT_EQ(doc.section("Points"), nullptr);
    EXPECT_EQ(doc.section("Break Lines"), nullptr);
    EXPECT_EQ(doc.section("Breaklines Header"), nullptr);
    EXPECT_NE(doc.section("Lines"), nullptr);
}

TEST_F(FeaturesWriterTest, KeysKeepTheirWildcardSuffixesSoCodesStayDistinct) {
    struct Case {
        const char* code;
        int hash, query;
        const char* key;
        int queryAfter;
    };
    const Case cases[] = {
        {"TP", 1, 0, "TP#", 0},    {"EDGE", 0, -1, "EDGE*", -1}, {"TR", 0, 0, "TR", 0},
        {"TR", 2, 0, "TR##", 0},   {"TR", 0, 1, "TR?", 1},       {"TR??", 0, 0, "TR??", 2},
        {"T?R", 0, 0, "TR?", 1},   {"TR*", 0, 0, "TR*", -1},     {"#", 1, 0, "##", 0},
        {"?", 0, 0, "?", 0},       {"*AB", 0, 0, "*AB", 0},
    };
    for (const Case& c : cases) {
        int32_t q = c.query;
        // q is passed in and updated, so the count found in the code is checked afterwards.
        EXPECT_EQ(featureKey(Fixed32(c.code), c.hash, q), c.key) << c.code;
        EXPECT_EQ(q, c.queryAfter) << c.code;
    }

    // Through the writer: TP#, EDGE*, TR, TR## stay four definitions.
    FeatureTables t;
    t.layers = {""};
    t.standardLayers = {0, 0, 0};
    // The first four keys (TP#, EDGE*, TR, TR##) differ, so reading back must give four
    // definitions.
    const Case kept[] = {cases[0], cases[1], cases[2], cases[3]};
    for (const Case& c : kept) {
        PointFeatureDef& d = t.points[static_cast<size_t>(++t.pointCount)];
        d.Code = c.code;
        d.HashCount = c.hash;
        d.QueryCount = c.query;
    }
    ASSERT_TRUE(save(t, target()));
    FeatureTables back;
    back.read(target());
    ASSERT_EQ(back.pointCount, 4);
    for (int i = 1; i <= 4; ++i) {
        EXPECT_EQ(back.point(i).Code.value(), t.point(i).Code.value());
        EXPECT_EQ(back.point(i).HashCount, t.point(i).HashCount);
        EXPECT_EQ(back.point(i).QueryCount, t.point(i).QueryCount);
    }
}

// TR and tr give the same key when case is ignored. One line is written under the first spelling,
// with the later colour 2 after an empty code reference.
TEST_F(FeaturesWriterTest, SameKeyTwiceLeavesOneLineUnderTheFirstKeyWithTheLaterValue) {
    FeatureTables t;
    t.layers = {""};
    t.pointCount = 2;
    t.points[1].Code = "TR";
    t.points[1].Colour = 1;
    t.points[2].Code = "tr";
    t.points[2].Colour = 2;
    ASSERT_TRUE(save(t, target()));
    const std::string text = readBytes(target());
    EXPECT_NE(text.find("\r\nTR=,2,"), std::string::npos);
    EXPECT_EQ(text.find("tr="), std::string::npos);
}

// A definition with its layer position replaced by the layer's name, for
// comparing tables whose layer lists were built in another order.
template <class Def>
Def withLayerName(Def d, const FeatureTables& t, std::string& name) {
    // LayerNo is zeroed so that == compares everything except the layer position, which is
    // compared by name instead.
    name = t.layerOf(d.LayerNo);
    d.LayerNo = 0;
    return d;
}

TEST_F(FeaturesWriterTest, ReadWriteReadGivesTheSameTablesAndWriteReadWriteTheSameBytes) {
    // FeatureDefsSorted is global, so both passes run through the same reader and writer.
    for (bool sorted : {false, true}) {
        SCOPED_TRACE(sorted ? "sorted" : "in file order");
        FeatureDefsSorted = sorted;
        writeBytes(dir / "source.ini", roundTripFile());
        FeatureTables first;
        first.read((dir / "source.ini").string());
        ASSERT_EQ(first.pointCount, 4);
        ASSERT_EQ(first.lineCount, 3);
        // The save uses a copy because the writer can change its tables, as the reset LayerNo in
        // the first test shows.
        FeatureTables saved = first;
        ASSERT_TRUE(save(saved, (dir / "f1.ini").string()));
        FeatureTables second;
        second.read((dir / "f1.ini").string());
        ASSERT_EQ(second.pointCount, first.pointCount);
        ASSERT_EQ(second.lineCount, first.lineCount);
        std::string a, b;
        for (int i = 1; i <= first.pointCount; ++i) {
            EXPECT_TRUE(withLayerName(second.point(i), second, a) == withLayerName(first.point(i), first, b)) << i;
            EXPECT_EQ(a, b);
        }
        for (int i = 1; i <= first.lineCount; ++i) {
            EXPECT_TRUE(withLayerName(second.line(i), second, a) == withLayerName(first.line(i), first, b)) << i;
            EXPECT_EQ(a, b);
        }
        if (!sorted) {
            // In file order even the layer positions come back the same.
            for (int i = 1; i <= first.pointCount; ++i) EXPECT_TRUE(second.point(i) == first.point(i)) << i;
            for (int i = 1; i <= first.lineCount; ++i) EXPECT_TRUE(second.line(i) == first.line(i)) << i;
            EXPECT_EQ(second.layers, first.layers);
            EXPECT_EQ(second.standardLayers, first.standardLayers);
        }
        // Standard symbols are compared by colour, size and layer name, since positions in the
        // list can differ when sorted.
        EXPECT_EQ(second.layerCount, first.layerCount);
        EXPECT_EQ(second.annotations, first.annotations);
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(second.standard[i].Colour, first.standard[i].Colour);
            EXPECT_EQ(second.standard[i].Size, first.standard[i].Size);
            EXPECT_EQ(second.layerOf(second.standardLayers[i]), first.layerOf(first.standardLayers[i]));
        }
        // Saving what was read must be stable: f3 matches f2, and when unsorted f2 also matches
        // f1.
        ASSERT_TRUE(save(second, (dir / "f2.ini").string()));
        FeatureTables third;
        third.read((dir / "f2.ini").string());
        ASSERT_TRUE(save(third, (dir / "f3.ini").string()));
        EXPECT_EQ(readBytes(dir / "f3.ini"), readBytes(dir / "f2.ini"));
        if (!sorted) EXPECT_EQ(readBytes(dir / "f2.ini"), readBytes(dir / "f1.ini"));
    }
}

TEST_F(FeaturesWriterTest, TextsAreWindows1252OnDiskAndUtf8InTheTables) {
    // The code and the layer name contain single-byte Windows-1252 letters. The tables must hold
    // their two-byte UTF-8 forms, and saving must write the single bytes again.
    writeBytes(dir / "source.ini", "[Points]\r\nB\xC4UM=.S,1,1,0,0,0,0,0,0,0,0,0.2,0,,B\xE4ume\r\n");
    FeatureTables t;
    t.read((dir / "source.ini").string());
    ASSERT_EQ(t.pointCount, 1);
    EXPECT_EQ(t.point(1).Code.value(), "B\xC3\x84UM");
    EXPECT_EQ(t.layerOf(t.point(1).LayerNo), "B\xC3\xA4ume");
    ASSERT_TRUE(save(t, target()));
    const std::string bytes = readBytes(target());
    EXPECT_NE(bytes.find("\r\nB\xC4UM=.S,"), std::string::npos);
    EXPECT_NE(bytes.find(",B\xE4ume,"), std::string::npos);
}

TEST_F(FeaturesWriterTest, SavingOverATargetReplacesItWholeAndNoStaleTemporaryLeaks) {
    // There is an old target and a stale temporary file, and neither one's content may reach the
    // new target.
    writeBytes(target(), "[Points]\r\nOLD=.X,1,1,0,0,0,0,0,0,0,0\r\n");
    writeBytes(dir / "features.tmp", "[Points]\r\nSTALE=.X,1,1,0,0,0,0,0,0,0,0\r\n");
    FeatureTables t = small();
    ASSERT_TRUE(save(t, target()));
    const std::string text = readBytes(target());
    EXPECT_EQ(text.find("OLD="), std::string::npos);
    EXPECT_EQ(text.find("STALE="), std::string::npos);
    // features.tmp still appears in the listing, yet none of its lines reached the target.
    EXPECT_EQ(filesInDir(), (std::vector<std::string>{"features.ini", "features.tmp"}));
}

TEST_F(FeaturesWriterTest, AFailureAtAnyStepLeavesTheOldFileWhole) {
    const std::string old = "[Points]\r\nOLD=.X,1,1,0,0,0,0,0,0,0,0\r\n";
    struct Case {
        const char* name;
        std::function<void(FeaturesWriterTest&, FeatureTables&)> inject;
        const char* file;
    };
    // The failures are an annotation index beyond its table, a standard layer beyond the list, a
    // read-only target and a missing folder. Each must fail with one box titled "Error in Saving
    // Features", leave the old bytes, and leave no extra file.
    const Case cases[] = {
        {"annotation index outside its table",
         [](FeaturesWriterTest&, FeatureTables& t) {
             t.points[1].TextPosition = 2;
             t.points[1].AnnotationIndex = 40;
         },
         "features.ini"},
        {"standard symbol layer outside the list",
         [](FeaturesWriterTest&, FeatureTables& t) { t.standardLayers[1] = 9; }, "features.ini"},
        {"read-only target",
         [](FeaturesWriterTest& f, FeatureTables&) {
             fs::permissions(f.dir / "features.ini", fs::perms::owner_read | fs::perms::group_read);
         },
         "features.ini"},
        {"missing folder", [](FeaturesWriterTest&, FeatureTables&) {}, "gone/features.ini"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::error_code ec;
        // Write permission is given back before the old file is rewritten, since the read-only
        // case removes it. ec absorbs any error.
        fs::permissions(dir / "features.ini", fs::perms::owner_all, fs::perm_options::add, ec);
        writeBytes(dir / "features.ini", old);
        kvr::test::ui().reset();
        // Abort answers the single error box that each case raises.
        kvr::test::ui().queueAnswer(kvr::ui::vbAbort);
        FeatureTables t = small();
        c.inject(*this, t);
        EXPECT_FALSE(save(t, (dir / c.file).string()));
        ASSERT_EQ(kvr::test::ui().shown().size(), 1u);
        EXPECT_EQ(kvr::test::ui().shown()[0].title, "Error in Saving Features");
        EXPECT_EQ(readBytes(dir / "features.ini"), old);
        EXPECT_EQ(filesInDir(), std::vector<std::string>{"features.ini"});
    }
}

}  // namespace

namespace {
// A separate fixture name keeps the fault test apart while reusing dir, small() and save().
class FeaturesFileFaults : public FeaturesWriterTest {};
}  // namespace

// Under a fault at every file call (SaveFaults.h) the file is old or new.
TEST_F(FeaturesFileFaults, TheFeaturesFileIsOldOrNew) {
    // The watched folder and file are given, along with a setup that writes the old file and an
    // action that saves small(). The helper checks the file is old or new after a fault at each
    // call.
    kvr::test::checkSaveUnderFaults({dir.path(), {"features.ini"}, true,
                                     [&] { writeBytes(dir / "features.ini", "[Points]\r\nOLD=.X,1,1,0,0,0,0,0,0,0,0\r\n"); },
                                     [&] {
                                         FeatureTables t = small();
                                         return save(t, target());
                                     }});
}
