/*
 * Draws a prepared feature scene offscreen with OpenGL 2.1 into an 800 × 600 framebuffer and reads
 * the pixels back, so a benchmark can time one frame. prepare makes the context, surface,
 * framebuffer and the two shader programs current and linked. It packs every vertex into one
 * buffer: surface triangles first, then the line, ribbon and sprite strips, each strip set also
 * turned into its own index buffer. draw dereferences the state prepare builds, so it must only
 * follow a successful prepare; it draws the coloured surfaces, then the lines, then the blended
 * textured ribbons and sprites, and reads the result back. litPixels and picture only inspect that
 * last readback.
 */
#include "BareFeatureFrame.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions_2_1>
#include <QOpenGLShaderProgram>
#include <QOpenGLVersionFunctionsFactory>

#include <benchmark/benchmark.h>

#include <algorithm>

#include "D3DXMath.h"
#include "GlProbe.h"

// Records where the strip starts in vertices and its length, then copies every stride-th vertex of
// v; with n = 3 and stride = 2 it copies v[0], v[2] and v[4], so v must hold at least (n − 1) ×
// stride + 1 entries.
void BareStrips::add(const LitVertex* v, size_t n, size_t stride) {
    first.push_back(int32_t(vertices.size()));
    count.push_back(int32_t(n));
    for (size_t k = 0; k < n; ++k) vertices.push_back(v[k * stride]);
}

namespace {

// D3D's clip depth runs 0 to w, OpenGL's -w to w.
const char* const VertexShader = R"(#version 120
attribute vec3 position;
attribute vec3 normal;
attribute vec2 texcoord;
uniform mat4 viewProjection;
uniform vec3 toLight;
uniform vec4 colour;
varying vec4 shade;
varying vec2 uv;
void main() {
    gl_Position = viewProjection * vec4(position, 1.0);
    gl_Position.z = 2.0 * gl_Position.z - gl_Position.w;
    shade = vec4(colour.rgb * max(dot(normal, toLight), 0.0), colour.a);
    uv = texcoord;
})";

// Ignores uv, so only the lit colour reaches the pixel.
const char* const PlainFragment = R"(#version 120
varying vec4 shade;
varying vec2 uv;
void main() { gl_FragColor = shade; })";

// The texel's alpha multiplies the shade's, so texels cleared from white come out fully
// transparent under the blending draw enables.
const char* const TexturedFragment = R"(#version 120
uniform sampler2D picture;
varying vec4 shade;
varying vec2 uv;
void main() { gl_FragColor = shade * texture2D(picture, uv); })";

// One kind of feature geometry: indices into the shared buffer, drawn by one call.
struct Range {
    std::vector<uint32_t> indices;
    // Name of the element buffer that upload fills and drawIndexed binds.
    GLuint buffer = 0;
    GLsizei count = 0;
};

// The strips as one list of independent lines or triangles (each strip
// triangle keeping its facing), offset to where the strips lie in the
// shared buffer.
std::vector<uint32_t> listOf(const BareStrips& strips, uint32_t offset, bool lines) {
    // For a 4-vertex strip at first 0 with offset 10: as lines it gives {10,11},{11,12},{12,13};
    // as triangles {10,11,12},{12,11,13}. A strip shorter than 2 (lines) or 3 (triangles) vertices
    // adds nothing.
    std::vector<uint32_t> out;
    for (size_t k = 0; k < strips.first.size(); ++k) {
        const uint32_t f = offset + uint32_t(strips.first[k]);
        const auto n = uint32_t(strips.count[k]);
        if (lines) {
            for (uint32_t i = 0; i + 1 < n; ++i) out.insert(out.end(), {f + i, f + i + 1});
        } else {
            for (uint32_t i = 0; i + 2 < n; ++i) {
                // Each odd triangle of a strip has reversed winding, so swapping its first two
                // indices keeps every triangle facing the same way for culling.
                if (i % 2 == 0)
                    out.insert(out.end(), {f + i, f + i + 1, f + i + 2});
                else
                    out.insert(out.end(), {f + i + 1, f + i, f + i + 2});
            }
        }
    }
    return out;
}

}  // namespace

