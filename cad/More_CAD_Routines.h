#pragma once
// Curve helpers of the CAD conversion: the polar point and its inverse in
// mathematical angles (radians anticlockwise from +X, with exact answers at
// the four axis angles of the program's 15-digit pi), the step length of an
// entity size in a point-spacing table, the points of one bulged polyline
// segment, and the feature label of a CAD entity record.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class Mod_DWG;

namespace kvr::ui {
class KVR_Progometer;
}

namespace More_CAD_Routines {

inline constexpr double Pi = 3.14159265358979;
inline constexpr double HalfPi = 1.570796326794895;
inline constexpr double ThreeHalfPi = 4.712388980384685;
inline constexpr double TwoPi = 6.28318530717958;

// One entry of a point-spacing table: an entity of size s with
// from <= s < to is divided into steps of `step`.
struct ArcRange {
    double from = 0, to = 0, step = 0;
};
using ArcRangeTable = std::vector<ArcRange>;

// A point of the bulge expansion's list (slot 0 unused).
struct ArcPoint {
    double x = 0, y = 0, z = 0;
};

// The point at the mathematical angle and distance from (x0, y0).
void PolarPoint(double x0, double y0, double angle, double dist, double& outX, double& outY);
// The mathematical angle (0 <= angle < 2 pi; pi/2 for two equal points) and
// the plan distance from point 1 to point 2.
void AngleDistance(double x1, double y1, double x2, double y2, double& outAngle, double& outDist);
// The step of the first entry whose range holds `size` (the upper bound
// excluded); 10 for no table or no match.
double ArcStepForSize(const ArcRangeTable* table, double size);

// The most points one arc segment is divided into; a finer spacing is
// widened to this count (a bulge of 1e9 is a circle of enormous radius).
inline constexpr int32_t MaxArcSegmentSteps = 10000;

// Appends to points (1 to count, grown as needed) the points of the segment
// from point 1 to point 2 with the bulge (positive: the arc runs
// anticlockwise from point 1 to point 2), from point 1 to point 2, both
// ends included, at level 0, spaced by the table's step for the arc's size.
// An arc whose middle rises 0.001 or less above its chord, a bulge that is
// not a finite number, three points that give no circle or a step that is
// not positive give the two end points only. Work is in coordinate units:
// the job's scale factor does not enter. With a progress indicator the
// circle walk lets window events run through it.
void BulgeSegmentPoints(double x1, double y1, double x2, double y2, double bulge, const ArcRangeTable* table,
                        std::vector<ArcPoint>& points, int32_t& count, kvr::ui::KVR_Progometer* progress = nullptr);

// The entity's feature label by its ImportFeatureLabel: 0 "CAD_" + kind (or
// its KeyType when kind is empty) + "_" + Handle, 1 Handle, 2 its layer
// name, 3 its linetype, else empty; blanks become "_".
std::string FeatureLabel(const Mod_DWG& entity, const std::string& kind);
// The same label written over `label`, whose room is kept.
void FeatureLabelInto(const Mod_DWG& entity, std::string_view kind, std::string& label);

}  // namespace More_CAD_Routines
