#pragma once
// An image surface in system memory: Width × Height pixels of 0xAARRGGBB, top
// row first. The front-buffer copy lands here and D3DX saves it as a file.
#include <cstdint>
#include <vector>

class Direct3DSurface8 {
public:
    Direct3DSurface8(uint32_t width, uint32_t height, int32_t format)
        : width_(width), height_(height), format_(format), pixels_(size_t(width) * height, 0u) {}

    uint32_t Width() const { return width_; }
    uint32_t Height() const { return height_; }
    int32_t Format() const { return format_; }
    uint32_t pixel(uint32_t x, uint32_t y) const { return pixels_[size_t(y) * width_ + x]; }
    void setPixel(uint32_t x, uint32_t y, uint32_t argb) { pixels_[size_t(y) * width_ + x] = argb; }
    std::vector<uint32_t>& pixels() { return pixels_; }
    const std::vector<uint32_t>& pixels() const { return pixels_; }

private:
    uint32_t width_, height_;
    int32_t format_;
    std::vector<uint32_t> pixels_;
};
