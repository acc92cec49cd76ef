#pragma once
// The shader program behind the OpenGL device's face shading: the stream
// source holds shared positions; a geometry stage makes each triangle's flat
// normal and texture coordinates from its corners, then lights every corner
// as the fixed-function pipeline lights a vertex (the same operations in the
// same order, on the same state the device set), and the fragment stage
// combines texture stage 0 as the fixed-function texture environment does.
// So a model drawn from shared vertices draws the pixels it draws from one
// vertex per corner.
#include <memory>

class GlContext;
class QOpenGLShaderProgram;
struct D3DDeviceState;

class GlFaceProgram {
public:
    // Compiles the programs; nullptr when the context has no geometry shaders
    // (OpenGL before 3.2) or a program does not build.
    static std::unique_ptr<GlFaceProgram> create(GlContext& gl);
    ~GlFaceProgram();

    // Binds the program for triangles (`points` false) or for their corners
    // as points, with the uniforms for state `s`; release() unbinds it.
    void bind(const D3DDeviceState& s, bool points);
    void release();

private:
    GlFaceProgram() = default;
    std::unique_ptr<QOpenGLShaderProgram> triangles_, corners_;
    QOpenGLShaderProgram* bound_ = nullptr;
};
