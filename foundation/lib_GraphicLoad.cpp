#include "lib_GraphicLoad.h"

#include <FreeImage.h>

#include <QFile>
#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <memory>

#include "AtomicWrite.h"
#include "PictureLimits.h"
#include "RtError.h"

// The resources of a static library are registered by hand, once.
static bool registerResources() {
    Q_INIT_RESOURCE(kvr_resources);
    return true;
}

namespace lib_GraphicLoad {

namespace {

struct BitmapDeleter {
    void operator()(FIBITMAP* b) const {
        if (b) FreeImage_Unload(b);
    }
};
using Bitmap = std::unique_ptr<FIBITMAP, BitmapDeleter>;

struct MemoryDeleter {
    void operator()(FIMEMORY* m) const {
        if (m) FreeImage_CloseMemory(m);
    }
};
using Memory = std::unique_ptr<FIMEMORY, MemoryDeleter>;

std::string lower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return out;
}

FREE_IMAGE_FORMAT formatOfExtension(std::string_view extension) {
    const std::string e = lower(extension);
    if (e == "bmp") return FIF_BMP;
    if (e == "jpg" || e == "jpeg") return FIF_JPEG;
    if (e == "png") return FIF_PNG;
    if (e == "tga") return FIF_TARGA;
    if (e == "gif") return FIF_GIF;
    return FIF_UNKNOWN;
}

// Resources the program carries, by type and identifier (letter case ignored).
std::optional<QByteArray> resourceBytes(const std::string& id, const std::string& type) {
    static const bool registered = registerResources();
    (void)registered;
    QFile file(QStringLiteral(":/kvr/%1/%2").arg(QString::fromStdString(lower(type)), QString::fromStdString(lower(id))));
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    return file.readAll();
}

}  // namespace

namespace {

// Bytes of one row of pixels of that depth, unpadded.
size_t rowBytes(int width, int bpp) { return (size_t(width) * size_t(bpp) + 7) / 8; }

}  // namespace

// FreeImage keeps rows bottom first; 24-bit pixels are B, G, R and 32-bit
// pixels B, G, R, A in memory, the layouts of QImage::Format_BGR888 and
// QImage::Format_ARGB32 on a little-endian machine; 16-bit pixels are words
// of the same masks as QImage's RGB16 and RGB555.
QImage imageFromBitmap(FIBITMAP* source) {
    if (!source || !FreeImage_HasPixels(source)) return {};
    Bitmap converted;
    FIBITMAP* bmp = source;
    const FREE_IMAGE_TYPE type = FreeImage_GetImageType(source);
    if (type != FIT_BITMAP) {
        if (type == FIT_RGBA16 || type == FIT_RGBAF) converted.reset(FreeImage_ConvertTo32Bits(source));
        else if (type == FIT_RGB16 || type == FIT_RGBF) converted.reset(FreeImage_ConvertTo24Bits(source));
        else converted.reset(FreeImage_ConvertToStandardType(source, TRUE));
        if (!converted) return {};
        bmp = converted.get();
    }
    int bpp = int(FreeImage_GetBPP(bmp));
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) {
        converted.reset(FreeImage_ConvertTo32Bits(bmp));
        if (!converted) return {};
        bmp = converted.get();
        bpp = 32;
    }
    const int w = int(FreeImage_GetWidth(bmp)), h = int(FreeImage_GetHeight(bmp));
    const bool transparent = bpp == 32 && FreeImage_IsTransparent(bmp);
    QImage::Format format = QImage::Format_ARGB32;
    switch (bpp) {
    case 1: format = QImage::Format_Mono; break;
    case 4:
    case 8: format = QImage::Format_Indexed8; break;
    case 16:
        format = FreeImage_GetRedMask(bmp) == FI16_565_RED_MASK ? QImage::Format_RGB16 : QImage::Format_RGB555;
        break;
    case 24: format = QImage::Format_BGR888; break;
    default: format = transparent ? QImage::Format_ARGB32 : QImage::Format_RGB32; break;
    }
    QImage image(w, h, format);
    if (image.isNull()) return image;
    const size_t bytes = rowBytes(w, bpp);
    for (int y = 0; y < h; ++y) {
        const BYTE* from = FreeImage_GetScanLine(bmp, h - 1 - y);
        uchar* to = image.scanLine(y);
        if (bpp == 4) {
            for (int x = 0; x < w; ++x) to[x] = (x & 1) ? (from[x >> 1] & 0x0F) : (from[x >> 1] >> 4);
        } else {
            std::memcpy(to, from, bytes);
            // A 32-bit bitmap without transparency may hold anything in its
            // fourth byte; the picture is opaque.
            if (bpp == 32 && !transparent)
                for (int x = 0; x < w; ++x) to[size_t(x) * 4 + 3] = 0xFF;
        }
    }
    if (bpp <= 8) {
        const RGBQUAD* palette = FreeImage_GetPalette(bmp);
        const unsigned used = std::min(FreeImage_GetColorsUsed(bmp), 1u << bpp);
        QList<QRgb> table(qsizetype(1) << (bpp == 4 ? 8 : bpp), qRgb(0, 0, 0));
        for (unsigned i = 0; palette && i < used; ++i)
            table[qsizetype(i)] = qRgb(palette[i].rgbRed, palette[i].rgbGreen, palette[i].rgbBlue);
        if (bpp == 4) table.resize(std::max<qsizetype>(used, 16));
        image.setColorTable(table);
    }
    if (bpp == 4) image.setText("BitsPerPixel", "4");
    if (FreeImage_GetDotsPerMeterX(bmp) > 0) image.setDotsPerMeterX(int(FreeImage_GetDotsPerMeterX(bmp)));
    if (FreeImage_GetDotsPerMeterY(bmp) > 0) image.setDotsPerMeterY(int(FreeImage_GetDotsPerMeterY(bmp)));
    return image;
}

