#include "GlResources.h"

#include <QOpenGLExtraFunctions>
#include <QOpenGLFunctions_2_1>

#include "D3DTypes.h"
#include "GlContext.h"

GlBufferStore::GlBufferStore(std::shared_ptr<GlContext> gl, uint32_t length) : gl_(std::move(gl)) {
    if (!gl_->makeCurrent()) d3dRaise(D3DERR_DEVICELOST);
    auto& f = gl_->gl();
    while (f.glGetError() != GL_NO_ERROR) {
    }
    f.glGenBuffers(1, &name_);
    f.glBindBuffer(GL_ARRAY_BUFFER, name_);
    f.glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(length), nullptr, GL_STATIC_DRAW);
    f.glBindBuffer(GL_ARRAY_BUFFER, 0);
    if (f.glGetError() == GL_OUT_OF_MEMORY) {
        f.glDeleteBuffers(1, &name_);
        name_ = 0;
        d3dRaise(D3DERR_OUTOFVIDEOMEMORY);
    }
}

GlBufferStore::~GlBufferStore() {
    if (!name_ || !gl_->makeCurrent()) return;
    auto& f = gl_->gl();
    for (const View& v : views_)
        if (v.texture) f.glDeleteTextures(1, &v.texture);
    f.glDeleteBuffers(1, &name_);
}

unsigned GlBufferStore::textureView(unsigned internalFormat) const {
    for (const View& v : views_)
        if (v.texture && v.format == internalFormat) return v.texture;
    for (View& v : views_) {
        if (v.texture) continue;
        if (!gl_->makeCurrent()) d3dRaise(D3DERR_DEVICELOST);
        auto& f = gl_->gl();
        f.glGenTextures(1, &v.texture);
        f.glBindTexture(GL_TEXTURE_BUFFER, v.texture);
        gl_->extra().glTexBuffer(GL_TEXTURE_BUFFER, internalFormat, name_);
        f.glBindTexture(GL_TEXTURE_BUFFER, 0);
        v.format = internalFormat;
        return v.texture;
    }
    d3dRaise(D3DERR_INVALIDCALL);  // more views than a buffer is read as
}

void GlBufferStore::write(uint32_t offset, uint32_t bytes, const void* data) {
    if (!gl_->makeCurrent()) d3dRaise(D3DERR_DEVICELOST);
    auto& f = gl_->gl();
    f.glBindBuffer(GL_ARRAY_BUFFER, name_);
    f.glBufferSubData(GL_ARRAY_BUFFER, GLintptr(offset), GLsizeiptr(bytes), data);
    f.glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void GlBufferStore::read(uint32_t offset, uint32_t bytes, void* out) const {
    if (!gl_->makeCurrent()) d3dRaise(D3DERR_DEVICELOST);
    auto& f = gl_->gl();
    f.glBindBuffer(GL_ARRAY_BUFFER, name_);
    f.glGetBufferSubData(GL_ARRAY_BUFFER, GLintptr(offset), GLsizeiptr(bytes), out);
    f.glBindBuffer(GL_ARRAY_BUFFER, 0);
}

GlTexture8::GlTexture8(std::shared_ptr<GlContext> gl, uint32_t width, uint32_t height, uint32_t levels,
                       int32_t format)
    : Direct3DTexture8(width, height, levels, format), gl_(std::move(gl)) {
    if (!gl_->makeCurrent()) d3dRaise(D3DERR_DEVICELOST);
    auto& f = gl_->gl();
    f.glGenTextures(1, &name_);
    f.glBindTexture(GL_TEXTURE_2D, name_);
    f.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, GLsizei(width), GLsizei(height), 0, GL_BGRA, GL_UNSIGNED_BYTE,
                   nullptr);
    f.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, hasMipmaps() ? 1000 : 0);
    f.glBindTexture(GL_TEXTURE_2D, 0);
    if (f.glGetError() == GL_OUT_OF_MEMORY) d3dRaise(D3DERR_OUTOFVIDEOMEMORY);
}

GlTexture8::~GlTexture8() {
    if (name_ && gl_->makeCurrent()) gl_->gl().glDeleteTextures(1, &name_);
}

void GlTexture8::setPixels(const std::vector<uint32_t>& argb) {
    if (argb.size() < size_t(Width()) * Height()) d3dRaise(D3DERR_INVALIDCALL);
    if (!gl_->makeCurrent()) d3dRaise(D3DERR_DEVICELOST);
    auto& f = gl_->gl();
    f.glBindTexture(GL_TEXTURE_2D, name_);
    f.glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    f.glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, GLsizei(Width()), GLsizei(Height()), GL_BGRA, GL_UNSIGNED_BYTE,
                      argb.data());
    if (hasMipmaps()) gl_->extra().glGenerateMipmap(GL_TEXTURE_2D);
    f.glBindTexture(GL_TEXTURE_2D, 0);
}
