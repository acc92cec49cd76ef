// A generated terrain model of about 1,000,000 points and 2,000,000 triangles
// (a 1000 × 1000 grid over rolling ground at survey-sized coordinates, three
// surfaces), built and drawn offscreen through the OpenGL device, each beside
// its baseline:
// - build: KVRModel::BuildModel against filling the same vertex buffers
//   from the triangles in one loop (positions, normals, texture coordinates);
// - frame: KVRModel::render against drawing the same triangles from one
//   prepared vertex buffer in calls of the device's limit, and against a plain
//   OpenGL frame: one vertex buffer of the same vertices drawn by one
//   glDrawArrays with a minimal lighting shader into an 800 × 600 frame
//   buffer, read back as the device's frame is.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QMatrix4x4>
#include <QOffscreenSurface>
#include <QOpenGLBuffer>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions>
#include <QOpenGLShaderProgram>

#include <cmath>
#include <filesystem>
#include <numbers>
#include <vector>

#include "BenchApp.h"
#include "BenchGridModel.h"
#include "BenchScene.h"
#include "BenchSupport.h"
#include "D3DXMath.h"
#include "Direct3DDevice8.h"
#include "Direct3DSurface8.h"
#include "Direct3DVertexBuffer8.h"
#include "DirectXHelper.h"
#include "GlDirect3D8.h"
#include "GlProbe.h"
#include "KVRModel.h"
#include "ModelGlobals.h"
#include "OffscreenTarget.h"
#include "ProgramSettings.h"

