#pragma once
// What the device's vertex and index buffers share: `Length` bytes, filled by
// SetData and read by GetData with the range checked, the bytes themselves
// kept by the device's own store (write and read).
#include <cstdint>

class Direct3DBuffer8 {
public:
    Direct3DBuffer8(uint32_t length, uint32_t usage, int32_t pool) : length_(length), usage_(usage), pool_(pool) {}
    virtual ~Direct3DBuffer8() = default;
    Direct3DBuffer8(const Direct3DBuffer8&) = delete;
    Direct3DBuffer8& operator=(const Direct3DBuffer8&) = delete;

    uint32_t Length() const { return length_; }
    uint32_t Usage() const { return usage_; }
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
    uint32_t length_, usage_;
    int32_t pool_;
};
