#include "SpriteHelper.h"

#include <cmath>

namespace SpriteHelper {

D3DVECTOR sphericalToVector(float r, float theta, float phi) {
    // The products are taken in double and stored in single precision.
    const double rd = r, t = theta, p = phi;
    D3DVECTOR v;
    v.x = static_cast<float>(rd * std::cos(t) * std::sin(p));
    v.y = static_cast<float>(rd * std::sin(t) * std::sin(p));
    v.z = static_cast<float>(rd * std::cos(p));
    return v;
}

}  // namespace SpriteHelper
