#pragma once
// A vertex buffer of the 3D device: `Length` bytes of vertices in one vertex
// format, filled by SetData and drawn through the device's stream source.
#include <cstdint>

class Direct3DVertexBuffer8 {
public:
    Direct3DVertexBuffer8(uint32_t length, uint32_t usage, uint32_t fvf, int32_t pool)
        : length_(length), usage_(usage), fvf_(fvf), pool_(pool) {}
    virtual ~Direct3DVertexBuffer8() = default;
    Direct3DVertexBuffer8(const Direct3DVertexBuffer8&) = delete;
    Direct3DVertexBuffer8& operator=(const Direct3DVertexBuffer8&) = delete;

    uint32_t Length() const { return length_; }
    uint32_t Usage() const { return usage_; }
    uint32_t FVF() const { return fvf_; }
    int32_t Pool() const { return pool_; }

    // Copies `bytes` bytes from `data` to the buffer at byte `offset`; a range
    // past the end raises the invalid-call error and changes nothing.
    void SetData(uint32_t offset, uint32_t bytes, uint32_t flags, const void* data);
    // Copies `bytes` bytes from byte `offset` of the buffer to `out`.
    void GetData(uint32_t offset, uint32_t bytes, uint32_t flags, void* out) const;

protected:
    virtual void write(uint32_t offset, uint32_t bytes, const void* data) = 0;
    virtual void read(uint32_t offset, uint32_t bytes, void* out) const = 0;

private:
    uint32_t length_, usage_, fvf_;
    int32_t pool_;
};
