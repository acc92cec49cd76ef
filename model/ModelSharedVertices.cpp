#include "ModelSharedVertices.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "D3DTypes.h"
#include "Direct3DDevice8.h"
#include "Direct3DIndexBuffer8.h"
#include "Direct3DVertexBuffer8.h"

namespace {

bool fromEnvironment() {
    const char* v = std::getenv("KVR_SHARED_VERTICES");
    return !(v && std::strcmp(v, "0") == 0);
}

bool& switchedOn() {
    static bool on = fromEnvironment();
    return on;
}

struct ColouredPosition {
    float x, y, z;
    uint32_t colour;
};

constexpr uint32_t Block = 65536;

}  // namespace

bool ModelSharedVertices::enabled() { return switchedOn(); }
void ModelSharedVertices::setEnabled(bool on) { switchedOn() = on; }

bool ModelSharedVertices::create(Direct3DDevice8& device, const std::vector<int32_t>& order,
                                 const kvr::PagedArray3<int32_t>& triangles, const kvr::PagedArray<double>& x,
                                 const kvr::PagedArray<double>& y, const kvr::PagedArray<double>& z,
                                 int32_t pointCount, const SurveyVector& centre,
                                 const std::vector<int32_t>* colours) {
    release();
    const uint64_t drawn = order.size();
    const bool coloured = colours != nullptr;
    const uint32_t stride = coloured ? sizeof(ColouredPosition) : 3 * sizeof(float);
    const uint64_t points = uint64_t(std::max(pointCount, 0));
    constexpr uint64_t most = std::numeric_limits<uint32_t>::max();
    const uint64_t limit = std::min<uint64_t>(most, device.faceShadingBufferLimit());
    if (drawn == 0 || points == 0 || 3 * drawn * 4 > limit || points * stride > limit) return false;

    const uint32_t fvf = coloured ? (D3DFVF_XYZ | D3DFVF_DIFFUSE) : D3DFVF_XYZ;
    auto vb = device.CreateVertexBuffer(uint32_t(points * stride), 0, fvf, D3DPOOL_MANAGED);
    auto ib = device.CreateIndexBuffer(uint32_t(3 * drawn * 4), 0, D3DFMT_INDEX32, D3DPOOL_MANAGED);

    // Vertex q - 1 is point q, made as the per-corner data makes a corner's position.
    std::vector<float> plain;
    std::vector<ColouredPosition> rich;
    for (uint32_t first = 0; first < points; first += Block) {
        const uint32_t n = uint32_t(std::min<uint64_t>(Block, points - first));
        if (coloured) rich.resize(n);
        else plain.resize(size_t(n) * 3);
        for (uint32_t i = 0; i < n; ++i) {
            const int32_t q = int32_t(first + i + 1);
            const D3DVECTOR p = ModelFrame::toModel(centre, x[q], y[q], z[q]);
            if (coloured) {
                const uint32_t c = size_t(q) < colours->size() ? uint32_t((*colours)[size_t(q)]) : 0u;
                rich[i] = ColouredPosition{p.x, p.y, p.z, c};
            } else {
                plain[size_t(i) * 3] = p.x, plain[size_t(i) * 3 + 1] = p.y, plain[size_t(i) * 3 + 2] = p.z;
            }
        }
        const void* data = coloured ? static_cast<const void*>(rich.data()) : static_cast<const void*>(plain.data());
        vb->SetData(first * stride, n * stride, 0, data);
    }

    std::vector<uint32_t> block;
    block.reserve(3 * size_t(Block));
    uint32_t written = 0;
    const auto flush = [&] {
        ib->SetData(written * 4, uint32_t(block.size() * 4), 0, block.data());
        written += uint32_t(block.size());
        block.clear();
    };
    for (const int32_t i : order) {
        // Drawn as (input 2, input 1, input 3).
        block.push_back(uint32_t(triangles(i, 2) - 1));
        block.push_back(uint32_t(triangles(i, 1) - 1));
        block.push_back(uint32_t(triangles(i, 3) - 1));
        if (block.size() >= 3 * size_t(Block)) flush();
    }
    if (!block.empty()) flush();

    vertices_ = std::move(vb);
    indices_ = std::move(ib);
    vertexCount_ = uint32_t(points);
    indexCount_ = uint32_t(3 * drawn);
    stride_ = stride;
    fvf_ = fvf;
    withColours_ = coloured;
    bound_ = false;
    return true;
}

void ModelSharedVertices::release() {
    vertices_.reset();
    indices_.reset();
    vertexCount_ = indexCount_ = stride_ = fvf_ = 0;
    withColours_ = bound_ = false;
}

void ModelSharedVertices::bind(Direct3DDevice8& device) {
    if (!vertices_) d3dRaise(D3DERR_INVALIDCALL);
    device.SetStreamSource(0, vertices_, stride_);
    device.SetIndices(indices_, 0);
    bound_ = true;
}

void ModelSharedVertices::draw(Direct3DDevice8& device, int32_t type, uint32_t first, uint32_t count) {
    if (!bound_) bind(device);
    device.DrawIndexedPrimitive(type, 0, vertexCount_, first, count);
}
