// The Raster Manager's view arithmetic: fitting, the zoom selection, zoom by
// dragging, pan, and the invariant that ties the view window, the image area
// and the virtual rectangle together.
#include <gtest/gtest.h>

#include "RasterViewState.h"
#include "TestSupport.h"

namespace {

using raster::RasterViewState;
using raster::ViewRect;
using AreaZoom = RasterViewState::AreaZoom;
using ZoomStep = RasterViewState::ZoomStep;

void expectRect(const ViewRect& got, const ViewRect& want, const std::string& what) {
    EXPECT_NEAR(got.left, want.left, 1e-9) << what;
    EXPECT_NEAR(got.top, want.top, 1e-9) << what;
    EXPECT_NEAR(got.right, want.right, 1e-9) << what;
    EXPECT_NEAR(got.bottom, want.bottom, 1e-9) << what;
}

// A view of 381 x 381 over a picture of w x h, fitted.
RasterViewState fitted(double w, double h) {
    RasterViewState s;
    s.setViewSize(381, 381);
    s.setPictureSize(w, h);
    s.showWhole();
    return s;
}

// Every view point maps to the picture pixel that the virtual rectangle puts
// there, wherever the image area shows it.
void expectInvariant(const RasterViewState& s, const std::string& what) {
    const ViewRect& v = s.virtualRect;
    for (double x = s.image.left; x <= s.image.right; x += s.image.width() / 7)
        EXPECT_NEAR(s.pictureX(x), (x - v.left) * s.pictureWidth / v.width(), 1e-6) << what << " x " << x;
    for (double y = s.image.top; y <= s.image.bottom; y += s.image.height() / 7)
        EXPECT_NEAR(s.pictureY(y), (y - v.top) * s.pictureHeight / v.height(), 1e-6) << what << " y " << y;
}

TEST(RasterViewState, FitsThePictureCentredInTheBox) {
    struct Case {
        const char* name;
        double w, h;
        ViewRect want;
    } cases[] = {
        {"same shape fills the view", 100, 100, {0, 0, 381, 381}},
        {"tall picture centred across", 50, 100, {95.25, 0, 285.75, 381}},
        {"wide picture centred down", 200, 100, {0, 95.25, 381, 285.75}},
        {"one pixel", 1, 1, {0, 0, 381, 381}},
        {"ten thousand by eight thousand", 10000, 8000, {0, 38.1, 381, 342.9}},
    };
    for (const Case& c : cases) {
        const RasterViewState s = fitted(c.w, c.h);
        expectRect(s.image, c.want, c.name);
        expectRect(s.virtualRect, c.want, c.name);
        expectRect(s.view, {0, 0, c.w, c.h}, c.name);
        expectInvariant(s, c.name);
    }
}

TEST(RasterViewState, ZoomSelectionIsOrderedClampedShapedAndShiftedInside) {
    // A 200 x 100 picture: the image area is (0, 95.25)-(381, 285.75).
    struct Case {
        const char* name;
        double x1, y1, x2, y2;
        AreaZoom want;
        ViewRect selection;  // view pixels, when Selection
    } cases[] = {
        {"flat drag heightened about its centre", 100, 150, 200, 170, AreaZoom::Selection, {100, 110, 200, 210}},
        {"dragged from bottom-right to top-left", 200, 170, 100, 150, AreaZoom::Selection, {100, 110, 200, 210}},
        {"shifted up from the bottom edge", 100, 250, 200, 270, AreaZoom::Selection, {100, 185.75, 200, 285.75}},
        {"clamped to the image, then widened and shifted right", -50, 50, 100, 200, AreaZoom::Selection,
         {0, 95.25, 104.75, 200}},
        {"covering the whole image area", -10, -10, 400, 400, AreaZoom::Extents, {}},
        {"a click without moving", 100, 150, 100, 150, AreaZoom::Nothing, {}},
        {"wholly on the grey area", 10, 10, 50, 50, AreaZoom::Nothing, {}},
    };
    for (const Case& c : cases) {
        RasterViewState s = fitted(200, 100);
        s.dragZoom = false;
        s.press(c.x1, c.y1);
        EXPECT_EQ(s.releaseArea(c.x2, c.y2), c.want) << c.name;
        EXPECT_FALSE(s.buttonDown) << c.name;
        if (c.want == AreaZoom::Selection) expectRect(s.selection, c.selection, c.name);
        EXPECT_EQ(s.selectionWhole, c.want == AreaZoom::Extents) << c.name;
    }
}

TEST(RasterViewState, ZoomToSelectionShowsTheSelectedPixelsOverTheWholeView) {
    RasterViewState s = fitted(200, 100);
    s.dragZoom = false;
    s.press(100, 110);
    ASSERT_EQ(s.releaseArea(200, 210), AreaZoom::Selection);
    s.zoomToSelection();
    const double k = 200.0 / 381;
    expectRect(s.view, {100 * k, (110 - 95.25) * k, 200 * k, (210 - 95.25) * k}, "view window");
    expectRect(s.image, {0, 0, 381, 381}, "image area");
    expectInvariant(s, "after zoom by area");
    // Zooming again inside the zoomed view keeps the same invariant.
    s.press(0, 0);
    ASSERT_EQ(s.releaseArea(100, 100), AreaZoom::Selection);
    s.zoomToSelection();
    expectInvariant(s, "after a second zoom by area");
    EXPECT_NEAR(s.view.width(), 100 * k * 100 / 381, 1e-9);
}

TEST(RasterViewState, DragZoomStepsAreRelativeAndLimited) {
    // Dragging up zooms in about the image area's centre.
    RasterViewState s = fitted(100, 100);
    s.press(190, 200);
    ZoomStep step{};
    ASSERT_TRUE(s.dragZoomMove(200 - 38.1, step));
    EXPECT_EQ(step, ZoomStep::Zoomed);
    EXPECT_NEAR(s.zoomFactor, 1.1, 1e-12);
    EXPECT_NEAR(s.view.width(), 100 / 1.1, 1e-9);
    EXPECT_NEAR((s.view.left + s.view.right) / 2, 50, 1e-9);
    expectInvariant(s, "after zooming in");
    // The same y again does nothing.
    EXPECT_FALSE(s.dragZoomMove(200 - 38.1, step));

    // Zooming in further and further ends with CannotZoom once, and the drag ends.
    int steps = 0;
    double y = 200 - 38.1;
    do {
        y -= 38.1;
        ASSERT_TRUE(s.dragZoomMove(y, step));
        ++steps;
    } while (step == ZoomStep::Zoomed && steps < 200);
    EXPECT_EQ(step, ZoomStep::CannotZoom);
    EXPECT_FALSE(s.buttonDown);
    EXPECT_GE(s.view.width(), 0.5);

    // Dragging down zooms out until the picture would be narrower than a
    // tenth of the view; further steps are dropped and change nothing.
    RasterViewState out = fitted(100, 100);
    out.press(190, 10);
    double down = 10;
    do {
        down += 38.1;
        ASSERT_TRUE(out.dragZoomMove(down, step));
    } while (step == ZoomStep::Zoomed);
    EXPECT_EQ(step, ZoomStep::Dropped);
    const RasterViewState kept = out;
    down += 38.1;
    ASSERT_TRUE(out.dragZoomMove(down, step));
    EXPECT_EQ(step, ZoomStep::Dropped);
    expectRect(out.image, kept.image, "dropped step");
    EXPECT_GE(out.image.width(), 38.1);
    EXPECT_TRUE(out.buttonDown);
}

TEST(RasterViewState, PanMovesThePictureOnEveryTenthMove) {
    RasterViewState s = fitted(100, 100);
    s.viewMode = RasterViewState::PanMode;
    s.press(100, 100);
    for (int i = 1; i <= 9; ++i) EXPECT_FALSE(s.panMove(100 + i, 100 + 2 * i)) << i;
    expectRect(s.image, {0, 0, 381, 381}, "nine moves");
    EXPECT_TRUE(s.panMove(150, 120));
    expectRect(s.virtualRect, {50, 20, 431, 401}, "virtual after the tenth move");
    expectRect(s.image, {50, 20, 381, 381}, "image area");
    expectRect(s.view, {0, 0, 100 * 331 / 381.0, 100 * 361 / 381.0}, "view window");
    expectInvariant(s, "after a pan");
    // Panned wholly out of the view: nothing to paint; back again: all of it.
    for (int i = 11; i <= 20; ++i) s.panMove(100 + 600, 100);
    EXPECT_FALSE(s.imageVisible());
    for (int i = 21; i <= 30; ++i) s.panMove(100, 100);
    EXPECT_TRUE(s.imageVisible());
    expectRect(s.image, {0, 0, 381, 381}, "panned back");
    expectRect(s.view, {0, 0, 100, 100}, "panned back");
}

TEST(RasterViewState, ThumbnailBoxFollowsTheViewWindow) {
    RasterViewState s = fitted(200, 100);
    expectRect(s.thumbBox(154, 77), {0, 0, 154, 77}, "whole picture");
    s.view = {50, 25, 150, 75};
    expectRect(s.thumbBox(154, 77), {38.5, 19.25, 115.5, 57.75}, "a quarter");
}

}  // namespace
