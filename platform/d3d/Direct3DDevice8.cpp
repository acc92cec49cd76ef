#include "Direct3DDevice8.h"

#include <algorithm>
#include <new>

#include "D3DWindow.h"
#include "D3DXMath.h"
#include "D3DXMesh.h"
#include "Direct3DIndexBuffer8.h"
#include "Direct3DSurface8.h"
#include "Direct3DTexture8.h"
#include "Direct3DVertexBuffer8.h"

namespace {

std::vector<double> matrixArgs(int32_t state, const D3DMATRIX& m) {
    std::vector<double> a{double(state)};
    for (const auto& row : m.m)
        for (float v : row) a.push_back(v);
    return a;
}

void colourArgs(std::vector<double>& a, const D3DCOLORVALUE& c) {
    a.insert(a.end(), {c.r, c.g, c.b, c.a});
}

bool validType(int32_t type) { return type >= D3DPT_POINTLIST && type <= D3DPT_TRIANGLEFAN; }

}  // namespace

Direct3DDevice8::Direct3DDevice8(D3DWindow* window, const D3DPRESENT_PARAMETERS& params, const D3DCAPS8& caps,
                                 const D3DDISPLAYMODE& displayMode)
    : window_(window), params_(params), caps_(caps), displayMode_(displayMode) {
    resizeFromParams(params);
    state_ = D3DDeviceState::defaults(width_, height_, params_.EnableAutoDepthStencil != 0);
}

void Direct3DDevice8::resizeFromParams(const D3DPRESENT_PARAMETERS& params) {
    if (params.hDeviceWindow) window_ = params.hDeviceWindow;
    uint32_t w = params.BackBufferWidth, h = params.BackBufferHeight;
    if ((w == 0 || h == 0) && window_) {
        const QSize client = window_->clientSize();
        if (w == 0) w = static_cast<uint32_t>(std::max(0, client.width()));
        if (h == 0) h = static_cast<uint32_t>(std::max(0, client.height()));
    }
    // A window without a client area still gets a back buffer of one pixel.
    width_ = std::max<uint32_t>(1, w);
    height_ = std::max<uint32_t>(1, h);
}

uint32_t Direct3DDevice8::vertexCountOf(int32_t type, uint32_t n) {
    switch (type) {
    case D3DPT_POINTLIST: return n;
    case D3DPT_LINELIST: return 2 * n;
    case D3DPT_LINESTRIP: return n + 1;
    case D3DPT_TRIANGLELIST: return 3 * n;
    case D3DPT_TRIANGLESTRIP:
    case D3DPT_TRIANGLEFAN: return n + 2;
    default: return 0;
    }
}

void Direct3DDevice8::Clear(uint32_t count, const D3DRECT* rects, uint32_t flags, D3DCOLOR colour, float z,
                            uint32_t stencil) {
    if (notesCalls_) noteCall("Clear", {double(count), double(flags), double(colour), z, double(stencil)});
    if (count > 0 && !rects) d3dRaise(D3DERR_INVALIDCALL);
    if ((flags & (D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)) && !params_.EnableAutoDepthStencil)
        d3dRaise(D3DERR_INVALIDCALL);
    doClear(count, rects, flags, colour, z, stencil);
}

void Direct3DDevice8::BeginScene() {
    if (notesCalls_) noteCall("BeginScene");
    // A frame left unfinished after an error is simply begun again.
    inScene_ = true;
    dirty_ = DirtyAll;
    doBeginScene();
}

void Direct3DDevice8::EndScene() {
    if (notesCalls_) noteCall("EndScene");
    if (!inScene_) d3dRaise(D3DERR_INVALIDCALL);
    inScene_ = false;
    doEndScene();
}

void Direct3DDevice8::Present() {
    if (notesCalls_) noteCall("Present");
    doPresent();
}

