#pragma once
// Pictures made in the tests: picture files of every depth through the
// picture library, and a small metafile that fills a rectangle.
#include <FreeImage.h>

#include <cstdint>
#include <string>

namespace raster_test {

// A bitmap of that size and depth whose pixels follow a pattern of their
// position (palette pictures get a grey ramp palette). The caller unloads it.
FIBITMAP* patternBitmap(int width, int height, int bpp);

// The bytes of the bitmap saved in the format (BMP, PNG, JPEG, ...).
std::string encoded(FIBITMAP* bitmap, FREE_IMAGE_FORMAT format);

// A picture file's bytes: the pattern of that size and depth in the format.
std::string pictureBytes(int width, int height, int bpp, FREE_IMAGE_FORMAT format);

// A placeable metafile 200 x 100 units at 1440 units an inch that fills the
// rectangle (10, 10) to (190, 90) with red; its placement box may be given
// another size and units per inch.
std::string redRectangleMetafile(int16_t right = 200, int16_t bottom = 100, uint16_t unitsPerInch = 1440);

// A BMP file of the given header values and bits (little-endian, as written).
std::string bmpFile(int32_t width, int32_t height, int16_t bitCount, uint32_t sizeImage, uint32_t bitsOffset,
                    const std::string& colourTable, const std::string& bits);

}  // namespace raster_test
