/*
 * Works out survey geometry between points: bearing, plan and slope distance, grade, and where a
 * third point lies against the straight chord or circular arc joining two points. It also makes
 * new points from polar values, from a chainage and offset along a chord or arc, from the crossing
 * of two distances, and around a circle. COGOInfo::calculate fills the relations that the point
 * methods then read. The arc cases go through startTangent and CircularElement. Runs of points
 * along a line or round a circle take their end exactly once and are capped by MaxAlongPoints and
 * MaxCirclePoints.
 */
#include "cogoPoint.h"

#include <cmath>
#include <utility>

#include "Algi.h"
#include "DTM_TRIANGLE.h"
#include "MATHSLIB.h"
#include "Progometer.h"
#include "RtError.h"
#include "STRINGsGeometry.h"
#include "geomcalc.h"

namespace {

constexpr double HalfPi = 1.570796326794895;
constexpr double TwoPi = 6.28318530717958;

// The tangent bearing at the start of the arc of signed radius radi whose
// chord has bearing brg and length HD; false when the radius is under half
// the chord (no arc of that radius joins the points).
bool startTangent(double brg, double HD, double radi, double& t) {
    // Half the chord over the signed radius; the start tangent turns from the chord by the angle
    // FNASN gives for it, the other way for a negative radius.
    const double s = HD / (2 * radi);
    // Written as a negated test so that a NaN, as from a zero chord over a zero radius, fails
    // along with values past 1.
    if (!(std::abs(s) <= 1)) return false;
    t = brg - geomcalc::FNASN(s);
    // One turn added keeps a chord bearing near zero from giving a negative tangent.
    if (t < 0) t += TwoPi;
    return true;
}

// A circular element that starts at (e0, n0) with tangent bearing t and
// signed radius R (positive: it curves right): an arc element of the
// alignment geometry, chainage 0 at its start.
struct CircularElement {
    double e0, n0, t, R;

    // The point at the chainage along the arc and the offset to its right.
    void pointAt(double chainage, double offset, double& E, double& N) const {
        // The same radius is passed as start and end radius, so the spiral routine traces a plain
        // circular arc; its radius and bearing outputs are dropped.
        double radius = R, bearing = 0;
        Algi::SpiralPointAtDistance(chainage, offset, 0, e0, n0, t, R, R, 0, E, N, radius, bearing);
    }
    // The chainage of the foot of (E, N) on the arc (0 to one turn from the
    // start) and its offset to the right of the arc.
    void chainageOffset(double E, double N, double& chainage, double& offset) const {
        double radius = 0, bearing = 0;
        Algi::PointToChainageOffset(0, e0, n0, t, R, R, 0, E, N, chainage, offset, radius, bearing);
    }
};

// Lets window events run through a progress indicator as a walk advances:
// at the start and whenever the whole percentage changes. While it does, a
// nested walk gets no indicator.
bool lettingEventsRun = false;

class EventPump {
public:
    // A pump made while another is inside setPercentDone gets no indicator, so a walk started from
    // those events reports nothing.
    explicit EventPump(kvr::ui::KVR_Progometer* progress) : progress_(lettingEventsRun ? nullptr : progress) {}
    void at(double fraction) {
        if (!progress_) return;
        // Clamped whole percent: a fraction of 0.257 gives 25, and later calls still at 25 return
        // at the next check without pumping.
        const int percent = fraction >= 1 ? 100 : fraction <= 0 ? 0 : int(fraction * 100);
        if (percent == last_) return;
        last_ = percent;
        // The flag is set only while setPercentDone runs, and the destructor clears it even if
        // that call throws.
        struct Guard {
            Guard() { lettingEventsRun = true; }
            ~Guard() { lettingEventsRun = false; }
        } guard;
        progress_->setPercentDone(percent);
    }

private:
    kvr::ui::KVR_Progometer* progress_;
    int last_ = -1;
};

}  // namespace

