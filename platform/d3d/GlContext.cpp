#include "GlContext.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLExtraFunctions>
#include <QOpenGLFunctions_2_1>
#include <QOpenGLVersionFunctionsFactory>

#include "GlProbe.h"

std::shared_ptr<GlContext> GlContext::attach(QOpenGLContext* context) {
    if (!context || !context->isValid()) return nullptr;
    std::shared_ptr<GlContext> c(new GlContext);
    c->context_ = context;
    c->surface_ = std::make_unique<QOffscreenSurface>();
    c->surface_->setFormat(context->format());
    c->surface_->create();
    if (!c->surface_->isValid() || !c->makeCurrent()) return nullptr;
    if (!GlProbe::inspect(*context).available) return nullptr;
    c->gl_ = QOpenGLVersionFunctionsFactory::get<QOpenGLFunctions_2_1>(context);
    if (!c->gl_ || !c->gl_->initializeOpenGLFunctions()) return nullptr;
    c->extra_ = context->extraFunctions();
    c->provokingVertex = reinterpret_cast<void (*)(unsigned)>(context->getProcAddress("glProvokingVertex"));
    return c;
}

GlContext::~GlContext() {
    if (context_ && QOpenGLContext::currentContext() == context_ && context_->surface() == surface_.get())
        context_->doneCurrent();
}

bool GlContext::makeCurrent() {
    if (!context_) return false;
    if (QOpenGLContext::currentContext() == context_ && context_->surface() == surface_.get()) return true;
    return context_->makeCurrent(surface_.get());
}
