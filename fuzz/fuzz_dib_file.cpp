// Fuzz target: BMP files and packed DIBs read by the DIB bitmap class. A
// file that reads writes back to a file that reads the same; a read that
// fails leaves the bitmap as it was.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>

#include "FuzzSupport.h"
#include "cDIB.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const kvr::fuzz::Input in = kvr::fuzz::begin(data, size);
    raster::cDIB dib;
    if (in.mode & 1) {
        const auto* bytes = reinterpret_cast<const uint8_t*>(in.bytes.data());
        if (dib.CreateFromPackedDIBPointer(std::span(bytes, in.bytes.size())) &&
            dib.SizeFileHeader() != dib.SizeImage() + 54)
            std::abort();
        return 0;
    }
    const std::string file = kvr::fuzz::writeFile("in.bmp", in.bytes);
    if (!dib.CreateFromFile(file)) {
        if (dib.SizeBitmapInfo() != 0 || dib.PointerToBits() != nullptr) std::abort();
        return 0;
    }
    const std::string copy = (kvr::fuzz::root() / "out.bmp").string();
    if (!dib.WriteToFile(copy)) std::abort();
    raster::cDIB again;
    if (!again.CreateFromFile(copy) || again.SizeImage() != dib.SizeImage() ||
        again.SizeBitmapInfo() != dib.SizeBitmapInfo() ||
        (dib.SizeImage() > 0 && std::memcmp(again.PointerToBits(), dib.PointerToBits(), size_t(dib.SizeImage())) != 0))
        std::abort();
    return 0;
}
