// The Raster Manager's logic as its window drives it: loading and opening
// pictures, zooming, the read-out, picking points, Transform and Redraw with
// its messages, Cancel during the turn, OK and the results it leaves.
#include <gtest/gtest.h>

#include <QImage>
#include <QTransform>
#include <cmath>

#include "DialogState.h"
#include "Raster.h"
#include "RasterManager.h"
#include "RasterPlacement.h"
#include "RtFormat.h"
#include "TestSupport.h"

namespace {

using raster::RasterManager;
using Texts = std::array<std::string, 4>;

// A picture file of w x h: red top-left, green top-right, blue bottom-left,
// white bottom-right.
std::string quadrants(const kvr::test::TempDir& dir, const std::string& name, int w, int h) {
    QImage picture(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool right = x >= w / 2, bottom = y >= h / 2;
            picture.setPixel(x, y, !right && !bottom ? qRgb(255, 0, 0) : right && !bottom ? qRgb(0, 255, 0)
                                                             : !right                    ? qRgb(0, 0, 255)
                                                                                         : qRgb(255, 255, 255));
        }
    const std::string path = (dir / name).string();
    picture.save(QString::fromStdString(path), "PNG");
    return path;
}

struct Loaded {
    kvr::test::TempDir dir;
    std::string file;
    RasterManager m;
    explicit Loaded(int w = 200, int h = 100) : file(quadrants(dir, "q.png", w, h)) {
        Raster::RasterOpenFileName = file;
        EXPECT_TRUE(m.load());
    }
    // The view point over a picture pixel.
    double vx(double px) const { return m.state().image.left + (px - m.state().view.left) / m.state().scaleX(); }
    double vy(double py) const { return m.state().image.top + (py - m.state().view.top) / m.state().scaleY(); }
    void click(double x, double y) {
        m.mouseMove(x, y, false);
        m.mouseDown(x, y);
        m.mouseUp(x, y);
    }
    void pick(int n, double px, double py) {
        n == 1 ? m.pickPoint1() : m.pickPoint2();
        click(vx(px), vy(py));
    }
};

std::vector<std::string> shownTexts() {
    std::vector<std::string> texts;
    for (const auto& s : kvr::test::ui().shown()) texts.push_back(s.text);
    return texts;
}

TEST(RasterManager, LoadShowsThePictureFittedOrTellsItIsCorrupt) {
    Loaded l;
    EXPECT_FALSE(l.m.ImageCorrupt());
    EXPECT_EQ(kvr::DialogOK, kvr::vbFalse);
    EXPECT_EQ(l.m.lblMode, "Zoom");
    EXPECT_EQ(l.m.lblRight, "200");
    EXPECT_EQ(l.m.lblBottom, "100");
    EXPECT_EQ(l.m.thumbImage().size(), QSize(154, 77));
    EXPECT_TRUE(l.m.clearCoordinates);
    // The view: grey above the picture, red at its top-left, white at its bottom-right.
    EXPECT_EQ(l.m.viewImage().pixel(190, 50), 0xFFC0C0C0u);
    EXPECT_EQ(l.m.viewImage().pixel(20, 120), qRgb(255, 0, 0));
    EXPECT_EQ(l.m.viewImage().pixel(360, 270), qRgb(255, 255, 255));
    // The thumbnail is inverted all over by its view box.
    EXPECT_EQ(l.m.thumbImage().pixel(5, 5), qRgb(0, 255, 255));

    kvr::test::TempDir dir;
    kvr::test::writeBytes(dir / "bad.jpg", "not a picture at all");
    Raster::RasterOpenFileName = (dir / "bad.jpg").string();
    RasterManager bad;
    EXPECT_FALSE(bad.load());
    EXPECT_TRUE(bad.ImageCorrupt());
    const auto& shown = kvr::test::ui().shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, "Invalid Picture");
    EXPECT_EQ(shown[0].text, "This file appears to be partially corrupted, and therefore cannot be displayed.");
    EXPECT_EQ(shown[0].style, kvr::ui::vbExclamation);
    // Shown anyway, the window offers nothing to zoom, pick or return.
    bad.zoomExtents();
    bad.mouseDown(10, 10);
    bad.mouseMove(20, 20, true);
    bad.mouseUp(20, 20);
    bad.setRectifyOption(false);
    EXPECT_FALSE(bad.ok({}));
    EXPECT_EQ(kvr::DialogOK, kvr::vbFalse);
    EXPECT_EQ(bad.lblHorizontal, "");
}

