#include "RenderWindow.h"

#include <QCloseEvent>
#include <QFileDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QPainter>
#include <QStringList>
#include <algorithm>
#include <QTimer>
#include <QWheelEvent>

#include "FileFilter.h"
#include "DXDisplay.h"
#include "Errors.h"
#include "FunctionKeyFilter.h"
#include "GlDevice8.h"
#include "GlProbe.h"
#include "KeyStateTracker.h"

namespace {

// Shift state as the key handlers take it: 1 shift, 2 control, 4 alt.
int shiftOf(Qt::KeyboardModifiers m) {
    return (m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0) | (m & Qt::AltModifier ? 4 : 0);
}

int buttonOf(Qt::MouseButton b) {
    switch (b) {
    case Qt::LeftButton: return 1;
    case Qt::RightButton: return 2;
    case Qt::MiddleButton: return 4;
    default: return 0;
    }
}

int buttonsOf(Qt::MouseButtons b) { return int(b & (Qt::LeftButton | Qt::RightButton | Qt::MiddleButton)); }

std::optional<std::string> askSaveFile(QWidget* owner, const std::string& folder, const std::string& filter) {
    QFileDialog dialog(owner, QString(), QString::fromStdString(folder), kvr::ui::qtFileFilter(filter));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // The overwrite question is the window's own.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return dialog.selectedFiles().first().toStdString();
}

}  // namespace

RenderWindow::RenderWindow(QWidget* parent) : QOpenGLWidget(parent), logic_(*this) {
    setWindowTitle("Rendered Model");
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setMinimumSize(1, 1);
    resize(640, 480);
    logic_.setFileChooser(
        [this](const std::string& folder, const std::string& filter) { return askSaveFile(this, folder, filter); });
    // The suite's function keys work in the 3D views as in the other windows.
    kvr::installFunctionKeys(this);
}

RenderWindow::~RenderWindow() {
    // The display's device draws with this widget's context: it goes first.
    unloadOnce();
    QObject::disconnect(contextGone_);
}

DirectXMod::WindowFactory RenderWindow::factoryFor(QMdiArea* area) {
    return [area]() -> DisplayWindow* {
        if (!area || !GlProbe::available()) return nullptr;
        auto* w = new RenderWindow;
        QMdiSubWindow* sub = area->addSubWindow(w);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        sub->resize(sub->sizeHint().expandedTo(QSize(640, 480)));
        w->setSubWindow(sub);
        return w;
    };
}

void RenderWindow::setSubWindow(QMdiSubWindow* sub) {
    sub_ = sub;
    if (!sub) return;
    sub->setWindowTitle(windowTitle());
    connect(sub, &QMdiSubWindow::windowStateChanged, this, [this](Qt::WindowStates before, Qt::WindowStates now) {
        if ((now & Qt::WindowActive) && !(before & Qt::WindowActive)) handle("Form_Activate", [this] { logic_.activate(); });
    });
}

template <class F>
void RenderWindow::handle(const char* title, F&& work) {
    Errors::StepRunner run(title);
    run.step(std::forward<F>(work));
}

void RenderWindow::unloadOnce() {
    if (unloaded_ || index_ == 0) return;
    unloaded_ = true;
    handle("Form_Unload", [this] { logic_.unload(); });
}

// ---- DisplayWindow ----

QSize RenderWindow::clientSize() const { return isMinimised() ? QSize(0, 0) : size(); }

bool RenderWindow::isMinimised() const {
    if (sub_) return sub_->isMinimized();
    return window()->isMinimized();
}

bool RenderWindow::ensureContext(const QSurfaceFormat& wanted) {
    if (!context()) {
        if (!GlProbe::available()) return false;
        setFormat(wanted);
        // A widget makes its context when first drawn; drawing it once off screen does it now.
        initialising_ = true;
        grabFramebuffer();
        initialising_ = false;
    }
    if (context() && !contextGone_) {
        contextGone_ = connect(context(), &QOpenGLContext::aboutToBeDestroyed, this, [this] { unloadOnce(); });
    }
    return context() && context()->isValid();
}

QOpenGLContext* RenderWindow::glContext() const { return context(); }

QSurface* RenderWindow::glSurface() const { return context() ? context()->surface() : nullptr; }

std::optional<unsigned> RenderWindow::presentFramebuffer() const {
    if (!context()) return std::nullopt;
    return defaultFramebufferObject();
}

void RenderWindow::framePresented() {
    band_.reset();
    update();
}

std::string RenderWindow::caption() const { return windowTitle().toStdString(); }

void RenderWindow::setCaption(const std::string& caption) {
    setWindowTitle(QString::fromStdString(caption));
    if (sub_) sub_->setWindowTitle(windowTitle());
}

void RenderWindow::setBackColour(int32_t colour) {
    backColour_ = colour;
    update();
}

