#pragma once
// The splits of one triangle that the triangle network uses (a point inside
// it, a point on its hull edge), and drawing triangles on the progress picture.
#include <cstdint>

#include "PagedArray.h"
#include "TriangulationPicture.h"

namespace DRAWTRI {

using kvr::PagedArray;
using kvr::PagedArray3;
using kvr::TriangulationPicture;

// Splits triangle into three around point, which lies inside it.
void splitTriangle(double originX, double originY, const PagedArray<double>& X, const PagedArray<double>& Y,
                   PagedArray3<int32_t>& EdTri, PagedArray3<int32_t>& EdAdj, PagedArray<int16_t>& EdCon,
                   PagedArray<int16_t>& EdLayers, int32_t& triangleCount, int32_t triangle, int32_t point,
                   bool drawFlag, TriangulationPicture* picture, bool swap);

// Splits a hull triangle in two around point, which lies on its hull edge.
void splitBoundaryTriangle(double originX, double originY, const PagedArray<double>& X, const PagedArray<double>& Y,
                           PagedArray3<int32_t>& EdTri, PagedArray3<int32_t>& EdAdj, PagedArray<int16_t>& EdCon,
                           PagedArray<int16_t>& EdLayers, int32_t& triangleCount, int32_t point, int32_t triangle,
                           int16_t edge, bool drawFlag, TriangulationPicture* picture, bool swap);

// Grows the four triangle arrays, keeping their contents, when the page of
// triangle n lies beyond the last page of EdTri.
void growTriangleArrays(PagedArray3<int32_t>& EdTri, PagedArray3<int32_t>& EdAdj, PagedArray<int16_t>& EdCon,
                        PagedArray<int16_t>& EdLayers, int32_t n);

// Plan coordinates of a triangle's vertices; left as they were for a triangle
// number of 0 or less or one beyond the arrays.
void getTriangleCoordinates(const PagedArray3<int32_t>& EdTri, const PagedArray<double>& X,
                            const PagedArray<double>& Y, int32_t triangle, double& x1, double& y1, double& x2,
                            double& y2, double& x3, double& y3);

// Draws the three edges of a triangle in the colour; a failing line does not
// stop the others.
void drawTriangle(TriangulationPicture* picture, double x1, double y1, double x2, double y2, double x3, double y3,
                  int32_t colour);

}  // namespace DRAWTRI
