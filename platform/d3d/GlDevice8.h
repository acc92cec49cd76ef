#pragma once
// The OpenGL device. It draws with its window's context into a back buffer of
// its own (a framebuffer object with depth, and stencil for device type 1);
// Present copies the frame to the front buffer, then into the window's
// framebuffer when it has one, and tells the window. A frame left unfinished
// is never shown, and a window that repaints can show the last frame again
// with presentLastFrame. Any call may come at any time: the context is made
// current first.
#include <memory>

#include "Direct3DDevice8.h"
#include "GlStateApplier.h"

class GlContext;
class GlFaceProgram;
class QOpenGLFramebufferObject;

class GlDevice8 final : public Direct3DDevice8 {
public:
    // Raises the not-available error when the window has no usable context.
    static std::shared_ptr<GlDevice8> create(D3DWindow* window, int32_t deviceType,
                                             const D3DPRESENT_PARAMETERS& params, const D3DCAPS8& caps,
                                             const D3DDISPLAYMODE& displayMode);
    ~GlDevice8() override;

    // Copies the last presented frame into `framebuffer` of the context (a
    // widget's paint shows the last frame this way).
    void presentLastFrame(unsigned framebuffer);

    // Face shading needs shaders with buffer textures (OpenGL 3.2); the
    // program is built on the first question.
    bool canShadeFaces() const override;
    uint64_t faceShadingBufferLimit() const override;

protected:
    void doClear(uint32_t count, const D3DRECT* rects, uint32_t flags, D3DCOLOR colour, float z,
                 uint32_t stencil) override;
    void doBeginScene() override;
    void doPresent() override;
    void doReset() override;
    void doDraw(const DrawBatch& batch) override;
    std::shared_ptr<Direct3DVertexBuffer8> doCreateVertexBuffer(uint32_t length, uint32_t usage, uint32_t fvf,
                                                                int32_t pool) override;
    std::shared_ptr<Direct3DIndexBuffer8> doCreateIndexBuffer(uint32_t length, uint32_t usage, int32_t format,
                                                              int32_t pool) override;
    std::shared_ptr<Direct3DTexture8> doCreateTexture(uint32_t width, uint32_t height, uint32_t levels,
                                                      int32_t format) override;
    std::vector<uint32_t> doReadFrontBuffer() override;
    int doDrawText(const D3DXFont& font, D3DCOLOR colour, const std::string& text, const RECT& rect,
                   uint32_t format) override;

private:
    GlDevice8(D3DWindow* window, const D3DPRESENT_PARAMETERS& params, const D3DCAPS8& caps,
              const D3DDISPLAYMODE& displayMode, std::shared_ptr<GlContext> gl);
    void makeBuffers();
    // An indexed draw with face shading, through the face program.
    void drawFaces(const DrawBatch& batch);
    // Makes the context current and binds the back buffer; raises device-lost when the context is gone.
    void bindBackBuffer();
    // Copies the front buffer into `framebuffer` of the current context.
    void blitFront(unsigned framebuffer);

    std::shared_ptr<GlContext> gl_;
    // What the last draw left in OpenGL; forgotten wherever other calls change it.
    GlStateApplier::Applied applied_;
    std::unique_ptr<QOpenGLFramebufferObject> back_, front_;
    bool stencil_;
    mutable std::unique_ptr<GlFaceProgram> faces_;
    mutable bool facesTried_ = false;
};
