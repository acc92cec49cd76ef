#include "ModelUtils.h"

#include "NearestPointSearch.h"

namespace ModelUtils {

int16_t findNearestModelPoint(double x, double y, const kvr::PagedArray<double>& X, const kvr::PagedArray<double>& Y,
                              const kvr::PagedArray<double>& Z, int32_t count, int16_t needsLevel, int32_t& result) {
    return kvr::detail::findNearestPoint(x, y, X, Y, Z, count, needsLevel, result);
}

}  // namespace ModelUtils
