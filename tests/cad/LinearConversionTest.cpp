// The straight-edged converters on the sample job's CAD drawing
// (samples/job/Coord/drawing.dxf) read through CadSource, each entity handed
// to its converter by class name as the drawing reader does: lines,
// polylines of the three kinds with their arc segments, 3D faces through
// both converters, points, viewports, hatches, the unit scale and the level
// filter; the hatch-loop edges; and converters fed bad entities.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>

#include "CadLinearConversion.h"
#include "CadSource.h"
#include "Progometer.h"
#include "TestSupport.h"

using namespace Lib_DWGImport;
using kvr::cad::CadEntity;
using kvr::cad::CadPoint;

namespace {

// Expected coordinates below are written as these plus small offsets so the cases read as
// site-local numbers; viewport points, being in paper space, are compared without them.
constexpr double E0 = 531200, N0 = 181400;  // the sample site's south-west corner

// Reads the sample drawing once, on first call, into a function-local static keyed by handle;
// every test then shares that map. The reference stays valid for the rest of the run.
const std::map<std::string, CadEntity>& drawing() {
    static const std::map<std::string, CadEntity> entities = [] {
        kvr::cad::CadSource s =
            kvr::cad::CadSource::open((kvr::test::samplesFolder() / "job" / "Coord" / "drawing.dxf").string());
        std::map<std::string, CadEntity> byHandle;
        // emplace leaves an existing entry in place, so if a handle repeated, the first entity
        // read under it would be the one kept.
        s.read([&](const CadEntity& e) { byHandle.emplace(e.handle, e); });
        return byHandle;
    }();
    return entities;
}

// A one-row arc range table spanning 0 to 1e9, so every arc converted in these tests falls in the
// same row and gets the same step setting.
const More_CAD_Routines::ArcRangeTable fine{{0, 1e9, 0.5}};

// The record is filled only when the outcome is Kept; for a rejection it stays
// default-constructed, which the bad-entity test relies on when it reads points from it.
struct Converted {
    Conversion outcome;
    Mod_DWG record;
    CadEntityCounts counts;
};

// The defaults give no level filter, a unit scale of 1, 3D faces through the face converter and no
// progress indicator; call sites override single fields with designated initializers, which must
// follow this declaration order.
struct Options {
    double min = Mod_DWG::NoLowerLimit, max = Mod_DWG::NoUpperLimit, unit = 1;
    bool threeDFaces = true;
    kvr::ui::KVR_Progometer* progress = nullptr;
};

// Builds a fresh converter table on each call and fills the input as the drawing reader would. The
// layer number 3 and colour 0x0000FF are fixed so the tests can check that they reach the record
// unchanged.
Converted convert(const CadEntity& e, const Options& o = {}) {
    CadConverterTable table;
    registerLinearConverters(table, o.threeDFaces);
    CadConversionInput in;
    in.entity = &e;
    in.layerName = e.layer;
    in.layerNo = 3;
    in.colour = 0x0000FF;
    in.linetype = e.linetype;
    in.importLevelMin = o.min;
    in.importLevelMax = o.max;
    in.blockUnit = o.unit;
    in.arcRange = &fine;
    in.progress = o.progress;
    Converted c;
    // The pointer targets the local result, but it is only used inside convertEntity, before c is
    // returned, so returning c by value leaves no live pointer behind.
    in.counts = &c.counts;
    RecordTable records;
    c.outcome = convertEntity(table, in, "drawing.dxf", records);
    // The record is copied out of the per-call table by the entity's handle, since the table does
    // not outlive this function.
    if (c.outcome == Conversion::Kept) c.record = *records.find(e.handle);
    return c;
}
// at() throws std::out_of_range if the handle is not in the drawing, which fails the test instead
// of converting an empty entity.
Converted convert(const std::string& handle, const Options& o = {}) { return convert(drawing().at(handle), o); }

// The record's coordinate accessors are 1-based, so indices run from 1 to NoPoints inclusive; a
// record with no points gives an empty vector.
std::vector<CadPoint> pointsOf(const Mod_DWG& r) {
    std::vector<CadPoint> p;
    for (int32_t i = 1; i <= r.NoPoints; ++i) p.push_back({r.X_Data(i), r.Y_Data(i), r.Z_Data(i)});
    return p;
}

// Summing all six counters lets a test check that a kept entity bumped exactly one counter and a
// rejected one bumped none.
int32_t total(const CadEntityCounts& c) {
    return c.Count_Point + c.Count_line + c.Count_PolyLine + c.Count_Face + c.Count_VP + c.Count_Hatch;
}

}  // namespace