void Direct3DDevice8::Reset(const D3DPRESENT_PARAMETERS& params) {
    if (notesCalls_) noteCall("Reset", {double(params.BackBufferWidth), double(params.BackBufferHeight), double(params.Windowed)});
    if (!params.hDeviceWindow && !window_) d3dRaise(D3DERR_INVALIDCALL);
    resizeFromParams(params);
    params_ = params;
    params_.hDeviceWindow = window_;
    inScene_ = false;
    state_ = D3DDeviceState::defaults(width_, height_, params_.EnableAutoDepthStencil != 0);
    dirty_ = DirtyAll;
    doReset();
}

void Direct3DDevice8::SetTransform(int32_t which, const D3DMATRIX& m) {
    if (notesCalls_) noteCall("SetTransform", matrixArgs(which, m));
    switch (which) {
    case D3DTS_WORLD: state_.world = m; break;
    case D3DTS_VIEW: state_.view = m; break;
    case D3DTS_PROJECTION: state_.projection = m; break;
    default:
        if (which >= D3DTS_TEXTURE0 && which < D3DTS_TEXTURE0 + 8) {
            state_.textureTransforms[which] = m;
            break;
        }
        d3dRaise(D3DERR_INVALIDCALL);
    }
    dirty_ |= DirtyTransforms | DirtyLights;
}

D3DMATRIX Direct3DDevice8::GetTransform(int32_t which) const {
    switch (which) {
    case D3DTS_WORLD: return state_.world;
    case D3DTS_VIEW: return state_.view;
    case D3DTS_PROJECTION: return state_.projection;
    default:
        if (which >= D3DTS_TEXTURE0 && which < D3DTS_TEXTURE0 + 8) {
            auto it = state_.textureTransforms.find(which);
            return it == state_.textureTransforms.end() ? D3DXMatrixIdentity() : it->second;
        }
        d3dRaise(D3DERR_INVALIDCALL);
    }
}

void Direct3DDevice8::MultiplyTransform(int32_t which, const D3DMATRIX& m) {
    SetTransform(which, D3DXMatrixMultiply(m, GetTransform(which)));
}

void Direct3DDevice8::SetViewport(const D3DVIEWPORT8& vp) {
    if (notesCalls_) noteCall("SetViewport", {double(vp.X), double(vp.Y), double(vp.Width), double(vp.Height), vp.MinZ, vp.MaxZ});
    if (uint64_t(vp.X) + vp.Width > width_ || uint64_t(vp.Y) + vp.Height > height_ || vp.Width == 0 ||
        vp.Height == 0)
        d3dRaise(D3DERR_INVALIDCALL);
    state_.viewport = vp;
    dirty_ |= DirtyViewport;
}

void Direct3DDevice8::SetMaterial(const D3DMATERIAL8& m) {
    if (notesCalls_) {
        std::vector<double> a;
        colourArgs(a, m.Diffuse);
        colourArgs(a, m.Ambient);
        colourArgs(a, m.Specular);
        colourArgs(a, m.Emissive);
        a.push_back(m.Power);
        noteCall("SetMaterial", std::move(a));
    }
    state_.material = m;
    dirty_ |= DirtyMaterial;
}

void Direct3DDevice8::SetLight(uint32_t index, const D3DLIGHT8& l) {
    if (notesCalls_) {
        std::vector<double> a{double(index), double(l.Type)};
        colourArgs(a, l.Diffuse);
        colourArgs(a, l.Specular);
        colourArgs(a, l.Ambient);
        a.insert(a.end(), {l.Position.x, l.Position.y, l.Position.z, l.Direction.x, l.Direction.y, l.Direction.z,
                           l.Range, l.Falloff, l.Attenuation0, l.Attenuation1, l.Attenuation2, l.Theta, l.Phi});
        noteCall("SetLight", std::move(a));
    }
    if (l.Type < D3DLIGHT_POINT || l.Type > D3DLIGHT_DIRECTIONAL) d3dRaise(D3DERR_INVALIDCALL);
    state_.lights[index] = l;
    dirty_ |= DirtyLights;
}

