// The picture loader: the format from the name alone, the metafile road,
// rescaling by typed size requests, turning by depth, and bad pictures.
#include <FreeImage.h>
#include <gtest/gtest.h>

#include <QColor>
#include <cmath>
#include <limits>
#include <optional>
#include <set>

#include "MFreeImage.h"
#include "RasterTestPictures.h"
#include "RtError.h"
#include "TestSupport.h"

namespace {

using namespace MFreeImage;
using raster_test::pictureBytes;
namespace fs = std::filesystem;

// Owns one library bitmap and unloads it when the scope ends, so an ASSERT that leaves the test
// early does not leak it; a null pointer is skipped.
struct BitmapHolder {
    FIBITMAP* b;
    ~BitmapHolder() {
        if (b) FreeImage_Unload(b);
    }
};

// The error number LoadImageFile raises for the name (0 none), and its picture.
int loadError(const std::optional<std::string>& name, QImage* picture = nullptr) {
    // The picture is copied out only when LoadImageFile returns, so on an error the caller's image
    // keeps what it held before.
    return kvr::test::errorNumberOf([&] {
        QImage p = LoadImageFile(name);
        if (picture) *picture = p;
    });
}

// Each case is written under its own name in one temporary folder, so only the name differs in how
// the loader picks its reader.
TEST(MFreeImage, TheFormatComesFromTheNameAlone) {
    kvr::test::TempDir dir;
    const std::string png = pictureBytes(6, 4, 24, FIF_PNG), bmp = pictureBytes(6, 4, 24, FIF_BMP);
    const std::string jpg = pictureBytes(6, 4, 24, FIF_JPEG), wmf = raster_test::redRectangleMetafile();
    // A metafile whose header claims a largest record of 3 GB, which the player would allocate.
    std::string hugeRecord = wmf;
    // A placeable metafile header is 22 bytes, and the largest-record field lies 12 bytes into the
    // standard header after it, so these four letters become that field's value.
    hugeRecord.replace(22 + 12, 4, "Bold");
    struct Case {
        const char* name;
        std::string bytes;  // none: no file
        int error;          // 0: a picture
    };
    // Each case expects 481 or 0, and a picture must come back exactly when no error is raised.
    const Case cases[] = {
        {"", {}, 481},
        {"picture.xyz", png, 481},          // an extension the library does not know
        {"icon.ico", pictureBytes(16, 16, 32, FIF_ICO), 481},  // a format the loader does not trust
        {"scan.tif", pictureBytes(6, 4, 24, FIF_TIFF), 0},
        {"missing.png", {}, 481},
        {"text.png", "not a picture at all", 481},
        {"photo.bmp", jpg, 481},            // a .bmp that holds a JPEG
        {"cut.png", png.substr(0, png.size() / 2), 481},
        {"cut.jpg", jpg.substr(0, 40), 481},
        {"picture.png", png, 0},
        {"PICTURE.JPG", jpg, 0},
        {"PLAN.WMF", wmf, 0},
        {"plan.wmf", wmf, 0},
        {"plan.wmf.bmp", wmf, 481},         // not the metafile road: FreeImage refuses it
        {"real.wmf.bmp", bmp, 0},           // ... and reads a real BMP of that name
        {"broken.wmf", "not a metafile", 481},
        {"huge.wmf", hugeRecord, 481},
    };
    for (const Case& c : cases) {
        std::string path = c.name;
        // An empty name is passed as it is rather than joined to the folder, which would name the
        // folder itself.
        if (!path.empty()) path = (dir / c.name).string();
        // Cases with no bytes write no file, so "missing.png" and the empty name both point at
        // nothing on disk.
        if (!c.bytes.empty()) kvr::test::writeBytes(path, c.bytes);
        QImage picture;
        EXPECT_EQ(loadError(path, &picture), c.error) << c.name;
        EXPECT_EQ(picture.isNull(), c.error != 0) << c.name;
    }
    // No name at all: no picture and no error.
    QImage none(1, 1, QImage::Format_RGB32);
    // `none` starts as a 1 x 1 picture, so its being null afterwards shows the loader returned an
    // empty picture rather than leaving it alone.
    EXPECT_EQ(loadError(std::nullopt, &none), 0);
    EXPECT_TRUE(none.isNull());
}

TEST(MFreeImage, AMetafileIsDrawnByThePlayer) {
    kvr::test::TempDir dir;
    kvr::test::writeBytes(dir / "plan.wmf", raster_test::redRectangleMetafile());
    // 99 is a sentinel that must survive the call, since the metafile road never reports a library
    // format.
    int format = 99;
    const QImage picture = LoadImageFile((dir / "plan.wmf").string(), 0, {}, {}, false, 0, &format);
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(format, 99) << "the picture library is not asked";
    // 200 x 100 units at 1440 an inch is 13 x 6 pixels at 96 an inch; the middle is red.
    EXPECT_EQ(picture.width(), 13);
    // 13.3 and 6.7 become 13 and 6, so both sizes are cut down, not rounded.
    EXPECT_EQ(picture.height(), 6);
    EXPECT_EQ(QColor(picture.pixel(6, 2)), QColor(255, 0, 0));
    // A metafile placed 30,000 x 15,000 pixels large is drawn smaller to fit 1024 pixels.
    kvr::test::writeBytes(dir / "large.wmf", raster_test::redRectangleMetafile(30000, 15000, 96));
    const QImage large = LoadImageFile((dir / "large.wmf").string());
    // The width is held to 1024 and the height keeps the 2:1 shape: 15,000 x 1024 / 30,000 = 512.
    EXPECT_EQ(large.width(), 1024);
    EXPECT_EQ(large.height(), 512);
    EXPECT_EQ(QColor(large.pixel(512, 256)), QColor(255, 0, 0));
}

TEST(MFreeImage, EachDepthLoadsAsAPictureOfThatDepth) {
    kvr::test::TempDir dir;
    struct Case {
        int bpp;
        QImage::Format format;
    };
    // 4 bits come back as 8-bit indexed pictures and 24 bits in blue-green-red byte order, yet the
    // round trip below must restore the file's own depth.
    const Case cases[] = {{1, QImage::Format_Mono},     {4, QImage::Format_Indexed8}, {8, QImage::Format_Indexed8},
                          {16, QImage::Format_RGB16},   {24, QImage::Format_BGR888},  {32, QImage::Format_ARGB32}};
    for (const Case& c : cases) {
        const fs::path file = dir / ("d" + std::to_string(c.bpp) + ".bmp");
        // Seven pixels across give rows that need padding at every depth; at 24 bits, 21 bytes are
        // padded to 24 in a BMP.
        BitmapHolder source{raster_test::patternBitmap(7, 5, c.bpp)};
        kvr::test::writeBytes(file, raster_test::encoded(source.b, FIF_BMP));
        const QImage picture = LoadImageFile(file.string());
        ASSERT_FALSE(picture.isNull()) << c.bpp;
        EXPECT_EQ(picture.format(), c.format) << c.bpp;
        EXPECT_EQ(picture.size(), QSize(7, 5)) << c.bpp;
        // Back to a bitmap: the same depth and the same pixels.
        BitmapHolder back{PictureToImage(picture)};
        ASSERT_TRUE(back.b);
        EXPECT_EQ(int(FreeImage_GetBPP(back.b)), c.bpp);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 7; ++x) {
                RGBQUAD a{}, b{};
                // Paletted depths compare each pixel's index; the others compare red, green and
                // blue only, so alpha at 32 bits is not checked here.
                if (c.bpp <= 8) {
                    BYTE ia = 0, ib = 0;
                    FreeImage_GetPixelIndex(source.b, x, y, &ia);
                    FreeImage_GetPixelIndex(back.b, x, y, &ib);
                    EXPECT_EQ(ia, ib) << c.bpp << " at " << x << "," << y;
                } else {
                    FreeImage_GetPixelColor(source.b, x, y, &a);
                    FreeImage_GetPixelColor(back.b, x, y, &b);
                    EXPECT_TRUE(a.rgbRed == b.rgbRed && a.rgbGreen == b.rgbGreen && a.rgbBlue == b.rgbBlue)
                        << c.bpp << " at " << x << "," << y;
                }
            }
    }
}