// The class name is what routes each entity to its converter, so every case checks it first, then
// the outcome, the single counter moved and the fields copied from the input.
TEST(LinearConversion, EveryEntityOfTheDrawingByClassName) {
    struct Case {
        const char* handle;
        const char* className;
        Conversion outcome;
        const char* keyType;
        int32_t points;
        // Pointer to the counter that must read 1; nullptr marks a rejected case, which skips the
        // record checks.
        int32_t CadEntityCounts::*counter;
    };
    using C = CadEntityCounts;
    const Case cases[] = {
        {"100", "AcDbLine", Conversion::Kept, "LINE", 2, &C::Count_line},
        {"101", "AcDbLine", Conversion::Kept, "LINE", 2, &C::Count_line},
        {"110", "AcDbPolyline", Conversion::Kept, "POLYLINE", 3, &C::Count_PolyLine},
        {"111", "AcDbPolyline", Conversion::Kept, "POLYLINE", 4, &C::Count_PolyLine},
        {"115", "AcDbPolyline", Conversion::Kept, "POLYLINE", 2, &C::Count_PolyLine},
        {"120", "AcDb2dPolyline", Conversion::Kept, "POLYLINE", -1, &C::Count_PolyLine},
        {"121", "AcDb3dPolyline", Conversion::Kept, "POLYLINE", 4, &C::Count_PolyLine},
        {"130", "AcDbFace", Conversion::Kept, "FACE", 3, &C::Count_Face},
        {"131", "AcDbFace", Conversion::Kept, "FACE", 4, &C::Count_Face},
        {"132", "AcDbFace", Conversion::Kept, "FACE", 2, &C::Count_Face},
        {"140", "AcDbPoint", Conversion::Kept, "POINT", 1, &C::Count_Point},
        {"150", "AcDbViewport", Conversion::Kept, "VIEWPORT", 5, &C::Count_VP},
        {"151", "AcDbViewport", Conversion::Rejected, "", 0, nullptr},
        {"160", "AcDbHatch", Conversion::Rejected, "", 0, nullptr},
    };
    for (const Case& c : cases) {
        const CadEntity& e = drawing().at(c.handle);
        EXPECT_EQ(e.className, c.className) << c.handle;
        const Converted got = convert(e);
        ASSERT_EQ(got.outcome, c.outcome) << c.handle;
        // Dereferencing the member pointer picks this case's counter out of the counts, e.g.
        // Count_Face for handle "130".
        if (c.counter) {
            EXPECT_EQ(got.counts.*(c.counter), 1) << c.handle;
            EXPECT_EQ(total(got.counts), 1) << c.handle;
        } else {
            EXPECT_EQ(total(got.counts), 0) << c.handle << ": a rejected entity is not counted";
            continue;
        }
        const Mod_DWG& r = got.record;
        EXPECT_EQ(r.KeyType, c.keyType);
        EXPECT_EQ(r.Handle(), c.handle);
        EXPECT_EQ(r.FileName(), "drawing.dxf");
        EXPECT_EQ(r.p_LayerName, e.layer);
        EXPECT_EQ(r.p_LayerNo, 3);
        // A point count of -1 skips this check; it is used for "120", a 2D polyline whose bulged
        // segment adds arc points beyond its vertices.
        if (c.points >= 0) EXPECT_EQ(r.NoPoints, c.points) << c.handle;
    }
}

