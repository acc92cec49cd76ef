#pragma once
// The vertex buffer and texture of the recording device: memory only, so that
// tests can read what was uploaded.
#include <vector>

#include "Direct3DIndexBuffer8.h"
#include "Direct3DTexture8.h"
#include "Direct3DVertexBuffer8.h"

class RecordingVertexBuffer8 final : public Direct3DVertexBuffer8 {
public:
    RecordingVertexBuffer8(uint32_t length, uint32_t usage, uint32_t fvf, int32_t pool);
    const std::vector<uint8_t>& bytes() const { return bytes_; }

protected:
    void write(uint32_t offset, uint32_t bytes, const void* data) override;
    void read(uint32_t offset, uint32_t bytes, void* out) const override;

private:
    std::vector<uint8_t> bytes_;
};

class RecordingIndexBuffer8 final : public Direct3DIndexBuffer8 {
public:
    RecordingIndexBuffer8(uint32_t length, uint32_t usage, int32_t format, int32_t pool);
    const std::vector<uint8_t>& bytes() const { return bytes_; }

protected:
    void write(uint32_t offset, uint32_t bytes, const void* data) override;
    void read(uint32_t offset, uint32_t bytes, void* out) const override;

private:
    std::vector<uint8_t> bytes_;
};

class RecordingTexture8 final : public Direct3DTexture8 {
public:
    using Direct3DTexture8::Direct3DTexture8;
    void setPixels(const std::vector<uint32_t>& argb) override;
    const std::vector<uint32_t>& pixels() const { return pixels_; }

private:
    std::vector<uint32_t> pixels_;
};
