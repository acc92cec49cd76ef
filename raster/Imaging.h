#pragma once
// The imaging component: one object per raster image, through which its
// picture file is loaded, measured, rescaled, painted, split into byte
// planes and saved. Its bitmaps are the picture library's (FIBITMAP*, none =
// nullptr), so FreeImage_GetBPP and the rotation take them too. A memory
// device context is a QImage under a QPainter; a "GDI bitmap" is the QImage
// surface taken back out of it. Every operation but Unload answers whether it
// succeeded, and none raises.
//
// The object owns what it hands out: bitmaps, device contexts and surfaces
// not released by the caller are released with the object.
#include <QImage>
#include <QPainter>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

struct FIBITMAP;

namespace raster {

// Raster operations of PaintToDC.
inline constexpr int32_t SRCCOPY = 0x00CC0020;
inline constexpr int32_t SRCAND = 0x008800C6;

// A drawing surface in memory and the painter on it.
struct MemoryDC {
    QImage surface;
    QPainter painter;
};
using GdiBitmap = QImage*;

class Imaging {
public:
    Imaging() = default;
    ~Imaging();
    Imaging(const Imaging&) = delete;
    Imaging& operator=(const Imaging&) = delete;

    // The picture file loaded into a new bitmap (any format the program's
    // loader reads, metafiles included). The two last arguments are kept for
    // the callers (-1, 0) and not used.
    bool LoadFromFile(const std::string& path, FIBITMAP*& bitmap, int32_t = -1, int32_t = 0);
    bool GetWidth(FIBITMAP* bitmap, int32_t& width) const;
    bool GetHeight(FIBITMAP* bitmap, int32_t& height) const;
    // Frees the bitmap; the handle becomes none.
    void Unload(FIBITMAP*& bitmap);
    // The handle then refers to the bitmap rescaled to width x height with the
    // library's filter of that number (3: B-spline).
    bool Rescale(FIBITMAP*& bitmap, int32_t width, int32_t height, int32_t filter);
    // A new bitmap holding the bitmap turned anticlockwise by `degrees` on a
    // canvas grown to hold it (MFreeImage::RotateBitmap); false, `turned`
    // untouched, for a depth other than 1, 8, 24 or 32 bits.
    bool Rotate(FIBITMAP* bitmap, double degrees, FIBITMAP*& turned);
    // The bits per pixel of the bitmap (0 for none).
    int32_t GetBPP(FIBITMAP* bitmap) const;
    // Stretches the source rectangle of the bitmap (pixels from its top-left
    // corner; a width or height of -1 is the bitmap's own) onto the destination
    // rectangle of the painter's device with the raster operation: SRCCOPY
    // copies, SRCAND keeps the bits both have (only on pictures: a printer
    // cannot combine pixels, and SRCAND there fails).
    bool PaintToDC(FIBITMAP* bitmap, QPainter* dc, int32_t x, int32_t y, int32_t width, int32_t height,
                   int32_t sourceX, int32_t sourceY, int32_t sourceWidth, int32_t sourceHeight, int32_t rop);
    bool PaintToDC(FIBITMAP* bitmap, MemoryDC* dc, int32_t x, int32_t y, int32_t width, int32_t height,
                   int32_t sourceX, int32_t sourceY, int32_t sourceWidth, int32_t sourceHeight, int32_t rop) {
        return dc && PaintToDC(bitmap, &dc->painter, x, y, width, height, sourceX, sourceY, sourceWidth,
                               sourceHeight, rop);
    }
    // The pixels as three planes of bytes, red, green and blue, each indexed
    // across then down from the top-left pixel (index x + y x width).
    bool GetPixelPlanes(FIBITMAP* bitmap, std::vector<uint8_t>& red, std::vector<uint8_t>& green,
                        std::vector<uint8_t>& blue, int32_t& width, int32_t& height) const;
    // Writes the planes back (the bitmap becomes 24 or stays 32 bits).
    bool SetPixelPlanes(FIBITMAP*& bitmap, const std::vector<uint8_t>& red, const std::vector<uint8_t>& green,
                        const std::vector<uint8_t>& blue);
    // Composes a 32-bit bitmap's transparent pixels over the colour
    // (0x00BBGGRR); other bitmaps stay as they are.
    bool ApplyBackColour(FIBITMAP*& bitmap, uint32_t colour, int32_t = 0, int32_t = 0);
    // A new bitmap holding a copy of the picture.
    bool ImageFromPicture(const QImage& picture, FIBITMAP*& bitmap, int32_t = 0);
    // A new blank (black) bitmap of that size and bit count.
    bool NewBitmap(FIBITMAP*& bitmap, int32_t width, int32_t height, int32_t bitCount = 32, int32_t = 0,
                   int32_t = 0, int32_t = 0);
    bool CreateMemoryDC(MemoryDC*& dc);
    // The bitmap (copied) becomes the context's surface; `previous` receives the
    // surface it had (none for a new context).
    bool SelectIntoDC(MemoryDC* dc, FIBITMAP* bitmap, GdiBitmap& previous);
    // Fills the rectangle from (x, y) with the colour (0x00BBGGRR).
    bool FillDCRectangle(MemoryDC* dc, int32_t x, int32_t y, int32_t width, int32_t height, int32_t, int32_t,
                         int32_t, uint32_t colour, int32_t = 0);
    // Takes the surface out of the context (handed back as `surface`) and puts
    // `previous` back.
    bool ReleaseFromDC(MemoryDC* dc, GdiBitmap previous, GdiBitmap& surface);
    // Deletes the context and the surface given (none for none).
    bool DeleteMemoryDC(MemoryDC*& dc, GdiBitmap& surface);
    // A new bitmap holding a copy of the surface.
    bool BitmapFromHandle(GdiBitmap surface, FIBITMAP*& bitmap);
    bool DeleteGdiBitmap(GdiBitmap& surface);
    // Writes the bitmap to the file as a BMP (replacing the file whole).
    bool SaveToFile(FIBITMAP* bitmap, const std::string& fileName, int32_t = 0, int32_t = 0, int32_t = -1);

    // Bitmaps, contexts and surfaces the object holds (tests check that nothing is left).
    size_t heldBitmaps() const { return bitmaps_.size(); }
    size_t heldContexts() const { return contexts_.size() + surfaces_.size(); }

private:
    FIBITMAP* adopt(FIBITMAP* bitmap);
    bool holds(FIBITMAP* bitmap) const { return bitmap && bitmaps_.count(bitmap); }
    void forget(FIBITMAP* bitmap);

    std::set<FIBITMAP*> bitmaps_;
    std::set<MemoryDC*> contexts_;
    std::set<QImage*> surfaces_;
};

}  // namespace raster
