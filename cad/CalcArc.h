#pragma once
// Points at a fixed step along a circular arc, for the CAD reader and the
// arc converter.
#include <cstdint>
#include <vector>

namespace Lib_DWGImport {

// The most points one arc gives; a finer step stops there.
inline constexpr int32_t MaxCalcArcPoints = 1'000'000;

// The points of the arc from (sX, sY) to (eX, eY) about (cX, cY) of the
// radius, clockwise or anticlockwise, at the distances 0, step, 2 step, ...
// along it from the start point (distances summed step by step) while the
// distance exceeds neither `length` nor the arc's own length (radius times
// the swept angle from the bearings of the ends). X and Y are reset to slots
// 0 to 100 and hold the points from slot 1 (growing by 100); count is their
// number. Both lengths 0 give no point. A step of 0 or less, or one that is
// not a number, gives the start and end points only.
void Calc_Arc(double sX, double sY, double eX, double eY, double cX, double cY, double step, double radius,
              bool clockwise, double length, std::vector<double>& X, std::vector<double>& Y, int32_t& count);

}  // namespace Lib_DWGImport