TEST(LinearConversion, LinesPointsAndTheUnitScale) {
    // With a unit of 1000 every ordinate of a line is scaled, the level included: the start's z of
    // 3 becomes 3000.
    const Mod_DWG line = convert("100", {.unit = 1000}).record;
    ASSERT_EQ(pointsOf(line).size(), 2u);
    EXPECT_EQ(pointsOf(line)[0], (CadPoint{(E0 + 1) * 1000, (N0 + 2) * 1000, 3000}));
    EXPECT_EQ(pointsOf(line)[1], (CadPoint{(E0 + 4) * 1000, (N0 + 5) * 1000, 6000}));
    EXPECT_EQ(line.p_Colour, 0x0000FF);
    EXPECT_EQ(line.p_Linetype, "BYLAYER");
    EXPECT_EQ(line.p_LayerKey, "KERB");

    const Mod_DWG point = convert("140", {.unit = 1000}).record;
    EXPECT_EQ(point.NoPoints, 1);
    // The point keeps its drawing coordinates although the unit is 1000, unlike the line above.
    EXPECT_EQ(point.p_X1, E0 + 5) << "a point is not scaled";
    EXPECT_EQ(point.p_Y1, N0 + 5);
    EXPECT_EQ(point.p_Z1, 12.25);
    EXPECT_EQ(point.p_LineWidth, 1);
    EXPECT_EQ(point.p_Linetype, "");
    EXPECT_EQ(point.p_Min_X, E0 + 5) << "extents from the entity's box";
}

// Each case filters on the entity's vertex levels with inclusive limits; a rejection must leave
// every counter at zero.
TEST(LinearConversion, LevelFilterRejectsAndDrops) {
    struct Case {
        const char* handle;
        double min, max;
        Conversion outcome;
    };
    // "101" has one end at 30 and the other between 10 and 20.5, so only a range covering both
    // keeps it; "110" lies wholly at 2.5, so equal limits of 2.5 still pass it.
    const Case cases[] = {
        {"101", 0, 20, Conversion::Rejected},     // its end at 30
        {"101", 10, 30, Conversion::Kept},        // limits are inclusive
        {"101", 20.5, Mod_DWG::NoUpperLimit, Conversion::Rejected},  // each limit on its own
        {"141", Mod_DWG::NoLowerLimit, 20, Conversion::Rejected},
        {"141", 0, Mod_DWG::NoUpperLimit, Conversion::Kept},
        {"121", 0, Mod_DWG::NoUpperLimit, Conversion::Rejected},  // its third vertex at -5
        {"130", 0, 4.9, Conversion::Rejected},
        {"110", 2.5, 2.5, Conversion::Kept},
        {"150", 1, 2, Conversion::Kept},  // a viewport has no levels to filter
    };
    for (const Case& c : cases) {
        const Converted got = convert(c.handle, {.min = c.min, .max = c.max});
        EXPECT_EQ(got.outcome, c.outcome) << c.handle << " in " << c.min << " to " << c.max;
        if (c.outcome == Conversion::Rejected) EXPECT_EQ(total(got.counts), 0) << c.handle;
    }
    // Called directly, the 3D polyline keeps the two points before the
    // failing vertex; the reader drops the record.
    CadConversionInput in;
    in.entity = &drawing().at("121");
    in.importLevelMin = 0;
    CadEntityCounts counts;
    in.counts = &counts;
    Mod_DWG r;
    // On failure the polyline counter stays at 0, so a partly filled record is never counted.
    EXPECT_FALSE(Add_PolyLine(r, in));
    EXPECT_EQ(r.NoPoints, 2);
    EXPECT_EQ(counts.Count_PolyLine, 0);
    Mod_DWG line;
    in.entity = &drawing().at("101");
    // The input is reused from the polyline call, so the lower limit is cleared too, leaving only
    // the upper limit of 20 to reject the line's end at 30.
    in.importLevelMax = 20;
    in.importLevelMin = Mod_DWG::NoLowerLimit;
    EXPECT_FALSE(Add_Line(line, in));
    // An empty key type and handle show that the filter runs before any field of the record is
    // written.
    EXPECT_EQ(line.KeyType, "") << "nothing is written before the filter";
    EXPECT_EQ(line.Handle(), "");
}

