#include "D3DXPictureFile.h"

#include <FreeImage.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>

#include "AtomicWrite.h"
#include "D3DTypes.h"
#include "PictureLimits.h"
#include "RtError.h"

namespace {

struct BitmapDeleter {
    void operator()(FIBITMAP* b) const {
        if (b) FreeImage_Unload(b);
    }
};
using Bitmap = std::unique_ptr<FIBITMAP, BitmapDeleter>;

// FreeImage keeps rows bottom first; 32-bit pixels are B, G, R, A in memory,
// which is 0xAARRGGBB as a little-endian word.
D3DXPicture fromBitmap(FIBITMAP* bmp) {
    D3DXPicture pic;
    pic.width = FreeImage_GetWidth(bmp);
    pic.height = FreeImage_GetHeight(bmp);
    pic.argb.resize(size_t(pic.width) * pic.height);
    for (uint32_t y = 0; y < pic.height; ++y) {
        const BYTE* row = FreeImage_GetScanLine(bmp, int(pic.height - 1 - y));
        for (uint32_t x = 0; x < pic.width; ++x) {
            const BYTE* p = row + size_t(x) * 4;
            pic.argb[size_t(y) * pic.width + x] = uint32_t(p[FI_RGBA_BLUE]) | (uint32_t(p[FI_RGBA_GREEN]) << 8) |
                                                  (uint32_t(p[FI_RGBA_RED]) << 16) |
                                                  (uint32_t(p[FI_RGBA_ALPHA]) << 24);
        }
    }
    return pic;
}

Bitmap toBitmap(uint32_t width, uint32_t height, const std::vector<uint32_t>& argb) {
    Bitmap bmp(FreeImage_Allocate(int(width), int(height), 32, FI_RGBA_RED_MASK, FI_RGBA_GREEN_MASK,
                                  FI_RGBA_BLUE_MASK));
    if (!bmp) d3dRaise(E_OUTOFMEMORY);
    for (uint32_t y = 0; y < height; ++y) {
        BYTE* row = FreeImage_GetScanLine(bmp.get(), int(height - 1 - y));
        for (uint32_t x = 0; x < width; ++x) {
            const uint32_t c = argb[size_t(y) * width + x];
            BYTE* p = row + size_t(x) * 4;
            p[FI_RGBA_BLUE] = BYTE(c & 0xFF);
            p[FI_RGBA_GREEN] = BYTE((c >> 8) & 0xFF);
            p[FI_RGBA_RED] = BYTE((c >> 16) & 0xFF);
            p[FI_RGBA_ALPHA] = BYTE(c >> 24);
        }
    }
    return bmp;
}

}  // namespace

D3DXPicture loadPictureFile(const std::string& path) {
    std::error_code ec;
    if (path.empty() || !std::filesystem::is_regular_file(path, ec)) d3dRaise(D3DXERR_INVALIDDATA);
    FREE_IMAGE_FORMAT fif = FreeImage_GetFileType(path.c_str(), 0);
    if (fif == FIF_UNKNOWN) fif = FreeImage_GetFIFFromFilename(path.c_str());
    if (fif == FIF_UNKNOWN || !FreeImage_FIFSupportsReading(fif)) d3dRaise(D3DXERR_INVALIDDATA);
    // The size the header states decides the memory: checked before the
    // pixels are decoded where the format allows, and again once they are.
    const auto refuseOversized = [&](FIBITMAP* b) {
        const std::string why = kvr::picture::sizeRefusal(path, FreeImage_GetWidth(b), FreeImage_GetHeight(b));
        if (!why.empty()) kvr::rt::raise(D3DXERR_INVALIDDATA, why);
    };
    if (FreeImage_FIFSupportsNoPixels(fif)) {
        Bitmap header(FreeImage_Load(fif, path.c_str(), FIF_LOAD_NOPIXELS));
        if (!header) d3dRaise(D3DXERR_INVALIDDATA);
        refuseOversized(header.get());
    }
    Bitmap raw(FreeImage_Load(fif, path.c_str(), 0));
    if (!raw || FreeImage_GetWidth(raw.get()) == 0 || FreeImage_GetHeight(raw.get()) == 0)
        d3dRaise(D3DXERR_INVALIDDATA);
    refuseOversized(raw.get());
    Bitmap bmp(FreeImage_ConvertTo32Bits(raw.get()));
    if (!bmp) d3dRaise(D3DXERR_INVALIDDATA);
    return fromBitmap(bmp.get());
}

