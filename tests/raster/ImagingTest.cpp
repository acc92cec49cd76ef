// The imaging component as the raster image's drawing and printing use it:
// load and measure, rescale, paint with SRCCOPY and SRCAND onto a memory
// device context (pixels checked), byte planes out and back, a blank bitmap
// filled white, and the BMP save.
#include <FreeImage.h>
#include <gtest/gtest.h>

#include <QColor>

#include "Imaging.h"
#include "RasterTestPictures.h"
#include "SaveFaults.h"
#include "TestSupport.h"

namespace {

using namespace raster;

// A 24-bit bitmap of four blocks of colour (top-left, top-right, bottom-left, bottom-right).
FIBITMAP* quarters(Imaging& im, int w, int h, const QRgb (&c)[4]) {
    QImage picture(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) picture.setPixel(x, y, c[(y >= h / 2) * 2 + (x >= w / 2)]);
    FIBITMAP* b = nullptr;
    im.ImageFromPicture(picture, b, 0);
    return b;
}

// FreeImage stores rows bottom-up, so the row is flipped: in a 10-high bitmap, row 0 from the top
// is FreeImage row 9.
QRgb pixelOf(FIBITMAP* b, int x, int yFromTop) {
    RGBQUAD q{};
    FreeImage_GetPixelColor(b, x, FreeImage_GetHeight(b) - 1 - yFromTop, &q);
    return qRgb(q.rgbRed, q.rgbGreen, q.rgbBlue);
}

// Loads a 40 x 30 PNG, reads its size and rescales it to 20 x 10, while a zero target width is
// refused. Bad bytes, a missing file and a null bitmap all fail without producing a bitmap, and a
// WMF metafile loads rendered to pixels.
TEST(Imaging, LoadsMeasuresAndRescales) {
    kvr::test::TempDir dir;
    kvr::test::writeBytes(dir / "p.png", raster_test::pictureBytes(40, 30, 24, FIF_PNG));
    kvr::test::writeBytes(dir / "plan.wmf", raster_test::redRectangleMetafile());
    kvr::test::writeBytes(dir / "bad.png", "no picture");
    Imaging im;
    FIBITMAP* b = nullptr;
    ASSERT_TRUE(im.LoadFromFile((dir / "p.png").string(), b, -1, 0));
    int32_t w = 0, h = 0;
    EXPECT_TRUE(im.GetWidth(b, w));
    EXPECT_TRUE(im.GetHeight(b, h));
    EXPECT_EQ(w, 40);
    EXPECT_EQ(h, 30);
    ASSERT_TRUE(im.Rescale(b, 20, 10, 3));
    EXPECT_EQ(FreeImage_GetWidth(b), 20u);
    EXPECT_EQ(FreeImage_GetHeight(b), 10u);
    EXPECT_FALSE(im.Rescale(b, 0, 10, 3));
    // The Imaging object counts the bitmaps it hands out. Unload lowers the count and nulls the
    // caller's pointer.
    EXPECT_EQ(im.heldBitmaps(), 1u);
    im.Unload(b);
    EXPECT_EQ(b, nullptr);
    EXPECT_EQ(im.heldBitmaps(), 0u);
    FIBITMAP* none = nullptr;
    EXPECT_FALSE(im.LoadFromFile((dir / "bad.png").string(), none));
    EXPECT_FALSE(im.LoadFromFile((dir / "missing.png").string(), none));
    EXPECT_FALSE(im.GetWidth(none, w));
    EXPECT_EQ(none, nullptr);
    FIBITMAP* metafile = nullptr;
    ASSERT_TRUE(im.LoadFromFile((dir / "plan.wmf").string(), metafile));
    EXPECT_EQ(pixelOf(metafile, 6, 2), qRgb(255, 0, 0));
    // The metafile bitmap is not unloaded here, so it still counts as held.
    EXPECT_EQ(im.heldBitmaps(), 1u) << "released with the object";
}

// The printing's composition: a blank bitmap in a memory context, filled
// white, the picture painted on it with SRCAND, taken back as a bitmap.
TEST(Imaging, PaintsWithSourceAndAndSourceCopy) {
    Imaging im;
    const QRgb colours[4] = {qRgb(0xAA, 0xAA, 0xAA), qRgb(0x0F, 0x0F, 0x0F), qRgb(0xFF, 0x00, 0x00),
                             qRgb(0x33, 0xCC, 0x55)};
    FIBITMAP* picture = quarters(im, 4, 4, colours);
    ASSERT_TRUE(picture);
    struct Case {
        int32_t rop;
        uint32_t fill;  // 0x00BBGGRR
        QRgb expected[4];
    };
    // SRCAND over a white fill leaves each colour unchanged. Fill 0x00FFF00F (red 0x0F, green
    // 0xF0, blue 0xFF) is ANDed per channel, so grey 0xAA gives red 0x0A, green 0xA0 and blue
    // 0xAA. SRCCOPY ignores the fill.
    const Case cases[] = {
        {SRCCOPY, 0xFFFFFF, {colours[0], colours[1], colours[2], colours[3]}},
        {SRCAND, 0xFFFFFF, {colours[0], colours[1], colours[2], colours[3]}},
        {SRCAND, 0xFFF00F, {qRgb(0x0A, 0xA0, 0xAA), qRgb(0x0F, 0x00, 0x0F), qRgb(0x0F, 0x00, 0x00),
                            qRgb(0x03, 0xC0, 0x55)}},
        {SRCCOPY, 0xFFF00F, {colours[0], colours[1], colours[2], colours[3]}},
    };
    for (const Case& c : cases) {
        FIBITMAP* blank = nullptr;
        // A 10 x 10, 32-bit blank bitmap is selected into a memory context. The previous handle is
        // kept so ReleaseFromDC can restore it and hand back the drawn surface.
        ASSERT_TRUE(im.NewBitmap(blank, 10, 10, 32, 0, 0, 0));
        MemoryDC* dc = nullptr;
        GdiBitmap previous = nullptr, surface = nullptr;
        ASSERT_TRUE(im.CreateMemoryDC(dc));
        ASSERT_TRUE(im.SelectIntoDC(dc, blank, previous));
        // The whole 10 x 10 area takes the case's fill colour before the picture is painted.
        ASSERT_TRUE(im.FillDCRectangle(dc, 0, 0, 10, 10, 0, 1, 0, c.fill, 0));
        // The 4 x 4 picture stretched onto 8 x 8 pixels from (1, 1).
        ASSERT_TRUE(im.PaintToDC(picture, dc, 1, 1, 8, 8, 0, 0, -1, -1, c.rop));
        ASSERT_TRUE(im.ReleaseFromDC(dc, previous, surface));
        FIBITMAP* result = nullptr;
        // The surface is turned back into a FreeImage bitmap before the context and surface are
        // deleted, and deleting them nulls both handles.
        ASSERT_TRUE(im.BitmapFromHandle(surface, result));
        ASSERT_TRUE(im.DeleteMemoryDC(dc, surface));
        EXPECT_EQ(dc, nullptr);
        EXPECT_EQ(surface, nullptr);
        // Unpacks the 0x00BBGGRR fill to an RGB value: 0xFFF00F gives qRgb(0x0F, 0xF0, 0xFF).
        const QRgb fill = qRgb(int(c.fill & 0xFF), int((c.fill >> 8) & 0xFF), int(c.fill >> 16));
        // Pixels (0,0) and (9,9) lie outside the painted 8 x 8 area starting at (1,1), so they
        // keep the fill.
        EXPECT_EQ(pixelOf(result, 0, 0), fill) << "outside the picture";
        EXPECT_EQ(pixelOf(result, 9, 9), fill);
        // Columns and rows 1 to 4 hold the picture's first half and 5 to 8 its second, so pixels
        // at 2 and 7 sample each quarter.
        EXPECT_EQ(pixelOf(result, 2, 2), c.expected[0]) << c.rop;
        EXPECT_EQ(pixelOf(result, 7, 2), c.expected[1]) << c.rop;
        EXPECT_EQ(pixelOf(result, 2, 7), c.expected[2]) << c.rop;
        EXPECT_EQ(pixelOf(result, 7, 7), c.expected[3]) << c.rop;
        im.Unload(result);
        im.Unload(blank);
    }
    // A source rectangle: the top-right quarter alone onto 2 x 2 pixels.
    QImage target(2, 2, QImage::Format_RGB32);
    target.fill(Qt::white);
    {
        QPainter painter(&target);
        // PaintToDC also draws through a QPainter. The source rectangle starts at x 2 and is 2 x
        // 2, the top-right quarter, so every target pixel takes colour 1.
        EXPECT_TRUE(im.PaintToDC(picture, &painter, 0, 0, 2, 2, 2, 0, 2, 2, SRCCOPY));
        EXPECT_FALSE(im.PaintToDC(picture, &painter, 0, 0, 2, 2, 2, 0, 2, 2, 0x00EE0086)) << "SRCPAINT is not offered";
    }
    EXPECT_EQ(target.pixel(1, 1), colours[1]);
    im.Unload(picture);
    EXPECT_EQ(im.heldBitmaps(), 0u);
    // Every bitmap and memory context made in this test has been released.
    EXPECT_EQ(im.heldContexts(), 0u);
}

TEST(Imaging, BytePlanesOutAndBack) {
    Imaging im;
    const QRgb colours[4] = {qRgb(1, 2, 3), qRgb(10, 20, 30), qRgb(100, 110, 120), qRgb(200, 210, 220)};
    FIBITMAP* b = quarters(im, 4, 2, colours);
    std::vector<uint8_t> r, g, bl;
    int32_t w = 0, h = 0;
    ASSERT_TRUE(im.GetPixelPlanes(b, r, g, bl, w, h));
    ASSERT_EQ(w, 4);
    ASSERT_EQ(h, 2);
    // Across, then down from the top-left pixel.
    EXPECT_EQ(r[0], 1);
    // For the 4 x 2 picture the index is y*4 + x. So 3 is top-right (green 20), 4 is bottom-left
    // (blue 120) and 7 is bottom-right (red 200).
    EXPECT_EQ(g[3], 20);
    EXPECT_EQ(bl[4], 120);
    EXPECT_EQ(r[7], 200);
    // Inverts red so that 1 becomes 254 and 200 becomes 55, then the planes are written back.
    for (auto& v : r) v = uint8_t(255 - v);
    ASSERT_TRUE(im.SetPixelPlanes(b, r, g, bl));
    EXPECT_EQ(pixelOf(b, 0, 0), qRgb(254, 2, 3));
    EXPECT_EQ(pixelOf(b, 3, 1), qRgb(55, 210, 220));
    r.pop_back();
    EXPECT_FALSE(im.SetPixelPlanes(b, r, g, bl)) << "planes of the wrong size";
    // A palette picture comes back as 24 bits.
    FIBITMAP* grey = raster_test::patternBitmap(3, 3, 8);
    std::vector<uint8_t> r8, g8, b8;
    ASSERT_TRUE(im.GetPixelPlanes(grey, r8, g8, b8, w, h));
    ASSERT_TRUE(im.SetPixelPlanes(grey, r8, g8, b8));
    EXPECT_EQ(FreeImage_GetBPP(grey), 24u);
    im.Unload(grey);
}

// A fully transparent pixel takes the back colour, while an opaque one keeps its own.
TEST(Imaging, TheBackColourShowsThroughTransparentPixels) {
    Imaging im;
    QImage picture(2, 1, QImage::Format_ARGB32);
    picture.setPixel(0, 0, qRgba(0, 0, 0, 0));
    picture.setPixel(1, 0, qRgba(10, 20, 30, 255));
    FIBITMAP* b = nullptr;
    ASSERT_TRUE(im.ImageFromPicture(picture, b));
    ASSERT_TRUE(im.ApplyBackColour(b, 0x00FF8040, 0, 0));  // red 0x40, green 0x80, blue 0xFF
    EXPECT_EQ(pixelOf(b, 0, 0), qRgb(0x40, 0x80, 0xFF));
    EXPECT_EQ(pixelOf(b, 1, 0), qRgb(10, 20, 30));
    FIBITMAP* opaque = raster_test::patternBitmap(2, 2, 24);
    // A 24-bit picture is accepted as well.
    EXPECT_TRUE(im.ApplyBackColour(opaque, 0xFFFFFF));
    FreeImage_Unload(opaque);
    FIBITMAP* none = nullptr;
    // NewBitmap refuses a zero width, a 12-bit depth and a 40000 width, in turn.
    EXPECT_FALSE(im.NewBitmap(none, 0, 5));
    EXPECT_FALSE(im.NewBitmap(none, 5, 5, 12));
    EXPECT_FALSE(im.NewBitmap(none, 40000, 5));
}

// Saving a 6 x 4 picture as BMP and loading it back keeps the corner colours, and the file begins
// with "BM". A save into a folder that does not exist fails.
TEST(Imaging, SavesABmp) {
    kvr::test::TempDir dir;
    Imaging im;
    const QRgb colours[4] = {qRgb(1, 2, 3), qRgb(10, 20, 30), qRgb(100, 110, 120), qRgb(200, 210, 220)};
    FIBITMAP* b = quarters(im, 6, 4, colours);
    ASSERT_TRUE(im.SaveToFile(b, (dir / "out.bmp").string(), 0, 0, -1));
    FIBITMAP* back = nullptr;
    ASSERT_TRUE(im.LoadFromFile((dir / "out.bmp").string(), back));
    EXPECT_EQ(pixelOf(back, 5, 3), colours[3]);
    EXPECT_EQ(pixelOf(back, 0, 0), colours[0]);
    EXPECT_EQ(kvr::test::readBytes(dir / "out.bmp").substr(0, 2), "BM");
    EXPECT_FALSE(im.SaveToFile(b, (dir / "no folder" / "x.bmp").string()));
}

TEST(ImagingSaveFaults, TheBitmapIsOldOrNew) {
    kvr::test::TempDir dir;
    Imaging im;
    FIBITMAP* b = nullptr;
    // Makes a 30 x 20, 24-bit bitmap to be saved under the fault checks that follow.
    ASSERT_TRUE(im.NewBitmap(b, 30, 20, 24));
    // checkSaveUnderFaults gets the folder, the watched file name, a set-up that first writes
    // older bytes to print.bmp, and the save to run.
    kvr::test::checkSaveUnderFaults({dir.path(), {"print.bmp"}, true,
                                     [&] { kvr::test::writeBytes(dir / "print.bmp", "an older picture"); },
                                     [&] { return im.SaveToFile(b, (dir / "print.bmp").string()); }});
}

}  // namespace
