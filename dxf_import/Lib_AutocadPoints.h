#pragma once
// The coded point lists of a block's conversion into symbol strokes, and the
// builders that append one entity's geometry to them. The first point of a
// run of joined points carries its line code followed by "/ST" (and, for a
// multi-line justified at its top or bottom, "/W" or "/W-" and its scale);
// further points of the run carry the line code alone; a single point has
// an empty code. Every stored X and Y is multiplied by the unit factor.
#include <cstdint>
#include <string>
#include <vector>

#include "Lib_Autocad.h"

namespace Lib_Autocad {

// Points 1 to count (element 0 holds none).
struct CodedPoints {
    std::vector<std::string> codes{""};
    std::vector<double> X{0.0};
    std::vector<double> Y{0.0};
    int32_t count = 0;
    void add(std::string code, double x, double y) {
        codes.push_back(std::move(code));
        X.push_back(x);
        Y.push_back(y);
        ++count;
    }
};

// A direction that moves points: x or y not 0, or z neither 0, 1 nor -1.
bool ExtrusionTilted(const Vector& direction);
// (x, y, z) moved out of the object system of a tilted `direction` (X
// negated when its z is exactly -1); unchanged otherwise.
void MoveOutOfObjectSystem(const Vector& direction, double& x, double& y, double z);

// What a run's first code gains for a multi-line of the justification and
// width: "/W" (justification 0) or "/W-" (2) and the width in the form
// "0.00", always with a full stop; empty for other justifications or a width
// not above 0.
std::string widthCode(int16_t justification, double width);

// One point with the given code.
void AddCodedPoint(double x, double y, double level, CodedPoints& points, double unitFactor, const std::string& code);
// Vertices 1 to n of the lists; the first coded as a run start, with "/W" or
// "/W-" and the width ("0.00") for justification 0 or 2 and a width above 0.
void AddPolylinePoints(const std::vector<double>& vx, const std::vector<double>& vy, const std::vector<double>& vz,
                       int32_t n, std::string& lineCode, CodedPoints& points, const Vector& extrusion,
                       int16_t justification, double width, double unitFactor);
// Vertices 1 to n, each moved by its own extrusion when tilted and turned
// about (cx, cy) by `rotation` radians (written back), as one run.
void AddLWPline(int32_t n, std::vector<double>& vx, std::vector<double>& vy, double level, std::string& lineCode,
                CodedPoints& points, const std::vector<double>& ex, const std::vector<double>& ey,
                const std::vector<double>& ez, double rotation, double cx, double cy, double unitFactor);
// A run of two points; a line of zero length adds nothing.
void AddLine(double x1, double y1, double z1, double x2, double y2, double z2, std::string& lineCode,
             CodedPoints& points, const Vector& extrusion, double unitFactor);
// A run of 51 points round the circle, starting and ending east of the centre.
void AddCircle(double cx, double cy, double level, double radius, CodedPoints& points, std::string& lineCode,
               double unitFactor);

}  // namespace Lib_Autocad
