#pragma once
// Pictures from bytes and back. A picture is a QImage (32-bit ARGB); the
// bytes are those of a picture file in any format the picture library reads
// (bmp, gif, jpg, png, tga, ...). Nothing here shows a message or throws:
// bytes that do not make a picture give none.
#include <QImage>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "PictureLimits.h"

struct FIBITMAP;

namespace lib_GraphicLoad {

// Largest side of a picture that is loaded; a file claiming more (or more
// than 256 MB of pixels) is refused before its pixels are read.
inline constexpr int MaxPictureSide = int(kvr::picture::MaxSide);

// The picture held by the bytes, or none when they are empty, are not a
// picture or are damaged. `nameHint` (a file name) helps with formats that
// carry no signature of their own (Targa). A picture beyond the size limits
// gives none, and `refusal` (when given) receives the reason, naming
// `nameHint` and the size.
std::optional<QImage> pictureFromBytes(std::string_view bytes, std::string_view nameHint = {},
                                       std::string* refusal = nullptr);

// The picture of a file, or none (a missing or unreadable file included).
std::optional<QImage> pictureFromFile(const std::string& path, std::string* refusal = nullptr);

// The bytes of a picture file of the format its extension names ("bmp",
// "jpg", "png", "tga", "gif"); empty for a format that cannot be written or a
// null picture.
std::string pictureToBytes(const QImage& picture, std::string_view extension);

// The picture library's bitmap as a picture of the same depth, top row
// first: 1 bit (Mono), 4 bits (Indexed8 whose text "BitsPerPixel" says 4),
// 8 bits (Indexed8), 16 bits (RGB16 or RGB555 by its masks), 24 bits
// (BGR888) and 32 bits (ARGB32), with the palette and the resolution; other
// kinds of bitmap (16 bits a channel, floating point) become 24 or 32 bits. A
// null picture when there is no bitmap or no memory for the picture.
QImage imageFromBitmap(FIBITMAP* bitmap);

// The reverse: a new bitmap of the picture's depth (the formats above; any
// other becomes 32 bits), its palette and resolution; none for a null
// picture or when no bitmap can be made. The caller unloads it.
FIBITMAP* bitmapFromImage(const QImage& picture);

// Writes the program's resource `id` of the type `type` to `path` as a new
// file, unless a file exists there already. Raises error 53 for a resource
// the program does not carry and the file error of a failed write.
void extractResourceFile(const std::string& id, const std::string& path, const std::string& type);

// The bytes of the program's resource `id` of the type `type` (letter case
// ignored in both), or none for a resource the program does not carry.
std::optional<std::string> resourceData(const std::string& id, const std::string& type);

}  // namespace lib_GraphicLoad
