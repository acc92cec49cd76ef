#include "CadCurveConversion.h"

#include <algorithm>
#include <cmath>

#include "CalcArc.h"
#include "MATHSLIB.h"
#include "SPLINE.h"
#include "geomcalc.h"

namespace Lib_DWGImport {

using kvr::cad::CadEntity;
using kvr::cad::CadPoint;
using More_CAD_Routines::TwoPi;

namespace {

void count(const CadConversionInput& in, int32_t CadEntityCounts::*member) {
    if (in.counts) ++(in.counts->*member);
}

// n steps for a sweep at an angular step, rounded half to even; `least`
// when fewer (or no number), MaxCurvePoints at most.
double stepsFor(double sweep, double angularStep, double least) {
    const double n = std::nearbyint(std::abs(sweep) / angularStep);
    if (!(n >= least)) return least;
    return std::min(n, double(MaxCurvePoints));
}

// Working lists kept from curve to curve give back the room of a long
// curve, so that one huge curve does not hold its memory for good.
template <class... Lists>
void trimKept(Lists&... lists) {
    constexpr size_t KeptRoom = 4096;
    ((lists.capacity() > KeptRoom ? Lists().swap(lists) : void()), ...);
}

// The lists become the record's, their room made once for all three.
void copyPoints(Mod_DWG& r, const std::vector<double>& X, const std::vector<double>& Y, const std::vector<double>& Z) {
    r.sizePointLists(int32_t(X.size()));
    r.setAll_X_Data(X);
    r.setAll_Y_Data(Y);
    r.setAll_Z_Data(Z);
}

}  // namespace
}  // namespace Lib_DWGImport

namespace Lib_DWGImport {

ArcWalk arcWalkOf(Mod_DWG& r, const More_CAD_Routines::ArcRangeTable* arcRange) {
    r.setSweepAngle(r.p_endAngle() - r.p_startAngle());
    const double size = std::min(r.p_Radius, r.p_Radius * MATHSLIB::angleDifference(r.p_startAngle(), r.p_endAngle()));
    const double interval = More_CAD_Routines::ArcStepForSize(arcRange, size);
    const double n = stepsFor(r.SweepAngle(), interval / r.p_Radius, 3);
    const double step = std::abs(r.p_arcLength()) / n;
    return ArcWalk(r.s_X(), r.s_Y(), r.e_X(), r.e_Y(), r.p_X1, r.p_Y1, step, r.p_Radius, r.p_ClockWise != 0,
                   std::abs(r.p_arcLength()));
}

}  // namespace Lib_DWGImport

void Mod_DWG::ExplodeARC(int16_t arcOption, const More_CAD_Routines::ArcRangeTable* arArcRange, int32_t& No_Pnts,
                         std::vector<std::string>& Label, std::vector<double>& X, std::vector<double>& Y,
                         std::vector<double>& z, const std::string& featureLabel, double Block_Unit) {
    class Lists {
    public:
        Lists(std::vector<std::string>& L, std::vector<double>& X, std::vector<double>& Y, std::vector<double>& Z,
              const std::string& first, const std::string& plain)
            : L_(L), X_(X), Y_(Y), Z_(Z), first_(first), plain_(plain) {}
        void room(int32_t upper) {
            if (int32_t(L_.size()) - 1 >= upper) return;
            const size_t size = size_t(upper) + 1;
            L_.resize(size), X_.resize(size), Y_.resize(size), Z_.resize(size);
        }
        void put(int32_t i, bool start, double x, double y, double z) {
            const size_t k = size_t(i);
            L_[k] = start ? first_ : plain_;
            X_[k] = x, Y_[k] = y, Z_[k] = z;
        }

    private:
        std::vector<std::string>& L_;
        std::vector<double>&X_, &Y_, &Z_;
        const std::string &first_, &plain_;
    };
    thread_local std::string first;
    first.assign(featureLabel).append("/ST");
    // Copied: the label may be one of the list's own.
    const std::string plain = featureLabel;
    Lists lists(Label, X, Y, z, first, plain);
    Lib_DWGImport::explodeArcPoints(*this, arcOption, arArcRange, No_Pnts, lists, Block_Unit);
}