bool COGOInfo::calculate(const cogoPoint& basePnt, const cogoPoint& toPnt, const cogoPoint* thirdPnt, double radi) {
    MATHSLIB::calcBearingDistance(basePnt.Easting, basePnt.Northing, toPnt.Easting, toPnt.Northing, brg, HD, 1);
    // -999 marks an unknown altitude; when either level is unknown or both are equal, htDiff and
    // grade are left as they were and the slope distance is the plan distance.
    if (basePnt.Altitude != -999 && toPnt.Altitude != -999 && basePnt.Altitude != toPnt.Altitude) {
        Sd = geomcalc::FN3DDISTANCE(basePnt.Easting, basePnt.Northing, basePnt.Altitude, toPnt.Easting,
                                    toPnt.Northing, toPnt.Altitude);
        htDiff = toPnt.Altitude - basePnt.Altitude;
        // Points that coincide in plan have no grade between them.
        grade = HD == 0 ? 0 : htDiff / HD;
    } else {
        Sd = HD;
    }
    // With no third point, only the two-point relations are filled.
    if (!thirdPnt) return true;
    const double halfChord =
        MATHSLIB::calcPlanDistance(basePnt.Easting, basePnt.Northing, toPnt.Easting, toPnt.Northing) / 2;
    double along = 0, offset = 0;
    // A zero radius, or one under half the chord, measures the third point against the straight
    // chord. For a 20 m chord, a radius of 8 is measured straight and a radius of 15 along the
    // arc.
    if (radi == 0 || std::abs(radi) < halfChord) {
        STRINGs::distanceAlongAndOffset(basePnt.Easting, basePnt.Northing, brg, thirdPnt->Easting,
                                        thirdPnt->Northing, along, offset);
    } else {
        double t = 0;
        if (!startTangent(brg, HD, radi, t)) return false;
        CircularElement{basePnt.Easting, basePnt.Northing, t, radi}.chainageOffset(thirdPnt->Easting,
                                                                                    thirdPnt->Northing, along, offset);
    }
    thirdDist = along;
    thirdOffs = offset;
    // Height of the third point above the level taken linearly between the two altitudes at
    // distance thirdDist.
    thirdHtDiff = thirdPnt->Altitude - geomcalc::FNINTERPOLATEY(0, basePnt.Altitude, HD, toPnt.Altitude, thirdDist);
    MATHSLIB::calcBearingDistance(basePnt.Easting, basePnt.Northing, thirdPnt->Easting, thirdPnt->Northing, thirdBrg,
                                  thirdHD, 1);
    // A third point on the base point has no bearing; thirdAngleDiff is then left as it was.
    if (geomcalc::FNEQUALS(0, thirdHD)) thirdBrg = 0;
    else thirdAngleDiff = geomcalc::FNANGLE(thirdBrg, brg);
    return true;
}

COGOInfo cogoPoint::InfoTo(const cogoPoint& toPnt, const cogoPoint* thirdPnt, double radi) const {
    COGOInfo info;
    // calculate's false result is dropped, so info holds only what was set before the failure.
    info.calculate(*this, toPnt, thirdPnt, radi);
    return info;
}

std::optional<cogoPoint> cogoPoint::CoordsFromPolar(const COGOInfo* toInfo) const {
    if (!toInfo) return std::nullopt;
    cogoPoint p;
    MATHSLIB::calcPolarPoint(Easting, Northing, toInfo->brg, toInfo->HD, p.Easting, p.Northing, 1);
    p.Altitude = Altitude + toInfo->htDiff;
    return p;
}

std::optional<cogoPoint> cogoPoint::computeCoords(const cogoPoint* toPnt, double radi, double dist,
                                                  double offs) const {
    if (!toPnt) return std::nullopt;
    COGOInfo info;
    info.calculate(*this, *toPnt, nullptr, 0);
    const double chord = MATHSLIB::calcPlanDistance(Easting, Northing, toPnt->Easting, toPnt->Northing);
    cogoPoint p;
    // Straight case: go dist along the chord bearing, then offs at the bearing plus a quarter
    // turn. For bearing 0, dist 10 and offs 2, that is 10 along and 2 square to it.
    if (radi == 0 || std::abs(radi) < chord / 2) {
        double e, n;
        MATHSLIB::calcPolarPoint(Easting, Northing, info.brg, dist, e, n, 1);
        double square = info.brg + HalfPi;
        if (square > TwoPi) square -= TwoPi;
        MATHSLIB::calcPolarPoint(e, n, square, offs, p.Easting, p.Northing, 1);
    } else {
        double t = 0;
        if (!startTangent(info.brg, info.HD, radi, t)) return std::nullopt;
        CircularElement{Easting, Northing, t, radi}.pointAt(dist, offs, p.Easting, p.Northing);
    }
    // Level is interpolated over the chord length in both cases.
    p.Altitude = geomcalc::FNINTERPOLATEY(0, Altitude, info.HD, toPnt->Altitude, dist);
    return p;
}

