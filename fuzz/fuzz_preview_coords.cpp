// Fuzz target: the preview coordinate reader (openCoords, openExtents and the
// drawing of the points read) on a .GPF or a .PDF file.
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "KVRCoords.h"
#include "PictureBox.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const kvr::fuzz::Input in = kvr::fuzz::begin(data, size);
    const bool fieldData = (in.mode & 2) != 0;
    const std::string file = kvr::fuzz::writeFile(fieldData ? "p.PDF" : "p.gpf", in.bytes);
    FileDialogsOlder::KVRCoords coords;
    if (coords.openCoords(file)) {
        double minX, maxX, minY, maxY;
        coords.getCoordExtents(minX, maxX, minY, maxY);
        kvr::plan::PictureBox pic(16, 16, 15);
        pic.Scale(minX, maxY, maxX, minY);
        coords.DrawCoords(pic, 0xFF, false);
        coords.DrawCoords(pic, 0xFF, true);
    }
    coords.openExtents(file);
    kvr::plan::PictureBox small(4, 4, 15);
    coords.DrawCoords(small, 0xFF, false);
    return 0;
}