TEST(RasterManager, AVeryWidePictureKeepsItsThumbnailInTheRoomBesideTheView) {
    Loaded l(1000, 10);
    EXPECT_EQ(l.m.thumbImage().size(), QSize(RasterManager::ThumbMaxWidth, RasterManager::ThumbHeight));
    // The picture is fitted across with grey above and below; the view box
    // covers the picture only.
    const QImage& t = l.m.thumbImage();
    EXPECT_EQ(t.pixel(10, 2), 0xFFC0C0C0u);
    EXPECT_EQ(t.pixel(10, 38), qRgb(0, 255, 255));
}

TEST(RasterManager, FailedOpenKeepsTheShownPictureAndItsName) {
    Loaded l;
    kvr::test::writeBytes(l.dir / "bad.bmp", "BM broken");
    const QImage before = l.m.viewImage();
    EXPECT_FALSE(l.m.openFile((l.dir / "bad.bmp").string()));
    EXPECT_EQ(Raster::RasterOpenFileName, l.file);
    EXPECT_EQ(l.m.viewImage(), before);
    // Select On Screen then returns the picture shown.
    l.m.setRectifyOption(false);
    EXPECT_TRUE(l.m.ok({}));
    EXPECT_EQ(Raster::RasterFileName, l.file);
    EXPECT_EQ(kvr::DialogOK, kvr::vbTrue);
    // A good file replaces both.
    const std::string other = quadrants(l.dir, "other.png", 50, 100);
    EXPECT_TRUE(l.m.openFile(other));
    EXPECT_EQ(Raster::RasterOpenFileName, other);
    EXPECT_EQ(l.m.lblRight, "50");
}

TEST(RasterManager, SelectingTheWholeImageAreaWhileZoomedZoomsToExtents) {
    Loaded l;
    l.m.zoomButton();
    l.m.mouseDown(100, 150);
    l.m.mouseMove(200, 170, true);
    l.m.mouseUp(200, 170);
    ASSERT_LT(l.m.state().view.width(), 100);
    // The zoomed view fills the whole view: a selection over all of it.
    l.m.mouseDown(0, 0);
    l.m.mouseMove(381, 381, true);
    l.m.mouseUp(381, 381);
    EXPECT_EQ(l.m.state().view, (raster::ViewRect{0, 0, 200, 100}));
    EXPECT_EQ(l.m.lblLeft, "0");
    EXPECT_EQ(l.m.lblRight, "200");
    // The thumbnail's view box is the whole thumbnail again, and the read-out matches.
    EXPECT_EQ(l.m.thumbImage().pixel(5, 5), qRgb(0, 255, 255));
    l.m.mouseMove(l.vx(150), l.vy(25), false);
    EXPECT_EQ(l.m.lblHorizontal, "150.00");
    EXPECT_EQ(l.m.lblVertical, "25.00");
    // A click without moving selects nothing and leaves the view as it is.
    const QImage before = l.m.viewImage();
    l.m.mouseDown(100, 150);
    l.m.mouseUp(100, 150);
    EXPECT_EQ(l.m.viewImage(), before);
}

TEST(RasterManager, DragZoomingTooFarSaysSoOnceAndEndsTheDrag) {
    Loaded l(4, 4);
    l.m.mouseDown(190, 380);
    double y = 380;
    while (l.m.state().buttonDown && y > -10000) {
        y -= 100;
        l.m.mouseMove(190, y, true);
    }
    const auto texts = shownTexts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0], "Cannot zoom in any further.");
    EXPECT_GE(l.m.state().view.width(), 0.5);
    // Pan repaints the view on the tenth move only.
    l.m.zoomExtents();
    l.m.panButton();
    EXPECT_EQ(l.m.lblMode, "Pan");
    l.m.mouseDown(100, 100);
    const QImage before = l.m.viewImage();
    for (int i = 1; i <= 9; ++i) l.m.mouseMove(100 + i * 5, 100, true);
    EXPECT_EQ(l.m.viewImage(), before);
    l.m.mouseMove(150, 100, true);
    EXPECT_NE(l.m.viewImage(), before);
}

