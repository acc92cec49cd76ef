#pragma once
// Opening a model file: the points of a coordinate (.GPF) or field-data
// (.PDF) file and the triangles of the triangle file (.TRI) of the same name
// beside it, into one model's arrays.
#include <cstdint>

#include "PagedArray.h"

namespace RenderEngine {

// After a triangle file is read, EdCon holds each triangle's surface number
// (positive) or its flag (0 or negative). Moves the surfaces into EdLayers
// (re-dimensioned for NumTri) and leaves EdCon -1 for them, so EdCon is the
// flag and EdLayers the surface of every triangle.
void splitSurfaceFlags(kvr::PagedArray<int16_t>& EdCon, kvr::PagedArray<int16_t>& EdLayers, int32_t NumTri);

}  // namespace RenderEngine
