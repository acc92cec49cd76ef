#include "GlDevice8.h"

#include <QOpenGLContext>
#include <QOpenGLExtraFunctions>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions_2_1>

#include "D3DWindow.h"
#include "D3DXFont.h"
#include "GlContext.h"
#include "GlFaceProgram.h"
#include "GlProbe.h"
#include "GlResources.h"
#include "GlStateApplier.h"
#include "GlTextOverlay.h"

std::shared_ptr<GlDevice8> GlDevice8::create(D3DWindow* window, int32_t deviceType,
                                             const D3DPRESENT_PARAMETERS& params, const D3DCAPS8& caps,
                                             const D3DDISPLAYMODE& displayMode) {
    if (!window || !window->ensureContext(GlProbe::formatForDeviceType(deviceType))) d3dRaise(D3DERR_NOTAVAILABLE);
    auto gl = GlContext::attach(window->glContext());
    if (!gl) d3dRaise(D3DERR_NOTAVAILABLE);
    std::shared_ptr<GlDevice8> device(new GlDevice8(window, params, caps, displayMode, std::move(gl)));
    device->stencil_ = deviceType == D3DDEVTYPE_HAL;
    device->makeBuffers();
    return device;
}

GlDevice8::GlDevice8(D3DWindow* window, const D3DPRESENT_PARAMETERS& params, const D3DCAPS8& caps,
                     const D3DDISPLAYMODE& displayMode, std::shared_ptr<GlContext> gl)
    : Direct3DDevice8(window, params, caps, displayMode), gl_(std::move(gl)), stencil_(true) {}

GlDevice8::~GlDevice8() {
    gl_->makeCurrent();  // when the context is gone, its objects went with it
    faces_.reset();
    back_.reset();
    front_.reset();
}

void GlDevice8::makeBuffers() {
    if (!gl_->makeCurrent()) d3dRaise(D3DERR_DEVICELOST);
    const QSize size{int(backBufferWidth()), int(backBufferHeight())};
    QOpenGLFramebufferObjectFormat backFormat;
    backFormat.setAttachment(stencil_ ? QOpenGLFramebufferObject::CombinedDepthStencil
                                      : QOpenGLFramebufferObject::Depth);
    backFormat.setInternalTextureFormat(GL_RGBA8);
    QOpenGLFramebufferObjectFormat frontFormat;
    frontFormat.setInternalTextureFormat(GL_RGBA8);
    auto back = std::make_unique<QOpenGLFramebufferObject>(size, backFormat);
    auto front = std::make_unique<QOpenGLFramebufferObject>(size, frontFormat);
    if (!back->isValid() || !front->isValid()) d3dRaise(D3DERR_OUTOFVIDEOMEMORY);
    // A new front buffer shows black until the first frame is presented.
    front->bind();
    auto& f = gl_->gl();
    f.glClearColor(0, 0, 0, 1);
    f.glClear(GL_COLOR_BUFFER_BIT);
    front->release();
    back_ = std::move(back);
    front_ = std::move(front);
}

void GlDevice8::bindBackBuffer() {
    // Another context may have been current: whatever ran there may have run in this one too.
    if (QOpenGLContext::currentContext() != gl_->context()) applied_.forget();
    if (!gl_->makeCurrent() || !back_) d3dRaise(D3DERR_DEVICELOST);
    back_->bind();
}

void GlDevice8::doClear(uint32_t count, const D3DRECT* rects, uint32_t flags, D3DCOLOR colour, float z,
                        uint32_t stencil) {
    bindBackBuffer();
    auto& f = gl_->gl();
    GLbitfield mask = 0;
    if (flags & D3DCLEAR_TARGET) mask |= GL_COLOR_BUFFER_BIT;
    if (flags & D3DCLEAR_ZBUFFER) mask |= GL_DEPTH_BUFFER_BIT;
    if ((flags & D3DCLEAR_STENCIL) && stencil_) mask |= GL_STENCIL_BUFFER_BIT;
    f.glClearColor(float((colour >> 16) & 0xFF) / 255.0f, float((colour >> 8) & 0xFF) / 255.0f,
                   float(colour & 0xFF) / 255.0f, 1.0f);  // the back buffer has no alpha of its own
    f.glClearDepth(z);
    f.glClearStencil(GLint(stencil));
    f.glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    f.glDepthMask(GL_TRUE);
    f.glStencilMask(0xFFFFFFFFu);
    f.glEnable(GL_SCISSOR_TEST);
    const auto bbHeight = GLint(backBufferHeight());
    // Only the viewport is cleared, and within it only the rectangles when given.
    const D3DVIEWPORT8& vp = state_.viewport;
    const QRect viewport(int(vp.X), int(vp.Y), int(vp.Width), int(vp.Height));
    auto clearRect = [&](const QRect& r) {
        const QRect c = r.intersected(viewport);
        if (c.isEmpty()) return;
        f.glScissor(c.x(), bbHeight - c.y() - c.height(), c.width(), c.height());
        f.glClear(mask);
    };
    if (count == 0) clearRect(viewport);
    for (uint32_t i = 0; i < count; ++i)
        clearRect(QRect(QPoint(rects[i].x1, rects[i].y1), QPoint(rects[i].x2 - 1, rects[i].y2 - 1)));
    f.glDisable(GL_SCISSOR_TEST);
    dirty_ = DirtyAll;
    applied_.forget();
}

