// The curve converters on a hand-made drawing read through CadSource
// (tests/fixtures/cad/curves_texts_blocks.dxf), each entity handed to its
// converter by class name as the drawing reader does: arcs both ways and
// across north and east, circles, whole and partial ellipses, splines by fit
// and control points, the unit scale, the level filter; ExplodeARC in both
// forms; Calc_Arc; and bad curves.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "CadConverters.h"
#include "CadSource.h"
#include "CalcArc.h"
#include "DxfTestFiles.h"
#include "TestSupport.h"

using namespace Lib_DWGImport;
using kvr::cad::CadEntity;
using kvr::cad::CadPoint;

namespace {

const std::map<std::string, CadEntity>& drawing() {
    static const std::map<std::string, CadEntity> entities = [] {
        kvr::cad::CadSource s =
            kvr::cad::CadSource::open(kvr::test::fixture("cad/curves_texts_blocks.dxf").string());
        std::map<std::string, CadEntity> byHandle;
        s.read([&](const CadEntity& e) { byHandle.emplace(e.handle, e); });
        return byHandle;
    }();
    return entities;
}

struct Options {
    int16_t arcOption = 2, ellipseOption = 2;
    double min = Mod_DWG::NoLowerLimit, max = Mod_DWG::NoUpperLimit, unit = 1;
    const More_CAD_Routines::ArcRangeTable* range = nullptr;
};

struct Converted {
    Conversion outcome;
    Mod_DWG record;
    CadEntityCounts counts;
};

Converted convert(const CadEntity& e, const Options& o = {}) {
    CadConverterTable table;
    registerCadConverters(table);
    CadConversionInput in;
    in.entity = &e;
    in.layerName = e.layer;
    in.layerNo = 2;
    in.colour = 255;
    in.linetype = e.linetype;
    in.importLevelMin = o.min;
    in.importLevelMax = o.max;
    in.blockUnit = o.unit;
    in.arcOption = o.arcOption;
    in.ellipseOption = o.ellipseOption;
    in.arcRange = in.ellipseRange = in.splineRange = o.range;
    Converted c{};
    in.counts = &c.counts;
    RecordTable records;
    c.outcome = convertEntity(table, in, "curves.dxf", records);
    if (c.outcome == Conversion::Kept) c.record = records.items().front().second;
    return c;
}

Converted convert(const std::string& handle, const Options& o = {}) { return convert(drawing().at(handle), o); }

struct P {
    double x, y, z;
};
std::vector<P> pointsOf(const Mod_DWG& r) {
    std::vector<P> out;
    for (int32_t i = 1; i <= r.NoPoints; ++i) out.push_back({r.X_Data(i), r.Y_Data(i), r.Z_Data(i)});
    return out;
}

}  // namespace

TEST(CurvedConversion, ArcsBothWaysAndAcrossNorthAndEast) {
    struct Case {
        const char* handle;
        double cx, cy, radius;
        bool clockwise;
        int16_t unitsClockwise;
    };
    for (const Case& c : {Case{"A1", 100, 200, 10, false, 0}, Case{"A2", 100, 200, 10, true, -1},
                          Case{"A3", 531200, 181400, 25, false, 0}, Case{"A4", 0, 0, 10, false, 0}}) {
        SCOPED_TRACE(c.handle);
        const Converted k = convert(c.handle);
        ASSERT_EQ(k.outcome, Conversion::Kept);
        const Mod_DWG& r = k.record;
        EXPECT_EQ(r.KeyType, "ARC");
        EXPECT_EQ(r.p_ClockWise, c.unitsClockwise);
        EXPECT_EQ(r.p_Radius, c.radius);
        EXPECT_EQ(k.counts.Count_Arc, 1);
        EXPECT_EQ(r.p_LayerName, "CURVES");
        ASSERT_GE(r.NoPoints, 4);
        // Every point lies on the circle; the first is the start, the last the
        // end; the walk turns one way only, and no point repeats.
        const std::vector<P> pts = pointsOf(r);
        EXPECT_NEAR(pts.front().x, r.s_X(), 1e-9);
        EXPECT_NEAR(pts.front().y, r.s_Y(), 1e-9);
        EXPECT_EQ(pts.back().x, r.e_X());
        EXPECT_EQ(pts.back().y, r.e_Y());
        EXPECT_EQ(pts.back().z, r.e_Z());
        double swept = 0;
        for (size_t i = 0; i < pts.size(); ++i) {
            EXPECT_NEAR(std::hypot(pts[i].x - c.cx, pts[i].y - c.cy), c.radius, 1e-6) << i;
            if (i == 0) continue;
            const double a0 = std::atan2(pts[i - 1].y - c.cy, pts[i - 1].x - c.cx);
            const double a1 = std::atan2(pts[i].y - c.cy, pts[i].x - c.cx);
            const double turn = std::remainder(a1 - a0, 2 * M_PI);
            EXPECT_GT(std::abs(turn), 1e-6) << "point " << i << " repeats";
            EXPECT_EQ(turn < 0, c.clockwise) << i;
            swept += turn;
        }
        EXPECT_NEAR(std::abs(swept), r.p_arcLength() / c.radius, 1e-9);
    }
    // Across east: the sweep is taken unwrapped, end minus start.
    const Converted across = convert("A4");
    EXPECT_NEAR(across.record.SweepAngle(), 0.5 - 6.0, 1e-12);
}

