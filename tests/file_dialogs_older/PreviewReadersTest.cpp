// The preview readers: points of coordinate and field-data files, and ground
// models of a triangle file with its points file.
#include <gtest/gtest.h>

#include <QImage>
#include <filesystem>
#include <string>
#include <vector>

#include "JobSettings.h"
#include "KVRCoords.h"
#include "KVRDTM.h"
#include "PictureBox.h"
#include "RtNumber.h"
#include "TestSupport.h"

namespace fs = std::filesystem;
using FileDialogsOlder::KVRCoords;
using FileDialogsOlder::KVRDTM;

namespace {

std::string crlf(std::initializer_list<const char*> lines) {
    std::string s;
    for (const char* l : lines) s += std::string(l) + "\r\n";
    return s;
}

const std::string V2 = crlf({";KVR GROUND PLOT FILE VERSION 2",
                             "\"1\",\"KERB\",512.250,218.500,10.125",
                             "\"2\",\"KERB\",500,200,12,\"note\",\"more\"",
                             "\"3\",\"WALL\",520,230",
                             "",
                             ";KVR GROUND PLOT FILE   VERSION 2",
                             "  \"4\",\"TREE\",505.5,225,9.5  "});
const std::string V1 = crlf({"1001KERB,512.250,218.500", "1002KERB,512.250,218.500,10.125", "1003,500,200,12"});
const std::string Field = crlf({"1PGMA,100,200,10,1.5", "2PGMB,100,300,10,0", "3B,0,1.5707963,10.5,1.5",
                                "4TP,1.5707963,1.5707963,10,1.5", "5TP,3.14159265,1.5707963,20,1.5"});

struct Extents {
    double minX, maxX, minY, maxY, minZ, maxZ;
};
Extents extentsOf(const KVRCoords& c) {
    Extents e{};
    c.getCoordExtents4Search(e.minX, e.maxX, e.minY, e.maxY, e.minZ, e.maxZ);
    return e;
}

class PreviewFiles : public ::testing::Test {
protected:
    std::string file(const std::string& name, const std::string& text) {
        const fs::path p = dir.path() / name;
        fs::create_directories(p.parent_path());
        kvr::test::writeBytes(p, text);
        return p.string();
    }
    kvr::test::TempDir dir;
};

}  // namespace

TEST_F(PreviewFiles, CoordinateFilesOfBothVersionsAndTheirExtents) {
    struct Case {
        const char* name;
        std::string text;
        int warnings;       // lines the reader warns about
        int32_t coords;     // points openCoords reads
        int32_t counted;    // point lines openExtents counts
        Extents plan;       // of openCoords
        Extents scanned;    // of openExtents
    };
    const Case cases[] = {
        {"v2.gpf", V2, 2, 3, 3, {500, 512.25, 200, 225, 1e20, -1e20}, {500, 512.25, 200, 225, 9.5, 12}},
        {"lower.GPF", ";kvr ground plot file version 2\r\n\"1\",\"A\",1,2,3\r\n", 0, 1, 1, {1, 1, 2, 2, 1e20, -1e20},
         {1, 1, 2, 2, 3, 3}},
        {"v1.Gpf", V1, 1, 2, 2, {500, 512.25, 200, 218.5, 1e20, -1e20}, {500, 512.25, 200, 218.5, 10.125, 12}},
    };
    for (const auto& k : cases) {
        const std::string path = file(k.name, k.text);
        KVRCoords c;
        // The readers warn about each line they cannot take ("Will ignore it.").
        for (int i = 0; i < k.warnings; ++i) kvr::test::ui().queueAnswer(kvr::ui::vbOK);
        EXPECT_TRUE(c.openCoords(path)) << k.name;
        EXPECT_EQ(c.CoordCount(), k.coords) << k.name;
        const Extents e = extentsOf(c);
        EXPECT_DOUBLE_EQ(e.minX, k.plan.minX) << k.name;
        EXPECT_DOUBLE_EQ(e.maxX, k.plan.maxX) << k.name;
        EXPECT_DOUBLE_EQ(e.minY, k.plan.minY) << k.name;
        EXPECT_DOUBLE_EQ(e.maxY, k.plan.maxY) << k.name;
        EXPECT_EQ(e.minZ, 1e20) << "openCoords leaves the level extents";
        EXPECT_EQ(e.maxZ, -1e20);

        KVRCoords s;
        EXPECT_TRUE(s.openExtents(path)) << k.name;
        EXPECT_EQ(s.CoordCount(), k.counted) << k.name;
        const Extents x = extentsOf(s);
        EXPECT_DOUBLE_EQ(x.minX, k.scanned.minX) << k.name;
        EXPECT_DOUBLE_EQ(x.maxX, k.scanned.maxX) << k.name;
        EXPECT_DOUBLE_EQ(x.minY, k.scanned.minY) << k.name;
        EXPECT_DOUBLE_EQ(x.maxY, k.scanned.maxY) << k.name;
        EXPECT_DOUBLE_EQ(x.minZ, k.scanned.minZ) << k.name;
        EXPECT_DOUBLE_EQ(x.maxZ, k.scanned.maxZ) << k.name;
    }
}