void GlDevice8::doBeginScene() {
    bindBackBuffer();
    applied_.forget();
}

void GlDevice8::doPresent() {
    bindBackBuffer();
    applied_.forget();
    QOpenGLFramebufferObject::blitFramebuffer(front_.get(), back_.get());
    if (D3DWindow* w = window()) {
        if (auto target = w->presentFramebuffer()) {
            QOpenGLContext* context = gl_->context();
            QSurface* surface = w->glSurface();
            if (*target == 0 && surface && context) {
                // The window's own default framebuffer: draw on its surface and show it.
                if (!context->makeCurrent(surface)) d3dRaise(D3DERR_DEVICELOST);
                blitFront(0);
                context->swapBuffers(surface);
            } else {
                presentLastFrame(*target);
            }
        }
        w->framePresented();
    }
}

void GlDevice8::presentLastFrame(unsigned framebuffer) {
    applied_.forget();
    if (!front_) return;
    if (!gl_->makeCurrent()) d3dRaise(D3DERR_DEVICELOST);
    blitFront(framebuffer);
}

void GlDevice8::blitFront(unsigned framebuffer) {
    auto& x = gl_->extra();
    x.glBindFramebuffer(GL_READ_FRAMEBUFFER, front_->handle());
    x.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
    const GLint w = GLint(backBufferWidth()), h = GLint(backBufferHeight());
    x.glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    x.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
}

void GlDevice8::doReset() {
    applied_.forget();
    makeBuffers();
    dirty_ = DirtyAll;
}

bool GlDevice8::canShadeFaces() const {
    if (!facesTried_ && gl_->makeCurrent()) {
        facesTried_ = true;
        faces_ = GlFaceProgram::create(*gl_);
    }
    return faces_ != nullptr;
}

uint64_t GlDevice8::faceShadingBufferLimit() const { return canShadeFaces() ? faces_->bufferLimit() : 0; }

void GlDevice8::drawFaces(const DrawBatch& b) {
    auto* vb = dynamic_cast<GlVertexBuffer8*>(b.buffer);
    auto* ib = dynamic_cast<GlIndexBuffer8*>(b.indexBuffer);
    if (!vb || !ib || b.stride % 4 != 0) d3dRaise(D3DERR_INVALIDCALL);
    auto& f = gl_->gl();
    // A vertex without a colour of its own is white, as in a plain draw.
    if (!(b.fvf & D3DFVF_DIFFUSE)) f.glColor4f(1, 1, 1, 1);
    GlFaceProgram::Draw d;
    d.indexBuffer = ib->name();
    d.index32 = b.index32;
    // Where the views allow, a triangle's indices in one fetch, a vertex's position in one.
    d.triples = faces_->wideViews() && b.index32 && b.startIndex % 3 == 0;
    d.indexView = ib->textureView(d.triples ? GL_RGB32UI : b.index32 ? GL_R32UI : GL_R16UI);
    d.wholeVertices = faces_->wideViews() && (b.stride == 12 || b.stride == 16);
    d.positionView = vb->textureView(!d.wholeVertices ? GL_R32F : b.stride == 12 ? GL_RGB32F : GL_RGBA32F);
    if (b.fvf & D3DFVF_DIFFUSE) {
        d.colourView = vb->textureView(GL_RGBA8);
        d.colourWord = 3 + ((b.fvf & D3DFVF_NORMAL) ? 3 : 0) + ((b.fvf & D3DFVF_PSIZE) ? 1 : 0);
    }
    d.strideWords = b.stride / 4;
    d.baseVertex = b.baseVertex;
    d.points = b.type == D3DPT_POINTLIST;
    d.first = b.startIndex;
    d.count = b.indexCount;
    faces_->draw(*gl_, state_, d);
}

