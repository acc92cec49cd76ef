#pragma once
// A model's triangles on the device as shared vertices: one vertex per point
// (its position in the model frame, and for a model shaded by value the
// point's colour), and an index buffer of 32-bit indices, three per triangle,
// in the order of the one-vertex-per-corner data (surface by surface, each
// triangle's corners in drawing order), so that corner c of that data is
// index c here. The device's face shading makes each triangle's flat
// normal and texture coordinates from its corners, so no vertex has to be
// split between triangles or surfaces. Used where the device can shade faces.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "ModelFrame.h"
#include "PagedArray.h"

class Direct3DDevice8;
class Direct3DIndexBuffer8;
class Direct3DVertexBuffer8;

class ModelSharedVertices {
public:
    // Whether models use shared vertices where the device allows: on
    // unless KVR_SHARED_VERTICES=0 is in the environment (tests switch it
    // to compare the two layouts; benchmarks to measure one vertex per
    // corner).
    static bool enabled();
    static void setEnabled(bool on);

    // Makes and fills the buffers; `colours` (0xAARRGGBB by point number) for
    // a model shaded by value, else null. False, with nothing made, when the
    // data would not fit one buffer; any device failure raises.
    // `order` is the model's drawing order (KVRModel::drawOrder) of `triangles`.
    bool create(Direct3DDevice8& device, const std::vector<int32_t>& order,
                const kvr::PagedArray3<int32_t>& triangles, const kvr::PagedArray<double>& x, const kvr::PagedArray<double>& y, const kvr::PagedArray<double>& z,
                int32_t pointCount, const SurveyVector& centre, const std::vector<int32_t>* colours);
    void release();

    bool empty() const { return !vertices_; }
    uint32_t fvf() const { return fvf_; }
    bool withColours() const { return withColours_; }
    uint32_t vertexCount() const { return vertexCount_; }
    uint32_t indexCount() const { return indexCount_; }
    const std::shared_ptr<Direct3DVertexBuffer8>& vertices() const { return vertices_; }
    const std::shared_ptr<Direct3DIndexBuffer8>& indices() const { return indices_; }

    // Sets the stream source and the indices.
    void bind(Direct3DDevice8& device);
    // Draws `count` primitives of `type` from corner `first` (a point list:
    // `count` corners, a multiple of three), binding first when needed.
    void draw(Direct3DDevice8& device, int32_t type, uint32_t first, uint32_t count);
    // Forget the binding (someone else set the stream source).
    void unbind() { bound_ = false; }

private:
    std::shared_ptr<Direct3DVertexBuffer8> vertices_;
    std::shared_ptr<Direct3DIndexBuffer8> indices_;
    uint32_t vertexCount_ = 0, indexCount_ = 0, stride_ = 0, fvf_ = 0;
    bool withColours_ = false, bound_ = false;
};
