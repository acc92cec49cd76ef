/*
 * Wraps picture-library bitmaps and Qt images behind handle-style calls that answer true or false.
 * Every bitmap handed out passes through adopt into bitmaps_, and Unload takes it out again, so
 * the destructor frees only what callers left behind. A memory context is a MemoryDC tracked in
 * contexts_, and selecting a bitmap copies it into a QImage surface under an active QPainter.
 * Surfaces taken back out are heap QImages tracked in surfaces_, and the context and surface calls
 * refuse pointers missing from these sets. The usual order is CreateMemoryDC, SelectIntoDC,
 * painting or filling, ReleaseFromDC, then DeleteMemoryDC or DeleteGdiBitmap.
 */
#include "Imaging.h"

#include <FreeImage.h>

#include <algorithm>
#include <cctype>
#include <memory>

#include <QPaintEngine>

#include "AtomicWrite.h"
#include "MFreeImage.h"
#include "PathLayer.h"
#include "PictureLimits.h"
#include "RtError.h"
#include "lib_GraphicLoad.h"

namespace raster {

namespace {

// Lets a unique_ptr close the memory stream on every return path of SaveToFile, including the
// early failures.
struct MemoryDeleter {
    void operator()(FIMEMORY* m) const {
        if (m) FreeImage_CloseMemory(m);
    }
};

// Compares the last four characters without regard to case, so "plan.WMF" matches. A path shorter
// than four characters never matches, and only ".wmf" takes the metafile route.
bool isMetafileName(const std::string& path) {
    if (path.size() < 4) return false;
    std::string tail = path.substr(path.size() - 4);
    // Each char is passed as unsigned char because std::tolower is undefined for negative values
    // other than EOF.
    std::transform(tail.begin(), tail.end(), tail.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return tail == ".wmf";
}

// Colours arrive as 0x00BBGGRR with red in the low byte, so 0x00FF8000 gives red 0, green 0x80 and
// blue 0xFF.
QColor colourOf(uint32_t bgr) { return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF)); }

}  // namespace

// Any active painter is ended before its context is deleted, and only after that are the surfaces
// and bitmaps the caller never released freed.
Imaging::~Imaging() {
    for (MemoryDC* dc : contexts_) {
        if (dc->painter.isActive()) dc->painter.end();
        delete dc;
    }
    for (QImage* s : surfaces_) delete s;
    for (FIBITMAP* b : bitmaps_) FreeImage_Unload(b);
}

// A null bitmap is not recorded, and the pointer is returned so that callers can assign the
// adopted handle in one statement.
FIBITMAP* Imaging::adopt(FIBITMAP* bitmap) {
    if (bitmap) bitmaps_.insert(bitmap);
    return bitmap;
}

// Removes the bitmap from ownership without freeing it. A pointer that is not held is ignored.
void Imaging::forget(FIBITMAP* bitmap) { bitmaps_.erase(bitmap); }

// Names ending in .wmf are loaded as a picture and converted to a bitmap; all other names are
// loaded by their format. A runtime error from either loader becomes false, and `bitmap` is
// written only on success.
bool Imaging::LoadFromFile(const std::string& path, FIBITMAP*& bitmap, int32_t, int32_t) {
    try {
        FIBITMAP* loaded = isMetafileName(path) ? MFreeImage::PictureToImage(MFreeImage::LoadImageFile(path))
                                                : MFreeImage::LoadImageByFormat(path);
        if (!loaded) return false;
        bitmap = adopt(loaded);
        return true;
    } catch (const kvr::rt::Error&) {
        return false;
    }
}

bool Imaging::GetWidth(FIBITMAP* bitmap, int32_t& width) const {
    if (!bitmap) return false;
    width = int32_t(FreeImage_GetWidth(bitmap));
    return true;
}

bool Imaging::GetHeight(FIBITMAP* bitmap, int32_t& height) const {
    if (!bitmap) return false;
    height = int32_t(FreeImage_GetHeight(bitmap));
    return true;
}

// The bitmap is removed from the set before it is freed, so the destructor cannot free it a second
// time. A null handle is left as it is.
void Imaging::Unload(FIBITMAP*& bitmap) {
    if (!bitmap) return;
    forget(bitmap);
    FreeImage_Unload(bitmap);
    bitmap = nullptr;
}

