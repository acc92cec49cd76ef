// The snapshot and section of the boundary dialog, checked through the
// pictures' scales and the read-out texts.
#include <gtest/gtest.h>

#include <QAction>
#include <QMouseEvent>
#include <cmath>

#include "BoundaryTestSupport.h"
#include "BoundaryViews.h"
#include "DtmExtendOptsDlg.h"
#include "RtNumber.h"
#include "SpreadGrid.h"

namespace {

using kvr::test::SquareNet;
using kvr::volumes::BoundaryViews;
using Mode = BoundaryViews::Mode;

struct Win {
    double left, right, bottom, top;
};
Win windowOf(kvr::plan::PictureBox& p) {
    return {p.ScaleLeft(), p.ScaleLeft() + p.ScaleWidth(), p.ScaleTop() + p.ScaleHeight(), p.ScaleTop()};
}
// The picture shows the box with a margin of 1 m at equal scales.
void expectShows(kvr::plan::PictureBox& p, double x1, double x2, double y1, double y2) {
    const Win w = windowOf(p);
    EXPECT_LE(w.left, x1 - 1 + 1e-9);
    EXPECT_GE(w.right, x2 + 1 - 1e-9);
    EXPECT_LE(w.bottom, y1 - 1 + 1e-9);
    EXPECT_GE(w.top, y2 + 1 - 1e-9);
    // One axis is tight.
    const bool tightX = std::fabs(w.left - (x1 - 1)) < 1e-6 && std::fabs(w.right - (x2 + 1)) < 1e-6;
    const bool tightY = std::fabs(w.bottom - (y1 - 1)) < 1e-6 && std::fabs(w.top - (y2 + 1)) < 1e-6;
    EXPECT_TRUE(tightX || tightY);
    EXPECT_NEAR(p.ScaleWidth() / p.ClientWidth(), -p.ScaleHeight() / p.ClientHeight(), 1e-9);
}

struct Views {
    SquareNet net;
    BoundaryViews v{400, 120, 380, 45};
    void handIn(double tx, double ty, double tz, double x2, double y2, double x3, double y3) {
        v.PassInModel(net.X, net.Y, net.z, net.numcoords, net.tri, net.adj, net.Con, net.NumTris, tx, ty, tz, x2, y2,
                      x3, y3, 0x00FF00);
    }
};

TEST(BoundaryViews, InitialViewAndModelExtent) {
    Views s;
    s.handIn(5, -5, 12, 0, -8, 10, -8);
    double x1, y1, x2, y2;
    s.v.calcViewExtent(x1, y1, x2, y2);
    // Box 0..10 by -8..-5, middle (5, -6.5): widened by 0 across and 1.5 up and down.
    EXPECT_EQ(x1, 0);
    EXPECT_EQ(x2, 10);
    EXPECT_EQ(y1, -9.5);
    EXPECT_EQ(y2, -3.5);
    expectShows(s.v.snapShot(), 0, 10, -9.5, -3.5);
    EXPECT_EQ(s.v.minX, 0);
    EXPECT_EQ(s.v.maxY, 10);
    // A point and corners that coincide: the whole model.
    s.handIn(5, -5, 12, 5, -5, 5, -5);
    expectShows(s.v.snapShot(), 0, 10, 0, 10);
    s.v.zoomAll();
    expectShows(s.v.snapShot(), 0, 10, 0, 10);
}

TEST(BoundaryViews, SectionScale) {
    Views s;
    // Boundary point (5, 0) at level 15: d = 5, h = 3.
    s.handIn(5, -5, 12, 0, -8, 10, -8);
    kvr::plan::PictureBox& p = s.v.sectionPic();
    EXPECT_NEAR(p.ScaleWidth(), 5.2625, 1e-12);
    EXPECT_NEAR(p.ScaleHeight(), -6.315, 1e-12);
    EXPECT_NEAR(p.ScaleTop(), 18.1575, 1e-12);
    EXPECT_EQ(p.ScaleLeft(), 0);
    // The point at the boundary's level: the height keeps its scale.
    s.handIn(5, -10, 15, 0, -8, 10, -8);
    EXPECT_NEAR(p.ScaleWidth(), 10.525, 1e-12);
    EXPECT_NEAR(p.ScaleHeight(), -6.315, 1e-12);
    EXPECT_NEAR(p.ScaleTop(), 15, 1e-12);
    // On the boundary (d = 0): the width keeps its scale.
    s.handIn(5, 0, 11, 0, -8, 10, -8);
    EXPECT_NEAR(p.ScaleWidth(), 10.525, 1e-12);
    EXPECT_NEAR(p.ScaleHeight(), -2 * 4.21, 1e-12);
}

TEST(BoundaryViews, WindowZoomAndItsPick) {
    Views s;
    s.handIn(5, -5, 12, 0, -8, 10, -8);
    EXPECT_EQ(s.v.press(Mode::Window, 2, 2), 0);
    EXPECT_FALSE(s.v.release(Mode::Window, 2, 2));
    EXPECT_TRUE(s.v.windowArmed);
    s.v.move(Mode::Window, false, 6, 5);
    EXPECT_EQ(s.v.bandX, 6);
    // The second press also picks the nearest point (1 at the origin).
    EXPECT_EQ(s.v.press(Mode::Window, 1, 1), 1);
    EXPECT_TRUE(s.v.release(Mode::Window, 8, 4));
    EXPECT_FALSE(s.v.windowArmed);
    expectShows(s.v.snapShot(), 2, 8, 2, 4);
    // Corners under 0.001 apart: the whole model.
    s.v.press(Mode::Window, 3, 3);
    s.v.release(Mode::Window, 3, 3);
    s.v.press(Mode::Window, 3, 3);
    s.v.release(Mode::Window, 3.0005, 3);
    expectShows(s.v.snapShot(), 0, 10, 0, 10);
}

TEST(BoundaryViews, RealTimeZoomAndPanSkipTwoMovesAfterEachStep) {
    Views s;
    s.handIn(5, -5, 12, 0, -8, 10, -8);
    kvr::plan::PictureBox& p = s.v.snapShot();
    const Win before = windowOf(p);
    const double cx = (before.left + before.right) / 2;
    s.v.press(Mode::Realtime, 5, -6);
    s.v.move(Mode::Realtime, true, 5, -5);  // up: zoom in, a step
    const Win in = windowOf(p);
    // The window 0.9 of the visible one about its centre, then fitted with 1 m.
    EXPECT_NEAR((in.left + in.right) / 2, cx, 1e-9);
    EXPECT_NEAR(in.right - in.left, 0.9 * (before.right - before.left), 1e-9);
    EXPECT_NEAR(in.top - in.bottom, 0.9 * (before.top - before.bottom), 1e-9);
    s.v.move(Mode::Realtime, true, 5, -4);  // skipped
    s.v.move(Mode::Realtime, true, 5, -3);  // skipped
    EXPECT_EQ(windowOf(p).left, in.left);
    s.v.move(Mode::Realtime, true, 5, -4);  // down: zoom out
    EXPECT_NEAR(windowOf(p).right - windowOf(p).left, 1.1 * (in.right - in.left), 1e-9);
    // Pan: the shared count is at 2; the third move steps by anchor - pointer.
    s.v.press(Mode::Pan, 5, -6);
    s.v.move(Mode::Pan, true, 4, -6);
    s.v.move(Mode::Pan, true, 4, -6);
    const Win beforePan = windowOf(p);
    s.v.move(Mode::Pan, true, 3, -6);
    const Win panned = windowOf(p);
    EXPECT_NEAR(panned.left, beforePan.left + 2, 1e-9);
    EXPECT_NEAR(panned.right, beforePan.right + 2, 1e-9);
    EXPECT_NEAR(panned.top, beforePan.top, 1e-9);
    EXPECT_EQ(s.v.anchorX, 5);
}

TEST(BoundaryViews, ReadOuts) {
    Views s;
    s.net.Con[2] = 0;
    s.handIn(5, -5, 12, 0, -8, 10, -8);
    s.v.move(Mode::None, false, 7.25, 2.5);
    EXPECT_EQ(s.v.xText(), "7.25");
    EXPECT_EQ(s.v.yText(), "2.5");
    EXPECT_EQ(s.v.zText(), "19.75");  // z = 10 + x + y on triangle 1
    s.v.move(Mode::None, false, 20, 20);
    EXPECT_EQ(s.v.zText(), "n/a");
    s.v.move(Mode::None, false, 2, 8);  // triangle 2, out of use
    EXPECT_EQ(s.v.zText(), "-999");
}

TEST(BoundaryViews, AClickWithNoModePicksTheGridRow) {
    SquareNet net;
    DtmExtendOptsDlg d;
    d.PassInModel(net.X, net.Y, net.z, net.numcoords, net.tri, net.adj, net.Con, net.NumTris, 5, -5, 12, 0, -8, 10,
                  -8, 0x00FF00);
    ASSERT_EQ(d.grid->MaxRows(), 4);
    EXPECT_EQ(d.grid->Text(3, 2), "20");
    const QPointF pixel = QPointF(d.views().snapShot().toPixelX(9), d.views().snapShot().toPixelY(1));
    QMouseEvent press(QEvent::MouseButtonPress, pixel, d.SnapShot->mapToGlobal(pixel), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(d.SnapShot, &press);
    EXPECT_TRUE(d.grid->isRowSelected(2));
    EXPECT_EQ(d.grid->ActiveRow(), 2);
    // The toolbar group lets none be down.
    d.windowButton->trigger();
    EXPECT_EQ(d.mode(), BoundaryViews::Mode::Window);
    d.windowButton->trigger();
    EXPECT_EQ(d.mode(), BoundaryViews::Mode::None);
}

}  // namespace
