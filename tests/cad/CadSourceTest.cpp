// The drawing source of the CAD records over text and binary DXF: class
// names, handles, boxes and world points of every kind, tables and blocks,
// DWG refusal and bad drawings; the walk that reads values when asked
// against the read, on broken drawings of every kind.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>

#include "CadEntityDump.h"
#include "CadGeometry.h"
#include "CadSource.h"
#include "CadTestDrawings.h"
#include "RtError.h"

using namespace kvr::cad;
using kvr::test::ui;

namespace {

struct Row {
    std::string handle, type, className;
    CadSpace space;
    double minX, minY, maxX, maxY;
    CadPoint point;  // the entity's first world point
};

// Picks the member that holds each kind's first world point: the start for LINE, the first corner
// for 3DFACE, the first control point for SPLINE (at() throws if there is none), otherwise the
// first vertex if there is one, else the position. A LINE is checked before the vertex test, so
// its start wins even if it has vertices.
CadPoint firstPoint(const CadEntity& e) {
    if (e.type == "LINE") return e.start;
    if (e.type == "3DFACE") return e.corners[0];
    if (e.type == "SPLINE") return e.controlPoints.at(0);
    if (!e.vertices.empty()) return e.vertices[0];
    return e.position;
}

const std::vector<Row>& expectedRows() {
    // Built once on first call, in the order the drawing gives its entities. Each row holds the
    // handle, type, class name, space, the box as minX, minY, maxX, maxY, and the first point. The
    // CIRCLE row shows how a box follows: centre (10, 20) and radius 5 give x 5..15 and y 15..25.
    // A POINT's box shrinks to the point itself.
    static const std::vector<Row> rows{
        {"40", "LINE", "AcDbLine", CadSpace::Model, 500000, 6000000, 500010, 6000005, {500000, 6000000, 10}},
        {"41", "POINT", "AcDbPoint", CadSpace::Model, 3, 4, 3, 4, {3, 4, 5}},
        {"42", "CIRCLE", "AcDbCircle", CadSpace::Model, 5, 15, 15, 25, {10, 20, 0}},
        // Extrusion (0, 0, -1): object X runs to world -X and Z to -Z.
        {"43", "ARC", "AcDbArc", CadSpace::Model, -12, 5, -10, 7, {-10, 5, -2}},
        {"44", "ELLIPSE", "AcDbEllipse", CadSpace::Model, -4, -2, 4, 2, {0, 0, 0}},
        // The bulge-1 half circle from (0, 0) to (2, 0) dips to y = -1.
        {"45", "LWPOLYLINE", "AcDbPolyline", CadSpace::Model, 0, -1, 2, 3, {0, 0, 7}},
        {"46", "POLYLINE", "AcDb2dPolyline", CadSpace::Model, 0, 0, 4, 4, {0, 0, 1.5}},
        {"4B", "POLYLINE", "AcDb3dPolyline", CadSpace::Model, 1, 2, 4, 5, {1, 2, 3}},
        {"4F", "3DFACE", "AcDbFace", CadSpace::Model, 0, 0, 1, 1, {0, 0, 1}},
        // Texts: height tall, 0.8 of the height wide per character.
        {"50", "TEXT", "AcDbText", CadSpace::Model, 3, 6, 5, 12.4, {5, 6, 12.5}},
        {"51", "MTEXT", "AcDbMText", CadSpace::Model, 1, 1, 11, 2, {1, 2, 0}},
        {"52", "ATTDEF", "AcDbAttributeDefinition", CadSpace::Model, 0, 0, 2.4, 1, {0, 0, 0}},
        // TREE spans -1..1 about its base, doubled and turned a quarter.
        {"53", "INSERT", "AcDbBlockReference", CadSpace::Model, 98, 198, 102, 202, {100, 200, 0}},
        {"56", "DIMENSION", "AcDbDimension", CadSpace::Model, 0, -1, 10, -1, {10, -1, 0}},
        {"57", "HATCH", "AcDbHatch", CadSpace::Model, 0, 0, 3, 2, {0, 0, 0}},
        {"58", "SPLINE", "AcDbSpline", CadSpace::Model, 0, -1, 4, 3, {0, 0, 0}},
        {"59", "VIEWPORT", "AcDbViewport", CadSpace::Paper, 0, 0, 10, 8, {5, 4, 0}},
        {"5A", "LINE", "AcDbLine", CadSpace::Paper, 0, 0, 1, 1, {0, 0, 0}},
    };
    return rows;
}

// Compares the entities with the rows by position, so the order of the read matters as much as the
// values.
void expectRows(const std::vector<CadEntity>& got) {
    const auto& want = expectedRows();
    // ASSERT returns at once on a size mismatch, so the loop never indexes past either vector.
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        const Row& w = want[i];
        const CadEntity& e = got[i];
        // Labels every failure inside this iteration with the handle and type of the row.
        SCOPED_TRACE(w.handle + " " + w.type);
        EXPECT_EQ(e.handle, w.handle);
        EXPECT_EQ(e.type, w.type);
        EXPECT_EQ(e.className, w.className);
        EXPECT_EQ(e.space, w.space);
        // Only x and y of the box are compared; the box's z extent goes unchecked here.
        EXPECT_NEAR(e.box.min.x, w.minX, 1E-9);
        EXPECT_NEAR(e.box.min.y, w.minY, 1E-9);
        EXPECT_NEAR(e.box.max.x, w.maxX, 1E-9);
        EXPECT_NEAR(e.box.max.y, w.maxY, 1E-9);
        // The first point, unlike the box, is compared in all three coordinates.
        const CadPoint p = firstPoint(e);
        EXPECT_NEAR(p.x, w.point.x, 1E-9);
        EXPECT_NEAR(p.y, w.point.y, 1E-9);
        EXPECT_NEAR(p.z, w.point.z, 1E-9);
    }
}

}  // namespace

// Runs the same row checks over the text drawing and its binary twin, so both encodings must yield
// the same handles, classes, spaces, boxes and points.
TEST(CadSource, EveryKindInTextAndBinary) {
    for (const auto& [name, bytes] : {std::pair{"every_kind.dxf", kvr::test::everyKindText()},
                                      std::pair{"every_kind_binary.dxf", kvr::test::everyKindBinary()}}) {
        SCOPED_TRACE(name);
        CadSource s(bytes, name);
        ASSERT_TRUE(s.readAll());
        // The name is only a label for CadSource, so binary() must come from the bytes and agree
        // with whether the label says "binary".
        EXPECT_EQ(s.binary(), std::string(name).find("binary") != std::string::npos);
        expectRows(s.spaceEntities());
        // A good drawing must read without putting up any message.
        EXPECT_TRUE(ui().shown().empty());
    }
}