FIBITMAP* bitmapFromImage(const QImage& picture) {
    if (picture.isNull()) return nullptr;
    QImage image = picture;
    int bpp = 32;
    unsigned red = FI_RGBA_RED_MASK, green = FI_RGBA_GREEN_MASK, blue = FI_RGBA_BLUE_MASK;
    switch (image.format()) {
    case QImage::Format_Mono: bpp = 1; break;
    case QImage::Format_MonoLSB:
        image = image.convertToFormat(QImage::Format_Mono);
        bpp = 1;
        break;
    case QImage::Format_Indexed8: bpp = image.text("BitsPerPixel") == "4" ? 4 : 8; break;
    case QImage::Format_RGB16:
        bpp = 16;
        red = FI16_565_RED_MASK, green = FI16_565_GREEN_MASK, blue = FI16_565_BLUE_MASK;
        break;
    case QImage::Format_RGB555:
        bpp = 16;
        red = FI16_555_RED_MASK, green = FI16_555_GREEN_MASK, blue = FI16_555_BLUE_MASK;
        break;
    case QImage::Format_BGR888: bpp = 24; break;
    case QImage::Format_RGB888:
        image = image.convertToFormat(QImage::Format_BGR888);
        bpp = 24;
        break;
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32: break;
    default: image = image.convertToFormat(QImage::Format_ARGB32); break;
    }
    if (image.isNull()) return nullptr;
    const int w = image.width(), h = image.height();
    Bitmap bmp(FreeImage_Allocate(w, h, bpp, red, green, blue));
    if (!bmp) return nullptr;
    const size_t bytes = rowBytes(w, bpp);
    for (int y = 0; y < h; ++y) {
        const uchar* from = image.constScanLine(y);
        BYTE* to = FreeImage_GetScanLine(bmp.get(), h - 1 - y);
        if (bpp == 4) {
            std::memset(to, 0, bytes);
            for (int x = 0; x < w; ++x) to[x >> 1] |= BYTE((from[x] & 0x0F) << ((x & 1) ? 0 : 4));
        } else {
            std::memcpy(to, from, bytes);
        }
    }
    if (bpp <= 8) {
        RGBQUAD* palette = FreeImage_GetPalette(bmp.get());
        const QList<QRgb> table = image.colorTable();
        const unsigned count = 1u << bpp;
        for (unsigned i = 0; palette && i < count; ++i) {
            const QRgb c = i < unsigned(table.size()) ? table[qsizetype(i)] : qRgb(0, 0, 0);
            palette[i].rgbRed = BYTE(qRed(c));
            palette[i].rgbGreen = BYTE(qGreen(c));
            palette[i].rgbBlue = BYTE(qBlue(c));
            palette[i].rgbReserved = 0;
        }
    }
    if (bpp == 32) FreeImage_SetTransparent(bmp.get(), image.hasAlphaChannel() ? TRUE : FALSE);
    FreeImage_SetDotsPerMeterX(bmp.get(), unsigned(std::max(0, image.dotsPerMeterX())));
    FreeImage_SetDotsPerMeterY(bmp.get(), unsigned(std::max(0, image.dotsPerMeterY())));
    return bmp.release();
}

