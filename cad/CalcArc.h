#pragma once
// Points at a fixed step along a circular arc, for the CAD reader and the
// arc converter.
#include <cmath>
#include <cstdint>
#include <vector>

#include "MATHSLIB.h"

namespace Lib_DWGImport {

// The most points one arc gives; a finer step stops there.
inline constexpr int32_t MaxCalcArcPoints = 1'000'000;

// The points of the arc from (sX, sY) to (eX, eY) about (cX, cY) of the
// radius, clockwise or anticlockwise, at the distances 0, step, 2 step, ...
// along it from the start point (distances summed step by step) while the
// distance exceeds neither `length` nor the arc's own length (radius times
// the swept angle from the bearings of the ends). Both lengths 0 give no
// point. A step of 0 or less, or one that is not a number, gives the start
// and end points only. Their number is known before any is made, and each
// is made where the caller wants it.
class ArcWalk {
public:
    ArcWalk(double sX, double sY, double eX, double eY, double cX, double cY, double step, double radius,
            bool clockwise, double length);
    // The number of points.
    int32_t count() const { return count_; }
    // f(i, x, y) for the points i = 1 to count(), in their order.
    template <class F>
    void forEach(F&& f) const {
        if (count_ == 0) return;
        if (ends_) {
            f(1, sX_, sY_);
            f(2, eX_, eY_);
            return;
        }
        double dist = 0;
        for (int32_t i = 1; i <= count_; ++i, dist += step_) {
            double x, y;
            at(dist, x, y);
            f(i, x, y);
        }
    }

private:
    // The point at the distance along the arc from its start: the chord
    // from the start at the tangent bearing turned by half the angle swept,
    // its length twice the radius times the sine of that half angle (exact
    // offsets at the four cardinal bearings).
    void at(double dist, double& x, double& y) const {
        // At the start the chord is a zero and the point the start itself
        // (the sum with a zero of either sign is the other term, unless
        // that is a zero too).
        if (dist == 0 && startExact_) {
            x = sX_, y = sY_;
            return;
        }
        double bearing = t_, chord = dist;
        if (R_ != 0) {
            const double h = dist / (2 * R_);
            bearing = t_ + h;
            chord = 2 * R_ * std::sin(h);
        }
        const double s = std::sin(bearing), c = std::cos(bearing);
        double dE, dN;
        if (bearing == MATHSLIB::PI_2) dE = chord;
        else if (bearing == MATHSLIB::PI3_2) dE = -chord;
        else dE = chord * s;
        if (bearing == 0) dN = chord;
        else if (bearing == MATHSLIB::PI) dN = -chord;
        else dN = chord * c;
        x = sX_ + dE;
        y = sY_ + dN;
    }

    double sX_, sY_, eX_, eY_, step_, R_, t_ = 0;
    int32_t count_ = 0;
    bool ends_ = false;
    // The start point is the point at distance 0 as it stands: its
    // coordinates are not zeros, and the radius and tangent are numbers.
    bool startExact_ = false;
};

// The points of ArcWalk in X and Y from slot 1; count is their number. X
// and Y have slots 0 to 100 at least (growing by 100); the slots past the
// points keep what they held.
void Calc_Arc(double sX, double sY, double eX, double eY, double cX, double cY, double step, double radius,
              bool clockwise, double length, std::vector<double>& X, std::vector<double>& Y, int32_t& count);

}  // namespace Lib_DWGImport