// The indices follow the order of expectedRows: 3 is the ARC, 4 the ELLIPSE, 5 the LWPOLYLINE, 6
// the 2D POLYLINE, 9 TEXT, 10 MTEXT, 11 ATTDEF, 12 INSERT and 16 VIEWPORT.
TEST(CadSource, KindsAnswerTheirOwnMeasures) {
    CadSource s(kvr::test::everyKindText(), "every_kind.dxf");
    ASSERT_TRUE(s.readAll());
    const auto& e = s.spaceEntities();
    // With extrusion (0, 0, -1) object X maps to world -X while object Y stays world Y. Radius 2
    // about the centre (-10, 5, -2) puts the start at angle 0 on x = -12 and the end at a quarter
    // turn on y = 7, at z = -2.
    const CadEntity& arc = e[3];
    EXPECT_EQ(arc.normal, (CadPoint{0, 0, -1}));
    EXPECT_DOUBLE_EQ(arc.startAngle, 0);
    EXPECT_DOUBLE_EQ(arc.endAngle, std::numbers::pi / 2);
    // The arc length is radius times sweep: 2 × π/2 = π.
    EXPECT_NEAR(arc.arcLength, std::numbers::pi, 1E-12);
    EXPECT_NEAR(arc.start.x, -12, 1E-12);
    EXPECT_NEAR(arc.end.y, 7, 1E-12);
    EXPECT_NEAR(arc.end.z, -2, 1E-12);
    // A major radius of 4 and a minor of 2 match the ELLIPSE row's box of -4..4 by -2..2. The
    // minor axis is the vector (0, 2, 0), not a ratio.
    const CadEntity& ellipse = e[4];
    EXPECT_DOUBLE_EQ(ellipse.majorRadius, 4);
    EXPECT_DOUBLE_EQ(ellipse.minorRadius, 2);
    EXPECT_EQ(ellipse.minorAxis, (CadPoint{0, 2, 0}));
    const CadEntity& lw = e[5];
    // One bulge per vertex. The first segment has bulge 1, a half circle. Because closed is false,
    // no segment joins the last vertex back to the first, so the last bulge adds nothing.
    EXPECT_EQ(lw.bulges, (std::vector<double>{1, 0, 0}));
    EXPECT_FALSE(lw.closed);
    EXPECT_TRUE(e[6].closed);
    EXPECT_EQ(e[6].vertices.size(), 3u);
    EXPECT_EQ(e[9].text, "12.5");
    // Angles come back in radians.
    EXPECT_DOUBLE_EQ(e[9].rotation, std::numbers::pi / 2);
    EXPECT_EQ(e[9].styleName, "STANDARD");
    // The MTEXT parts come back joined as one string.
    EXPECT_EQ(e[10].text, "first part second part");
    EXPECT_DOUBLE_EQ(e[10].referenceWidth, 10);
    EXPECT_EQ(e[11].prompt, "Elevation");
    EXPECT_EQ(e[11].tag, "LEVEL");
    const CadEntity& insert = e[12];
    EXPECT_EQ(insert.blockRef, "TREE");
    EXPECT_DOUBLE_EQ(insert.scaleX, 2);
    EXPECT_DOUBLE_EQ(insert.rotation, std::numbers::pi / 2);
    ASSERT_EQ(insert.attributes.size(), 1u);
    EXPECT_EQ(insert.attributes[0].TagString, "SPECIES");
    EXPECT_EQ(insert.attributes[0].TextString, "OAK");
    EXPECT_EQ(insert.attributes[0].Layer, "Kerb, north");
    EXPECT_EQ(insert.attributes[0].InsertionPoint, (CadPoint{101, 202, 0}));
    EXPECT_EQ(insert.attributes[0].TrueColor, 0x0000FF) << "red, by its layer";
    EXPECT_EQ(e[16].width, 10);
    EXPECT_EQ(e[16].mode, 1);
    // Colours: own (green), by layer (red), black for white.
    EXPECT_EQ(s.entityColour(e[0]), 0x00FF00);
    EXPECT_EQ(s.entityColour(e[5]), 0x0000FF);
    EXPECT_EQ(s.entityColour(e[1]), 0);
    EXPECT_EQ(e[0].lineWeight, 25);
    EXPECT_EQ(e[0].linetype, "BYLAYER");
    EXPECT_EQ(e[2].linetype, "DASHED");
}

// The tables are read from the binary twin, so binary reading must fill the same layers,
// linetypes, styles, units and blocks as text.
TEST(CadSource, TablesAndBlocks) {
    CadSource s(kvr::test::everyKindBinary(), "twin.dxf");
    ASSERT_TRUE(s.readAll());
    ASSERT_EQ(s.layers().size(), 3u);
    EXPECT_EQ(s.layers()[1].name, "Kerb, north");
    EXPECT_EQ(s.layers()[1].linetype, "DASHED");
    // The second layer is visible and the third is not, so visible() depends on each layer's own
    // record.
    EXPECT_TRUE(s.layers()[1].visible());
    EXPECT_FALSE(s.layers()[2].visible());
    ASSERT_EQ(s.linetypes().size(), 2u);
    EXPECT_EQ(s.linetypes()[0].name, "DASHED");
    EXPECT_EQ(s.linetypes()[0].description, "Dashed __ __");
    EXPECT_EQ(s.linetypes()[0].pattern, "A,0.5,-0.25");
    // The bracketed text element of the pattern stays whole, with its quotes and its inner comma.
    EXPECT_EQ(s.linetypes()[1].pattern, "A,0.5,-0.2,[\"GAS\",STANDARD],-0.3");
    ASSERT_EQ(s.styles().size(), 1u);
    EXPECT_EQ(s.styles()[0].fontFile, "txt.shx");
    EXPECT_EQ(s.insertionUnits(), 6);
    ASSERT_EQ(s.blocks().size(), 2u);
    // The lookup by "tree" finds the block named TREE, so block names match regardless of letter
    // case.
    const CadBlockDefinition* tree = s.block("tree");
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->handle, "30");
    EXPECT_EQ(tree->base, (CadPoint{1, 1, 0}));
    ASSERT_EQ(tree->entities.size(), 2u);
    EXPECT_EQ(tree->entities[1].className, "AcDbCircle");
    EXPECT_EQ(tree->entities[1].space, CadSpace::Block);
    EXPECT_EQ(tree->entities[1].blockName, "TREE");
    // A block entity's box is in the block's own coordinates: the circle spans 0..2, not wherever
    // an insert places it.
    EXPECT_EQ(tree->entities[1].box, (CadBox{{0, 0, 0}, {2, 2, 0}}));
    EXPECT_EQ(s.blockBox("TREE"), (CadBox{{0, 0, 0}, {2, 2, 0}}));
    // An unknown block name gives an empty box, not an error.
    EXPECT_TRUE(s.blockBox("NONE").empty());
    // The default box is inverted, min at 1E20 and max at -1E20, so a box built by add from
    // points, as the geometry checks do, starts with no extent.
    EXPECT_EQ(CadBox{}.min.x, 1E20);
    EXPECT_EQ(CadBox{}.max.x, -1E20);
    // The coordinate translation leaves world points as they are.
    EXPECT_EQ(CadSource::translateToUser({1, 2, 3}, {0, 0, -1}), (CadPoint{1, 2, 3}));
}

