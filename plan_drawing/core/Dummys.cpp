#include "Dummys.h"

#include <cmath>

namespace Dummys {

bool isLevelKnown(const kvr::PagedArray<double>& Z, int32_t n) {
    const double z = Z.at(n);
    if (!std::isfinite(z)) return false;
    // PENDING-GEOM: FNEQUALS2(z, -999, 0.0001)
    return !(std::abs(z - (-999.0)) <= 0.0001);
}

}  // namespace Dummys
