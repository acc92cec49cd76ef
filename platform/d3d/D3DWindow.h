#pragma once
// The window a 3D device draws into, as the device sees it: its client size,
// whether it is minimised, and the OpenGL context and surface the OpenGL
// device draws with. A render window implements it over its widget; tests use
// OffscreenTarget (an offscreen surface) or a plain fake for the recording
// device, which needs no OpenGL at all (FakeWindow).
//
// Over a QOpenGLWidget: ensureContext makes sure the widget is initialised
// (its context exists once it has been shown) and answers whether it has a
// valid context; glContext and glSurface are the widget's; presentFramebuffer
// is the widget's defaultFramebufferObject(); framePresented calls update();
// and paintGL shows the last frame with GlDevice8::presentLastFrame on the
// widget's framebuffer. Ask GlProbe::available() before making any GL widget.
#include <optional>

#include <QSize>
#include <QSurfaceFormat>

class QOpenGLContext;
class QSurface;

class D3DWindow {
public:
    virtual ~D3DWindow() = default;

    // Client area in pixels.
    virtual QSize clientSize() const = 0;
    virtual bool isMinimised() const = 0;

    // Makes sure the window has an OpenGL context to draw with, asking for
    // `wanted` when it has to create one; false when there can be none.
    virtual bool ensureContext(const QSurfaceFormat& wanted) { return false; }
    // The context and the surface it is made current with (null before ensureContext).
    virtual QOpenGLContext* glContext() const { return nullptr; }
    virtual QSurface* glSurface() const { return nullptr; }

    // The framebuffer of glContext() that a presented frame is copied into (a
    // widget's own framebuffer object); none when the window shows frames itself.
    virtual std::optional<unsigned> presentFramebuffer() const { return std::nullopt; }
    // Called after a frame was presented (a widget schedules its repaint here).
    virtual void framePresented() {}
};
