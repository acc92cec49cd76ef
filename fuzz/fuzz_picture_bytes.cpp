// Fuzz target: pictures from bytes (textures, thumbnails, resources). The
// first byte chooses the file name the bytes came with (none, .bmp, .jpg,
// .png, .tga, .gif); a picture that loads has a size within the limits.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzSupport.h"
#include "lib_GraphicLoad.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const kvr::fuzz::Input in = kvr::fuzz::begin(data, size);
    static const char* const names[] = {"", "p.bmp", "p.jpg", "p.png", "p.tga", "p.gif"};
    const auto picture = lib_GraphicLoad::pictureFromBytes(in.bytes, names[in.mode % 6]);
    if (picture) {
        if (picture->isNull() || picture->width() > lib_GraphicLoad::MaxPictureSide ||
            picture->height() > lib_GraphicLoad::MaxPictureSide ||
            picture->sizeInBytes() > qsizetype(kvr::picture::MaxDecodedBytes))
            std::abort();
        if (lib_GraphicLoad::pictureToBytes(*picture, "png").empty()) std::abort();
    }
    return 0;
}
