#include "CadLinearConversion.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <string_view>
#include <vector>

#include "Errors.h"
#include "RtError.h"
#include "geomcalc.h"

namespace Lib_DWGImport {

using kvr::cad::CadEntity;
using kvr::cad::CadPoint;
using More_CAD_Routines::ArcPoint;

namespace {

void count(const CadConversionInput& in, int32_t CadEntityCounts::*member) {
    if (in.counts) ++(in.counts->*member);
}

// An entity's points as x, y, z triples, gathered before they enter the
// record in one step: a few in place, more on the heap.
class PointRun {
public:
    explicit PointRun(size_t most) {
        if (most > InPlace) heap_.resize(3 * most);
        p_ = most > InPlace ? heap_.data() : local_;
    }
    void push(double x, double y, double z) {
        double* q = p_ + 3 * n_++;
        q[0] = x, q[1] = y, q[2] = z;
    }
    // Takes the points as the record's converters do; false when the level
    // filter stops the converter (the points taken before it stay, to enter
    // the record as they would one at a time).
    bool take(const Mod_DWG& r, const CadConversionInput& in, std::span<const CadPoint> points, bool scale) {
        size_t taken = 0;
        const bool all = r.takePoints(in, points.data(), points.size(), p_ + 3 * n_, taken, scale);
        n_ += taken;
        return all;
    }
    // Each point that repeats the one before it to the bit is left out.
    void dropRepeats() {
        size_t kept = 0;
        for (size_t i = 0; i < n_; ++i)
            if (kept == 0 || !same(i, kept - 1)) {
                if (i != kept) std::copy(p_ + 3 * i, p_ + 3 * i + 3, p_ + 3 * kept);
                ++kept;
            }
        n_ = kept;
    }
    size_t size() const { return n_; }
    // Whether point i (from 0) is point j to the bit.
    bool same(size_t i, size_t j) const {
        const double *a = p_ + 3 * i, *b = p_ + 3 * j;
        return a[0] == b[0] && a[1] == b[1] && a[2] == b[2];
    }
    void dropLast() { --n_; }
    void repeatFirst() { push(p_[0], p_[1], p_[2]); }
    void appendTo(Mod_DWG& r) const { r.appendPoints(p_, n_); }

private:
    static constexpr size_t InPlace = 16;
    double local_[3 * InPlace];
    std::vector<double> heap_;
    double* p_;
    size_t n_ = 0;
};

// The point lists' size for a flat coordinate list of `vertices` points of
// `stride` values: its upper bound over the stride, rounded half to even.
int32_t flatCount(size_t vertices, int stride) {
    if (vertices == 0) return 0;
    return int32_t(std::nearbyint(double(vertices * size_t(stride) - 1) / stride));
}

// Reports an entity a converter cannot take under its title.
void reportOtherKind(const std::string& title, const CadEntity& e) {
    Errors::StepRunner run(title);
    run.step([&] {
        kvr::rt::raise(kvr::rt::InvalidCall,
                       "The entity " + e.handle + " (" + e.className + ") has no coordinates of this kind.");
    });
}

// Replaces the record's points by the polyline's with each bulged segment
// expanded along its arc: the arc's inner points at levels running from the
// one vertex's level to the other's, every vertex once.
void expandBulges(Mod_DWG& r, const CadConversionInput& in, const std::vector<double>& bulges, bool closed,
                  double bulgeSign) {
    const int32_t n = r.NoPoints;
    auto bulgeOf = [&](int32_t i) {
        if (i == n && closed) return 0.0;  // the closing copy of the first vertex
        return size_t(i - 1) < bulges.size() ? bulges[size_t(i - 1)] * bulgeSign : 0.0;
    };
    std::vector<double> X{0.0}, Y{0.0}, Z{0.0};
    X.reserve(size_t(2 * n) + 1), Y.reserve(size_t(2 * n) + 1), Z.reserve(size_t(2 * n) + 1);
    auto push = [&](double x, double y, double z) { X.push_back(x), Y.push_back(y), Z.push_back(z); };
    std::vector<ArcPoint> arc;
    bool vertexIn = false;  // vertex i is already in the list, as the end of an arc
    for (int32_t i = 1; i <= n; ++i) {
        const double x1 = r.X_Data(i), y1 = r.Y_Data(i), z1 = r.All_Z_Data()[size_t(i)];
        if (!vertexIn) push(x1, y1, z1);
        vertexIn = false;
        const double b = bulgeOf(i);
        if (b == 0 || i == n) continue;
        const double x2 = r.X_Data(i + 1), y2 = r.Y_Data(i + 1), z2 = r.All_Z_Data()[size_t(i + 1)];
        int32_t k = 0;
        More_CAD_Routines::BulgeSegmentPoints(x1, y1, x2, y2, b, in.arcRange, arc, k, in.progress);
        for (int32_t j = 2; j < k; ++j) push(arc[size_t(j)].x, arc[size_t(j)].y, z1 + (z2 - z1) * (j - 1) / (k - 1));
        push(x2, y2, z2);
        vertexIn = true;
    }
    r.NoPoints = int32_t(X.size()) - 1;
    r.setAll_X_Data(std::move(X));
    r.setAll_Y_Data(std::move(Y));
    r.setAll_Z_Data(std::move(Z));
}

}  // namespace

bool Add_Line(Mod_DWG& r, const CadConversionInput& in) {
    const CadEntity& e = *in.entity;
    // Both ends taken in one call, the start first (a start that fails the
    // filter stops the line there).
    const CadPoint ends[2] = {e.start, e.end};
    double xyz[6];
    size_t taken = 0;
    if (!r.takePoints(in, ends, 2, xyz, taken, true)) return false;
    static const kvr::cad::CadText keyType("LINE");
    r.beginConversion(keyType, in);
    count(in, &CadEntityCounts::Count_line);
    r.sizePointLists(2);
    r.appendPoints(xyz, 2);
    return true;
}

bool Add_PolyLine(Mod_DWG& r, const CadConversionInput& in) {
    const CadEntity& e = *in.entity;
    r.NoPoints = 0;
    static const kvr::cad::CadText keyType("POLYLINE");
    r.beginConversion(keyType, in);
    // Compared as views: lengths first, no call for a class of another length.
    const std::string_view kind = e.className;
    const bool flat = kind == "AcDbPolyline";
    const bool face = kind == "AcDbFace";
    const bool bulged = flat || kind == "AcDb2dPolyline";
    if (!face && !bulged && kind != "AcDb3dPolyline") {
        reportOtherKind("Add Polyline", e);
        return false;
    }
    // A face's corners are read where the entity holds them (no copy).
    const CadPoint* const first = face ? e.corners.data() : e.vertices.data();
    const size_t vertexCount = face ? e.corners.size() : e.vertices.size();
    r.sizePointLists(flatCount(vertexCount, flat ? 2 : 3));
    // The vertices, a face's last left out when it repeats the one before,
    // and a closing copy of the first enter the record together.
    PointRun run(vertexCount + 1);
    if (!run.take(r, in, {first, vertexCount}, true)) return run.appendTo(r), false;
    const size_t n = run.size();
    if (face && n >= 2 && run.same(n - 1, n - 2)) run.dropLast();
    const bool closed = face || e.closed;
    if (closed && run.size() > 0) run.repeatFirst();
    run.appendTo(r);
    if (bulged && std::any_of(e.bulges.begin(), e.bulges.end(), [](double b) { return b != 0; })) {
        // A bulge turns anticlockwise in the polyline's own plane: seen from
        // above, a plane whose normal points down turns it the other way.
        expandBulges(r, in, e.bulges, closed, e.normal.z < 0 ? -1.0 : 1.0);
    }
    if (r.NoPoints == 0) return false;
    count(in, &CadEntityCounts::Count_PolyLine);
    return true;
}

bool Add_Face(Mod_DWG& r, const CadConversionInput& in) {
    const CadEntity& e = *in.entity;
    r.NoPoints = 0;
    static const kvr::cad::CadText keyType("FACE");
    r.beginConversion(keyType, in);
    if (std::string_view(e.className) != "AcDbFace") {
        reportOtherKind("Add 3dFace", e);
        return false;
    }
    r.sizePointLists(flatCount(e.corners.size(), 3));
    // A corner that repeats the one before is left out.
    PointRun run(e.corners.size());
    const bool all = run.take(r, in, e.corners, true);
    run.dropRepeats();
    run.appendTo(r);
    if (!all) return false;
    if (r.NoPoints == 0) return false;
    count(in, &CadEntityCounts::Count_Face);
    return true;
}

bool Add_Point(Mod_DWG& r, const CadConversionInput& in) {
    const CadEntity& e = *in.entity;
    double x, y, z;
    if (!r.takePoint(in, e.position, x, y, z, false)) return false;
    static const kvr::cad::CadText keyType("POINT");
    r.beginConversion(keyType, in);
    count(in, &CadEntityCounts::Count_Point);
    r.NoPoints += 1;
    r.p_X1 = x;
    r.p_Y1 = y;
    r.p_Z1 = z;
    r.p_Linetype.clear();
    r.p_LineWidth = 1;
    return true;
}

bool Add_Viewport(Mod_DWG& r, const CadConversionInput& in) {
    const CadEntity& e = *in.entity;
    static const kvr::cad::CadText keyType("VIEWPORT");
    r.beginConversion(keyType, in);
    if (e.mode == 2) return false;
    count(in, &CadEntityCounts::Count_VP);
    r.p_Linetype = "CONTINUOUS";
    r.p_Colour = 16777215;
    r.p_LineWidth = 0;
    const double cx = e.position.x, cy = e.position.y, w = e.width / 2, h = e.height / 2;
    r.p_Min_X = cx - w;
    r.p_Min_Y = cy - h;
    r.p_Max_X = cx + w;
    r.p_Max_Y = cy + h;
    r.NoPoints = 0;
    r.sizePointLists(5);
    const double xyz[15] = {cx - w, cy - h, 0, cx - w, cy + h, 0, cx + w, cy + h, 0, cx + w, cy - h, 0, cx - w, cy - h, 0};
    r.appendPoints(xyz, 5);
    return true;
}

bool Add_Hatch(Mod_DWG&, const CadConversionInput&) { return false; }

void registerLinearConverters(CadConverterTable& table, bool threeDFaces) {
    table.add("AcDbLine", Add_Line);
    table.add("AcDbPoint", Add_Point);
    for (const char* kind : {"AcDb3dPolyline", "AcDb2dPolyline", "AcDbPolyline"}) table.add(kind, Add_PolyLine);
    table.add("AcDbFace", threeDFaces ? Add_Face : Add_PolyLine);
    table.add("AcDbViewport", Add_Viewport);
    table.add("AcDbHatch", Add_Hatch);
}

void AddHatchArcEdge(const Mod_DWG& r, CAD_HatchLoopDetails& loop, std::array<double, 2>& startPoint,
                     std::array<double, 2>& endPoint, double direction) {
    More_CAD_Routines::PolarPoint(r.p_X1, r.p_Y1, r.p_startAngle(), r.p_Radius, startPoint[0], startPoint[1]);
    More_CAD_Routines::PolarPoint(r.p_X1, r.p_Y1, r.p_endAngle(), r.p_Radius, endPoint[0], endPoint[1]);
    double angle = 0, chord = 0;
    More_CAD_Routines::AngleDistance(startPoint[0], startPoint[1], endPoint[0], endPoint[1], angle, chord);
    loop.addPoint(startPoint[0], startPoint[1], r.p_Z1);
    const double radius = r.p_Radius;
    double bulge = 0;
    if (chord > 0.0001 * radius) {
        const double under = radius * radius - chord * chord / 4;
        bulge = under < 0 ? 0 : radius - std::sqrt(under);
        if (std::abs(bulge) <= 0.001) bulge = 0;
    } else {
        bulge = geomcalc::FNEQUALS(r.p_startAngle(), More_CAD_Routines::TwoPi - r.p_endAngle()) ? 1 : 0;
    }
    if (direction == 0) bulge = -bulge;
    if (bulge != 0) {
        loop.EditBulge(loop.PointCount(), bulge);
        loop.hasBulges = true;
    } else {
        loop.addPoint(endPoint[0], endPoint[1], r.p_Z1);
    }
}

void AddHatchEllipseEdge(Mod_DWG& r, CAD_HatchLoopDetails& loop, double axisRatio, bool& full,
                         const More_CAD_Routines::ArcRangeTable* intervals) {
    using namespace More_CAD_Routines;
    double axisAngle = 0, major = 0;
    AngleDistance(0, 0, r.pX_Major(), r.pY_Major(), axisAngle, major);
    r.setPX_MajorRadius(major);
    r.setPX_MinorRadius(axisRatio * major);
    double minorX = 0, minorY = 0;
    PolarPoint(0, 0, axisAngle + HalfPi, r.pX_MinorRadius(), minorX, minorY);
    r.setPX_Minor(minorX);
    r.setPY_Minor(minorY);
    double start = r.p_startAngle(), end = r.p_endAngle();
    full = geomcalc::FNEQUALS(end - start, TwoPi) != 0;
    if (!full) {
        if (start > TwoPi) start -= TwoPi;
        if (end > TwoPi) end -= TwoPi;
    }
    const double sweep = full ? TwoPi : (end - start > 0 ? end - start : TwoPi - start + end);
    const double minor = r.pX_MinorRadius();
    const double stepLength = ArcStepForSize(intervals, std::min(std::abs(minor * sweep), std::abs(minor)));
    double angularStep = stepLength / minor;
    const double cx = r.p_X1, cy = r.p_Y1, ca = std::cos(axisAngle), sa = std::sin(axisAngle);
    auto add = [&](double t) {
        loop.addPoint(cx + std::cos(t) * major * ca - std::sin(t) * minor * sa,
                      cy + std::cos(t) * major * sa + std::sin(t) * minor * ca, r.p_Z1);
    };
    if (!(angularStep > 0) || !std::isfinite(angularStep) || !std::isfinite(sweep)) {
        // No step can be taken (a minor radius of 0, a step of 0): the ends only.
        add(start);
        add(end);
        return;
    }
    double steps = std::max(1.0, std::nearbyint(std::abs(sweep) / angularStep));
    if (steps > MaxArcSegmentSteps) {
        steps = MaxArcSegmentSteps;
        angularStep = std::abs(sweep) / steps;
    }
    if (start == 0 && end == TwoPi && std::fmod(steps, 2) == 1) angularStep = std::abs(sweep) / (steps + 1);
    auto run = [&](double from, double to) {
        for (int64_t k = 0;; ++k) {
            const double t = from + double(k) * angularStep;
            if (t > to + 1e-9 || k > MaxArcSegmentSteps + 1) break;
            add(t);
        }
    };
    run(start, start > end ? TwoPi : end);
    if (start > end) run(0, end);
    if (full && loop.PointCount() > 0) {
        double x = 0, y = 0, z = 0;
        loop.GetPoint(1, x, y, z);
        loop.addPoint(x, y, z);
    }
}

void AddHatchSplineEdge(const Mod_DWG& r, CAD_HatchLoopDetails& loop, const std::vector<CadPoint>& controlPoints,
                        const More_CAD_Routines::ArcRangeTable* intervals, SPLINE::Rows& result) {
    const size_t n = std::min(size_t(std::max(r.p_NoTotalSplinePts(), 0)), controlPoints.size());
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
    SPLINE::Rows rows;
    rows.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        const CadPoint& p = controlPoints[i];
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
        rows.push_back({p.x, p.y, p.z});
    }
    double step = More_CAD_Routines::ArcStepForSize(intervals, std::min(maxX - minX, maxY - minY));
    result.clear();
    SPLINE::calcSplineCoords(rows, step, minX, minY, maxX, maxY, 3, result);
    for (const std::vector<double>& p : result) loop.addPoint(p[0], p[1], p[2]);
}

}  // namespace Lib_DWGImport
