#include "GlProbe.h"

#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QSurfaceFormat>

#include <cstdio>

namespace GlProbe {

QSurfaceFormat formatForDeviceType(int deviceType) {
    QSurfaceFormat f;
    if (deviceType == 1) {
        f.setRenderableType(QSurfaceFormat::OpenGL);
        f.setProfile(QSurfaceFormat::CompatibilityProfile);
        f.setVersion(2, 1);
        f.setDepthBufferSize(24);
        f.setStencilBufferSize(8);
        f.setRedBufferSize(8);
        f.setGreenBufferSize(8);
        f.setBlueBufferSize(8);
        f.setAlphaBufferSize(8);
    }
    return f;
}

Info inspect(QOpenGLContext& context) {
    Info i;
    QOpenGLFunctions* f = context.functions();
    const char* version = reinterpret_cast<const char*>(f->glGetString(GL_VERSION));
    const char* renderer = reinterpret_cast<const char*>(f->glGetString(GL_RENDERER));
    if (!version) return i;
    i.version = version;
    i.renderer = renderer ? renderer : "";
    if (std::sscanf(version, "%d.%d", &i.major, &i.minor) != 2 || context.isOpenGLES()) return i;
    i.compatibility = true;
    if (i.major > 3 || (i.major == 3 && i.minor >= 2)) {
        GLint mask = 0;
        f->glGetIntegerv(0x9126 /* GL_CONTEXT_PROFILE_MASK */, &mask);
        const bool core = (mask & 0x1) != 0, compat = (mask & 0x2) != 0;
        i.compatibility = compat || !core;
    }
    i.available = (i.major > 2 || (i.major == 2 && i.minor >= 1)) && i.compatibility;
    return i;
}

const Info& info() {
    static const Info probed = [] {
        if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return Info{};
        QOpenGLContext ctx;
        ctx.setFormat(formatForDeviceType(1));
        if (!ctx.create()) return Info{};
        QOffscreenSurface surface;
        surface.setFormat(ctx.format());
        surface.create();
        if (!surface.isValid() || !ctx.makeCurrent(&surface)) return Info{};
        Info i = inspect(ctx);
        ctx.doneCurrent();
        return i;
    }();
    return probed;
}

}  // namespace GlProbe