void applyColourKey(D3DXPicture& pic, uint32_t colourKey) {
    if (colourKey == 0) return;
    for (uint32_t& c : pic.argb)
        if (c == colourKey) c = 0;
}

D3DXPicture resizePicture(const D3DXPicture& pic, uint32_t width, uint32_t height, uint32_t filter) {
    if (pic.width == width && pic.height == height) return pic;
    if (filter == D3DX_FILTER_NONE) {
        D3DXPicture out{width, height, std::vector<uint32_t>(size_t(width) * height, 0u)};
        for (uint32_t y = 0; y < std::min(height, pic.height); ++y)
            for (uint32_t x = 0; x < std::min(width, pic.width); ++x)
                out.argb[size_t(y) * width + x] = pic.argb[size_t(y) * pic.width + x];
        return out;
    }
    const FREE_IMAGE_FILTER fiFilter = filter == D3DX_FILTER_BOX || filter == D3DX_FILTER_POINT ? FILTER_BOX
                                       : filter == D3DX_FILTER_TRIANGLE                         ? FILTER_BILINEAR
                                                                                                : FILTER_BILINEAR;
    Bitmap src = toBitmap(pic.width, pic.height, pic.argb);
    Bitmap scaled(FreeImage_Rescale(src.get(), int(width), int(height), fiFilter));
    if (!scaled) d3dRaise(E_OUTOFMEMORY);
    Bitmap b32(FreeImage_GetBPP(scaled.get()) == 32 ? nullptr : FreeImage_ConvertTo32Bits(scaled.get()));
    return fromBitmap(b32 ? b32.get() : scaled.get());
}

void savePictureFile(const std::string& path, int32_t fileFormat, uint32_t width, uint32_t height,
                     const std::vector<uint32_t>& argb) {
    FREE_IMAGE_FORMAT fif;
    bool keepAlpha = false;
    switch (fileFormat) {
    case D3DXIFF_BMP: fif = FIF_BMP; break;
    case D3DXIFF_JPG: fif = FIF_JPEG; break;
    case D3DXIFF_TGA: fif = FIF_TARGA; keepAlpha = true; break;
    case D3DXIFF_PNG: fif = FIF_PNG; keepAlpha = true; break;
    case D3DXIFF_PPM: fif = FIF_PPMRAW; break;
    default: d3dRaise(D3DERR_INVALIDCALL);
    }
    if (width == 0 || height == 0 || argb.size() < size_t(width) * height || path.empty())
        d3dRaise(D3DERR_INVALIDCALL);
    Bitmap bmp = toBitmap(width, height, argb);
    Bitmap out(keepAlpha ? nullptr : FreeImage_ConvertTo24Bits(bmp.get()));
    FIBITMAP* toSave = out ? out.get() : bmp.get();
    // Encoded in memory first: the image library does not report a failed
    // last flush of a file, so a full disk could leave a short picture.
    // The whole picture then replaces the target (AtomicWrite.h).
    std::unique_ptr<FIMEMORY, decltype(&FreeImage_CloseMemory)> memory(FreeImage_OpenMemory(), FreeImage_CloseMemory);
    if (!memory || !FreeImage_SaveToMemory(fif, toSave, memory.get(), 0)) d3dRaise(E_FAIL);
    BYTE* data = nullptr;
    DWORD size = 0;
    if (!FreeImage_AcquireMemory(memory.get(), &data, &size) || size == 0) d3dRaise(E_FAIL);
    if (kvr::io::replaceFileContents(path, std::string_view(reinterpret_cast<const char*>(data), size)) != 0)
        d3dRaise(E_FAIL);
}