TEST(LinearConversion, PolylinesOpenClosedAndOneVertex) {
    // Three vertices: the lists are sized for 2 (2.5 rounded to even) and
    // still take all three.
    const Mod_DWG open = convert("110").record;
    // All three vertices of "110" lie at level 2.5, which is why the equal 2.5 limits in the level
    // test keep it.
    EXPECT_EQ(pointsOf(open), (std::vector<CadPoint>{{E0, N0, 2.5}, {E0 + 10, N0, 2.5}, {E0 + 10, N0 + 10, 2.5}}));
    const Mod_DWG closed = convert("111").record;
    ASSERT_EQ(closed.NoPoints, 4);
    // Closing repeats the first point as the last one.
    EXPECT_EQ(pointsOf(closed).back(), pointsOf(closed).front());
    const Mod_DWG one = convert("115").record;
    // A polyline of one vertex still yields two points, both at that vertex.
    EXPECT_EQ(pointsOf(one), (std::vector<CadPoint>{{E0 + 80, N0, 0}, {E0 + 80, N0, 0}}));
    const Mod_DWG threeD = convert("121").record;
    // A 3D polyline keeps each vertex's own level, the -5 included, where the plan polylines share
    // one level.
    EXPECT_EQ(pointsOf(threeD), (std::vector<CadPoint>{{E0, N0 + 40, 1}, {E0 + 10, N0 + 40, 2},
                                                        {E0 + 20, N0 + 40, -5}, {E0 + 30, N0 + 40, 3}}));
    const Mod_DWG scaled = convert("121", {.unit = 0.5}).record;
    // The unit scale applies to z as well: -5 at a unit of 0.5 becomes -2.5.
    EXPECT_EQ(pointsOf(scaled)[2], (CadPoint{(E0 + 20) * 0.5, (N0 + 40) * 0.5, -2.5}));
}

// Each arc is given by its chord ends, centre, radius and the side of the chord the arc bulges to,
// all relative to the site corner.
TEST(LinearConversion, BulgedSegmentsBecomeArcsAtTheVertexLevels) {
    struct Arc {
        double x1, y1, x2, y2, cx, cy, r;
        int side;  // +1 right of the chord, -1 left
    };
    struct Case {
        const char* handle;
        double level;
        std::vector<Arc> arcs;
        std::vector<CadPoint> vertices;  // relative to the site corner, in order
        bool closed;
    };
    // The quarter arc of "113" spans the chord (40,0)-(50,0) with centre (45,5), so its radius is
    // 5 / sin 45° = 5√2 ≈ 7.071, the distance from that centre to either end.
    const double q = 5 / std::sin(3.14159265358979 / 4);  // the quarter arc's radius
    // For "112" the centre lies on the chord and the radius equals half the chord, a half circle;
    // for "120" the centre (5,23.75) is 6.25 from both ends, so the arc dips 2.5 below the chord.
    const Case cases[] = {
        {"112", 7, {{20, 0, 30, 0, 25, 0, 5, +1}}, {{20, 0, 7}, {30, 0, 7}}, false},
        {"113", 0, {{40, 0, 50, 0, 45, 5, q, +1}, {50, 10, 40, 10, 45, 10, 5, -1}},
         {{40, 0, 0}, {50, 0, 0}, {50, 10, 0}, {40, 10, 0}, {40, 0, 0}}, true},
        // Drawn with its extrusion down, bulge 1 turns the other way in plan.
        {"114", 3, {{60, 0, 70, 0, 65, 0, 5, -1}}, {{60, 0, 3}, {70, 0, 3}}, false},
        {"120", 4, {{0, 20, 10, 20, 5, 20 + 3.75, 6.25, +1}}, {{0, 20, 4}, {10, 20, 4}, {10, 30, 4}}, false},
    };
    for (const Case& c : cases) {
        const Converted got = convert(c.handle);
        ASSERT_EQ(got.outcome, Conversion::Kept) << c.handle;
        const std::vector<CadPoint> pts = pointsOf(got.record);
        // Each case has at least one arc, and the check below wants more than three points inside
        // each arc, so the total must exceed the vertex count by more than four.
        ASSERT_GT(pts.size(), c.vertices.size() + 4) << c.handle << ": arcs add points";
        // Every vertex appears exactly, once, in order; no point repeats the one before.
        size_t next = 0;
        for (size_t i = 0; i < pts.size(); ++i) {
            if (i > 0) EXPECT_FALSE(pts[i] == pts[i - 1]) << c.handle << " repeats point " << i;
            EXPECT_EQ(pts[i].z, c.level) << c.handle << ": arc points keep the vertices' level";
            if (next < c.vertices.size() &&
                pts[i] == CadPoint{E0 + c.vertices[next].x, N0 + c.vertices[next].y, c.vertices[next].z})
                ++next;
        }
        EXPECT_EQ(next, c.vertices.size()) << c.handle;
        // Closure is judged in plan only, by the first and last x and y.
        EXPECT_EQ(pts.front().x == pts.back().x && pts.front().y == pts.back().y, c.closed) << c.handle;
        // Points between a bulged segment's ends lie on its circle, on its side.
        for (const Arc& a : c.arcs) {
            const double dx = a.x2 - a.x1, dy = a.y2 - a.y1, d = std::hypot(dx, dy);
            int inner = 0;
            bool inside = false;
            for (const CadPoint& p : pts) {
                const double x = p.x - E0, y = p.y - N0;
                // The start vertex sets the flag and is skipped, so it is not itself tested
                // against the circle or the side.
                if (x == a.x1 && y == a.y1) {
                    inside = true;
                    continue;
                }
                if (x == a.x2 && y == a.y2) break;
                if (!inside) continue;
                ++inner;
                EXPECT_NEAR(std::hypot(x - a.cx, y - a.cy), a.r, 1e-7) << c.handle;
                // This is the cross product of the point's offset with the chord, divided by the
                // chord length: a signed distance that is positive right of the chord's direction.
                // For the chord (20,0)-(30,0) it reduces to -y.
                const double side = ((x - a.x1) * dy - (y - a.y1) * dx) / d;
                EXPECT_GT(side * a.side, 0) << c.handle << " at " << x << "," << y;
            }
            // More than three points inside each arc shows that the segment was stepped into an
            // arc and not left as a chord.
            EXPECT_GT(inner, 3) << c.handle;
        }
    }
}

