#pragma once
// Plane survey computations shared by most of the program: bearing and
// distance between points, the polar point (with the job's scale factors),
// intersections of bearing lines and of segments, the circle through three
// points, a triangle's centroid, a safe square root and arc cosine, the
// difference of two angles and the text form of a bearing in the job's unit.
//
// Bearings are whole-circle bearings in radians clockwise from north; a point
// at bearing b and distance d from (E0, N0) is (E0 + d sin b, N0 + d cos b).
// Exact comparisons use the program's own angle constants below. Scale mode
// 1 uses ScaleFactor, 2 StringScaleFactor, anything else 1; a factor of 0
// counts as 1. Truth values are 16-bit, -1 true and 0 false.
#include <cstdint>
#include <numbers>
#include <string>

namespace MATHSLIB {

inline constexpr double PI = std::numbers::pi;
inline constexpr double PI_2 = std::numbers::pi / 2;
inline constexpr double PI3_2 = 3 * std::numbers::pi / 2;
inline constexpr double TWO_PI = 2 * std::numbers::pi;
inline constexpr double DegreesPerRadian = 180 / std::numbers::pi;
inline constexpr double GradsPerRadian = 63.6619772367582;

// The factor of a scale mode.
double scaleFactorOf(int16_t scaleMode);

// Bearing from point 1 to point 2 (pi/2 for two equal points) and the ground
// distance (grid distance divided by the factor of the scale mode).
void calcBearingDistance(double E1, double N1, double E2, double N2, double& bearing, double& distance,
                         int16_t scaleMode);
// The point at that bearing and ground distance; the four cardinal bearings
// give exact offsets.
void calcPolarPoint(double E0, double N0, double bearing, double distance, double& E, double& N, int16_t scaleMode);
// The crossing of the two bearing lines; false (with E and N set to 1e20) for
// parallel lines or a crossing more than 100 km from point 1 on either axis.
int16_t calcBearingIntersection(double E1, double N1, double bearing1, double E2, double N2, double bearing2,
                                double& E, double& N);
// The crossing (X, Y) of the lines through the two segments; the hit flag is
// true when it lies in both segments' boxes. Parallel lines leave X, Y at
// (x1, y1) with the hit flag false.
void intersectSegments(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4,
                       double& X, double& Y, int16_t& hit);
// Centre and radius of the circle through the three points. False, with the
// outputs untouched, for points within 0.0001 of one line or two points
// within 0.001 of each other.
int16_t calcCircleCentre(double x1, double y1, double x2, double y2, double x3, double y3, double& cx, double& cy,
                         double& radius);
void triangleCentroid(double x1, double y1, double x2, double y2, double x3, double y3, double& x, double& y);
double calcPlanDistance(double x1, double y1, double x2, double y2);
// Square root; 0 for an absolute value below 1e-14; any other negative value
// raises error 5.
double safeSqr(double value);
// Arc cosine, 0 to pi; a value beyond -1 to 1 raises error 5.
double arcCos(double value);
// The smaller angle between a and b, 0 to pi.
double angleDifference(double a, double b);
// Angle anticlockwise from east in whole degrees, returned in radians.
double bearingToMathAngle(double bearing);
// The bearing as text in the job's angle unit (BearingFormat): radians
// "0.0000000", grads "0.00000", or degrees, minutes and seconds as "DDD'MM'"
// and the seconds in the given format (for example "00.0"). The degree sign
// (character 176) replaces the first "'" when degreeSign is true; a double
// quote follows the seconds when secondsMark is true. A bearing of a full
// circle reads as 000'00'00.0.
std::string formatBearing(double bearing, int16_t degreeSign, int16_t secondsMark, const std::string& secondsFormat);

}  // namespace MATHSLIB
