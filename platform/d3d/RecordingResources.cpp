#include "RecordingResources.h"

#include <cstring>
#include <new>

#include "D3DTypes.h"

RecordingVertexBuffer8::RecordingVertexBuffer8(uint32_t length, uint32_t usage, uint32_t fvf, int32_t pool)
    : Direct3DVertexBuffer8(length, usage, fvf, pool) {
    try {
        bytes_.assign(length, 0);
    } catch (const std::bad_alloc&) {
        d3dRaise(D3DERR_OUTOFVIDEOMEMORY);
    }
}

void RecordingVertexBuffer8::write(uint32_t offset, uint32_t bytes, const void* data) {
    std::memcpy(bytes_.data() + offset, data, bytes);
}

void RecordingVertexBuffer8::read(uint32_t offset, uint32_t bytes, void* out) const {
    std::memcpy(out, bytes_.data() + offset, bytes);
}

RecordingIndexBuffer8::RecordingIndexBuffer8(uint32_t length, uint32_t usage, int32_t format, int32_t pool)
    : Direct3DIndexBuffer8(length, usage, format, pool) {
    try {
        bytes_.assign(length, 0);
    } catch (const std::bad_alloc&) {
        d3dRaise(D3DERR_OUTOFVIDEOMEMORY);
    }
}

void RecordingIndexBuffer8::write(uint32_t offset, uint32_t bytes, const void* data) {
    std::memcpy(bytes_.data() + offset, data, bytes);
}

void RecordingIndexBuffer8::read(uint32_t offset, uint32_t bytes, void* out) const {
    std::memcpy(out, bytes_.data() + offset, bytes);
}

void RecordingTexture8::setPixels(const std::vector<uint32_t>& argb) {
    if (argb.size() < size_t(Width()) * Height()) d3dRaise(D3DERR_INVALIDCALL);
    pixels_.assign(argb.begin(), argb.begin() + std::ptrdiff_t(size_t(Width()) * Height()));
}
