#pragma once
// Picture files for textures and snapshots, read and written with FreeImage.
// Pixels are 0xAARRGGBB, top row first.
#include <cstdint>
#include <string>
#include <vector>

struct D3DXPicture {
    uint32_t width = 0, height = 0;
    std::vector<uint32_t> argb;
};

// Reads a picture file; a file that is missing or cannot be read as a picture
// raises the invalid-data error.
D3DXPicture loadPictureFile(const std::string& path);
// Texels equal to `colourKey` (all four bytes) become transparent black; a key of 0 keys nothing.
void applyColourKey(D3DXPicture& pic, uint32_t colourKey);
// Resamples to width × height with a D3DX filter number (none keeps the
// picture at the top left and pads with transparent black).
D3DXPicture resizePicture(const D3DXPicture& pic, uint32_t width, uint32_t height, uint32_t filter);
// Writes `width` × `height` pixels as a picture file of the D3DX file format
// number (BMP, JPG, TGA, PNG, PPM); a failed write leaves any old file as it was
// and raises an error.
void savePictureFile(const std::string& path, int32_t fileFormat, uint32_t width, uint32_t height,
                     const std::vector<uint32_t>& argb);