TEST_F(PreviewFiles, TheVersionTestWantsTheHeaderInOnePiece) {
    EXPECT_EQ(FileDialogsOlder::gpfVersionOfFirstLine(";kvr ground plot file version 2"), 2);
    EXPECT_EQ(FileDialogsOlder::gpfVersionOfFirstLine("x;KVR GROUND PLOT FILE VERSION 2 (CE)"), 2);
    EXPECT_EQ(FileDialogsOlder::gpfVersionOfFirstLine(";KVR GROUND PLOT FILE  VERSION 2"), 1);
    EXPECT_EQ(FileDialogsOlder::gpfVersionOfFirstLine(";KVR GROUND PLOT FILE (CE) VERSION 2"), 1);
}

TEST_F(PreviewFiles, FilesThatCannotBePreviewed) {
    const std::string txt = file("a.txt", V1), pdf = file("f.pdf", Field), empty = file("e.gpf", "");
    KVRCoords c;
    EXPECT_FALSE(c.openCoords((dir.path() / "none.gpf").string()));
    EXPECT_FALSE(c.openExtents((dir.path() / "none.gpf").string()));
    EXPECT_EQ(c.CoordCount(), 0);
    EXPECT_EQ(extentsOf(c).minX, 1e20);
    EXPECT_FALSE(c.openCoords(txt));
    EXPECT_FALSE(c.openExtents(pdf));
    EXPECT_FALSE(c.openExtents(empty));
    // The first-line read of an empty file fails and is reported.
    kvr::test::ui().queueAnswer(kvr::ui::vbCancel);
    EXPECT_FALSE(c.openCoords(empty));
    EXPECT_EQ(c.CoordCount(), 0);
    ASSERT_FALSE(kvr::test::ui().shown().empty());
    EXPECT_NE(kvr::test::ui().shown().back().title.find("Opening Coordinate File"), std::string::npos);
}

TEST_F(PreviewFiles, FieldDataGivesOnePointPerRecordAndADocumentIsRefused) {
    KVRCoords c;
    ASSERT_TRUE(c.openCoords(file("obs/f.PDF", Field)));
    EXPECT_EQ(c.CoordCount(), 5) << "station, reference, orientation shot and two observations";
    double minX, maxX, minY, maxY;
    c.getCoordExtents(minX, maxX, minY, maxY);
    EXPECT_NEAR(minX, 100, 1e-6);
    EXPECT_NEAR(maxX, 110, 1e-6);
    EXPECT_NEAR(minY, 180, 1e-6);
    EXPECT_NEAR(maxY, 300, 1e-6);

    kvr::test::ui().queueAnswer(kvr::ui::vbOK);
    EXPECT_FALSE(c.openCoords(file("doc.pdf", "%PDF-1.4\r\n1 0 obj\r\n")));
    EXPECT_EQ(c.CoordCount(), 0);
    ASSERT_FALSE(kvr::test::ui().shown().empty());
    EXPECT_EQ(kvr::test::ui().shown().back().title, "Error opening file");
}