TEST(MFreeImage, PictureToImageKeepsThePalettesColourCount) {
    // Sixteen entries in an 8-bit picture: the bitmap must record 16 used and 16 important
    // colours, not the 256 its depth allows.
    QImage picture(4, 4, QImage::Format_Indexed8);
    QList<QRgb> table;
    for (int i = 0; i < 16; ++i) table.push_back(qRgb(i * 16, 0, 0));
    picture.setColorTable(table);
    picture.fill(3);
    BitmapHolder b{PictureToImage(picture)};
    ASSERT_TRUE(b.b);
    EXPECT_EQ(FreeImage_GetColorsUsed(b.b), 16u);
    EXPECT_EQ(FreeImage_GetInfoHeader(b.b)->biClrImportant, 16u);
    // An empty picture gives no bitmap, and no bitmap gives an empty picture.
    EXPECT_EQ(PictureToImage(QImage()), nullptr);
    EXPECT_TRUE(ImageToPicture(nullptr, true).isNull());
}

TEST(MFreeImage, RescaleTakesTypedSizeRequests) {
    struct Case {
        const char* what;
        SizeRequest width, height;
        bool percent, force;
        int w, h;  // 0: the given bitmap comes back
    };
    // Worked against the 400 x 200 bitmap: 0.00125 x 400 = 0.5 rounds to 0 and 0.00375 x 400 = 1.5
    // to 2, with height 2 x 200 / 400 = 1; 0.125 percent of 400 is 0.5, so 0; Real{1000} asks for
    // 400,000 pixels across; every size that ends at 0 leaves the bitmap as given.
    const Case cases[] = {
        {"a real width is a factor", Real{0.5}, {}, false, false, 200, 100},
        {"a real width with percent", Real{50}, {}, true, false, 200, 100},
        {"a whole width with percent is pixels", Whole{50}, {}, true, false, 50, 25},
        {"an unchanged height without force", {}, Whole{200}, false, false, 0, 0},
        {"an unchanged height with force", {}, Whole{200}, false, true, 400, 200},
        {"both given", Whole{400}, Whole{100}, false, false, 400, 100},
        {"both unchanged without force", Whole{400}, Whole{200}, false, false, 0, 0},
        {"a currency width is a factor", Currency{0.25}, {}, false, false, 100, 50},
        {"a currency height is pixels", {}, Currency{150}, false, false, 300, 150},
        {"a real height is a factor", {}, Real{0.5}, false, false, 200, 100},
        {"a half rounds to even (0.5 to 0)", Real{0.00125}, {}, false, false, 0, 0},
        {"a half rounds to even (1.5 to 2)", Real{0.00375}, {}, false, false, 2, 1},
        {"percent rounds again (0.5 to 0)", Real{0.125}, {}, true, false, 0, 0},
        {"not a number", Real{std::numeric_limits<double>::quiet_NaN()}, {}, false, false, 0, 0},
        {"a negative size", Whole{-5}, {}, false, false, 0, 0},
        {"beyond the picture limits", Real{1000}, {}, false, false, 0, 0},
        {"nothing asked", {}, {}, false, true, 0, 0},
    };
    for (const Case& c : cases) {
        FIBITMAP* given = raster_test::patternBitmap(400, 200, 24);
        // The flag after percent and the 0 stay fixed for every case; only the sizes, percent and
        // force vary.
        FIBITMAP* result = RescaleImage(given, c.width, c.height, c.percent, true, 0, c.force);
        // When nothing is rescaled the very same pointer comes back, so the single unload below
        // serves either outcome.
        if (c.w == 0) {
            EXPECT_EQ(result, given) << c.what;
        } else {
            EXPECT_NE(result, given) << c.what;
            EXPECT_EQ(int(FreeImage_GetWidth(result)), c.w) << c.what;
            EXPECT_EQ(int(FreeImage_GetHeight(result)), c.h) << c.what;
        }
        FreeImage_Unload(result);
    }
}