// An arc's points are the same whatever arcs were converted before it
// (a longer one, with more points, among them).
TEST(CurvedConversion, AnArcGivesTheSamePointsAfterALongerOne) {
    const Converted alone = convert("A3");
    const Converted longer = convert("A4");
    ASSERT_GT(longer.record.NoPoints, alone.record.NoPoints);
    const Converted after = convert("A3");
    EXPECT_EQ(after.record.NoPoints, alone.record.NoPoints);
    EXPECT_EQ(after.record.All_X_Data(), alone.record.All_X_Data().vector());
    EXPECT_EQ(after.record.All_Y_Data(), alone.record.All_Y_Data().vector());
    EXPECT_EQ(after.record.All_Z_Data(), alone.record.All_Z_Data().vector());
}

TEST(CurvedConversion, ArcPointsLabelsAndLevels) {
    // The arc of radius 10 from angle 0 to pi/2, no table: interval 10,
    // angular step 1, n = 2 raised to 3, step 5.236 along the arc.
    Mod_DWG r;
    r.p_X1 = 0, r.p_Y1 = 0, r.p_Z1 = 4;
    r.setS_X(10), r.setS_Y(0), r.setS_Z(1);
    r.setE_X(0), r.setE_Y(10), r.setE_Z(9);
    r.p_Radius = 10;
    r.setP_startAngle(0), r.setP_endAngle(1.5707963267949);
    r.setP_arcLength(15.707963267949);
    std::vector<std::string> L{""};
    std::vector<double> X{0}, Y{0}, Z{0};
    int32_t n = 0;
    r.ExplodeARC(2, nullptr, n, L, X, Y, Z, "F1", 2);
    ASSERT_EQ(n, 4) << "start, 5.236, 10.472 and the end (the point at 15.708 gives way to the end)";
    EXPECT_EQ(L[1], "F1/ST");
    for (int i = 2; i <= n; ++i) EXPECT_EQ(L[size_t(i)], "F1");
    const double a1 = 5.23598775598298 / 10;
    EXPECT_NEAR(X[2], 2 * 10 * std::cos(a1), 1e-9);
    EXPECT_NEAR(Y[2], 2 * 10 * std::sin(a1), 1e-9);
    for (int i = 1; i < n; ++i) EXPECT_EQ(Z[size_t(i)], 8) << "the centre's level, scaled";
    EXPECT_EQ(X[4], 0);
    EXPECT_EQ(Y[4], 20);
    EXPECT_EQ(Z[4], 18);
    // From 6.0 to 0.5 radians: n from the unwrapped sweep |0.5 - 6.0| = 5.5,
    // which rounds to the even 6, so its 0.783-radian arc gets 6 steps.
    Mod_DWG across;
    across.p_Radius = 10;
    across.setP_startAngle(6.0), across.setP_endAngle(0.5);
    across.setP_arcLength(10 * (0.5 + 6.28318530717958 - 6.0));
    across.setS_X(10 * std::cos(6.0)), across.setS_Y(10 * std::sin(6.0));
    across.setE_X(10 * std::cos(0.5)), across.setE_Y(10 * std::sin(0.5));
    std::vector<std::string> L3{""};
    std::vector<double> X3{0}, Y3{0}, Z3{0};
    int32_t n3 = 0;
    across.ExplodeARC(2, nullptr, n3, L3, X3, Y3, Z3, "", 1);
    EXPECT_EQ(n3, 7) << "start, five inner points and the end";
    for (int i = 1; i <= n3; ++i) EXPECT_NEAR(std::hypot(X3[size_t(i)], Y3[size_t(i)]), 10, 1e-9);
    // The three-point form appends to what the lists hold.
    r.ExplodeARC(1, nullptr, n, L, X, Y, Z, "F2", 1);
    ASSERT_EQ(n, 7);
    EXPECT_EQ(L[5], "F2/ST");
    EXPECT_EQ(L[6], "F2");
    EXPECT_EQ(L[7], "F2");
    EXPECT_EQ(X[5], 10);
    EXPECT_EQ(Z[5], 1);
    EXPECT_EQ(X[6], 0);
    EXPECT_EQ(Z[6], 4);
    EXPECT_EQ(Y[7], 10);
    EXPECT_EQ(Z[7], 9);
    // With the -999 option a level of 0 reads as -999.
    Mod_DWG flat;
    flat.Import_levels_as_Minus_Nine_Nine_Nine = true;
    std::vector<std::string> L2{""};
    std::vector<double> X2{0}, Y2{0}, Z2{0};
    int32_t m = 0;
    flat.ExplodeARC(1, nullptr, m, L2, X2, Y2, Z2, "", 1);
    EXPECT_EQ(m, 3);
    EXPECT_EQ(Z2[2], -999);
    // Add_Arc with option 1: start, centre, end.
    const Converted three = convert("A1", Options{.arcOption = 1});
    ASSERT_EQ(three.record.NoPoints, 3);
    EXPECT_EQ(three.record.X_Data(2), 100);
    EXPECT_EQ(three.record.Y_Data(2), 200);
}