TEST_F(PreviewFiles, DrawingThenErasingRestoresThePictureBitForBit) {
    const std::string path = file("v1.gpf", V1);
    for (const uint32_t colour : {0x0000FFu, 0xF0F0F0u}) {
        KVRCoords c;
        kvr::test::ui().queueAnswer(kvr::ui::vbOK);
        ASSERT_TRUE(c.openCoords(path));
        kvr::plan::PictureBox pic(60, 40, 15);
        // A background with some texture, so that a wrong erase shows.
        pic.setBackColor(0xFFFFFF);
        pic.Cls();
        pic.Line(0, 0, 900, 600, 0x336699);
        const QImage before = pic.image().copy();
        pic.Scale(490, 230, 530, 190);
        c.Visible = true;
        c.DrawCoords(pic, int32_t(colour), !c.Visible);
        EXPECT_TRUE(c.Visible);
        const QImage drawn = pic.image().copy();
        EXPECT_NE(drawn, before) << std::hex << colour;
        if (colour == 0xF0F0F0u) {
            // Near white on white is drawn in its complement.
            const QRgb px = drawn.pixel(int(pic.toPixelX(500)), int(pic.toPixelY(200)));
            EXPECT_EQ(qRed(px), 0x0F) << "the complement, under the NOT-XOR pen on white";
        }
        c.DrawCoords(pic, int32_t(colour), true);
        EXPECT_FALSE(c.Visible);
        EXPECT_EQ(pic.image(), before) << std::hex << colour;
        EXPECT_EQ(pic.DrawMode(), 13) << "the draw mode is restored";
    }
}

TEST_F(PreviewFiles, ADrawAfterOpenExtentsShowsOnlyPointsThatWereRead) {
    std::string big = ";KVR GROUND PLOT FILE VERSION 2\r\n";
    for (int i = 1; i <= 700; ++i)
        big += "\"" + kvr::rt::CStr(i) + "\",\"A\"," + kvr::rt::CStr(i) + ",5,1\r\n";
    const std::string bigFile = file("big.gpf", big), small = file("v1.gpf", V1);
    kvr::plan::PictureBox pic(40, 40, 15);
    pic.Scale(0, 10, 800, 0);

    KVRCoords none;
    ASSERT_TRUE(none.openExtents(bigFile));
    EXPECT_EQ(none.CoordCount(), 700);
    none.DrawCoords(pic, 0xFF, false);
    EXPECT_FALSE(none.Visible) << "no points were read";

    KVRCoords c;
    kvr::test::ui().queueAnswer(kvr::ui::vbOK);
    ASSERT_TRUE(c.openCoords(small));
    ASSERT_TRUE(c.openExtents(bigFile));
    EXPECT_EQ(c.CoordCount(), 700);
    EXPECT_EQ(c.pointsHeld(), 2);
    const QImage before = pic.image().copy();
    c.DrawCoords(pic, 0xFF, false);
    EXPECT_TRUE(c.Visible);
    int changed = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) changed += pic.image().pixel(x, y) != before.pixel(x, y);
    EXPECT_EQ(changed, 0) << "the two points read lie outside this picture; nothing of the scanned file is drawn";
}

namespace {

// A drawing surface that records the lines drawn on it.
class LineRecorder final : public kvr::ui::DrawingSurface {
public:
    double Width() const override { return 1500; }
    double Height() const override { return 1500; }
    int ClientWidth() const override { return 100; }
    int ClientHeight() const override { return 100; }
    double TwipsPerPixelX() const override { return 15; }
    double TwipsPerPixelY() const override { return 15; }
    kvr::gdi::DeviceContext& hDC() override { throw std::logic_error("no device context"); }
    using DrawingSurface::Line;
    void Line(double x1, double y1, double x2, double y2, uint32_t colour, bool, bool) override {
        lines.push_back({x1, y1, x2, y2, colour, DrawMode()});
    }
    struct Drawn {
        double x1, y1, x2, y2;
        uint32_t colour;
        int mode;
    };
    std::vector<Drawn> lines;
};

// Four points of a square and two triangles sharing the edge 1-3; a third
// triangle beyond, not drawn (value 0); a fourth on surface 2.
const std::string SquarePoints = crlf({";KVR GROUND PLOT FILE VERSION 2", "\"1\",\"A\",0,0,1", "\"2\",\"A\",10,0,2",
                                       "\"3\",\"A\",10,10,3", "\"4\",\"A\",0,10,4", "\"5\",\"A\",20,5,5",
                                       "\"6\",\"A\",20,20,5"});
const std::string SquareTriangles =
    crlf({"0 4", "1,2,3,0,3,2,1", "1,3,4,1,0,0,-1", "2,5,3,0,4,1,0", "3,5,6,3,0,0,-1.002"});

}  // namespace

