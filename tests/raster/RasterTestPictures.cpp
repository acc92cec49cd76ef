/*
 * Builds test inputs as byte strings: FreeImage bitmaps filled with a pattern of their position
 * and encoded through an in-memory stream, a placeable metafile assembled record by record, and
 * BMP files made from raw header fields. pictureBytes chains patternBitmap and encoded and then
 * unloads the bitmap. The metafile and BMP builders write every multi-byte field little-endian
 * through put16 and put32.
 */
#include "RasterTestPictures.h"

#include <memory>

namespace raster_test {

namespace {
void put16(std::string& s, uint16_t v) {
    s += char(v & 0xFF);
    s += char(v >> 8);
}
void put32(std::string& s, uint32_t v) {
    for (int i = 0; i < 4; ++i) s += char((v >> (8 * i)) & 0xFF);
}
}  // namespace

FIBITMAP* patternBitmap(int width, int height, int bpp) {
    // 16-bit bitmaps take the 5-6-5 masks; every other depth passes the RGBA masks.
    unsigned r = FI_RGBA_RED_MASK, g = FI_RGBA_GREEN_MASK, b = FI_RGBA_BLUE_MASK;
    if (bpp == 16) r = FI16_565_RED_MASK, g = FI16_565_GREEN_MASK, b = FI16_565_BLUE_MASK;
    FIBITMAP* bmp = FreeImage_Allocate(width, height, bpp, r, g, b);
    if (bpp <= 8) {
        RGBQUAD* pal = FreeImage_GetPalette(bmp);
        // A palette of n entries ramps red and green up and blue down: at 4 bits, entry 1 gets v =
        // 255 / 15 = 17 and blue 238.
        const unsigned n = 1u << bpp;
        for (unsigned i = 0; i < n; ++i) {
            const BYTE v = BYTE(i * 255 / (n - 1));
            pal[i].rgbRed = v, pal[i].rgbGreen = v, pal[i].rgbBlue = BYTE(255 - v), pal[i].rgbReserved = 0;
        }
    }
    for (int y = 0; y < height; ++y) {
        BYTE* line = FreeImage_GetScanLine(bmp, y);
        const unsigned pitch = FreeImage_GetPitch(bmp);
        // The whole pitch is filled, padding bytes included, so every byte an encoder reads is
        // set.
        for (unsigned i = 0; i < pitch; ++i) line[i] = BYTE((i * 7 + unsigned(y) * 13) & 0xFF);
    }
    return bmp;
}

std::string encoded(FIBITMAP* bitmap, FREE_IMAGE_FORMAT format) {
    FIMEMORY* memory = FreeImage_OpenMemory(nullptr, 0);
    std::string out;
    // Only JPEG is given a quality flag; the other formats are saved with flags 0.
    if (FreeImage_SaveToMemory(format, bitmap, memory, format == FIF_JPEG ? JPEG_QUALITYNORMAL : 0)) {
        BYTE* data = nullptr;
        DWORD size = 0;
        FreeImage_AcquireMemory(memory, &data, &size);
        // The acquired buffer belongs to the memory stream, so it is copied here before
        // CloseMemory frees it; a failed save leaves the result empty.
        out.assign(reinterpret_cast<const char*>(data), size);
    }
    FreeImage_CloseMemory(memory);
    return out;
}

std::string pictureBytes(int width, int height, int bpp, FREE_IMAGE_FORMAT format) {
    FIBITMAP* bmp = patternBitmap(width, height, bpp);
    std::string out = encoded(bmp, format);
    FreeImage_Unload(bmp);
    return out;
}

std::string redRectangleMetafile(int16_t right, int16_t bottom, uint16_t unitsPerInch) {
    std::string records;
    const auto rec = [&records](uint16_t function, std::initializer_list<int16_t> params) {
        // A record's size counts 16-bit words: the 4-byte size and the 2-byte function are 3
        // words, plus one word for each parameter.
        put32(records, uint32_t(3 + params.size()));
        put16(records, function);
        for (int16_t p : params) put16(records, uint16_t(p));
    };
    rec(0x020B, {0, 0});    // window origin
    rec(0x020C, {100, 200});  // window extent
    // A solid red brush.
    put32(records, 7);
    put16(records, 0x02FC);
    put16(records, 0);
    put32(records, 0x000000FF);
    put16(records, 0);
    rec(0x012D, {0});                  // select it
    rec(0x041B, {90, 190, 10, 10});    // rectangle: bottom, right, top, left
    rec(0x0000, {});                   // end
    std::string header;
    put16(header, 1);
    put16(header, 9);
    put16(header, 0x300);
    // The header is 18 bytes, so the file size in words is (18 + records) / 2.
    put32(header, uint32_t((18 + records.size()) / 2));
    put16(header, 1);
    put32(header, 7);
    put16(header, 0);
    std::string placeable;
    put32(placeable, 0x9AC6CDD7);
    put16(placeable, 0);
    for (int16_t v : {int16_t(0), int16_t(0), right, bottom}) put16(placeable, uint16_t(v));
    put16(placeable, unitsPerInch);
    put32(placeable, 0);
    uint16_t sum = 0;
    // The checksum XORs the placeable header's first ten 16-bit words, that is, all 20 bytes
    // written before it.
    for (size_t i = 0; i < 20; i += 2) sum ^= uint16_t(uint8_t(placeable[i]) | (uint8_t(placeable[i + 1]) << 8));
    put16(placeable, sum);
    return placeable + header + records;
}

std::string bmpFile(int32_t width, int32_t height, int16_t bitCount, uint32_t sizeImage, uint32_t bitsOffset,
                    const std::string& colourTable, const std::string& bits) {
    std::string s = "BM";
    // The file size always counts 54 header bytes plus the table and bits, whatever bitsOffset
    // says, so a test can give an offset that disagrees with the data.
    put32(s, uint32_t(54 + colourTable.size() + bits.size()));
    put16(s, 0);
    put16(s, 0);
    put32(s, bitsOffset);
    put32(s, 40);
    put32(s, uint32_t(width));
    put32(s, uint32_t(height));
    put16(s, 1);
    put16(s, uint16_t(bitCount));
    put32(s, 0);
    put32(s, sizeImage);
    put32(s, 2835);
    put32(s, 2835);
    // Each colour-table entry is 4 bytes, so the colours-used count is the table size / 4.
    put32(s, uint32_t(colourTable.size() / 4));
    put32(s, 0);
    return s + colourTable + bits;
}

}  // namespace raster_test
