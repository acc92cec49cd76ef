// The TIN import: points numbered in reading order with easting and northing
// taken from the right fields, faces resolved through the point ids of their
// own surface, and documents that cannot make a sound model refused with the
// file and line named.
#include <array>
#include <filesystem>
#include <gtest/gtest.h>
#include <vector>

#include "LandXmlTestFiles.h"
#include "LandXmlTinImport.h"

namespace {

using kvr::test::landXml;
using kvr::test::LoadedLandXml;
using Point = std::array<double, 3>;  // X (easting), Y (northing), Z
using Tri = std::array<int32_t, 3>;

// One parameterised case: a document and either the points and triangles it must give or a piece
// of its refusal text.
struct TinCase {
    const char* name;
    std::string xml;
    std::vector<Point> points;
    std::vector<Tri> triangles;
    const char* refusal;  // part of the refusal; "" when the import succeeds
};
// Lets gtest print a failing case by its name instead of its bytes.
void PrintTo(const TinCase& c, std::ostream* os) { *os << c.name; }

// Builds one TIN surface with each element on its own line, so refusal messages name lines inside
// it.
std::string surface(const std::string& name, const std::string& pnts, const std::string& faces) {
    return "<Surface name=\"" + name + "\"><Definition surfType=\"TIN\">\n<Pnts>\n" + pnts + "</Pnts>\n<Faces>\n" +
           faces + "</Faces>\n</Definition>\n</Surface>\n";
}
std::string surfaces(const std::string& inner) { return landXml("<Surfaces>\n" + inner + "</Surfaces>\n"); }
// Three points given northing first: "100.0 200.0 5.0" becomes X 200, Y 100, Z 5.
const std::string threePoints = "<P id=\"1\">100.0 200.0 5.0</P>\n<P id=\"2\">101 200 6</P>\n<P id=\"3\">100 201 7</P>\n";

// Expected points list X, then Y, then Z; every P text gives the northing before the easting.
std::vector<TinCase> tinCases() {
    // Traces: ids 10, 12, 15 and 20 become points 1 to 4, so face 15 12 20 becomes 3 2 4; the
    // second surface's points are 4 to 6, so its face 3 1 2 becomes 6 4 5; faces with i="1" are
    // dropped, even one naming point 9, which no point holds.
    return {
        {"one surface, northing first", surfaces(surface("G", threePoints, "<F>1 2 3</F>\n")),
         {{200, 100, 5}, {200, 101, 6}, {201, 100, 7}}, {{1, 2, 3}}, ""},
        {"ids from 10 with gaps, faces by id",
         surfaces(surface("G",
                          "<P id=\"10\">6000000.5 500000.25 40</P>\n<P id=\"12\">6000010 500000 41</P>\n"
                          "<P id=\"15\">6000000 500010.75 42</P>\n<P id=\"20\">6000010 500010 43</P>\n",
                          "<F>10 12 15</F>\n<F>15 12 20</F>\n")),
         {{500000.25, 6000000.5, 40}, {500000, 6000010, 41}, {500010.75, 6000000, 42}, {500010, 6000010, 43}},
         {{1, 2, 3}, {3, 2, 4}}, ""},
        {"second surface's faces name its own points",
         surfaces(surface("A", threePoints, "<F>1 2 3</F>\n") + surface("B", threePoints, "<F>3 1 2</F>\n")),
         {{200, 100, 5}, {200, 101, 6}, {201, 100, 7}, {200, 100, 5}, {200, 101, 6}, {201, 100, 7}},
         {{1, 2, 3}, {6, 4, 5}}, ""},
        {"points without ids take their places in the surface",
         surfaces(surface("G", "<P>1 2 3</P><P>4 5 6</P><P>7 8 9</P>", "<F>3 2 1</F>")),
         {{2, 1, 3}, {5, 4, 6}, {8, 7, 9}}, {{3, 2, 1}}, ""},
        {"all on one line",
         "<LandXML xmlns=\"http://www.landxml.org/schema/LandXML-1.2\"><Surfaces><Surface name=\"G\"><Definition>"
         "<Pnts><P id=\"1\">1 2 3</P><P id=\"2\">4 5 6</P><P id=\"3\">7 8 9</P></Pnts><Faces><F>1 2 3</F></Faces>"
         "</Definition></Surface></Surfaces></LandXML>",
         {{2, 1, 3}, {5, 4, 6}, {8, 7, 9}}, {{1, 2, 3}}, ""},
        {"comments, a surface without attributes, LF and CR LF mixed",
         "<LandXML>\r\n<Surfaces><!-- made by hand -->\r\n<Surface>\n<!-- c --><Definition><Pnts>"
         "<P id=\"1\">1 2 3</P><!-- c --><P id=\"2\">4 5 6</P>\r\n<P id=\"3\">7 8 9</P></Pnts><Faces><F>1 2 3</F>"
         "</Faces></Definition></Surface></Surfaces></LandXML>",
         {{2, 1, 3}, {5, 4, 6}, {8, 7, 9}}, {{1, 2, 3}}, ""},
        {"runs of blanks, tabs and line ends between numbers",
         surfaces(surface("G", "<P id=\"1\">  1.0  \t2.0\n 3.0 </P><P id=\"2\">4 5 6</P><P id=\"3\">7 8 9</P>",
                          "<F> 1\t\t2   3 </F>")),
         {{2, 1, 3}, {5, 4, 6}, {8, 7, 9}}, {{1, 2, 3}}, ""},
        {"prefixed elements", 
         "<lx:LandXML xmlns:lx=\"http://www.landxml.org/schema/LandXML-1.2\"><lx:Surfaces><lx:Surface name=\"G\">"
         "<lx:Definition><lx:Pnts><lx:P id=\"1\">1 2 3</lx:P><lx:P id=\"2\">4 5 6</lx:P><lx:P id=\"3\">7 8 9</lx:P>"
         "</lx:Pnts><lx:Faces><lx:F>1 2 3</lx:F></lx:Faces></lx:Definition></lx:Surface></lx:Surfaces></lx:LandXML>",
         {{2, 1, 3}, {5, 4, 6}, {8, 7, 9}}, {{1, 2, 3}}, ""},
        {"P elements too shallow are not points",
         surfaces("<Surface name=\"G\"><P id=\"9\">1 1 1</P><Definition><P id=\"8\">1 1 1</P><Pnts>" + threePoints +
                  "</Pnts><Faces><F>1 2 3</F></Faces></Definition></Surface>"),
         {{200, 100, 5}, {200, 101, 6}, {201, 100, 7}}, {{1, 2, 3}}, ""},
        {"faces marked invisible are no ground",
         surfaces(surface("G", threePoints + "<P id=\"4\">101 201 8</P>\n",
                          "<F i=\"1\">1 2 3</F>\n<F i=\"0\">2 4 3</F>\n<F>3 1 2</F>\n<F i=\"1\">1 2 9</F>\n")),
         {{200, 100, 5}, {200, 101, 6}, {201, 100, 7}, {201, 101, 8}}, {{2, 4, 3}, {3, 1, 2}}, ""},
        {"a face naming a point the surface does not hold",
         surfaces(surface("G", threePoints, "<F>1 2 3</F>\n<F>1 2 9</F>\n")), {}, {},
         "(line 12): a face names point 9, which surface \"G\" does not hold"},
        {"a face naming point 0", surfaces(surface("G", threePoints, "<F>0 1 2</F>\n")), {}, {}, "names point 0"},
        {"a face naming a point of another surface",
         surfaces(surface("A", threePoints + "<P id=\"4\">1 1 1</P>", "<F>1 2 4</F>\n") +
                  surface("B", threePoints, "<F>1 2 4</F>\n")),
         {}, {}, "names point 4, which surface \"B\" does not hold"},
        {"faces without points", surfaces(surface("G", "", "<F>1 2 3</F>\n")), {}, {}, "holds faces but no points"},
        {"a face of two numbers", surfaces(surface("G", threePoints, "<F>1 2</F>\n")), {}, {},
         "fewer than three points"},
        {"a number with a comma",
         surfaces(surface("G", "<P id=\"1\">1 2 3</P>\n<P id=\"2\">4,5 5 6</P>\n<P id=\"3\">7 8 9</P>\n",
                          "<F>1 2 3</F>\n")),
         {}, {}, "(line 7): \"4,5\" is not a number"},
        {"a point id that is not a number", surfaces(surface("G", "<P id=\"x1\">1 2 3</P>", "<F>1 1 1</F>")), {}, {},
         "\"x1\" is not a number"},
        {"a point id twice",
         surfaces(surface("G", "<P id=\"1\">1 2 3</P>\n<P id=\"1\">4 5 6</P>\n", "<F>1 1 1</F>\n")), {}, {},
         "(line 7): point id 1 appears twice in surface \"G\""},
    };
}

class TinImport : public testing::TestWithParam<TinCase> {};

// Each document must load as XML; the import then either builds a model or leaves a refusal naming
// the file.
TEST_P(TinImport, BuildsTheModelOrRefusesIt) {
    const TinCase& c = GetParam();
    LoadedLandXml doc(c.xml);
    ASSERT_TRUE(doc.reader.loaded()) << doc.reader.loadProblem();
    kvr::TriangleModelArrays m;
    doc.reader.ImportLandXML_TIN(m);
    // Whatever the triangle arrays hold was written: point numbers of the
    // model or 0, flags -1 or 0, no neighbours; nothing past the triangles
    // of a model built.
    for (int64_t t = 0; t < m.EdCon.capacity(); ++t) {
        // Slot 0 never holds a triangle, and after a successful import nothing past NumTri does; a
        // refused import is only held to the range checks.
        const bool beyond = t == 0 || (!*c.refusal && t > m.NumTri);
        for (int k = 1; k <= 3; ++k) {
            EXPECT_TRUE(m.EdTri(t, k) >= 0 && m.EdTri(t, k) <= m.NumPts) << "triangle " << t;
            EXPECT_EQ(m.EdAdj(t, k), 0) << "triangle " << t;
            if (beyond) EXPECT_EQ(m.EdTri(t, k), 0) << "triangle " << t;
        }
        EXPECT_TRUE(m.EdCon[t] == 0 || m.EdCon[t] == -1) << "triangle " << t;
        if (beyond) EXPECT_EQ(m.EdCon[t], 0) << "triangle " << t;
    }
    // A refusal leaves no triangle and its text holds both the file and the case's own words.
    if (*c.refusal) {
        EXPECT_EQ(m.NumTri, 0);
        EXPECT_NE(doc.reader.refusal().find(doc.file), std::string::npos) << doc.reader.refusal();
        EXPECT_NE(doc.reader.refusal().find(c.refusal), std::string::npos) << doc.reader.refusal();
        return;
    }
    EXPECT_EQ(doc.reader.refusal(), "");
    ASSERT_EQ(m.NumPts, int32_t(c.points.size()));
    for (int32_t i = 1; i <= m.NumPts; ++i) {
        // Exact comparison holds because every coordinate is written in the document as the same
        // decimal as the expected literal.
        EXPECT_EQ(m.X[i], c.points[size_t(i - 1)][0]) << "point " << i;
        EXPECT_EQ(m.Y[i], c.points[size_t(i - 1)][1]) << "point " << i;
        EXPECT_EQ(m.Z[i], c.points[size_t(i - 1)][2]) << "point " << i;
    }
    ASSERT_EQ(m.NumTri, int32_t(c.triangles.size()));
    for (int32_t t = 1; t <= m.NumTri; ++t) {
        for (int k = 1; k <= 3; ++k) {
            EXPECT_EQ(m.EdTri(t, k), c.triangles[size_t(t - 1)][size_t(k - 1)]) << "triangle " << t;
            EXPECT_EQ(m.EdAdj(t, k), 0);
        }
        // Each built triangle is flagged -1, with no neighbour set.
        EXPECT_EQ(m.EdCon[t], -1);
    }
}

INSTANTIATE_TEST_SUITE_P(Documents, TinImport, testing::ValuesIn(tinCases()),
                         [](const auto& info) { return kvr::test::caseIdentifier(info.param.name); });

TEST(TinImportTables, KeepEverySurfaceWithItsPointAttributesAndFaces) {
    LoadedLandXml doc(surfaces(
        "<Surface name=\"Ground\" desc=\"x\"><Definition><Pnts>"
        "<P id=\"70000\" name=\"A1\" desc=\"kerb\" code=\"KB\" state=\"Proposed\" pntref=\"R\" pointgeometry=\"Point\" "
        "dtmattribute=\"spot\" timestamp=\"T\" role=\"Control Point\">1 2 3 99</P>"
        "<P id=\"70001\" pntRef=\"ignored\">4 5 6</P><P id=\"70002\">7 8 9</P></Pnts>"
        "<Faces><F>70000 70001 70002 70001</F><F>70002 70001 70000</F></Faces></Definition></Surface>"
        "<Surface name=\"Second\"><Definition><Pnts>" + threePoints + "</Pnts></Definition></Surface>"));
    kvr::TriangleModelArrays m;
    doc.reader.ImportLandXML_TIN(m);
    // surfaces() counts from 1 like the model arrays: s[1] is Ground and s[2] is Second.
    ASSERT_EQ(doc.reader.surfaceCount(), 2);
    const auto& s = doc.reader.surfaces();
    EXPECT_EQ(s[1].name, "Ground");
    EXPECT_EQ(s[2].name, "Second");
    ASSERT_EQ(s[1].points.size(), 3u);
    EXPECT_EQ(s[2].points.size(), 3u);
    // attributesOf finds a point's attribute entry; state, pointgeometry, dtmattribute and role
    // come back as numbers.
    const LandXml::SurfacePointAttributes& p = s[1].attributesOf(s[1].points[0]);
    EXPECT_EQ(p.name, "A1");
    EXPECT_EQ(p.desc, "kerb");
    EXPECT_EQ(p.code, "KB");
    EXPECT_EQ(p.state, 4);
    EXPECT_EQ(p.pntRef, "R");
    EXPECT_EQ(p.pointGeometry, 1);
    EXPECT_EQ(p.dtmAttribute, 2);
    EXPECT_EQ(p.timeStamp, "T");
    EXPECT_EQ(p.role, 6);
    EXPECT_EQ(s[1].points[0].id, 70000);
    // x takes the second number of "1 2 3 99", 2, as in the model.
    EXPECT_EQ(s[1].points[0].x, 2);
    EXPECT_EQ(s[1].attributesOf(s[1].points[1]).pntRef, "");  // attribute names are compared as written
    // attributesOf still gives an empty entry for such a point.
    EXPECT_EQ(s[1].points[2].attributes, 0) << "a point with no attribute but its id keeps no entry";
    EXPECT_EQ(s[1].attributesOf(s[1].points[2]).name, "");
    ASSERT_EQ(s[1].faces.size(), 2u);
    // A face of four numbers keeps its fourth.
    EXPECT_EQ(s[1].faces[0].vertex4, 70001);
    EXPECT_EQ(s[1].faces[1].vertex4, 70002);  // three numbers: the fourth is the first
    // The model takes the points of both surfaces, 3 + 3, but triangles only from Ground's two
    // faces, since Second has none; its first label is point A1's name.
    EXPECT_EQ(m.NumPts, 6);
    EXPECT_EQ(m.NumTri, 2);
    EXPECT_EQ(m.Labels[1], "A1");
}

TEST(TinImportTables, GrowPagedArraysPastOnePage) {
    std::string pnts, faces;
    // 250 points with id i at northing i, and 248 faces i, i+1, i+2 chaining them, enough to fill
    // more than one page of the model's arrays.
    for (int i = 1; i <= 250; ++i) pnts += "<P id=\"" + std::to_string(i) + "\">" + std::to_string(i) + " 0 0</P>\n";
    for (int i = 1; i <= 248; ++i)
        faces += "<F>" + std::to_string(i) + " " + std::to_string(i + 1) + " " + std::to_string(i + 2) + "</F>\n";
    LoadedLandXml doc(surfaces(surface("G", pnts, faces)));
    kvr::TriangleModelArrays m;
    doc.reader.ImportLandXML_TIN(m);
    ASSERT_EQ(m.NumPts, 250);
    ASSERT_EQ(m.NumTri, 248);
    // Y takes the first number of each P, so point i has Y i.
    EXPECT_EQ(m.Y[100], 100.0);
    EXPECT_EQ(m.Y[250], 250.0);
    EXPECT_EQ(m.EdTri(248, 3), 250);
}

// What the user is told when a file gives no triangle: each message names the file.
struct RefusedFile {
    const char* name;
    // An empty bytes case writes no file, which gives the missing-file message.
    std::string bytes;  // empty: no file is written
    const char* message;
};
void PrintTo(const RefusedFile& c, std::ostream* os) { *os << c.name; }

class TinImportMessages : public testing::TestWithParam<RefusedFile> {};

TEST_P(TinImportMessages, NameTheFileAndGiveNoTriangle) {
    const RefusedFile& c = GetParam();
    kvr::test::TempDir dir;
    const std::string file = (dir / "ground.xml").string();
    if (!c.bytes.empty()) kvr::test::writeBytes(file, c.bytes);
    kvr::TriangleModelArrays m;
    // Every case is refused: importSurface returns false and builds no triangle.
    EXPECT_FALSE(LandXmlTinImport::importSurface(file, m, nullptr));
    EXPECT_EQ(m.NumTri, 0);
    const auto& shown = kvr::test::ui().shown();
    // Exactly one message, titled "File Import", holding the full path and the case's words.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, "File Import");
    EXPECT_NE(shown[0].text.find(file), std::string::npos) << shown[0].text;
    EXPECT_NE(shown[0].text.find(c.message), std::string::npos) << shown[0].text;
}

INSTANTIATE_TEST_SUITE_P(
    Files, TinImportMessages,
    testing::Values(RefusedFile{"missing", "", "was not found"},
                    RefusedFile{"malformed", "<LandXML>\n<Surfaces>\n<Surface></Surfaces>\n</LandXML>",
                                "could not be read as XML: Start-end tags mismatch (line 3)"},
                    RefusedFile{"empty", " ", "could not be read as XML"},
                    RefusedFile{"no surface", landXml("<Units/>"), "holds no LandXML surface"},
                    RefusedFile{"points but no faces", surfaces(surface("G", threePoints, "")), "hold no faces"},
                    RefusedFile{"bad face", surfaces(surface("G", threePoints, "<F>1 2 -3</F>")),
                                "names point -3"}),
    [](const auto& info) { return kvr::test::caseIdentifier(info.param.name); });

TEST(TinImportMessagesForLargeFiles, RefuseAFileOfTwoGigabytesWithoutReadingIt) {
    kvr::test::TempDir dir;
    const std::filesystem::path file = dir / "huge.xml";
    kvr::test::writeBytes(file, "<LandXML/>");
    // 2 << 30 bytes is 2048 MB, the size quoted; the sparse file holds only a short header, and
    // the import refuses it by size.
    std::filesystem::resize_file(file, uint64_t(2) << 30);  // sparse: takes no room
    kvr::TriangleModelArrays m;
    EXPECT_FALSE(LandXmlTinImport::importSurface(file.string(), m, nullptr));
    ASSERT_EQ(kvr::test::ui().shown().size(), 1u);
    EXPECT_NE(kvr::test::ui().shown()[0].text.find("holds 2048 MB"), std::string::npos);
}

TEST(TinImportMessagesForLargeFiles, AreNotShownForAGoodFile) {
    kvr::test::TempDir dir;
    const std::string file = (dir / "Ground.XML").string();
    // The file is written as Ground.XML and opened as ground.xml.
    kvr::test::writeBytes(file, surfaces(surface("G", threePoints, "<F>1 2 3</F>")));
    kvr::TriangleModelArrays m;
    // The name is found whatever its letter case.
    EXPECT_TRUE(LandXmlTinImport::importSurface((dir / "ground.xml").string(), m, nullptr));
    EXPECT_EQ(m.NumTri, 1);
    // A successful import shows no message at all.
    EXPECT_TRUE(kvr::test::ui().shown().empty());
}

}  // namespace