// Four refusals. A .dwg name is refused even with DXF contents, and so is an upper-case .DWG. A
// .dxf name is refused when the contents start with a DWG-style header. The explicit lengths keep
// the embedded NUL bytes that a plain literal would cut off.
TEST(CadSource, DwgDrawingsAreRefusedNamingTheFile) {
    kvr::test::TempDir dir;
    const struct {
        std::string name, bytes;
    } cases[] = {
        {"site.dwg", kvr::test::everyKindText()},
        {"site.DWG", "AC1027\0\0\0\0\0\x03"},
        {"renamed.dxf", std::string("AC1032\0\0\0\0\0\x01\x02\x03\0\0", 16)},
        {"old.dxf", std::string("AC1.50\0\0\0\0\x05", 11)},
    };
    for (const auto& c : cases) {
        const std::string path = (dir / c.name).string();
        kvr::test::writeBytes(path, c.bytes);
        try {
            (void)CadSource::open(path);
            ADD_FAILURE() << c.name << " was opened";
        } catch (const kvr::rt::Error& e) {
            // The message must name the full path, not just the file name, and must tell the user
            // to save as DXF.
            EXPECT_NE(e.description().find(path), std::string::npos) << c.name;
            EXPECT_NE(e.description().find("Save the drawing as DXF"), std::string::npos);
        }
    }
    // The same contents under a .dxf name open and read, so the refusal in the first case came
    // from the name alone.
    const std::string dxf = (dir / "fine.dxf").string();
    kvr::test::writeBytes(dxf, kvr::test::everyKindText());
    CadSource s = CadSource::open(dxf);
    EXPECT_TRUE(s.readAll());
    // Neither a text section header nor the binary sentinel counts as DWG.
    EXPECT_FALSE(CadSource::isDwg("x.dxf", "  0\nSECTION\n"));
    EXPECT_FALSE(CadSource::isDwg("x.dxf", kvr::dxf::BinarySentinel));
}

namespace {
// Replaces the first occurrence of what with with; the default empty with deletes it. A missing
// what records a test failure and returns the text unchanged. The text is taken by value, so the
// caller's string is untouched.
std::string without(std::string text, const std::string& what, const std::string& with = {}) {
    const size_t at = text.find(what);
    EXPECT_NE(at, std::string::npos) << what;
    return at == std::string::npos ? text : text.replace(at, what.size(), with);
}
}  // namespace

// Each broken drawing must put up at least one message with the reading title, and its first
// message must contain the expected words. Where a count is given, it is the number of entities
// still read after answering Ignore.
TEST(CadSource, BadDrawingsGiveOneMessageAndTheRestIsRead) {
    const std::string text = kvr::test::everyKindText();
    const std::string binary = kvr::test::everyKindBinary();
    // The cut falls at the SPLINE record, so "cut text" keeps the 15 entities before it (LINE
    // through HATCH). Removing the line's end point leaves 17 of 18. A word for a number still
    // leaves 18. A code line made text loses one entity, leaving 17.
    const size_t cut = text.find("0\nSPLINE\n");
    const struct {
        std::string name, bytes, message;
        size_t entities;
    } cases[] = {
        {"cut text", text.substr(0, cut), "ends before its end-of-file record", 15},
        {"cut binary", binary.substr(0, binary.size() * 9 / 10), "cut.dxf", 0},
        {"line without its end", without(text, "11\n500010\n21\n6000005\n31\n12\n"),
         "has no group code 11; it is left out", 17},
        {"word for a number", without(text, "40\n5\n", "40\nfive\n"), "cut.dxf", 18},
        {"code line of text", without(text, "0\nPOINT\n", "zero\nPOINT\n"), "cut.dxf", 17},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ui().reset();
        // Four Ignore answers are queued so later messages still get one; only the first message
        // is checked.
        for (int i = 0; i < 4; ++i) ui().queueAnswer(kvr::ui::vbIgnore);
        CadSource s(c.bytes, "cut.dxf");
        s.readAll();
        ASSERT_GE(ui().shown().size(), 1u);
        EXPECT_EQ(ui().shown()[0].title, "Error in Reading CAD Drawing");
        EXPECT_NE(ui().shown()[0].text.find(c.message), std::string::npos) << ui().shown()[0].text;
        // A count of zero skips this check, as for the binary cut at nine tenths of its size.
        if (c.entities) EXPECT_EQ(s.spaceEntities().size(), c.entities);
    }
    // A file that is no DXF at all: one message, nothing read.
    ui().reset();
    ui().queueAnswer(kvr::ui::vbIgnore);
    // Comma-separated lines with no group codes are not taken as DXF: readAll returns false after
    // exactly one message that names the file.
    CadSource other("EXTENTS,1\n0.0,8.0\nLIMITS,1\n0.0,12.0\n", "old.dxf");
    EXPECT_FALSE(other.readAll());
    ASSERT_EQ(ui().shown().size(), 1u);
    EXPECT_NE(ui().shown()[0].text.find("old.dxf is not a DXF drawing"), std::string::npos) << ui().shown()[0].text;

    // Cancel stops reading and keeps what was read.
    ui().reset();
    // Abort answers the first message, raised by the first entity, the broken LINE. readAll
    // returns false, and nothing read before that entity means no space entities at all.
    ui().queueAnswer(kvr::ui::vbAbort);
    CadSource s(without(text, "11\n500010\n21\n6000005\n31\n12\n"), "stop.dxf");
    EXPECT_FALSE(s.readAll());
    EXPECT_TRUE(s.spaceEntities().empty());
}