std::optional<QImage> pictureFromBytes(std::string_view bytes, std::string_view nameHint, std::string* refusal) {
    if (bytes.empty() || bytes.size() > size_t(UINT32_MAX)) return std::nullopt;
    auto* data = reinterpret_cast<BYTE*>(const_cast<char*>(bytes.data()));
    Memory memory(FreeImage_OpenMemory(data, DWORD(bytes.size())));
    if (!memory) return std::nullopt;
    FREE_IMAGE_FORMAT fif = FreeImage_GetFileTypeFromMemory(memory.get(), 0);
    if (fif == FIF_UNKNOWN && !nameHint.empty()) {
        const auto dot = nameHint.rfind('.');
        if (dot != std::string_view::npos) fif = formatOfExtension(nameHint.substr(dot + 1));
    }
    if (fif == FIF_UNKNOWN || !FreeImage_FIFSupportsReading(fif)) return std::nullopt;
    // A size of nothing, or one beyond the limits, gives no picture.
    const auto usable = [&](FIBITMAP* b) {
        const unsigned w = FreeImage_GetWidth(b), h = FreeImage_GetHeight(b);
        if (w == 0 || h == 0) return false;
        const std::string why = kvr::picture::sizeRefusal(std::string(nameHint), w, h);
        if (!why.empty() && refusal) *refusal = why;
        return why.empty();
    };
    // The size first, without the pixels, where the format allows it.
    if (FreeImage_FIFSupportsNoPixels(fif)) {
        FreeImage_SeekMemory(memory.get(), 0, SEEK_SET);
        Bitmap header(FreeImage_LoadFromMemory(fif, memory.get(), FIF_LOAD_NOPIXELS));
        if (!header || !usable(header.get())) return std::nullopt;
    }
    FreeImage_SeekMemory(memory.get(), 0, SEEK_SET);
    Bitmap raw(FreeImage_LoadFromMemory(fif, memory.get(), 0));
    if (!raw || !usable(raw.get())) return std::nullopt;
    Bitmap bmp(FreeImage_ConvertTo32Bits(raw.get()));
    if (!bmp) return std::nullopt;
    QImage image = imageFromBitmap(bmp.get());
    if (image.isNull()) return std::nullopt;
    image.convertTo(QImage::Format_ARGB32);
    return image;
}

std::optional<QImage> pictureFromFile(const std::string& path, std::string* refusal) {
    std::string bytes;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec) || kvr::io::readWholeFile(path, bytes) != 0) return std::nullopt;
    return pictureFromBytes(bytes, path, refusal);
}

std::string pictureToBytes(const QImage& picture, std::string_view extension) {
    const FREE_IMAGE_FORMAT fif = formatOfExtension(extension);
    if (picture.isNull() || fif == FIF_UNKNOWN) return {};
    Bitmap bmp(bitmapFromImage(picture.convertToFormat(QImage::Format_ARGB32)));
    if (!bmp) return {};
    // JPEG and GIF take no alpha: 24 bits, and 8 bits of palette for GIF.
    if (fif == FIF_JPEG || fif == FIF_GIF) bmp.reset(FreeImage_ConvertTo24Bits(bmp.get()));
    if (bmp && fif == FIF_GIF) bmp.reset(FreeImage_ColorQuantize(bmp.get(), FIQ_WUQUANT));
    if (!bmp) return {};
    Memory memory(FreeImage_OpenMemory(nullptr, 0));
    if (!memory || !FreeImage_SaveToMemory(fif, bmp.get(), memory.get(), 0)) return {};
    BYTE* data = nullptr;
    DWORD size = 0;
    if (!FreeImage_AcquireMemory(memory.get(), &data, &size)) return {};
    return std::string(reinterpret_cast<const char*>(data), size);
}

void extractResourceFile(const std::string& id, const std::string& path, const std::string& type) {
    std::error_code ec;
    if (std::filesystem::exists(path, ec)) return;
    const std::optional<QByteArray> bytes = resourceBytes(id, type);
    if (!bytes) kvr::rt::raise(kvr::rt::FileNotFound, "Resource not found: " + id);
    if (int err = kvr::io::replaceFileContents(path, std::string_view(bytes->constData(), size_t(bytes->size())));
        err != 0)
        kvr::rt::raiseFromErrno(err);
}

std::optional<std::string> resourceData(const std::string& id, const std::string& type) {
    const std::optional<QByteArray> bytes = resourceBytes(id, type);
    if (!bytes) return std::nullopt;
    return bytes->toStdString();
}

}  // namespace lib_GraphicLoad
