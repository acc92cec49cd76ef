#pragma once
// Helpers the drawing and printing members of the raster image share.
#include <QPointF>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace raster {

// True when exactly that file exists (a pattern names no file).
bool exactFileExists(const std::string& path);

// The value rounded to the nearest whole number, halves to even; false when
// it is not a number or lies past 32 bits.
bool roundToPixel(double v, int32_t& out);

// Sets every pixel (i, j) of the three planes (width x height, index i + j x
// width) whose point lies outside the quadrilateral (corners in outline
// order) to 255: white. A quadrilateral that is not a number whitens all.
void whitenOutside(std::vector<uint8_t>& red, std::vector<uint8_t>& green, std::vector<uint8_t>& blue, int32_t width,
                   int32_t height, const std::array<QPointF, 4>& quadrilateral);

}  // namespace raster
