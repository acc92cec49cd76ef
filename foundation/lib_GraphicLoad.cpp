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

// FreeImage keeps rows bottom first; 32-bit pixels are B, G, R, A in memory,
// the layout of QImage::Format_ARGB32 on a little-endian machine.
QImage toImage(FIBITMAP* bmp) {
    const int w = int(FreeImage_GetWidth(bmp)), h = int(FreeImage_GetHeight(bmp));
    QImage image(w, h, QImage::Format_ARGB32);
    if (image.isNull()) return image;
    for (int y = 0; y < h; ++y)
        std::memcpy(image.scanLine(y), FreeImage_GetScanLine(bmp, h - 1 - y), size_t(w) * 4);
    return image;
}

Bitmap fromImage(const QImage& picture) {
    const QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    const int w = image.width(), h = image.height();
    Bitmap bmp(FreeImage_Allocate(w, h, 32, FI_RGBA_RED_MASK, FI_RGBA_GREEN_MASK, FI_RGBA_BLUE_MASK));
    if (!bmp) return bmp;
    for (int y = 0; y < h; ++y)
        std::memcpy(FreeImage_GetScanLine(bmp.get(), h - 1 - y), image.constScanLine(y), size_t(w) * 4);
    return bmp;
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
    QImage image = toImage(bmp.get());
    if (image.isNull()) return std::nullopt;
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
    Bitmap bmp = fromImage(picture);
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

}  // namespace lib_GraphicLoad
