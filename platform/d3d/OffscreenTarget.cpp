#include "OffscreenTarget.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>

OffscreenTarget::OffscreenTarget(QSize clientSize) : size_(clientSize) {}

OffscreenTarget::~OffscreenTarget() {
    if (context_ && QOpenGLContext::currentContext() == context_.get()) context_->doneCurrent();
}

bool OffscreenTarget::ensureContext(const QSurfaceFormat& wanted) {
    if (refuse_) return false;
    if (context_) return true;
    auto context = std::make_unique<QOpenGLContext>();
    context->setFormat(wanted);
    if (!context->create()) return false;
    auto surface = std::make_unique<QOffscreenSurface>();
    surface->setFormat(context->format());
    surface->create();
    if (!surface->isValid() || !context->makeCurrent(surface.get())) return false;
    context_ = std::move(context);
    surface_ = std::move(surface);
    return true;
}

QOpenGLContext* OffscreenTarget::glContext() const { return refuse_ ? nullptr : context_.get(); }
QSurface* OffscreenTarget::glSurface() const { return refuse_ ? nullptr : surface_.get(); }
