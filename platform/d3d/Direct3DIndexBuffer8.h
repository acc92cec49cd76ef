#pragma once
// An index buffer of the 3D device: `Length` bytes of 16- or 32-bit vertex
// indices (D3DFMT_INDEX16 / D3DFMT_INDEX32), filled by SetData and drawn
// through the device's indices (SetIndices, DrawIndexedPrimitive).
#include <cstdint>

class Direct3DIndexBuffer8 {
public:
    Direct3DIndexBuffer8(uint32_t length, uint32_t usage, int32_t format, int32_t pool)
        : length_(length), usage_(usage), format_(format), pool_(pool) {}
    virtual ~Direct3DIndexBuffer8() = default;
    Direct3DIndexBuffer8(const Direct3DIndexBuffer8&) = delete;
    Direct3DIndexBuffer8& operator=(const Direct3DIndexBuffer8&) = delete;

    uint32_t Length() const { return length_; }
    uint32_t Usage() const { return usage_; }
    int32_t Format() const { return format_; }
    int32_t Pool() const { return pool_; }
    // Bytes of one index.
    uint32_t indexSize() const;

    // Copies `bytes` bytes from `data` to the buffer at byte `offset`; a range
    // past the end raises the invalid-call error and changes nothing.
    void SetData(uint32_t offset, uint32_t bytes, uint32_t flags, const void* data);
    void GetData(uint32_t offset, uint32_t bytes, uint32_t flags, void* out) const;

protected:
    virtual void write(uint32_t offset, uint32_t bytes, const void* data) = 0;
    virtual void read(uint32_t offset, uint32_t bytes, void* out) const = 0;

private:
    uint32_t length_, usage_;
    int32_t format_, pool_;
};