TEST(RasterManager, PicksOnTheGreyAreaAreRefusedWithTheirMessage) {
    Loaded l;
    l.m.pickPoint1();
    EXPECT_EQ(l.m.lblMode, "Selecting Point 1");
    l.click(100, 50);
    l.m.pickPoint2();
    l.click(100, 300);
    const auto texts = shownTexts();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0], "Please select point 1 from within the image area only. Points on \n\r"
                        "the grey area surrounding the image are not valid.");
    EXPECT_EQ(texts[1], "Please select point 2 from within the image area only. Points on \n\r"
                        "the grey area surrounding the image are not valid.");
    EXPECT_FALSE(l.m.pointValid(1));
    EXPECT_EQ(l.m.lblX1, "No point selected");
    // On the edge of the image area counts as inside.
    l.m.pickPoint1();
    l.click(0, 95.25);
    EXPECT_TRUE(l.m.pointValid(1));
    EXPECT_EQ(l.m.lblX1, "0.00");
    EXPECT_EQ(l.m.lblY1, "0.00");
    // The target marks the pick on the hidden picture; picking again moves it.
    EXPECT_NE(l.m.persistentImage(), l.m.picInvisible().Picture());
    l.pick(1, 50, 50);
    EXPECT_EQ(l.m.lblX1, "50.00");
    l.pick(1, 0, 0);
    QImage targets = l.m.persistentImage();
    l.pick(1, 50, 50);
    l.pick(1, 0, 0);
    EXPECT_EQ(l.m.persistentImage(), targets);
}

TEST(RasterManager, TransformAndRedrawChecksInTheOrderOfItsMessages) {
    const Texts good = {"1000", "1000", "1000", "2000"};
    struct Case {
        const char* name;
        bool pick1, pick2, samePick;
        Texts texts;
        std::string message;  // empty: none
        bool transformed;
    } cases[] = {
        {"nothing picked or typed", false, false, false, good,
         "Please enter Eastings and Northings for 2 points and, using the arrow buttons,\r\n"
         "select 2 points on the image corresponding to these coordinates. Then, click\r\n"
         "this button again to map this image onto those coordinates.",
         false},
        {"point 2 missing", true, false, false, good, "Please select a valid point 2 from the image.", false},
        {"point 1 missing", false, true, false, good, "Please select a valid point 1 from the image.", false},
        {"the same pixel twice", true, true, true, good, "", false},
        {"letters before blanks", true, true, false, {"abc", "", "-", "1e999"},
         "Non-valid entry for the Eastings of point 1. Please ensure entry is numeric.", false},
        {"blank northing 1", true, true, false, {"1000", " ", "1000", "2000"},
         "Non-valid entry for the Northings of point 1. Please ensure entry is numeric.", false},
        {"lone minus", true, true, false, {"1000", "1000", "-", "2000"},
         "Non-valid entry for the Eastings of point 2. Please ensure entry is numeric.", false},
        {"letters in northing 2", true, true, false, {"1000", "1000", "1000", "2k"},
         "Non-valid entry for the Northings of point 2. Please ensure entry is numeric.", false},
        {"a northing past any survey", true, true, false, {"1000", "1e300", "1000", "2000"},
         "Non-valid entry for the Northings of point 1. Please ensure entry is numeric.", false},
        {"equal coordinates", true, true, false, {"1000", "1000", "1000.0005", "1000"},
         "The eastings and northings entered cannot be the same for both points.", false},
        {"good", true, true, false, good, "", true},
    };
    for (const Case& c : cases) {
        kvr::test::ui().reset();
        Loaded l;
        if (c.pick1) l.pick(1, 100, 80);
        if (c.pick2) l.pick(2, c.samePick ? 100 : 100, c.samePick ? 80 : 20);
        l.m.transformAndRedraw(c.texts);
        const auto texts = shownTexts();
        if (c.message.empty()) EXPECT_TRUE(texts.empty()) << c.name;
        else EXPECT_EQ(texts, std::vector<std::string>{c.message}) << c.name;
        EXPECT_EQ(l.m.Transformed(), c.transformed) << c.name;
    }
}

TEST(RasterManager, WorkedRotations) {
    struct Case {
        const char* name;
        double x2, y2;
        double rotation;
    } cases[] = {
        {"picks straight up the picture", 100, 20, 0},
        {"picks straight right", 160, 80, 3.1415926 / 2},
        {"picks straight left", 40, 80, 3 * 3.1415926 / 2},
        {"picks straight down", 100, 95, 3.1415926},
    };
    for (const Case& c : cases) {
        Loaded l;
        l.pick(1, 100, 80);
        l.pick(2, c.x2, c.y2);
        l.m.transformAndRedraw({"1000", "1000", "1000", "2000"});
        ASSERT_TRUE(l.m.Transformed()) << c.name;
        EXPECT_NEAR(l.m.lastRotation(), c.rotation, 1e-6) << c.name;
    }
}

