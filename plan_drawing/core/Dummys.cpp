#include "Dummys.h"

#include <cmath>

#include "geomcalc.h"

namespace Dummys {

bool isLevelKnown(const kvr::PagedArray<double>& Z, int32_t n) {
    const double z = Z.at(n);
    if (!std::isfinite(z)) return false;
    return geomcalc::FNEQUALS2(z, -999.0, 0.0001) == 0;
}

}  // namespace Dummys
