// The handles of a placed raster picture in the test host: hover pointers,
// scripted drags as a table of placements, handles drawn and erased, the
// picture wiped off where it was last drawn, and drawing after a drag.
#include <gtest/gtest.h>

#include <QPolygonF>
#include <cmath>

#include "KVRImage.h"
#include "RasterHost.h"
#include "TestSupport.h"

namespace {

using raster::KVRImage;
using raster_test::RasterHost;
// The fixture's world window starts at this Easting and Northing, and every placement and point
// below is given as an offset from it.
constexpr double E0 = 500000, N0 = 6000000;
constexpr double Pi = 3.14159265358979;

// Each test gets a fresh temporary directory, an 80 x 40 quadrant picture and a 200 x 150 surface
// showing E0..E0+200 by N0..N0+150, so one world unit is one pixel.
class RasterHandles : public ::testing::Test {
protected:
    void SetUp() override { picture = raster_test::quadrantPicture((dir / "q.png").string(), 80, 40); }
    // The picture's centre goes to (E0 + x, N0 + y); the defaults give the box 60..140 by 55..95
    // that the edge test checks.
    void place(KVRImage& image, double rotation, double x = 100, double y = 75, double w = 80, double h = 40) {
        image.Setup(true, "Q", picture, E0 + x, N0 + y, &host.surface(), w, h, rotation);
        ASSERT_TRUE(image.isSetup());
    }
    kvr::test::TempDir dir;
    std::string picture;
    RasterHost host{200, 150, E0, E0 + 200, N0, N0 + 150};
};

TEST_F(RasterHandles, HoverChoosesTheHandleAndThePointer) {
    struct Case {
        const char* what;
        double rotation;
        // Handles 0, 2, 6 and 8 are corners and 4 is the centre; handle 1's centre exists but only
        // lands on the body.
        int handle;  // -1: a point given by (du, dv) from the centre along the picture's axes
        double du, dv;
        // Button bits as the host builds them: 1 left, 2 right, 3 both.
        int16_t button;
        // The handle SetMousePointer should choose (-1 for none, 9 for a right-button turn of the
        // body) and the pointer shape.
        int active, pointer;
        bool enabled;
    } cases[] = {
        {"top-left corner, unturned", 0, 0, 0, 0, 0, 0, KVRImage::PointerSizeNWSE, true},
        {"top-right corner, unturned", 0, 2, 0, 0, 0, 2, KVRImage::PointerSizeNESW, true},
        {"centre", 0, 4, 0, 0, 0, 4, KVRImage::PointerSizeAll, true},
        {"bottom-left corner", 0, 6, 0, 0, 0, 6, KVRImage::PointerSizeNESW, true},
        {"bottom-right corner", 0, 8, 0, 0, 0, 8, KVRImage::PointerSizeNWSE, true},
        {"middle of the top edge is no handle", 0, 1, 0, -1.5, 0, 4, KVRImage::PointerSizeAll, true},
        {"corner when turned", 0.3, 0, 0, 0, 0, 0, KVRImage::PointerSizeAll, true},
        {"corner, two pixels off", 0, 8, 2, -2, 0, 8, KVRImage::PointerSizeNWSE, true},
        {"body", 0, -1, 20, 10, 1, 4, KVRImage::PointerSizeAll, true},
        {"body, right button", 0.3, -1, 20, 10, 2, 9, KVRImage::PointerCustom, true},
        {"outside", 0.3, -1, 50, 10, 0, -1, KVRImage::PointerDefault, false},
    };
    // Each case builds a fresh image, so no hover state carries over from the case before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KVRImage image;
        place(image, c.rotation);
        double x = 0, y = 0;
        if (c.handle >= 0) {
            const auto p = image.handleCentre(c.handle);
            x = p[0], y = p[1];
        } else {
            x = E0 + 100, y = N0 + 75;
        }
        // Turns the (du, dv) offset by the rotation, so at 0.3 rad a (20, 10) offset lands at
        // about (16.2, 15.5) in world units.
        x += c.du * std::cos(c.rotation) - c.dv * std::sin(c.rotation);
        y += c.du * std::sin(c.rotation) + c.dv * std::cos(c.rotation);
        image.SetMousePointer(x, y, c.button);
        EXPECT_EQ(image.activeHandle(), c.active);
        EXPECT_EQ(image.MousePointer(), c.pointer);
        EXPECT_EQ(image.GrabEnabled(), c.enabled);
    }
    // No case may pop up a message, not even the outside hover that disables the grab.
    EXPECT_TRUE(kvr::test::ui().shown().empty());
}

