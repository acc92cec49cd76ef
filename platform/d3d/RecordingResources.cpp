#include "RecordingResources.h"

#include <cstring>
#include <new>

#include "D3DTypes.h"

RecordingBufferStore::RecordingBufferStore(uint32_t length) {
    try {
        bytes_.assign(length, 0);
    } catch (const std::bad_alloc&) {
        d3dRaise(D3DERR_OUTOFVIDEOMEMORY);
    }
}

void RecordingBufferStore::write(uint32_t offset, uint32_t bytes, const void* data) {
    std::memcpy(bytes_.data() + offset, data, bytes);
}

void RecordingBufferStore::read(uint32_t offset, uint32_t bytes, void* out) const {
    std::memcpy(out, bytes_.data() + offset, bytes);
}

void RecordingTexture8::setPixels(const std::vector<uint32_t>& argb) {
    if (argb.size() < size_t(Width()) * Height()) d3dRaise(D3DERR_INVALIDCALL);
    pixels_.assign(argb.begin(), argb.begin() + std::ptrdiff_t(size_t(Width()) * Height()));
}