D3DLIGHT8 Direct3DDevice8::GetLight(uint32_t index) const {
    auto it = state_.lights.find(index);
    if (it == state_.lights.end()) d3dRaise(D3DERR_INVALIDCALL);
    return it->second;
}

void Direct3DDevice8::LightEnable(uint32_t index, bool enable) {
    if (notesCalls_) noteCall("LightEnable", {double(index), enable ? 1.0 : 0.0});
    if (enable && !state_.lights.count(index)) state_.lights[index] = defaultLight();
    state_.lightEnabled[index] = enable;
    dirty_ |= DirtyLights;
}

bool Direct3DDevice8::GetLightEnable(uint32_t index) const {
    if (!state_.lights.count(index)) d3dRaise(D3DERR_INVALIDCALL);
    auto it = state_.lightEnabled.find(index);
    return it != state_.lightEnabled.end() && it->second;
}

void Direct3DDevice8::SetRenderState(int32_t which, uint32_t value) {
    if (notesCalls_) noteCall("SetRenderState", {double(which), double(value)});
    if (which < 0 || uint32_t(which) >= D3DMaxRenderState) d3dRaise(D3DERR_INVALIDCALL);
    state_.renderStates[size_t(which)] = value;
    dirty_ |= DirtyRenderStates;
    if (which == D3DRS_LIGHTING || which == D3DRS_AMBIENT) dirty_ |= DirtyLights;
}

uint32_t Direct3DDevice8::GetRenderState(int32_t which) const {
    if (which < 0 || uint32_t(which) >= D3DMaxRenderState) d3dRaise(D3DERR_INVALIDCALL);
    return state_.renderStates[size_t(which)];
}

void Direct3DDevice8::SetTextureStageState(uint32_t stage, int32_t type, uint32_t value) {
    if (notesCalls_) noteCall("SetTextureStageState", {double(stage), double(type), double(value)});
    if (stage >= D3DMaxTextureStages || type < 0 || uint32_t(type) >= D3DMaxStageState)
        d3dRaise(D3DERR_INVALIDCALL);
    state_.stageStates[stage][size_t(type)] = value;
    dirty_ |= DirtyStages;
}

uint32_t Direct3DDevice8::GetTextureStageState(uint32_t stage, int32_t type) const {
    if (stage >= D3DMaxTextureStages || type < 0 || uint32_t(type) >= D3DMaxStageState)
        d3dRaise(D3DERR_INVALIDCALL);
    return state_.stageStates[stage][size_t(type)];
}

void Direct3DDevice8::SetTexture(uint32_t stage, std::shared_ptr<Direct3DTexture8> texture) {
    if (notesCalls_) noteCall("SetTexture", {double(stage), texture ? 1.0 : 0.0});
    if (stage >= D3DMaxTextureStages) d3dRaise(D3DERR_INVALIDCALL);
    state_.textures[stage] = std::move(texture);
    dirty_ |= DirtyTextures;
}

std::shared_ptr<Direct3DTexture8> Direct3DDevice8::GetTexture(uint32_t stage) const {
    if (stage >= D3DMaxTextureStages) d3dRaise(D3DERR_INVALIDCALL);
    return state_.textures[stage];
}

void Direct3DDevice8::SetVertexShader(uint32_t fvf) {
    if (notesCalls_) noteCall("SetVertexShader", {double(fvf)});
    if (fvfVertexSize(fvf) == 0) d3dRaise(D3DERR_INVALIDCALL);
    state_.vertexShader = fvf;
}

void Direct3DDevice8::SetStreamSource(uint32_t stream, std::shared_ptr<Direct3DVertexBuffer8> buffer,
                                      uint32_t stride) {
    if (notesCalls_) noteCall("SetStreamSource", {double(stream), buffer ? double(buffer->Length()) : 0.0, double(stride)});
    if (stream != 0) d3dRaise(D3DERR_INVALIDCALL);
    state_.streamSource = std::move(buffer);
    state_.streamStride = stride;
}

