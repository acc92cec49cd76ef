// The readers that callers use beside the TIN import: units, COGO points,
// alignments and pipe-network structures, over one rich hand-made document
// and small ones for the edge cases.
#include <gtest/gtest.h>
#include <locale>

#include "LandXmlTestFiles.h"
#include "PointNotes.h"

namespace {

using kvr::test::landXml;
using kvr::test::LoadedLandXml;

// Reads the fixture from disk again on each call.
std::string rich() { return kvr::test::readBytes(kvr::test::fixture("landxml/rich.xml")); }

// Expected outputs of the units reader for one document. 9 stands for "left as preset".
struct UnitsCase {
    const char* name;
    std::string units;  // content of the root element
    bool metric;
    int16_t angular;
    int16_t linear;
};
// Makes gtest print the case name instead of the struct's bytes.
void PrintTo(const UnitsCase& c, std::ostream* os) { *os << c.name; }

class Units : public testing::TestWithParam<UnitsCase> {};

// The outputs are preset to false, 9 and 9, so each case shows which of them the reader writes.
TEST_P(Units, SetOnlyWhatTheDocumentLists) {
    const UnitsCase& c = GetParam();
    LoadedLandXml doc(landXml(c.units));
    bool metric = false;
    int16_t angular = 9, linear = 9;
    doc.reader.ImportLandXML_Units(metric, angular, linear);
    EXPECT_EQ(metric, c.metric);
    EXPECT_EQ(angular, c.angular);
    EXPECT_EQ(linear, c.linear);
}

// Codes seen here: angular Radians 1, decimal degrees 3, decimal dd.mm.ss 4. Linear foot 0,
// USSurveyFoot 1, meter 2, kilometer 3. An unlisted "feet" and the capitalised directionUnit leave
// 9. In the kilometer case, the last element, Imperial, sets metric to false, while linear keeps
// the 3 from the Metric element before it.
INSTANTIATE_TEST_SUITE_P(
    Documents, Units,
    testing::Values(
        UnitsCase{"metric metres and decimal degrees", rich(), true, 3, 2},
        UnitsCase{"imperial survey feet in capitals", "<Units><Imperial linearUnit=\"USSurveyFoot\"/></Units>", false, 9,
                  1},
        UnitsCase{"angular unit in capitals", "<Units><Metric angularUnit=\"Radians\"/></Units>", true, 1, 9},
        UnitsCase{"direction unit as written only", "<Units><Metric directionUnit=\"Radians\"/></Units>", true, 9, 9},
        UnitsCase{"the later attribute wins",
                  "<Units><Metric angularUnit=\"grads\" directionUnit=\"radians\"/></Units>", true, 1, 9},
        UnitsCase{"unlisted linear unit", "<Units><Metric linearUnit=\"feet\"/></Units>", true, 9, 9},
        UnitsCase{"the last unit element decides, comments passed over",
                  "<Units><Metric linearUnit=\"kilometer\"/><!-- c --><Imperial/></Units>", false, 9, 3},
        UnitsCase{"no units", "<Project name=\"x\"/>", false, 9, 9},
        UnitsCase{"degrees, minutes and seconds as the schemas name them",
                  "<Units><Metric linearUnit=\"meter\" angularUnit=\"decimal dd.mm.ss\"/></Units>", true, 4, 2},
        UnitsCase{"direction unit as the schemas name it",
                  "<Units><Imperial linearUnit=\"foot\" directionUnit=\"decimal dd.mm.ss\"/></Units>", false, 4, 0}),
    [](const auto& info) { return kvr::test::caseIdentifier(info.param.name); });

// The TIN is imported first (one triangle). The point set then lists six points: three that follow
// the surface, then CP1 to CP3. Codes and descriptions are read alongside, and the descriptions
// are stored as notes.
TEST(CgPoints, FollowTheSurfacePointsWithNamesCodesAndDescriptionsAsNotes) {
    LoadedLandXml doc(rich());
    kvr::TriangleModelArrays m;
    doc.reader.ImportLandXML_TIN(m);
    ASSERT_EQ(m.NumTri, 1);
    kvr::test::CgPointSet set;
    // With -1 in both counts, a reader that fails to write them cannot pass the count checks.
    set.count = set.noteCount = -1;
    ASSERT_TRUE(set.read(doc.reader));
    const auto& [points, names, codes, xs, ys, zs, notes, count, noteCount, notesPerPoint] = set;
    const struct {
        const char* name;
        const char* code;
        double x, y, z;
        const char* note;
    } expected[] = {
        {"G5", "SH", 500000, 6000000, 10, "spot height"}, {"", "", 500010, 6000000, 11, ""},
        {"", "", 500000, 6000010, 12, ""},                {"CP1", "CN", 500200.25, 6000100.5, 45.125, "Control nail"},
        {"CP2", "TP", 500210, 6000110, 46, ""},           {"CP3", "", 500220, 6000120, 0, ""},
    };
    ASSERT_EQ(count, 6);
    EXPECT_EQ(notesPerPoint, 1);
    EXPECT_EQ(noteCount, 2);
    // Point arrays are indexed from 1 to count.
    for (int32_t i = 1; i <= count; ++i) {
        const auto& e = expected[i - 1];
        SCOPED_TRACE(i);
        EXPECT_EQ(names[i], e.name);
        EXPECT_EQ(codes[i], e.code);
        EXPECT_EQ(xs[i], e.x);
        EXPECT_EQ(ys[i], e.y);
        EXPECT_EQ(zs[i], e.z);
        EXPECT_EQ(BIGGPFIN::GetPointNote(notes, noteCount, i, 1), e.note);
        // The expected flag differs between points with a note and points without one.
        EXPECT_EQ(points[i].flag, *e.note ? 0x12000000 : 0x10000000);
    }
}

// With an empty file name, the read still returns true, and the counts the caller passed come back
// unchanged.
TEST(CgPoints, LeaveTheCallersArraysAloneWhenNothingIsLoaded) {
    KVR_LandXML reader;
    reader.setFileName("");
    kvr::test::CgPointSet set;
    set.count = 3;
    set.noteCount = 7;
    EXPECT_TRUE(set.read(reader));
    EXPECT_EQ(set.count, 3);
    EXPECT_EQ(set.noteCount, 7);
}

TEST(CgPoints, GrowEveryArrayInBlocksOfPages) {
    std::string cg = "<CgPoints>";
    // Each point's first number is its index, which lands in ys, so ys[i] must equal i.
    for (int i = 1; i <= 150; ++i) cg += "<CgPoint>" + std::to_string(i) + " 1 2</CgPoint>";
    LoadedLandXml doc(landXml(cg + "</CgPoints>"));
    kvr::test::CgPointSet set;
    ASSERT_TRUE(set.read(doc.reader));
    EXPECT_EQ(set.count, 150);
    EXPECT_EQ(set.ys[100], 100.0);
    EXPECT_EQ(set.ys[150], 150.0);
    // Arrays never written by value, such as xs, and the points array grow in step with ys.
    EXPECT_EQ(set.xs.lastPage(), 101);
    EXPECT_EQ(set.points.lastPage(), 101);
}

// Alignments and their elements are indexed from 1. The station equation and the profile add no
// elements, so Main has four.
TEST(Alignments, ReadLinesCurvesAndSpiralsWithTheirPointsAndNothingStale) {
    LoadedLandXml doc(rich());
    doc.reader.ImportLandXML_Alignments();
    ASSERT_EQ(doc.reader.alignmentCount(), 2);
    const LandXml::LandXMLAlignment& main = doc.reader.alignments()[1];
    EXPECT_EQ(main.name, "Main");
    EXPECT_EQ(main.length, 312.5);
    EXPECT_EQ(main.staStart, 1000);
    EXPECT_EQ(main.desc, "Main road");
    EXPECT_EQ(main.oID, "A-1");
    EXPECT_EQ(main.state, 4);
    ASSERT_EQ(main.elementCount, 4);  // profile and station equation add nothing

    const auto& line = doc.reader.alignmentElement(1, 1);
    EXPECT_EQ(line.type, LandXml::LineElement);
    EXPECT_EQ(line.line.name, "L1");
    EXPECT_EQ(line.line.dir, 90);
    EXPECT_EQ(line.line.length, 100);
    EXPECT_EQ(line.line.staStart, 1000);
    EXPECT_EQ(line.line.oID, "e1");
    EXPECT_EQ(line.line.note, "first");
    EXPECT_EQ(line.line.start.name, "S1");
    EXPECT_EQ(line.line.start.pntRef, "p1");
    EXPECT_EQ(line.line.start.state, 3);
    EXPECT_EQ(line.line.start.northing, 6000000);
    EXPECT_EQ(line.line.start.easting, 500000);
    EXPECT_EQ(line.line.start.elevation, 10);
    EXPECT_EQ(line.line.end.easting, 500100);
    EXPECT_EQ(line.line.end.elevation, 0);

    const auto& curve = doc.reader.alignmentElement(1, 2).curve;
    EXPECT_EQ(doc.reader.alignmentElement(1, 2).type, LandXml::CurveElement);
    EXPECT_EQ(curve.rot, 1);
    EXPECT_EQ(curve.crvType, 1);
    EXPECT_EQ(curve.radius, 250);
    EXPECT_EQ(curve.staStart, 1100);
    EXPECT_EQ(curve.dirStart, 90);
    EXPECT_EQ(curve.dirEnd, 115.78);
    EXPECT_EQ(curve.midOrd, 6.3);
    EXPECT_EQ(curve.oID, "e2");
    EXPECT_EQ(curve.center.northing, 6000250);
    EXPECT_EQ(curve.pi.easting, 500157.2);
    EXPECT_EQ(curve.end.northing, 6000024.9);

    const auto& spiral = doc.reader.alignmentElement(1, 3).spiral;
    EXPECT_EQ(doc.reader.alignmentElement(1, 3).type, LandXml::SpiralElement);
    EXPECT_EQ(spiral.spiType, 2);
    EXPECT_EQ(spiral.rot, 0);
    EXPECT_EQ(spiral.radiusStart, 0);
    EXPECT_EQ(spiral.radiusEnd, 250);
    EXPECT_EQ(spiral.theta, 11.46);
    EXPECT_EQ(spiral.totalX, 99.6);
    EXPECT_EQ(spiral.totalY, 6.6);
    EXPECT_EQ(spiral.tanShort, 33.4);
    EXPECT_EQ(spiral.pi.northing, 6000040);

    // The last line has only a length: nothing from the first line reaches it.
    const auto& last = doc.reader.alignmentElement(1, 4).line;
    EXPECT_EQ(last.length, 50);
    EXPECT_EQ(last.name, "");
    EXPECT_EQ(last.staStart, 0);
    EXPECT_EQ(last.start.name, "");
    EXPECT_EQ(last.start.state, 0);
    // startPoint() reports the last Start element read in the whole document, which here is the
    // side road's.
    EXPECT_EQ(doc.reader.startPoint().northing, 1);  // the last Start read: the side road's

    // Alignment and curve attributes match in any letter case; a curve
    // without a centre has none.
    const LandXml::LandXMLAlignment& side = doc.reader.alignments()[2];
    EXPECT_EQ(side.staStart, 5);
    ASSERT_EQ(side.elementCount, 1);
    const auto& sideCurve = doc.reader.alignmentElement(2, 1).curve;
    EXPECT_EQ(sideCurve.radius, 30);
    EXPECT_EQ(sideCurve.rot, 0);
    // A curve with no centre gets a default-built point.
    EXPECT_EQ(sideCurve.center, LandXml::LandXMLAlignmentPoint{});
    EXPECT_EQ(sideCurve.name, "");
    // Asking for element 2 of a one-element alignment raises an error.
    EXPECT_NE(kvr::test::errorNumberOf([&] { doc.reader.alignmentElement(2, 2); }), 0);
}

// Twelve alignments, each with one line whose length is its index.
TEST(Alignments, KeepEveryAlignmentHoweverMany) {
    std::string xml = "<Alignments>";
    for (int i = 1; i <= 12; ++i)
        xml += "<Alignment name=\"A" + std::to_string(i) + "\"><CoordGeom><Line length=\"" + std::to_string(i) +
               "\"/></CoordGeom></Alignment>";
    LoadedLandXml doc(landXml(xml + "</Alignments>"));
    doc.reader.ImportLandXML_Alignments();
    ASSERT_EQ(doc.reader.alignmentCount(), 12);
    EXPECT_EQ(doc.reader.alignmentElement(12, 1).line.length, 12);
    doc.reader.ImportLandXML_Alignments();  // a second call starts afresh
    // The count is 12, not 24: the earlier list is dropped.
    EXPECT_EQ(doc.reader.alignmentCount(), 12);
    EXPECT_EQ(doc.reader.alignments()[12].elementCount, 1);
}

// A comma as the decimal separator of the program's locale changes nothing.
struct CommaDecimals : std::numpunct<char> {
    // Turns the locale's decimal point into a comma.
    char do_decimal_point() const override { return ','; }
};

TEST(PipeNetworks, ReadEachStructureOnceFromItsOwnElementWhateverTheLocale) {
    // std::locale takes ownership of the new facet. The old global locale is restored before any
    // assertion, so a failed ASSERT cannot leave the comma locale in place for later tests.
    const std::locale before = std::locale::global(std::locale(std::locale::classic(), new CommaDecimals));
    LoadedLandXml doc(rich());
    const bool read = doc.reader.ImportLandXML_PipeNetwork();
    std::locale::global(before);
    ASSERT_TRUE(read);
    // Each structure field is a two-entry array, and both entries are expected to hold the same
    // value.
    ASSERT_EQ(doc.reader.structCount(), 4);
    const auto& t = doc.reader.structTable();
    const struct {
        const char* name;
        const char* description;
        double northing, easting, rim, sump, diameter, thickness, length, invert;
    } expected[] = {
        {"MH1", "P0", 6000200, 500300, 45.5, 40.25, 1.2, 0.1, 0, 41.25},
        {"MH2", "P1", 6000250, 500350, 44.75, 0, 0, 0.15, 0.02, 40.75},
        {"Outlet structure with a very", "", 0, 0, 43, 0, 0, 0, 0, 0},
        {"F1", "", 6000300, 500400, 50, 0, 0, 0, 0, 0},
    };
    for (size_t i = 0; i < 4; ++i) {
        const auto& e = expected[i];
        SCOPED_TRACE(e.name);
        EXPECT_EQ(t[i].name, e.name);
        for (int k = 0; k < 2; ++k) {
            EXPECT_EQ(t[i].description[k], e.description);
            EXPECT_EQ(t[i].northing[k], e.northing);
            EXPECT_EQ(t[i].easting[k], e.easting);
            EXPECT_EQ(t[i].rimElevation[k], e.rim);
            EXPECT_EQ(t[i].sumpElevation[k], e.sump);
            EXPECT_EQ(t[i].diameter[k], e.diameter);
            EXPECT_EQ(t[i].thickness[k], e.thickness);
            EXPECT_EQ(t[i].length[k], e.length);
            EXPECT_EQ(t[i].invertElevation[k], e.invert);
        }
    }
    // A second import replaces the tables: nothing is counted twice.
    ASSERT_TRUE(doc.reader.ImportLandXML_PipeNetwork());
    EXPECT_EQ(doc.reader.structCount(), 4);
    EXPECT_EQ(doc.reader.structTable()[3].name, "F1");
}

// Pipes without structures make the import return false. The count is zero, and the table keeps a
// single entry.
TEST(PipeNetworks, WithoutStructuresHoldNone) {
    LoadedLandXml doc(landXml("<PipeNetworks><PipeNetwork name=\"N\"><Pipes><Pipe name=\"P\"><CircPipe "
                              "diameter=\"1\"/></Pipe></Pipes></PipeNetwork></PipeNetworks>"));
    EXPECT_FALSE(doc.reader.ImportLandXML_PipeNetwork());
    EXPECT_EQ(doc.reader.structCount(), 0);
    EXPECT_EQ(doc.reader.structTable().size(), 1u);
    EXPECT_EQ(doc.reader.itemCount(), 0);
}

}  // namespace