namespace {

// A point id beyond 32 bits is a run-time error: the error box asks, and
// the answer decides whether the import goes on or ends without a model.
TEST(TinImportErrorPrompt, GoesOnOrEndsWithoutTrianglesAsAnswered) {
    // Point id 99999999999 does not fit in 32 bits; each row gives the answer queued for the error
    // box and the triangle count expected after it.
    const std::string xml = surfaces(surface(
        "G", "<P id=\"99999999999\">1 2 3</P>\n<P id=\"2\">4 5 6</P>\n<P id=\"3\">7 8 9</P>\n", "<F>1 2 3</F>\n"));
    const struct {
        int answer;
        int32_t triangles;
    } rows[] = {{kvr::ui::vbIgnore, 1}, {kvr::ui::vbAbort, 0}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.answer);
        kvr::test::ui().reset();
        kvr::test::TempDir dir;
        const std::string file = (dir / "g.xml").string();
        kvr::test::writeBytes(file, xml);
        kvr::test::ui().queueAnswer(r.answer);
        kvr::TriangleModelArrays m;
        // Ignore lets the import go on to the face and return true with one triangle; Abort ends
        // it with none and false.
        EXPECT_EQ(LandXmlTinImport::importSurface(file, m, nullptr), r.triangles > 0);
        EXPECT_EQ(m.NumTri, r.triangles);
        ASSERT_EQ(kvr::test::ui().shown().size(), 1u);  // the error box alone
        EXPECT_NE(kvr::test::ui().shown()[0].title.find("Import LandXML File"), std::string::npos)
            << kvr::test::ui().shown()[0].title;
    }
}

}  // namespace