void Direct3DDevice8::SetIndices(std::shared_ptr<Direct3DIndexBuffer8> indices, uint32_t baseVertexIndex) {
    if (notesCalls_) noteCall("SetIndices", {indices ? double(indices->Length()) : 0.0, double(baseVertexIndex)});
    state_.indices = std::move(indices);
    state_.baseVertexIndex = baseVertexIndex;
}

std::shared_ptr<Direct3DIndexBuffer8> Direct3DDevice8::GetIndices(uint32_t* baseVertexIndex) const {
    if (baseVertexIndex) *baseVertexIndex = state_.baseVertexIndex;
    return state_.indices;
}

void Direct3DDevice8::SetFaceShading(bool on) {
    if (notesCalls_) noteCall("SetFaceShading", {on ? 1.0 : 0.0});
    if (on && !canShadeFaces()) d3dRaise(D3DERR_NOTAVAILABLE);
    state_.faceShading = on;
}

std::shared_ptr<Direct3DVertexBuffer8> Direct3DDevice8::GetStreamSource(uint32_t stream, uint32_t* stride) const {
    if (stream != 0) d3dRaise(D3DERR_INVALIDCALL);
    if (stride) *stride = state_.streamStride;
    return state_.streamSource;
}

void Direct3DDevice8::checkDrawable(const DrawBatch& b) const {
    if (!inScene_ || !validType(b.type)) d3dRaise(D3DERR_INVALIDCALL);
    if (b.primitiveCount > caps_.MaxPrimitiveCount) d3dRaise(D3DERR_INVALIDCALL);
    const uint32_t size = fvfVertexSize(b.fvf);
    if (size == 0 || b.stride < size) d3dRaise(D3DERR_INVALIDCALL);
}

// The part every draw fills alike: the primitives, their vertex count, the
// vertex format and the stride.
Direct3DDevice8::DrawBatch Direct3DDevice8::batchOf(int32_t type, uint32_t count, uint32_t stride) const {
    DrawBatch b;
    b.type = type;
    b.primitiveCount = count;
    b.vertexCount = vertexCountOf(type, count);
    b.fvf = state_.vertexShader;
    b.stride = stride;
    return b;
}

void Direct3DDevice8::DrawPrimitive(int32_t type, uint32_t startVertex, uint32_t count) {
    if (notesCalls_) noteCall("DrawPrimitive", {double(type), double(startVertex), double(count)});
    DrawBatch b = batchOf(type, count, state_.streamStride);
    b.buffer = state_.streamSource.get();
    b.startVertex = startVertex;
    checkDrawable(b);
    if (!b.buffer) d3dRaise(D3DERR_INVALIDCALL);
    if (count == 0) return;
    const uint64_t end = (uint64_t(startVertex) + b.vertexCount - 1) * b.stride + fvfVertexSize(b.fvf);
    if (end > b.buffer->Length()) d3dRaise(D3DERR_INVALIDCALL);
    noteDraw("DrawPrimitive", b);
    doDraw(b);
}

void Direct3DDevice8::DrawPrimitiveUP(int32_t type, uint32_t count, const void* vertices, uint32_t stride) {
    if (notesCalls_) noteCall("DrawPrimitiveUP", {double(type), double(count), double(stride)});
    DrawBatch b = batchOf(type, count, stride);
    b.vertices = vertices;
    checkDrawable(b);
    if (!vertices) d3dRaise(D3DERR_INVALIDCALL);
    if (count == 0) return;
    // Drawing from memory leaves no stream source set.
    state_.streamSource.reset();
    state_.streamStride = 0;
    noteDraw("DrawPrimitiveUP", b);
    doDraw(b);
}