// Owns every GL object of the frame; each GL call on them needs this context current on this
// surface.
struct BareFeatureFrame::State {
    QOffscreenSurface surface;
    QOpenGLContext context;
    QOpenGLFunctions_2_1* gl = nullptr;
    std::unique_ptr<QOpenGLFramebufferObject> fbo;
    QOpenGLShaderProgram plain, textured;
    GLuint buffer = 0, fence = 0, tree = 0;
    std::vector<GLint> surfaceFirst;
    std::vector<GLsizei> surfaceCount;
    std::vector<D3DCOLORVALUE> surfaceColours;
    D3DCOLORVALUE lineColour{};
    bool cullBackFaces = false;
    Range lines, ribbons, sprites;
    QMatrix4x4 viewProjection;
    QVector3D toLight;
    std::vector<uint32_t> pixels = std::vector<uint32_t>(800 * 600);

    // The picture as the program's textures hold it: one level, white
    // (the program's transparent colour) made clear, nearest texels.
    GLuint texture(const QImage& image) {
        // ARGB32 makes each texel one 0xAARRGGBB word, which on a little-endian machine lies in
        // memory as B, G, R, A bytes, matching the GL_BGRA upload below; opaque white becomes 0,
        // transparent black.
        QImage argb = image.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < argb.height(); ++y) {
            auto* row = reinterpret_cast<uint32_t*>(argb.scanLine(y));
            for (int x = 0; x < argb.width(); ++x)
                if (row[x] == 0xFFFFFFFFu) row[x] = 0;
        }
        GLuint name = 0;
        gl->glGenTextures(1, &name);
        gl->glBindTexture(GL_TEXTURE_2D, name);
        gl->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, argb.width(), argb.height(), 0, GL_BGRA, GL_UNSIGNED_BYTE,
                         argb.constBits());
        // Only level 0 is uploaded; max level 0 and the non-mipmap filters keep the texture
        // complete without further levels.
        gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_MIRRORED_REPEAT);
        gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_MIRRORED_REPEAT);
        gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        return name;
    }
    // The attribute pointers refer to whatever GL_ARRAY_BUFFER is bound when this runs, so the
    // shared vertex buffer must be bound first, as draw does before its first call.
    void use(QOpenGLShaderProgram& p, const D3DCOLORVALUE& c) {
        p.bind();
        p.setUniformValue("viewProjection", viewProjection);
        p.setUniformValue("toLight", toLight);
        p.setUniformValue("colour", QVector4D(c.r, c.g, c.b, c.a));
        const auto stride = int(sizeof(LitVertex));
        p.enableAttributeArray("position");
        p.enableAttributeArray("normal");
        p.enableAttributeArray("texcoord");
        p.setAttributeBuffer("position", GL_FLOAT, offsetof(LitVertex, x), 3, stride);
        p.setAttributeBuffer("normal", GL_FLOAT, offsetof(LitVertex, nx), 3, stride);
        p.setAttributeBuffer("texcoord", GL_FLOAT, offsetof(LitVertex, tu), 2, stride);
    }
    // Unbinds the element buffer afterwards, so no later setup step writes into it by accident.
    void upload(Range& r, std::vector<uint32_t> indices) {
        r.count = GLsizei(indices.size());
        gl->glGenBuffers(1, &r.buffer);
        gl->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, r.buffer);
        gl->glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(uint32_t)), indices.data(),
                         GL_STATIC_DRAW);
        gl->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    }
    void drawIndexed(GLenum mode, const Range& r) {
        gl->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, r.buffer);
        gl->glDrawElements(mode, r.count, GL_UNSIGNED_INT, nullptr);
    }
};

