#pragma once
// The vertex buffer and texture of the recording device: memory only, so that
// tests can read what was uploaded.
#include <vector>

#include "Direct3DIndexBuffer8.h"
#include "Direct3DTexture8.h"
#include "Direct3DVertexBuffer8.h"

// The bytes of a vertex or index buffer of the recording device, in memory.
class RecordingBufferStore {
public:
    // Raises the out-of-video-memory error when the memory cannot be had.
    explicit RecordingBufferStore(uint32_t length);
    const std::vector<uint8_t>& bytes() const { return bytes_; }
    void write(uint32_t offset, uint32_t bytes, const void* data);
    void read(uint32_t offset, uint32_t bytes, void* out) const;

private:
    std::vector<uint8_t> bytes_;
};

// A vertex or index buffer of the recording device (`Buffer` is the device's
// buffer kind, made from the length and then its own arguments).
template <class Buffer>
class RecordingBuffer8 final : public Buffer {
public:
    template <class... Args>
    explicit RecordingBuffer8(uint32_t length, Args... args) : Buffer(length, args...), store_(length) {}
    const std::vector<uint8_t>& bytes() const { return store_.bytes(); }

protected:
    void write(uint32_t offset, uint32_t bytes, const void* data) override { store_.write(offset, bytes, data); }
    void read(uint32_t offset, uint32_t bytes, void* out) const override { store_.read(offset, bytes, out); }

private:
    RecordingBufferStore store_;
};

using RecordingVertexBuffer8 = RecordingBuffer8<Direct3DVertexBuffer8>;
using RecordingIndexBuffer8 = RecordingBuffer8<Direct3DIndexBuffer8>;

class RecordingTexture8 final : public Direct3DTexture8 {
public:
    using Direct3DTexture8::Direct3DTexture8;
    void setPixels(const std::vector<uint32_t>& argb) override;
    const std::vector<uint32_t>& pixels() const { return pixels_; }

private:
    std::vector<uint32_t> pixels_;
};