void Direct3DDevice8::DrawIndexedPrimitiveUP(int32_t type, uint32_t minIndex, uint32_t numVertices,
                                             uint32_t count, const void* indices, int32_t indexFormat,
                                             const void* vertices, uint32_t stride) {
    if (notesCalls_) noteCall("DrawIndexedPrimitiveUP", {double(type), double(minIndex), double(numVertices), double(count),
                                        double(indexFormat), double(stride)});
    DrawBatch b = batchOf(type, count, stride);
    b.vertices = vertices;
    b.indices = indices;
    b.index32 = indexFormat == D3DFMT_INDEX32;
    b.indexCount = b.vertexCount;
    b.minIndex = minIndex;
    b.numVertices = numVertices;
    checkDrawable(b);
    if (!vertices || !indices || (indexFormat != D3DFMT_INDEX16 && indexFormat != D3DFMT_INDEX32))
        d3dRaise(D3DERR_INVALIDCALL);
    if (count == 0) return;
    for (uint32_t i = 0; i < b.indexCount; ++i) {
        const uint32_t ix = b.index32 ? static_cast<const uint32_t*>(indices)[i]
                                      : static_cast<const uint16_t*>(indices)[i];
        if (ix < minIndex || ix >= uint64_t(minIndex) + numVertices) d3dRaise(D3DERR_INVALIDCALL);
    }
    state_.streamSource.reset();
    state_.streamStride = 0;
    noteDraw("DrawIndexedPrimitiveUP", b);
    doDraw(b);
}

void Direct3DDevice8::DrawIndexedPrimitive(int32_t type, uint32_t minIndex, uint32_t numVertices,
                                           uint32_t startIndex, uint32_t count) {
    if (notesCalls_) noteCall("DrawIndexedPrimitive",
             {double(type), double(minIndex), double(numVertices), double(startIndex), double(count)});
    DrawBatch b = batchOf(type, count, state_.streamStride);
    b.buffer = state_.streamSource.get();
    b.indexBuffer = state_.indices.get();
    b.startIndex = startIndex;
    b.baseVertex = state_.baseVertexIndex;
    b.indexCount = b.vertexCount;
    b.minIndex = minIndex;
    b.numVertices = numVertices;
    b.faceShading = state_.faceShading;
    checkDrawable(b);
    if (!b.buffer || !b.indexBuffer) d3dRaise(D3DERR_INVALIDCALL);
    // Face shading reads triangles: a point list's corners come three a triangle.
    if (b.faceShading && (type != D3DPT_TRIANGLELIST && type != D3DPT_POINTLIST)) d3dRaise(D3DERR_INVALIDCALL);
    if (b.faceShading && type == D3DPT_POINTLIST && count % 3 != 0) d3dRaise(D3DERR_INVALIDCALL);
    if (b.faceShading && std::max(b.buffer->Length(), b.indexBuffer->Length()) > faceShadingBufferLimit())
        d3dRaise(D3DERR_INVALIDCALL);
    b.index32 = b.indexBuffer->Format() == D3DFMT_INDEX32;
    if (count == 0) return;
    const uint64_t size = b.indexBuffer->indexSize();
    if ((uint64_t(startIndex) + b.indexCount) * size > b.indexBuffer->Length()) d3dRaise(D3DERR_INVALIDCALL);
    const uint64_t lastVertex = uint64_t(b.baseVertex) + minIndex + numVertices;
    if (numVertices == 0 || (lastVertex - 1) * b.stride + fvfVertexSize(b.fvf) > b.buffer->Length())
        d3dRaise(D3DERR_INVALIDCALL);
    noteDraw("DrawIndexedPrimitive", b);
    doDraw(b);
}