TEST(MFreeImage, LoadByFormatRescalesWhenASizeIsAsked) {
    kvr::test::TempDir dir;
    kvr::test::writeBytes(dir / "p.png", pictureBytes(40, 20, 24, FIF_PNG));
    int format = -5;
    // Half of 40 x 20 is 20 x 10, and the format out-parameter reports the PNG reader.
    BitmapHolder b{LoadImageByFormat((dir / "p.png").string(), 0, Real{0.5}, {}, false, 0, &format)};
    EXPECT_EQ(format, int(FIF_PNG));
    EXPECT_EQ(FreeImage_GetWidth(b.b), 20u);
    EXPECT_EQ(FreeImage_GetHeight(b.b), 10u);
    EXPECT_EQ(kvr::test::errorNumberOf([&] { LoadImageByFormat((dir / "p.none").string(), 0, {}, {}, false, 0, &format); }),
              481);
    // An extension with no reader sets the format to -1 as well as raising 481.
    EXPECT_EQ(format, -1);
    EXPECT_TRUE(CanReadFormat(FIF_PNG));
    // Format numbers below zero or past the library's range are reported as unreadable.
    EXPECT_FALSE(CanReadFormat(-1));
    EXPECT_FALSE(CanReadFormat(1000));
}

TEST(MFreeImage, RotateTurnsOneEightTwentyFourAndThirtyTwoBits) {
    for (int bpp : {1, 4, 8, 16, 24, 32}) {
        BitmapHolder source{raster_test::patternBitmap(40, 20, bpp)};
        // Given false, ImageToPicture leaves the bitmap with its holder, which still unloads it.
        const QImage picture = ImageToPicture(source.b, false);
        // copy() detaches the pixels, so the comparison below would catch RotatePicture writing
        // into the picture it was given.
        const QImage before = picture.copy();
        const QImage turned = RotatePicture(picture, 30);
        EXPECT_TRUE(picture == before) << bpp << ": the given picture is unchanged";
        // Only 4 and 16 bits are refused, and they are refused with an empty picture rather than
        // an error.
        if (bpp == 4 || bpp == 16) {
            EXPECT_TRUE(turned.isNull()) << bpp;
            continue;
        }
        ASSERT_FALSE(turned.isNull()) << bpp;
        // The canvas grows to hold the turned picture (40 x 20 at 30 degrees
        // needs at least 44.6 x 37.3).
        EXPECT_GE(turned.width(), 44) << bpp;
        EXPECT_GE(turned.height(), 37) << bpp;
        if (bpp == 1) {
            // Turned through 8 bits: only the picture's two colours (and the black corners).
            std::set<QRgb> colours;
            // Every colour on the canvas goes into a set, so any blended shade at the edges shows
            // up once, in hex.
            for (int y = 0; y < turned.height(); ++y)
                for (int x = 0; x < turned.width(); ++x) colours.insert(turned.pixel(x, y));
            for (QRgb c : colours)
                EXPECT_TRUE(c == picture.color(0) || c == picture.color(1) || c == qRgb(0, 0, 0)) << std::hex << c;
        }
    }
    QImage any(4, 4, QImage::Format_RGB32);
    any.fill(Qt::white);
    // An angle that is not finite, or an empty picture, gives an empty picture rather than an
    // error.
    EXPECT_TRUE(RotatePicture(any, std::numeric_limits<double>::quiet_NaN()).isNull());
    EXPECT_TRUE(RotatePicture(any, std::numeric_limits<double>::infinity()).isNull());
    EXPECT_TRUE(RotatePicture(QImage(), 10).isNull());
}

