#pragma once
// The window one 3D display draws into: a child of the main window's
// multiple-document area (or a window of its own where there is none). It
// shows the last frame its display presented and hands its mouse, wheel,
// key, activation, resize and close events to RenderWindowLogic. Make one
// only where GlProbe::available(): a GL widget without OpenGL crashes in Qt.
#include <optional>

#include <QMetaObject>
#include <QOpenGLWidget>

#include "DirectXMod.h"
#include "DisplayWindow.h"
#include "RenderWindowLogic.h"

class QMdiArea;
class QMdiSubWindow;

class RenderWindow : public QOpenGLWidget, public DisplayWindow {
    Q_OBJECT
public:
    explicit RenderWindow(QWidget* parent = nullptr);
    ~RenderWindow() override;

    // The maker of render windows as children of `area`: none where OpenGL cannot be had.
    static DirectXMod::WindowFactory factoryFor(QMdiArea* area);
    // The multiple-document frame the window sits in, if any.
    void setSubWindow(QMdiSubWindow* sub);
    QMdiSubWindow* subWindow() const { return sub_; }

    RenderWindowLogic& logic() { return logic_; }
    // Asks for a BMP file and saves the current display's picture in it.
    void saveViewAsBitmap() { logic_.saveViewAsBitmap(); }
    std::optional<QRect> rubberBand() const { return band_; }
    int32_t backColour() const { return backColour_; }

    // DisplayWindow.
    QSize clientSize() const override;
    bool isMinimised() const override;
    bool ensureContext(const QSurfaceFormat& wanted) override;
    QOpenGLContext* glContext() const override;
    QSurface* glSurface() const override;
    std::optional<unsigned> presentFramebuffer() const override;
    void framePresented() override;
    int Index() const override { return index_; }
    void setIndex(int index) override { index_ = index; }
    std::string caption() const override;
    void setCaption(const std::string& caption) override;
    void setBackColour(int32_t colour) override;
    void showWindow() override;
    void hideWindow() override;
    bool isShown() const override;
    void requestClose() override;
    void setRubberBand(std::optional<QRect> band) override;
    void forgetHalfMadeInput() override;

protected:
    void initializeGL() override;
    void paintGL() override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // Runs an event's work; an error that escapes it is reported, not thrown into Qt.
    template <class F>
    void handle(const char* title, F&& work);
    void unloadOnce();

    RenderWindowLogic logic_;
    QMdiSubWindow* sub_ = nullptr;
    int index_ = 0;
    int32_t backColour_ = 0xFFFFFF;
    std::optional<QRect> band_;
    bool unloaded_ = false;
    bool initialising_ = false;
    QMetaObject::Connection contextGone_;
};
