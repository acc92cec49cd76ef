#pragma once
// Plan geometry of horizontal alignment elements (straights, circular arcs
// and transition spirals): the point at a chainage and offset along an
// element, the chainage and offset of a point against an element, and the
// crossing of two bearing lines.
//
// Bearings are whole-circle bearings in radians clockwise from north; the
// point at distance d and bearing b from (X0, Y0) is (X0 + d sin b,
// Y0 + d cos b). Offsets are positive to the right of increasing chainage.
// An element is given by ch0 (chainage at its start), its start point X0, Y0,
// its start bearing b0, R (0 for a straight; positive turning right, negative
// turning left), R1 (a spiral's turning direction by its sign; arcs and
// straights pass R again) and RL (a spiral's radius times length, its sign
// ignored; 0 for straights and arcs). Straight: R = RL = 0; arc: RL = 0,
// R != 0; spiral: RL != 0.
//
// The routines work with the 15-digit angle constants below, not the
// full-precision ones, so their results match the program's stored values.
namespace Algi {

inline constexpr double Pi = 3.14159265358979;
inline constexpr double HalfPi = Pi / 2;
inline constexpr double TwoPi = 6.28318530717958;

// The radius given a spiral's point at its very start.
inline constexpr double StraightRadius = 1E15;

// Chainage and offset of (X, Y) against the element, with the element's
// radius and tangent bearing there. An arc's chainage wraps within one turn
// from its start, so a point just behind the start lies almost a full turn on.
// A spiral's chainage is found by iteration (at most a limit of passes set by
// |RL|).
void PointToChainageOffset(double ch0, double X0, double Y0, double b0, double R, double R1, double RL, double X,
                           double Y, double& chainage, double& offset, double& radius, double& bearing);

// The point at the chainage and offset on the element, the radius there (a
// straight leaves `radius` as the caller set it) and the tangent bearing.
void SpiralPointAtDistance(double chainage, double offset, double ch0, double X0, double Y0, double b0, double R,
                           double R1, double RL, double& X, double& Y, double& radius, double& bearing);

// The crossing of the line through (X1, Y1) on bearing b1 with the line
// through (X2, Y2) on bearing b2. False, with X and Y set to 1E+20, for
// parallel lines (equal tangents, which includes opposite bearings).
bool IntersectBearings(double X1, double Y1, double b1, double X2, double Y2, double b2, double& X, double& Y);

}  // namespace Algi
