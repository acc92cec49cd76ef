#include "WmfPicture.h"

#include <libwmf/api.h>
#include <libwmf/gd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "PictureLimits.h"
#include "lib_GraphicLoad.h"

namespace raster {

namespace {

// The largest side a metafile is drawn with (about 11 inches at 96 pixels an
// inch): the player fills pixel by pixel, about a second a million pixels.
constexpr unsigned MaxSide = 1024;

struct ApiDeleter {
    void operator()(wmfAPI* api) const {
        if (api) wmf_api_destroy(api);
    }
};

// A file in memory that the drawing writes its PNG into.
struct MemoryFile {
    char* buffer = nullptr;
    size_t length = 0;
    FILE* file = open_memstream(&buffer, &length);
    ~MemoryFile() {
        if (file) std::fclose(file);
        std::free(buffer);
    }
    std::string_view close() {
        if (file) std::fclose(file);
        file = nullptr;
        return {buffer, length};
    }
};

uint32_t u32(std::string_view b, size_t at) {
    return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 | uint32_t(uint8_t(b[at + 2])) << 16 |
           uint32_t(uint8_t(b[at + 3])) << 24;
}
uint16_t u16(std::string_view b, size_t at) { return uint16_t(uint8_t(b[at]) | uint8_t(b[at + 1]) << 8); }

// The metafile's header states the size of its largest record, which the
// player allocates before it reads one: a header whose largest record is
// larger than the file (or whose shape is not a metafile's) is refused.
bool plausibleHeader(std::string_view bytes) {
    size_t at = 0;
    if (bytes.size() >= 22 && u32(bytes, 0) == 0x9AC6CDD7u) at = 22;  // the placeable header
    if (bytes.size() < at + 18) return false;
    const uint16_t type = u16(bytes, at), headerWords = u16(bytes, at + 2);
    const uint64_t largestRecord = uint64_t(u32(bytes, at + 12)) * 2;
    return (type == 1 || type == 2) && headerWords == 9 && largestRecord >= 6 && largestRecord <= bytes.size() - at;
}

}  // namespace

QImage drawMetafile(std::string_view bytes, const std::string& fileName, std::string* refusal) {
    if (bytes.empty() || bytes.size() > size_t(INT32_MAX) || !plausibleHeader(bytes)) return {};
    wmfAPI_Options options{};
    options.function = wmf_gd_function;
    const unsigned long flags = WMF_OPT_IGNORE_NONFATAL | WMF_OPT_FUNCTION | WMF_OPT_NO_ERROR | WMF_OPT_NO_DEBUG;
    wmfAPI* raw = nullptr;
    if (wmf_api_create(&raw, flags, &options) != wmf_E_None) {
        if (raw) wmf_api_destroy(raw);
        return {};
    }
    std::unique_ptr<wmfAPI, ApiDeleter> api(raw);
    wmf_gd_t* device = WMF_GD_GetData(api.get());
    if (!(device->flags & WMF_GD_SUPPORTS_PNG)) return {};
    std::string copy(bytes);  // the player reads from writable memory
    if (wmf_mem_open(api.get(), reinterpret_cast<unsigned char*>(copy.data()), long(copy.size())) != wmf_E_None)
        return {};
    wmfD_Rect box{};
    if (wmf_scan(api.get(), 0, &box) != wmf_E_None) return {};
    unsigned width = 0, height = 0;
    if (wmf_display_size(api.get(), &width, &height, 96, 96) != wmf_E_None || width == 0 || height == 0) return {};
    // A metafile is drawn at any size: a larger one is drawn smaller, keeping its shape.
    if (width > MaxSide || height > MaxSide) {
        const double f = double(MaxSide) / double(std::max(width, height));
        width = std::max(1u, unsigned(std::lround(width * f)));
        height = std::max(1u, unsigned(std::lround(height * f)));
    }
    if (const std::string why = kvr::picture::sizeRefusal(fileName, width, height); !why.empty()) {
        if (refusal) *refusal = why;
        return {};
    }
    MemoryFile png;
    if (!png.file) return {};
    device->type = wmf_gd_png;
    device->width = width;
    device->height = height;
    device->bbox = box;
    device->file = png.file;
    device->flags |= WMF_GD_OUTPUT_FILE;
    if (wmf_play(api.get(), 0, &box) != wmf_E_None) return {};
    wmf_mem_close(api.get());
    const std::string_view out = png.close();
    const auto picture = lib_GraphicLoad::pictureFromBytes(out, "metafile.png");
    return picture ? *picture : QImage();
}

}  // namespace raster