BareFeatureFrame::BareFeatureFrame() = default;

bool BareFeatureFrame::prepare(const BareScene& scene) {
    s_ = std::make_unique<State>();
    State& s = *s_;
    s.context.setFormat(GlProbe::formatForDeviceType(D3DDEVTYPE_HAL));
    // Any failure returns false with s_ partly built; the destructor copes by checking gl and the
    // context before touching GL.
    if (!s.context.create()) return false;
    s.surface.setFormat(s.context.format());
    s.surface.create();
    // The context must be current before the function table, framebuffer or shaders are made.
    if (!s.context.makeCurrent(&s.surface)) return false;
    s.gl = QOpenGLVersionFunctionsFactory::get<QOpenGLFunctions_2_1>(&s.context);
    if (!s.gl) return false;
    s.fbo = std::make_unique<QOpenGLFramebufferObject>(800, 600, QOpenGLFramebufferObject::Depth);
    for (auto [p, fragment] : {std::pair{&s.plain, PlainFragment}, std::pair{&s.textured, TexturedFragment}}) {
        if (!p->addShaderFromSourceCode(QOpenGLShader::Vertex, VertexShader) ||
            !p->addShaderFromSourceCode(QOpenGLShader::Fragment, fragment) || !p->link())
            return false;
    }
    // Every vertex in one buffer: triangles, lines, ribbons, sprites.
    std::vector<LitVertex> all = scene.triangles;
    // Returns where the strip's vertices begin in the shared buffer; with 600 triangle vertices
    // and 50 line vertices, lines start at 600 and ribbons at 650. The offsets depend on the
    // upload calls below running in this order.
    const auto place = [&all](const BareStrips& strips) {
        const auto offset = uint32_t(all.size());
        all.insert(all.end(), strips.vertices.begin(), strips.vertices.end());
        return offset;
    };
    s.upload(s.lines, listOf(scene.lines, place(scene.lines), true));
    s.upload(s.ribbons, listOf(scene.ribbons, place(scene.ribbons), false));
    s.upload(s.sprites, listOf(scene.sprites, place(scene.sprites), false));
    // surfaceFirst needs no offset because the triangles sit at the start of the shared buffer.
    s.surfaceFirst.assign(scene.surfaceFirst.begin(), scene.surfaceFirst.end());
    s.surfaceCount.assign(scene.surfaceCount.begin(), scene.surfaceCount.end());
    s.surfaceColours = scene.surfaceColours;
    s.lineColour = scene.lineColour;
    s.cullBackFaces = scene.cullBackFaces;
    s.gl->glGenBuffers(1, &s.buffer);
    s.gl->glBindBuffer(GL_ARRAY_BUFFER, s.buffer);
    s.gl->glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(all.size() * sizeof(LitVertex)), all.data(), GL_STATIC_DRAW);
    s.fence = s.texture(scene.fence);
    s.tree = s.texture(scene.tree);
    // D3D multiplies row vectors: OpenGL's matrix is the product turned.
    const D3DMATRIX vp = D3DXMatrixMultiply(scene.view, scene.projection);
    // D3DMATRIX is stored row by row and QMatrix4x4 reads its array row by row; transposing makes
    // the matrix act on column vectors as the row-vector product did.
    s.viewProjection = QMatrix4x4(&vp.m[0][0]).transposed();
    // The shader dots the normal with the direction toward the light, which is the reverse of the
    // scene's light direction.
    s.toLight = QVector3D(-scene.lightDirection.x, -scene.lightDirection.y, -scene.lightDirection.z);
    // Any GL error raised during setup makes prepare report failure.
    return s.gl->glGetError() == GL_NO_ERROR;
}

