#pragma once
// The block inserts that hold a CAD entity: a stack of insert transforms
// (slot 0 unused, slot 1 the outermost insert, slot `count` the innermost)
// that moves an entity's block coordinates, radii and texts into world
// coordinates.
#include <cstdint>
#include <vector>

#include "DWG_Block.h"

namespace Lib_DWGImport {

using ::DWG_Block;
using InsertStack = InsertTransformStack;

inline constexpr double CadPi = 3.14159265358979;
inline constexpr double CadTwoPi = 6.28318530717958;
inline constexpr double CadDegreesToRadians = 0.017453292519943278;

// The point and radius through the stack, innermost insert first: for each
// insert a zero scale is written back as 1, the radius is scaled by X (when
// X is not 1, else by Y), the point scaled and moved to the insertion point
// and, for a turned insert, turned about it (angle in single precision; a
// clockwise insert turns by Angle + pi). With count 0 or less the results
// are the inputs. A negative result radius marks a mirrored insert. Slots
// past the end of the stack are not read.
void ScaleAndRotate(InsertStack& transforms, int32_t count, double x, double y, double radius, double& outX,
                    double& outY, double& outRadius);

// A text's position, height and rotation through the stack, innermost
// insert first: scales as ScaleAndRotate (zero scales written back as 1),
// the rotation plus each insert's angle kept in 0..2 pi, the position
// turned by the angle (the clockwise flag plays no part). The rotation ends
// in 0..2 pi also with an empty stack.
void ScaleText(InsertStack& transforms, int32_t count, double x, double y, double height, double rotation,
               double& outX, double& outY, double& outHeight, double& outRotation);

// `angle` brought into 0..2 pi by whole turns (2 pi stays 2 pi). A value
// that is not finite is returned unchanged.
double wrapTwoPi(double angle);

}  // namespace Lib_DWGImport