TEST(CurvedConversion, CalcArcStepsAlongTheArc) {
    // A clockwise quarter of radius 10 from (0, 10) to (10, 0), step 5 pi / 4.
    std::vector<double> X, Y;
    int32_t k = -1;
    const double len = 5 * 3.14159265358979;
    Calc_Arc(0, 10, 10, 0, 0, 0, len / 4, 10, true, len, X, Y, k);
    ASSERT_GE(k, 4);
    EXPECT_LE(k, 5);
    EXPECT_NEAR(X[1], 0, 1e-12);
    EXPECT_NEAR(Y[1], 10, 1e-12);
    EXPECT_NEAR(X[2], 3.8268343, 1e-6);
    EXPECT_NEAR(Y[2], 9.2387953, 1e-6);
    for (int i = 1; i <= k; ++i) EXPECT_NEAR(std::hypot(X[size_t(i)], Y[size_t(i)]), 10, 1e-9);
    EXPECT_EQ(X.size() % 101, 0u);
    // Both lengths 0: nothing. A step of 0 or less: the two ends.
    Calc_Arc(10, 0, 10, 0, 0, 0, 1, 10, true, 0, X, Y, k);
    EXPECT_EQ(k, 0);
    for (double step : {0.0, -1.0, std::nan("")}) {
        Calc_Arc(0, 10, 10, 0, 0, 0, step, 10, true, len, X, Y, k);
        ASSERT_EQ(k, 2) << step;
        EXPECT_EQ(X[1], 0);
        EXPECT_EQ(Y[1], 10);
        EXPECT_EQ(X[2], 10);
        EXPECT_EQ(Y[2], 0);
    }
    // A step too fine for the arc stops at the most points.
    Calc_Arc(0, 10, 10, 0, 0, 0, 1e-9, 10, true, len, X, Y, k);
    EXPECT_EQ(k, MaxCalcArcPoints);
}

