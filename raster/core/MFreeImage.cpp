#include "MFreeImage.h"

#include <FreeImage.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>

#include "AtomicWrite.h"
#include "FileReader.h"
#include "PathLayer.h"
#include "PictureLimits.h"
#include "RtError.h"
#include "WmfPicture.h"
#include "lib_GraphicLoad.h"

namespace MFreeImage {

namespace {

struct BitmapDeleter {
    void operator()(FIBITMAP* b) const {
        if (b) FreeImage_Unload(b);
    }
};
using Bitmap = std::unique_ptr<FIBITMAP, BitmapDeleter>;


// The most pixels a picture file holds for each of its bytes (a picture of
// one colour compresses to about a thousand pixels a byte at most).
constexpr uint64_t PixelsPerByte = 4096;

[[noreturn]] void invalidPicture(const std::string& why = {}) {
    kvr::rt::raise(InvalidPicture, why.empty() ? "Invalid picture" : why);
}

bool endsWithWmf(const std::string& name) {
    if (name.size() < 4) return false;
    std::string tail = name.substr(name.size() - 4);
    std::transform(tail.begin(), tail.end(), tail.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return tail == ".wmf";
}

// The whole file, found without regard to letter case; empty when it cannot be read.
std::optional<std::string> fileBytes(const std::string& fileName) {
    if (fileName.empty() || kvr::path::hasWildcard(fileName)) return std::nullopt;
    const auto path = kvr::path::resolveExisting(fileName);
    std::error_code ec;
    if (!path || !std::filesystem::is_regular_file(*path, ec)) return std::nullopt;
    std::string bytes;
    if (kvr::io::readWholeFile(*path, bytes) != 0) return std::nullopt;
    return bytes;
}

// A picture file being decoded: read through the file layer in pieces as
// the library asks for them, never copied whole into memory. Reads and
// moves keep the rules of the library's own memory stream, which the
// loader used before, so that a damaged file decodes (or fails) as it
// did: a position may pass the end, where reading gives nothing and puts
// the position at the end.
struct PictureSource {
    kvr::io::FileReader reader;
    int64_t position = 0;

    int64_t length() const { return int64_t(reader.size()); }
    size_t readAt(void* to, size_t bytes) {
        reader.seek(uint64_t(position));
        return reader.read(to, bytes);
    }
};

unsigned readProc(void* buffer, unsigned size, unsigned count, fi_handle handle) {
    auto* source = static_cast<PictureSource*>(handle);
    const int64_t remaining = source->length() - source->position;
    if (size == 0) {
        if (remaining >= 0) return count;
        source->position = source->length();
        return 0;
    }
    const int64_t whole = remaining < 0 ? 0 : std::min<int64_t>(count, remaining / int64_t(size));
    const size_t bytes = size_t(whole) * size;
    const size_t got = source->readAt(buffer, bytes);
    if (got < bytes) {
        // The file ended early or could not be read: what arrived.
        source->position += int64_t(got);
        return unsigned(got / size);
    }
    source->position += int64_t(bytes);
    if (whole == int64_t(count)) return count;
    // Not room for the next item: the rest of the file, and the position at its end.
    if (const int64_t rest = source->length() - source->position; rest > 0)
        source->readAt(static_cast<BYTE*>(buffer) + bytes, size_t(rest));
    source->position = source->length();
    return unsigned(whole);
}

int seekProc(fi_handle handle, long offset, int origin) {
    auto* source = static_cast<PictureSource*>(handle);
    const int64_t from = origin == SEEK_CUR ? source->position : origin == SEEK_END ? source->length() : 0;
    if (from + offset < 0) return -1;
    source->position = from + offset;
    return 0;
}

long tellProc(fi_handle handle) { return long(static_cast<PictureSource*>(handle)->position); }

// The picture file found without regard to letter case, opened; none when
// it cannot be read.
std::unique_ptr<PictureSource> openPicture(const std::string& fileName) {
    if (fileName.empty() || kvr::path::hasWildcard(fileName)) return nullptr;
    const auto path = kvr::path::resolveExisting(fileName);
    std::error_code ec;
    if (!path || !std::filesystem::is_regular_file(*path, ec)) return nullptr;
    auto source = std::make_unique<PictureSource>();
    if (source->reader.open(*path) != 0) return nullptr;
    return source;
}

// A size request as a number of pixels: none 0; real (and currency, where it
// is a factor) `current` x request rounded, with `percent` divided by 100 and
// rounded again; whole the request. Not a number is none.
double requestedSize(const SizeRequest& request, unsigned current, bool percent, bool currencyIsFactor) {
    if (const auto* whole = std::get_if<Whole>(&request)) return double(whole->value);
    double factor = 0;
    if (const auto* real = std::get_if<Real>(&request)) factor = real->value;
    else if (const auto* money = std::get_if<Currency>(&request)) {
        if (!currencyIsFactor) return std::nearbyint(money->value);
        factor = money->value;
    } else {
        return 0;
    }
    double size = std::nearbyint(double(current) * factor);
    if (percent) size = std::nearbyint(size / 100.0);
    return std::isfinite(size) ? size : 0;
}

// The library turns a 1-bit picture only by right angles: it is turned as 8
// bits (index 0 dark, 1 light) and brought back to its two colours.
FIBITMAP* rotateOneBit(FIBITMAP* source, double degrees) {
    const unsigned w = FreeImage_GetWidth(source), h = FreeImage_GetHeight(source);
    Bitmap grey(FreeImage_Allocate(int(w), int(h), 8));
    if (!grey) return nullptr;
    RGBQUAD* ramp = FreeImage_GetPalette(grey.get());
    for (unsigned i = 0; i < 256; ++i) ramp[i] = {BYTE(i), BYTE(i), BYTE(i), 0};
    for (unsigned y = 0; y < h; ++y) {
        const BYTE* from = FreeImage_GetScanLine(source, int(y));
        BYTE* to = FreeImage_GetScanLine(grey.get(), int(y));
        for (unsigned x = 0; x < w; ++x) to[x] = (from[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
    }
    Bitmap turned(FreeImage_Rotate(grey.get(), degrees, nullptr));
    if (!turned) return nullptr;
    FIBITMAP* two = FreeImage_Threshold(turned.get(), 128);
    if (!two) return nullptr;
    const RGBQUAD* colours = FreeImage_GetPalette(source);
    RGBQUAD* palette = FreeImage_GetPalette(two);
    if (colours && palette) palette[0] = colours[0], palette[1] = colours[1];
    return two;
}

// The formats the loader hands to the library: those the program's windows
// offer (BMP, GIF, JPEG, PNG, Targa) and TIFF, whose readers are fuzzed with
// the loader. The library knows more, but some of its readers overrun their
// buffers on damaged files (its icon reader among them), so a file of
// another format is not a picture here.
bool offered(FREE_IMAGE_FORMAT fif) {
    return fif == FIF_BMP || fif == FIF_GIF || fif == FIF_JPEG || fif == FIF_PNG || fif == FIF_TARGA ||
           fif == FIF_TIFF;
}

// For a BMP file of `fileSize` bytes that begins with `bytes`: true when its
// pixels lie within the file (the library would read past the end as black,
// a picture half there).
bool bitmapFitsItsFile(std::string_view bytes, uint64_t fileSize) {
    if (bytes.size() < 54 || fileSize < 54) return false;
    const auto u32 = [&](size_t at) {
        return uint32_t(uint8_t(bytes[at])) | uint32_t(uint8_t(bytes[at + 1])) << 8 |
               uint32_t(uint8_t(bytes[at + 2])) << 16 | uint32_t(uint8_t(bytes[at + 3])) << 24;
    };
    const uint32_t offset = u32(10), headerSize = u32(14);
    if (offset >= fileSize) return false;
    if (headerSize < 40) return true;  // the old core header: the library checks it
    const int64_t width = int32_t(u32(18)), height = int32_t(u32(22));
    const unsigned bitCount = uint8_t(bytes[28]) | uint8_t(bytes[29]) << 8;
    const uint32_t compression = u32(30);
    if (compression != 0 && compression != 3) return true;  // run-length coded: no fixed size
    const uint64_t rows = uint64_t(height < 0 ? -height : height);
    const uint64_t rowBytes = (uint64_t(width < 0 ? 0 : width) * bitCount + 31) / 32 * 4;
    return rowBytes * rows <= fileSize - offset;
}

// For a Targa file: true when everything the library reads lies within the
// file. Its reader takes bytes past the end (or past a too small buffer of
// its own) as pixels, so a file cut short would show whatever memory held,
// and its guard against a run-length packet that overruns the picture lets
// the last row's packet write past the bitmap: such files are damaged and
// are not given to it. The pixels start after the header, the ID field and
// the colour map where the library's reader of that depth expects them.
bool targaFitsItsFile(PictureSource& source, std::string_view head) {
    const uint64_t size = source.reader.size();
    if (head.size() < 18) return false;
    const auto u8 = [&](size_t at) { return unsigned(uint8_t(head[at])); };
    const auto u16 = [&](size_t at) { return u8(at) | u8(at + 1) << 8; };
    const unsigned type = u8(2), depth = u8(16);
    const uint64_t width = u16(12), height = u16(14), pixels = width * height;
    if (depth != 8 && depth != 15 && depth != 16 && depth != 24 && depth != 32) return true;  // the library refuses it
    const uint64_t pixelSize = depth == 15 ? 2 : depth / 8;
    uint64_t start = 18 + u8(0);
    if (u8(1) != 0 && depth == 8) start += uint64_t(u16(5)) * u8(7) / 8;
    if (u8(1) != 0 && (depth == 15 || depth == 16)) start += uint64_t(u16(5)) * ((u8(7) + 7) / 8);
    if (start > size) return false;
    // The bytes of the file from `at`: none when the file ends first.
    const auto bytesAt = [&](uint64_t at, size_t count) -> std::optional<std::string> {
        if (at > size || count > size - at) return std::nullopt;
        std::string out(count, '\0');
        source.reader.seek(at);
        if (source.reader.read(out.data(), count) != count) return std::nullopt;
        return out;
    };
    // A version 2 file's postage stamp, which the library copies whole.
    if (const auto footer = size >= 26 ? bytesAt(size - 26, 26) : std::nullopt;
        footer && footer->compare(8, 18, std::string_view("TRUEVISION-XFILE.\0", 18)) == 0) {
        const auto u32 = [](std::string_view b, size_t at) {
            return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 | uint32_t(uint8_t(b[at + 2])) << 16 |
                   uint32_t(uint8_t(b[at + 3])) << 24;
        };
        const uint64_t footerAt = size - 26;
        if (const uint32_t extension = u32(*footer, 0); extension > 0) {
            const auto area = bytesAt(extension, 495);
            if (!area || extension + 495 > footerAt) return false;
            const uint32_t stamp = u32(*area, 486);
            if (stamp > 0 && stamp < footerAt) {
                const auto sides = bytesAt(stamp, 2);
                if (!sides || footerAt - stamp - 2 < uint64_t(uint8_t((*sides)[0])) * uint8_t((*sides)[1]) * depth / 8)
                    return false;
            }
        }
    }
    if (type == 1 || type == 2 || type == 3) return pixels * pixelSize <= size - start;
    if (type != 9 && type != 10 && type != 11) return true;  // the library refuses it
    // Run-length packets: the library buffers the rest of the file in pieces
    // of (bytes left) / height, which must hold a pixel, and the packets must
    // cover the picture exactly, within the file.
    if (height == 0 || (size - start) / height < pixelSize) return false;
    uint64_t covered = 0, at = start;
    std::string buffer;
    uint64_t bufferAt = 0;
    const auto byteAt = [&](uint64_t where) -> int {
        if (where >= size) return -1;
        if (where < bufferAt || where >= bufferAt + buffer.size()) {
            buffer.resize(size_t(std::min<uint64_t>(65536, size - where)));
            source.reader.seek(where);
            buffer.resize(source.reader.read(buffer.data(), buffer.size()));
            bufferAt = where;
            if (buffer.empty()) return -1;
        }
        return uint8_t(buffer[size_t(where - bufferAt)]);
    };
    while (covered < pixels) {
        const int packet = byteAt(at);
        if (packet < 0) return false;
        const uint64_t count = uint64_t(packet & 0x7F) + 1;
        at += 1 + ((packet & 0x80) ? pixelSize : count * pixelSize);
        covered += count;
        if (covered > pixels || at > size) return false;
    }
    return true;
}

void unloadBitmap(void* bitmap) { FreeImage_Unload(static_cast<FIBITMAP*>(bitmap)); }

// The picture of a bitmap that the caller gives up (unloaded here whatever
// the outcome): the same picture as lib_GraphicLoad::imageFromBitmap gives,
// but for the depths a picture holds as they are (1, 8, 24 and 32 bits) on
// the bitmap's own pixels, their rows put top first where they lie and the
// bitmap unloaded with the last copy of the picture, so that a large picture
// costs no second picture's worth of new memory and no copy.
QImage pictureTakingBitmap(FIBITMAP* bitmap) {
    Bitmap owned(bitmap);
    const unsigned bpp = FreeImage_GetBPP(bitmap);
    if (!FreeImage_HasPixels(bitmap) || FreeImage_GetImageType(bitmap) != FIT_BITMAP ||
        (bpp != 1 && bpp != 8 && bpp != 24 && bpp != 32))
        return lib_GraphicLoad::imageFromBitmap(bitmap);
    const int w = int(FreeImage_GetWidth(bitmap)), h = int(FreeImage_GetHeight(bitmap));
    const bool transparent = bpp == 32 && FreeImage_IsTransparent(bitmap);
    const QImage::Format format = bpp == 1    ? QImage::Format_Mono
                                  : bpp == 8  ? QImage::Format_Indexed8
                                  : bpp == 24 ? QImage::Format_BGR888
                                  : transparent ? QImage::Format_ARGB32
                                                : QImage::Format_RGB32;
    if (!FreeImage_FlipVertical(bitmap)) return lib_GraphicLoad::imageFromBitmap(bitmap);
    BYTE* bits = FreeImage_GetBits(bitmap);
    const unsigned pitch = FreeImage_GetPitch(bitmap);
    // A 32-bit bitmap without transparency may hold anything in its fourth
    // byte; the picture is opaque.
    if (bpp == 32 && !transparent)
        for (int y = 0; y < h; ++y) {
            BYTE* row = bits + size_t(pitch) * size_t(y);
            for (int x = 0; x < w; ++x) row[size_t(x) * 4 + 3] = 0xFF;
        }
    QImage picture(bits, w, h, qsizetype(pitch), format, unloadBitmap, bitmap);
    if (picture.isNull()) return picture;
    owned.release();
    if (bpp <= 8) {
        const RGBQUAD* palette = FreeImage_GetPalette(bitmap);
        const unsigned used = std::min(FreeImage_GetColorsUsed(bitmap), 1u << bpp);
        QList<QRgb> table(qsizetype(1) << bpp, qRgb(0, 0, 0));
        for (unsigned i = 0; palette && i < used; ++i)
            table[qsizetype(i)] = qRgb(palette[i].rgbRed, palette[i].rgbGreen, palette[i].rgbBlue);
        picture.setColorTable(table);
    }
    if (FreeImage_GetDotsPerMeterX(bitmap) > 0) picture.setDotsPerMeterX(int(FreeImage_GetDotsPerMeterX(bitmap)));
    if (FreeImage_GetDotsPerMeterY(bitmap) > 0) picture.setDotsPerMeterY(int(FreeImage_GetDotsPerMeterY(bitmap)));
    return picture;
}

}  // namespace

bool CanReadFormat(int format) {
    if (format < 0 || format >= FreeImage_GetFIFCount()) return false;
    return FreeImage_FIFSupportsReading(FREE_IMAGE_FORMAT(format)) == 1;
}

FIBITMAP* RescaleImage(FIBITMAP* bitmap, const SizeRequest& width, const SizeRequest& height, bool percent,
                       bool unload, int filter, bool force) {
    if (!bitmap) return bitmap;
    const unsigned W = FreeImage_GetWidth(bitmap), H = FreeImage_GetHeight(bitmap);
    if (W == 0 || H == 0) return bitmap;
    const double w = requestedSize(width, W, percent, true);
    const double h = requestedSize(height, H, percent, false);
    double newW = 0, newH = 0;
    if (w > 0 && h > 0) {
        if (!force && w == W && h == H) return bitmap;
        newW = w, newH = h;
    } else if (h > 0) {
        if (!force && h == H) return bitmap;
        newW = std::nearbyint(double(W) / double(H) * h), newH = h;
    } else if (w > 0) {
        if (!force && w == W) return bitmap;
        newW = w, newH = std::nearbyint(w / (double(W) / double(H)));
    } else {
        return bitmap;
    }
    // A size the program would not load is not made either.
    if (!(newW >= 1 && newH >= 1) || newW > double(kvr::picture::MaxSide) || newH > double(kvr::picture::MaxSide) ||
        !kvr::picture::sizeRefusal({}, uint64_t(newW), uint64_t(newH), FreeImage_GetBPP(bitmap)).empty())
        return bitmap;
    FIBITMAP* rescaled = FreeImage_Rescale(bitmap, int(newW), int(newH), FREE_IMAGE_FILTER(filter));
    if (!rescaled) return bitmap;
    if (unload) FreeImage_Unload(bitmap);
    return rescaled;
}

QImage ImageToDIBSection(FIBITMAP* bitmap, bool unload) {
    if (!bitmap) return {};
    if (unload) return pictureTakingBitmap(bitmap);
    return lib_GraphicLoad::imageFromBitmap(bitmap);
}

QImage ImageToPicture(FIBITMAP* bitmap, bool unload) { return ImageToDIBSection(bitmap, unload); }

FIBITMAP* PictureToImage(const QImage& picture) {
    if (picture.isNull()) return nullptr;
    FIBITMAP* bitmap = lib_GraphicLoad::bitmapFromImage(picture);
    if (!bitmap) return nullptr;
    // The header's colour counts give the palette's own size.
    if (picture.depth() <= 8 && picture.colorCount() > 0) {
        BITMAPINFOHEADER* header = FreeImage_GetInfoHeader(bitmap);
        const unsigned most = 1u << FreeImage_GetBPP(bitmap);
        header->biClrUsed = header->biClrImportant = std::min(unsigned(picture.colorCount()), most);
    }
    return bitmap;
}

FIBITMAP* LoadImageByFormat(const std::string& fileName, int loadFlags, const SizeRequest& width,
                            const SizeRequest& height, bool percent, int filter, int* format) {
    const FREE_IMAGE_FORMAT fif = FreeImage_GetFIFFromFilename(fileName.c_str());
    if (format) *format = int(fif);
    if (fif == FIF_UNKNOWN || !CanReadFormat(int(fif)) || !offered(fif)) invalidPicture();
    const auto source = openPicture(fileName);
    if (!source || source->length() == 0 || source->reader.size() > uint64_t(UINT32_MAX)) invalidPicture();
    const uint64_t fileSize = source->reader.size();
    // The header checks need only the first bytes and the file's size.
    std::string head(size_t(std::min<uint64_t>(fileSize, 64)), '\0');
    head.resize(source->readAt(head.data(), head.size()));
    if (fif == FIF_BMP && !bitmapFitsItsFile(head, fileSize)) invalidPicture();
    FreeImageIO io{readProc, nullptr, seekProc, tellProc};
    // The size that the header states, before any pixel is decoded. No
    // format packs more than a few hundred pixels into a byte: a small file
    // that claims a large picture is damaged, and is not given the memory.
    const auto plausible = [&](uint64_t w, uint64_t h) { return w * h <= fileSize * PixelsPerByte; };
    const auto refusal = [&](FIBITMAP* b) {
        const unsigned w = FreeImage_GetWidth(b), h = FreeImage_GetHeight(b);
        if (w == 0 || h == 0 || !plausible(w, h)) return std::string("Invalid picture");
        return kvr::picture::sizeRefusal(fileName, w, h, std::max(8u, FreeImage_GetBPP(b)));
    };
    // The library reads no GIF header alone: its logical screen gives the size.
    if (fif == FIF_GIF && head.size() >= 10) {
        const auto u16 = [&](size_t at) { return unsigned(uint8_t(head[at]) | uint8_t(head[at + 1]) << 8); };
        if (!plausible(u16(6), u16(8))) invalidPicture();
        if (const std::string why = kvr::picture::sizeRefusal(fileName, u16(6), u16(8), 8); !why.empty())
            invalidPicture(why);
    }
    if (FreeImage_FIFSupportsNoPixels(fif)) {
        source->position = 0;
        Bitmap header(FreeImage_LoadFromHandle(fif, &io, source.get(), loadFlags | FIF_LOAD_NOPIXELS));
        if (!header) invalidPicture();
        if (const std::string why = refusal(header.get()); !why.empty()) invalidPicture(why);
    }
    if (fif == FIF_TARGA && !targaFitsItsFile(*source, head)) invalidPicture();
    source->position = 0;
    Bitmap bitmap(FreeImage_LoadFromHandle(fif, &io, source.get(), loadFlags));
    if (!bitmap || !FreeImage_HasPixels(bitmap.get())) invalidPicture();
    if (const std::string why = refusal(bitmap.get()); !why.empty()) invalidPicture(why);
    if (std::holds_alternative<std::monostate>(width) && std::holds_alternative<std::monostate>(height))
        return bitmap.release();
    FIBITMAP* given = bitmap.release();
    return RescaleImage(given, width, height, percent, true, filter, false);
}

QImage LoadImageFile(const std::optional<std::string>& fileName, int loadFlags, const SizeRequest& width,
                     const SizeRequest& height, bool percent, int filter, int* format) {
    if (!fileName) return {};
    if (endsWithWmf(*fileName)) {
        const auto bytes = fileBytes(*fileName);
        std::string why;
        QImage picture = bytes ? raster::drawMetafile(*bytes, *fileName, &why) : QImage();
        if (picture.isNull())
            invalidPicture(!why.empty() ? why : "The metafile " + *fileName + " cannot be drawn.");
        return picture;
    }
    FIBITMAP* bitmap = LoadImageByFormat(*fileName, loadFlags, width, height, percent, filter, format);
    QImage picture = ImageToPicture(bitmap, true);
    if (picture.isNull()) invalidPicture();
    return picture;
}

QImage RotatePicture(const QImage& picture, double degrees) {
    if (!std::isfinite(degrees)) return {};
    Bitmap source(PictureToImage(picture));
    if (!source) return {};
    FIBITMAP* turned = RotateBitmap(source.get(), degrees);
    if (!turned) return {};
    return ImageToPicture(turned, true);
}

FIBITMAP* RotateBitmap(FIBITMAP* bitmap, double degrees) {
    if (!bitmap || !std::isfinite(degrees) || FreeImage_GetImageType(bitmap) != FIT_BITMAP) return nullptr;
    const unsigned bpp = FreeImage_GetBPP(bitmap);
    if (bpp != 1 && bpp != 8 && bpp != 24 && bpp != 32) return nullptr;
    if (bpp == 1) return rotateOneBit(bitmap, degrees);
    return FreeImage_Rotate(bitmap, degrees, nullptr);
}

}  // namespace MFreeImage