// Boxes of arcs, ellipses and bulged polylines in planes of any direction
// against the box of many points along the curve.
TEST(CadGeometry, CurveBoxesHoldEverySampledPointAndNoMore) {
    // The fixed seed makes all 200 rounds repeat exactly. Rounds cycle through arc, ellipse and
    // bulged polyline by round % 3.
    std::mt19937 rng(58);
    std::uniform_real_distribution<double> u(-1, 1), a(0, 2 * std::numbers::pi);
    for (int round = 0; round < 200; ++round) {
        CadEntity e;
        CadPoint n{u(rng), u(rng), u(rng)};
        // Every fourth round uses an axis-aligned normal: rounds 0, 8, 16… get +Z and rounds 4,
        // 12, 20… get -Z. The other rounds keep a random, unnormalised direction.
        if (round % 4 == 0) n = {0, 0, round % 8 == 0 ? 1.0 : -1.0};
        e.normal = n;
        CadBox sampled;
        const int kind = round % 3;
        if (kind == 0) {
            e.type = "ARC";
            e.position = {500000 + u(rng) * 10, 6000000 + u(rng) * 10, u(rng)};
            e.radius = 1 + std::abs(u(rng)) * 5;
            e.startAngle = a(rng);
            e.endAngle = a(rng);
            const CadPoint centre = e.position;
            // The sweep is brought into (0, 2π], so equal angles give a full circle. For example,
            // start 5 and end 1 give fmod(-4, 2π) = -4, and adding 2π gives about 2.28.
            double sweep = std::fmod(e.endAngle - e.startAngle, 2 * std::numbers::pi);
            if (sweep <= 0) sweep += 2 * std::numbers::pi;
            // Takes 20001 samples, both ends included. Arc points are made in the object plane and
            // mapped by ocsToWorld, so the expected box does not depend on placeInWorld's handling
            // of arcs.
            for (int i = 0; i <= 20000; ++i) {
                const double t = e.startAngle + sweep * i / 20000;
                sampled.add(ocsToWorld({centre.x + e.radius * std::cos(t), centre.y + e.radius * std::sin(t), centre.z}, n));
            }
        } else if (kind == 1) {
            e.type = "ELLIPSE";
            e.position = {u(rng) * 100, u(rng) * 100, u(rng)};
            e.majorAxis = {u(rng) * 5, u(rng) * 5, u(rng) * 5};
            e.ratio = 0.1 + std::abs(u(rng)) * 0.9;
            e.startAngle = a(rng);
            e.endAngle = a(rng);
        } else {
            e.type = "LWPOLYLINE";
            e.vertices = {{u(rng) * 10, u(rng) * 10, 0}, {u(rng) * 10, u(rng) * 10, 0}, {u(rng) * 10, u(rng) * 10, 0}};
            e.bulges = {u(rng) * 2, u(rng) * 2, 0};
            e.elevation = u(rng);
        }
        // Copies the object-plane vertices before placeInWorld, because the bulged segments below
        // are sampled from them and mapped with the same normal.
        const std::vector<CadPoint> ocsVertices = e.vertices;
        placeInWorld(e);
        // The ellipse is sampled only after placeInWorld, because it uses the minorAxis that
        // placeInWorld computes from the major axis, the ratio and the normal.
        if (kind == 1) {
            double sweep = std::fmod(e.endAngle - e.startAngle, 2 * std::numbers::pi);
            if (sweep <= 0) sweep += 2 * std::numbers::pi;
            for (int i = 0; i <= 20000; ++i) {
                const double t = e.startAngle + sweep * i / 20000;
                sampled.add({e.position.x + std::cos(t) * e.majorAxis.x + std::sin(t) * e.minorAxis.x,
                             e.position.y + std::cos(t) * e.majorAxis.y + std::sin(t) * e.minorAxis.y,
                             e.position.z + std::cos(t) * e.majorAxis.z + std::sin(t) * e.minorAxis.z});
            }
        } else if (kind == 2) {
            for (size_t v = 0; v + 1 < ocsVertices.size(); ++v) {
                // The bulged segment point by point in the object plane.
                const CadPoint p = ocsVertices[v], q = ocsVertices[v + 1];
                const double b = e.bulges[v];
                // The included angle is 4·atan(bulge), and h is the signed distance from the
                // chord's midpoint to the centre, along the chord's left normal. For p (0, 0), q
                // (2, 0) and bulge 1: theta = π, h ≈ 0, the centre is (1, 0), r = 1, and t runs
                // from π to 2π, dipping to y = -1.
                const double theta = 4 * std::atan(b);
                const double dx = q.x - p.x, dy = q.y - p.y, chord = std::hypot(dx, dy);
                const double h = chord / 2 / std::tan(theta / 2);
                // A negative bulge gives a negative theta, so t runs clockwise and h moves the
                // centre to the other side of the chord.
                const double cx = (p.x + q.x) / 2 - dy / chord * h, cy = (p.y + q.y) / 2 + dx / chord * h;
                const double r = std::hypot(p.x - cx, p.y - cy), a0 = std::atan2(p.y - cy, p.x - cx);
                for (int i = 0; i <= 20000; ++i) {
                    const double t = a0 + theta * i / 20000;
                    sampled.add(ocsToWorld({cx + r * std::cos(t), cy + r * std::sin(t), e.elevation}, n));
                }
            }
        }
        // The box must hold every sample to within tol on all three axes, and in x and y it may
        // exceed the samples by at most slack. The upper slack bounds are not checked in z.
        const CadBox box = ownBox(e);
        SCOPED_TRACE(e.type + " round " + std::to_string(round));
        const double tol = 1E-6;
        const double slack = 1E-3;  // the samples' own spacing
        EXPECT_LE(box.min.x, sampled.min.x + tol);
        EXPECT_LE(box.min.y, sampled.min.y + tol);
        EXPECT_LE(box.min.z, sampled.min.z + tol);
        EXPECT_GE(box.max.x, sampled.max.x - tol);
        EXPECT_GE(box.max.y, sampled.max.y - tol);
        EXPECT_GE(box.max.z, sampled.max.z - tol);
        EXPECT_GE(box.min.x, sampled.min.x - slack);
        EXPECT_GE(box.min.y, sampled.min.y - slack);
        EXPECT_LE(box.max.x, sampled.max.x + slack);
        EXPECT_LE(box.max.y, sampled.max.y + slack);
    }
}

// A block that places itself (twice, at every level) is boxed once, without
// it: the walk ends at once.
TEST(CadSource, BlocksThatPlaceThemselvesEnd) {
    using kvr::test::DxfPairs;
    // Block LOOP holds a line from (0, 0) to (1, 1) and two inserts of "loop" (the same block in
    // lower case). The drawing places LOOP at (100, 100), so only the line counts and the box
    // spans x 100..101.
    DxfPairs d{{0, "SECTION"}, {2, "BLOCKS"}, {0, "BLOCK"}, {2, "LOOP"}, {10, "0"}, {20, "0"}, {30, "0"},
               {0, "LINE"}, {5, "1"}, {10, "0"}, {20, "0"}, {11, "1"}, {21, "1"}};
    for (const char* h : {"2", "3"}) {
        d.push_back({0, "INSERT"});
        d.push_back({5, h});
        d.push_back({2, "loop"});
        d.push_back({10, "5"});
        d.push_back({20, "5"});
    }
    d.insert(d.end(), {{0, "ENDBLK"}, {0, "ENDSEC"}, {0, "SECTION"}, {2, "ENTITIES"}, {0, "INSERT"}, {5, "9"},
                       {2, "LOOP"}, {10, "100"}, {20, "100"}, {0, "ENDSEC"}, {0, "EOF"}});
    CadSource s(kvr::test::textDxf(d), "loop.dxf");
    ASSERT_TRUE(s.readAll());
    ASSERT_EQ(s.spaceEntities().size(), 1u);
    const CadBox& box = s.spaceEntities()[0].box;
    EXPECT_EQ(box.min.x, 100);
    EXPECT_EQ(box.max.x, 101) << "the line; the block inside itself adds nothing";
}