void GlDevice8::doDraw(const DrawBatch& b) {
    bindBackBuffer();
    auto& f = gl_->gl();
    GlStateApplier::apply(*gl_, state_, backBufferHeight(), &applied_);
    if (b.indexBuffer && b.faceShading && canShadeFaces()) {
        applied_.forget();  // the face program sets state of its own
        drawFaces(b);
        if (f.glGetError() == GL_OUT_OF_MEMORY) d3dRaise(D3DERR_OUTOFVIDEOMEMORY);
        return;
    }
    const char* base;
    if (b.buffer) {
        auto* vb = dynamic_cast<GlVertexBuffer8*>(b.buffer);
        if (!vb) d3dRaise(D3DERR_INVALIDCALL);
        f.glBindBuffer(GL_ARRAY_BUFFER, vb->name());
        // Indices count from the base vertex; a plain draw starts at its first vertex.
        const uintptr_t first = b.indexBuffer ? b.baseVertex : b.startVertex;
        base = reinterpret_cast<const char*>(first * b.stride);
    } else {
        f.glBindBuffer(GL_ARRAY_BUFFER, 0);
        base = static_cast<const char*>(b.vertices);
    }
    if (GlStateApplier::bindVertexFormat(*gl_, state_, b.fvf, base, b.stride)) applied_.forgetMaterial();
    const GLenum mode = GlStateApplier::primitiveMode(b.type);
    if (b.indexBuffer) {
        auto* ib = dynamic_cast<GlIndexBuffer8*>(b.indexBuffer);
        if (!ib) d3dRaise(D3DERR_INVALIDCALL);
        f.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ib->name());
        const auto offset = reinterpret_cast<const void*>(uintptr_t(b.startIndex) * ib->indexSize());
        f.glDrawElements(mode, GLsizei(b.indexCount), b.index32 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT, offset);
        f.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    } else if (b.indices) {
        f.glDrawElements(mode, GLsizei(b.indexCount), b.index32 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT, b.indices);
    } else {
        f.glDrawArrays(mode, 0, GLsizei(b.vertexCount));
    }
    GlStateApplier::unbindVertexFormat(*gl_);
    f.glBindBuffer(GL_ARRAY_BUFFER, 0);
    if (f.glGetError() == GL_OUT_OF_MEMORY) d3dRaise(D3DERR_OUTOFVIDEOMEMORY);
}

std::shared_ptr<Direct3DIndexBuffer8> GlDevice8::doCreateIndexBuffer(uint32_t length, uint32_t usage,
                                                                     int32_t format, int32_t pool) {
    return std::make_shared<GlIndexBuffer8>(gl_, length, usage, format, pool);
}

std::shared_ptr<Direct3DVertexBuffer8> GlDevice8::doCreateVertexBuffer(uint32_t length, uint32_t usage,
                                                                       uint32_t fvf, int32_t pool) {
    return std::make_shared<GlVertexBuffer8>(gl_, length, usage, fvf, pool);
}

std::shared_ptr<Direct3DTexture8> GlDevice8::doCreateTexture(uint32_t width, uint32_t height, uint32_t levels,
                                                             int32_t format) {
    auto texture = std::make_shared<GlTexture8>(gl_, width, height, levels, format);
    dirty_ |= DirtyTextures;
    return texture;
}

std::vector<uint32_t> GlDevice8::doReadFrontBuffer() {
    applied_.forget();
    if (!gl_->makeCurrent() || !front_) d3dRaise(D3DERR_DEVICELOST);
    const uint32_t w = backBufferWidth(), h = backBufferHeight();
    std::vector<uint32_t> bottomUp(size_t(w) * h);
    front_->bind();
    auto& f = gl_->gl();
    f.glPixelStorei(GL_PACK_ALIGNMENT, 4);
    f.glReadPixels(0, 0, GLsizei(w), GLsizei(h), GL_BGRA, GL_UNSIGNED_BYTE, bottomUp.data());
    front_->release();
    std::vector<uint32_t> out(bottomUp.size());
    for (uint32_t y = 0; y < h; ++y)
        std::copy_n(bottomUp.begin() + std::ptrdiff_t(size_t(h - 1 - y) * w), w,
                    out.begin() + std::ptrdiff_t(size_t(y) * w));
    return out;
}

int GlDevice8::doDrawText(const D3DXFont& font, D3DCOLOR colour, const std::string& text, const RECT& rect,
                          uint32_t format) {
    int height = 0;
    const QImage image = GlTextOverlay::render(font.font(), colour, text, rect, format, &height);
    if (format & DT_CALCRECT) return height;
    bindBackBuffer();
    applied_.forget();
    GlTextOverlay::draw(*gl_, image, rect.left, rect.top, backBufferWidth(), backBufferHeight());
    return height;
}