TEST(CurvedConversion, CirclesEllipsesAndTheUnit) {
    const Converted c = convert("C1", Options{.unit = 2});
    ASSERT_EQ(c.outcome, Conversion::Kept);
    EXPECT_EQ(c.record.KeyType, "CIRCLE");
    EXPECT_EQ(c.record.p_X1, 100);
    EXPECT_EQ(c.record.p_Z1, 14);
    EXPECT_EQ(c.record.p_Radius, 8);
    EXPECT_EQ(c.record.NoPoints, 0);
    EXPECT_EQ(c.counts.Count_Circle, 1);

    // The whole ellipse: size 5, interval 10, step 2, 3 steps made an even
    // 4, so 5 points from parameter 0 round to 2 pi.
    const Converted w = convert("E1");
    ASSERT_EQ(w.outcome, Conversion::Kept);
    const Mod_DWG& e = w.record;
    EXPECT_EQ(e.KeyType, "ELLIPSE");
    EXPECT_EQ(e.p_Ratio(), 0.5);
    EXPECT_EQ(e.p_Radius, 0.5);
    EXPECT_EQ(e.pX_MajorRadius(), 10);
    EXPECT_EQ(e.pX_MinorRadius(), 5);
    EXPECT_EQ(e.SweepAngle(), 6.28318530717958);
    const std::vector<P> expected{{10, 0, 0}, {0, 5, 0}, {-10, 0, 0}, {0, -5, 0}, {10, 0, 0}};
    const std::vector<P> got = pointsOf(e);
    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_NEAR(got[i].x, expected[i].x, 1e-9) << i;
        EXPECT_NEAR(got[i].y, expected[i].y, 1e-9) << i;
    }
    // An end parameter of 0.05 stays (only 0 is the end of the turn): the
    // points run from 0.5 round through 2 pi and on to 0.05.
    const Converted a = convert("E2");
    EXPECT_EQ(a.record.p_endAngle(), 0.05);
    EXPECT_NEAR(a.record.SweepAngle(), 6.28318530717958 - 0.5 + 0.05, 1e-12);
    // Every point lies on the ellipse (major 8 along +Y, minor 2).
    for (const P& p : pointsOf(a.record)) {
        EXPECT_NEAR(std::pow(p.y / 8, 2) + std::pow(p.x / 2, 2), 1, 1e-9);
        EXPECT_EQ(p.z, 2);
    }
    // 5.0 to 1.0: two runs, 5.0 up to 2 pi, then 0 up to 1.0.
    const More_CAD_Routines::ArcRangeTable fine{{0, 100, 1}};
    const Converted b = convert("E3", Options{.range = &fine});
    EXPECT_NEAR(b.record.SweepAngle(), 2.28318530717958, 1e-12);
    const std::vector<P> runs = pointsOf(b.record);
    ASSERT_GE(runs.size(), 3u);
    EXPECT_NEAR(runs.front().x, 10 * std::cos(5.0), 1e-9);
    EXPECT_NEAR(runs.back().x, 10 * std::cos(1.0), 1.0);
    EXPECT_EQ(runs.size(), 13u) << "5.0 to 6.2 and 0 to 1.0 by 0.2";
    EXPECT_NEAR(runs[7].x, 10, 1e-9) << "the second run starts at parameter 0";
    // Option 1: the two ends; option 0: no ellipse.
    const Converted ends = convert("E3", Options{.ellipseOption = 1, .unit = 2});
    ASSERT_EQ(ends.record.NoPoints, 2);
    EXPECT_NEAR(ends.record.X_Data(1), 2 * 10 * std::cos(5.0), 1e-9);
    EXPECT_EQ(ends.record.Z_Data(1), 2) << "levels unscaled";
    // A step of 0 (an interval of 0, or a minor radius below 0): the two ends.
    const More_CAD_Routines::ArcRangeTable zero{{0, 1e9, 0}};
    const Converted noStep = convert("E3", Options{.range = &zero});
    ASSERT_EQ(noStep.record.NoPoints, 2);
    EXPECT_NEAR(noStep.record.X_Data(2), 10 * std::cos(1.0), 1e-9);
    // Splines and the unit: every point scaled.
    const Converted spline = convert("S1", Options{.unit = 2});
    EXPECT_EQ(spline.record.X_Data(spline.record.NoPoints), 80);
    EXPECT_EQ(spline.record.Z_Data(spline.record.NoPoints), 10);
    const Converted none = convert("E3", Options{.ellipseOption = 0});
    EXPECT_EQ(none.outcome, Conversion::Rejected);
    EXPECT_EQ(none.counts.Count_Ellispse, 0);
}