TEST(MFreeImage, APositiveAngleTurnsAnticlockwise) {
    QImage picture(2, 1, QImage::Format_RGB32);
    picture.setPixel(0, 0, qRgb(255, 0, 0));
    picture.setPixel(1, 0, qRgb(0, 0, 255));
    // A 2 x 1 picture turned by 90 degrees becomes 1 x 2, and turning anticlockwise puts the blue
    // right end on top.
    const QImage turned = RotatePicture(picture, 90);
    ASSERT_EQ(turned.size(), QSize(1, 2));
    EXPECT_EQ(QColor(turned.pixel(0, 0)), QColor(0, 0, 255)) << "the right end goes up";
    EXPECT_EQ(QColor(turned.pixel(0, 1)), QColor(255, 0, 0));
}

TEST(MFreeImage, PicturesOfNoSizeOrTooLargeAreRefusedNamingTheFile) {
    kvr::test::TempDir dir;
    struct Case {
        const char* name;
        std::string bytes;
        bool namesFile;
    };
    // Only the pictures 40,000 pixels wide or tall name the file in the error description; the
    // other cases are refused without it.
    const Case cases[] = {
        {"empty.bmp", raster_test::bmpFile(0, 0, 24, 0, 54, "", ""), false},
        {"wide.bmp", raster_test::bmpFile(40000, 1, 24, 0, 54, "", std::string(120000, '\0')), true},
        {"tall.bmp", raster_test::bmpFile(1, -40000, 24, 0, 54, "", std::string(160000, '\0')), true},
        {"past.bmp", raster_test::bmpFile(2, 2, 24, 0, 5000, "", std::string(16, '\0')), false},
        // 47 bytes that claim 13,097 x 15,922 pixels of run-length coded Targa.
        {"claims.tga", std::string("\x23\x7a\x2a\x31\x38\x3f\x46\x4d\x0d\x14\x1b\x22\x29\x33\x32\x3e\x08\x4c", 18) +
                           std::string(29, '\x5a'), false},
        // A GIF whose screen is 16,000 x 16,000 in 40 bytes.
        {"claims.gif", std::string("GIF89a\x80\x3e\x80\x3e\x00\x00\x00", 13) + std::string(27, '\0'), false},
    };
    for (const Case& c : cases) {
        const std::string path = (dir / c.name).string();
        kvr::test::writeBytes(path, c.bytes);
        std::string description;
        int number = 0;
        // Only the loader's runtime error is caught; any other exception leaves the test and fails
        // it.
        try {
            (void)LoadImageFile(path);
        } catch (const kvr::rt::Error& e) {
            number = e.number();
            description = e.description();
        }
        // The number stays 0 when nothing is thrown, which fails this check.
        EXPECT_EQ(number, 481) << c.name;
        EXPECT_EQ(description.find(path) != std::string::npos, c.namesFile) << c.name << ": " << description;
    }
}

}  // namespace

