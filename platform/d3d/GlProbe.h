#pragma once
// Whether OpenGL with the fixed-function pipeline can be had here, asked once
// per process with a small offscreen context (showing a GL widget where Qt
// has no OpenGL would crash inside Qt, so every 3D view asks first).
#include <string>

#include <QSurfaceFormat>

class QOpenGLContext;

namespace GlProbe {

struct Info {
    bool available = false;
    int major = 0, minor = 0;
    bool compatibility = false;  // the fixed-function calls are there
    std::string version, renderer;
};

// Probes on first call (needs a QGuiApplication; without one nothing is available).
const Info& info();
inline bool available() { return info().available; }

// Reads the real version and profile of a current context; `ok` when it is
// 2.1 or later and not a core-only profile.
Info inspect(QOpenGLContext& context);

// The surface format the device types ask for: 1 the full one (compatibility
// profile, 24-bit depth, stencil), 2 the least demanding one.
QSurfaceFormat formatForDeviceType(int deviceType);

}  // namespace GlProbe
