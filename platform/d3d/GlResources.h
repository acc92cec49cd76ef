#pragma once
// The OpenGL side of the device's vertex buffers and textures.
#include <memory>

#include "Direct3DTexture8.h"
#include "Direct3DIndexBuffer8.h"
#include "Direct3DVertexBuffer8.h"

class GlContext;

class GlVertexBuffer8 final : public Direct3DVertexBuffer8 {
public:
    // Raises the out-of-video-memory error when the buffer cannot be had.
    GlVertexBuffer8(std::shared_ptr<GlContext> gl, uint32_t length, uint32_t usage, uint32_t fvf, int32_t pool);
    ~GlVertexBuffer8() override;
    unsigned name() const { return name_; }

protected:
    void write(uint32_t offset, uint32_t bytes, const void* data) override;
    void read(uint32_t offset, uint32_t bytes, void* out) const override;

private:
    std::shared_ptr<GlContext> gl_;
    unsigned name_ = 0;
};

class GlIndexBuffer8 final : public Direct3DIndexBuffer8 {
public:
    // Raises the out-of-video-memory error when the buffer cannot be had.
    GlIndexBuffer8(std::shared_ptr<GlContext> gl, uint32_t length, uint32_t usage, int32_t format, int32_t pool);
    ~GlIndexBuffer8() override;
    unsigned name() const { return name_; }

protected:
    void write(uint32_t offset, uint32_t bytes, const void* data) override;
    void read(uint32_t offset, uint32_t bytes, void* out) const override;

private:
    std::shared_ptr<GlContext> gl_;
    unsigned name_ = 0;
};

class GlTexture8 final : public Direct3DTexture8 {
public:
    GlTexture8(std::shared_ptr<GlContext> gl, uint32_t width, uint32_t height, uint32_t levels, int32_t format);
    ~GlTexture8() override;
    void setPixels(const std::vector<uint32_t>& argb) override;
    unsigned name() const { return name_; }
    bool hasMipmaps() const { return GetLevelCount() != 1; }

private:
    std::shared_ptr<GlContext> gl_;
    unsigned name_ = 0;
};