namespace {

// What a read or a walk of a drawing gave: each entity's type, line, space
// and block, the entities asked for whole, the block entities, the messages
// and the outcome.
struct Outcome {
    // One head per entity handed over, in order. The entities list holds dumps of the ones asked
    // for whole; blockEntities and messages are collected after the read ends.
    bool done = false;
    std::vector<std::string> heads, entities, blockEntities, messages;
};

// The space is written as its integer value, so heads from the read and from the walk compare as
// plain strings.
std::string headOf(std::string_view type, int64_t line, CadSpace space, std::string_view block) {
    return std::string(type) + " " + std::to_string(line) + " " + std::to_string(int(space)) + " " + std::string(block);
}

// Asked: 0 nothing, 1 every entity, 2 every other one, twice.
Outcome outcome(const std::string& bytes, int answer, int asked, bool walk, int answers = 8) {
    // Every message gets the same answer. `answers` copies are queued, eight by default.
    Outcome o;
    ui().reset();
    for (int i = 0; i < answers; ++i) ui().queueAnswer(answer);
    CadSource s(bytes, "broken.dxf");
    if (walk) {
        // n is the entity's index before its head is pushed, so asked 2 takes the even-indexed
        // entities. It calls entity() twice and requires both dumps to match, so asking again
        // gives the same entity. box() must be the very object inside entity(), as the address
        // check shows.
        o.done = s.walk([&](const CadWalkEntity& e) {
            const size_t n = o.heads.size();
            o.heads.push_back(headOf(e.type(), e.line(), e.space(), e.blockName()));
            if (asked == 1 || (asked == 2 && n % 2 == 0)) {
                o.entities.push_back(kvr::test::dumpEntity(e.entity()));
                if (asked == 2) EXPECT_EQ(kvr::test::dumpEntity(e.entity()), o.entities.back());
                EXPECT_EQ(&e.box(), &e.entity().box);
            }
        });
    } else {
        // The read hands over whole entities, and the same asked rule picks which are dumped.
        o.done = s.read([&](const CadEntity& e) {
            const size_t n = o.heads.size();
            o.heads.push_back(headOf(e.type, e.line, e.space, e.blockName));
            if (asked == 1 || (asked == 2 && n % 2 == 0)) o.entities.push_back(kvr::test::dumpEntity(e));
        });
    }
    // Block entities are dumped after the read or walk returns, so both paths must leave blocks()
    // filled the same way.
    for (const CadBlockDefinition& b : s.blocks())
        for (const CadEntity& e : b.entities) o.blockEntities.push_back(kvr::test::dumpEntity(e));
    for (const auto& m : ui().shown()) o.messages.push_back(m.title + ": " + m.text);
    // Clears the messages and answers so the next outcome starts from nothing.
    ui().reset();
    return o;
}

// The walk and the read must agree on the outcome, the order of heads, the dumps, the block
// entities and the exact message texts.
void expectSame(const Outcome& walked, const Outcome& read) {
    EXPECT_EQ(walked.done, read.done);
    EXPECT_EQ(walked.heads, read.heads);
    EXPECT_EQ(walked.entities, read.entities);
    EXPECT_EQ(walked.blockEntities, read.blockEntities);
    EXPECT_EQ(walked.messages, read.messages);
}

}  // namespace

// The walk reports what the read reports, where it reports it, whether or
// not any value is asked for, and an entity asked for is the read's: the
// drawing of every kind (and a left-out line whose class marker the next,
// unknown, entity takes) with each value in turn made no number, each pair
// in turn dropped, each tenth code line made a word, answered Ignore or
// Cancel; its binary twin with each pair in turn dropped.
TEST(CadSource, TheWalkReportsAsTheReadAndGivesItsEntitiesWhenAsked) {
    // odd holds a LINE with no end point, left out after its class markers, followed by a WIPEOUT
    // with no class marker of its own.
    kvr::test::DxfPairs pairs = kvr::test::pairsOf(kvr::test::everyKindText());
    const kvr::test::DxfPairs odd{{0, "LINE"}, {100, "AcDbEntity"}, {8, "0"}, {100, "AcDbLine"}, {10, "1"}, {20, "2"},
                                  {0, "WIPEOUT"}, {8, "0"}, {10, "3"}, {20, "4"}};
    // Looks for an ENDSEC that closes a section with content. It then walks back to the nearest
    // earlier code-2 pair and, if that pair's value is ENTITIES, inserts odd before this ENDSEC
    // and stops.
    for (size_t i = 0; i < pairs.size(); ++i)
        if (pairs[i].code == 0 && pairs[i].value == "ENDSEC" && i > 0 && pairs[i - 1].code != 2) {
            // The end of the entities section: the last one closed.
            bool entities = false;
            for (size_t k = i; k-- > 0;)
                if (pairs[k].code == 2) {
                    entities = pairs[k].value == "ENTITIES";
                    break;
                }
            if (entities) {
                pairs.insert(pairs.begin() + long(i), odd.begin(), odd.end());
                break;
            }
        }
    std::vector<std::pair<std::string, std::string>> drawings;  // name, bytes
    for (size_t i = 0; i < pairs.size(); ++i) {
        const int c = pairs[i].code;
        kvr::test::DxfPairs changed = pairs;
        // Pairs read as numbers (codes 10–59, 60–79, 210–239, 370 and 420) each get one variant.
        // The value is "1.5x", or "  -" where i is a multiple of 3.
        if ((c >= 10 && c <= 59) || (c >= 60 && c <= 79) || (c >= 210 && c <= 239) || c == 370 || c == 420) {
            changed[i].value = i % 3 ? "1.5x" : "  -";
            drawings.emplace_back("value " + std::to_string(i), kvr::test::textDxf(changed, "\n"));
        }
        changed = pairs;
        // Every pair is dropped in turn; every third drop is also encoded as binary.
        changed.erase(changed.begin() + long(i));
        drawings.emplace_back("dropped " + std::to_string(i), kvr::test::textDxf(changed, "\n"));
        if (i % 3 == 0) drawings.emplace_back("binary dropped " + std::to_string(i), kvr::test::binaryDxf(changed));
        // For indices 5, 15, 25…, the code is set to 77777 only as a searchable mark, then
        // replaced in the text with a word, so the code line itself is not a number.
        if (i % 10 == 5) {
            changed = pairs;
            changed[i].code = 77777;
            std::string text = kvr::test::textDxf(changed, "\n");
            text.replace(text.find("77777"), 5, "word");
            drawings.emplace_back("code line " + std::to_string(i), text);
        }
    }
    drawings.emplace_back("whole", kvr::test::textDxf(pairs, "\n"));
    // Two blocks placing each other, placed in turn: the boxes of the
    // blocks' inserts depend on which was asked for first.
    kvr::test::DxfPairs cycle{{0, "SECTION"}, {2, "BLOCKS"}};
    for (const char* name : {"A", "B"})
        cycle.insert(cycle.end(), {{0, "BLOCK"}, {2, name}, {10, "0"}, {20, "0"}, {0, "INSERT"}, {8, "0"},
                                   {2, name[0] == 'A' ? "B" : "A"}, {10, "1"}, {20, "1"}, {0, "LINE"}, {8, "0"},
                                   {10, "0"}, {20, "0"}, {11, "1"}, {21, "1"}, {0, "ENDBLK"}});
    cycle.insert(cycle.end(), {{0, "ENDSEC"}, {0, "SECTION"}, {2, "ENTITIES"}, {0, "INSERT"}, {8, "0"}, {2, "A"},
                               {10, "0"}, {20, "0"}, {0, "ENDSEC"}, {0, "EOF"}});
    drawings.emplace_back("blocks placing each other", kvr::test::textDxf(cycle, "\n"));
    drawings.emplace_back("whole binary", kvr::test::binaryDxf(pairs));
    int reported = 0;
    for (size_t d = 0; d < drawings.size(); ++d) {
        const auto& [name, bytes] = drawings[d];
        SCOPED_TRACE(name);
        // Every fifth drawing (d % 5 == 4) is answered Abort and the rest Ignore. asked cycles 0,
        // 1, 2 with d % 3, so the answer and the asking change together across drawings.
        const int answer = d % 5 == 4 ? kvr::ui::vbAbort : kvr::ui::vbIgnore;
        const int asked = int(d % 3);
        const Outcome read = outcome(bytes, answer, asked, false);
        expectSame(outcome(bytes, answer, asked, true), read);
        // A walk that asks for nothing yields no dumps, so the read's dumps are copied in and
        // everything else must match as it stands.
        Outcome nothingAsked = outcome(bytes, answer, 0, true);
        nothingAsked.entities = read.entities;
        expectSame(nothingAsked, read);
        reported += !read.messages.empty();
        // Stops at the first drawing that fails so one fault does not flood the output.
        if (HasFailure()) break;
    }
    // Many of the variants give messages.
    EXPECT_GT(reported, int(drawings.size()) / 3);
}

