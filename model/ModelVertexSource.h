#pragma once
// A model's vertex data made when they are wanted, from the points, the
// triangles and the drawing order, instead of being kept in memory beside
// their copy on the device: a large model's corner records would otherwise
// hold as much memory again as the device does.
//
// The vertex data of a model with triangles: the triangles of the drawing
// order (surface 1 to 255 in turn), each triangle's three corners in drawing
// order (its input corners 2, 1, 3),
// each corner its point in the model frame, the triangle's unit normal
// (B - A) x (C - A), and texture coordinates spanning the triangle's own
// extent in x and z from 0 to 1; past the drawn triangles every vertex is
// zero. A model of points only: point j at vertex j - 1 with a normal away
// from the centre (up at the centre). The values are those the build puts on
// the device, to the bit.
#include <array>
#include <cstdint>
#include <vector>

#include "D3DBasicTypes.h"
#include "ModelFrame.h"
#include "PagedArray.h"

class ModelVertexSource {
public:
    // `vertexCount` vertices are made (the buffer's count); index vertexCount
    // is the zero vertex after them.
    // `order` holds the model triangle drawn at each place (see
    // KVRModel::drawOrder), `triangles` their input corners.
    ModelVertexSource(const std::vector<int32_t>& order, const kvr::PagedArray3<int32_t>& triangles,
                      const kvr::PagedArray<double>& x, const kvr::PagedArray<double>& y,
                      const kvr::PagedArray<double>& z, int32_t pointCount, const SurveyVector& centre,
                      bool pointsOnly, int64_t vertexCount);

    // Vertices first to first + count - 1 into out.
    void range(int64_t first, int64_t count, LitVertex* out) const;
    // Triangle t (from 0) of the vertex data: vertices 3t to 3t + 2.
    void triangle(int64_t t, LitVertex out[3]) const;
    // The same triangle's corner positions only.
    void positions(int64_t t, D3DVECTOR out[3]) const;
    // Asks the memory for what `positions(t)` will read (a hint: reads the
    // triangle's corner numbers, changes nothing).
    void prefetchPositions(int64_t t) const;
    // The point vertex v was made from (0 for the zero vertices).
    int32_t pointOf(int64_t v) const;

    int64_t drawnTriangles() const { return drawn_; }

    // The three vertices of a triangle whose corners are a, b and c in the model frame.
    static void makeTriangle(const D3DVECTOR& a, const D3DVECTOR& b, const D3DVECTOR& c, LitVertex out[3]);
    // The vertex of a point of a model of points only.
    static LitVertex makePoint(const D3DVECTOR& position);
    // The point numbers of model triangle i in drawing order: its input corners 2, 1, 3.
    static void drawnCorners(const kvr::PagedArray3<int32_t>& triangles, int32_t i, int32_t out[3]) {
        out[0] = triangles(i, 2), out[1] = triangles(i, 1), out[2] = triangles(i, 3);
    }

private:
    // The point numbers of triangle t of the drawn ones; false past them.
    bool corners(int64_t t, int32_t out[3]) const;
    D3DVECTOR at(int32_t point) const;

    const std::vector<int32_t>& order_;
    const kvr::PagedArray3<int32_t>& triangles_;
    const kvr::PagedArray<double>& x_;
    const kvr::PagedArray<double>& y_;
    const kvr::PagedArray<double>& z_;
    int32_t pointCount_;
    SurveyVector centre_;
    bool pointsOnly_;
    int64_t vertexCount_;
    int64_t drawn_ = 0;
};
