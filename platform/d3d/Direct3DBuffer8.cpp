#include "Direct3DBuffer8.h"

#include "D3DTypes.h"

namespace {
bool outside(uint64_t offset, uint64_t bytes, uint64_t length) { return offset + bytes > length; }
}  // namespace

void Direct3DBuffer8::SetData(uint32_t offset, uint32_t bytes, uint32_t, const void* data) {
    if (outside(offset, bytes, length_) || (bytes > 0 && !data)) d3dRaise(D3DERR_INVALIDCALL);
    if (bytes > 0) write(offset, bytes, data);
}

void Direct3DBuffer8::GetData(uint32_t offset, uint32_t bytes, uint32_t, void* out) const {
    if (outside(offset, bytes, length_) || (bytes > 0 && !out)) d3dRaise(D3DERR_INVALIDCALL);
    if (bytes > 0) read(offset, bytes, out);
}
