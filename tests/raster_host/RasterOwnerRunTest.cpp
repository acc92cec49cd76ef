// One run as a plan view owner would run it, through the host window's
// pointer events: two pictures placed, one dragged, resized and turned, the
// other removed, everything redrawn and printed.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMouseEvent>
#include <cmath>

#include "KVRImage.h"
#include "PlanTestSupport.h"
#include "Raster.h"
#include "RasterHost.h"
#include "TestSupport.h"

namespace {

using raster_test::RasterHost;
constexpr double E0 = 500000, N0 = 6000000;

void send(RasterHost& host, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons) {
    QMouseEvent e(type, QPointF(at), host.mapToGlobal(QPointF(at)), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(&host, &e);
}

// Hovers, presses at `from`, drags to `to` in steps and lets go.
void drag(RasterHost& host, QPoint from, QPoint to, Qt::MouseButton button) {
    send(host, QEvent::MouseMove, from, Qt::NoButton, Qt::NoButton);
    send(host, QEvent::MouseButtonPress, from, button, button);
    for (int step = 1; step <= 5; ++step)
        send(host, QEvent::MouseMove, from + (to - from) * step / 5, Qt::NoButton, button);
    send(host, QEvent::MouseButtonRelease, to, button, Qt::NoButton);
}

TEST(RasterOwnerRun, PlaceDragResizeTurnRemoveRedrawAndPrint) {
    kvr::test::TempDir dir;
    const std::string picture = raster_test::quadrantPicture((dir / "q.png").string(), 80, 40);
    RasterHost host(240, 180, E0, E0 + 240, N0, N0 + 180);
    const int a = host.place("A", picture, E0 + 70, N0 + 110, 80, 40, 0);
    const int b = host.place("B", picture, E0 + 170, N0 + 50, 60, 30, 0.4);
    ASSERT_EQ(a, 1);
    ASSERT_EQ(b, 2);
    host.current = a;
    host.redraw();

    // Move A by its body, 20 pixels right and 10 down.
    drag(host, host.pixelOf(E0 + 80, N0 + 115), host.pixelOf(E0 + 100, N0 + 105), Qt::LeftButton);
    EXPECT_NEAR(host.image(a).XPosition(), E0 + 90, 1e-6);
    EXPECT_NEAR(host.image(a).YPosition(), N0 + 100, 1e-6);
    // Resize from its bottom-right corner, 16 pixels out along its x axis.
    const auto corner = host.image(a).handleCentre(8);
    const QPoint c8 = host.pixelOf(corner[0], corner[1]);
    drag(host, c8, c8 + QPoint(16, 0), Qt::LeftButton);
    EXPECT_NEAR(host.image(a).DisplayWidth(), 96, 1e-6);
    EXPECT_NEAR(host.image(a).DisplayHeight(), 48, 1e-6);
    // Turn it a quarter turn with the right button, about its centre.
    const QPoint centre = host.pixelOf(host.image(a).XPosition(), host.image(a).YPosition());
    drag(host, centre + QPoint(20, 0), centre + QPoint(0, -20), Qt::RightButton);
    EXPECT_NEAR(host.image(a).Rotation(), 3.14159265358979 / 2, 1e-9);
    // Remove B and redraw.
    host.removeImage(b);
    host.redraw();
    EXPECT_EQ(Raster::RasterImages[size_t(b)], nullptr);

    // The reference: A alone drawn afresh at its final placement, with its handles.
    RasterHost reference(240, 180, E0, E0 + 240, N0, N0 + 180);
    raster::KVRImage& done = host.image(a);
    raster::KVRImage fresh;
    fresh.Setup(true, "A", picture, done.XPosition(), done.YPosition(), &reference.surface(), done.DisplayWidth(),
                done.DisplayHeight(), done.Rotation());
    fresh.Draw(1, 1e9, 1e9);
    fresh.handleCentre(0);
    fresh.DrawHandles();
    EXPECT_EQ(host.surface().image(), reference.surface().image());

    // Printed on a plan page: A's red quadrant turned to the south-west.
    PlanDrawContext.planScale = 36;
    PlanDrawContext.planOriginX = E0;
    PlanDrawContext.planOriginY = N0 + 180;
    const auto printed = kvr::plan::test::printToPdf(
        [&] {
            int16_t saveIndex = 1;
            raster::RasterPictureBox* hidden = nullptr;
            host.image(a).PrintMe(0, E0, N0, E0, N0, E0 + 240, N0 + 180, saveIndex, hidden);
        },
        72);
    ASSERT_FALSE(printed.page.isNull());
    const auto boxOf = [&](auto test) {
        QRect box;
        for (int y = 0; y < printed.page.height(); ++y)
            for (int x = 0; x < printed.page.width(); ++x)
                if (test(printed.page.pixel(x, y))) box |= QRect(x, y, 1, 1);
        return box;
    };
    const QRect red = boxOf([](QRgb c) { return qRed(c) > 200 && qGreen(c) < 60 && qBlue(c) < 60; });
    const QRect green = boxOf([](QRgb c) { return qGreen(c) > 200 && qRed(c) < 60 && qBlue(c) < 60; });
    ASSERT_FALSE(red.isEmpty());
    ASSERT_FALSE(green.isEmpty());
    EXPECT_GT(red.center().y(), green.center().y());
    EXPECT_TRUE(kvr::test::ui().shown().empty());
}

}  // namespace
