#pragma once
// One model's arrays in the flat layout, as the background model, its dialogs
// and the conversions of imported data keep them: per point X, Y, Z
// (0 to NumPts), per triangle three vertices and three neighbours (column 1
// to 3, element 0 to NumTri), the flag and the surface (0 to NumTri).
// Element 0 holds no data.
#include <cstdint>

#include "FlatArray.h"

namespace kvr {

struct FlatTriangleModelArrays {
    FlatArray<double> X;
    FlatArray<double> Y;
    FlatArray<double> Z;
    int32_t NumPts = 0;

    FlatArray3<int32_t> EdTri;
    FlatArray3<int32_t> EdAdj;
    FlatArray<int16_t> EdCon;
    FlatArray<int16_t> EdLayers;
    int32_t NumTri = 0;
};

}  // namespace kvr
