// Fuzz target: the rotate pointer's cursor file read through Qt's cursor
// reader. Whatever the file holds, a pointer comes back (the drawn one when
// the file does not read) with its hot spot on it.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "FuzzSupport.h"
#include "KVRImage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const kvr::fuzz::Input in = kvr::fuzz::begin(data, size);
    // The reader opens "rotate.cur" in the folder it is given: the folder the file is written to.
    const std::filesystem::path file = kvr::fuzz::writeFile("rotate.cur", in.bytes);
    QPoint hot;
    bool fromFile = false;
    const QImage pointer = raster::KVRImage::rotateCursorImage(file.parent_path().string(), hot, fromFile);
    if (pointer.isNull() || !pointer.rect().contains(hot)) std::abort();
    return 0;
}