TEST_F(PreviewFiles, GroundModelFromTrianglesAndPoints) {
    file("m.gpf", SquarePoints);
    const std::string tri = file("m.tri", SquareTriangles);
    KVRDTM d;
    d.InitDTM();
    ASSERT_TRUE(d.LoadDTM(tri));
    EXPECT_EQ(d.pointCount(), 6);
    EXPECT_EQ(d.triangleCount(), 4);
    double minX, maxX, minY, maxY;
    d.getDTMExtents(minX, maxX, minY, maxY);
    EXPECT_EQ(minX, 0);
    EXPECT_EQ(maxX, 20);
    EXPECT_EQ(minY, 0);
    EXPECT_EQ(maxY, 20);
    // Surface and flag split.
    EXPECT_EQ(d.flag(1), -1);
    EXPECT_EQ(d.surface(1), 1);
    EXPECT_EQ(d.flag(2), -1);
    EXPECT_EQ(d.flag(3), 0);
    EXPECT_EQ(d.surface(3), 0);
    EXPECT_EQ(d.flag(4), -1);
    EXPECT_EQ(d.surface(4), 2);

    LineRecorder pic;
    pic.Scale(-1, 21, 21, -1);
    pic.setBackColor(0xFFFFFF);
    d.Visible = true;
    d.DrawDTM(pic, 0x00FF00, !d.Visible);
    EXPECT_TRUE(d.Visible);
    // Triangles 1 and 2 share 1-3: five edges; triangle 3 is not drawn;
    // triangle 4 adds three.
    EXPECT_EQ(pic.lines.size(), 8u);
    for (const auto& l : pic.lines) {
        EXPECT_EQ(l.colour, 0x00FF00u);
        EXPECT_EQ(l.mode, 13);
    }
    pic.lines.clear();
    d.DrawDTM(pic, 0x00FF00, true);
    EXPECT_FALSE(d.Visible);
    EXPECT_EQ(pic.lines.size(), 8u);
    for (const auto& l : pic.lines) EXPECT_EQ(l.colour, 0xFFFFFFu) << "erased in the background colour";

    // Only edges with an end inside the visible rectangle: a window over the
    // middle of the square holds no point, so nothing is drawn, though every
    // edge of the square crosses it.
    pic.lines.clear();
    pic.Scale(4, 6, 6, 4);
    d.DrawDTM(pic, 0xFF, false);
    EXPECT_TRUE(pic.lines.empty());
    // A window around point 2 only: the edges from point 2.
    pic.Scale(9, 1, 11, -1);
    d.DrawDTM(pic, 0xFF, false);
    EXPECT_EQ(pic.lines.size(), 2u) << "2-3 and 1-2 of triangle 1 (2-5 belongs to triangle 3, not drawn)";
}

TEST_F(PreviewFiles, GroundModelFilesArePairedByFolder) {
    kvr::ObservationFolderName = "Psion";
    std::string points, triangles;
    KVRDTM::modelFiles("/job/Psion/a.tri", points, triangles);
    EXPECT_EQ(points, "/job/Psion/a.PDF");
    KVRDTM::modelFiles("/job/Coord/a.TRI", points, triangles);
    EXPECT_EQ(points, "/job/Coord/a.GPF");
    KVRDTM::modelFiles("/job/psion/a.tri", points, triangles);
    EXPECT_EQ(points, "/job/psion/a.GPF") << "the folder is matched in its own letter case";
    KVRDTM::modelFiles("/job/Coord/a.gpf", points, triangles);
    EXPECT_EQ(points, "/job/Coord/a.gpf");
    EXPECT_EQ(triangles, "/job/Coord/a.TRI");
    KVRDTM::modelFiles("/job/a.txt", points, triangles);
    EXPECT_EQ(points, "");

    file("Psion/f.PDF", Field);
    const std::string tri = file("Psion/f.tri", crlf({"0 1", "1,4,5,0,0,0,1"}));
    KVRDTM d;
    d.InitDTM();
    ASSERT_TRUE(d.LoadDTM(tri));
    EXPECT_EQ(d.pointCount(), 5);
    EXPECT_EQ(d.triangleCount(), 1);
}

