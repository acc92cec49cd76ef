// The loader's pictures are the library's own, pixel for pixel: decoded from
// the file (not a copy of it) and handed over on the bitmap's own pixels
// (not a copy of them), they are what the library's load of the same bytes
// and the plain conversion of its bitmap give, at every depth, also turned
// and rescaled and from files cut short.
#include <FreeImage.h>
#include <gtest/gtest.h>

#include <QImage>
#include <optional>
#include <string>
#include <string_view>

#include "MFreeImage.h"
#include "RasterTestPictures.h"
#include "RtError.h"
#include "TestSupport.h"
#include "lib_GraphicLoad.h"

namespace {

using namespace MFreeImage;

struct BitmapHolder {
    FIBITMAP* b;
    ~BitmapHolder() {
        if (b) FreeImage_Unload(b);
    }
};

// Equal in everything a picture shows: depth, size, colours, pixels and resolution.
void expectSamePicture(const QImage& a, const QImage& b, const std::string& what) {
    ASSERT_EQ(a.isNull(), b.isNull()) << what;
    EXPECT_EQ(a.format(), b.format()) << what;
    EXPECT_EQ(a.size(), b.size()) << what;
    EXPECT_EQ(a.colorTable(), b.colorTable()) << what;
    EXPECT_EQ(a.dotsPerMeterX(), b.dotsPerMeterX()) << what;
    EXPECT_EQ(a.dotsPerMeterY(), b.dotsPerMeterY()) << what;
    EXPECT_EQ(a.text(), b.text()) << what;
    EXPECT_TRUE(a == b) << what << ": the pixels differ";
    // The bytes of every pixel as they lie (an opaque 32-bit picture holds
    // 0xFF in every fourth byte, which comparing its colours would not see).
    if (a.depth() >= 8 && a.format() == b.format() && a.size() == b.size())
        for (int y = 0; y < a.height(); ++y)
            ASSERT_EQ(std::string_view(reinterpret_cast<const char*>(a.constScanLine(y)), size_t(a.width()) * size_t(a.depth() / 8)),
                      std::string_view(reinterpret_cast<const char*>(b.constScanLine(y)), size_t(b.width()) * size_t(b.depth() / 8)))
                << what << ", row " << y;
}

// The bitmaps of the cases: each depth, odd widths (rows with padding), a
// palette that uses fewer colours than it could, a resolution or none, and
// 32 bits with and without transparency.
struct BitmapCase {
    const char* name;
    int bpp;
    int width, height;
    bool transparent;
    unsigned colours;  // used palette entries (0: all)
    unsigned dotsPerMeter;
};
const BitmapCase Bitmaps[] = {
    {"1 bit", 1, 13, 7, false, 0, 3780},      {"4 bits", 4, 9, 5, false, 0, 0},
    {"8 bits", 8, 11, 6, false, 0, 2835},     {"8 bits, 100 colours", 8, 5, 9, false, 100, 0},
    {"16 bits", 16, 7, 3, false, 0, 0},       {"24 bits", 24, 7, 5, false, 0, 3000},
    {"24 bits, one pixel", 24, 1, 1, false, 0, 0}, {"32 bits opaque", 32, 6, 4, false, 0, 0},
    {"32 bits transparent", 32, 5, 7, true, 0, 1000},
};

FIBITMAP* makeBitmap(const BitmapCase& c) {
    FIBITMAP* b = raster_test::patternBitmap(c.width, c.height, c.bpp);
    if (c.bpp == 32 && !c.transparent)
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x) FreeImage_GetScanLine(b, y)[4 * x + FI_RGBA_ALPHA] = 0xFF;
    if (c.colours) FreeImage_GetInfoHeader(b)->biClrUsed = c.colours;
    FreeImage_SetDotsPerMeterX(b, c.dotsPerMeter);
    FreeImage_SetDotsPerMeterY(b, c.dotsPerMeter / 2);
    return b;
}

TEST(MFreeImagePixels, ABitmapGivenUpIsThePictureOfItsCopy) {
    for (const BitmapCase& c : Bitmaps) {
        BitmapHolder source{makeBitmap(c)};
        const QImage copied = lib_GraphicLoad::imageFromBitmap(source.b);
        QImage taken = ImageToPicture(FreeImage_Clone(source.b), true);
        expectSamePicture(taken, copied, c.name);
        if (c.bpp == 32)
            EXPECT_EQ(taken.format(), c.transparent ? QImage::Format_ARGB32 : QImage::Format_RGB32) << c.name;
        EXPECT_TRUE(ImageToPicture(source.b, false) == copied) << c.name << ": kept, it is copied";
        // The picture owns what it shows: a copy changed is changed alone,
        // and the picture outlives every copy.
        QImage other = taken;
        other.fill(0);
        expectSamePicture(taken, copied, std::string(c.name) + ", after a copy was changed");
        other = QImage();
        taken.setPixel(0, 0, taken.pixelIndex(0, 0) == 0 || taken.depth() > 8 ? 1 : 0);
        EXPECT_FALSE(taken == copied) << c.name << ": a picture that is not shared changes in place";
    }
    EXPECT_TRUE(ImageToPicture(nullptr, true).isNull());
}

