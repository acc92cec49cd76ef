#pragma once
// The D3DX utility object: fonts and text, made meshes (cylinder, sphere,
// torus, 3D text), textures from picture files and saving a surface to a file.
// The math routines are free functions in D3DXMath.h.
#include <cstdint>
#include <memory>
#include <string>

#include <QFont>

#include "D3DTypes.h"

class D3DXFont;
class D3DXMesh;
class Direct3DDevice8;
class Direct3DSurface8;
class Direct3DTexture8;

class D3DX8 {
public:
    std::shared_ptr<D3DXFont> CreateFont(std::shared_ptr<Direct3DDevice8> device, const QFont& font);
    int DrawText(D3DXFont& font, D3DCOLOR colour, const std::string& text, const RECT& rect, uint32_t format);

    // Radius r1 at the −z end and r2 at the +z end, centred on the origin.
    std::shared_ptr<D3DXMesh> CreateCylinder(std::shared_ptr<Direct3DDevice8> device, float radius1, float radius2,
                                             float length, uint32_t slices, uint32_t stacks);
    std::shared_ptr<D3DXMesh> CreateSphere(std::shared_ptr<Direct3DDevice8> device, float radius, uint32_t slices,
                                           uint32_t stacks);
    std::shared_ptr<D3DXMesh> CreateTorus(std::shared_ptr<Direct3DDevice8> device, float innerRadius,
                                          float outerRadius, uint32_t sides, uint32_t rings);
    // The text's glyphs one em high, front at z = 0, extruded to z = extrusion.
    // The chordal deviation is left to the font outline's own flattening.
    std::shared_ptr<D3DXMesh> CreateText(std::shared_ptr<Direct3DDevice8> device, const QFont& font,
                                         const std::string& text, float deviation, float extrusion);

    // A texture of the picture's own size rounded up to powers of two, one
    // level, keeping the picture's alpha.
    std::shared_ptr<Direct3DTexture8> CreateTextureFromFile(std::shared_ptr<Direct3DDevice8> device,
                                                            const std::string& file);
    // Width and height 0 or D3DX_DEFAULT take the picture's size rounded up to
    // powers of two; texels of `colourKey` (0xAARRGGBB; 0 for none) become
    // transparent black before the picture is resized with `filter`.
    std::shared_ptr<Direct3DTexture8> CreateTextureFromFileEx(std::shared_ptr<Direct3DDevice8> device,
                                                              const std::string& file, uint32_t width,
                                                              uint32_t height, uint32_t mipLevels, uint32_t usage,
                                                              int32_t format, int32_t pool, uint32_t filter,
                                                              uint32_t mipFilter, uint32_t colourKey);

    // Saves the surface, or the part inside `rect` when it is not empty, as a
    // picture file (D3DXIFF_BMP ...); a rectangle that is empty or reaches past
    // the surface is refused (invalid call).
    void SaveSurfaceToFile(const std::string& file, int32_t fileFormat, const Direct3DSurface8& surface,
                           const RECT* rect);
};
