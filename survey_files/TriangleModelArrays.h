#pragma once
// One model's parallel arrays as they travel between the readers, the copies
// and the model object: per point X, Y, Z (double; -999 means no level) and
// the label, per triangle three vertices, three neighbours (column k lies
// across the edge from vertex k to vertex k mod 3 + 1; 0 for none), a flag
// (0 = takes no part in level queries) and a surface number (0 for none).
#include <cstdint>
#include <string>

#include "PagedArray.h"

namespace kvr {

inline constexpr double NoLevel = -999.0;

struct TriangleModelArrays {
    PagedArray<double> X;
    PagedArray<double> Y;
    PagedArray<double> Z;
    PagedArray<std::string> Labels;
    int32_t NumPts = 0;

    PagedArray3<int32_t> EdTri;
    PagedArray3<int32_t> EdAdj;
    PagedArray<int16_t> EdCon;
    PagedArray<int16_t> EdLayers;
    int32_t NumTri = 0;
};

}  // namespace kvr
