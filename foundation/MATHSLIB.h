#pragma once
// Plane survey computations shared across the program: bearing and distance
// between two points, the point at a bearing and distance (with the job's
// scale factors), intersections of bearing lines and of segments, the circle
// through three points, and the text form of a bearing in the job's angle
// unit. x is the Easting and y the Northing; bearings are whole-circle
// bearings in radians clockwise from north.
//
// The angle constants are the program's own fifteen-digit values, and the
// cardinal bearings are compared with them exactly, so that bearings computed
// here and bearings typed in give exact offsets.
#include <cstdint>
#include <string>

namespace MATHSLIB {

inline constexpr double PI = 3.14159265358979;
inline constexpr double HALF_PI = 1.570796326794895;
inline constexpr double THREE_HALF_PI = 4.712388980384685;
inline constexpr double TWO_PI = 6.28318530717958;
inline constexpr double DEGREES_PER_RADIAN = 57.29577951308238;
inline constexpr double GRADS_PER_RADIAN = 63.6619772367582;

// Scale modes: 1 the job's ScaleFactor, 2 its StringScaleFactor, else 1.
// A factor of exactly 0 counts as 1.
double scaleFactorFor(int16_t scaleMode);

// Bearing from point 1 to point 2 and the ground distance (plane distance
// divided by the mode's factor). Equal points give pi/2 and 0.
void calcBearingDistance(double E1, double N1, double E2, double N2, double& bearing, double& distance,
                         int16_t scaleMode);

// The point at a bearing and ground distance from (E0, N0); the four cardinal
// bearings give exact offsets.
void calcPolarPoint(double E0, double N0, double bearing, double distance, double& E, double& N, int16_t scaleMode);

// Crossing of the line through point 1 with bearing 1 and the line through
// point 2 with bearing 2. False (and E = N = 1e20) for parallel lines, two
// east-west lines, or a crossing more than 100 km from point 1 along either
// axis.
bool calcBearingIntersection(double E1, double N1, double bearing1, double E2, double N2, double bearing2,
                             double& E, double& N);

// Crossing (X, Y) of the lines through segments A (1-2) and B (3-4); hit is
// true when it lies on both segments. Parallel lines leave X, Y at (x1, y1)
// and hit false.
void intersectSegments(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4,
                       double& X, double& Y, bool& hit);

// Centre and radius of the circle through three points; false, outputs
// untouched, when the points are (nearly) on a line or two lie within 1 mm.
bool calcCircleCentre(double x1, double y1, double x2, double y2, double x3, double y3, double& cx, double& cy,
                      double& radius);

void triangleCentroid(double x1, double y1, double x2, double y2, double x3, double y3, double& x, double& y);

double calcPlanDistance(double x1, double y1, double x2, double y2);

// Square root that takes values within 1e-14 of zero as zero; any other
// negative value raises the invalid-argument error (5).
double safeSqr(double value);

// Arc cosine, 0 to pi; values within 1e-9 of +-1 give 0 and pi exactly.
double arcCos(double value);

// The smaller angle between a and b, 0 to pi.
double angleDifference(double a, double b);

// Angle anticlockwise from east in whole degrees, returned in radians.
double bearingToMathAngle(double bearing);

// The bearing as text in the job's angle unit (BearingFormat): radians
// "0.0000000", grads "0.00000", or degrees, minutes and seconds as DDD'MM'
// then the seconds in secondsFormat (for example "00.0"). A bearing that
// rounds up to a full circle reads 000'00'00.0. The degree sign replaces the
// first mark when asked for; the seconds mark (") follows when asked for.
std::string formatBearing(double bearing, bool degreeSign, bool secondsMark, const std::string& secondsFormat);

}  // namespace MATHSLIB