namespace {

// A Targa file: 8 bits with a two-colour map, `width` x `height`, the ID
// field `idLength` bytes long (its bytes given or left out), then `pixels`
// (raw or run-length packets) and an optional version 2 footer.
std::string targaFile(unsigned type, unsigned width, unsigned height, unsigned idLength, const std::string& id,
                      const std::string& pixels, std::optional<uint32_t> extensionAt = std::nullopt) {
    // The Targa header in its standard layout: the ID length, a colour map present, the image
    // type, a map of 2 entries of 24 bits starting at entry 0, a zero origin, then width and
    // height low byte first, 8 bits a pixel and a descriptor of 0, which stores rows bottom-up.
    std::string f = {char(idLength), 1, char(type), 0, 0, 2, 0, 24, 0, 0, 0, 0};
    f += {char(width & 0xFF), char(width >> 8), char(height & 0xFF), char(height >> 8), 8, 0};
    // `id` may be shorter than idLength, so a reader that trusts the header must skip bytes the
    // file does not hold.
    f += id;
    // The two map entries, each in blue, green, red order.
    f += std::string("\x10\x20\x30\xF0\xE0\xD0", 6);
    f += pixels;
    // The version 2 footer: the extension area's offset low byte first, a zero developer-area
    // offset and the 18-byte signature with its closing dot and NUL.
    if (extensionAt) {
        for (int i = 0; i < 4; ++i) f += char((*extensionAt >> (8 * i)) & 0xFF);
        f += std::string(4, '\0') + std::string("TRUEVISION-XFILE.\0", 18);
    }
    return f;
}

}  // namespace