// Sections and records out of order, text and binary: a section left without
// its name (a record ends the wait for it, whatever comes before), two
// sections at once, an end of section without one, the end of file inside a
// section or where a name is awaited. The walk reports what the read
// reports, asked for every entity or none; the read hands over the entities
// and block entities the records give.
TEST(CadSource, TheWalkReportsAsTheReadWhateverTheOrderOfSectionsAndRecords) {
    using kvr::test::DxfPairs;
    // A LINE with x values only: its 20 and 21 are absent.
    const DxfPairs line{{0, "LINE"}, {10, "1.0"}, {11, "2.0"}};
    // Joins the parts in order into one pair list.
    auto with = [&](std::initializer_list<DxfPairs> parts) {
        DxfPairs d;
        for (const DxfPairs& p : parts) d.insert(d.end(), p.begin(), p.end());
        return d;
    };
    const DxfPairs section{{0, "SECTION"}}, entities{{0, "SECTION"}, {2, "ENTITIES"}}, endsec{{0, "ENDSEC"}},
        eof{{0, "EOF"}};
    struct Case {
        const char* name;
        DxfPairs pairs;
        size_t entities, blockEntities;
    };
    const std::vector<Case> cases{
        {"a section without its name, then an entity", with({entities, section, line, endsec, eof}), 1, 0},
        {"a section without its name at the end", with({entities, line, endsec, section, eof}), 1, 0},
        {"a section without its name as the last record", with({entities, line, endsec, section}), 1, 0},
        {"two sections, then the name", with({section, entities, line, endsec, eof}), 1, 0},
        {"the name after a comment", with({section, {{999, "note"}, {2, "ENTITIES"}}, line, endsec, eof}), 1, 0},
        {"an end of section without a section", with({endsec, entities, line, endsec, endsec, line, eof}), 1, 0},
        {"the end of file inside a section", with({entities, line, eof, line, endsec, eof}), 1, 0},
        {"the end of file where the name is awaited", with({section, eof, {{2, "ENTITIES"}}, line}), 0, 0},
        {"a section opened inside an entity",
         with({entities, {{0, "LINE"}, {10, "1"}}, section, {{11, "2"}, {2, "ENTITIES"}}, line, endsec, eof}), 1, 0},
        {"a section without its name, then a block reference and a line",
         with({entities, section, {{0, "INSERT"}, {2, "B"}, {10, "0"}, {20, "0"}}, line, endsec, eof}), 2, 0},
        {"a section without its name inside a polyline",
         with({entities, {{0, "POLYLINE"}, {66, "1"}}, section,
               {{0, "VERTEX"}, {10, "1"}, {20, "2"}, {0, "VERTEX"}, {10, "3"}, {20, "4"}, {0, "SEQEND"}}, line, endsec,
               eof}),
         2, 0},
        {"a section without its name, then a block",
         with({{{0, "SECTION"}, {2, "BLOCKS"}}, section, {{0, "BLOCK"}, {2, "B"}, {10, "0"}, {20, "0"}}, line,
               {{0, "ENDBLK"}}, endsec, entities, {{0, "INSERT"}, {2, "B"}, {10, "5"}, {20, "5"}}, endsec, eof}),
         1, 1},
    };
    for (const Case& c : cases)
        for (bool binary : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (binary ? ", binary" : ", text"));
            const std::string bytes = binary ? kvr::test::binaryDxf(c.pairs) : kvr::test::textDxf(c.pairs, "\n");
            // The heads count and the block entity count are fixed per case. The walk must match
            // the read both when asked for every entity and when asked for none.
            const Outcome read = outcome(bytes, kvr::ui::vbIgnore, 1, false);
            EXPECT_EQ(read.heads.size(), c.entities);
            EXPECT_EQ(read.blockEntities.size(), c.blockEntities);
            expectSame(outcome(bytes, kvr::ui::vbIgnore, 1, true), read);
            Outcome nothingAsked = outcome(bytes, kvr::ui::vbIgnore, 0, true);
            nothingAsked.entities = read.entities;
            expectSame(nothingAsked, read);
        }
}