// The turned picture against the picture itself: every canvas pixel whose
// centre maps back well inside a quadrant has that quadrant's colour; every
// one whose centre maps outside the picture is white.
TEST(RasterManager, TurnedPictureMatchesThePictureTurnedPointByPoint) {
    kvr::test::TempDir dir;
    QImage picture(QString::fromStdString(quadrants(dir, "q.png", 40, 20)));
    picture = picture.convertToFormat(QImage::Format_RGB32);
    for (double rotation : {0.0, 0.5, 3.1415926 / 2, 2.0, 3.1415926, 4.4, 5.9}) {
        const double c = std::abs(std::cos(rotation)), s = std::abs(std::sin(rotation));
        QImage canvas(int(std::lround(40 * c + 20 * s)), int(std::lround(40 * s + 20 * c)), QImage::Format_RGB32);
        ASSERT_TRUE(RasterManager::turnPicture(picture, rotation, canvas));
        const QTransform back =
            RasterManager::turnMatrix(rotation, 40, 20, canvas.width(), canvas.height()).inverted();
        int checked = 0;
        for (int y = 0; y < canvas.height(); ++y)
            for (int x = 0; x < canvas.width(); ++x) {
                const QPointF p = back.map(QPointF(x + 0.5, y + 0.5));
                const bool inside = p.x() > 1 && p.x() < 39 && p.y() > 1 && p.y() < 19 &&
                                    std::abs(p.x() - 20) > 1 && std::abs(p.y() - 10) > 1;
                const bool outside = p.x() < -1 || p.x() > 41 || p.y() < -1 || p.y() > 21;
                if (inside) {
                    EXPECT_EQ(canvas.pixel(x, y), picture.pixel(int(p.x()), int(p.y())))
                        << rotation << " at " << x << "," << y;
                    ++checked;
                } else if (outside) {
                    EXPECT_EQ(canvas.pixel(x, y), qRgb(255, 255, 255)) << rotation << " at " << x << "," << y;
                }
            }
        EXPECT_GT(checked, 300) << rotation;
    }
    // A request to stop between bands leaves the turn undone.
    QImage canvas(40, 20, QImage::Format_RGB32);
    EXPECT_FALSE(RasterManager::turnPicture(picture, 0, canvas, [] { return false; }));
}

TEST(RasterManager, TransformPlacesTheCanvasOnTheGridAndReadsOutEastingsAndNorthings) {
    Loaded l;
    // Point 1 at the picture's top-left pixel corner, point 2 at its top-right:
    // 200 pixels to 100 m east.
    l.pick(1, 0, 0);
    l.pick(2, 200, 0);
    l.m.transformAndRedraw({"500000", "6000000", "500100", "6000000"});
    ASSERT_TRUE(l.m.Transformed());
    // Within a tenth of a millimetre: the angles use pi to seven decimals.
    EXPECT_NEAR(l.m.MinEasting(), 500000, 1e-4);
    EXPECT_NEAR(l.m.MaxEasting(), 500100, 1e-4);
    EXPECT_NEAR(l.m.MinNorthing(), 5999950, 1e-4);
    EXPECT_NEAR(l.m.MaxNorthing(), 6000000, 1e-4);
    EXPECT_EQ(l.m.lblH, "Eastings:");
    EXPECT_EQ(l.m.lblV, "Northings:");
    EXPECT_FALSE(l.m.edgeLabelsVisible());
    // The canvas's bottom-left corner reads (MinEasting, MinNorthing), and
    // the read-out grows to the right and upwards.
    const auto& a = l.m.state().image;
    l.m.mouseMove(a.left, a.bottom, false);
    EXPECT_EQ(l.m.lblHorizontal, "500000.");
    EXPECT_EQ(l.m.lblVertical, "5999950.");
    l.m.mouseMove((a.left + a.right) / 2, (a.top + a.bottom) / 2, false);
    EXPECT_EQ(l.m.lblHorizontal, "500050.");
    EXPECT_EQ(l.m.lblVertical, "5999975.");
    // Nothing changed since: Transform and Redraw asks for picks and coordinates.
    l.m.transformAndRedraw({"500000", "6000000", "500100", "6000000"});
    EXPECT_EQ(kvr::test::ui().shown().size(), 1u);
    // A retyped value within 0.001 is no change; one beyond it is.
    l.m.coordinateLeft(0, "500000.0009");
    EXPECT_FALSE(l.m.anyChange());
    l.m.coordinateLeft(0, "500000.0011");
    EXPECT_TRUE(l.m.anyChange());
    l.m.coordinateLeft(0, "letters");
    EXPECT_TRUE(l.m.anyChange());
}