TEST(MFreeImage, TargaFilesWhoseDataTheFileDoesNotHoldAreRefused) {
    // The picture library would read such files' missing bytes from memory
    // past its buffers (a picture of whatever memory held) and let a
    // run-length packet that overruns the picture write past the bitmap.
    kvr::test::TempDir dir;
    // The packets together give exactly the ten pixels of the 5 x 2 pictures below; the cases cut
    // them short or swap the last packet for one that runs further.
    const std::string tenPixels = "\x08" + std::string("\0\1\0\1\0\1\0\1\0", 9) + "\x80\x01";
    struct Case {
        const char* name;
        std::string bytes;
        bool loads;
    };
    const Case cases[] = {
        {"run-length, packets cover the picture", targaFile(9, 5, 2, 0, "", tenPixels), true},
        {"run-length, the last packet runs past it", targaFile(9, 5, 2, 0, "", tenPixels.substr(0, 10) + "\x82\x01"),
         false},
        {"run-length, cut in its packets", targaFile(9, 5, 2, 0, "", tenPixels.substr(0, 6)), false},
        {"run-length, cut after its colour map", targaFile(9, 5, 2, 0, "", ""), false},
        {"uncompressed, whole", targaFile(1, 5, 2, 0, "", std::string(10, '\1')), true},
        {"uncompressed, one byte short", targaFile(1, 5, 2, 0, "", std::string(9, '\1')), false},
        {"uncompressed, an ID field past the end", targaFile(1, 5, 2, 200, "", std::string(10, '\1')), false},
        {"uncompressed, with its ID field", targaFile(1, 5, 2, 3, "abc", std::string(10, '\1')), true},
        {"header cut short", targaFile(1, 5, 2, 0, "", std::string(10, '\1')).substr(0, 17), false},
        {"version 2 footer, no extension area", targaFile(1, 5, 2, 0, "", std::string(10, '\1'), 0), true},
        {"version 2 footer, extension area past the end", targaFile(1, 5, 2, 0, "", std::string(10, '\1'), 5000),
         false},
    };
    for (const Case& c : cases) {
        // One file name serves every case, each write replacing the one before.
        const std::string path = (dir / "p.tga").string();
        kvr::test::writeBytes(path, c.bytes);
        QImage picture;
        const int error = loadError(path, &picture);
        // Every refusal must come as 481, whichever check in the loader catches it.
        EXPECT_EQ(error, c.loads ? 0 : 481) << c.name;
        // The contents are checked only when the file loaded as expected, so a wrong outcome is
        // reported once, by the line above.
        if (c.loads && error == 0) {
            // The size must be the header's 5 x 2 even when an ID field or a footer surrounds the
            // pixels.
            ASSERT_EQ(picture.size(), QSize(5, 2)) << c.name;
            // The top row is the file's last; its first pixel is colour 1 of the map (B, G, R).
            EXPECT_EQ(QColor(picture.pixel(0, 0)), QColor(0xD0, 0xE0, 0xF0)) << c.name;
        }
    }
}
