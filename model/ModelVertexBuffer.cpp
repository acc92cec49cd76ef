#include "ModelVertexBuffer.h"

#include <algorithm>

#include "D3DTypes.h"
#include "Direct3DDevice8.h"
#include "Direct3DVertexBuffer8.h"

namespace {
// About 32 MB of 32-byte vertices a chunk.
uint32_t perChunk = 1048572;
}  // namespace

void ModelVertexBuffer::setChunkVertices(uint32_t vertices) { perChunk = std::max<uint32_t>(6, vertices - vertices % 6); }
uint32_t ModelVertexBuffer::chunkVertices() { return perChunk; }

void ModelVertexBuffer::create(Direct3DDevice8& device, uint32_t vertexCount, uint32_t fvf, uint32_t stride) {
    release();
    std::vector<std::shared_ptr<Direct3DVertexBuffer8>> made;
    const uint32_t per = perChunk;
    // A count of 0 still asks the device once, which refuses it.
    uint32_t left = vertexCount;
    do {
        const uint32_t n = std::min(left, per);
        made.push_back(device.CreateVertexBuffer(n * stride, 0, fvf, D3DPOOL_MANAGED));
        left -= n;
    } while (left > 0);
    chunks_ = std::move(made);
    vertexCount_ = vertexCount;
    stride_ = stride;
    fvf_ = fvf;
    perChunk_ = per;
    bound_ = -1;
}

void ModelVertexBuffer::upload(uint32_t first, uint32_t count, const void* data) {
    const auto* bytes = static_cast<const char*>(data);
    while (count > 0) {
        const uint32_t chunk = first / perChunk_;
        const uint32_t local = first % perChunk_;
        if (chunk >= chunks_.size()) d3dRaise(D3DERR_INVALIDCALL);
        const uint32_t n = std::min(count, perChunk_ - local);
        chunks_[chunk]->SetData(local * stride_, n * stride_, 0, bytes);
        bytes += size_t(n) * stride_;
        first += n;
        count -= n;
    }
}

void ModelVertexBuffer::release() {
    chunks_.clear();
    vertexCount_ = 0;
    bound_ = -1;
}

void ModelVertexBuffer::bind(Direct3DDevice8& device, uint32_t vertex) {
    if (chunks_.empty()) d3dRaise(D3DERR_INVALIDCALL);
    const uint32_t chunk = std::min<uint32_t>(vertex / perChunk_, uint32_t(chunks_.size() - 1));
    device.SetStreamSource(0, chunks_[chunk], stride_);
    bound_ = chunk;
}

void ModelVertexBuffer::draw(Direct3DDevice8& device, int32_t type, uint32_t start, uint32_t count) {
    if (chunks_.empty()) d3dRaise(D3DERR_INVALIDCALL);
    const uint32_t perPrimitive = type == D3DPT_TRIANGLELIST ? 3 : type == D3DPT_LINELIST ? 2 : 1;
    while (count > 0) {
        const uint32_t chunk = start / perChunk_;
        const uint32_t local = start % perChunk_;
        if (chunk >= chunks_.size()) d3dRaise(D3DERR_INVALIDCALL);
        const uint32_t fit = (perChunk_ - local) / perPrimitive;
        const uint32_t n = std::min(count, fit);
        if (bound_ != int64_t(chunk)) {
            device.SetStreamSource(0, chunks_[chunk], stride_);
            bound_ = chunk;
        }
        device.DrawPrimitive(type, local, n);
        start += n * perPrimitive;
        count -= n;
    }
}
