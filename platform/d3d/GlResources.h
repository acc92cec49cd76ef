#pragma once
// The OpenGL side of the device's vertex buffers and textures.
#include <array>
#include <cstdint>
#include <memory>

#include "Direct3DTexture8.h"
#include "Direct3DIndexBuffer8.h"
#include "Direct3DVertexBuffer8.h"

class GlContext;

// The bytes of a vertex or index buffer in an OpenGL buffer object. Filled
// and read through the array-buffer binding, which leaves the element-array
// binding of whatever vertex array is bound alone.
class GlBufferStore {
public:
    // Raises the out-of-video-memory error when the buffer cannot be had.
    GlBufferStore(std::shared_ptr<GlContext> gl, uint32_t length);
    ~GlBufferStore();
    GlBufferStore(const GlBufferStore&) = delete;
    GlBufferStore& operator=(const GlBufferStore&) = delete;
    unsigned name() const { return name_; }
    void write(uint32_t offset, uint32_t bytes, const void* data);
    void read(uint32_t offset, uint32_t bytes, void* out) const;
    // The buffer as a buffer texture of texels of `internalFormat`, made on
    // the first call for that format and kept as long as the buffer.
    unsigned textureView(unsigned internalFormat) const;

private:
    std::shared_ptr<GlContext> gl_;
    unsigned name_ = 0;
    struct View {
        unsigned format = 0, texture = 0;
    };
    mutable std::array<View, 2> views_{};
};

// A vertex or index buffer of the OpenGL device (`Buffer` is the device's
// buffer kind, made from the length and then its own arguments).
template <class Buffer>
class GlBuffer8 final : public Buffer {
public:
    template <class... Args>
    GlBuffer8(std::shared_ptr<GlContext> gl, uint32_t length, Args... args)
        : Buffer(length, args...), store_(std::move(gl), length) {}
    unsigned name() const { return store_.name(); }
    unsigned textureView(unsigned internalFormat) const { return store_.textureView(internalFormat); }

protected:
    void write(uint32_t offset, uint32_t bytes, const void* data) override { store_.write(offset, bytes, data); }
    void read(uint32_t offset, uint32_t bytes, void* out) const override { store_.read(offset, bytes, out); }

private:
    GlBufferStore store_;
};

using GlVertexBuffer8 = GlBuffer8<Direct3DVertexBuffer8>;
using GlIndexBuffer8 = GlBuffer8<Direct3DIndexBuffer8>;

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