// Refuses sizes of zero or less, filter numbers outside the library's box-to-Lanczos range, and
// sizes for which the picture limits give a refusal text. The original is freed only once the
// rescaled copy exists, so on any failure the handle still refers to the original.
bool Imaging::Rescale(FIBITMAP*& bitmap, int32_t width, int32_t height, int32_t filter) {
    if (!bitmap || width <= 0 || height <= 0 || filter < FILTER_BOX || filter > FILTER_LANCZOS3 ||
        !kvr::picture::sizeRefusal({}, uint64_t(width), uint64_t(height)).empty())
        return false;
    FIBITMAP* rescaled = FreeImage_Rescale(bitmap, width, height, FREE_IMAGE_FILTER(filter));
    if (!rescaled) return false;
    Unload(bitmap);
    bitmap = adopt(rescaled);
    return true;
}

bool Imaging::Rotate(FIBITMAP* bitmap, double degrees, FIBITMAP*& turned) {
    // Only a bitmap this object holds may be turned. The source stays, and the turned copy is a
    // new adopted bitmap.
    if (!holds(bitmap)) return false;
    FIBITMAP* made = MFreeImage::RotateBitmap(bitmap, degrees);
    if (!made) return false;
    turned = adopt(made);
    return true;
}

int32_t Imaging::GetBPP(FIBITMAP* bitmap) const { return bitmap ? int32_t(FreeImage_GetBPP(bitmap)) : 0; }

bool Imaging::PaintToDC(FIBITMAP* bitmap, QPainter* dc, int32_t x, int32_t y, int32_t width, int32_t height,
                        int32_t sourceX, int32_t sourceY, int32_t sourceWidth, int32_t sourceHeight, int32_t rop) {
    // Only the two raster operations are accepted; any other value fails before anything is
    // converted or drawn.
    if (!bitmap || !dc || !dc->isActive() || (rop != SRCCOPY && rop != SRCAND)) return false;
    const QImage picture = lib_GraphicLoad::imageFromBitmap(bitmap);
    if (picture.isNull()) return false;
    // A value of -1 stands for the picture's own size, so a source width of -1 on a 640-pixel-wide
    // picture becomes 640, and the destination sizes follow the same rule.
    if (sourceWidth == -1) sourceWidth = picture.width();
    if (sourceHeight == -1) sourceHeight = picture.height();
    if (width == -1) width = picture.width();
    if (height == -1) height = picture.height();
    // Devices that cannot combine pixels (the printer's PDF writer) take a
    // copy drawn over the page; they cannot AND.
    const QPaintEngine* engine = dc->paintEngine();
    // Only the raster engine supports pixel-combining composition modes, so SRCAND is refused on
    // any other engine, such as a PDF writer's.
    const bool combines = engine && engine->type() == QPaintEngine::Raster;
    if (rop == SRCAND && !combines) return false;
    // Saving and restoring keeps the composition mode from leaking into the caller's later drawing
    // on the same painter.
    dc->save();
    if (combines)
        dc->setCompositionMode(rop == SRCAND ? QPainter::RasterOp_SourceAndDestination
                                             : QPainter::CompositionMode_Source);
    dc->drawImage(QRect(x, y, width, height), picture, QRect(sourceX, sourceY, sourceWidth, sourceHeight));
    dc->restore();
    return true;
}

bool Imaging::GetPixelPlanes(FIBITMAP* bitmap, std::vector<uint8_t>& red, std::vector<uint8_t>& green,
                             std::vector<uint8_t>& blue, int32_t& width, int32_t& height) const {
    if (!bitmap) return false;
    // The planes are read from a temporary 24-bit copy freed on return, so the caller's bitmap is
    // left unchanged whatever its depth.
    std::unique_ptr<FIBITMAP, decltype(&FreeImage_Unload)> rgb(FreeImage_ConvertTo24Bits(bitmap), &FreeImage_Unload);
    if (!rgb) return false;
    const int32_t w = int32_t(FreeImage_GetWidth(rgb.get())), h = int32_t(FreeImage_GetHeight(rgb.get()));
    const size_t n = size_t(w) * size_t(h);
    red.assign(n, 0), green.assign(n, 0), blue.assign(n, 0);
    for (int32_t row = 0; row < h; ++row) {
        // The library stores rows bottom-up, so plane row 0 reads scan line h-1. With w = 4, the
        // pixel at column 1 of row 2 lands at index 9.
        const BYTE* line = FreeImage_GetScanLine(rgb.get(), h - 1 - row);
        for (int32_t col = 0; col < w; ++col) {
            const size_t i = size_t(row) * size_t(w) + size_t(col);
            // The channel offsets give each colour's byte within a pixel, and that order depends
            // on the platform's byte order.
            blue[i] = line[3 * col + FI_RGBA_BLUE];
            green[i] = line[3 * col + FI_RGBA_GREEN];
            red[i] = line[3 * col + FI_RGBA_RED];
        }
    }
    width = w, height = h;
    return true;
}