bool BareFeatureFrame::draw() {
    State& s = *s_;
    if (!s.context.makeCurrent(&s.surface)) return false;
    auto* gl = s.gl;
    s.fbo->bind();
    gl->glViewport(0, 0, 800, 600);
    gl->glEnable(GL_DEPTH_TEST);
    gl->glDepthFunc(GL_LEQUAL);
    gl->glDisable(GL_BLEND);
    // Clockwise triangles are treated as front-facing, so D3D-wound geometry culls the same back
    // faces.
    gl->glFrontFace(GL_CW);
    if (s.cullBackFaces)
        gl->glEnable(GL_CULL_FACE);
    else
        gl->glDisable(GL_CULL_FACE);
    gl->glCullFace(GL_BACK);
    gl->glClearColor(0, 0, 0, 1);
    gl->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    gl->glBindBuffer(GL_ARRAY_BUFFER, s.buffer);
    // One call per surface with its own colour; surfaceColours and surfaceCount must have at least
    // as many entries as surfaceFirst.
    for (size_t k = 0; k < s.surfaceFirst.size(); ++k) {
        s.use(s.plain, s.surfaceColours[k]);
        gl->glDrawArrays(GL_TRIANGLES, s.surfaceFirst[k], s.surfaceCount[k]);
    }
    s.use(s.plain, s.lineColour);
    s.drawIndexed(GL_LINES, s.lines);
    // Blending is enabled only for the textured passes, after the opaque surfaces and lines are in
    // the depth buffer.
    gl->glEnable(GL_BLEND);
    gl->glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    s.use(s.textured, D3DCOLORVALUE{1, 1, 1, 1});
    s.textured.setUniformValue("picture", 0);
    gl->glActiveTexture(GL_TEXTURE0);
    gl->glBindTexture(GL_TEXTURE_2D, s.fence);
    s.drawIndexed(GL_TRIANGLES, s.ribbons);
    gl->glBindTexture(GL_TEXTURE_2D, s.tree);
    s.drawIndexed(GL_TRIANGLES, s.sprites);
    gl->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    // Reads the bound framebuffer, bottom row first, into pixels for litPixels and picture.
    gl->glReadPixels(0, 0, 800, 600, GL_BGRA, GL_UNSIGNED_BYTE, s.pixels.data());
    benchmark::DoNotOptimize(s.pixels.data());
    return gl->glGetError() == GL_NO_ERROR;
}

size_t BareFeatureFrame::litPixels() const {
    size_t n = 0;
    // Counts pixels whose red, green or blue is non-zero, ignoring alpha; the cleared background
    // is black, so it counts pixels drawn in any non-black colour.
    for (uint32_t p : s_->pixels) n += (p & 0xFFFFFFu) != 0;
    return n;
}

std::vector<uint32_t> BareFeatureFrame::picture() const {
    // Read back bottom row first, as BGRA bytes: 0xAARRGGBB words.
    std::vector<uint32_t> out(s_->pixels.size());
    // Row y of the output takes readback row 599 − y, so the picture runs top row first.
    for (size_t y = 0; y < 600; ++y)
        std::copy_n(s_->pixels.begin() + std::ptrdiff_t((599 - y) * 800), 800, out.begin() + std::ptrdiff_t(y * 800));
    return out;
}

BareFeatureFrame::~BareFeatureFrame() {
    // Returns early when prepare never got a function table or the context cannot be made current,
    // since no GL call is valid then.
    if (!s_ || !s_->gl || !s_->context.makeCurrent(&s_->surface)) return;
    for (GLuint b : {s_->buffer, s_->lines.buffer, s_->ribbons.buffer, s_->sprites.buffer}) s_->gl->glDeleteBuffers(1, &b);
    s_->gl->glDeleteTextures(1, &s_->fence);
    s_->gl->glDeleteTextures(1, &s_->tree);
    // The framebuffer and shaders are released while the context is still current.
    s_->fbo.reset();
    s_->plain.removeAllShaders();
    s_->textured.removeAllShaders();
    s_->context.doneCurrent();
}
