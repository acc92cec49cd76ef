#pragma once
// Small hand-made models, a recording device and an OpenGL device on an
// offscreen window for the model's tests.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "GlTestDevice.h"
#include "D3DXMath.h"
#include "Direct3DDevice8.h"
#include "Direct3DSurface8.h"
#include "FakeWindow.h"
#include "GlDirect3D8.h"
#include "GlProbe.h"
#include "KVRModel.h"
#include "ModelBuildArgs.h"
#include "ModelVertexFormats.h"
#include "Direct3DVertexBuffer8.h"
#include "ModelGlobals.h"
#include "OffscreenTarget.h"
#include "RecordingDevice8.h"
#include "ProgramSettings.h"
#include "RecordingDirect3D8.h"
#include "TestSupport.h"

namespace modeltest {

// Every model test has a support folder of its own (the texture folder lies in it).
class ModelTest : public ::testing::Test {
protected:
    void SetUp() override { kvr::ProgramFolder = support.str() + "/"; }
    kvr::test::TempDir support;
};

struct Pt {
    double x, y, z;
};
// Three point numbers (from 1) and a surface number; flag 1 unless given.
struct Tri {
    int32_t a, b, c;
    int16_t surface = 1;
    int16_t flag = 1;
    int32_t n1 = 0, n2 = 0, n3 = 0;  // neighbours across a-b, b-c, c-a
};

// Build arguments for the points and triangles, every surface visible,
// fill colour 0x0000FF (red) and cut colour 0xFF0000, centre `centre`.
inline ModelBuildArgs makeArgs(const std::vector<Pt>& points, const std::vector<Tri>& triangles,
                               SurveyVector centre = {}) {
    ModelBuildArgs a;
    auto& m = a.model;
    m.NumPts = int32_t(points.size());
    m.X.redim(kvr::pageOf(m.NumPts));
    m.Y.redim(kvr::pageOf(m.NumPts));
    m.Z.redim(kvr::pageOf(m.NumPts));
    m.Labels.redim(kvr::pageOf(m.NumPts));
    for (int32_t i = 1; i <= m.NumPts; ++i) {
        m.X[i] = points[size_t(i) - 1].x;
        m.Y[i] = points[size_t(i) - 1].y;
        m.Z[i] = points[size_t(i) - 1].z;
        m.Labels[i] = "P" + std::to_string(i);
    }
    m.NumTri = int32_t(triangles.size());
    m.EdTri.redim(kvr::pageOf(m.NumTri));
    m.EdAdj.redim(kvr::pageOf(m.NumTri));
    m.EdCon.redim(kvr::pageOf(m.NumTri));
    m.EdLayers.redim(kvr::pageOf(m.NumTri));
    for (int32_t i = 1; i <= m.NumTri; ++i) {
        const Tri& t = triangles[size_t(i) - 1];
        m.EdTri(i, 1) = t.a, m.EdTri(i, 2) = t.b, m.EdTri(i, 3) = t.c;
        m.EdAdj(i, 1) = t.n1, m.EdAdj(i, 2) = t.n2, m.EdAdj(i, 3) = t.n3;
        m.EdCon[i] = t.flag;
        m.EdLayers[i] = t.surface;
    }
    for (size_t s = 0; s < 256; ++s) {
        a.LayerFillColours[s] = 0x0000FF;
        a.LayerCutColours[s] = 0xFF0000;
        a.UseLayer[s] = -1;
        a.layerNames[s] = "S" + std::to_string(s);
    }
    a.midCoord = centre;
    return a;
}

// A w × h grid of unit squares (two triangles each) over points spaced 1
// apart, all in `surface`, with their neighbours; level `z`.
inline ModelBuildArgs gridModel(int w, int h, int16_t surface = 1, double z = 0, SurveyVector origin = {}) {
    std::vector<Pt> pts;
    for (int j = 0; j <= h; ++j)
        for (int i = 0; i <= w; ++i) pts.push_back({origin.x + i, origin.y + j, origin.z + z});
    const auto id = [&](int i, int j) { return int32_t(j * (w + 1) + i + 1); };
    std::vector<Tri> tris;
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) {
            // Lower triangle 2k+1: (i,j), (i+1,j), (i,j+1); upper 2k+2: (i+1,j), (i+1,j+1), (i,j+1).
            const int32_t k = int32_t(j * w + i);
            const int32_t lower = 2 * k + 1, upper = 2 * k + 2;
            Tri lo{id(i, j), id(i + 1, j), id(i, j + 1), surface};
            lo.n1 = j > 0 ? 2 * ((j - 1) * w + i) + 2 : 0;
            lo.n2 = upper;
            lo.n3 = i > 0 ? 2 * (j * w + i - 1) + 2 : 0;
            Tri up{id(i + 1, j), id(i + 1, j + 1), id(i, j + 1), surface};
            up.n1 = i + 1 < w ? 2 * (j * w + i + 1) + 1 : 0;
            up.n2 = j + 1 < h ? 2 * ((j + 1) * w + i) + 1 : 0;
            up.n3 = lower;
            tris.push_back(lo);
            tris.push_back(up);
        }
    return makeArgs(pts, tris, SurveyVector{origin.x + w / 2.0, origin.y + h / 2.0, origin.z});
}

struct RecordingScene {
    RecordingScene() {
        D3DPRESENT_PARAMETERS pp;
        pp.Windowed = 1;
        pp.EnableAutoDepthStencil = 1;
        pp.hDeviceWindow = &window;
        device = std::dynamic_pointer_cast<RecordingDevice8>(
            d3d.CreateDevice(0, D3DDEVTYPE_HAL, &window, D3DCREATE_SOFTWARE_VERTEXPROCESSING, pp));
    }
    FakeWindow window{QSize(320, 200)};
    RecordingDirect3D8 d3d;
    std::shared_ptr<RecordingDevice8> device;
};

// An OpenGL device drawing into an offscreen window of `size`.
using GlScene = GlTestDevice;
using ::blue;
using ::green;
using ::red;

// Vertex `at` as the model's vertex buffer holds it, in the buffer's layout:
// the lit vertex whole, or the plain one of a model without textures (its
// texture coordinates then 0). `bytes` gives how many leading bytes of the
// lit vertex the device holds; `perChunk` is the chunk size it was made with.
inline LitVertex deviceVertex(const ModelVertexBuffer& buffer, uint32_t at, uint32_t perChunk = 1048572,
                              size_t* bytes = nullptr) {
    const uint32_t stride = buffer.stride();
    EXPECT_TRUE((buffer.fvf() == LitVertexFVF && stride == sizeof(LitVertex)) ||
                (buffer.fvf() == PlainVertexFVF && stride == sizeof(PlainVertex)));
    LitVertex v{};
    buffer.chunks().at(at / perChunk)->GetData((at % perChunk) * stride, stride, 0, &v);
    if (bytes) *bytes = stride;
    return v;
}

}  // namespace modeltest
