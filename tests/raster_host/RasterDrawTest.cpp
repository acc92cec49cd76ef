// Drawing placed raster pictures into the test host: pixels at known world
// points against a brute-force mapping of every pixel back into the picture,
// turned and unturned, ANDed over the background; the reduction before the
// turn; culling; the extents of a turned picture.
#include <gtest/gtest.h>

#include <QPainter>
#include <cmath>

#include "KVRImage.h"
#include "Raster.h"
#include "RasterHost.h"
#include "RasterTestPictures.h"
#include "TestSupport.h"
#include "geomcalc.h"

namespace {

using raster_test::RasterHost;
// World origin of the host window, in survey coordinates; the window covers 200 × 150 metres from
// here.
constexpr double E0 = 500000, N0 = 6000000;
constexpr double Pi = 3.14159265358979;

// The colour a picture of quadrants shows at (u, v) from its centre along its
// own axes (v up): red top-left, green top-right, blue bottom-left, white
// bottom-right.
QColor quadrantAt(double u, double v) {
    // Points on an axis count as right (u = 0) or bottom (v = 0); the draw test skips a band
    // around both axes anyway.
    if (v > 0) return u < 0 ? QColor(255, 0, 0) : QColor(0, 255, 0);
    return u < 0 ? QColor(0, 0, 255) : QColor(255, 255, 255);
}

// The picture is combined with the plan by channel-wise AND: blue over yellow gives black, white
// over yellow keeps yellow.
QColor anded(QColor a, QColor b) { return QColor(a.red() & b.red(), a.green() & b.green(), a.blue() & b.blue()); }

// A tolerance under 60 per channel allows for smoothing when the picture is scaled or turned.
bool near(QColor a, QColor b) {
    return std::abs(a.red() - b.red()) < 60 && std::abs(a.green() - b.green()) < 60 &&
           std::abs(a.blue() - b.blue()) < 60;
}

class RasterDraw : public ::testing::Test {
protected:
    void SetUp() override {
        // The 80 × 40 picture is written into the fixture's temp folder before each test; dir is
        // declared first so it exists by then.
        picture = raster_test::quadrantPicture((dir / "quadrants.png").string(), 80, 40);
        // A yellow background: plan content the picture is ANDed over.
        host.surface().activePainter()->fillRect(QRect(0, 0, 200, 150), QColor(255, 255, 0));
    }
    kvr::test::TempDir dir;
    std::string picture;
    // 200 x 150 pixels over 200 x 150 metres at survey coordinates.
    RasterHost host{200, 150, E0, E0 + 200, N0, N0 + 150};
};

TEST_F(RasterDraw, EveryPixelShowsThePictureAtItsWorldPointTurnedOrNot) {
    const QColor background(255, 255, 0);
    for (double rotation : {0.0, 0.3, Pi / 2, 2.0, Pi, 4.0, 5.9}) {
        SCOPED_TRACE(rotation);
        host.surface().activePainter()->fillRect(QRect(0, 0, 200, 150), background);
        raster::KVRImage image;
        // The centre is off the pixel grid (.3, .6) so pixel centres do not fall exactly on the
        // picture's axes.
        const double cx = E0 + 100.3, cy = N0 + 74.6;
        image.Setup(true, "Quadrants", picture, cx, cy, &host.surface(), 80, 40, rotation);
        ASSERT_TRUE(image.isSetup());
        image.Draw();
        const QImage& drawn = host.surface().image();
        int checked = 0, wrong = 0;
        for (int py = 0; py < 150; ++py)
            for (int px = 0; px < 200; ++px) {
                const QPointF w = host.worldAt(QPointF(px + 0.5, py + 0.5));
                const double dx = w.x() - cx, dy = w.y() - cy;
                // The pixel's offset is turned back by the rotation into picture axes, so the
                // picture is taken as turned anticlockwise by rotation.
                const double u = dx * std::cos(rotation) + dy * std::sin(rotation);
                const double v = -dx * std::sin(rotation) + dy * std::cos(rotation);
                constexpr double m = 2.5;
                QColor expected;
                // At one metre per pixel, pixels within 2.5 m of an edge or axis are skipped
                // because their colour depends on rounding. Beyond the 40 × 20 half-size plus that
                // margin, only background may show.
                if (std::abs(u) > 40 + m || std::abs(v) > 20 + m) expected = background;
                else if (std::abs(u) < 40 - m && std::abs(v) < 20 - m && std::abs(u) > m && std::abs(v) > m)
                    expected = anded(quadrantAt(u, v), background);
                else
                    continue;
                ++checked;
                if (!near(drawn.pixelColor(px, py), expected)) {
                    ++wrong;
                    ADD_FAILURE() << "pixel " << px << ", " << py << " (" << u << ", " << v << " on the picture): "
                                  << drawn.pixelColor(px, py).name().toStdString() << " for "
                                  << expected.name().toStdString();
                }
            }
        // 20000 of the 30000 pixels must be checked, so the skipped bands cannot hide a wrong
        // drawing.
        EXPECT_GT(checked, 20000);
        EXPECT_EQ(wrong, 0);
    }
}

TEST_F(RasterDraw, WorldToPixelMapsTheScaleWindowOntoTheSurface) {
    raster::KVRImage image;
    image.Setup(true, "Q", picture, E0 + 50, N0 + 50, &host.surface(), 10, 10);
    QPoint p;
    // North is up: the window's top-left world corner maps to pixel (0, 0) and its bottom-right
    // corner to (200, 150).
    ASSERT_TRUE(image.WorldToPixel(E0, N0 + 150, false, p));
    EXPECT_EQ(p, QPoint(0, 0));
    ASSERT_TRUE(image.WorldToPixel(E0 + 200, N0, false, p));
    EXPECT_EQ(p, QPoint(200, 150));
    // Halves round to even.
    ASSERT_TRUE(image.WorldToPixel(E0 + 2.5, N0 + 150 - 3.5, false, p));
    EXPECT_EQ(p, QPoint(2, 4));
    // A point far outside the representable pixel range is refused.
    EXPECT_FALSE(image.WorldToPixel(1e300, N0, false, p));
}

TEST_F(RasterDraw, TheTurnedPictureIsReducedOnlyWhenTurnedAndLargerThanBothLimits) {
    // A 1,000 x 750 picture: the limits at half of a 2,000 x 1,500 one's.
    const std::string big = raster_test::quadrantPicture((dir / "big.png").string(), 1000, 750);
    struct Case {
        double rotation, maxWidth, maxHeight, divFactor;
        QSize turned;
    } cases[] = {
        {0.5, 500, 500, 2, {500, 375}},
        {0.5, 500, 800, 2, {1000, 750}},
        {0.5, 1000, 500, 2, {1000, 750}},
        {0, 500, 500, 2, {1000, 750}},
        {0.5, 500, 500, 0, {1000, 750}},
        {0.5, 500, 500, std::nan(""), {1000, 750}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rotation + c.maxHeight);
        raster::KVRImage image;
        image.Setup(true, "Big", big, E0 + 100, N0 + 75, &host.surface(), 40, 30, c.rotation);
        image.Draw(c.divFactor, c.maxWidth, c.maxHeight);
        EXPECT_EQ(image.lastTurnedSize(), c.turned);
    }
}

TEST_F(RasterDraw, DrawImageCullsAgainstTheWidenedViewAndDrawsATurnedPictureTurned) {
    // The view: the host's window. The picture is 40 wide and 20 high.
    struct Case {
        const char* what;
        double x, y;
        bool loads;
    } cases[] = {
        {"inside", 100, 75, true},
        {"right, nearer than its width", 200 + 20 + 30, 75, true},
        {"right, further than its width", 200 + 20 + 45, 75, false},
        {"above, nearer than half its height", 100, 150 + 10 + 8, true},
        {"above, further than half its height", 100, 150 + 10 + 12, false},
        {"below-left, far", -200, -200, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        raster::KVRImage image;
        image.Setup(true, "Q", picture, E0 + c.x, N0 + c.y, &host.surface(), 40, 20);
        // A marker corner that Draw_Image overwrites only when it draws the picture.
        image.drawnCorners()[1] = QPoint(-7, -7);
        image.Draw_Image(E0, E0 + 200, N0, N0 + 150);
        EXPECT_EQ(image.drawnCorners()[1] != QPoint(-7, -7), c.loads);
    }
    // Turned: Draw_Image draws what Draw draws.
    raster::KVRImage turned;
    turned.Setup(true, "Q", picture, E0 + 90, N0 + 70, &host.surface(), 80, 40, 0.6);
    host.surface().activePainter()->fillRect(QRect(0, 0, 200, 150), QColor(255, 255, 0));
    turned.Draw();
    // A copy is taken because the surface is repainted before the second drawing.
    const QImage byDraw = host.surface().image().copy();
    host.surface().activePainter()->fillRect(QRect(0, 0, 200, 150), QColor(255, 255, 0));
    turned.Draw_Image(E0, E0 + 200, N0, N0 + 150);
    EXPECT_EQ(host.surface().image(), byDraw);
}

TEST_F(RasterDraw, UnturnedDrawImagePaintsTheRectangleFromTheTopLeftCorner) {
    raster::KVRImage image;
    image.Setup(true, "Q", picture, E0 + 100, N0 + 75, &host.surface(), 80, 40);
    image.Draw_Image(E0, E0 + 200, N0, N0 + 150);
    const QImage& drawn = host.surface().image();
    // The picture spans pixels 60 to 140 across and 55 to 95 down: centre (100, 75) less half of
    // 80 × 40, with north 75 + 20 = 95 m at pixel row 150 - 95 = 55.
    EXPECT_EQ(drawn.pixelColor(61, 56), QColor(255, 0, 0));     // red over yellow
    EXPECT_EQ(drawn.pixelColor(138, 56), QColor(0, 255, 0));    // green
    EXPECT_EQ(drawn.pixelColor(61, 93), QColor(0, 0, 0));       // blue AND yellow
    EXPECT_EQ(drawn.pixelColor(138, 93), QColor(255, 255, 0));  // white keeps the background
    // Column 59 is just left of the picture, so it keeps the background.
    EXPECT_EQ(drawn.pixelColor(59, 56), QColor(255, 255, 0));
    EXPECT_EQ(image.drawnCorners()[1], QPoint(60, 55));
    EXPECT_EQ(image.drawnCorners()[2], QPoint(140, 55));
    EXPECT_EQ(image.drawnCorners()[3], QPoint(60, 95));
}

TEST_F(RasterDraw, ExtentsOfATurnedPictureAreItsTurnedCorners) {
    for (double rotation : {0.0, 0.3, Pi / 4, Pi / 2, 3 * Pi / 4, 2.0, Pi, 5 * Pi / 4, 7 * Pi / 4, 6.2}) {
        for (double screen : {0.0, 0.4, -1.1}) {
            SCOPED_TRACE(testing::Message() << rotation << " " << screen);
            raster::KVRImage image;
            image.Setup(true, "Q", picture, E0 + 123.25, N0 + 77.5, &host.surface(), 80, 40, rotation);
            double left = 0, top = 0, right = 0, bottom = 0;
            image.ReturnImageExtents(screen, E0, N0, left, top, right, bottom);
            double minX = 1e300, maxX = -1e300, minY = 1e300, maxY = -1e300;
            // Handles 0, 2, 6 and 8 are taken as the picture's four corners, turned by the screen
            // angle about (E0, N0).
            for (int h : {0, 2, 6, 8}) {
                const auto c = image.handleCentre(h);
                double x = 0, y = 0;
                geomcalc::ROTATEXYCLOCKWISEAROUNDAB(c[0], c[1], screen, E0, N0, x, y);
                minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y), maxY = std::max(maxY, y);
            }
            EXPECT_NEAR(left, minX, 1e-6);
            EXPECT_NEAR(right, maxX, 1e-6);
            // Top is the largest northing and bottom the smallest.
            EXPECT_NEAR(top, maxY, 1e-6);
            EXPECT_NEAR(bottom, minY, 1e-6);
        }
    }
    raster::KVRImage notSetUp;
    double left = 1, top = 2, right = 3, bottom = 4;
    notSetUp.ReturnImageExtents(0, 0, 0, left, top, right, bottom);
    // The four values are packed into one number, 1 + 20 + 300 + 4000, to show a picture that is
    // not set up leaves every output untouched.
    EXPECT_EQ(left + top * 10 + right * 100 + bottom * 1000, 4321);
}

TEST_F(RasterDraw, BadPicturesDrawNothingAndSayWhichFile) {
    const QImage before = host.surface().image().copy();
    // A picture of 16 bits per pixel: nothing drawn, the corners recorded.
    const std::string sixteen = (dir / "sixteen.bmp").string();
    kvr::test::writeBytes(sixteen, raster_test::pictureBytes(40, 20, 16, FIF_BMP));
    raster::KVRImage deep;
    deep.Setup(true, "Deep", sixteen, E0 + 100, N0 + 75, &host.surface(), 40, 20);
    deep.Draw();
    EXPECT_EQ(host.surface().image(), before);
    // The 16-bit picture is not painted, yet its corner is recorded: (100 - 20, 150 - (75 + 10)) =
    // (80, 65).
    EXPECT_EQ(deep.drawnCorners()[1], QPoint(80, 65));
    // A picture file gone: one message naming it, nothing drawn, the corners kept.
    const std::string gone = (dir / "gone.png").string();
    kvr::test::writeBytes(gone, raster_test::pictureBytes(40, 20, 24, FIF_PNG));
    raster::KVRImage image;
    image.Setup(true, "Gone", gone, E0 + 100, N0 + 75, &host.surface(), 40, 20, 0.5);
    std::filesystem::remove(gone);
    image.drawnCorners()[1] = QPoint(-7, -7);
    // Three drawing attempts on the removed file must still give exactly one message.
    image.Draw();
    image.Draw();
    image.Draw_Image(E0, E0 + 200, N0, N0 + 150);
    EXPECT_EQ(image.drawnCorners()[1], QPoint(-7, -7));
    EXPECT_EQ(host.surface().image(), before);
    ASSERT_EQ(kvr::test::ui().shown().size(), 1u);
    EXPECT_NE(kvr::test::ui().shown()[0].text.find(gone), std::string::npos);
    // Not set up, invisible: nothing.
    raster::KVRImage none;
    none.Draw();
    image.setVisible(false);
    image.Draw();
    EXPECT_EQ(host.surface().image(), before);
}

}  // namespace
