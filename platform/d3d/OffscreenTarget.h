#pragma once
// A window for the 3D device without a window: an OpenGL context on an
// offscreen surface with a client size that can be set, minimised or not.
// Tests draw through it and read the presented frames; it can also be told to
// refuse a context, as a machine without OpenGL would.
#include <memory>

#include "D3DWindow.h"

class QOffscreenSurface;
class QOpenGLContext;

class OffscreenTarget : public D3DWindow {
public:
    explicit OffscreenTarget(QSize clientSize);
    ~OffscreenTarget() override;

    void setClientSize(QSize size) { size_ = size; }
    void setMinimised(bool minimised) { minimised_ = minimised; }
    void refuseContext(bool refuse) { refuse_ = refuse; }
    int presentedFrames() const { return presented_; }

    QSize clientSize() const override { return minimised_ ? QSize(0, 0) : size_; }
    bool isMinimised() const override { return minimised_; }
    bool ensureContext(const QSurfaceFormat& wanted) override;
    QOpenGLContext* glContext() const override;
    QSurface* glSurface() const override;
    void framePresented() override { ++presented_; }

private:
    QSize size_;
    bool minimised_ = false;
    bool refuse_ = false;
    int presented_ = 0;
    std::unique_ptr<QOffscreenSurface> surface_;
    std::unique_ptr<QOpenGLContext> context_;
};
