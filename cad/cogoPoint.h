#pragma once
// Survey points carrying the coordinate geometry of the CAD subsystem: the
// relation of two points (and of a third to their line or arc), a point from
// a bearing and distance, points at a distance and offset along a line or
// arc, the two points at given distances from two known points, and the
// points of a circle between two bearings.
//
// Bearings are whole-circle bearings in radians clockwise from north, in
// 0 to 2 pi; distances are plan distances in scale mode 1 (the job's scale
// factor) unless a call says otherwise. Offsets are positive to the right of
// the direction of travel. Radii are signed: positive for an arc that curves
// right (clockwise) from the first point to the second, negative for one
// that curves left, 0 for a straight line. An altitude of -999 means none.
//
// An arc needs a radius of at least half its chord: a smaller one is
// refused (no point, no collection, calculate answering false).
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kvr::ui {
class KVR_Progometer;
}

class cogoPoint;

// What COGOInfo.calculate finds between a base point, a second point and,
// when given, a third point.
struct COGOInfo {
    double brg = 0;             // bearing base to second point
    double HD = 0;              // horizontal distance
    double Sd = 0;              // slope distance
    double htDiff = 0;          // altitude of the second point minus the base's
    double grade = 0;           // htDiff / HD (0 for points that coincide in plan)
    double thirdDist = 0;       // distance of the third point along the line or arc
    double thirdOffs = 0;       // its offset from the line or arc
    double thirdHtDiff = 0;     // its altitude minus the line's altitude there
    double thirdAngleDiff = 0;  // angle from brg to thirdBrg
    double thirdBrg = 0;        // bearing base to third point
    double thirdHD = 0;         // horizontal distance base to third point

    // Fills the record; radi is the signed radius of the base-to-second-point
    // element. False, with the third point's fields as they were, when the
    // radius is under half the chord.
    bool calculate(const cogoPoint& basePnt, const cogoPoint& toPnt, const cogoPoint* thirdPnt, double radi);
};

class cogoPoint {
public:
    std::string PointNumber;
    double Easting = 0;
    double Northing = 0;
    double Altitude = 0;
    std::string Label;

    cogoPoint() = default;
    cogoPoint(double easting, double northing, double altitude = 0)
        : Easting(easting), Northing(northing), Altitude(altitude) {}

    // A record filled by calculate with this point as base.
    COGOInfo InfoTo(const cogoPoint& toPnt, const cogoPoint* thirdPnt, double radi) const;
    // The point at toInfo's bearing and horizontal distance, at this
    // point's altitude plus toInfo's height difference; none without toInfo.
    std::optional<cogoPoint> CoordsFromPolar(const COGOInfo* toInfo) const;
    // The point at distance dist along, and offset offs from, the line or
    // arc from this point to toPnt; its altitude on the straight grade
    // between the two points.
    std::optional<cogoPoint> computeCoords(const cogoPoint* toPnt, double radi, double dist, double offs) const;
    // Points from startDist to endDist every `inter`, the offset running
    // from startOffs to endOffs, labelled Label (the first Label + "/ST").
    // An endDist of 0 becomes the element's length, ends given the wrong way
    // round are exchanged and an interval of 0 becomes the whole length; the
    // three are written back. An interval that is still not positive gives
    // the start point alone. None without toPnt, for a refused radius, for
    // distances that are not finite numbers or past MaxAlongPoints points.
    std::optional<std::vector<cogoPoint>> CalcPointsAlongLine(const cogoPoint* toPnt, double& startDist,
                                                              double& inter, double& endDist, double startOffs,
                                                              double endOffs, double radi,
                                                              const std::string& Label) const;
    // The points at dist1 from this point and dist2 from toPnt: Res1 right of
    // the line from this point to toPnt, Res2 left of it (the same point
    // twice where the circles touch). False, the results untouched, when the
    // circles do not meet.
    bool calcDistIntersect(const cogoPoint* toPnt, double dist1, double dist2, cogoPoint& Res1,
                           cogoPoint& Res2) const;
    // With this point as centre, the points of the circle of radius radi
    // from bearing startbrg clockwise to endbrg every brgInt, the last one
    // exactly at endbrg (endbrg equal to startbrg: a full circle stopping one
    // step short; endbrg is written back as walked). Empty for a radius or
    // step of 0, a step that is not a positive number, bearings that are not
    // finite or more than MaxCirclePoints points. The radius is a distance of
    // the scale mode given (1, as the other calls, by default; 0 coordinate
    // units). With a progress indicator the walk lets window events run
    // through it as it advances; a walk started while another walk lets
    // events run does not let them run again.
    std::vector<cogoPoint> calcCircle(double startbrg, double& endbrg, double brgInt, double radi,
                                      kvr::ui::KVR_Progometer* progress = nullptr, int16_t scaleMode = 1) const;

    // calcCircle's walk handing each point's easting and northing to `emit`
    // instead of making points; the number of points.
    size_t walkCircle(double startbrg, double& endbrg, double brgInt, double radi,
                      const std::function<void(double, double)>& emit, kvr::ui::KVR_Progometer* progress = nullptr,
                      int16_t scaleMode = 1) const;

    static constexpr size_t MaxCirclePoints = 10'000'000;
    static constexpr size_t MaxAlongPoints = 1'000'000;

private:
    static bool AngleFromSides(double a, double b, double c, double& angle);
};