bool Imaging::SetPixelPlanes(FIBITMAP*& bitmap, const std::vector<uint8_t>& red, const std::vector<uint8_t>& green,
                             const std::vector<uint8_t>& blue) {
    if (!bitmap) return false;
    const unsigned w = FreeImage_GetWidth(bitmap), h = FreeImage_GetHeight(bitmap);
    const size_t n = size_t(w) * size_t(h);
    // Each plane must hold exactly width x height bytes, and a size mismatch fails before the
    // bitmap is touched.
    if (red.size() != n || green.size() != n || blue.size() != n) return false;
    unsigned bpp = FreeImage_GetBPP(bitmap);
    // A bitmap that is not a standard bitmap, or whose depth is not 24 or 32 bits, is replaced by
    // a 24-bit copy, and the handle then refers to the copy. A 32-bit bitmap keeps its alpha bytes
    // untouched.
    if (FreeImage_GetImageType(bitmap) != FIT_BITMAP || (bpp != 24 && bpp != 32)) {
        FIBITMAP* rgb = FreeImage_ConvertTo24Bits(bitmap);
        if (!rgb) return false;
        Unload(bitmap);
        bitmap = adopt(rgb);
        bpp = 24;
    }
    const unsigned step = bpp / 8;
    for (unsigned row = 0; row < h; ++row) {
        BYTE* line = FreeImage_GetScanLine(bitmap, int(h - 1 - row));
        for (unsigned col = 0; col < w; ++col) {
            const size_t i = size_t(row) * w + col;
            line[step * col + FI_RGBA_BLUE] = blue[i];
            line[step * col + FI_RGBA_GREEN] = green[i];
            line[step * col + FI_RGBA_RED] = red[i];
        }
    }
    return true;
}

bool Imaging::ApplyBackColour(FIBITMAP*& bitmap, uint32_t colour, int32_t, int32_t) {
    if (!bitmap) return false;
    if (FreeImage_GetBPP(bitmap) != 32 || !FreeImage_IsTransparent(bitmap)) return true;
    // The library's colour quad is ordered blue, green, red, so the blue byte comes from bits 16
    // to 23 of `colour`. For example, 0x00FF0000 gives pure blue.
    RGBQUAD back{BYTE((colour >> 16) & 0xFF), BYTE((colour >> 8) & 0xFF), BYTE(colour & 0xFF), 0};
    // FALSE makes the composition use the colour given here instead of any background stored with
    // the bitmap.
    FIBITMAP* composed = FreeImage_Composite(bitmap, FALSE, &back, nullptr);
    if (!composed) return false;
    Unload(bitmap);
    bitmap = adopt(composed);
    return true;
}

bool Imaging::ImageFromPicture(const QImage& picture, FIBITMAP*& bitmap, int32_t) {
    FIBITMAP* copy = MFreeImage::PictureToImage(picture);
    if (!copy) return false;
    bitmap = adopt(copy);
    return true;
}

bool Imaging::NewBitmap(FIBITMAP*& bitmap, int32_t width, int32_t height, int32_t bitCount, int32_t, int32_t,
                        int32_t) {
    // Only the listed depths are accepted, and the bit count is also passed to the picture limits,
    // so a deep bitmap may be refused at a size a shallow one would pass.
    if (width <= 0 || height <= 0 ||
        (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 16 && bitCount != 24 && bitCount != 32) ||
        !kvr::picture::sizeRefusal({}, uint64_t(width), uint64_t(height), uint64_t(bitCount)).empty())
        return false;
    FIBITMAP* made = FreeImage_Allocate(width, height, bitCount, FI_RGBA_RED_MASK, FI_RGBA_GREEN_MASK, FI_RGBA_BLUE_MASK);
    if (!made) return false;
    bitmap = adopt(made);
    return true;
}

bool Imaging::CreateMemoryDC(MemoryDC*& dc) {
    // This call cannot fail. The new context has no surface and no active painter until
    // SelectIntoDC.
    dc = new MemoryDC;
    contexts_.insert(dc);
    return true;
}

