#pragma once
// The differences of a model's points to the background model, by kind and
// point number, that the plan drawing of survey points tests against the
// point table's tolerances. Kinds: 0 height, 1 horizontal distance to the
// nearest background point, 2 its 3D distance, 3 its easting difference, 4
// its northing difference, 5 its level difference, 6 perpendicular height.
// A value of magnitude 1E+20 or more means no difference. Nothing fills the
// table yet (every kind empty); each test starts from that.
#include <array>
#include <vector>

inline constexpr int BackgroundDifferenceKinds = 7;
inline constexpr double NoBackgroundDifference = 1E+20;

// BackgroundDifferences[kind][point number]; reading past a kind's end is a
// subscript error.
extern std::array<std::vector<double>, BackgroundDifferenceKinds> BackgroundDifferences;