namespace Lib_DWGImport {

bool Add_Arc(Mod_DWG& r, const CadConversionInput& in) {
    const CadEntity& e = *in.entity;
    double cx, cy, cz, sx, sy, sz, ex, ey, ez;
    if (!r.takePoint(in, e.position, cx, cy, cz, false) || !r.takePoint(in, e.start, sx, sy, sz, false) ||
        !r.takePoint(in, e.end, ex, ey, ez, false))
        return false;
    static const kvr::cad::CadText keyType("ARC");
    r.beginConversion(keyType, in);
    r.p_ClockWise = e.normal.z == -1 ? -1 : 0;
    r.p_Radius = e.radius * in.blockUnit;
    r.setP_arcLength(e.arcLength);
    r.setP_startAngle(e.startAngle);
    r.setP_endAngle(e.endAngle);
    r.p_X1 = cx, r.p_Y1 = cy, r.p_Z1 = cz;
    r.setS_X(sx), r.setS_Y(sy), r.setS_Z(sz);
    r.setE_X(ex), r.setE_Y(ey), r.setE_Z(ez);
    count(in, &CadEntityCounts::Count_Arc);
    r.NoPoints = 0;
    // The points are made in lists kept from arc to arc (their room reused)
    // and copied into the record; the record keeps no labels.
    class Coordinates {
    public:
        std::vector<double> X, Y, Z;
        void room(int32_t upper) {
            if (int32_t(X.size()) - 1 >= upper) return;
            const size_t size = size_t(upper) + 1;
            X.resize(size), Y.resize(size), Z.resize(size);
        }
        void put(int32_t i, bool, double x, double y, double z) {
            X[size_t(i)] = x, Y[size_t(i)] = y, Z[size_t(i)] = z;
        }
    };
    thread_local Coordinates points;
    std::vector<double>&X = points.X, &Y = points.Y, &Z = points.Z;
    X.assign(1, 0.0), Y.assign(1, 0.0), Z.assign(1, 0.0);
    int32_t n = 0;
    explodeArcPoints(r, in.arcOption, in.arcRange, n, points, 1.0);
    r.NoPoints = n;
    copyPoints(r, X, Y, Z);
    return true;
}

bool Add_Circle(Mod_DWG& r, const CadConversionInput& in) {
    const CadEntity& e = *in.entity;
    double x, y, z;
    if (!r.takePoint(in, e.position, x, y, z, true)) return false;
    static const kvr::cad::CadText keyType("CIRCLE");
    r.beginConversion(keyType, in);
    r.p_X1 = x, r.p_Y1 = y, r.p_Z1 = z;
    r.p_Radius = e.radius * in.blockUnit;
    count(in, &CadEntityCounts::Count_Circle);
    return true;
}

bool Add_Ellipse(Mod_DWG& r, const CadConversionInput& in) {
    if (in.ellipseOption <= 0) return false;
    const CadEntity& e = *in.entity;
    double cx, cy, cz, sx, sy, sz, ex, ey, ez;
    if (!r.takePoint(in, e.position, cx, cy, cz, false) || !r.takePoint(in, e.start, sx, sy, sz, false) ||
        !r.takePoint(in, e.end, ex, ey, ez, false))
        return false;
    static const kvr::cad::CadText keyType("ELLIPSE");
    r.beginConversion(keyType, in);
    r.p_X1 = cx, r.p_Y1 = cy, r.p_Z1 = cz;
    r.setP_Ratio(e.ratio);
    r.setP_startAngle(e.startAngle);
    // Only an end parameter of 0 is the end of the turn.
    r.setP_endAngle(geomcalc::FNEQUALS(e.endAngle, 0) ? TwoPi : e.endAngle);
    r.setPX_MajorRadius(e.majorRadius);
    r.setPX_MinorRadius(e.minorRadius);
    r.setPX_Minor(e.minorAxis.x), r.setPY_Minor(e.minorAxis.y);
    r.setPX_Major(e.majorAxis.x), r.setPY_Major(e.majorAxis.y);
    r.p_Radius = e.ratio;
    count(in, &CadEntityCounts::Count_Ellispse);
    const double unit = in.blockUnit;
    auto ends = [&] {
        r.NoPoints = 0;
        r.setAll_X_Data({0.0});
        r.setAll_Y_Data({0.0});
        r.setAll_Z_Data({0.0});
        r.appendPoint(sx * unit, sy * unit, sz);
        r.appendPoint(ex * unit, ey * unit, ez);
    };
    if (in.ellipseOption == 1) {
        ends();
        return true;
    }
    const double start = r.p_startAngle(), end = r.p_endAngle();
    // Whole: no sweep, or the one turn a drawing gives a whole ellipse.
    const bool whole = geomcalc::FNEQUALS(end - start, 0) || geomcalc::FNEQUALS(end - start, TwoPi);
    const double upper = start > end ? TwoPi : end;
    r.setSweepAngle(whole ? TwoPi : (end - start > 0 ? end - start : TwoPi - start + end));
    const double b = r.pX_MinorRadius(), a = r.pX_MajorRadius();
    const double size = std::min(std::abs(b), std::abs(r.SweepAngle() * b));
    double step = More_CAD_Routines::ArcStepForSize(in.ellipseRange, size) / b;
    if (!(step > 0) || !std::isfinite(step)) {
        // No step can be taken (a minor radius of 0 or less, an interval of
        // 0): the ellipse's two ends.
        ends();
        return true;
    }
    double n = std::nearbyint(std::abs(r.SweepAngle()) / step);
    if (n < 1) n = 1;
    if (n > MaxCurvePoints) {
        n = MaxCurvePoints;
        step = std::abs(r.SweepAngle()) / n;
    }
    if (whole && std::fmod(n, 2) == 1) {
        n += 1;
        step = std::abs(r.SweepAngle()) / n;
    }
    double axisAngle = 0, axisLength = 0;
    More_CAD_Routines::AngleDistance(cx, cy, cx + r.pX_Major(), cy + r.pY_Major(), axisAngle, axisLength);
    r.setAxisAngle(axisAngle);
    r.setAxisLength(axisLength);
    // The sine and cosine of the axis angle together (the record holds the
    // very angle).
    const double s = std::sin(axisAngle), c = std::cos(axisAngle);
    // Made in lists kept from ellipse to ellipse, then copied into the record.
    thread_local std::vector<double> X, Y, Z;
    X.assign(1, 0.0), Y.assign(1, 0.0), Z.assign(1, 0.0);
    X.reserve(size_t(n) + 3), Y.reserve(size_t(n) + 3), Z.reserve(size_t(n) + 3);
    // The sine and cosine of a parameter taken once for both coordinates.
    auto add = [&](double t) {
        // At a parameter of +0 (where every whole ellipse starts) they are
        // exactly 1 and +0.
        double ct = 1, st = 0;
        if (t != 0 || std::signbit(t)) ct = std::cos(t), st = std::sin(t);
        X.push_back((ct * a * c + cx - st * b * s) * unit);
        Y.push_back((ct * a * s + cy + st * b * c) * unit);
        Z.push_back(cz * unit);
    };
    double last = 0;
    auto run = [&](double from, double to) {
        for (double t = from; t <= to && X.size() <= size_t(MaxCurvePoints) + 2; t += step) add(last = t);
    };
    if (whole) {
        run(0, TwoPi);
    } else {
        run(start, upper);
        if (start > end) run(0, end);
        // The points end at the end parameter, also where the steps stop
        // short of it (or, on an arc past a whole turn, stop at the turn).
        if (std::abs(last - end) > 1e-9) add(end);
    }
    r.NoPoints = int32_t(X.size()) - 1;
    copyPoints(r, X, Y, Z);
    trimKept(X, Y, Z);
    return true;
}

bool Add_Spline(Mod_DWG& r, const CadConversionInput& in) {
    const CadEntity& e = *in.entity;
    const std::vector<CadPoint>& defining = e.fitPoints.empty() ? e.controlPoints : e.fitPoints;
    // The level filter on the points as the drawing gives them (no fix).
    for (const CadPoint& p : defining) {
        if (in.importLevelMin != Mod_DWG::NoLowerLimit && p.z < in.importLevelMin) return false;
        if (in.importLevelMax != Mod_DWG::NoUpperLimit && p.z > in.importLevelMax) return false;
    }
    r.setP_NoTotalSplinePts(int32_t(defining.size()));
    static const kvr::cad::CadText keyType("SPLINE");
    r.beginConversion(keyType, in);
    count(in, &CadEntityCounts::Count_Spline);
    r.NoPoints = 0;
    if (defining.empty()) return true;
    // The points, the curve's rows and its lists are kept from spline to
    // spline, so that their room is reused.
    thread_local SPLINE::Rows rows, out;
    thread_local std::vector<double> X, Y, Z;
    rows.resize(defining.size());
    double minX = defining[0].x, maxX = minX, minY = defining[0].y, maxY = minY;
    for (size_t i = 0; i < defining.size(); ++i) {
        const CadPoint& p = defining[i];
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
        rows[i].assign({p.x, p.y, p.z});
    }
    // The spacing for the smaller side of the points' own box; no clipping.
    double step = More_CAD_Routines::ArcStepForSize(in.splineRange, std::min(maxY - minY, maxX - minX));
    if (!SPLINE::calcSplineCoords(rows, step, 0, 0, 0, 0, 3, out) || out.empty()) {
        trimKept(rows, out);
        return true;
    }
    const double unit = in.blockUnit;
    X.assign(1, 0.0), Y.assign(1, 0.0), Z.assign(1, 0.0);
    X.reserve(out.size() + 1), Y.reserve(out.size() + 1), Z.reserve(out.size() + 1);
    for (const std::vector<double>& p : out) {
        X.push_back(p[0] * unit);
        Y.push_back(p[1] * unit);
        Z.push_back(p[2] * unit);
    }
    r.NoPoints = int32_t(out.size());
    copyPoints(r, X, Y, Z);
    trimKept(rows, out, X, Y, Z);
    return true;
}

void registerCurvedConverters(CadConverterTable& table) {
    table.add("AcDbArc", Add_Arc);
    table.add("AcDbCircle", Add_Circle);
    table.add("AcDbEllipse", Add_Ellipse);
    table.add("AcDbSpline", Add_Spline);
}

}  // namespace Lib_DWGImport