namespace {

using kvr::bench::Scene;


// Returns fresh arguments for a grid model of the given triangle count from the shared bench
// helper; each call generates the whole model again, so the benchmarks reach it through model(),
// which keeps one copy.
ModelBuildArgs generate(int64_t triangles) { return kvr::bench::gridModelArgs(triangles, 3, 40); }

// Caches the arguments for the last requested triangle count. Because made starts at -1, the first
// call always generates them; asking for a different count replaces the cache. The returned
// reference stays valid until such a call, so callers that must set d3ddev or move the arguments
// take a copy first.
const ModelBuildArgs& model(int64_t triangles) {
    static int64_t made = -1;
    static ModelBuildArgs args;
    if (made != triangles) {
        args = generate(triangles);
        made = triangles;
    }
    return args;
}

// The baseline fill: every drawn triangle's three vertices in one loop, then
// the same chunked buffers the model uses, uploaded.
void fillInOneLoop(const ModelBuildArgs& a, Direct3DDevice8& device, std::vector<LitVertex>& v, ModelVertexBuffer& vb) {
    const auto& m = a.model;
    // Makes one slot more than the three vertices per triangle that are written, and p ends at
    // NumTri × 3. For 2,000,000 triangles that is 6,000,001 slots with 6,000,000 filled, so the
    // readers below take v.size() - 1 as the vertex count.
    v.assign(size_t(m.NumTri) * 3 + 1, LitVertex{});
    size_t p = 0;
    // Triangles and point indices are one-based, so the loop runs from 1 through NumTri inclusive.
    for (int32_t i = 1; i <= m.NumTri; ++i) {
        D3DVECTOR c[3];
        // Takes each triangle's stored corners in the order 2, 1, 3, which reverses their winding.
        // The normal from calcNormal and the order of the three written vertices both follow from
        // this order.
        const int order[3] = {2, 1, 3};
        for (int k = 0; k < 3; ++k) {
            const int32_t q = m.EdTri(i, order[k]);
            c[k] = ModelFrame::toModel(a.midCoord, m.X[q], m.Y[q], m.Z[q]);
        }
        const D3DVECTOR n = DirectXHelper::calcNormal(c[0], c[1], c[2]);
        // The corners' extent in x and z gives the texture coordinates: each vertex's offset from
        // the minimum divided by the span, which lies in 0 to 1. For x corners 10, 10.5 and 10
        // this gives u = 0, 1 and 0. A zero offset gives 0 directly, and a non-zero offset implies
        // a non-zero span, so the division never divides by zero.
        const float minX = std::min({c[0].x, c[1].x, c[2].x}), maxX = std::max({c[0].x, c[1].x, c[2].x});
        const float minZ = std::min({c[0].z, c[1].z, c[2].z}), maxZ = std::max({c[0].z, c[1].z, c[2].z});
        for (const D3DVECTOR& q : c) {
            const float u = q.x - minX, t = q.z - minZ;
            v[p++] = LitVertex{q.x, q.y, q.z, n.x, n.y, n.z, u != 0 ? std::fabs(u / (maxX - minX)) : 0,
                               t != 0 ? std::fabs(t / (maxZ - minZ)) : 0};
        }
    }
    // Only the p vertices written are created and uploaded, which leaves out the extra slot.
    vb.create(device, uint32_t(p), LitVertexFVF, sizeof(LitVertex));
    vb.upload(0, uint32_t(p), v.data());
}

// Times BuildModel alone. Copying the cached arguments, allocating the model and destroying it all
// happen while timing is paused.
void BM_BuildModel(benchmark::State& state) {
    if (!GlProbe::available()) return state.SkipWithError("no OpenGL");
    const int64_t n = kvr::bench::size(state.range(0));
    Scene s;
    for (auto _ : state) {
        state.PauseTiming();
        // A copy from the cache is needed on every iteration because BuildModel takes its
        // arguments by move.
        ModelBuildArgs args = model(n);
        args.d3ddev = s.device;
        auto built = std::make_unique<KVRModel>();
        state.ResumeTiming();
        if (!built->BuildModel(std::move(args))) return state.SkipWithError("build failed");
        state.PauseTiming();
        // The model is freed under pause, so the cost of releasing its buffers stays out of the
        // build time.
        built.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * n);
}

// Times the one-loop fill plus upload into a fresh chunked buffer on each iteration. The release
// and the reset of v happen under pause, so only the fill and the upload are measured.
void BM_BuildBaselineFill(benchmark::State& state) {
    if (!GlProbe::available()) return state.SkipWithError("no OpenGL");
    const int64_t n = kvr::bench::size(state.range(0));
    Scene s;
    const ModelBuildArgs& args = model(n);
    std::vector<LitVertex> v;
    for (auto _ : state) {
        ModelVertexBuffer vb;
        fillInOneLoop(args, *s.device, v, vb);
        // Keeps the uploaded chunks observable, so the fill cannot be dropped as unused.
        benchmark::DoNotOptimize(vb.chunks().data());
        state.PauseTiming();
        vb.release();
        v = {};
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * n);
}

// Builds the model once, outside the timing, then times one whole frame per iteration.
void BM_RenderFrame(benchmark::State& state) {
    if (!GlProbe::available()) return state.SkipWithError("no OpenGL");
    const int64_t n = kvr::bench::size(state.range(0));
    Scene s;
    ModelBuildArgs args = model(n);
    args.d3ddev = s.device;
    KVRModel m;
    if (!m.BuildModel(std::move(args))) return state.SkipWithError("build failed");
    // The camera distance for drawFrame is half of sqrt(n / 2). For 2,000,000 triangles this is
    // sqrt(1,000,000) × 0.5 = 500, half the side of the 1000-square grid.
    const float extent = float(std::sqrt(double(n) / 2) * 0.5);
    for (auto _ : state) s.drawFrame(extent, [&](Direct3DDevice8&) { m.render(); });
    state.SetItemsProcessed(state.iterations() * n);
}

// The shaded surfaces with the wire frame over them (the edge list is made
// before the timing starts).
void BM_RenderWireFrameOverlay(benchmark::State& state) {
    if (!GlProbe::available()) return state.SkipWithError("no OpenGL");
    const int64_t n = kvr::bench::size(state.range(0));
    Scene s;
    ModelBuildArgs args = model(n);
    args.d3ddev = s.device;
    KVRModel m;
    if (!m.BuildModel(std::move(args))) return state.SkipWithError("build failed");
    m.ShowTriangles = true;
    const float extent = float(std::sqrt(double(n) / 2) * 0.5);
    // Drawn once before the loop, so the timed frames all find the wire frame's setup already done
    // rather than the first of them carrying it.
    s.drawFrame(extent, [&](Direct3DDevice8&) { m.render(); });
    for (auto _ : state) s.drawFrame(extent, [&](Direct3DDevice8&) { m.render(); });
    state.SetItemsProcessed(state.iterations() * n);
}

void BM_RenderBaseline(benchmark::State& state) {
    if (!GlProbe::available()) return state.SkipWithError("no OpenGL");
    const int64_t n = kvr::bench::size(state.range(0));
    Scene s;
    Direct3DDevice8& d = *s.device;
    std::vector<LitVertex> v;
    ModelVertexBuffer chunks;
    // Uses the one-loop fill only to obtain the vertex array. The chunked buffer it also creates
    // is released at once, and the vertices go into a single managed vertex buffer instead.
    fillInOneLoop(model(n), d, v, chunks);
    chunks.release();
    // Drops the extra slot: 6,000,001 - 1 = 6,000,000 vertices, that is 2,000,000 triangles.
    const uint32_t count = uint32_t(v.size() - 1);
    auto vb = d.CreateVertexBuffer(count * uint32_t(sizeof(LitVertex)), 0, LitVertexFVF, D3DPOOL_MANAGED);
    vb->SetData(0, count * uint32_t(sizeof(LitVertex)), 0, v.data());
    const int64_t triangles = count / 3;
    const int64_t perCall = kvr::MaxPrimitivesPerCall;
    D3DMATERIAL8 mat;
    // The same colour as the plain OpenGL fragment shader uses, so both baselines shade alike.
    mat.Diffuse = mat.Ambient = {0.5f, 0.7f, 0.3f, 1};
    const float extent = float(std::sqrt(double(n) / 2) * 0.5);
    for (auto _ : state)
        s.drawFrame(extent, [&](Direct3DDevice8& dev) {
            dev.SetMaterial(mat);
            // With culling off, every triangle is drawn whatever its winding, as in the plain
            // OpenGL frame, which never enables culling.
            dev.SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
            dev.SetStreamSource(0, vb, sizeof(LitVertex));
            // Splits the triangles into calls of at most MaxPrimitivesPerCall. Each call starts at
            // vertex first × 3, and the last call draws only the remaining triangles - first.
            for (int64_t first = 0; first < triangles; first += perCall)
                dev.DrawPrimitive(D3DPT_TRIANGLELIST, uint32_t(first * 3),
                                  uint32_t(std::min(perCall, triangles - first)));
        });
    state.SetItemsProcessed(state.iterations() * n);
}

// The same vertices drawn by plain OpenGL in a context of the benchmark's own.
void BM_RenderPlainOpenGl(benchmark::State& state) {
    if (!GlProbe::available()) return state.SkipWithError("no OpenGL");
    const int64_t n = kvr::bench::size(state.range(0));
    // The vertices are filled inside a scene whose scope ends before this benchmark's own context
    // is created; only v survives it.
    std::vector<LitVertex> v;
    {
        Scene s;
        ModelVertexBuffer chunks;
        fillInOneLoop(model(n), *s.device, v, chunks);
        chunks.release();
    }
    QOffscreenSurface surface;
    surface.create();
    QOpenGLContext context;
    // A failure to create the context or make it current skips the benchmark rather than drawing
    // without one.
    if (!context.create() || !context.makeCurrent(&surface)) return state.SkipWithError("no OpenGL context");
    {
        QOpenGLFunctions* gl = context.functions();
        // The depth attachment is what GL_DEPTH_TEST in the loop tests against.
        QOpenGLFramebufferObject fbo(800, 600, QOpenGLFramebufferObject::Depth);
        QOpenGLShaderProgram program;
        // Shade is the clamped dot product of the normal with +z, so a face turned straight toward
        // +z gets the full colour and a face turned away from it is black.
        program.addShaderFromSourceCode(QOpenGLShader::Vertex,
                                        "attribute vec3 position; attribute vec3 normal;\n"
                                        "uniform mat4 mvp; varying float shade;\n"
                                        "void main() { gl_Position = mvp * vec4(position, 1.0);\n"
                                        "  shade = max(dot(normalize(normal), vec3(0.0, 0.0, 1.0)), 0.0); }\n");
        program.addShaderFromSourceCode(QOpenGLShader::Fragment,
                                        "varying float shade;\n"
                                        "void main() { gl_FragColor = vec4(vec3(0.5, 0.7, 0.3) * shade, 1.0); }\n");
        if (!program.link()) return state.SkipWithError("shader not linked");
        QOpenGLBuffer vbo(QOpenGLBuffer::VertexBuffer);
        vbo.create();
        vbo.bind();
        const auto count = static_cast<int>(v.size() - 1);
        vbo.allocate(v.data(), count * int(sizeof(LitVertex)));
        const float extent = float(std::sqrt(double(n) / 2) * 0.5);
        QMatrix4x4 mvp;
        // QMatrix4x4 multiplies each call onto the matrix, so mvp is projection times view,
        // applied straight to the model coordinates. For extent 500 the eye sits at (0, -500,
        // 500), about 707 units from the origin.
        mvp.perspective(45.0f, 800.0f / 600.0f, 1.0f, 100000.0f);
        mvp.lookAt({0, -extent, extent}, {0, 0, 0}, {0, 1, 0});
        // Holds 800 × 600 pixels at four bytes each, 1,920,000 bytes in all.
        std::vector<uint8_t> pixels(800 * 600 * 4);
        for (auto _ : state) {
            // All state is bound again on each iteration, so every frame pays the same setup cost.
            fbo.bind();
            gl->glViewport(0, 0, 800, 600);
            gl->glEnable(GL_DEPTH_TEST);
            gl->glClearColor(0, 0, 0, 1);
            gl->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            program.bind();
            program.setUniformValue("mvp", mvp);
            vbo.bind();
            program.enableAttributeArray("position");
            program.enableAttributeArray("normal");
            program.setAttributeBuffer("position", GL_FLOAT, offsetof(LitVertex, x), 3, sizeof(LitVertex));
            program.setAttributeBuffer("normal", GL_FLOAT, offsetof(LitVertex, nx), 3, sizeof(LitVertex));
            gl->glDrawArrays(GL_TRIANGLES, 0, count);
            // Reading into client memory makes each iteration wait for the draw to finish, so the
            // time covers the GPU's work and not just the queued calls.
            gl->glReadPixels(0, 0, 800, 600, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
            benchmark::DoNotOptimize(pixels.data());
        }
        vbo.destroy();
    }
    context.doneCurrent();
    state.SetItemsProcessed(state.iterations() * n);
}

// The iteration counts are fixed: a single iteration when tiny() holds, otherwise 5 or 10.
const int64_t Full = 2'000'000;
BENCHMARK(BM_BuildModel)->Arg(Full)->Unit(benchmark::kMillisecond)->Iterations(kvr::bench::tiny() ? 1 : 5);
BENCHMARK(BM_BuildBaselineFill)->Arg(Full)->Unit(benchmark::kMillisecond)->Iterations(kvr::bench::tiny() ? 1 : 5);
BENCHMARK(BM_RenderFrame)->Arg(Full)->Unit(benchmark::kMillisecond)->Iterations(kvr::bench::tiny() ? 1 : 10);
BENCHMARK(BM_RenderWireFrameOverlay)->Arg(Full)->Unit(benchmark::kMillisecond)->Iterations(kvr::bench::tiny() ? 1 : 5);
BENCHMARK(BM_RenderBaseline)->Arg(Full)->Unit(benchmark::kMillisecond)->Iterations(kvr::bench::tiny() ? 1 : 10);
BENCHMARK(BM_RenderPlainOpenGl)->Arg(Full)->Unit(benchmark::kMillisecond)->Iterations(kvr::bench::tiny() ? 1 : 10);

}  // namespace

int main(int argc, char** argv) {
    // The model's texture folder lies in a folder of the benchmark's own.
    kvr::bench::programFolder("model");
    return kvr::bench::runBenchmarks<QGuiApplication>(argc, argv);
}
