#pragma once
// The shader program behind the OpenGL device's face shading. The vertex
// buffer holds shared positions and the index buffer three indices a
// triangle; a draw is a plain draw of one vertex per index, and the vertex
// stage fetches its triangle's three corners from the two buffers (viewed as
// buffer textures), makes the triangle's flat normal and texture
// coordinates, then lights the corner as the fixed-function pipeline lights
// a vertex (the same operations in the same order, on the same state the
// device set); the fragment stage combines texture stage 0 as the
// fixed-function texture environment does. So a model drawn from shared
// vertices draws the pixels it draws from one vertex per corner, and keeps
// no data per corner but its index.
#include <cstdint>
#include <map>
#include <memory>

#include <QByteArray>

class GlContext;
class QOpenGLShaderProgram;
struct D3DDeviceState;
struct D3DDeviceState;

class GlFaceProgram {
public:
    // Compiles the program; nullptr when the context has no shaders with
    // buffer textures (OpenGL before 3.2) or the program does not build.
    static std::unique_ptr<GlFaceProgram> create(GlContext& gl);
    ~GlFaceProgram();

    // The largest buffer, in bytes, a draw can read.
    uint64_t bufferLimit() const { return limit_; }
    // Whether buffer textures of three 32-bit words a texel can be had
    // (a triangle's indices, or a vertex's position, in one fetch).
    bool wideViews() const { return wideViews_; }

    struct Draw {
        unsigned indexBuffer = 0;   // the index buffer object
        unsigned indexView = 0;     // it, as a buffer texture of unsigned indices...
        bool triples = false;       // ...one a texel, or three (a triangle's, from index 0)
        unsigned positionView = 0;  // the vertex buffer as 32-bit floats...
        bool wholeVertices = false; // ...one a texel, or three or four (a vertex a texel)
        unsigned colourView = 0;    // the vertex buffer as 4 x 8-bit colours
        bool index32 = true;
        uint32_t strideWords = 3;   // 4-byte words a vertex
        int32_t colourWord = -1;    // the word of a vertex's colour, -1 for none
        uint32_t baseVertex = 0;
        bool points = false;        // the triangles' corners as points
        uint32_t first = 0, count = 0;  // indices
    };
    // Draws with state `s` (already applied to the context's fixed-function
    // state); leaves the program, the attribute and the views unbound. A
    // draw of more than trianglesPerFlush() triangles goes to the driver in
    // runs of that many, each run flushed: a driver that bins a whole frame
    // before it rasterises (the software one) then holds the bins of one
    // run at a time, not of a million triangles (70 MB and more). The
    // pixels are those of one draw.
    void draw(GlContext& gl, const D3DDeviceState& s, const Draw& d);
    static uint32_t trianglesPerFlush();
    static void setTrianglesPerFlush(uint32_t triangles);  // at least 1

private:
    GlFaceProgram() = default;
    // The defines and constants of the program variant for state `s` and draw `d`.
    static QByteArray constants(const D3DDeviceState& s, const Draw& d, bool texturing);
    // That variant, built on first use; null when it does not build.
    QOpenGLShaderProgram* program(const D3DDeviceState& s, const Draw& d, bool texturing);
    void setCombiner(QOpenGLShaderProgram& p, const D3DDeviceState& s);
    enum Unit { IndexUnit = 1, PositionUnit = 2, ColourUnit = 3 };
    std::map<QByteArray, std::unique_ptr<QOpenGLShaderProgram>> programs_;
    uint64_t limit_ = 0;
    bool wideViews_ = false;
};
