/*
 * Holds the mouse-driven state of the Raster Manager's view and keeps the image area, the virtual
 * rectangle and the view window consistent after each step. Every drag begins with press. Zoom by
 * area then runs releaseArea, which calls checkSelectionArea, followed by zoomToSelection when a
 * selection results. Zoom by dragging feeds dragZoomMove into dynamicZoom, and panning feeds
 * panMove into panImage. showWhole and resetMode return the view to the whole picture and to the
 * default mode.
 */
#include "RasterViewState.h"

#include <algorithm>
#include <utility>

namespace raster {

ViewRect RasterViewState::fit(double w, double h, double bw, double bh) {
    ViewRect r;
    // Any size that is zero or negative yields an all-zero rectangle.
    if (w <= 0 || h <= 0 || bw <= 0 || bh <= 0) return r;
    double k = 0;
    // A 100 x 200 picture in a 400 x 300 box has h/w = 2 > 0.75, so k = 1.5. The drawn width is
    // 150, left = 125, and the result is (125, 0, 275, 300).
    if (h / w > bh / bw) {
        k = bh / h;
        r.left = (bw - w * k) / 2;
    } else {
        k = bw / w;
        r.top = (bh - h * k) / 2;
    }
    r.right = r.left + w * k;
    r.bottom = r.top + h * k;
    return r;
}

void RasterViewState::showWhole() {
    image = fit(pictureWidth, pictureHeight, viewWidth, viewHeight);
    virtualRect = image;
    view = {0, 0, pictureWidth, pictureHeight};
}

void RasterViewState::resetMode() {
    zoomFactor = 1;
    dragZoom = true;
    viewMode = ZoomMode;
    buttonDown = false;
}

double RasterViewState::pictureX(double x) const { return view.left + (x - image.left) * view.width() / image.width(); }

double RasterViewState::pictureY(double y) const { return view.top + (y - image.top) * view.height() / image.height(); }

// savedVirtual is the base that panImage offsets from. moveCount is reset here so panning counts
// its moves from this press.
void RasterViewState::press(double x, double y) {
    buttonDown = true;
    downX = x, downY = y;
    selection.left = x, selection.top = y;
    lastY = y;
    savedVirtual = virtualRect;
    moveCount = 0;
    if (viewMode == ZoomMode) {
        if (dragZoom) zoomFactor = 1;
        else bandX = x, bandY = y;
    }
}

RasterViewState::AreaZoom RasterViewState::releaseArea(double x, double y) {
    selection.right = x, selection.bottom = y;
    buttonDown = false;
    if (checkSelectionArea()) return AreaZoom::Selection;
    // A selection over the whole image area shows the whole picture, as zoom
    // extents does, so the view window and the read-out match what is shown.
    return selectionWhole ? AreaZoom::Extents : AreaZoom::Nothing;
}

bool RasterViewState::checkSelectionArea() {
    selectionWhole = false;
    ViewRect& s = selection;
    // Ordering the corners lets a selection be dragged in any direction.
    if (s.left > s.right) std::swap(s.left, s.right);
    if (s.top > s.bottom) std::swap(s.top, s.bottom);
    s.left = std::max(s.left, image.left);
    s.right = std::min(s.right, image.right);
    s.top = std::max(s.top, image.top);
    s.bottom = std::min(s.bottom, image.bottom);
    // A drag that starts and ends outside the image area on opposite sides clamps to exactly the
    // image area.
    if (s == image) {
        selectionWhole = true;
        return false;
    }
    double w = s.width(), h = s.height();
    // A selection made wholly on the grey area clamps to nothing.
    if (w <= 0 || h < 0) return false;
    const double r = viewHeight / viewWidth;
    const double cx = (s.left + s.right) / 2, cy = (s.top + s.bottom) / 2;
    // The shorter side is grown about the centre to match the view's proportion. With a 400 x 300
    // view (r = 0.75), a 100 x 20 selection has 0.2 < r, so h = 75.
    if (h / w < r) {
        h = w * r;
        s.top = cy - h / 2;
        s.bottom = s.top + h;
    } else {
        w = h / r;
        s.left = cx - w / 2;
        s.right = s.left + w;
    }
    // Growing may push the selection past an edge, so it is shifted back by the overhang without
    // changing its size.
    if (s.left < image.left) {
        s.right += image.left - s.left;
        s.left = image.left;
    } else if (s.right > image.right) {
        s.left -= s.right - image.right;
        s.right = image.right;
    }
    if (s.top < image.top) {
        s.bottom += image.top - s.top;
        s.top = image.top;
    } else if (s.bottom > image.bottom) {
        s.top -= s.bottom - image.bottom;
        s.bottom = image.bottom;
    }
    return true;
}

void RasterViewState::zoomToSelection() {
    // The scales are read before the selection is rewritten. The selection is then mapped from
    // view pixels to picture pixels by the same map pictureX and pictureY use.
    const double sx = scaleX(), sy = scaleY();
    ViewRect& s = selection;
    s.left = (s.left - image.left) * sx + view.left;
    s.right = (s.right - image.left) * sx + view.left;
    s.top = (s.top - image.top) * sy + view.top;
    s.bottom = (s.bottom - image.top) * sy + view.top;
    const double W = pictureWidth, H = pictureHeight;
    // A coordinate outside the picture is reset to a picture edge: left and top become 0, right
    // becomes W and bottom becomes H.
    if (s.left < 0 || s.left > W) s.left = 0;
    if (s.top < 0 || s.top > H) s.top = 0;
    if (s.bottom < 0 || s.bottom > H) s.bottom = H;
    if (s.right < 0 || s.right > W) s.right = W;
    view = s;
    image = {0, 0, viewWidth, viewHeight};
    calculateImageBoundaries();
}

void RasterViewState::calculateImageBoundaries() {
    // With the view window filling the view, picture pixel 0 lands here. For example, viewWidth
    // 400, view.left 50 and view.width 100 give 4 view pixels per picture pixel and left = -200.
    // With W = 300, right = 1000.
    virtualRect.left = -viewWidth * view.left / view.width();
    virtualRect.right = pictureWidth / view.width() * viewWidth + virtualRect.left;
    virtualRect.top = -viewHeight * view.top / view.height();
    virtualRect.bottom = pictureHeight / view.height() * viewHeight + virtualRect.top;
}

bool RasterViewState::dragZoomMove(double y, ZoomStep& step) {
    // Moving up makes the factor greater than 1 and zooms in. A rise of 30 in a view 300 high
    // gives 1.1. The factor is updated even when y is unchanged.
    zoomFactor = 1 - (y - lastY) / viewHeight;
    if (y == lastY) return false;
    lastY = y;
    step = dynamicZoom(zoomFactor, 0.1);
    return true;
}

RasterViewState::ZoomStep RasterViewState::dynamicZoom(double z, double f) {
    const double W = pictureWidth, H = pictureHeight;
    // The picture point at the centre of the image area stays there. kx and ky are the new view
    // pixels per picture pixel.
    const double cx = (image.left + image.right) / 2, cy = (image.top + image.bottom) / 2;
    const double mx = (view.left + view.right) / 2, my = (view.top + view.bottom) / 2;
    const double kx = image.width() * z / view.width();
    const double ky = image.height() * z / view.height();
    ViewRect v{cx - mx * kx, cy - my * ky, cx + (W - mx) * kx, cy + (H - my) * ky};
    ViewRect a{std::max(v.left, 0.0), std::max(v.top, 0.0), std::min(v.right, viewWidth),
               std::min(v.bottom, viewHeight)};
    // A dropped step changes no state.
    if (viewWidth * f > a.width() || viewHeight * f > a.height()) return ZoomStep::Dropped;
    ViewRect w{(a.left - v.left) * W / v.width(), (a.top - v.top) * H / v.height(), (a.right - v.left) * W / v.width(),
               (a.bottom - v.top) * H / v.height()};
    // Clearing buttonDown ends the drag.
    if (w.width() < 0.5 || w.height() < 0.5) {
        buttonDown = false;
        return ZoomStep::CannotZoom;
    }
    view = w;
    image = a;
    virtualRect = v;
    return ZoomStep::Zoomed;
}

bool RasterViewState::panMove(double x, double y) {
    ++moveCount;
    if (moveCount % 10 != 0) return false;
    // The offset is taken from the press and not from the last move, because panImage always
    // starts from savedVirtual.
    panImage(x - downX, y - downY);
    return true;
}

void RasterViewState::panImage(double dx, double dy) {
    const double W = pictureWidth, H = pictureHeight;
    virtualRect = {savedVirtual.left + dx, savedVirtual.top + dy, savedVirtual.right + dx, savedVirtual.bottom + dy};
    const ViewRect& v = virtualRect;
    image = {std::max(v.left, 0.0), std::max(v.top, 0.0), std::min(v.right, viewWidth), std::min(v.bottom, viewHeight)};
    view = {(image.left - v.left) * W / v.width(), (image.top - v.top) * H / v.height(),
            (image.right - v.left) * W / v.width(), (image.bottom - v.top) * H / v.height()};
    // Keeps the view window inside the picture.
    view.left = std::max(view.left, 0.0);
    view.top = std::max(view.top, 0.0);
    view.bottom = std::min(view.bottom, H);
    view.right = std::min(view.right, W);
}

ViewRect RasterViewState::thumbBox(double thumbWidth, double thumbHeight) const {
    // The view window is scaled into thumbnail pixels separately on each axis.
    const double sx = thumbWidth / pictureWidth, sy = thumbHeight / pictureHeight;
    return {view.left * sx, view.top * sy, view.right * sx, view.bottom * sy};
}

}  // namespace raster
