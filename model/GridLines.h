#pragma once
// The grid a model drapes over its triangles: lines of constant easting and
// of constant northing, one every `spacing` metres from the smallest easting
// and northing of the model, following the ground and broken wherever the
// line leaves the triangles that are drawn (a triangle flag of 0 is left-out
// ground). Each strip is a run of the points where the line crosses triangle
// edges, in the model's vertex frame (x = centre.x - easting, y = northing -
// centre.y, z = level - centre.z), with zero normals and texture coordinates.
#include <cstdint>
#include <vector>

#include "D3DBasicTypes.h"
#include "ModelFrame.h"
#include "PagedArray.h"

struct GridLineSet {
    std::vector<LitVertex> vertices;    // strip after strip
    std::vector<int32_t> stripLengths;  // vertices of each strip
};

struct GridModel {
    const kvr::PagedArray<double>& X;  // survey eastings of points 1..
    const kvr::PagedArray<double>& Y;
    const kvr::PagedArray<double>& Z;
    const kvr::PagedArray3<int32_t>& triangleVertices;
    const kvr::PagedArray<int16_t>& triangleFlags;
    int32_t triangleCount;
    SurveyVector centre;
    // The model's extent in the vertex frame.
    D3DVECTOR minimumCoord, maximumCoord;
};

// The grid at `spacing` (a spacing not above 0 is taken as 5). A model
// smaller than one cell still gets the lines along its smallest easting and
// northing.
GridLineSet makeGridLines(const GridModel& model, double spacing);