// The same face is run through both converters: the face converter keeps its corners as given,
// while the polyline converter closes them by repeating the first corner and counts a polyline.
TEST(LinearConversion, FacesThroughBothConverters) {
    struct Case {
        const char* handle;
        bool threeDFaces;
        const char* keyType;
        std::vector<CadPoint> corners;
        int32_t CadEntityCounts::*counter;
    };
    using C = CadEntityCounts;
    const Case cases[] = {
        {"130", true, "FACE", {{0, 60, 5}, {10, 60, 5}, {10, 70, 5}}, &C::Count_Face},
        {"130", false, "POLYLINE", {{0, 60, 5}, {10, 60, 5}, {10, 70, 5}, {0, 60, 5}}, &C::Count_PolyLine},
        {"131", true, "FACE", {{20, 60, 0}, {30, 60, 0}, {30, 70, 0}, {20, 70, 0}}, &C::Count_Face},
        {"131", false, "POLYLINE", {{20, 60, 0}, {30, 60, 0}, {30, 70, 0}, {20, 70, 0}, {20, 60, 0}},
         &C::Count_PolyLine},
        {"132", true, "FACE", {{40, 60, 1}, {50, 60, 1}}, &C::Count_Face},
    };
    for (const Case& c : cases) {
        const Converted got = convert(c.handle, {.threeDFaces = c.threeDFaces});
        ASSERT_EQ(got.outcome, Conversion::Kept) << c.handle;
        EXPECT_EQ(got.record.KeyType, c.keyType);
        EXPECT_EQ(got.counts.*(c.counter), 1);
        std::vector<CadPoint> want;
        // Corners are listed relative to the site corner and shifted here to drawing coordinates.
        for (const CadPoint& p : c.corners) want.push_back({E0 + p.x, N0 + p.y, p.z});
        EXPECT_EQ(pointsOf(got.record), want) << c.handle << (c.threeDFaces ? " as a face" : " as a polyline");
    }
}