TEST(RasterManager, CancelDuringTheTurnLeavesThePictureAsItWas) {
    Loaded l;
    l.pick(1, 100, 80);
    l.pick(2, 160, 80);
    const QImage picture = l.m.picInvisible().Picture();
    const auto corners = l.m.CornerX();
    int bands = 0;
    l.m.keepTurning = [&] {
        if (++bands == 1) l.m.cancel();
        return true;
    };
    l.m.transformAndRedraw({"1000", "1000", "1000", "2000"});
    EXPECT_FALSE(l.m.Transformed());
    EXPECT_TRUE(l.m.Cancelled());
    EXPECT_TRUE(l.m.controlsEnabled());
    EXPECT_EQ(l.m.picInvisible().Picture(), picture);
    EXPECT_EQ(l.m.CornerX(), corners);
    EXPECT_EQ(kvr::DialogOK, kvr::vbFalse);
}

TEST(RasterManager, OkInRectifyModeTransformsWhenNeededAndLeavesTheResults) {
    Loaded l;
    // Nothing picked or typed: OK does nothing and the window stays.
    EXPECT_FALSE(l.m.ok({"", "", "", ""}));
    EXPECT_EQ(kvr::DialogOK, kvr::vbFalse);
    // Picked and typed, no transform yet: OK transforms, then accepts.
    l.pick(1, 20, 90);
    l.pick(2, 180, 10);
    const Texts texts = {"500010", "6000020", "500090", "6000180"};
    EXPECT_TRUE(l.m.ok(texts));
    EXPECT_TRUE(l.m.Transformed());
    EXPECT_EQ(kvr::DialogOK, kvr::vbTrue);
    EXPECT_EQ(Raster::RasterFileName, l.file);
    EXPECT_DOUBLE_EQ(Raster::RasterEasting2, 500090);
    EXPECT_DOUBLE_EQ(Raster::RasterNorthing2, 6000180);
    EXPECT_NEAR(Raster::RasterImageX1, 20, 1e-4);
    EXPECT_NEAR(Raster::RasterImageY2, 10, 1e-4);
    // The placement the results give: each picked pixel at its coordinates,
    // the centre in the middle of the extents.
    const auto p = raster::placementFromResults(200, 100);
    ASSERT_TRUE(p);
    const auto world = [&](double px, double py) {
        const double dx = (px - 100) * p->width / 200, dy = -(py - 50) * p->height / 100;
        const double c = std::cos(p->rotation), s = std::sin(p->rotation);
        return std::pair(p->x + dx * c - dy * s, p->y + dx * s + dy * c);
    };
    EXPECT_NEAR(world(20, 90).first, 500010, 1e-4);
    EXPECT_NEAR(world(20, 90).second, 6000020, 1e-4);
    EXPECT_NEAR(world(180, 10).first, 500090, 1e-4);
    EXPECT_NEAR(world(180, 10).second, 6000180, 1e-4);
    EXPECT_NEAR(p->x, (Raster::RasterMinEasting + Raster::RasterMaxEasting) / 2, 1e-4);
    EXPECT_NEAR(p->y, (Raster::RasterMinNorthing + Raster::RasterMaxNorthing) / 2, 1e-4);
    EXPECT_NEAR(p->width / p->height, 2, 1e-9);
}

TEST(RasterManager, ATinyPictureZoomsPicksAndTurns) {
    Loaded l(1, 1);
    l.pick(1, 0.1, 0.1);
    l.pick(2, 0.9, 0.9);
    l.m.transformAndRedraw({"0", "0", "10", "-10"});
    EXPECT_TRUE(l.m.Transformed());
    l.m.zoomExtents();
    l.m.mouseDown(100, 100);
    for (int y = 90; y > -2000; y -= 50) l.m.mouseMove(100, y, true);
    EXPECT_GE(l.m.state().view.width(), 0.5);
}

}  // namespace
