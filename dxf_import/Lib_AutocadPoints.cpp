/*
 * Turns DXF entity geometry into CodedPoints runs. Each builder first makes sure the caller's line
 * code is not empty, then may move each point out of its object coordinate system, then appends
 * the points with the unit factor applied. AddCircle samples the circle into vertex lists and
 * passes them to AddLWPline, and the line code change made by orBreak is written back to the
 * caller's variable.
 */
#include "Lib_AutocadPoints.h"

#include <cmath>
#include <cstdio>
#include <numbers>

#include "RtFormat.h"
#include "geomcalc.h"

namespace Lib_Autocad {

namespace {

constexpr double TwoPi = 2 * std::numbers::pi;

// The code is passed by reference, so the caller's variable keeps "BRK" for later entities too.
void orBreak(std::string& lineCode) {
    if (lineCode.empty()) lineCode = "BRK";
}

// An index outside the list reads as 0, so short z or extrusion lists act as zero instead of going
// out of range.
double at(const std::vector<double>& v, int32_t i) { return i >= 0 && size_t(i) < v.size() ? v[size_t(i)] : 0.0; }

}  // namespace

// The tests are exact. (0, 0, 1), (0, 0, -1) and (0, 0, 0) leave points where they are, but a z of
// 0.9999 moves them.
bool ExtrusionTilted(const Vector& d) { return d.x != 0 || d.y != 0 || (d.z != 0 && d.z != 1 && d.z != -1); }

void MoveOutOfObjectSystem(const Vector& direction, double& x, double& y, double z) {
    if (!ExtrusionTilted(direction)) return;
    Matrix m;
    ArbitraryAxisMatrix(direction, m);
    // The transformed z is thrown away; only x and y are written back.
    const Vector w = TransformPoint(m, {x, y, z});
    x = direction.z == -1 ? -w.x : w.x;
    y = w.y;
}

void AddCodedPoint(double x, double y, double /*level*/, CodedPoints& points, double unitFactor,
                   const std::string& code) {
    points.add(code, x * unitFactor, y * unitFactor);
}

std::string widthCode(int16_t justification, double width) {
    if ((justification != 0 && justification != 2) || !(width > 0)) return {};
    // For example, justification 2 and width 1.5 give "/W-1.50". Writing !(width > 0) also turns
    // away a NaN width.
    return (justification == 0 ? "/W" : "/W-") + kvr::rt::Format(width, "0.00");
}

void AddPolylinePoints(const std::vector<double>& vx, const std::vector<double>& vy, const std::vector<double>& vz,
                       int32_t n, std::string& lineCode, CodedPoints& points, const Vector& extrusion,
                       int16_t justification, double width, double unitFactor) {
    orBreak(lineCode);
    // Only the first vertex carries "/ST" and the width part, which marks the start of the run.
    for (int32_t i = 1; i <= n; ++i) {
        std::string code = lineCode;
        if (i == 1) {
            code += "/ST";
            code += widthCode(justification, width);
        }
        double x = at(vx, i), y = at(vy, i);
        MoveOutOfObjectSystem(extrusion, x, y, at(vz, i));
        points.add(std::move(code), x * unitFactor, y * unitFactor);
    }
}

void AddLWPline(int32_t n, std::vector<double>& vx, std::vector<double>& vy, double level, std::string& lineCode,
                CodedPoints& points, const std::vector<double>& ex, const std::vector<double>& ey,
                const std::vector<double>& ez, double rotation, double cx, double cy, double unitFactor) {
    orBreak(lineCode);
    // A level of 0 is passed on as -999, and that value is the z used in the tilt transform.
    if (level == 0) level = -999;
    // Caps the loop at the shorter list. For example, n 10, vx size 8 and vy size 9 give last 7.
    const int32_t last = std::min<int32_t>(n, int32_t(std::min(vx.size(), vy.size())) - 1);
    for (int32_t i = 1; i <= last; ++i) {
        // These are references, so the moved and turned coordinates are written back into the
        // caller's lists.
        double& x = vx[size_t(i)];
        double& y = vy[size_t(i)];
        MoveOutOfObjectSystem({at(ex, i), at(ey, i), at(ez, i)}, x, y, level);
        // The angle is narrowed to float before the turn.
        if (rotation != 0) geomcalc::ROTATEXYAROUNDAB(x, y, float(rotation), cx, cy, x, y);
        points.add(i == 1 ? lineCode + "/ST" : lineCode, x * unitFactor, y * unitFactor);
    }
}

void AddLine(double x1, double y1, double z1, double x2, double y2, double z2, std::string& lineCode,
             CodedPoints& points, const Vector& extrusion, double unitFactor) {
    // A line ending on the symbol's origin is kept; only a line of no length says nothing.
    if (x1 == x2 && y1 == y2) return;
    orBreak(lineCode);
    MoveOutOfObjectSystem(extrusion, x1, y1, z1);
    MoveOutOfObjectSystem(extrusion, x2, y2, z2);
    points.add(lineCode + "/ST", x1 * unitFactor, y1 * unitFactor);
    points.add(lineCode, x2 * unitFactor, y2 * unitFactor);
}

void AddCircle(double cx, double cy, double level, double radius, CodedPoints& points, std::string& lineCode,
               double unitFactor) {
    // Elements 1 to 51 are filled, and element 0 stays unused, as the lists are numbered from 1.
    std::vector<double> vx(52), vy(52);
    const double step = TwoPi / 50;
    for (int k = 0; k <= 50; ++k) {
        double a = k * step;
        // The last step can come out just above 2π through rounding, so it is brought back. Point
        // 51 then lands on point 1, which closes the ring.
        if (a > TwoPi) a -= TwoPi;
        PolarOffset(cx, cy, a, radius, vx[size_t(k + 1)], vy[size_t(k + 1)], 0, 1.0);
    }
    // An all-zero extrusion is never tilted, and rotation 0 is skipped, so the points pass through
    // unmoved.
    const std::vector<double> flat(52, 0.0);
    AddLWPline(51, vx, vy, level == 0 ? -999 : level, lineCode, points, flat, flat, flat, 0, cx, cy, unitFactor);
}

}  // namespace Lib_Autocad