TEST(LinearConversion, ViewportsAndHatches) {
    const Converted vp = convert("150");
    const Mod_DWG& r = vp.record;
    EXPECT_EQ(drawing().at("150").space, kvr::cad::CadSpace::Paper);
    // The paper-space viewport becomes a closed five-point rectangle without the site offset, and
    // the extents below match its corners.
    EXPECT_EQ(pointsOf(r), (std::vector<CadPoint>{{80, 40, 0}, {80, 60, 0}, {120, 60, 0}, {120, 40, 0}, {80, 40, 0}}));
    EXPECT_EQ(r.p_Min_X, 80);
    EXPECT_EQ(r.p_Max_X, 120);
    EXPECT_EQ(r.p_Min_Y, 40);
    EXPECT_EQ(r.p_Max_Y, 60);
    // The viewport's colour is its own value, not the input's 0x0000FF.
    EXPECT_EQ(r.p_Colour, 16777215);
    EXPECT_EQ(r.p_Linetype, "CONTINUOUS");
    EXPECT_EQ(r.p_LineWidth, 0);
    // The viewport ignores the unit scale, keeping 120 at a unit of 1000.
    EXPECT_EQ(convert("150", {.unit = 1000}).record.p_Max_X, 120) << "no unit scale";

    CadConversionInput in;
    in.entity = &drawing().at("160");
    CadEntityCounts counts;
    in.counts = &counts;
    Mod_DWG hatch;
    // Called directly, the hatch converter rejects the entity and writes nothing: no key type,
    // handle, points or loops, and no count.
    EXPECT_FALSE(Add_Hatch(hatch, in));
    EXPECT_EQ(hatch.KeyType, "");
    EXPECT_EQ(hatch.Handle(), "");
    EXPECT_EQ(hatch.NoPoints, 0);
    EXPECT_EQ(hatch.HatchLoopCount(), 0);
    EXPECT_EQ(total(counts), 0);
}