TEST_F(PreviewFiles, AGroundModelLoadStartsEmptyAndAnswersFalseWhenNothingWasRead) {
    file("m.gpf", SquarePoints);
    const std::string tri = file("m.tri", SquareTriangles);
    const std::string lonely = file("lonely.tri", SquareTriangles);
    const std::string gpfOnly = file("p.gpf", SquarePoints);
    file("bad.gpf", SquarePoints);
    const std::string bad = file("bad.tri", crlf({"0 1", "1,2,99,0,0,0,1"}));
    KVRDTM d;
    d.InitDTM();
    ASSERT_TRUE(d.LoadDTM(tri));
    EXPECT_FALSE(d.LoadDTM(lonely)) << "a triangle file without its points";
    EXPECT_EQ(d.pointCount(), 0);
    EXPECT_EQ(d.triangleCount(), 0);
    double minX, maxX, minY, maxY;
    d.getDTMExtents(minX, maxX, minY, maxY);
    EXPECT_EQ(minX, 1e38);
    EXPECT_EQ(maxX, -1e38);
    ASSERT_TRUE(d.LoadDTM(tri));
    EXPECT_FALSE(d.LoadDTM(gpfOnly)) << "no triangulation here";
    EXPECT_EQ(d.triangleCount(), 0);
    EXPECT_FALSE(d.LoadDTM((dir.path() / "none.tri").string()));
    // Triangle numbers outside the points stop the read with a message.
    kvr::test::ui().queueAnswer(kvr::ui::vbOK);
    EXPECT_FALSE(d.LoadDTM(bad));
    EXPECT_EQ(d.pointCount(), 0);
    LineRecorder pic;
    pic.Scale(0, 20, 20, 0);
    d.DrawDTM(pic, 0xFF, false);
    EXPECT_FALSE(d.Visible);
    EXPECT_TRUE(pic.lines.empty());
}

TEST_F(PreviewFiles, ModelsAreHandedOutPagedAndFlat) {
    std::string points = ";KVR GROUND PLOT FILE VERSION 2\r\n";
    for (int i = 1; i <= 250; ++i)
        points += "\"" + kvr::rt::CStr(i) + "\",\"A\"," + kvr::rt::CStr(i) + "," + kvr::rt::CStr(i % 7) + ",1\r\n";
    file("e.gpf", points);
    const std::string tri = file("e.tri", crlf({"0 2", "1,2,250,0,0,2,1", "2,3,250,0,0,1,0"}));
    KVRDTM d;
    d.InitDTM();
    ASSERT_TRUE(d.LoadDTM(tri));

    kvr::PagedArray<double> X, Y, Z;
    kvr::PagedArray3<int32_t> t16, a16;
    kvr::PagedArray<int16_t> c16;
    int32_t n = 0, nt = 0;
    d.ExtractModel16(X, Y, Z, n, t16, a16, c16, nt);
    EXPECT_EQ(n, 250);
    EXPECT_EQ(nt, 2);
    EXPECT_EQ(X.lastPage(), 2);
    EXPECT_EQ(X.slot(50, 2), 250);
    EXPECT_EQ(t16(2, 2), 3);
    EXPECT_EQ(a16(1, 3), 2);
    EXPECT_EQ(c16[1], -1);
    EXPECT_EQ(c16[2], 0);

    kvr::FlatArray<double> fx, fy, fz;
    kvr::FlatArray3<int32_t> t32, a32;
    kvr::FlatArray<int16_t> c32;
    d.ExtractModel32(fx, fy, fz, n, t32, a32, c32, nt);
    EXPECT_EQ(fx.upper(), 250);
    EXPECT_EQ(fx[250], 250);
    EXPECT_EQ(fy[13], 6);
    EXPECT_EQ(t32.upper(), 2);
    EXPECT_EQ(t32(1, 3), 250);
    EXPECT_EQ(c32[1], -1);
}
