#pragma once
// One device-independent bitmap held as three blocks of bytes: the 14-byte
// file header of a BMP file, the bitmap-info block (the info header and the
// colour table, exactly as they stand between the file header and the
// pixels) and the pixel bits. Filled from a BMP file or a packed DIB in
// memory, written back to a BMP file byte for byte, and offering the header
// values and the two blocks to drawing calls that take a bitmap-info and a
// bits pointer.
//
// A read that fails leaves the bitmap as it was; the file is closed on every
// path. A header whose blocks do not lie within the file, or whose picture is
// larger than the program loads, is refused with the "not a supported bitmap
// format" message (or the size refusal) naming the file.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace raster {

class cDIB {
public:
    // The type of a BMP file: the letters "BM".
    static constexpr int16_t BitmapFileType = 19778;

    // Fills the bitmap from a BMP file. The messages "File does not exist:",
    // "File is locked - cannot access:" and "File is not a supported bitmap
    // format:", each followed by a line break and the file name, end it with
    // false. A header image size of 0 is the size of the rows of that width
    // and bit count, padded to 4 bytes, times the height (top-down bitmaps
    // have a negative height).
    bool CreateFromFile(const std::string& fileName);
    // Fills the bitmap from a packed DIB (the 40-byte info header followed by
    // the bits) of `packed.size()` bytes. A bit count of 15 or less, an image
    // size of 0 or less, or a block shorter than the header says gives false
    // with the info header taken and the blocks as they were.
    bool CreateFromPackedDIBPointer(std::span<const uint8_t> packed);
    // Writes the three blocks as a BMP file (a longer file of that name is
    // replaced, not overwritten in part). False when the file cannot be written.
    bool WriteToFile(const std::string& fileName) const;

    int32_t BitCount() const { return info_.bitCount; }
    int32_t Height() const { return info_.height; }
    int32_t Width() const { return info_.width; }
    int32_t Compression() const { return int32_t(info_.compression); }
    int32_t SizeInfoHeader() const { return int32_t(info_.size); }
    int32_t SizeImage() const { return int32_t(info_.sizeImage); }
    int32_t Planes() const { return info_.planes; }
    int32_t ClrImportant() const { return int32_t(info_.clrImportant); }
    int32_t ClrUsed() const { return int32_t(info_.clrUsed); }
    int32_t XPPM() const { return info_.xPelsPerMeter; }
    int32_t YPPM() const { return info_.yPelsPerMeter; }
    int32_t FileType() const { return file_.type; }
    int32_t SizeFileHeader() const { return int32_t(file_.size); }
    int32_t BitOffset() const { return int32_t(file_.bitsOffset); }
    // The first byte of the bits block and of the bitmap-info block (none when empty).
    const uint8_t* PointerToBits() const { return bits_.empty() ? nullptr : bits_.data(); }
    const uint8_t* PointerToBitmapInfo() const { return bitmapInfo_.empty() ? nullptr : bitmapInfo_.data(); }
    int32_t SizeBitmapInfo() const { return int32_t(bitmapInfo_.size()); }

    struct FileHeader {
        int16_t type = 0;
        uint32_t size = 0;
        uint16_t reserved1 = 0, reserved2 = 0;
        uint32_t bitsOffset = 0;
    };
    struct InfoHeader {
        uint32_t size = 0;
        int32_t width = 0, height = 0;
        int16_t planes = 0, bitCount = 0;
        uint32_t compression = 0, sizeImage = 0;
        int32_t xPelsPerMeter = 0, yPelsPerMeter = 0;
        uint32_t clrUsed = 0, clrImportant = 0;
    };
    static FileHeader fileHeaderFrom(const uint8_t* bytes);
    static InfoHeader infoHeaderFrom(const uint8_t* bytes);
    static void putFileHeader(const FileHeader& h, uint8_t* bytes);
    static void putInfoHeader(const InfoHeader& h, uint8_t* bytes);

private:
    FileHeader file_;
    InfoHeader info_;
    std::vector<uint8_t> bitmapInfo_;
    std::vector<uint8_t> bits_;
};

}  // namespace raster
