#include "Convert32.h"

#include "GlobalState.h"

namespace kvr {
int32_t PagedTriangleCount = 0;
namespace {
[[maybe_unused]] const bool registered = rt::registerStateReset([] { PagedTriangleCount = 0; });
}  // namespace
}  // namespace kvr

namespace Convert32 {

void pageTriangleArrays(const kvr::FlatArray3<int32_t>& EdTri, const kvr::FlatArray3<int32_t>& EdAdj,
                        const kvr::FlatArray<int16_t>& EdCon, const kvr::FlatArray<int16_t>& EdLayers,
                        kvr::PagedArray3<int32_t>& pagedEdTri, kvr::PagedArray3<int32_t>& pagedEdAdj,
                        kvr::PagedArray<int16_t>& pagedEdCon, kvr::PagedArray<int16_t>& pagedEdLayers,
                        int32_t NumTri, int16_t copySurfaces) {
    const int32_t P = kvr::pageOf(kvr::PagedTriangleCount < 0 ? 0 : kvr::PagedTriangleCount);
    pagedEdTri.redim(P);
    pagedEdAdj.redim(P);
    pagedEdCon.redim(P);
    if (copySurfaces) pagedEdLayers.redim(P);
    for (int32_t i = 0; i <= NumTri; ++i) {
        for (int c = 1; c <= 3; ++c) {
            pagedEdTri.at(i, c) = EdTri.at(i, c);
            pagedEdAdj.at(i, c) = EdAdj.at(i, c);
        }
        pagedEdCon.at(i) = EdCon.at(i);
        if (copySurfaces) pagedEdLayers.at(i) = EdLayers.at(i);
    }
}

void flattenPagedArrays(const kvr::PagedArray3<int32_t>& pagedEdTri, const kvr::PagedArray3<int32_t>& pagedEdAdj,
                        const kvr::PagedArray<int16_t>& pagedEdCon, const kvr::PagedArray<int16_t>& pagedEdLayers,
                        kvr::FlatArray3<int32_t>& EdTri, kvr::FlatArray3<int32_t>& EdAdj,
                        kvr::FlatArray<int16_t>& EdCon, kvr::FlatArray<int16_t>& EdLayers, int32_t NumTri,
                        int16_t copySurfaces) {
    try {
        EdTri.redim(NumTri);
        EdAdj.redim(NumTri);
        EdCon.redim(NumTri);
        if (copySurfaces) EdLayers.redim(NumTri);
        for (int32_t j = 0; j <= NumTri; ++j) {
            for (int c = 1; c <= 3; ++c) {
                EdTri.at(j, c) = pagedEdTri.at(j, c);
                EdAdj.at(j, c) = pagedEdAdj.at(j, c);
            }
            EdCon.at(j) = pagedEdCon.at(j);
            if (copySurfaces) EdLayers.at(j) = pagedEdLayers.at(j);
        }
    } catch (...) {
        // The copy ends where it failed; what was copied stays.
    }
}

}  // namespace Convert32
