#include "D3DX8.h"

#include <algorithm>

#include "D3DXFont.h"
#include "D3DXMesh.h"
#include "D3DXPictureFile.h"
#include "D3DXShapes.h"
#include "D3DXTextMesh.h"
#include "Direct3DDevice8.h"
#include "Direct3DSurface8.h"
#include "Direct3DTexture8.h"

namespace {

uint32_t roundUpToPowerOfTwo(uint32_t v) {
    uint32_t p = 1;
    while (p < v && p < 0x80000000u) p <<= 1;
    return p;
}

std::shared_ptr<D3DXMesh> makeMesh(std::shared_ptr<Direct3DDevice8> device, const char* name, MeshGeometry g) {
    if (!device) d3dRaise(D3DERR_INVALIDCALL);
    return std::make_shared<D3DXMesh>(std::move(device), name, std::move(g.vertices), std::move(g.indices));
}

}  // namespace

std::shared_ptr<D3DXFont> D3DX8::CreateFont(std::shared_ptr<Direct3DDevice8> device, const QFont& font) {
    if (!device) d3dRaise(D3DERR_INVALIDCALL);
    return std::make_shared<D3DXFont>(std::move(device), font);
}

int D3DX8::DrawText(D3DXFont& font, D3DCOLOR colour, const std::string& text, const RECT& rect, uint32_t format) {
    return font.DrawText(text, rect, format, colour);
}

std::shared_ptr<D3DXMesh> D3DX8::CreateCylinder(std::shared_ptr<Direct3DDevice8> device, float radius1,
                                                float radius2, float length, uint32_t slices, uint32_t stacks) {
    if (radius1 < 0 || radius2 < 0 || length < 0 || slices < 2 || stacks < 1) d3dRaise(D3DERR_INVALIDCALL);
    return makeMesh(std::move(device), "cylinder", cylinderGeometry(radius1, radius2, length, slices, stacks));
}

std::shared_ptr<D3DXMesh> D3DX8::CreateSphere(std::shared_ptr<Direct3DDevice8> device, float radius,
                                              uint32_t slices, uint32_t stacks) {
    if (radius < 0 || slices < 2 || stacks < 2) d3dRaise(D3DERR_INVALIDCALL);
    return makeMesh(std::move(device), "sphere", sphereGeometry(radius, slices, stacks));
}

std::shared_ptr<D3DXMesh> D3DX8::CreateTorus(std::shared_ptr<Direct3DDevice8> device, float innerRadius,
                                             float outerRadius, uint32_t sides, uint32_t rings) {
    if (innerRadius < 0 || outerRadius < 0 || sides < 3 || rings < 3) d3dRaise(D3DERR_INVALIDCALL);
    return makeMesh(std::move(device), "torus", torusGeometry(innerRadius, outerRadius, sides, rings));
}

std::shared_ptr<D3DXMesh> D3DX8::CreateText(std::shared_ptr<Direct3DDevice8> device, const QFont& font,
                                            const std::string& text, float deviation, float extrusion) {
    if (deviation < 0 || extrusion < 0) d3dRaise(D3DERR_INVALIDCALL);
    return makeMesh(std::move(device), "text", textGeometry(font, text, extrusion));
}

std::shared_ptr<Direct3DTexture8> D3DX8::CreateTextureFromFile(std::shared_ptr<Direct3DDevice8> device,
                                                               const std::string& file) {
    return CreateTextureFromFileEx(std::move(device), file, D3DX_DEFAULT, D3DX_DEFAULT, 1, 0, D3DFMT_UNKNOWN,
                                   D3DPOOL_MANAGED, D3DX_FILTER_LINEAR, D3DX_FILTER_LINEAR, 0);
}

std::shared_ptr<Direct3DTexture8> D3DX8::CreateTextureFromFileEx(std::shared_ptr<Direct3DDevice8> device,
                                                                 const std::string& file, uint32_t width,
                                                                 uint32_t height, uint32_t mipLevels, uint32_t usage,
                                                                 int32_t format, int32_t pool, uint32_t filter,
                                                                 uint32_t, uint32_t colourKey) {
    if (!device) d3dRaise(D3DERR_INVALIDCALL);
    D3DXPicture pic = loadPictureFile(file);
    applyColourKey(pic, colourKey);
    const D3DCAPS8 caps = device->GetDeviceCaps();
    if (width == 0 || width == D3DX_DEFAULT) width = roundUpToPowerOfTwo(pic.width);
    if (height == 0 || height == D3DX_DEFAULT) height = roundUpToPowerOfTwo(pic.height);
    width = std::min(width, caps.MaxTextureWidth);
    height = std::min(height, caps.MaxTextureHeight);
    if (filter == D3DX_DEFAULT || filter == 0) filter = D3DX_FILTER_TRIANGLE;
    D3DXPicture sized = resizePicture(pic, width, height, filter & 0xFFFF);
    auto texture = device->CreateTexture(width, height, mipLevels == D3DX_DEFAULT ? 0 : mipLevels, usage,
                                         format == D3DFMT_UNKNOWN ? D3DFMT_A8R8G8B8 : format, pool);
    texture->setPixels(sized.argb);
    return texture;
}

void D3DX8::SaveSurfaceToFile(const std::string& file, int32_t fileFormat, const Direct3DSurface8& surface,
                              const RECT* rect) {
    RECT r{0, 0, int32_t(surface.Width()), int32_t(surface.Height())};
    if (rect && (rect->left | rect->top | rect->right | rect->bottom) != 0) r = *rect;
    if (r.left < 0 || r.top < 0 || r.right <= r.left || r.bottom <= r.top || r.right > int32_t(surface.Width()) ||
        r.bottom > int32_t(surface.Height()))
        d3dRaise(D3DERR_INVALIDCALL);
    const uint32_t w = uint32_t(r.right - r.left), h = uint32_t(r.bottom - r.top);
    std::vector<uint32_t> part(size_t(w) * h);
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x)
            part[size_t(y) * w + x] = surface.pixel(uint32_t(r.left) + x, uint32_t(r.top) + y);
    savePictureFile(file, fileFormat, w, h, part);
}
