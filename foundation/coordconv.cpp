#include "coordconv.h"

#include <algorithm>
#include <initializer_list>

namespace coordconv {

void CONVERTCOORDSTO32BIT(const kvr::PagedArray<double>& pagedX, const kvr::PagedArray<double>& pagedY,
                          const kvr::PagedArray<double>& pagedZ, kvr::FlatArray<double>& flatX,
                          kvr::FlatArray<double>& flatY, kvr::FlatArray<double>& flatZ, int32_t count) {
    if (count < 0) return;
    // Touch the last element of each array first, so that a short array fails
    // before any copying.
    for (const auto* a : {&pagedX, &pagedY, &pagedZ}) (void)a->at(count);
    for (const auto* a : {&flatX, &flatY, &flatZ}) (void)a->at(count);
    // Element n of a paged array is entry n of its storage.
    const size_t n = static_cast<size_t>(count) + 1;
    std::copy_n(pagedX.data(), n, flatX.data());
    std::copy_n(pagedY.data(), n, flatY.data());
    std::copy_n(pagedZ.data(), n, flatZ.data());
}

}  // namespace coordconv