std::optional<std::vector<cogoPoint>> cogoPoint::CalcPointsAlongLine(const cogoPoint* toPnt, double& startDist,
                                                                     double& inter, double& endDist,
                                                                     double startOffs, double endOffs, double radi,
                                                                     const std::string& Label) const {
    if (!toPnt) return std::nullopt;
    COGOInfo info;
    info.calculate(*this, *toPnt, nullptr, radi);
    const double r = std::abs(radi);
    // No arc of a radius under half the chord joins the two points.
    if (radi != 0 && !(std::abs(info.HD / (2 * r)) <= 1)) return std::nullopt;
    // An end distance of 0 means the whole length: the arc length 2r·FNASN(HD/2r), or the chord
    // for a straight line.
    if (endDist == 0) endDist = radi != 0 ? 2 * r * geomcalc::FNASN(info.HD / (2 * r)) : info.HD;
    if (startDist > endDist) std::swap(startDist, endDist);
    // An interval of 0 spans start to end in one step, giving two points.
    if (inter == 0) inter = endDist - startDist;
    if (!std::isfinite(startDist) || !std::isfinite(endDist)) return std::nullopt;
    std::vector<cogoPoint> points;
    auto append = [&](double d) {
        double offset = 0;
        // The offset at d is interpolated between startOffs at startDist and endOffs at endDist.
        DTM_TRIANGLE::interpolateLevelAlongLine(startDist, 0, startOffs, endDist, 0, endOffs, d, 0, offset);
        std::optional<cogoPoint> p = computeCoords(toPnt, radi, d, offset);
        if (!p) return false;
        // Only the first point carries the "/ST" suffix.
        p->Label = points.empty() ? Label + "/ST" : Label;
        points.push_back(std::move(*p));
        return true;
    };
    // An interval that does not advance gives the start point alone.
    if (!(inter > 0)) {
        if (!append(startDist)) return std::nullopt;
        return points;
    }
    // Caps the run: a span of 100 with an interval of 0.01 would need about 10002 points.
    if ((endDist - startDist) / inter + 2 > double(MaxAlongPoints)) return std::nullopt;
    double d = startDist;
    bool atEnd = false;
    // Start 0, end 25, interval 10 gives 0, 10, 20 and then 25 exactly.
    for (;;) {
        if (!append(d)) return std::nullopt;
        if (atEnd) break;
        const double next = d + inter;
        // The end is taken exactly, once; a step too small to move d ends
        // the run there too.
        if (next >= endDist || !(next > d)) {
            d = endDist;
            atEnd = true;
        } else {
            d = next;
        }
    }
    return points;
}

bool cogoPoint::AngleFromSides(double a, double b, double c, double& angle) {
    // Cosine rule for the angle opposite side a; equal sides give 0.5.
    const double cosine = (b * b + c * c - a * a) / (2 * b * c);
    // Zero b or c gives an infinity or a NaN, and both fail here as out of range.
    if (!(std::abs(cosine) <= 1)) return false;
    try {
        angle = MATHSLIB::arcCos(cosine);
    } catch (const kvr::rt::Error&) {
        return false;
    }
    return true;
}