TEST(CurvedConversion, SplinesByFitAndControlPoints) {
    const More_CAD_Routines::ArcRangeTable range{{0, 100, 1}};
    const Converted fit = convert("S1", Options{.range = &range});
    ASSERT_EQ(fit.outcome, Conversion::Kept);
    EXPECT_EQ(fit.record.KeyType, "SPLINE");
    EXPECT_EQ(fit.record.p_NoTotalSplinePts(), 5);
    EXPECT_EQ(fit.counts.Count_Spline, 1);
    // Through every fit point in order, with points about 1 apart between
    // them: the size is the points' own box (5 by 40), the step the table's 1.
    const std::vector<P> pts = pointsOf(fit.record);
    EXPECT_GT(pts.size(), 40u);
    EXPECT_EQ(pts.front().x, 0);
    EXPECT_EQ(pts.back().x, 40);
    EXPECT_EQ(pts.back().z, 5);
    for (size_t i = 1; i < pts.size(); ++i) {
        EXPECT_LT(std::hypot(pts[i].x - pts[i - 1].x, pts[i].y - pts[i - 1].y), 1.5) << i;
        EXPECT_FALSE(pts[i].x == pts[i - 1].x && pts[i].y == pts[i - 1].y) << "point " << i << " repeats";
    }
    const Converted control = convert("S2");
    ASSERT_EQ(control.outcome, Conversion::Kept);
    EXPECT_EQ(control.record.p_NoTotalSplinePts(), 6);
    EXPECT_EQ(control.record.X_Data(1), 0);
    EXPECT_EQ(control.record.Y_Data(1), 100);
    EXPECT_EQ(control.record.X_Data(control.record.NoPoints), 25);
    // Three fit points: kept and counted, no points.
    const Converted three = convert("S3");
    ASSERT_EQ(three.outcome, Conversion::Kept);
    EXPECT_EQ(three.record.p_NoTotalSplinePts(), 3);
    EXPECT_EQ(three.record.NoPoints, 0);
}

TEST(CurvedConversion, LevelFilterRejectsAndCountsNothing) {
    struct Case {
        const char* handle;
        double min, max;
        Conversion outcome;
    };
    for (const Case& c : {Case{"A4", 10, 20, Conversion::Rejected}, Case{"A4", -1E38, 20, Conversion::Rejected},
                          Case{"A4", 10, 1E38, Conversion::Kept}, Case{"A1", 10, 20, Conversion::Rejected},
                          Case{"C1", 10, 20, Conversion::Rejected}, Case{"E2", 3, 20, Conversion::Rejected},
                          Case{"S1", 2, 20, Conversion::Rejected}, Case{"S1", 1, 5, Conversion::Kept}}) {
        const Converted k = convert(c.handle, Options{.min = c.min, .max = c.max});
        EXPECT_EQ(k.outcome, c.outcome) << c.handle << " " << c.min << " " << c.max;
        const CadEntityCounts& n = k.counts;
        const int counted = n.Count_Arc + n.Count_Circle + n.Count_Ellispse + n.Count_Spline;
        EXPECT_EQ(counted, c.outcome == Conversion::Kept ? 1 : 0) << c.handle;
    }
}

