#pragma once
// The plan geometry of DXF curves as runs of points: arcs and ellipses split
// into segments by the sweep, splines through their fit points or along the
// B-spline of their control points, and the extrusion transform that turns
// object coordinates into world coordinates. Every run is bounded.
#include <cstdint>
#include <vector>

#include "Lib_Autocad.h"

namespace kvr::dxf {

struct PlanPoint {
    double x = 0, y = 0;
};

// The object coordinate system of an entity's extrusion direction (groups
// 210, 220, 230). Directions (0, 0, 1) and (0, 0, 0) leave points as they are;
// any other maps object coordinates to world coordinates once, so (0, 0, -1)
// mirrors X.
class ExtrusionTransform {
public:
    ExtrusionTransform() = default;
    ExtrusionTransform(double ex, double ey, double ez);
    bool active() const { return active_; }
    // The direction's Z is negative: curves run clockwise in plan.
    bool mirrored() const { return mirrored_; }
    // (x, y) at level z of the object system, replaced by its world X and Y.
    void apply(double& x, double& y, double z = 0) const {
        if (active_) applyActive(x, y, z);
    }

private:
    void applyActive(double& x, double& y, double z) const;
    bool active_ = false;
    bool mirrored_ = false;
    Lib_Autocad::Matrix m_{};
};

// An arc of the object system: centre, radius and the start and end angles in
// degrees counter-clockwise from +X, swept counter-clockwise from start to
// end. The sweep taken into 0 to 360 degrees; `segmentsPerTurn` per full turn,
// at least 25; n + 1 points, each through the transform. Equal angles, a
// radius of 0 or numbers that are not finite give none.
std::vector<PlanPoint> arcPoints(double cx, double cy, double radius, double startDegrees, double endDegrees,
                                 int32_t segmentsPerTurn, const ExtrusionTransform& transform);
// The same points into `out` (emptied first), whose room is used again.
void arcPoints(double cx, double cy, double radius, double startDegrees, double endDegrees, int32_t segmentsPerTurn,
               const ExtrusionTransform& transform, std::vector<PlanPoint>& out);

// The steps of those points: n segments (no points when below 0), the cosine
// and sine of the start and of one step. Each point is the one before turned
// by the step: two products instead of a sine and a cosine per point (the
// drift over a full turn stays far below the single precision the entries
// keep).
struct ArcSteps {
    int32_t n = -1;
    double cosStart = 0, sinStart = 0, cosStep = 0, sinStep = 0;
};
ArcSteps arcSteps(double cx, double cy, double radius, double startDegrees, double endDegrees,
                  int32_t segmentsPerTurn);
// The point of cosine c and sine s on the arc, through the transform.
inline void arcPoint(double cx, double cy, double radius, double c, double s, const ExtrusionTransform& transform,
                     double& x, double& y) {
    x = cx + c * radius, y = cy + s * radius;
    transform.apply(x, y);
}
// The cosine and sine of one point turned into the next one's.
inline void arcTurn(const ArcSteps& steps, double& c, double& s) {
    const double nextC = c * steps.cosStep - s * steps.sinStep;
    s = s * steps.cosStep + c * steps.sinStep;
    c = nextC;
}
// Hands the n + 1 points of `steps` in order to `onPoint(x, y, k)`.
template <class OnPoint>
void forEachArcPoint(double cx, double cy, double radius, const ArcSteps& steps, const ExtrusionTransform& transform,
                     OnPoint&& onPoint) {
    double c = steps.cosStart, s = steps.sinStart;
    for (int32_t k = 0; k <= steps.n; ++k) {
        double x, y;
        arcPoint(cx, cy, radius, c, s, transform, x, y);
        onPoint(x, y, k);
        arcTurn(steps, c, s);
    }
}

// An ellipse in world plan: centre, the end of its major axis relative to the
// centre, the minor-to-major ratio (0 taken as 1) and the start and end
// parameters in radians, run counter-clockwise about the extrusion direction
// (clockwise in plan when `clockwise`); an end at or before the start runs on
// a full turn, so equal parameters give the whole ellipse. The outline is
// built along +X and turned onto the major axis by ROTATEXYAROUNDAB.
std::vector<PlanPoint> ellipsePoints(double cx, double cy, double majorX, double majorY, double ratio,
                                     double startParameter, double endParameter, int32_t segmentsPerTurn,
                                     bool clockwise);

// A spline's definition as its groups give it: control points (10, 20, 30),
// fit points (11, 21, 31), knots (40), weights (41) and the degree (71).
struct SplineDefinition {
    struct Point {
        double x = 0, y = 0, z = 0;
    };
    std::vector<Point> control, fit;
    std::vector<double> knots, weights;
    int32_t degree = 3;
};

// The spline's plan curve: through the fit points (four or more) by
// SPLINE.calcSplineCoords; otherwise along the B-spline of the control points
// (its knots and weights when they match the points, else clamped uniform
// knots and equal weights). Empty when neither gives a curve.
std::vector<PlanPoint> splinePoints(const SplineDefinition& spline);

}  // namespace kvr::dxf
