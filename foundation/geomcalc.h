#pragma once
// Plane geometry functions shared by the whole program (the former
// geomcalc library). Points are (x = Easting, y = Northing), so right and
// anticlockwise are as seen on a plan with north up; bearings are whole-circle
// bearings in radians clockwise from north. Truth values are 16-bit, -1 true
// and 0 false, so that callers can combine them with bitwise and, or and not.
// No function reports a failure except FNASN (error 5 beyond -1 to 1).
//
// Where the functions compare against a tolerance, a difference equal to the
// tolerance counts as within it. Work is done relative to the first point
// given, so survey-size coordinates keep their millimetres.
#include <cstdint>

namespace geomcalc {

inline constexpr int16_t True = -1;
inline constexpr int16_t False = 0;
inline constexpr int16_t truth(bool b) { return b ? True : False; }

// The library's own tolerances: FNEQUALS, and FNONLINE (metres).
inline constexpr double EqualsTolerance = 1e-9;
inline constexpr double OnLineTolerance = 1e-6;
// The slope CALCSLOPEANDINTERCEPT gives a vertical line.
inline constexpr double VerticalSlope = 1e20;

// a = b within EqualsTolerance.
int16_t FNEQUALS(double a, double b);
// abs(a - b) <= tol.
int16_t FNEQUALS2(double a, double b, double tol);
// The two bearings are parallel (equal, or opposite) within tol radians.
int16_t ARELINESPARALLEL(double bearing1, double bearing2, double tol);
// y = slope * x + intercept through both points. For x1 = x2 the slope is
// VerticalSlope (read as vertical: abs(slope) > 1e8) and the intercept 0.
void CALCSLOPEANDINTERCEPT(double x1, double y1, double x2, double y2, double& slope, double& intercept);
// Distance in space.
double FN3DDISTANCE(double x1, double y1, double z1, double x2, double y2, double z2);
// Arc sine in radians; an argument outside -1 to 1 (or NaN) raises error 5.
double FNASN(double s);
// a - b folded into 0 <= result < 2 pi (so FNANGLE(a, 0) reduces a to one turn).
double FNANGLE(double a, double b);
// What `while (a > turn) a -= turn;` leaves (with `orEqual`, the loop on
// a >= turn), in constant time however large a is: the first turn comes off
// by subtraction as the loop takes it, further ones by fmod. A non-finite
// angle comes back unchanged (the loop would never end on one).
double turnsDown(double a, double turn = 6.28318530717958, bool orEqual = false);
// What `while (a < 0) a += turn;` leaves, in constant time; a non-finite
// angle comes back unchanged.
double turnsUp(double a, double turn = 6.28318530717958);
// The angle at B from arm BA to arm BC, measured anticlockwise, 0 to 2 pi.
double FNLINEANGLE(double xa, double ya, double xb, double yb, double xc, double yc);
// Signed distance of P from the line AB: positive left of A->B, negative
// right of it. For A = B, the distance from A.
double FNPERPENDICULAR(double xa, double ya, double xb, double yb, double xp, double yp);
// P lies strictly right of the directed line A->B.
int16_t FNRIGHTOF(double xa, double ya, double xb, double yb, double xp, double yp);
// P in the axis-parallel box of corners 1 and 2 (either order), boundary included.
int16_t FNINBOX(double x1, double y1, double x2, double y2, double xp, double yp);
// The same with the box widened by tol on every side.
int16_t FNINBOX2(double x1, double y1, double x2, double y2, double xp, double yp, double tol);
// P inside the quadrilateral 1-2-3-4 (corners in outline order), boundary included.
int16_t FNINBOX3(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4, double xp,
                 double yp);
// P on the segment 1-2 within OnLineTolerance.
int16_t FNONLINE(double x1, double y1, double x2, double y2, double xp, double yp);
// P within tol of the segment 1-2; with wholeLine true (non-zero), within tol
// of the whole line through 1 and 2.
int16_t FNONLINE2(double x1, double y1, double x2, double y2, double xp, double yp, double tol, int16_t wholeLine);
// 0 when P lies within tol of the line 1-2; +1 when it lies right of the
// directed line 1->2 (outside an anticlockwise triangle with that edge); -1
// left of it. When points 1 and 2 coincide: 0 within tol of them, +1
// elsewhere. NaN anywhere gives +1, so that such an edge never holds a point.
int16_t FNONLINE3(double x1, double y1, double x2, double y2, double xp, double yp, double tol);
// y of the line 1-2 at x; y1 for a vertical line.
double FNINTERPOLATEY(double x1, double y1, double x2, double y2, double x);
// Where the level is met on the edge 1-2. Found (-1) when z1 <> z2 and the
// level lies between them (ends included); then (x, y) is the plan position,
// fraction the part of the way from 1 to 2, distance the plan distance from 1,
// and rising -1 when z2 > z1, 0 otherwise. Not found leaves the other outputs
// untouched.
void INTERPOLATEONTOLINE(double x1, double y1, double z1, double x2, double y2, double z2, double level, double& x,
                         double& y, int16_t& found, double& fraction, double& distance, int16_t& rising);
// z = the value at d on the straight line through (d1, z1) and (d2, z2); z1
// when d1 = d2. The sixth argument is neither read nor written.
void INTERPOLATEALONGLINE(double d1, double z1, double d2, double z2, double d, double& unused, double& z);
// True when some part of the segment lies in the box (corners in either
// order, boundary included); (cx1, cy1) and (cx2, cy2) are then the ends of
// the inside part nearer the segment's first and second point (a segment
// wholly inside keeps its own ends), and startClipped / endClipped are 1 when
// that end was moved, else 0. Nothing is written when it returns false; NaN
// or infinite segment ends give false.
int16_t LINEINTERSECTSBOX(double bx1, double by1, double bx2, double by2, double sx1, double sy1, double sx2,
                          double sy2, double& cx1, double& cy1, double& cx2, double& cy2, int32_t& startClipped,
                          int32_t& endClipped);
// True when the triangle lies wholly or partly in the box (corners in either
// order); touching counts.
int16_t TRIANGLEINBOX(double x1, double y1, double x2, double y2, double x3, double y3, double bx1, double by1,
                      double bx2, double by2);
// (x, y) turned about (a, b) by the angle in radians, a positive angle turning
// +X towards +Y (anticlockwise). The outputs may be the inputs' variables.
void ROTATEXYAROUNDAB(double x, double y, float angle, double a, double b, double& xr, double& yr);
// (x, y) turned clockwise about (a, b) by the angle in radians: its bearing
// from the centre grows by the angle.
void ROTATEXYCLOCKWISEAROUNDAB(double x, double y, double angle, double a, double b, double& xr, double& yr);
// The point at that bearing and distance from (x, y). The last two arguments
// are passed as 0 and not used.
void PRC(double x, double y, double bearing, double distance, double& xr, double& yr, int32_t reserved1 = 0,
         int32_t reserved2 = 0);

}  // namespace geomcalc