// A cursor file: one 16 x 16 entry of 32 bits per pixel with its hot spot.
std::string cursorFile(uint16_t hotX, uint16_t hotY) {
    // The bytes are built little-endian, low byte first, to match the cursor file format.
    std::string b;
    const auto u16 = [&](uint32_t v) { b += char(v & 0xFF), b += char((v >> 8) & 0xFF); };
    const auto u32 = [&](uint32_t v) { u16(v & 0xFFFF), u16(v >> 16); };
    // Header: reserved 0, type 2 for a cursor, one image.
    u16(0), u16(2), u16(1);
    b += char(16), b += char(16), b += char(0), b += char(0);
    // In a cursor's directory entry these two fields hold the hot spot, which the test reads back
    // as (3, 12).
    u16(hotX), u16(hotY);
    const uint32_t size = 40 + 16 * 16 * 4 + 16 * 4;
    // Bitmap size, then the offset 22 (6 header bytes plus one 16-byte entry) where the bitmap
    // starts.
    u32(size), u32(22);
    // The 40-byte bitmap header gives height 32 because the colour rows and the mask rows are
    // counted together.
    u32(40), u32(16), u32(32), u16(1), u16(32), u32(0), u32(0), u32(0), u32(0), u32(0), u32(0);
    // Each pixel is blue, green, red, alpha: opaque red, which is what the test checks at (5, 5).
    for (int i = 0; i < 16 * 16; ++i) b += char(0), b += char(0), b += char(255), b += char(255);
    // The 1-bit mask rows, four bytes each, all zero.
    b += std::string(16 * 4, '\0');
    return b;
}

// The pointer is drawn when the directory has no rotate.cur or holds an unreadable one, and read
// from it only when the file parses.
TEST_F(RasterHandles, TheRotatePointerComesFromItsFileOrIsDrawn) {
    QPoint hot;
    bool fromFile = true;
    QImage drawn = KVRImage::rotateCursorImage(dir.str(), hot, fromFile);
    EXPECT_FALSE(fromFile);
    EXPECT_FALSE(drawn.isNull());
    kvr::test::writeBytes(dir / "rotate.cur", "not a cursor");
    drawn = KVRImage::rotateCursorImage(dir.str(), hot, fromFile);
    EXPECT_FALSE(fromFile);
    kvr::test::writeBytes(dir / "rotate.cur", cursorFile(3, 12));
    const QImage read = KVRImage::rotateCursorImage(dir.str(), hot, fromFile);
    EXPECT_TRUE(fromFile);
    EXPECT_EQ(read.size(), QSize(16, 16));
    EXPECT_EQ(hot, QPoint(3, 12));
    EXPECT_EQ(QColor(read.pixel(5, 5)), QColor(255, 0, 0));
    // Beside the test program there is none: the drawn pointer, no message.
    KVRImage image;
    place(image, 0);
    // (120, 85) is 20 right and 10 north of the centre, on the body, and button 2 asks for the
    // turn pointer.
    image.SetMousePointer(E0 + 120, N0 + 85, 2);
    EXPECT_EQ(image.MousePointer(), KVRImage::PointerCustom);
    EXPECT_FALSE(image.rotateCursorFromFile());
    EXPECT_EQ(image.pointerCursor().shape(), Qt::BitmapCursor);
    EXPECT_TRUE(kvr::test::ui().shown().empty());
}

