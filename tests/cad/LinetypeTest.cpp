// CAD linetypes: patterns into strokes, the cache element written and read.
#include <gtest/gtest.h>

#include <sstream>

#include "DWG_Linetypes.h"
#include "TestSupport.h"

using kvr::test::ui;

namespace {
using Strokes = std::vector<std::array<float, 2>>;  // X1, X2 of each stroke (Y stays 0)
// Unpacks each converted stroke, stored as X1, Y1, X2, Y2, into its X pair and checks that both Y
// values are zero. Only the first ConvertedCount entries are strokes. The vector holds one entry
// more, which must be all zeros, so a count of 2 goes with a size of 3.
Strokes strokesOf(const DWG_Linetypes& l) {
    Strokes s;
    for (int i = 0; i < l.ConvertedCount(); ++i) {
        const auto& c = l.ConvertedStrokes()[size_t(i)];
        EXPECT_EQ(c[1], 0);
        EXPECT_EQ(c[3], 0);
        s.push_back({c[0], c[2]});
    }
    EXPECT_EQ(l.ConvertedStrokes().back(), (std::array<float, 4>{})) << "the entry after the last stays zero";
    return s;
}
}  // namespace

// Going by the expected strokes, a positive length is a dash, a negative one a gap, and 0 a dot
// drawn 0.01 long. A converted pattern that ends on a gap gains a closing 0.01 stroke. DASHED
// gives a dash from 0 to 0.5, a gap to 0.75, then 0.75 to 0.76. A bracketed shape, a lone gap or a
// blank name is stored as given but left unconverted.
TEST(CadLinetypes, PatternsBecomeStrokes) {
    const struct {
        std::string name, pattern, stored;
        bool converted;
        Strokes strokes;
    } cases[] = {
        {"DASHED", "A,0.5,-0.25", "A,0.5,-0.25", true, {{0, 0.5f}, {0.75f, 0.76f}}},
        {"DASHDOT", "A,0.5,-0.25,0,-0.25", "A,0.5,-0.25,0,-0.25", true, {{0, 0.5f}, {0.75f, 0.76f}, {1.01f, 1.02f}}},
        {"GAPFIRST", "A,-0.2,0.5", "A,-0.2,0.5", true, {{0.2f, 0.7f}}},
        {"GAPS", "A,-0.3,-0.2", "A,-0.3,-0.2", true, {{0.5f, 0.51f}}},
        // One field: a single dash, a dot, or (a lone gap) nothing.
        {"ONEDASH", "A,2", "A,2", true, {{0, 2}}},
        {"ONEDOT", "A,0", "A,0", true, {{0, 0.01f}}},
        {"ONEGAP", "A,-1", "A,-1", false, {}},
        {"NOCOMMA", "A", "A,1", true, {{0, 1}}},
        {"EMPTY", "", ",0", true, {{0, 0.01f}}},
        {"SHAPES", "A,.5,[132,ltypeshp.shx],-.2", "A,.5,[132,ltypeshp.shx],-.2", false, {}},
        {"  ", "A,0.5,-0.25", "A,0.5,-0.25", false, {}},
        {"SPACED", "A, 0.5 , -0.25", "A, 0.5 , -0.25", true, {{0, 0.5f}, {0.75f, 0.76f}}},
    };
    // Each case gets a fresh table, so no stroke or flag carries over. The stored data can differ
    // from the input: no comma gives A,1 and an empty pattern gives ,0.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DWG_Linetypes l;
        l.Add_Linetype(c.name, "desc", c.pattern);
        EXPECT_EQ(l.data(), c.stored);
        EXPECT_EQ(l.IsConverted(), c.converted);
        if (c.converted) {
            // A converted line is named as a dash, the name, a comma and the description.
            EXPECT_EQ(l.ConvertedName(), "-" + c.name + ",desc");
            const Strokes got = strokesOf(l);
            ASSERT_EQ(got.size(), c.strokes.size());
            for (size_t i = 0; i < got.size(); ++i) {
                EXPECT_FLOAT_EQ(got[i][0], c.strokes[i][0]);
                EXPECT_FLOAT_EQ(got[i][1], c.strokes[i][1]);
            }
        } else {
            EXPECT_EQ(l.ConvertedCount(), 0);
        }
        EXPECT_TRUE(ui().shown().empty());
    }
}

