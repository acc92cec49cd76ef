// The Raster Manager window as its caller drives it: the raster test host
// sets the picture, shows the window modally, and places what OK leaves.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <cmath>

#include "DialogState.h"
#include "GlobalState.h"
#include "JobSettings.h"
#include "Lib_BrowseChoosers.h"
#include "ModalDriver.h"
#include "Raster.h"
#include "RasterHost.h"
#include "RasterPlacement.h"
#include "TestSupport.h"
#include "frmEditRaster.h"
#include "frmRaster.h"

namespace {

using raster::frmRaster;
using raster_test::RasterHost;

// The sample job's site plan: 300 x 200 pixels at 0.5 m a pixel, its south-west
// corner at (531200, 181400); control stations at the centres of pixels
// (40, 160) and (260, 40).
constexpr double E0 = 531200, N0 = 181400;
// A control station as a picture pixel centre (px, py, y growing downwards) and its world point
// (e, n).
struct Station {
    double px, py, e, n;
};
// From the site plan's scale: e = 531200 + 40.5 * 0.5 = 531220.25 and n = 181400 + (200 - 160.5) *
// 0.5 = 181419.75; station 2 gives 531200 + 130.25 and 181400 + 79.75 the same way.
constexpr Station STN1{40.5, 160.5, 531220.25, 181419.75};
constexpr Station STN2{260.5, 40.5, 531330.25, 181479.75};

// The sample job's site plan, read from the shared samples folder rather than made by the test.
std::string sitePlan() { return (kvr::test::samplesFolder() / "job" / "Raster" / "siteplan.bmp").string(); }

// Sends one mouse event straight to the widget; the button that changed is none for a move and
// left otherwise, while buttons gives those held, so a drag is a move with Qt::LeftButton held.
void mouse(QWidget* w, QEvent::Type type, QPointF at, Qt::MouseButtons buttons) {
    QMouseEvent e(type, at, w->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons,
                  Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
}

// A click on the view at a picture pixel (fractions kept).
void clickPicture(frmRaster* w, double px, double py) {
    // Inverts the view mapping: a picture pixel px lies (px - view.left) / scaleX widget pixels
    // right of where the image starts, so scaleX counts picture pixels per widget pixel.
    const auto& s = w->logic().state();
    const QPointF at(s.image.left + (px - s.view.left) / s.scaleX(), s.image.top + (py - s.view.top) / s.scaleY());
    // The move comes before the press, as with a real pointer, so the window has the point under
    // the pointer before the click.
    mouse(w->picRaster, QEvent::MouseMove, at, Qt::NoButton);
    mouse(w->picRaster, QEvent::MouseButtonPress, at, Qt::LeftButton);
    mouse(w->picRaster, QEvent::MouseButtonRelease, at, Qt::NoButton);
}

// Focus comes first because focusing a coordinate box can itself change the window's mode;
// selectAll makes the typed text replace what the box held.
void type(QLineEdit* box, const QString& text) {
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, text);
}

// Thirty levels per channel of leeway for colours softened where the picture is scaled onto the
// surface.
bool near(QRgb a, QColor b) {
    return std::abs(qRed(a) - b.red()) < 30 && std::abs(qGreen(a) - b.green()) < 30 &&
           std::abs(qBlue(a) - b.blue()) < 30;
}

// True when the pixel at the world point or one next to it has the colour.
bool colourAround(RasterHost& host, double e, double n, QColor colour) {
    // World point to surface pixel; a rounding step can land one pixel off, so the 3 x 3 block
    // around it is searched and valid() skips pixels past the surface edge.
    const QPoint p = host.pixelOf(e, n);
    const QImage& image = host.surface().image();
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (image.valid(p.x() + dx, p.y() + dy) && near(image.pixel(p.x() + dx, p.y() + dy), colour)) return true;
    return false;
}

TEST(RasterManagerWindow, SitePlanGeoreferencedPlacedAndEdited) {
    // 300 x 200 pixels over 150 x 100 world units is 0.5 units a pixel, the site plan's own scale,
    // so the placed plan maps pixel for pixel.
    RasterHost host(300, 200, E0, E0 + 150, N0, N0 + 100);
    // The picture's name is set before the window is built, and the window shows that picture as
    // soon as it exists.
    Raster::RasterOpenFileName = sitePlan();
    frmRaster w;
    ASSERT_FALSE(w.ImageCorrupt());
    EXPECT_EQ(w.windowTitle(), "Raster Manager");
    EXPECT_EQ(w.txtE1->text(), "");
    // The host is the form OK writes into: its hidden boxes and the raster results it later
    // places.
    w.setParent_Form(&host);
    // The callback runs once the window is up modally, inside w.exec() below; exec returns only
    // after cmdOK closes it.
    kvr::test::onModal<frmRaster>([](frmRaster* w) {
        EXPECT_TRUE(w->optRectify->isChecked());
        QTest::mouseClick(w->cmdP1, Qt::LeftButton);
        EXPECT_EQ(w->lblMode->text(), "Selecting Point 1");
        clickPicture(w, STN1.px, STN1.py);
        // Picked points keep their fraction, two decimals, because clickPicture sends fractional
        // positions.
        EXPECT_EQ(w->lblX1->text(), "40.50");
        EXPECT_EQ(w->lblY1->text(), "160.50");
        type(w->txtE1, "531220.25");
        type(w->txtN1, "181419.75");
        QTest::mouseClick(w->cmdP2, Qt::LeftButton);
        clickPicture(w, STN2.px, STN2.py);
        type(w->txtE2, "531330.25");
        type(w->txtN2, "181479.75");
        // Refresh builds the transform from the two pairs; afterwards the read-out labels give
        // world coordinates rather than picture pixels.
        QTest::mouseClick(w->cmdRefresh, Qt::LeftButton);
        EXPECT_TRUE(w->logic().Transformed());
        EXPECT_EQ(w->lblH->text(), "Eastings:");
        EXPECT_FALSE(w->lblLeft->isVisible());
        // The read-out over station 1 gives its coordinates.
        const auto& s = w->logic().state();
        // One factor serves both axes here, where clickPicture uses each axis's own.
        const double k = s.scaleX();
        const QPointF at(s.image.left + (STN1.px - s.view.left) / k, s.image.top + (STN1.py - s.view.top) / k);
        mouse(w->picRaster, QEvent::MouseMove, at, Qt::NoButton);
        // 0.01 world units is a fiftieth of a picture pixel.
        EXPECT_NEAR(w->lblHorizontal->text().toDouble(), STN1.e, 0.01);
        EXPECT_NEAR(w->lblVertical->text().toDouble(), STN1.n, 0.01);
        QTest::mouseClick(w->cmdOK, Qt::LeftButton);
    });
    w.exec();
    EXPECT_FALSE(w.isVisible());
    // OK leaves the answer in the shared DialogOK, not in the window.
    ASSERT_EQ(kvr::DialogOK, kvr::vbTrue);
    EXPECT_EQ(Raster::RasterFileName, sitePlan());
    // The stations fix pixel 0 at E0 and the 200-pixel height at 200 * 0.5 = 100 units above N0.
    EXPECT_NEAR(Raster::RasterMinEasting, E0, 1e-3);
    EXPECT_NEAR(Raster::RasterMaxNorthing, N0 + 100, 1e-3);
    // OK put the turned picture into the hidden box of the first free slot.
    ASSERT_GE(host.picEditObsInvisible().size(), 2u);
    EXPECT_EQ(host.picEditObsInvisible()[1]->Picture().size(), QSize(300, 200));

    // The host places the picture where the results put it and draws it.
    const int index = host.placeRectified("Site plan");
    ASSERT_EQ(index, 1);
    raster::KVRImage& plan = host.image(index);
    // XPosition and YPosition are the image centre: half of 150 and of 100.
    EXPECT_NEAR(plan.XPosition(), E0 + 75, 1e-3);
    EXPECT_NEAR(plan.YPosition(), N0 + 50, 1e-3);
    EXPECT_NEAR(plan.DisplayWidth(), 150, 1e-3);
    EXPECT_NEAR(plan.DisplayHeight(), 100, 1e-3);
    host.redraw();
    // The sample plan is red at both stations, so red found there shows the plan is drawn where
    // the transform put it.
    EXPECT_TRUE(colourAround(host, STN1.e, STN1.n, QColor(255, 0, 0)));
    EXPECT_TRUE(colourAround(host, STN2.e, STN2.n, QColor(255, 0, 0)));
    // The 0.2 offsets keep the probe off pixel boundaries.
    EXPECT_TRUE(near(host.surface().image().pixel(host.pixelOf(E0 + 75.2, N0 + 50.2)), QColor(96, 96, 96)));
    EXPECT_TRUE(near(host.surface().image().pixel(host.pixelOf(E0 + 100.2, N0 + 80.2)), QColor(110, 170, 80)));

    // The Edit Raster Image window halves its width (the height follows the
    // file's proportion); Cancel puts it back.
    raster::frmEditRaster edit;
    edit.setImageIndex(int16_t(index));
    // The window repaints the host through this callback each time it changes an image.
    edit.Redrawn = [&host] { host.update(); };
    kvr::test::onModal<raster::frmEditRaster>([](raster::frmEditRaster* e) {
        // Delayed so the checks run after the window has filled its boxes from the image.
        QTimer::singleShot(50, e, [e] {
            EXPECT_EQ(e->txtDisplayWidth->text(), "150.000");
            e->txtDisplayWidth->selectAll();
            QTest::keyClicks(e->txtDisplayWidth, "75");
            QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
            // Leaving the box commits the width; typing alone changes no image.
            QCoreApplication::sendEvent(e->txtDisplayWidth, &out);
            EXPECT_NEAR(Raster::RasterImages[1]->DisplayWidth(), 75, 1e-9);
            // The height follows the file's 200 / 300 proportion: 75 * 2 / 3 = 50.
            EXPECT_NEAR(Raster::RasterImages[1]->DisplayHeight(), 50, 1e-9);
            QTest::mouseClick(e->cmdCancel, Qt::LeftButton);
        });
    });
    edit.exec();
    EXPECT_FALSE(edit.OK());
    EXPECT_TRUE(edit.ChangesMade());
    // Cancel restores size and centre, though ChangesMade stays true so the owner redraws.
    EXPECT_NEAR(plan.DisplayWidth(), 150, 1e-3);
    EXPECT_NEAR(plan.DisplayHeight(), 100, 1e-3);
    EXPECT_NEAR(plan.XPosition(), E0 + 75, 1e-3);
    host.redraw();
    EXPECT_TRUE(colourAround(host, STN2.e, STN2.n, QColor(255, 0, 0)));
    EXPECT_TRUE(kvr::test::ui().shown().empty());
}

// Every way of leaving except Enter cancels: DialogOK false and no file name taken.
TEST(RasterManagerWindow, EscapeCancelsEnterAcceptsAndTheTitleBarCloseCancels) {
    kvr::test::TempDir dir;
    const std::string picture = raster_test::quadrantPicture((dir / "q.png").string(), 40, 20);
    struct Case {
        const char* name;
        std::function<void(frmRaster*)> act;
        int16_t dialogOK;
    } cases[] = {
        {"Escape", [](frmRaster* w) { QTest::keyClick(w, Qt::Key_Escape); }, kvr::vbFalse},
        {"Cancel", [](frmRaster* w) { QTest::mouseClick(w->cmdCancel, Qt::LeftButton); }, kvr::vbFalse},
        {"close", [](frmRaster* w) { w->close(); }, kvr::vbFalse},
        {"Enter in Select On Screen",
         [](frmRaster* w) {
             // Select On Screen disables the point buttons and boxes, yet Enter still accepts.
             w->optSelectOnScreen->setChecked(true);
             EXPECT_FALSE(w->cmdP1->isEnabled());
             EXPECT_FALSE(w->txtE1->isEnabled());
             QTest::keyClick(w, Qt::Key_Return);
         },
         kvr::vbTrue},
    };
    for (const Case& c : cases) {
        // Cleared each case so DialogOK and RasterFileName from the case before cannot pass this
        // one.
        Raster::resetState();
        Raster::RasterOpenFileName = picture;
        frmRaster w;
        kvr::test::onModal<frmRaster>(c.act);
        w.exec();
        EXPECT_FALSE(w.isVisible()) << c.name;
        EXPECT_EQ(kvr::DialogOK, c.dialogOK) << c.name;
        EXPECT_EQ(Raster::RasterFileName, c.dialogOK ? picture : "") << c.name;
    }
}

TEST(RasterManagerWindow, FileOpenAsksTheProgramsChooserInTheJobFolder) {
    kvr::test::TempDir dir;
    const std::string first = raster_test::quadrantPicture((dir / "first.png").string(), 40, 20);
    const std::string second = raster_test::quadrantPicture((dir / "second.png").string(), 20, 40);
    // Bytes that are no picture, to make loading fail.
    kvr::test::writeBytes(dir / "broken.jpg", "no picture");
    kvr::JobFolder = dir.str();
    std::vector<Lib_Browse::FileChooserRequest> asked;
    std::string answer;
    // The program's chooser is replaced: each request is kept and answer is returned as it stands
    // when called.
    Lib_Browse::setFileChooser([&](const Lib_Browse::FileChooserRequest& r) {
        asked.push_back(r);
        return answer;
    });
    Raster::RasterOpenFileName = first;
    frmRaster w;
    w.show();
    // Cancelled: the picture stays.
    w.mnuFileOpen->trigger();
    ASSERT_EQ(asked.size(), 1u);
    // The filter gets a trailing "|" and the folder is the job folder with a trailing slash.
    EXPECT_EQ(asked[0].filter, std::string(frmRaster::OpenFilter) + "|");
    EXPECT_EQ(asked[0].folder, dir.str() + "/");
    // lblRight holds the picture's right edge, its width of 40 pixels while nothing is zoomed.
    EXPECT_EQ(w.lblRight->text(), "40");
    // A file that does not load: its message, and the shown picture and name stay.
    answer = (dir / "broken.jpg").string();
    w.mnuFileOpen->trigger();
    ASSERT_EQ(kvr::test::ui().shown().size(), 1u);
    EXPECT_EQ(kvr::test::ui().shown()[0].title, "Invalid Picture");
    EXPECT_EQ(Raster::RasterOpenFileName, first);
    EXPECT_EQ(w.lblRight->text(), "40");
    // Another picture: shown, boxes emptied, points cleared.
    w.txtE1->setText("5");
    answer = second;
    w.mnuFileOpen->trigger();
    EXPECT_EQ(Raster::RasterOpenFileName, second);
    EXPECT_EQ(w.lblRight->text(), "20");
    EXPECT_EQ(w.lblBottom->text(), "40");
    EXPECT_EQ(w.txtE1->text(), "");
    EXPECT_EQ(w.lblX1->text(), "No point selected");
    w.hide();
}

// The thumbnail box takes the picture's 2 : 1 shape: 154 x 77 for 200 x 100.
TEST(RasterManagerWindow, ZoomButtonsAndTheViewDrawTheThumbnailBox) {
    kvr::test::TempDir dir;
    Raster::RasterOpenFileName = raster_test::quadrantPicture((dir / "q.png").string(), 200, 100);
    frmRaster w;
    w.show();
    EXPECT_EQ(w.picSmall->size(), QSize(154, 77));
    QTest::mouseClick(w.cmdZoom, Qt::LeftButton);
    EXPECT_EQ(w.lblMode->text(), "Zoom");
    // A zoom drag: press, moves with the left button held, release at the far corner.
    mouse(w.picRaster, QEvent::MouseButtonPress, QPointF(100, 150), Qt::LeftButton);
    mouse(w.picRaster, QEvent::MouseMove, QPointF(150, 160), Qt::LeftButton);
    mouse(w.picRaster, QEvent::MouseMove, QPointF(200, 170), Qt::LeftButton);
    mouse(w.picRaster, QEvent::MouseButtonRelease, QPointF(200, 170), Qt::NoButton);
    EXPECT_EQ(w.lblLeft->text(), "52");
    EXPECT_EQ(w.lblRight->text(), "105");
    // The thumbnail shows the box of the view window only.
    const QImage thumb = w.picSmall->pixmap().toImage();
    // In thumbnail pixels the view spans 52 * 154 / 200 ≈ 40 to 105 * 154 / 200 ≈ 81, so x = 60
    // lies inside it.
    EXPECT_EQ(thumb.pixel(5, 5), qRgb(255, 0, 0));
    EXPECT_EQ(thumb.pixel(60, 20), qRgb(0, 255, 255));
    QTest::mouseClick(w.cmdZoomExtents, Qt::LeftButton);
    EXPECT_EQ(w.lblLeft->text(), "0");
    EXPECT_EQ(w.lblRight->text(), "200");
    QTest::mouseClick(w.cmdPan, Qt::LeftButton);
    EXPECT_EQ(w.lblMode->text(), "Pan");
    QTest::mouseClick(w.cmdDragZoom, Qt::LeftButton);
    EXPECT_EQ(w.lblMode->text(), "Zoom");
    // Picking shows the cross over the view.
    QTest::mouseClick(w.cmdP2, Qt::LeftButton);
    mouse(w.picRaster, QEvent::MouseMove, QPointF(10, 10), Qt::NoButton);
    EXPECT_EQ(w.picRaster->cursor().shape(), Qt::CrossCursor);
    EXPECT_EQ(w.lblMode->text(), "Selecting Point 2");
    // The window must be active for the focus change to arrive; focusing txtE1 switches picking to
    // point 1.
    QApplication::setActiveWindow(&w);
    w.txtE1->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(w.lblMode->text(), "Selecting Point 1");
    w.hide();
}

TEST(RasterManagerWindow, CancelStopsARunningTransform) {
    kvr::test::TempDir dir;
    Raster::RasterOpenFileName = raster_test::quadrantPicture((dir / "q.png").string(), 200, 100);
    frmRaster w;
    kvr::test::onModal<frmRaster>([](frmRaster* w) {
        w->logic().pickPoint1();
        clickPicture(w, 20, 80);
        w->logic().pickPoint2();
        clickPicture(w, 180, 80);
        // Pixels (20, 80) and (180, 80) lie on a level line but are given points due north of each
        // other, so the transform must turn the picture by a quarter turn, long enough to cancel.
        w->txtE1->setText("0"), w->txtN1->setText("0"), w->txtE2->setText("0"), w->txtN2->setText("100");
        // Cancel is pressed while the picture turns.
        QTimer::singleShot(0, w, [w] {
            EXPECT_FALSE(w->cmdOK->isEnabled());
            EXPECT_FALSE(w->picRaster->isEnabled());
            EXPECT_TRUE(w->cmdCancel->isEnabled());
            QTest::mouseClick(w->cmdCancel, Qt::LeftButton);
        });
        QTest::mouseClick(w->cmdRefresh, Qt::LeftButton);
        EXPECT_FALSE(w->logic().Transformed());
        // The cancelled turn leaves the hidden picture at its unturned 200 x 100.
        EXPECT_EQ(w->logic().picInvisible().Picture().size(), QSize(200, 100));
    });
    w.exec();
    EXPECT_FALSE(w.isVisible());
    // Cancelling during the turn also closes the window as a cancel.
    EXPECT_EQ(kvr::DialogOK, kvr::vbFalse);
}

TEST(RasterManagerWindow, ReRectifyingUpdatesTheCurrentImageAndTakesNoNewSlot) {
    kvr::test::TempDir dir;
    const std::string picture = raster_test::quadrantPicture((dir / "q.png").string(), 80, 40);
    RasterHost host(240, 180, E0, E0 + 240, N0, N0 + 180);
    const int a = host.place("A", picture, E0 + 70, N0 + 110, 80, 40, 0.3);
    ASSERT_EQ(a, 1);
    // Both the host and the shared CurrentRasterImage name image a, the one the editing window
    // re-rectifies.
    host.current = a;
    Raster::CurrentRasterImage = &host.image(a);
    host.redraw();
    const raster::Placement before = raster::placementOf(host.image(a));
    // The caller moves the image a little, then re-rectifies it: picks and
    // coordinates come from the image itself.
    Raster::RasterOpenFileName = picture;
    frmRaster w;
    w.setParent_Form(&host);
    w.setEdittingKVRImage(true);
    kvr::test::onModal<frmRaster>([](frmRaster* w) {
        QTimer::singleShot(50, w, [w] {
            EXPECT_TRUE(w->logic().Transformed());
            // Point 1's easting is filled from the image: E0 + 70, the easting it was placed at,
            // to three decimals.
            EXPECT_EQ(w->txtE1->text(), "531270.000");
            EXPECT_TRUE(w->logic().EdittingKVRImage());
            QTest::mouseClick(w->cmdOK, Qt::LeftButton);
        });
    });
    w.exec();
    ASSERT_EQ(kvr::DialogOK, kvr::vbTrue);
    // OK clears the editing flag, so the next use of the window is a fresh rectify.
    EXPECT_FALSE(w.logic().EdittingKVRImage());
    // No new slot or hidden box: the turned picture went to the image's own box.
    EXPECT_EQ(Raster::RasterImages.size(), 2u);
    EXPECT_EQ(host.picEditObsInvisible().size(), 2u);
    EXPECT_FALSE(host.image(a).InvisiblePictureBox()->Picture().isNull());
    // Rectifying from the image's own points gives back its placement, within 2e-3 units and 1e-4
    // radians.
    ASSERT_TRUE(host.applyRectified(a));
    const raster::Placement after = raster::placementOf(host.image(a));
    EXPECT_NEAR(after.x, before.x, 2e-3);
    EXPECT_NEAR(after.y, before.y, 2e-3);
    EXPECT_NEAR(after.width, before.width, 2e-3);
    EXPECT_NEAR(after.height, before.height, 2e-3);
    EXPECT_NEAR(after.rotation, before.rotation, 1e-4);
}

}  // namespace
