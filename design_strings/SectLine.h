#pragma once
// Plane geometry between a section line (a point and a bearing) and the
// elements of a horizontal alignment given by their values (origin chainage,
// point and bearing, radius, transition parameter): crossings with a segment
// and with an arc, the chainage and offset of a point, and the point at a
// chainage. Nothing here reads the string table.
#include <cstdint>
#include <optional>

namespace SectLine {

// Where the infinite line crosses the segment S1-S2 (plain plan units).
// missed is true when the crossing lies off the segment by more than 0.0005
// on any side, or the lines are parallel and do not coincide (a coinciding
// segment gives its start point).
void intersectLineWithSegment(double lineE, double lineN, double lineBearing, double s1E, double s1N, double s2E,
                              double s2N, double& crossE, double& crossN, bool& missed);

// The crossings of the line with the arc that starts at the given point and
// bearing, about the centre with the signed radius. A section length and an
// arc length, when given, drop candidates behind the line's point or beyond
// the length, and beyond the arc's end. Returns 0, 1 or 2; with 2 the first
// crossing is the nearer along the line.
struct Crossing {
    double easting = 0, northing = 0, distance = 0, chainage = 0;
};
int intersectLineWithElement(double lineE, double lineN, double lineBearing, std::optional<double> sectionLength,
                             double arcE, double arcN, double arcBearing, std::optional<double> arcLength,
                             double centreE, double centreN, double radius, Crossing& first, Crossing& second);

// Chainage and offset of the point against the element, with the signed
// radius and the tangent bearing there; found is false only when a
// transition search ran out of iterations.
void chainageOffsetOnElement(double originChainage, double originE, double originN, double originBearing,
                             double radius, double transition, double pointE, double pointN, double radiusBefore,
                             double radiusAfter, double& chainage, double& offset, double& radiusOut,
                             double& bearing, bool& found);

// The point, tangent bearing and signed radius at the chainage on the element.
void pointOnElement(double chainage, double originChainage, double originE, double originN, double originBearing,
                    std::optional<double> radiusBefore, double radius, double radiusAfter, double transition,
                    double& easting, double& northing, double& bearing, double& radiusOut, bool& ok);

// The two points where the bearing line meets the circle; false when it misses.
bool intersectBearingLineCircle(double lineE, double lineN, double bearing, double centreE, double centreN,
                                double radius, double& e1, double& n1, double& e2, double& n2);
bool intersectSlopedLineCircle(double slope, double intercept, double centreE, double centreN, double radius,
                               double& e1, double& n1, double& e2, double& n2);
bool intersectVerticalLineCircle(double lineE, double centreE, double centreN, double radius, double& n1,
                                 double& n2);

// The segment-end allowance.
inline constexpr double SegmentEndTolerance = 0.0005;

}  // namespace SectLine