void RenderWindow::showWindow() {
    if (sub_) {
        sub_->show();
        // The area places a new window a step below and right of the last
        // one: kept wholly within the area, so that nothing beside the area
        // (the side panel) covers part of it.
        if (QMdiArea* area = sub_->mdiArea()) {
            const QSize room = area->viewport()->size();
            if (room.width() > 0 && room.height() > 0) {
                QRect r = sub_->geometry();
                r.setSize(r.size().boundedTo(room));
                r.moveLeft(std::max(0, std::min(r.left(), room.width() - r.width())));
                r.moveTop(std::max(0, std::min(r.top(), room.height() - r.height())));
                if (r != sub_->geometry()) sub_->setGeometry(r);
            }
        }
    }
    show();
}

void RenderWindow::hideWindow() {
    if (sub_)
        sub_->hide();
    else
        hide();
}

bool RenderWindow::isShown() const { return sub_ ? sub_->isVisible() : isVisible(); }

void RenderWindow::requestClose() {
    QWidget* target = sub_ ? static_cast<QWidget*>(sub_) : this;
    QTimer::singleShot(0, target, [target] { target->close(); });
}

void RenderWindow::forgetHalfMadeInput() { logic().forgetHalfMadeInput(); }

void RenderWindow::setRubberBand(std::optional<QRect> band) {
    band_ = band;
    update();
}

// ---- Painting: the last frame, and the zoom window's band over it ----

void RenderWindow::initializeGL() {}

void RenderWindow::paintGL() {
    bool shown = false;
    if (!initialising_)
        if (DXDisplay* d = DirectXMod::display(index_))
            if (auto* gl = dynamic_cast<GlDevice8*>(d->MyD3DDevice().get())) {
                try {
                    gl->presentLastFrame(defaultFramebufferObject());
                    shown = true;
                } catch (...) {
                }
                makeCurrent();
            }
    if (!shown) {
        QOpenGLFunctions* f = context()->functions();
        f->glClearColor(float(backColour_ & 0xFF) / 255.0f, float((backColour_ >> 8) & 0xFF) / 255.0f,
                        float((backColour_ >> 16) & 0xFF) / 255.0f, 1.0f);
        f->glClear(GL_COLOR_BUFFER_BIT);
    }
    if (band_) {
        // A dotted outline that shows on light and dark pictures alike.
        QPainter painter(this);
        painter.setPen(QPen(Qt::white, 1));
        painter.drawRect(*band_);
        painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
        painter.drawRect(*band_);
    }
}

void RenderWindow::resizeEvent(QResizeEvent* event) {
    QOpenGLWidget::resizeEvent(event);
    if (index_ != 0) handle("Form_Resize", [this] { DirectXMod::resizeDisplay(*this); });
}

// ---- Input ----

void RenderWindow::mousePressEvent(QMouseEvent* event) {
    const QPointF p = event->position();
    handle("Form_MouseDown", [&] {
        logic_.mouseDown(buttonOf(event->button()), shiftOf(event->modifiers()), float(p.x()), float(p.y()));
    });
}

void RenderWindow::mouseMoveEvent(QMouseEvent* event) {
    const QPointF p = event->position();
    handle("Form_MouseMove", [&] {
        logic_.mouseMove(buttonsOf(event->buttons()), shiftOf(event->modifiers()), float(p.x()), float(p.y()));
    });
}

void RenderWindow::mouseReleaseEvent(QMouseEvent* event) {
    const QPointF p = event->position();
    handle("Form_MouseUp", [&] {
        logic_.mouseUp(buttonOf(event->button()), shiftOf(event->modifiers()), float(p.x()), float(p.y()));
    });
}

void RenderWindow::wheelEvent(QWheelEvent* event) {
    const int delta = event->angleDelta().y();
    handle("MouseHelper1_MouseWheel", [&] { logic_.wheelMoved(delta); });
    event->accept();
}

void RenderWindow::keyPressEvent(QKeyEvent* event) {
    const int code = kvr::ui::KeyStateTracker::virtualKeyOf(event->key());
    if (code) handle("Form_KeyDown", [&] { logic_.keyDown(code, shiftOf(event->modifiers())); });
}

void RenderWindow::keyReleaseEvent(QKeyEvent* event) {
    const int code = kvr::ui::KeyStateTracker::virtualKeyOf(event->key());
    if (code && !event->isAutoRepeat()) handle("Form_KeyUp", [&] { logic_.keyUp(code, shiftOf(event->modifiers())); });
}

void RenderWindow::changeEvent(QEvent* event) {
    QOpenGLWidget::changeEvent(event);
    // Outside a multiple-document area the window's own activation counts.
    if (!sub_ && event->type() == QEvent::ActivationChange && isActiveWindow())
        handle("Form_Activate", [this] { logic_.activate(); });
}

void RenderWindow::closeEvent(QCloseEvent* event) {
    unloadOnce();
    event->accept();
}