// The walk checks each value as the read reads it, whatever the code and the
// kind: every code up to past the last one an entity reads, and some extended
// data codes, given a value that is no number, a whole number past 16 bits
// or one past 32, in an entity of every type, before and after the codes
// that place it, each value answered Ignore.
TEST(CadSource, TheWalkChecksEveryCodeOfEveryKindAsTheReadReadsIt) {
    const std::vector<std::string> types{"LINE",   "POINT",  "CIRCLE",  "ARC",       "ELLIPSE", "LWPOLYLINE", "POLYLINE",
                                         "3DFACE", "SOLID",  "TRACE",   "TEXT",      "MTEXT",   "ATTDEF",     "ATTRIB",
                                         "INSERT", "MINSERT", "DIMENSION", "HATCH", "SPLINE",  "VIEWPORT",   "WIPEOUT"};
    // The codes that place the entities of these types. The checked value goes in before them or
    // after them.
    const kvr::test::DxfPairs placing{{10, "1"}, {20, "2"}, {30, "0"}, {11, "3"}, {21, "4"}, {12, "5"}, {40, "1"}, {2, "B"}};
    std::vector<int> codes;
    // Codes 1 through 529 plus four extended data codes make 533 codes. With three values and two
    // positions, that is 3198 drawings.
    for (int c = 1; c < 530; ++c) codes.push_back(c);
    codes.insert(codes.end(), {1000, 1010, 1040, 1071});
    int reported = 0, drawings = 0;
    for (int code : codes)
        for (const char* value : {"1.5x", "99999", "3000000000"})
            for (bool first : {true, false}) {
                kvr::test::DxfPairs d{{0, "SECTION"}, {2, "ENTITIES"}};
                for (const std::string& type : types) {
                    d.push_back({0, type});
                    if (first) d.push_back({code, value});
                    d.insert(d.end(), placing.begin(), placing.end());
                    if (!first) d.push_back({code, value});
                }
                d.insert(d.end(), {{0, "ENDSEC"}, {0, "EOF"}});
                const std::string bytes = kvr::test::textDxf(d, "\n");
                SCOPED_TRACE("code " + std::to_string(code) + " value " + value + (first ? " first" : " last"));
                // Two answers are queued per entity, 42 in all, so each of the 21 entities can
                // raise messages and still get Ignore.
                const int answers = 2 * int(types.size());
                const Outcome read = outcome(bytes, kvr::ui::vbIgnore, 1, false, answers);
                expectSame(outcome(bytes, kvr::ui::vbIgnore, 1, true, answers), read);
                Outcome nothingAsked = outcome(bytes, kvr::ui::vbIgnore, 0, true, answers);
                nothingAsked.entities = read.entities;
                expectSame(nothingAsked, read);
                reported += !read.messages.empty();
                ++drawings;
                // return ends the whole sweep at the first failing drawing.
                if (HasFailure()) return;
            }
    // The codes read as numbers give messages.
    EXPECT_GT(reported, 60);
    EXPECT_LT(reported, drawings / 2);
}

// Each entity of a long drawing reads as it reads alone, its line aside:
// nothing of one entity (a handle, layer, linetype, text, style, prompt,
// tag or block name it has and the next lacks, a longer or shorter text)
// is left in the next, nor of an entity left out for want of the codes that
// place it. Text and binary, in many random orders.
TEST(CadSource, EveryEntityReadsAsItDoesAlone) {
    using kvr::test::DxfPairs;
    const std::vector<DxfPairs> pool{
        {{0, "LINE"}, {5, "1F"}, {8, "KERB"}, {6, "DASHED"}, {10, "1"}, {20, "2"}, {30, "3"}, {11, "4"}, {21, "5"}, {31, "6"}},
        {{0, "LINE"}, {10, "-1"}, {20, "2"}, {11, "4.5"}, {21, "5"}},
        {{0, "POINT"}, {5, "ABCDEF0123456789AB"}, {8, "A LAYER WITH A NAME OF MANY LETTERS"}, {10, "7"}, {20, "8"}},
        {{0, "POINT"}, {10, "1"}, {20, "1"}, {50, "45"}},
        {{0, "TEXT"}, {5, "2A"}, {8, "LABELS"}, {1, "Caf\\U+00E9 and more text than fits in place"}, {7, "ROMANS"},
         {10, "1"}, {20, "1"}, {40, "0.5"}, {50, "30"}},
        {{0, "TEXT"}, {1, "x"}, {10, "2"}, {20, "2"}, {40, "1"}},
        {{0, "TEXT"}, {8, "\xc9TAGE"}, {10, "2"}, {20, "2"}, {40, "1"}},
        {{0, "MTEXT"}, {5, "2B"}, {3, "first chunk, "}, {1, "last"}, {10, "0"}, {20, "0"}, {40, "2"}, {41, "9"}},
        {{0, "ATTDEF"}, {8, "0"}, {1, "default"}, {2, "TAG"}, {3, "Prompt of the attribute"}, {7, "STANDARD"},
         {10, "3"}, {20, "4"}, {40, "1"}, {70, "2"}},
        {{0, "ATTDEF"}, {2, "T"}, {10, "3"}, {20, "4"}},
        {{0, "INSERT"}, {5, "3C"}, {6, "HIDDEN"}, {2, "NO SUCH BLOCK"}, {10, "5"}, {20, "6"}, {41, "2"}, {50, "90"}},
        {{0, "DIMENSION"}, {1, "<> m"}, {2, "*D1"}, {10, "1"}, {20, "1"}, {11, "2"}, {21, "2"}, {70, "1"}},
        {{0, "HATCH"}, {8, "FILL"}, {2, "ANSI31"}, {30, "1"}, {91, "1"}, {92, "1"}, {93, "2"}, {10, "0"}, {20, "0"},
         {10, "1"}, {20, "1"}, {75, "0"}},
        {{0, "CIRCLE"}, {62, "3"}, {420, "255"}, {370, "25"}, {10, "1"}, {20, "1"}, {40, "-2"}},
        {{0, "ARC"}, {210, "0"}, {220, "0"}, {230, "-1"}, {10, "1"}, {20, "1"}, {40, "2"}, {50, "10"}, {51, "100"}},
        {{0, "ARC"}, {10, "1"}, {20, "1"}, {40, "-2"}, {50, "10"}, {51, "100"}},
        {{0, "LWPOLYLINE"}, {8, "FENCE"}, {90, "2"}, {70, "1"}, {10, "0"}, {20, "0"}, {42, "0.5"}, {10, "1"}, {20, "0"}},
        {{0, "WIPEOUT"}, {5, "4D"}, {100, "AcDbEntity"}, {8, "0"}, {100, "AcDbWipeout"}, {10, "1"}, {20, "2"}},
        {{0, "ELLIPSE"}, {10, "1"}, {20, "2"}, {11, "3"}, {21, "0"}, {40, "0.5"}, {41, "0"}, {42, "3"}},
        {{0, "POLYLINE"}, {5, "5E"}, {66, "1"}, {70, "8"}, {0, "VERTEX"}, {10, "1"}, {20, "2"}, {30, "3"}, {42, "0.5"},
         {0, "VERTEX"}, {10, "4"}, {20, "5"}, {30, "6"}, {0, "SEQEND"}},
        {{0, "3DFACE"}, {10, "0"}, {20, "0"}, {30, "1"}, {11, "1"}, {21, "0"}, {12, "1"}, {22, "1"}, {13, "0"}, {23, "1"}},
        {{0, "SOLID"}, {210, "0"}, {220, "1"}, {230, "0"}, {10, "0"}, {20, "0"}, {11, "1"}, {21, "0"}, {12, "1"}, {22, "1"}},
        {{0, "SPLINE"}, {70, "8"}, {10, "0"}, {20, "0"}, {30, "0"}, {10, "1"}, {20, "2"}, {30, "0"}, {11, "5"}, {21, "5"}},
        {{0, "VIEWPORT"}, {10, "5"}, {20, "4"}, {40, "10"}, {41, "8"}, {68, "1"}},
    };
    // Entities left out (without the codes that place them, reported and
    // answered Ignore) after their texts and linetype were read: nothing of
    // them may stay with the entity after them.
    const std::vector<DxfPairs> leftOut{
        {{0, "TEXT"}, {5, "6F"}, {8, "CUT"}, {6, "DOTTED"}, {1, "left out"}, {7, "ROMANS"}, {40, "2"}},
        {{0, "INSERT"}, {5, "70"}, {8, "CUT"}, {6, "DASHED"}, {10, "1"}, {20, "1"}, {41, "3"}},
        {{0, "ATTDEF"}, {1, "d"}, {2, "T"}, {3, "P"}, {6, "HIDDEN"}, {70, "1"}},
    };
    // Wraps the pieces, in the given order, in one entities section ended by ENDSEC and EOF.
    auto drawing = [](const std::vector<const DxfPairs*>& pieces) {
        DxfPairs d{{0, "SECTION"}, {2, "ENTITIES"}};
        for (const DxfPairs* p : pieces) d.insert(d.end(), p->begin(), p->end());
        d.insert(d.end(), {{0, "ENDSEC"}, {0, "EOF"}});
        return d;
    };
    // Reads with 64 Ignore answers queued, and the read must still return true despite left-out
    // entities. The line is zeroed because the same entity sits on a different line in a long
    // drawing.
    auto dumps = [](const std::string& bytes) {
        std::vector<std::string> out;
        ui().reset();
        for (int i = 0; i < 64; ++i) ui().queueAnswer(kvr::ui::vbIgnore);
        CadSource s(bytes, "pieces.dxf");
        EXPECT_TRUE(s.read([&](const CadEntity& e) {
            CadEntity lineless = e;
            lineless.line = 0;
            out.push_back(kvr::test::dumpEntity(lineless));
        }));
        return out;
    };
    for (bool binary : {false, true}) {
        auto bytesOf = [&](const DxfPairs& d) { return binary ? kvr::test::binaryDxf(d) : kvr::test::textDxf(d, "\n"); };
        std::vector<std::string> alone;
        // Each pool entry read alone must give exactly one entity; its dump is the reference for
        // every later place it appears.
        for (const DxfPairs& p : pool) {
            const std::vector<std::string> one = dumps(bytesOf(drawing({&p})));
            ASSERT_EQ(one.size(), 1u);
            alone.push_back(one[0]);
        }
        std::mt19937 rng(93);
        for (int round = 0; round < 20; ++round) {
            std::vector<size_t> order;
            std::vector<const DxfPairs*> pieces;
            for (int i = 0; i < 60; ++i) {
                // A quarter of the time a left-out entity goes before the pool entity (two draws
                // of rng). Left-out entities must yield nothing, so only pool indices are recorded
                // in order.
                if (rng() % 4 == 0) pieces.push_back(&leftOut[rng() % leftOut.size()]);
                order.push_back(rng() % pool.size());
                pieces.push_back(&pool[order.back()]);
            }
            const std::vector<std::string> got = dumps(bytesOf(drawing(pieces)));
            // 60 entities are expected per round, so a left-out entity that was still handed over
            // fails here.
            ASSERT_EQ(got.size(), order.size());
            for (size_t i = 0; i < order.size(); ++i)
                ASSERT_EQ(got[i], alone[order[i]]) << (binary ? "binary" : "text") << ", round " << round << ", entity " << i;
        }
    }
    ui().reset();
}