bool Imaging::SelectIntoDC(MemoryDC* dc, FIBITMAP* bitmap, GdiBitmap& previous) {
    if (!dc || !contexts_.count(dc) || !bitmap) return false;
    QImage surface = lib_GraphicLoad::imageFromBitmap(bitmap);
    if (surface.isNull()) return false;
    // The surface is brought to a 32-bit format, with or without alpha to match the source, before
    // the painter begins on it.
    surface = surface.convertToFormat(surface.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    // The painter must stop before the old surface is moved out from under it.
    if (dc->painter.isActive()) dc->painter.end();
    previous = nullptr;
    if (!dc->surface.isNull()) {
        // The old surface becomes a registered heap image returned as `previous`. For a fresh
        // context `previous` stays null.
        previous = new QImage(std::move(dc->surface));
        surfaces_.insert(previous);
    }
    dc->surface = std::move(surface);
    // The result is whether the painter could begin on the new surface.
    return dc->painter.begin(&dc->surface);
}

bool Imaging::FillDCRectangle(MemoryDC* dc, int32_t x, int32_t y, int32_t width, int32_t height, int32_t, int32_t,
                              int32_t, uint32_t colour, int32_t) {
    // An active painter is required, which means a surface must have been selected.
    if (!dc || !contexts_.count(dc) || !dc->painter.isActive()) return false;
    dc->painter.save();
    // Source mode makes the fill replace pixels, alpha included, instead of blending over them.
    dc->painter.setCompositionMode(QPainter::CompositionMode_Source);
    dc->painter.fillRect(QRect(x, y, width, height), colourOf(colour));
    dc->painter.restore();
    return true;
}

bool Imaging::ReleaseFromDC(MemoryDC* dc, GdiBitmap previous, GdiBitmap& surface) {
    if (!dc || !contexts_.count(dc) || dc->surface.isNull()) return false;
    if (dc->painter.isActive()) dc->painter.end();
    // The surface goes back to the caller as a new registered image, and the context is left
    // without one.
    surface = new QImage(std::move(dc->surface));
    surfaces_.insert(surface);
    dc->surface = QImage();
    // `previous` is restored only while this object still holds it. It is then consumed: its image
    // is moved into the context, its handle is freed and the painter restarts, so the caller must
    // not use `previous` again.
    if (previous && surfaces_.count(previous)) {
        dc->surface = std::move(*previous);
        surfaces_.erase(previous);
        delete previous;
        dc->painter.begin(&dc->surface);
    }
    return true;
}

bool Imaging::DeleteMemoryDC(MemoryDC*& dc, GdiBitmap& surface) {
    if (!dc || !contexts_.count(dc)) return false;
    if (dc->painter.isActive()) dc->painter.end();
    contexts_.erase(dc);
    delete dc;
    dc = nullptr;
    // The surface is freed through DeleteGdiBitmap, and whether that succeeds does not change the
    // result.
    if (surface) DeleteGdiBitmap(surface);
    return true;
}

bool Imaging::BitmapFromHandle(GdiBitmap surface, FIBITMAP*& bitmap) {
    if (!surface || !surfaces_.count(surface)) return false;
    // The surface stays registered, and the new bitmap is an independent copy of it.
    FIBITMAP* copy = lib_GraphicLoad::bitmapFromImage(*surface);
    if (!copy) return false;
    bitmap = adopt(copy);
    return true;
}

bool Imaging::DeleteGdiBitmap(GdiBitmap& surface) {
    if (!surface || !surfaces_.count(surface)) return false;
    surfaces_.erase(surface);
    delete surface;
    surface = nullptr;
    return true;
}

bool Imaging::SaveToFile(FIBITMAP* bitmap, const std::string& fileName, int32_t, int32_t, int32_t) {
    if (!bitmap) return false;
    // The bitmap is encoded as BMP into a memory stream first, so the file is touched only after
    // encoding has succeeded.
    std::unique_ptr<FIMEMORY, MemoryDeleter> memory(FreeImage_OpenMemory(nullptr, 0));
    if (!memory || !FreeImage_SaveToMemory(FIF_BMP, bitmap, memory.get(), 0)) return false;
    BYTE* data = nullptr;
    DWORD size = 0;
    if (!FreeImage_AcquireMemory(memory.get(), &data, &size)) return false;
    const auto target = kvr::path::resolveForWrite(fileName);
    // The target path must resolve for writing, and success is a return of 0 from the whole-file
    // replacement.
    return target &&
           kvr::io::replaceFileContents(*target, std::string_view(reinterpret_cast<const char*>(data), size)) == 0;
}

}  // namespace raster
