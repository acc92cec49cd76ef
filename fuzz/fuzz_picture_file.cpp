// Fuzz target: picture files through the program's loader (texture
// previews, thumbnails, raster images). The first byte chooses the file's
// extension, which alone decides how it is read; a picture that loads is
// within the picture limits, goes back to a bitmap of its depth and, when
// small, is turned. Any failure is error 481.
#include <FreeImage.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzSupport.h"
#include "MFreeImage.h"
#include "PictureLimits.h"
#include "RtError.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const kvr::fuzz::Input in = kvr::fuzz::begin(data, size);
    static const char* const names[] = {"p.bmp", "p.png", "p.jpg", "p.gif", "p.tga", "p.tif", "PLAN.WMF", "p.ico"};
    const std::string file = kvr::fuzz::writeFile(names[in.mode % 8], in.bytes);
    QImage picture;
    try {
        picture = MFreeImage::LoadImageFile(file);
    } catch (const kvr::rt::Error& e) {
        if (e.number() != MFreeImage::InvalidPicture) std::abort();
        return 0;
    }
    if (picture.isNull() || uint64_t(picture.width()) > kvr::picture::MaxSide ||
        uint64_t(picture.height()) > kvr::picture::MaxSide)
        std::abort();
    FIBITMAP* back = MFreeImage::PictureToImage(picture);
    if (!back || FreeImage_GetWidth(back) != unsigned(picture.width())) std::abort();
    FreeImage_Unload(back);
    if (picture.width() <= 256 && picture.height() <= 256) (void)MFreeImage::RotatePicture(picture, 7.5 * (in.mode % 48));
    return 0;
}