bool cogoPoint::calcDistIntersect(const cogoPoint* toPnt, double dist1, double dist2, cogoPoint& Res1,
                                  cogoPoint& Res2) const {
    if (!toPnt) return false;
    COGOInfo info;
    info.calculate(*this, *toPnt, nullptr, 0);
    // A zero chord, a non-positive distance or a NaN gives no intersection.
    if (!(info.HD > 0) || !(dist1 > 0) || !(dist2 > 0)) return false;
    double angle = 0;
    // The angle at this point between the chord and the line to the crossing, with dist2 the side
    // opposite it.
    if (!AngleFromSides(dist2, info.HD, dist1, angle)) return false;
    double right = info.brg + angle, left = info.brg - angle;
    if (right > TwoPi) right -= TwoPi;
    if (left < 0) left += TwoPi;
    cogoPoint one, two;
    MATHSLIB::calcPolarPoint(Easting, Northing, right, dist1, one.Easting, one.Northing, 1);
    MATHSLIB::calcPolarPoint(Easting, Northing, left, dist1, two.Easting, two.Northing, 1);
    double along = 0, offset = 0;
    STRINGs::distanceAlongAndOffset(Easting, Northing, info.brg, one.Easting, one.Northing, along, offset);
    // Both points take the level from the first point's distance along the chord; the second is
    // its mirror across the chord, so its distance along is the same.
    one.Altitude = two.Altitude = geomcalc::FNINTERPOLATEY(0, Altitude, info.HD, toPnt->Altitude, along);
    Res1 = std::move(one);
    Res2 = std::move(two);
    return true;
}

std::vector<cogoPoint> cogoPoint::calcCircle(double startbrg, double& endbrg, double brgInt, double radi,
                                             kvr::ui::KVR_Progometer* progress, int16_t scaleMode) const {
    std::vector<cogoPoint> points;
    if (brgInt > 0 && std::isfinite(startbrg) && std::isfinite(endbrg)) {
        // Room for the walk's points: the same span as walkCircle takes.
        double end = endbrg == startbrg ? startbrg - brgInt : endbrg;
        if (end < 0 && endbrg == startbrg) end += TwoPi;
        if (startbrg > end) end += TwoPi;
        const double steps = (end - startbrg) / brgInt + 2;
        if (steps <= double(MaxCirclePoints)) points.reserve(size_t(steps));
    }
    walkCircle(
        startbrg, endbrg, brgInt, radi,
        [&](double e, double n) {
            cogoPoint& p = points.emplace_back();
            p.Easting = e;
            p.Northing = n;
            p.Altitude = Altitude;
        },
        progress, scaleMode);
    return points;
}

size_t cogoPoint::walkCircle(double startbrg, double& endbrg, double brgInt, double radi,
                             const std::function<void(double, double)>& emit, kvr::ui::KVR_Progometer* progress,
                             int16_t scaleMode) const {
    // A zero radius or interval yields no points.
    if (radi == 0 || brgInt == 0) return 0;
    if (!(brgInt > 0) || !std::isfinite(startbrg) || !std::isfinite(endbrg) || !std::isfinite(brgInt)) return 0;
    // Equal bearings mean a full circle that stops one interval short of the start, so the start
    // is not repeated: start 0 with interval 0.5 ends near 5.783.
    if (endbrg == startbrg) {
        endbrg = startbrg - brgInt;
        if (endbrg < 0) endbrg += TwoPi;
    }
    // The end is raised by a turn so the walk always rises through north; the caller sees the
    // adjusted endbrg through the reference.
    if (startbrg > endbrg) endbrg += TwoPi;
    const double steps = (endbrg - startbrg) / brgInt;
    if (steps + 2 > double(MaxCirclePoints)) return 0;
    EventPump pump(progress);
    pump.at(0);
    const double span = endbrg - startbrg;
    double a = startbrg;
    bool atEnd = false;
    size_t n = 0;
    for (;;) {
        double e, north;
        MATHSLIB::calcPolarPoint(Easting, Northing, a, radi, e, north, scaleMode);
        emit(e, north);
        ++n;
        // Progress is the fraction of the span covered; a zero span reports done.
        pump.at(span > 0 ? (a - startbrg) / span : 1);
        if (atEnd) break;
        const double next = a + brgInt;
        // As in CalcPointsAlongLine, the end bearing is taken exactly once, and a step too small
        // to move the angle ends the walk.
        if (next >= endbrg || !(next > a)) {
            a = endbrg;
            atEnd = true;
        } else {
            a = next;
        }
    }
    return n;
}
