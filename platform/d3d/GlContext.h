#pragma once
// The OpenGL context a device draws with, shared by the device and its
// resources: the window's context, made current on a small offscreen surface
// of the device's own (the device draws into framebuffer objects, so any
// surface of the context will do), with the fixed-function calls resolved.
// Resources outliving their context release nothing.
#include <memory>

#include <QPointer>

class QOffscreenSurface;
class QOpenGLContext;
class QOpenGLExtraFunctions;
class QOpenGLFunctions_2_1;

class GlContext {
public:
    // Fails (nullptr) when the context cannot be made current or lacks the
    // fixed-function calls.
    static std::shared_ptr<GlContext> attach(QOpenGLContext* context);
    ~GlContext();

    // Makes the context current; false when it is gone.
    bool makeCurrent();
    QOpenGLContext* context() const { return context_; }
    QOpenGLFunctions_2_1& gl() const { return *gl_; }
    QOpenGLExtraFunctions& extra() const { return *extra_; }
    // glProvokingVertex when the context has it.
    void (*provokingVertex)(unsigned mode) = nullptr;

private:
    GlContext() = default;
    QPointer<QOpenGLContext> context_;
    std::unique_ptr<QOffscreenSurface> surface_;
    QOpenGLFunctions_2_1* gl_ = nullptr;
    QOpenGLExtraFunctions* extra_ = nullptr;
};