// A survey as other programs write it: faces across the hole marked
// invisible are left out, and its units are those the schemas name.
TEST(TinImportOfASurvey, LeavesOutHiddenFacesAndReadsItsUnits) {
    // The fixture holds five points and faces across a hole marked invisible; only its two visible
    // faces become triangles.
    LoadedLandXml doc(kvr::test::readBytes(kvr::test::fixture("landxml/hidden_faces.xml")));
    kvr::TriangleModelArrays m;
    doc.reader.ImportLandXML_TIN(m);
    EXPECT_EQ(m.NumPts, 5);
    ASSERT_EQ(m.NumTri, 2);
    const std::vector<Tri> expected{{1, 2, 5}, {3, 4, 5}};
    for (int32_t t = 1; t <= 2; ++t)
        for (int k = 1; k <= 3; ++k) EXPECT_EQ(m.EdTri(t, k), expected[size_t(t - 1)][size_t(k - 1)]);
    bool metric = false;
    int16_t angular = 0, linear = 0;
    // Fills the three values through its references, checked against the units the fixture's
    // document names.
    doc.reader.ImportLandXML_Units(metric, angular, linear);
    EXPECT_TRUE(metric);
    EXPECT_EQ(angular, 4);
    EXPECT_EQ(linear, 2);
}
