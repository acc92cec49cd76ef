#pragma once
// Picture files through the picture library (FreeImage): the program's one
// loader of picture files, wherever a picture is shown (texture previews,
// the file dialog's thumbnails, raster images), with rescaling on load and
// rotation of a picture.
//
// A bitmap is the library's own (FIBITMAP*, none = nullptr): whoever receives
// one from LoadImageByFormat, RescaleImage or PictureToImage owns it and
// unloads it (FreeImage_Unload), unless it hands it on with the unload flag.
// A picture is a QImage that owns its pixels and keeps the bitmap's depth; a
// null QImage is no picture.
//
// LoadImageByFormat raises error 481 (invalid picture) when the name gives no
// format the library reads (of BMP, GIF, JPEG, PNG, Targa and TIFF: the
// library's other readers are not trusted with damaged files), when the file does not load, and when the picture
// is larger than the program loads (the description then names the file and
// its size). Conversions never raise: they give no bitmap or no picture.
#include <QImage>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>

struct FIBITMAP;

namespace MFreeImage {

// The error the loader raises for a picture it cannot give.
inline constexpr int32_t InvalidPicture = 481;

// A size request of RescaleImage and the loaders: none, a whole number (a size
// in pixels), a real number (a factor of the current size, or a percentage
// with the percent flag), or a fixed-point currency value (a factor as a
// width, a size in pixels as a height).
struct Whole {
    int64_t value;
};
struct Real {
    double value;
};
struct Currency {
    double value;
};
using SizeRequest = std::variant<std::monostate, Whole, Real, Currency>;

// True when the library reads the format (a format number of the library; -1 none).
bool CanReadFormat(int format);

// The bitmap rescaled to the requested size (see below), or the given bitmap
// itself when nothing was rescaled (it is then not unloaded). With `unload`
// the given bitmap is unloaded once a new one has been made. Without
// `force` a size equal to the current one is not rescaled.
//   width: none 0; real: W x request rounded, with `percent` that divided by
//   100 and rounded again; whole: the request; currency: as a real. The
//   height likewise from H, but a currency height counts as pixels.
//   Both above 0: w x h. Only h: (W / H x h rounded) x h. Only w: w x
//   (w / (W / H) rounded). Rounding to the nearest, halves to even. A size
//   beyond the picture limits is not made.
FIBITMAP* RescaleImage(FIBITMAP* bitmap, const SizeRequest& width, const SizeRequest& height, bool percent,
                       bool unload, int filter, bool force);

// The picture of a bitmap at its depth; no picture for none or when there
// is no memory for it. With `unload` the bitmap is given up: a picture of 1,
// 8, 24 or 32 bits then keeps the bitmap's own pixels (their rows put top
// first in place) and unloads the bitmap with its last copy, any other is
// a copy and the bitmap is unloaded at once. Without it, a copy.
QImage ImageToDIBSection(FIBITMAP* bitmap, bool unload);
QImage ImageToPicture(FIBITMAP* bitmap, bool unload);

// A new bitmap holding a copy of the picture at its depth, with the colour
// count of its palette; none for no picture.
FIBITMAP* PictureToImage(const QImage& picture);

// The bitmap of the file, in the format that its name's extension names
// (`format` receives it, -1 when none); rescaled when a size is requested.
// Raises error 481 as said above.
FIBITMAP* LoadImageByFormat(const std::string& fileName, int loadFlags = 0, const SizeRequest& width = {},
                            const SizeRequest& height = {}, bool percent = false, int filter = 0,
                            int* format = nullptr);

// The picture of the file; no picture when no name is given. A name ending in
// ".wmf" (any case) is drawn by the metafile player, a file it cannot play
// raising error 481 naming the file; any other goes through
// LoadImageByFormat.
QImage LoadImageFile(const std::optional<std::string>& fileName, int loadFlags = 0, const SizeRequest& width = {},
                     const SizeRequest& height = {}, bool percent = false, int filter = 0, int* format = nullptr);

// The picture turned anticlockwise by `degrees` on a canvas grown to hold it
// (the corners outside the picture black); no picture for a depth other than
// 1, 8, 24 or 32 bits, for an angle that is not a number, or when it cannot
// be turned. The given picture is never changed. A 1-bit picture is turned
// as 8 bits of the same two colours.
QImage RotatePicture(const QImage& picture, double degrees);

// The same turn on a bitmap: a new bitmap (the caller unloads it), or none
// for a depth other than 1, 8, 24 or 32 bits, an angle that is not a number
// or a bitmap that cannot be turned. The given bitmap is never changed.
FIBITMAP* RotateBitmap(FIBITMAP* bitmap, double degrees);

}  // namespace MFreeImage