TEST(LinearConversion, HatchLoopEdges) {
    constexpr double TwoPi = 6.28318530717958;
    {  // Arc edges: a bulge from the sagitta, a whole circle, a sliver.
        struct Case {
            double start, end, direction;
            int32_t points;
            double bulge;
        };
        // The sagitta of a quarter arc of radius 10: half the chord is 10·sin 45° = √50, so 10 −
        // √(100 − 50) ≈ 2.929 is the bulge expected below.
        const double quarter = 10 - std::sqrt(100 - 50.0);
        for (const Case c : {Case{0, TwoPi / 4, 1, 1, quarter}, {0, TwoPi / 4, 0, 1, -quarter}, {0, TwoPi, 1, 1, 1},
                             {0, 0.00005, 1, 2, 0}}) {
            Mod_DWG r;
            // Centre (500000, 6000000) and radius 10 with a start angle of 0 put the edge's start
            // at (500010, 6000000), whatever the direction.
            r.p_X1 = 500000, r.p_Y1 = 6000000, r.p_Z1 = 3, r.p_Radius = 10;
            r.setP_startAngle(c.start), r.setP_endAngle(c.end);
            CAD_HatchLoopDetails loop;
            std::array<double, 2> s{}, e{};
            AddHatchArcEdge(r, loop, s, e, c.direction);
            EXPECT_EQ(s, (std::array<double, 2>{500010, 6000000}));
            ASSERT_EQ(loop.PointCount(), c.points);
            // A direction of 0 gives the same bulge with its sign reversed; a whole circle gives a
            // bulge of 1 on a single point.
            EXPECT_NEAR(*loop.Bulge(1), c.bulge, 1e-9);
            // The 0.00005-radian sliver becomes two points with no bulge, and the loop is not
            // marked as having bulges.
            EXPECT_EQ(loop.hasBulges, c.bulge != 0);
        }
    }
    {  // Ellipse edges: every point on the ellipse; a whole one closed.
        struct Case {
            double start, end;
            bool full;
            int32_t minPoints;
        };
        const More_CAD_Routines::ArcRangeTable unit{{0, 1e9, 1}};
        for (const Case c : {Case{0, TwoPi, true, 30}, {TwoPi / 4, TwoPi / 2, false, 5}, {5, 1, false, 10}}) {
            Mod_DWG r;
            r.p_X1 = 500000, r.p_Y1 = 6000000, r.p_Z1 = 2;
            // The major axis vector (6,8) has length 10, and the ratio 0.5 passed below gives a
            // minor radius of 5 with the minor vector (-4,3), the major rotated a quarter turn and
            // halved.
            r.setPX_Major(6), r.setPY_Major(8);  // major radius 10 along a tilted axis
            r.setP_startAngle(c.start), r.setP_endAngle(c.end);
            CAD_HatchLoopDetails loop;
            // full starts as the opposite of the expected answer, so the check below proves that
            // the call writes it.
            bool full = !c.full;
            AddHatchEllipseEdge(r, loop, 0.5, full, &unit);
            EXPECT_EQ(full, c.full);
            EXPECT_EQ(r.pX_MajorRadius(), 10);
            EXPECT_EQ(r.pX_MinorRadius(), 5);
            EXPECT_NEAR(r.pX_Minor(), -4, 1e-12);
            EXPECT_NEAR(r.pY_Minor(), 3, 1e-12);
            ASSERT_GE(loop.PointCount(), c.minPoints);
            for (int32_t i = 1; i <= loop.PointCount(); ++i) {
                double x, y, z;
                loop.GetPoint(i, x, y, z);
                // u and v project the point onto the unit major axis (0.6,0.8) and the unit minor
                // axis (-0.8,0.6), divided by the radii 10 and 5, so u² + v² = 1 exactly on the
                // ellipse.
                const double u = ((x - 500000) * 0.6 + (y - 6000000) * 0.8) / 10;
                const double v = (-(x - 500000) * 0.8 + (y - 6000000) * 0.6) / 5;
                EXPECT_NEAR(u * u + v * v, 1, 1e-9);
                EXPECT_EQ(z, 2);
            }
            double x1, y1, z1, xn, yn, zn;
            loop.GetPoint(1, x1, y1, z1);
            loop.GetPoint(loop.PointCount(), xn, yn, zn);
            // Only the whole ellipse ends on its first point; the partial arcs, including the one
            // whose start angle exceeds its end, stay open.
            EXPECT_EQ(x1 == xn && y1 == yn, c.full);
        }
        Mod_DWG flat;
        flat.setPX_Major(10);
        flat.setP_endAngle(1);
        CAD_HatchLoopDetails loop;
        bool full = false;
        // With a ratio of 0 the ellipse collapses onto its major axis, and only its two ends are
        // added.
        AddHatchEllipseEdge(flat, loop, 0, full, &unit);
        EXPECT_EQ(loop.PointCount(), 2) << "a minor radius of 0 gives the ends only";
    }
    {  // Spline edges through the control points.
        Mod_DWG r;
        // The count is 5 while six control points are passed, so the sixth, at (99,99,9), must be
        // ignored.
        r.setP_NoTotalSplinePts(5);
        const std::vector<CadPoint> control{{0, 0, 1}, {10, 5, 1}, {20, 0, 1}, {30, 5, 1}, {40, 0, 1}, {99, 99, 9}};
        const More_CAD_Routines::ArcRangeTable table{{0, 100, 1}};
        CAD_HatchLoopDetails loop;
        SPLINE::Rows result;
        AddHatchSplineEdge(r, loop, control, &table, result);
        ASSERT_GT(result.size(), 30u);
        // Every row of the spline result becomes one loop point.
        EXPECT_EQ(loop.PointCount(), int32_t(result.size()));
        double x, y, z;
        loop.GetPoint(loop.PointCount(), x, y, z);
        // The last point lands on the fifth control point, at x 40 and z 1, rather than on the
        // sixth.
        EXPECT_NEAR(x, 40, 1e-9) << "the sixth control point is past the count";
        EXPECT_EQ(z, 1);
        r.setP_NoTotalSplinePts(3);
        CAD_HatchLoopDetails few;
        AddHatchSplineEdge(r, few, control, &table, result);
        EXPECT_EQ(few.PointCount(), 0) << "fewer than four points make no spline";
    }
}

