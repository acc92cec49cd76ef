#pragma once
// The sprite routine that the borehole cylinder builder needs: a point given
// in spherical coordinates. The model's sprite and texture routines that share
// this namespace live with the model.
#include "D3DBasicTypes.h"

namespace SpriteHelper {

// (r·cos θ·sin φ, r·sin θ·sin φ, r·cos φ): radius r, azimuth theta and polar
// angle phi in radians. With phi 0 the result is (0, 0, r) whatever theta is.
D3DVECTOR sphericalToVector(float r, float theta, float phi);

}  // namespace SpriteHelper