// Return_Converted_Line writes nothing for an unconverted line, so the caller's name and count
// keep kept and -1. For DASHED it hands out the count 2 and the stroke vector of 3, trailing zero
// entry included.
TEST(CadLinetypes, ConvertedLinesAreHandedOutOnlyWhenConverted) {
    DWG_Linetypes dashed, shapes;
    dashed.Add_Linetype("DASHED", "Dashed __ __", "A,0.5,-0.25");
    shapes.Add_Linetype("S", "", "A,[1,x.shx]");
    std::string name = "kept";
    std::vector<std::array<float, 4>> strokes;
    int16_t count = -1;
    shapes.Return_Converted_Line(name, strokes, count);
    EXPECT_EQ(name, "kept");
    EXPECT_EQ(count, -1);
    dashed.Return_Converted_Line(name, strokes, count);
    EXPECT_EQ(name, "-DASHED,Dashed __ __");
    EXPECT_EQ(count, 2);
    EXPECT_EQ(strokes.size(), 3u);
    EXPECT_EQ(dashed.Index, 0);
}

TEST(CadLinetypes, TextInAPatternIsReportedNamingTheFile) {
    for (const auto& [answer, converted, strokes] :
         {std::tuple{kvr::ui::vbIgnore, true, 2}, std::tuple{kvr::ui::vbAbort, false, 0}}) {
        ui().reset();
        // Ignore is queued twice and Abort once. With Ignore the line still converts to 2 strokes;
        // with Abort it stays unconverted.
        for (int i = 0; i < (answer == kvr::ui::vbIgnore ? 2 : 1); ++i) ui().queueAnswer(answer);
        DWG_Linetypes l;
        l.Add_Linetype("GAS", "Gas line", "A,0.5,-0.2,[\"GAS\",STANDARD],-0.3", "site.dxf");
        EXPECT_EQ(l.IsConverted(), converted);
        EXPECT_EQ(l.ConvertedCount(), strokes);
        ASSERT_FALSE(ui().shown().empty());
        EXPECT_EQ(ui().shown()[0].title, "Error in Store Line");
        // The message names the line and its file and quotes the text element.
        EXPECT_NE(ui().shown()[0].text.find("GAS in site.dxf"), std::string::npos) << ui().shown()[0].text;
        EXPECT_NE(ui().shown()[0].text.find("[\"GAS\""), std::string::npos);
    }
}

// Each writeLine appends one CadLineType element with Name, Description and Data, in call order,
// even when a name repeats. The XML writer escapes the quotes and the < in the description.
TEST(CadLinetypes, TheCacheElementIsWrittenInOrderAndReadBack) {
    pugi::xml_document doc;
    pugi::xml_node linetypes = doc.append_child("kvr").append_child("linetypes");
    DWG_Linetypes a, b, twin;
    a.Add_Linetype("DASHED", "Dashed __ __", "A,0.5,-0.25");
    b.Add_Linetype("PLAIN", "a \"quoted\" <one>", "A");
    twin.Add_Linetype("DASHED", "second of the name", "A,1,-1");
    a.writeLine(linetypes);
    b.writeLine(linetypes);
    twin.writeLine(linetypes);
    std::ostringstream out;
    // Raw output with no declaration makes the result one exact string to compare.
    doc.save(out, "", pugi::format_raw | pugi::format_no_declaration);
    EXPECT_EQ(out.str(),
              "<kvr><linetypes>"
              "<CadLineType Name=\"DASHED\" Description=\"Dashed __ __\" Data=\"A,0.5,-0.25\"/>"
              "<CadLineType Name=\"PLAIN\" Description=\"a &quot;quoted&quot; &lt;one>\" Data=\"A,1\"/>"
              "<CadLineType Name=\"DASHED\" Description=\"second of the name\" Data=\"A,1,-1\"/>"
              "</linetypes></kvr>");
    pugi::xml_document again;
    ASSERT_TRUE(again.load_string(out.str().c_str()));
    // Reading keys the table by name and keeps the first DASHED, so three elements give two
    // entries. Each line read back is converted again.
    const Lib_DWGImport::LinetypeTable read = Lib_DWGImport::Read_Linetypes_From_XML(again.child("kvr").child("linetypes"));
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read.items()[0].first, "DASHED");
    EXPECT_EQ(read.find("DASHED")->Desciption(), "Dashed __ __");
    EXPECT_EQ(read.find("PLAIN")->Desciption(), "a \"quoted\" <one>");
    EXPECT_EQ(read.find("PLAIN")->data(), "A,1");
    EXPECT_TRUE(read.find("DASHED")->IsConverted());
}