// Hand-built polylines with degenerate geometry must each give a record with finite coordinates
// and a bounded point count, or be rejected; only the one with no vertex is rejected.
TEST(LinearConversion, BadEntitiesGiveARecordOrARejection) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* what;
        std::vector<CadPoint> vertices;
        std::vector<double> bulges;
        bool kept;
    };
    const Case cases[] = {
        {"one vertex with a bulge", {{E0, N0, 0}}, {1}, true},
        {"a bulge of 1e9", {{E0, N0, 0}, {E0 + 10, N0, 0}}, {1e9, 0}, true},
        {"a bulge that is no number", {{E0, N0, 0}, {E0 + 10, N0, 0}}, {nan, 0}, true},
        {"coincident vertices", {{E0, N0, 0}, {E0, N0, 0}, {E0, N0, 0}}, {1, -1, 0}, true},
        {"collinear vertices", {{E0, N0, 0}, {E0 + 1, N0, 0}, {E0 + 2, N0, 0}}, {1e-12, 0, 0}, true},
        {"no vertex", {}, {}, false},
    };
    for (const Case& c : cases) {
        CadEntity e;
        e.type = "LWPOLYLINE";
        e.className = "AcDbPolyline";
        e.handle = "BAD";
        e.vertices = c.vertices;
        e.bulges = c.bulges;
        const Converted got = convert(e);
        EXPECT_EQ(got.outcome == Conversion::Kept, c.kept) << c.what;
        for (const CadPoint& p : pointsOf(got.record))
            EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << c.what;
        // The bound holds even for a bulge of 1e9 or NaN, so arc stepping never exceeds its
        // maximum count of steps.
        EXPECT_LE(got.record.NoPoints, More_CAD_Routines::MaxArcSegmentSteps + 4) << c.what;
    }
    CadEntity face;
    face.type = "3DFACE";
    face.className = "AcDbFace";
    face.handle = "F";
    face.corners = {CadPoint{1, 2, 3}, {1, 2, 3}, {1, 2, 3}, {1, 2, 3}};
    // The face converter collapses four identical corners to a single point.
    EXPECT_EQ(pointsOf(convert(face).record), (std::vector<CadPoint>{{1, 2, 3}})) << "a face of one repeated corner";
    // The polyline converter drops the repeated fourth corner, keeps the three identical ones and
    // closes with a fourth.
    EXPECT_EQ(convert(face, {.threeDFaces = false}).record.NoPoints, 4)
        << "the polyline converter drops only a repeated fourth corner, then closes";

    // An entity of another kind handed to the polyline converter is reported.
    kvr::ui::ScriptedInteraction& ui = kvr::test::ui();
    // An answer is queued before the call, so the message the converter shows for a line entity is
    // answered by the scripted interaction.
    ui.queueAnswer(kvr::ui::vbIgnore);
    CadConversionInput in;
    in.entity = &drawing().at("100");
    Mod_DWG r;
    EXPECT_FALSE(Add_PolyLine(r, in));
    ASSERT_FALSE(ui.shown().empty());
    // The title of the last message shown names the polyline converter, showing the mismatch was
    // reported by it.
    EXPECT_NE(ui.shown().back().title.find("Add Polyline"), std::string::npos);
}

TEST(LinearConversion, ArcsLetEventsRunThroughTheIndicator) {
    kvr::ui::KVR_Progometer progress;
    // "113" has bulged segments, and stepping its arcs updates the indicator more than twice.
    const Converted got = convert("113", {.progress = &progress});
    EXPECT_EQ(got.outcome, Conversion::Kept);
    EXPECT_GT(progress.updates(), 2);
    kvr::ui::KVR_Progometer unused;
    // "110" has no bulges, so its conversion never updates the indicator.
    convert("110", {.progress = &unused});
    EXPECT_EQ(unused.updates(), 0) << "a polyline without arcs never lets events run";
}
