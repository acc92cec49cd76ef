#pragma once
// A texture of the 3D device: one picture of Width × Height texels in
// 0xAARRGGBB form (top row first), with the number of mip levels it keeps.
#include <cstdint>
#include <vector>

class Direct3DTexture8 {
public:
    Direct3DTexture8(uint32_t width, uint32_t height, uint32_t levels, int32_t format)
        : width_(width), height_(height), levels_(levels), format_(format) {}
    virtual ~Direct3DTexture8() = default;
    Direct3DTexture8(const Direct3DTexture8&) = delete;
    Direct3DTexture8& operator=(const Direct3DTexture8&) = delete;

    uint32_t Width() const { return width_; }
    uint32_t Height() const { return height_; }
    uint32_t GetLevelCount() const { return levels_; }
    int32_t Format() const { return format_; }

    // Replaces the picture of level 0 (Width × Height texels, top row first);
    // further levels are made from it.
    virtual void setPixels(const std::vector<uint32_t>& argb) = 0;

private:
    uint32_t width_, height_, levels_;
    int32_t format_;
};