// Worked example for corner 8 at 0.3 rad moved 20 out along x: the width grows 80 to 100, the
// height keeps the 2:1 aspect at 50, and the centre moves half the growth, (10, -5) along the
// axes, so the opposite corner stays put. Only the motion along the picture's x axis resizes, as
// the two right-angle cases show.
TEST_F(RasterHandles, ScriptedDragsGiveTheirPlacements) {
    // Each drag starts on a handle (or the body, handle -1 at (du, dv) from the
    // centre along the picture's axes) and moves by (mu, mv) along the picture's axes.
    struct Case {
        const char* what;
        double rotation;
        int handle;
        double du, dv;
        int16_t button;
        double mu, mv;
        // Expected: centre shift along the picture's axes, new size, rotation.
        double su, sv, width, height, newRotation;
    } cases[] = {
        {"move the body", 0.3, -1, 10, 5, 1, 7, -3, 7, -3, 80, 40, 0.3},
        {"move the centre handle", 0, 4, 0, 0, 1, -12, 4, -12, 4, 80, 40, 0},
        {"corner 8 out along the x axis", 0.3, 8, 0, 0, 1, 20, 0, 10, -5, 100, 50, 0.3},
        {"corner 0 out along the x axis", 2.0, 0, 0, 0, 1, -20, 0, -10, 5, 100, 50, 2.0},
        {"corner 2 in along the x axis", 5.0, 2, 0, 0, 1, -16, 0, -8, -4, 64, 32, 5.0},
        {"corner 8 at right angles", 0.3, 8, 0, 0, 1, 0, -15, 0, 0, 80, 40, 0.3},
        {"corner 6 at right angles", 0, 6, 0, 0, 1, 0, 25, 0, 0, 80, 40, 0},
        {"turn the body with the right button", 0.3, -1, 20, 0, 2, -20, 20, 0, 0, 80, 40, 0.3 + Pi / 2},
        {"turn the body with both buttons", 0, -1, 0, 15, 3, 15, -15, 0, 0, 80, 40, 6.28318530717958 - Pi / 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KVRImage image;
        place(image, c.rotation);
        const double cs = std::cos(c.rotation), sn = std::sin(c.rotation);
        const auto along = [&](double u, double v) { return std::pair{u * cs - v * sn, u * sin(c.rotation) + v * cs}; };
        double x = E0 + 100, y = N0 + 75;
        if (c.handle >= 0) {
            const auto p = image.handleCentre(c.handle);
            x = p[0], y = p[1];
        }
        const auto [ox, oy] = along(c.du, c.dv);
        x += ox, y += oy;
        image.SetMousePointer(x, y, c.button);
        ASSERT_TRUE(image.GrabEnabled());
        image.Grab(x, y);
        const auto [mx, my] = along(c.mu, c.mv);
        // The move is fed in four Update steps, so the result must not depend on the pointer
        // jumping straight to its end.
        for (int step = 1; step <= 4; ++step) image.Update(x + mx * step / 4, y + my * step / 4, c.button);
        image.Ungrab();
        const auto [sx, sy] = along(c.su, c.sv);
        EXPECT_NEAR(image.XPosition(), E0 + 100 + sx, 1e-6);
        EXPECT_NEAR(image.YPosition(), N0 + 75 + sy, 1e-6);
        EXPECT_NEAR(image.DisplayWidth(), c.width, 1e-6);
        EXPECT_NEAR(image.DisplayHeight(), c.height, 1e-6);
        // The right-button case goes from (20, 0) to (0, 20), a quarter turn left; the
        // both-buttons case goes from (0, 15) to (15, 0), a quarter turn right, which comes back
        // as 2*pi - pi/2, so the rotation is kept within 0..2*pi.
        EXPECT_NEAR(image.Rotation(), c.newRotation, 1e-9);
    }
}

// For each corner, the drag carries the pointer through the opposite corner and three picture
// widths beyond it.
TEST_F(RasterHandles, ACornerDraggedAcrossItsOppositeKeepsAPositiveSizeAndTheAspect) {
    for (int corner : {0, 2, 6, 8}) {
        SCOPED_TRACE(corner);
        KVRImage image;
        place(image, 0.7);
        const auto start = image.handleCentre(corner), opposite = image.handleCentre(8 - corner);
        image.SetMousePointer(start[0], start[1], 1);
        image.Grab(start[0], start[1]);
        // Three widths past the opposite corner, through it.
        const double tx = opposite[0] + 3 * (opposite[0] - start[0]), ty = opposite[1] + 3 * (opposite[1] - start[1]);
        for (int step = 1; step <= 8; ++step)
            image.Update(start[0] + (tx - start[0]) * step / 8, start[1] + (ty - start[1]) * step / 8, 1);
        image.Ungrab();
        EXPECT_GT(image.DisplayWidth(), 0);
        EXPECT_GT(image.DisplayHeight(), 0);
        // Two pixels high at the least: 4 by 2.
        EXPECT_NEAR(image.DisplayWidth(), 4, 1e-9);
        EXPECT_NEAR(image.DisplayHeight() / image.DisplayWidth(), 0.5, 1e-9);
        // The opposite corner is the resize's fixed point even when the size is clamped.
        const auto still = image.handleCentre(8 - corner);
        EXPECT_NEAR(still[0], opposite[0], 1e-6);
        EXPECT_NEAR(still[1], opposite[1], 1e-6);
        // The picture still draws.
        image.Draw();
        EXPECT_FALSE(host.surface().image().isNull());
    }
}

// At the centre the pointer's angle is undefined, so a turn must keep the old rotation, and NaN
// input to Update, rotate, moveto or Shift must leave rotation and position as they were.
TEST_F(RasterHandles, TurningWithThePointerOnTheCentreLeavesTheRotation) {
    KVRImage image;
    place(image, 1.0);
    image.SetMousePointer(E0 + 110, N0 + 80, 2);
    image.Grab(E0 + 110, N0 + 80);
    image.Update(E0 + 100, N0 + 75, 2);
    EXPECT_DOUBLE_EQ(image.Rotation(), 1.0);
    image.Update(std::nan(""), N0, 2);
    EXPECT_DOUBLE_EQ(image.Rotation(), 1.0);
    image.rotate(std::nan(""));
    image.moveto(std::nan(""), 1);
    image.Shift(1, std::nan(""));
    EXPECT_DOUBLE_EQ(image.Rotation(), 1.0);
    EXPECT_DOUBLE_EQ(image.XPosition(), E0 + 100);
}

TEST_F(RasterHandles, PointsOnThePictureCountWithTheirEdges) {
    KVRImage image;
    place(image, 0);
    struct Case {
        double x, y;
        bool on;
    } cases[] = {{100, 75, true}, {60, 80, true}, {140, 60, true}, {100, 95, true},  {59.9, 75, false},
                 {100, 95.1, false}, {60, 95, false}, {140, 55, false}, {60.00005, 94.99995, false}};
    // The cases say that points on an edge count, but the corner (60, 95) and a point a hair
    // inside it do not.
    for (const Case& c : cases) EXPECT_EQ(image.IsPointOnObject(E0 + c.x, N0 + c.y), c.on) << c.x << " " << c.y;
    image.setVisible(false);
    // A hidden picture is never under the pointer.
    EXPECT_FALSE(image.IsPointOnObject(E0 + 100, N0 + 75));
}

TEST_F(RasterHandles, RotateTurnsAboutItsCentreOrAPoint) {
    KVRImage image;
    place(image, 0.5);
    image.rotate(1.0);
    EXPECT_DOUBLE_EQ(image.XPosition(), E0 + 100);
    EXPECT_NEAR(image.Rotation(), 1.5, 1e-12);
    // A full turn about any point brings the centre back to where it was.
    image.rotate(2 * Pi, E0 + 10, N0 + 20);
    EXPECT_NEAR(image.XPosition(), E0 + 100, 1e-6);
    EXPECT_NEAR(image.YPosition(), N0 + 75, 1e-6);
    // The centre (100, 75) is (0, 10) from the pivot (100, 65); a quarter turn left makes that
    // (-10, 0), so the centre ends at (90, 65).
    image.rotate(Pi / 2, E0 + 100, N0 + 65);
    EXPECT_NEAR(image.XPosition(), E0 + 90, 1e-6);
    EXPECT_NEAR(image.YPosition(), N0 + 65, 1e-6);
}

TEST_F(RasterHandles, HandlesDrawnTwiceLeaveThePictureAsItWas) {
    KVRImage image;
    // With its centre at x = 170 and 80 units wide, the right-hand handles fall past the 200-pixel
    // edge.
    place(image, 0.4, 170, 75);  // some handles off the surface
    image.Draw();
    const QImage before = host.surface().image().copy();
    image.DrawHandles();
    const QImage shown = host.surface().image().copy();
    EXPECT_NE(shown, before);
    // A handle off the surface is not drawn; the centre's is.
    const QPoint centre = host.pixelOf(E0 + 170, N0 + 75);
    int changedNearCentre = 0;
    for (int dy = -5; dy <= 5; ++dy)
        for (int dx = -5; dx <= 5; ++dx)
            changedNearCentre += shown.pixel(centre + QPoint(dx, dy)) != before.pixel(centre + QPoint(dx, dy));
    EXPECT_GT(changedNearCentre, 8);
    // A second DrawHandles must restore every pixel, including those next to handles that were
    // clipped.
    image.DrawHandles();
    EXPECT_EQ(host.surface().image(), before);
}

TEST_F(RasterHandles, RemoveWipesTheParallelogramOfTheLastDrawing) {
    // A yellow background tells wiped pixels, which turn white, from untouched ones.
    host.surface().activePainter()->fillRect(QRect(0, 0, 200, 150), QColor(255, 255, 0));
    const QImage background = host.surface().image().copy();
    KVRImage image;
    place(image, 0.7);
    image.Draw();
    const auto corners = image.drawnCorners();
    // Moved without a redraw: Remove still wipes where it was drawn.
    image.Shift(30, 0);
    image.Remove();
    const QImage& wiped = host.surface().image();
    // drawnCorners holds the last drawing's corners; the fourth corner of the parallelogram is p2
    // + p3 - p1.
    const QPointF p1 = corners[1], p2 = corners[2], p3 = corners[3];
    const QPolygonF area({p1, p2, p2 + p3 - p1, p3});
    int inside = 0;
    for (int y = 0; y < 150; ++y)
        for (int x = 0; x < 200; ++x) {
            const QPointF c(x + 0.5, y + 0.5);
            bool nearEdge = false;
            for (int i = 0; i < 4; ++i) {
                const QPointF a = area[i], b = area[(i + 1) % 4];
                const QPointF d = b - a;
                // t is the foot of the perpendicular from the pixel centre onto the edge, clamped
                // to the segment, so q is the distance to the nearest point of that edge.
                const double t = std::clamp(QPointF::dotProduct(c - a, d) / QPointF::dotProduct(d, d), 0.0, 1.0);
                const QPointF q = a + t * d - c;
                nearEdge = nearEdge || std::hypot(q.x(), q.y()) < 2.5;
            }
            // Pixels within 2.5 of an edge are skipped, because how the border is rasterised
            // decides them either way.
            if (nearEdge) continue;
            if (area.containsPoint(c, Qt::OddEvenFill)) {
                ++inside;
                ASSERT_EQ(wiped.pixelColor(x, y), QColor(255, 255, 255)) << x << " " << y;
            } else {
                ASSERT_EQ(wiped.pixel(x, y), background.pixel(x, y)) << x << " " << y;
            }
        }
    // The drawn area is 80 x 40 = 3200 pixels, so more than 2000 inside after the edge band shows
    // that the wipe really covered it.
    EXPECT_GT(inside, 2000);
}

TEST_F(RasterHandles, AnImageKeepsDrawingAfterADrag) {
    KVRImage image;
    place(image, 0);
    image.SetMousePointer(E0 + 100, N0 + 75, 1);
    image.Grab(E0 + 100, N0 + 75);
    image.Update(E0 + 90, N0 + 70, 1);
    image.Ungrab();
    // Ungrab must release the memory the drag reserved.
    EXPECT_FALSE(image.memoryReserved());
    host.surface().Cls();
    image.Draw();
    // After the drag the centre is (90, 70), so the red top-left quadrant covers x 50..90 and y
    // 70..90, which holds (70, 80).
    EXPECT_EQ(host.surface().image().pixelColor(host.pixelOf(E0 + 70, N0 + 80)), QColor(255, 0, 0));
    EXPECT_FALSE(image.ToString().empty());
    // A locked picture cannot be grabbed.
    image.setLockBitmap(true);
    // The point is the dragged centre, on the body, so only the lock can make the grab
    // unavailable.
    image.SetMousePointer(E0 + 90, N0 + 70, 1);
    EXPECT_FALSE(image.GrabEnabled());
}

}  // namespace