TEST(CurvedConversion, BadCurvesEndWithARecordOrARejection) {
    auto entity = [](const char* type, const char* cls) {
        CadEntity e;
        e.type = type;
        e.className = cls;
        e.handle = "X";
        return e;
    };
    // An arc of zero radius, and one of zero sweep.
    CadEntity zero = entity("ARC", "AcDbArc");
    Converted k = convert(zero);
    ASSERT_EQ(k.outcome, Conversion::Kept);
    EXPECT_EQ(k.record.NoPoints, 1) << "its one point";
    CadEntity flat = entity("ARC", "AcDbArc");
    flat.radius = 5, flat.start = flat.end = {5, 0, 0}, flat.arcLength = 0;
    k = convert(flat);
    EXPECT_EQ(k.record.NoPoints, 1);
    // An arc whose length says more than its ends: a finite number of points.
    flat.arcLength = 1E300;
    k = convert(flat);
    EXPECT_LE(k.record.NoPoints, MaxCurvePoints + 2);
    // Ellipses of ratio 0, below 0 and above 1.
    for (double ratio : {0.0, -0.5, 1.5}) {
        CadEntity e = entity("ELLIPSE", "AcDbEllipse");
        e.majorAxis = {10, 0, 0}, e.majorRadius = 10, e.ratio = ratio, e.minorRadius = 10 * ratio;
        e.startAngle = 0, e.endAngle = 6.283185307179586;
        e.start = {10, 0, 0}, e.end = {10, 0, 0};
        k = convert(e);
        ASSERT_EQ(k.outcome, Conversion::Kept) << ratio;
        EXPECT_GE(k.record.NoPoints, 2) << ratio;
        if (ratio < 0) EXPECT_EQ(k.record.NoPoints, 2) << "no step: the two ends";
        EXPECT_LE(k.record.NoPoints, MaxCurvePoints + 2) << ratio;
    }
    // A spline of two points and one of none.
    CadEntity s = entity("SPLINE", "AcDbSpline");
    s.fitPoints = {{0, 0, 0}, {1, 1, 0}};
    EXPECT_EQ(convert(s).record.NoPoints, 0);
    s.fitPoints.clear();
    EXPECT_EQ(convert(s).outcome, Conversion::Kept);
}

TEST(CurvedConversion, AnEllipticalArcsPointsRunFromItsStartToItsEndParameter) {
    // E2: centre (0, 0), major 8 along +Y, minor 2, parameters 0.5 to 0.05
    // (past a whole turn); E3: major 10 along +X, minor 5, 5.0 to 1.0. The
    // parameter of each point is found back from the point; from the first
    // to the last point the parameter must advance by the sweep exactly.
    const More_CAD_Routines::ArcRangeTable fine{{0, 100, 1}}, finer{{0, 100, 0.01}};
    const double turn = 6.283185307179586;
    for (const char* handle : {"E2", "E3"})
        for (const More_CAD_Routines::ArcRangeTable* range : {static_cast<const More_CAD_Routines::ArcRangeTable*>(nullptr), &fine, &finer}) {
            SCOPED_TRACE(::testing::Message() << handle << " range " << (range ? (*range)[0].step : 10.0));
            const Converted c = convert(handle, Options{.range = range});
            ASSERT_EQ(c.outcome, Conversion::Kept);
            const Mod_DWG& r = c.record;
            const double len = std::hypot(r.pX_Major(), r.pY_Major());
            const double ux = r.pX_Major() / len, uy = r.pY_Major() / len;
            auto parameter = [&](const P& p) {
                const double along = p.x * ux + p.y * uy, across = -p.x * uy + p.y * ux;
                return std::atan2(across / r.pX_MinorRadius(), along / r.pX_MajorRadius());
            };
            auto sameAngle = [&](double a, double b) {
                const double d = std::remainder(a - b, turn);
                return std::abs(d) < 1e-9;
            };
            const std::vector<P> pts = pointsOf(r);
            ASSERT_GE(pts.size(), 2u);
            EXPECT_TRUE(sameAngle(parameter(pts.front()), r.p_startAngle())) << parameter(pts.front());
            EXPECT_TRUE(sameAngle(parameter(pts.back()), r.p_endAngle())) << parameter(pts.back());
            double swept = 0;
            for (size_t i = 1; i < pts.size(); ++i) {
                double step = std::fmod(parameter(pts[i]) - parameter(pts[i - 1]) + 2 * turn, turn);
                if (step > turn - 1e-9) step = 0;
                swept += step;
            }
            EXPECT_NEAR(swept, r.SweepAngle(), 1e-9);
        }
}
