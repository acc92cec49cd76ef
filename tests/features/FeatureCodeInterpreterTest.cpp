/*
 * Drives interpretFeatureCode over a table of code strings against the small definition set of
 * FeatureCodeTestDefs and checks the point and line items it produces field by field. Each case
 * gives the code, the expected counts of point and line items and an optional check on the Result.
 * interpret builds a FeatureCodeContext over the definitions, seeds the flag with 5 and interprets
 * into fresh item tables. Further tests cover the number pattern as a source of decimal places,
 * texture lookup under the program folder, growth of the paged item table and reuse of a withdrawn
 * point slot. lookupFeatureCode is also tested with and without a CAD resolver. Tests set the
 * NumberFormat and ProgramFolder globals, so the parameterised test clears NumberFormat before
 * each case.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "DialogState.h"
#include "FeatureCodeInterpreter.h"
#include "FeatureCodeTestDefs.h"
#include "ProgramSettings.h"
#include "TestSupport.h"

using namespace feature_Render;

namespace {

// Bundles the item tables with the flag; p and l read items by their 1-based number.
struct Result {
    FeatureItemTables items;
    int16_t flag = 0;
    const PointFeatureItem& p(int n) const { return items.PointFeatureItems[n]; }
    const LineFeatureItem& l(int n) const { return items.LineFeatureItems[n]; }
};

struct Case {
    const char* name;
    const char* code;
    int points, lines;
    std::function<void(const Result&)> check;
};

// Lets gtest print a failing case by its name and code instead of its raw bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name << " \"" << c.code << "\""; }

Result interpret(const char* code, kvr::test::FeatureCodeDefs& d) {
    FeatureCodeContext ctx(d.points, d.pointCount, d.lines, d.lineCount);
    Result r;
    // The flag starts at 5 so a case can see whether the interpreter rewrote it: unknown codes
    // leave 0 and /NL leaves -1.
    r.flag = 5;
    interpretFeatureCode(code, ctx, r.items, r.flag);
    return r;
}

const Case Cases[] = {
    {"Empty", "", 0, 0, nullptr},
    {"Blanks", "   \t ;", 0, 0, nullptr},
    {"UnknownWithParameters", "ZZZ/S2/NL", 0, 0, [](const Result& r) { EXPECT_EQ(r.flag, 0); }},
    {"SemicolonAndTabSeparate", "TREE;KERB\tTREE", 2, 1,
     [](const Result& r) {
         // Point numbers count words across blanks, tabs and semicolons, so the second TREE, the
         // third word, gets 3.
         EXPECT_EQ(r.p(1).PointNumber, 1);
         EXPECT_EQ(r.p(2).PointNumber, 3);
     }},
    {"PointDefaults", "TREE", 1, 0,
     [](const Result& r) {
         // With no parameters every value comes from point definition 1: SizeX gives Size, SizeY
         // gives Width and TextX/TextY give the text offsets.
         const auto& t = r.p(1);
         EXPECT_EQ(t.DefIndex, 1);
         EXPECT_FLOAT_EQ(t.Size, 4);
         EXPECT_FLOAT_EQ(t.Width, 4.5f);
         EXPECT_FLOAT_EQ(t.Height, 6);
         EXPECT_FLOAT_EQ(t.TextSize, 0.3f);
         EXPECT_FLOAT_EQ(t.TextOffsetX, 0.1f);
         EXPECT_FLOAT_EQ(t.TextOffsetY, 0.2f);
         EXPECT_EQ(t.DecimalPlaces, 2);
         EXPECT_EQ(t.Texture, "oak.bmp");
         EXPECT_TRUE(t.AnnotateX && t.AnnotateZ && !t.AnnotateY);  // DefAnnotation 5
         EXPECT_EQ(t.TextPosition, 3);
         EXPECT_EQ(t.AnnotationIndex, 2);
         // The annotation text is a 10-character field, all blanks when no text is given.
         EXPECT_EQ(t.AnnotationText, std::string(10, ' '));
     }},
    {"SizeSetsSizeAndWidthOfAPoint", "tree/S3/H7.5/R45/TX2/TY-1/TS0.8/TR30/T=/TN/D0/ST/Y", 1, 0,
     [](const Result& r) {
         // /S3 sets Size and Width together on a point; /H, /R, /TX, /TY, /TS and /TR set one
         // value each, /T=, /TN, /ST and /Y set flags, and /D0 gives zero decimals.
         const auto& t = r.p(1);
         EXPECT_FLOAT_EQ(t.Size, 3);
         EXPECT_FLOAT_EQ(t.Width, 3);
         EXPECT_FLOAT_EQ(t.Height, 7.5f);
         EXPECT_FLOAT_EQ(t.Rotation, 45);
         EXPECT_FLOAT_EQ(t.TextOffsetX, 2);
         EXPECT_FLOAT_EQ(t.TextOffsetY, -1);
         EXPECT_FLOAT_EQ(t.TextSize, 0.8f);
         EXPECT_FLOAT_EQ(t.TextRotation, 30);
         EXPECT_TRUE(t.TextEqualsFlag && t.TextNCFlag && t.StartFlag && t.AnnotateY);
         EXPECT_EQ(t.DecimalPlaces, 0);
     }},
    {"LPlusOnAPointIsASize", "TREE/L+2/SX/REC", 1, 0, [](const Result& r) { EXPECT_FLOAT_EQ(r.p(1).Size, 2); }},
    {"TextGroupJoinsWords", "TREE/<BIG OAK>/S2", 1, 0,
     [](const Result& r) {
         // The <...> group keeps its blank, the text is padded to 10 characters, and the /S2 after
         // the group is still read.
         EXPECT_EQ(r.p(1).AnnotationText, "BIG OAK   ");
         EXPECT_FLOAT_EQ(r.p(1).Size, 2);
     }},
    {"UnclosedTextGroupTakesTheRest", "TREE/<BIG OAK KERB", 1, 0,
     [](const Result& r) { EXPECT_EQ(r.p(1).AnnotationText, "BIG OAK KE"); }},
    {"TextSplitAtSlashIsJoined", "TREE/<AB/CD>", 1, 0, [](const Result& r) { EXPECT_EQ(r.p(1).AnnotationText, "ABCD      "); }},
    {"LeadingSlashIsACode", "/S2 TREE", 1, 0, [](const Result& r) { EXPECT_EQ(r.p(1).PointNumber, 2); }},
    {"RecConvertsAPointToAShape", "TREE/REC2", 0, 1,
     [](const Result& r) {
         // /REC2 replaces the TREE point with a line item of shape kind 1 and size 2, which also
         // becomes the width, with the start and close flags set.
         const auto& v = r.l(1);
         EXPECT_EQ(v.DefIndex, 1);  // line definition 1 gives its defaults
         EXPECT_EQ(v.ShapeKind, 1);
         EXPECT_FLOAT_EQ(v.ShapeSize, 2);
         EXPECT_FLOAT_EQ(v.Width, 2);
         EXPECT_TRUE(v.StartFlag && v.CloseFlag);
         
     }},
    {"LastShapeOfTheWordWins", "TREE/C5/REC3", 0, 1,
     [](const Result& r) {
         // C5 is overridden by the later REC3, and the line definition is still 1.
         EXPECT_EQ(r.l(1).ShapeKind, 1);
         EXPECT_FLOAT_EQ(r.l(1).ShapeSize, 3);
         EXPECT_EQ(r.l(1).DefIndex, 1);
     }},
    {"SquareWithoutSize", "TREE/SQR", 0, 1,
     [](const Result& r) {
         // SQR takes line definition 2 and, with no size, sets neither the start nor the close
         // flag.
         EXPECT_EQ(r.l(1).DefIndex, 2);
         EXPECT_EQ(r.l(1).ShapeKind, 2);
         EXPECT_FLOAT_EQ(r.l(1).ShapeSize, 0);
         EXPECT_FALSE(r.l(1).StartFlag || r.l(1).CloseFlag);
     }},
    {"ZeroOrNoCircleDoesNothing", "TREE/C0 TREE/C", 2, 0, nullptr},
    {"LineKeepsItsDefinitionWithAShape", "KERB/REC2", 0, 1,
     [](const Result& r) {
         // KERB is line definition 4 and keeps it when a shape is added, while still gaining the
         // start and close flags.
         EXPECT_EQ(r.l(1).DefIndex, 4);
         EXPECT_EQ(r.l(1).ShapeKind, 1);
         EXPECT_TRUE(r.l(1).StartFlag && r.l(1).CloseFlag);
     }},
    {"LineDefaults", "KERB", 0, 1,
     [](const Result& r) {
         // With no parameters a KERB line gets no curve kind (-1) and no link.
         const auto& v = r.l(1);
         EXPECT_FLOAT_EQ(v.Width, -0.2f);  // a line takes any non-zero SizeY
         EXPECT_FLOAT_EQ(v.LPlus, 1);      // ScaleToNext
         EXPECT_EQ(v.CurveKind, -1);
         EXPECT_EQ(v.Link, 0);
     }},
    {"LineParameters", "KERB/S2/L3/ST/CLOSE/EL/STCV7/ECV/CLOSECV/L+2.5/IR3/MR/CSQ/DSQ/RCL2.5/TPR5+L2F1/TRP/-3", 0, 1,
     [](const Result& r) {
         // On a line /L3 sets the size and /S2 the width; /RCL2.5 stores -2.5, /TPR5+L2F1 gives
         // two template offsets, /TRP sets text placement 1 and the bare /-3 sets both the link
         // and the link offset.
         const auto& v = r.l(1);
         EXPECT_FLOAT_EQ(v.Size, 3);
         EXPECT_FLOAT_EQ(v.Width, 2);
         EXPECT_TRUE(v.StartFlag && v.CloseFlag && v.EndFlag && v.EndCurveFlag && v.CloseCurveFlag);
         EXPECT_EQ(v.CurveKind, 0);
         EXPECT_FLOAT_EQ(v.LPlus, 2.5f);
         EXPECT_EQ(v.IRValue, 3);
         EXPECT_TRUE(v.MRFlag && v.CSQFlag && v.DSQFlag);
         EXPECT_DOUBLE_EQ(v.RCOffset, -2.5);
         ASSERT_EQ(v.TemplateCount, 2);
         EXPECT_EQ(v.TemplateOffsets[1], (TemplateOffset{5, 0}));
         EXPECT_EQ(v.TemplateOffsets[2], (TemplateOffset{-2, 1}));
         EXPECT_EQ(v.TextPlacement, 1);
         EXPECT_EQ(v.Link, -3);
         EXPECT_EQ(v.LinkOffset, -3);
     }},
    {"CurveKindsAndOffsets", "KERB/STCV KERB/STCV2 KERB/RCL KERB/RCR-3 KERB/RCR KERB/IX3 KERB/I3 KERB/MR/M KERB/TPB4", 0, 9,
     [](const Result& r) {
         // /STCV alone gives curve kind 3, while /STCV2 gives 2.
         EXPECT_EQ(r.l(1).CurveKind, 3);
         EXPECT_EQ(r.l(2).CurveKind, 2);
         // /RCL and /RCR without a number give -999 and 999; /RCR-3 is stored as +3.
         EXPECT_DOUBLE_EQ(r.l(3).RCOffset, -999);
         EXPECT_DOUBLE_EQ(r.l(4).RCOffset, 3);
         EXPECT_DOUBLE_EQ(r.l(5).RCOffset, 999);
         // /IX3 sets IValue 3, but /I3 leaves it at 0.
         EXPECT_DOUBLE_EQ(r.l(6).IValue, 3);
         EXPECT_DOUBLE_EQ(r.l(7).IValue, 0);
         // /M after /MR clears the MR flag.
         EXPECT_FALSE(r.l(8).MRFlag);
         // /TPB4 gives the offset {0, -4}.
         EXPECT_EQ(r.l(9).TemplateOffsets[1], (TemplateOffset{0, -4}));
     }},
    {"StateIsResetPerWord", "KERB/IR3 KERB", 0, 2, [](const Result& r) { EXPECT_EQ(r.l(2).IRValue, 0); }},
    {"AnnotatedVertexGetsAMarker", "KERB/<NO1>/TLX2/5", 1, 1,
     [](const Result& r) {
         // Annotated KERB vertices also yield a DummyMarker point that carries line definition 4,
         // the line's colour 255 in Size, its parallel setting, the link from /5 and the /TLX2
         // offset.
         const auto& m = r.p(1);
         EXPECT_EQ(m.DefIndex, DummyMarker);
         EXPECT_EQ(m.LineDefIndex, 4);
         EXPECT_EQ(m.AnnotationText, "NO1       ");
         EXPECT_FLOAT_EQ(m.TextSize, 0.5f);
         EXPECT_FLOAT_EQ(m.Size, 255);  // the line's colour
         EXPECT_EQ(m.Parallel, 1);
         EXPECT_EQ(m.Link, 5);  // a parallel marker carries the link
         EXPECT_EQ(m.TextPosition, 4);
         EXPECT_EQ(m.AnnotationIndex, 3);
         EXPECT_EQ(m.DecimalPlaces, 3);
         EXPECT_DOUBLE_EQ(m.CarriedTextOffsetX, 2);
     }},
    {"ShapeMarker", "KERB/REC2/Z", 1, 1,
     [](const Result& r) {
         // A shape with /Z adds a marker point with DefIndex -5 that annotates Z.
         EXPECT_EQ(r.p(1).DefIndex, -5);
         EXPECT_TRUE(r.p(1).AnnotateZ);
     }},
    {"TextPositionSevenAlwaysMarks", "FEX", 1, 1,
     [](const Result& r) {
         // FE takes the letter after its code as the suffix, and its text position 7 adds a marker
         // point with the same suffix.
         EXPECT_EQ(r.l(1).Suffix, "X");
         EXPECT_EQ(r.p(1).Suffix, "X");
         EXPECT_EQ(r.p(1).DecimalPlaces, 0);  // from the empty number pattern
     }},
    {"TwoVerticesOnOnePoint", "KERB KERB", 0, 2, nullptr},
    {"DummySymbolAndUndefinedMarkers", "MH DUM/2.5 CIRCLE", 3, 0,
     [](const Result& r) {
         // MH is a dummy symbol by its definition, DUM/2.5 gives a dummy of size 2.5, and CIRCLE
         // gives the circle marker; none of the three reads a point definition.
         EXPECT_EQ(r.p(1).DefIndex, DummyMarker);
         EXPECT_EQ(r.p(2).DefIndex, DummyMarker);
         EXPECT_FLOAT_EQ(r.p(2).Size, 2.5f);
         EXPECT_EQ(r.p(2).DecimalPlaces, 0);
         EXPECT_EQ(r.p(3).DefIndex, CircleMarker);
     }},
    {"StringNumberAndTextSuffix", "TP12 STab TP1", 2, 0,
     [](const Result& r) {
         // TP12 fills the two # places with string number 12, and STab fills the two ? places with
         // the suffix, upper-cased to "AB". TP1 has too few digits and makes no item.
         EXPECT_EQ(r.p(1).StringNo, 12);
         EXPECT_EQ(r.p(2).Suffix, "AB");
     }},
    {"NewLineFlag", "TREE/NL", 1, 0, [](const Result& r) { EXPECT_EQ(r.flag, -1); }},
    {"BreakLineRightAfterGetsTheCopy", "EDGE", 0, 2,
     [](const Result& r) {
         // The first EDGE definition gives the item, and the break line defined right after it
         // gets a second item; the third EDGE definition makes none.
         EXPECT_EQ(r.l(1).DefIndex, 1);
         EXPECT_EQ(r.l(2).DefIndex, 2);
         EXPECT_EQ(r.l(2).BreakKind, 1);
     }},
    {"NumbersThatAreNotNumbers", "TREE/Sx/Wabc/H/D/TXq/Lz", 1, 0,
     [](const Result& r) {
         // Values that fail to parse as numbers leave the definition's values in place.
         EXPECT_FLOAT_EQ(r.p(1).Size, 4);  // the definition's
         EXPECT_FLOAT_EQ(r.p(1).Height, 6);
         EXPECT_EQ(r.p(1).DecimalPlaces, 2);
     }},
    {"Windows1252AccentsInCodeAndText", "TREE/<Caf\xC3\xA9 \xC3\xA0 l'ouest> \xC3\xA9TREE", 1, 0,
     [](const Result& r) { EXPECT_EQ(r.p(1).AnnotationText, "Caf\xC3\xA9 \xC3\xA0 l'o"); }},
};

class InterpreterCases : public ::testing::TestWithParam<Case> {};

TEST_P(InterpreterCases, ItemsFieldByField) {
    // Cleared so that definitions with -1 decimal places fall to 0 in every case.
    kvr::NumberFormat.clear();
    kvr::test::FeatureCodeDefs defs;
    const Case& c = GetParam();
    const Result r = interpret(c.code, defs);
    // Stops before a check reads items that were never made.
    ASSERT_EQ(r.items.PointFeatureItemCount, c.points);
    ASSERT_EQ(r.items.LineFeatureItemCount, c.lines);
    if (c.check) c.check(r);
}

// Each case name becomes the test name, so names must be unique and valid identifiers.
INSTANTIATE_TEST_SUITE_P(Codes, InterpreterCases, ::testing::ValuesIn(Cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FeatureCodeInterpreter, NumberPatternGivesDecimalsWhereNothingElseDoes) {
    kvr::test::FeatureCodeDefs defs;
    kvr::NumberFormat = "0.000";
    // DUM reads no definition, so its decimals come from the pattern "0.000": 3.
    EXPECT_EQ(interpret("DUM", defs).p(1).DecimalPlaces, 3);
    kvr::NumberFormat = "00";
    EXPECT_EQ(interpret("MH", defs).p(1).DecimalPlaces, 2);  // a dummy symbol reads no definition
    // TREE's definition already gives 2, so this value does not depend on the pattern.
    EXPECT_EQ(interpret("TREE", defs).p(1).DecimalPlaces, 2);
    kvr::NumberFormat.clear();
}

TEST(FeatureCodeInterpreter, TexturePictureIsFoundInTheTextureFolder) {
    kvr::test::TempDir dir;
    kvr::ProgramFolder = dir.str() + "/";
    std::filesystem::create_directories(dir / "textures" / "trees");
    kvr::test::writeBytes(dir / "textures" / "trees" / "Oak.Bmp", "x");
    kvr::test::writeBytes(dir / "textures" / "ash.bmp", "x");
    kvr::test::FeatureCodeDefs defs;
    // TTOAK is found in the trees subfolder despite its case, TTash at the top of the textures
    // folder, TTelm matches no file and gives an empty texture, and a bare TT keeps the
    // definition's texture.
    const Result r = interpret("TREE/TTOAK TREE/TTash KERB/TTelm TREE/TT", defs);
    // Subfolder pictures are listed in lower case (files are found without regard to case).
    EXPECT_TRUE(sameTextIgnoringCase(r.p(1).Texture, (dir / "textures" / "trees" / "Oak.Bmp").string())) << r.p(1).Texture;
    EXPECT_EQ(r.p(2).Texture, (dir / "textures" / "ash.bmp").string());
    EXPECT_EQ(r.l(1).Texture, "");
    EXPECT_EQ(r.p(3).Texture, "oak.bmp");  // no name: the definition's
}

TEST(FeatureCodeInterpreter, TablesGrowPastTheirFirstPages) {
    kvr::test::FeatureCodeDefs defs;
    FeatureCodeContext ctx(defs.points, defs.pointCount, defs.lines, defs.lineCount);
    FeatureItemTables items;
    int16_t flag = 0;
    // Every call appends to the same tables, so 250 points build up.
    for (int i = 1; i <= 250; ++i) interpretFeatureCode("TREE/S" + std::to_string(i), ctx, items, flag);
    EXPECT_EQ(items.PointFeatureItemCount, 250);
    EXPECT_EQ(items.PointFeatureItems.lastPage(), 11);  // item 100 needs page 1: pages 0 to 11
    for (int i = 1; i <= 250; ++i) EXPECT_FLOAT_EQ(items.PointFeatureItems[i].Size, float(i)) << i;
}

TEST(FeatureCodeInterpreter, WithdrawnPointSlotIsTakenByTheNextPoint) {
    kvr::test::FeatureCodeDefs defs;
    // TREE/REC2 becomes a line, so its point slot is withdrawn, and TREE/S9, the third word, takes
    // slot 2.
    const Result r = interpret("TREE TREE/REC2 TREE/S9", defs);
    EXPECT_EQ(r.items.PointFeatureItemCount, 2);
    EXPECT_EQ(r.p(2).PointNumber, 3);
    EXPECT_FLOAT_EQ(r.p(2).Size, 9);
}


TEST(FeatureCodeLookup, CadLineMakesNoItemAndNoError) {
    // Resolves CAD_WALL as a line and CAD_POST as point definition 1; the test expects a point
    // item for the post, no line item and no message.
    struct Cad : CadCodeResolver {
        bool resolve(const std::string& code, int32_t& point, bool& line) const override {
            line = code == "CAD_WALL";
            point = code == "CAD_POST" ? 1 : 0;
            return line || point;
        }
    } cad;
    kvr::test::FeatureCodeDefs defs;
    FeatureCodeContext ctx(defs.points, defs.pointCount, defs.lines, defs.lineCount, &cad);
    FeatureItemTables items;
    int16_t flag = 0;
    interpretFeatureCode("cad_wall/X CAD_POST", ctx, items, flag);
    EXPECT_EQ(items.LineFeatureItemCount, 0);
    EXPECT_EQ(items.PointFeatureItemCount, 1);
    EXPECT_EQ(items.PointFeatureItems[1].DefIndex, 1);
    EXPECT_TRUE(kvr::test::ui().shown().empty());
}

TEST(FeatureCodeLookup, MatchesExactlyOrBySuffixFirstInTableOrder) {
    kvr::test::FeatureCodeDefs defs;
    defs.lines[6].Code = "TP";  // a line code also defined as a point code
    defs.lineCount = 6;
    struct Row {
        const char* code;
        int32_t point, line, stringNo;
        const char* suffix;
    };
    // Blanks and case are ignored. TP07 gives string number 7, but TP7 and TPAB match nothing.
    // STxy yields suffix XY, FE12B yields suffix 12B, and the built-in codes give negative
    // numbers. EDGE matches the first of its three definitions, and an empty code matches nothing.
    const Row rows[] = {
        {" tree ", 1, 0, 0, ""}, {"TP07", 3, 0, 7, ""},  {"TP", 3, 0, 0, ""},    {"TP7", 0, 0, 0, ""},
        {"TPAB", 0, 0, 0, ""},   {"STxy", 4, 0, 0, "XY"}, {"FE", 0, 5, 0, ""},   {"FE12B", 0, 5, 0, "12B"},
        {"REC", 0, -1, 0, ""},   {"SQR", 0, -2, 0, ""},   {"dum", -3, 0, 0, ""}, {"CIRCLE", -4, 0, 0, ""},
        {"EDGE", 0, 1, 0, ""},   {"", 0, 0, 0, ""},
    };
    for (const Row& row : rows) {
        // Outputs start at 9 and "old" so each row also checks that every output is reset.
        int32_t p = 9, l = 9, s = 9;
        std::string suffix = "old";
        lookupFeatureCode(row.code, defs.lines, defs.lineCount, defs.points, defs.pointCount, p, l, s, suffix);
        EXPECT_EQ(p, row.point) << row.code;
        EXPECT_EQ(l, row.line) << row.code;
        EXPECT_EQ(s, row.stringNo) << row.code;
        EXPECT_EQ(suffix, row.suffix) << row.code;
    }
}

}  // namespace
