#pragma once
// The small routines the DXF readers share: the layer table's find-or-add and
// linetype lookup, the point at an angle and distance, the drawing units, the
// arbitrary axis algorithm that turns object coordinates into world
// coordinates, colour numbers to RGB, the block file name filter and the data
// folder that holds block files. Only the data folder is remembered (reset
// with the program's state).
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace Lib_Autocad {

// The caller's layer table: entries 1 to count of four parallel lists
// (entry 0 unused).
struct LayerTable {
    std::vector<std::string> names{""};
    std::vector<int16_t> flags{0};
    std::vector<std::string> linetypes{""};
    std::vector<int32_t> colours{0};
    int32_t count = 0;
};

// The index of the layer named exactly `name`, appending it (flags 0,
// "CONTINUOUS", black) when new. Names beginning with "$" or "*" and
// "bylayer" / "byblock" in any case are never added: index is left as it was.
void FindOrAddLayer(const std::string& name, LayerTable& layers, int32_t& index);
// True and the linetype of the first layer named exactly `name`; false
// leaves `linetype` unchanged.
bool GetLayerLinetype(const std::string& name, const LayerTable& layers, std::string& linetype);

// The point at `distance` from (x0, y0) at `angle` radians counter-clockwise
// from +X, the distance multiplied by the job's scale factor (mode 1), the
// string scale factor (mode 2) or 1 (any other mode), and by `scale`.
void PolarOffset(double x0, double y0, double angle, double distance, double& x, double& y, int16_t scaleMode,
                 double scale);

// The name and factor of a drawing-units code ($INSUNITS), exactly as the
// block readers apply them; "Unitless" and 1 for any code not listed.
std::string InsUnitsName(int32_t code, double& factor);

struct Vector {
    double x = 0, y = 0, z = 0;
    bool operator==(const Vector&) const = default;
};
// (row, column), both 0 to 3.
using Matrix = std::array<std::array<double, 4>, 4>;

Vector CrossProduct(const Vector& a, const Vector& b);
// Length 1, or the zero vector for the zero vector.
Vector NormaliseVector(const Vector& v);
bool VectorsEqual(const Vector& a, const Vector& b);
void SetIdentityMatrix(Matrix& m);
// The identity with the axes as columns 0, 1 and 2 of rows 0 to 2.
void SetAxisMatrix(const Vector& xAxis, const Vector& yAxis, const Vector& zAxis, Matrix& m);
// The object coordinate system of extrusion direction N (N kept as given).
void ArbitraryAxisMatrix(const Vector& N, Matrix& m);
Vector TransformPoint(const Matrix& m, const Vector& p);

// The RGB value (red in the low byte) of a colour number; black for numbers
// outside 0 to 255 and for 7.
int32_t AciToRgb(int16_t index);

// The name lower-cased, keeping only letters, digits and _^$~!#%&-{}()@'`.
std::string FilterBlockName(const std::string& name);

// The folder of block files, ending in "/": "VOR Ozizuzi" in the user's
// application data folder, made when missing; empty when it cannot be had.
std::string GetDataFolder();

}  // namespace Lib_Autocad