TEST(MFreeImagePixels, ATurnedPictureIsTheLibrarysTurnOfItsBitmap) {
    for (const BitmapCase& c : Bitmaps) {
        if (c.bpp == 4 || c.bpp == 16) continue;  // not turned (MFreeImageTest)
        BitmapHolder source{makeBitmap(c)};
        const QImage picture = lib_GraphicLoad::imageFromBitmap(source.b);
        for (double degrees : {7.5, 30.0, 90.0, 200.0, -45.0, 0.0}) {
            const std::string what = std::string(c.name) + " by " + std::to_string(degrees);
            BitmapHolder back{PictureToImage(picture)};
            BitmapHolder turned{RotateBitmap(back.b, degrees)};
            ASSERT_TRUE(turned.b) << what;
            expectSamePicture(RotatePicture(picture, degrees), lib_GraphicLoad::imageFromBitmap(turned.b), what);
        }
    }
}

// The library's load of the bytes in memory and the plain conversion of its
// bitmap; none when it gives no picture.
std::optional<QImage> libraryPicture(const std::string& bytes, FREE_IMAGE_FORMAT fif, double widthFactor = 0) {
    auto* data = reinterpret_cast<BYTE*>(const_cast<char*>(bytes.data()));
    FIMEMORY* memory = FreeImage_OpenMemory(data, DWORD(bytes.size()));
    BitmapHolder loaded{FreeImage_LoadFromMemory(fif, memory, 0)};
    FreeImage_CloseMemory(memory);
    if (!loaded.b || !FreeImage_HasPixels(loaded.b)) return std::nullopt;
    if (widthFactor > 0) {
        const unsigned w = FreeImage_GetWidth(loaded.b), h = FreeImage_GetHeight(loaded.b);
        const int newW = int(std::nearbyint(w * widthFactor));
        const int newH = int(std::nearbyint(newW / (double(w) / double(h))));
        BitmapHolder rescaled{FreeImage_Rescale(loaded.b, newW, newH, FILTER_BOX)};
        return lib_GraphicLoad::imageFromBitmap(rescaled.b);
    }
    return lib_GraphicLoad::imageFromBitmap(loaded.b);
}

std::optional<QImage> loaderPicture(const std::string& file, double widthFactor = 0) {
    try {
        return widthFactor > 0 ? LoadImageFile(file, 0, Real{widthFactor}) : LoadImageFile(file);
    } catch (const kvr::rt::Error& e) {
        EXPECT_EQ(e.number(), InvalidPicture) << file;
        return std::nullopt;
    }
}

TEST(MFreeImagePixels, ALoadedPictureIsTheLibrarysLoadOfTheSameBytes) {
    kvr::test::TempDir dir;
    struct Format {
        const char* extension;
        FREE_IMAGE_FORMAT fif;
        std::vector<int> depths;
    };
    const Format formats[] = {{"bmp", FIF_BMP, {1, 4, 8, 16, 24, 32}}, {"png", FIF_PNG, {1, 8, 24, 32}},
                              {"jpg", FIF_JPEG, {8, 24}},              {"gif", FIF_GIF, {8}},
                              {"tga", FIF_TARGA, {8, 24, 32}},          {"tif", FIF_TIFF, {1, 8, 24, 32}}};
    for (const Format& f : formats)
        for (int bpp : f.depths) {
            BitmapHolder bitmap{raster_test::patternBitmap(37, 23, bpp)};
            if (bpp == 32) FreeImage_SetTransparent(bitmap.b, TRUE);
            const std::string bytes = raster_test::encoded(bitmap.b, f.fif);
            ASSERT_FALSE(bytes.empty()) << f.extension << " " << bpp;
            const std::string file = (dir / ("p" + std::to_string(bpp) + "." + f.extension)).string();
            kvr::test::writeBytes(file, bytes);
            const std::string what = std::string(f.extension) + " of " + std::to_string(bpp) + " bits";
            const auto expected = libraryPicture(bytes, f.fif);
            ASSERT_TRUE(expected) << what;
            const auto loaded = loaderPicture(file);
            ASSERT_TRUE(loaded) << what;
            expectSamePicture(*loaded, *expected, what);
            if (bpp >= 24) {
                const auto half = loaderPicture(file, 0.5);
                ASSERT_TRUE(half) << what << " at half its width";
                expectSamePicture(*half, *libraryPicture(bytes, f.fif, 0.5), what + " at half its width");
            }
        }
    // Files cut short: the library reads on past the end as it did from
    // memory (a JPEG cut in its pixels shows grey where they end; a PNG or
    // a TIFF cut short is refused).
    struct Cut {
        const char* extension;
        FREE_IMAGE_FORMAT fif;
        int bpp;
    };
    for (const Cut& c : {Cut{"jpg", FIF_JPEG, 24}, Cut{"png", FIF_PNG, 24}, Cut{"tif", FIF_TIFF, 24}}) {
        const std::string whole = raster_test::pictureBytes(64, 48, c.bpp, c.fif);
        for (size_t keep : {whole.size() - 1, whole.size() * 3 / 4, whole.size() / 2, size_t(200), size_t(40)}) {
            const std::string bytes = whole.substr(0, keep);
            const std::string file = (dir / (std::string("cut.") + c.extension)).string();
            kvr::test::writeBytes(file, bytes);
            const std::string what = std::string(c.extension) + " cut to " + std::to_string(keep) + " bytes";
            const auto expected = libraryPicture(bytes, c.fif);
            const auto loaded = loaderPicture(file);
            ASSERT_EQ(loaded.has_value(), expected.has_value()) << what;
            if (loaded) expectSamePicture(*loaded, *expected, what);
        }
    }
}

}  // namespace