std::shared_ptr<Direct3DIndexBuffer8> Direct3DDevice8::CreateIndexBuffer(uint32_t length, uint32_t usage,
                                                                         int32_t format, int32_t pool) {
    if (notesCalls_) noteCall("CreateIndexBuffer", {double(length), double(usage), double(format), double(pool)});
    if (length == 0 || (format != D3DFMT_INDEX16 && format != D3DFMT_INDEX32)) d3dRaise(D3DERR_INVALIDCALL);
    return doCreateIndexBuffer(length, usage, format, pool);
}

std::shared_ptr<Direct3DVertexBuffer8> Direct3DDevice8::CreateVertexBuffer(uint32_t length, uint32_t usage,
                                                                           uint32_t fvf, int32_t pool) {
    if (notesCalls_) noteCall("CreateVertexBuffer", {double(length), double(usage), double(fvf), double(pool)});
    if (length == 0) d3dRaise(D3DERR_INVALIDCALL);
    if (fvf != 0 && fvfVertexSize(fvf) == 0) d3dRaise(D3DERR_INVALIDCALL);
    return doCreateVertexBuffer(length, usage, fvf, pool);
}

std::shared_ptr<Direct3DTexture8> Direct3DDevice8::CreateTexture(uint32_t width, uint32_t height, uint32_t levels,
                                                                 uint32_t usage, int32_t format, int32_t pool) {
    if (notesCalls_) noteCall("CreateTexture", {double(width), double(height), double(levels), double(usage), double(format),
                               double(pool)});
    if (width == 0 || height == 0 || width > caps_.MaxTextureWidth || height > caps_.MaxTextureHeight)
        d3dRaise(D3DERR_INVALIDCALL);
    return doCreateTexture(width, height, levels, format);
}

std::shared_ptr<Direct3DSurface8> Direct3DDevice8::CreateImageSurface(uint32_t width, uint32_t height,
                                                                      int32_t format) {
    if (notesCalls_) noteCall("CreateImageSurface", {double(width), double(height), double(format)});
    if (width == 0 || height == 0 || format != D3DFMT_A8R8G8B8) d3dRaise(D3DERR_INVALIDCALL);
    try {
        return std::make_shared<Direct3DSurface8>(width, height, format);
    } catch (const std::bad_alloc&) {
        d3dRaise(E_OUTOFMEMORY);
    }
}

void Direct3DDevice8::GetFrontBuffer(Direct3DSurface8& surface) {
    if (notesCalls_) noteCall("GetFrontBuffer", {double(surface.Width()), double(surface.Height())});
    if (surface.Width() < width_ || surface.Height() < height_) d3dRaise(D3DERR_INVALIDCALL);
    const std::vector<uint32_t> frame = doReadFrontBuffer();
    for (uint32_t y = 0; y < height_; ++y)
        for (uint32_t x = 0; x < width_; ++x) surface.setPixel(x, y, frame[size_t(y) * width_ + x] | 0xFF000000u);
}

int Direct3DDevice8::drawText(const D3DXFont& font, D3DCOLOR colour, const std::string& text, const RECT& rect,
                              uint32_t format) {
    if (notesCalls_) noteCall("DrawText", {double(colour), double(rect.left), double(rect.top), double(rect.right),
                          double(rect.bottom), double(format)},
             text);
    if (!inScene_) d3dRaise(D3DERR_INVALIDCALL);
    const int h = doDrawText(font, colour, text, rect, format);
    dirty_ = DirtyAll;
    return h;
}

void Direct3DDevice8::drawMeshSubset(const D3DXMesh& mesh, uint32_t subset) {
    if (notesCalls_) noteCall("DrawSubset", {double(subset)}, mesh.name());
    const auto range = mesh.subsetRange(subset);
    if (!range || range->faceCount == 0) return;
    SetVertexShader(mesh.FVF());
    DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, static_cast<uint32_t>(mesh.vertices().size()), range->faceCount,
                           mesh.indices().data() + size_t(range->faceStart) * 3, D3DFMT_INDEX32,
                           mesh.vertices().data(), sizeof(LitVertex));
}