// Circles and arcs in their own plane, of either sign of radius, whose ends
// come back again and again with other centres and radii: each box holds
// every point of the curve and no more.
TEST(CadGeometry, BoxesOfArcsWithEndsSeenBeforeHoldEverySampledPointAndNoMore) {
    // Ends are drawn from a short fixed list of angles that includes 0, π/2, π and 2π, so the same
    // angles recur with new centres and radii.
    std::mt19937 rng(94);
    const double angles[] = {0, 0.5, 1, std::numbers::pi / 2, 2.5, std::numbers::pi, 4, 5.5, 2 * std::numbers::pi};
    std::uniform_real_distribution<double> u(-1, 1);
    for (int round = 0; round < 400; ++round) {
        CadEntity e;
        e.type = round % 3 == 0 ? "CIRCLE" : "ARC";
        e.position = {100 * u(rng), 100 * u(rng), u(rng)};
        // The radius is negated half the time; the samples use the signed radius, which mirrors
        // each point through the centre, and the box must follow.
        e.radius = (1 + std::abs(u(rng)) * 5) * (rng() % 2 ? -1 : 1);
        e.startAngle = angles[rng() % std::size(angles)];
        e.endAngle = angles[rng() % std::size(angles)];
        placeInWorld(e);
        CadBox sampled;
        // A circle always sweeps 2π. For an arc the sweep goes into (0, 2π], so start 0 and end 2π
        // give fmod = 0, and the sweep becomes a full 2π.
        const double sweep = e.type == "CIRCLE" ? 2 * std::numbers::pi : [&] {
            double s = std::fmod(e.endAngle - e.startAngle, 2 * std::numbers::pi);
            return s <= 0 ? s + 2 * std::numbers::pi : s;
        }();
        for (int i = 0; i <= 20000; ++i) {
            const double t = e.startAngle + sweep * i / 20000;
            // The samples are taken about e.position as placeInWorld left it, with no plane
            // mapping, because no normal is set here.
            sampled.add({e.position.x + e.radius * std::cos(t), e.position.y + e.radius * std::sin(t), e.position.z});
        }
        const CadBox box = ownBox(e);
        SCOPED_TRACE(e.type + " round " + std::to_string(round));
        // The tolerance here is tighter than for curves in tilted planes, and the slack bound also
        // covers z.
        const double tol = 1E-9, slack = 1E-3;
        for (auto [got, want] : {std::pair{box.min.x, sampled.min.x}, {box.min.y, sampled.min.y}, {box.min.z, sampled.min.z}}) {
            EXPECT_LE(got, want + tol);
            EXPECT_GE(got, want - slack);
        }
        for (auto [got, want] : {std::pair{box.max.x, sampled.max.x}, {box.max.y, sampled.max.y}, {box.max.z, sampled.max.z}}) {
            EXPECT_GE(got, want - tol);
            EXPECT_LE(got, want + slack);
        }
        if (HasFailure()) return;
    }
}
