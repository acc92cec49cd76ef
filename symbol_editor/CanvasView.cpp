#include "CanvasView.h"

#include <algorithm>
#include <cmath>

#include "PictureBox.h"
#include "LIB_DRAW.h"

namespace symbol_editor {

namespace {

constexpr int DrawStyleSolid = 0;
constexpr int DrawStyleDot = 2;

// Rounding to the nearest whole number, halves to even.
int roundEven(double v) { return static_cast<int>(std::nearbyint(v)); }

int clampBar(double v) {
    if (!(v > 0)) return 0;
    if (v > CanvasView::ScrollMax) return CanvasView::ScrollMax;
    return static_cast<int>(v);
}

// Keeps the table's selection start across a pass that reads it.
struct SelectionKeeper {
    explicit SelectionKeeper(SegmentRows& r) : rows(r), start(r.selectionStart()) {}
    ~SelectionKeeper() { rows.setSelectionStart(start); }
    SegmentRows& rows;
    std::pair<int, int> start;
};

}  // namespace

void CanvasView::fit(kvr::ui::DrawingSurface& p, double minX, double maxX, double minY, double maxY, double margin) {
    LIB_DRAW::scaleToFit(p, minX, maxX, minY, maxY, margin);
}

std::array<double, 4> CanvasView::shownWindow() const {
    return {pic_->ScaleLeft(), pic_->ScaleLeft() + pic_->ScaleWidth(), pic_->ScaleTop() + pic_->ScaleHeight(),
            pic_->ScaleTop()};
}

void CanvasView::clear() {
    pic_->setBackColor(screenColour);
    pic_->Cls();
}

void CanvasView::drawGridOn(kvr::ui::DrawingSurface& p) {
    // The answer holds for the view: the extents fit (whatever the canvas's
    // size) or one zoom window, with the same grid.
    std::array<double, 7> window = {gridSpacingX, gridSpacingY, double(gridType), extentsMinX, extentsMaxX,
                                    extentsMinY, extentsMaxY};
    if (zoomWindowActive || &p != pic_)
        window = {gridSpacingX, gridSpacingY, double(gridType), p.ScaleLeft(), p.ScaleWidth(), p.ScaleTop(),
                  p.ScaleHeight()};
    const double one = 1.0;
    auto ask = [&](int64_t nX, int64_t nY) {
        // One answer per window and spacing: redraws of the same view do not ask again.
        if (gridAnswer_ && askedWindow_ == window) return *gridAnswer_;
        const bool yes = gridQuestion ? gridQuestion(nX, nY) : false;
        askedWindow_ = window;
        gridAnswer_ = yes;
        return yes;
    };
    LIB_DRAW::drawGrid(p, gridShowSpacing ? 1 : 0, true, 0, false, "", gridType, gridSpacingX, gridSpacingY, gridAtZero,
                       gridColour, one, ask);
}

void CanvasView::drawStrokes(kvr::ui::DrawingSurface& p, SegmentRows& rows, uint32_t colour) {
    const int n = rows.rowCount();
    RowValues v;
    for (int r = 1; r < n; ++r) {
        if (!rows.readRow(r, v)) continue;
        p.Line(v.x1, v.y1, v.x2, v.y2, r == highlightRow ? highlightColour : colour);
    }
}

void CanvasView::redraw(SegmentRows& rows) {
    if (!visible) return;
    clear();
    if (!zoomWindowActive) {
        fit(*pic_, extentsMinX, extentsMaxX, extentsMinY, extentsMaxY, 0.1);
        const auto w = shownWindow();
        fittedWindow = {float(w[0]), float(w[1]), float(w[2]), float(w[3])};
    }
    if (gridShown) drawGridOn(*pic_);
    {
        const SelectionKeeper keep(rows);
        pic_->setForeColor(lineColour);
        drawStrokes(*pic_, rows, lineColour);
    }
    drawMarkers(rows, showCentre, showInsertion);
}

void CanvasView::drawMarkers(SegmentRows& rows, bool centre, bool insertion) {
    const uint32_t kept = pic_->ForeColor();
    const auto w = shownWindow();
    if (centre) {
        pic_->setForeColor(centrePointColour);
        pic_->setDrawStyle(DrawStyleDot);
        pic_->Line(w[0], 0, w[1], 0, centrePointColour);
        pic_->Line(0, w[3], 0, w[2], centrePointColour);
    }
    if (insertion) {
        pic_->setDrawStyle(DrawStyleSolid);
        pic_->setForeColor(insertionPointColour);
        std::optional<double> x = 0.0;
        if (lineSymbol) {
            x.reset();
            RowValues v;
            for (int r = 1; r < rows.rowCount(); ++r)
                if (rows.readRow(r, v)) x = std::min({x.value_or(1e300), double(v.x1), double(v.x2)});
        }
        if (x) {
            const double half = std::max((extentsMaxX - extentsMinX) / 75, 0.1);
            pic_->Line(*x + half, 0, *x - half, 0, insertionPointColour);
            pic_->Line(*x, half, *x, -half, insertionPointColour);
        }
    }
    pic_->setDrawStyle(DrawStyleSolid);
    pic_->setForeColor(kept);
}

void CanvasView::drawRow(SegmentRows& rows, int row, uint32_t colour) {
    RowValues v;
    if (row >= 1 && row < rows.rowCount() && rows.readRow(row, v)) pic_->Line(v.x1, v.y1, v.x2, v.y2, colour);
}

void CanvasView::moveHighlight(SegmentRows& rows, int r) {
    if (r == highlightRow) return;
    drawRow(rows, highlightRow, lineColour);
    highlightRow = r;
    drawRow(rows, r, highlightColour);
}

void CanvasView::computeExtents(SegmentRows& rows) {
    double minX = 1e38, minY = 1e38, maxX = -1e38, maxY = -1e38;
    RowValues v;
    for (int r = 1; r < rows.rowCount(); ++r) {
        if (!rows.readRow(r, v)) continue;
        for (float x : {v.x1, v.x2}) {
            if (x < float(minX)) minX = x;
            if (x > float(maxX)) maxX = x;
        }
        for (float y : {v.y1, v.y2}) {
            if (y < float(minY)) minY = y;
            if (y > float(maxY)) maxY = y;
        }
    }
    if (minX >= 1e10) minX = -1, maxX = 1, minY = -1, maxY = 1;
    extentsMinX = minX, extentsMaxX = maxX, extentsMinY = minY, extentsMaxY = maxY;
}

void CanvasView::zoomExtents(SegmentRows& rows, bool tableChanged) {
    if (tableChanged) {
        const SelectionKeeper keep(rows);
        computeExtents(rows);
    }
    zoomWindowActive = false;
    redraw(rows);
}

std::pair<ScrollBarSettings, ScrollBarSettings> CanvasView::scrollRanges() {
    const double max = ScrollMax;
    std::pair<ScrollBarSettings, ScrollBarSettings> out;
    {
        const double vw = pic_->ScaleWidth();
        double a = (double(fittedWindow[1]) - fittedWindow[0]) + vw;
        if (!(a > 0)) a = 2.2;
        scrollOriginX = float(fittedWindow[0] - 0.9 * vw);
        scrollStepX = float(std::max(a, pic_->ScaleLeft() - scrollOriginX) / max);
        ScrollBarSettings& h = out.first;
        h.largeChange = std::max(int(std::floor(0.9 * vw / scrollStepX)), 1);
        h.smallChange = std::max(roundEven(h.largeChange / 9.0), 1);
        h.value = clampBar(std::nearbyint((pic_->ScaleLeft() - scrollOriginX) / scrollStepX));
    }
    {
        const double vh = -pic_->ScaleHeight();
        const double b = pic_->ScaleTop() + pic_->ScaleHeight();
        double a = (double(fittedWindow[3]) - fittedWindow[2]) + vh;
        if (!(a > 0)) a = 2.2;
        scrollOriginY = float(fittedWindow[2] - 0.9 * vh);
        scrollStepY = float(std::max(a, b - scrollOriginY) / max);
        ScrollBarSettings& v = out.second;
        v.largeChange = std::max(int(std::floor(0.9 * vh / scrollStepY)), 1);
        v.smallChange = std::max(roundEven(v.largeChange / 9.0), 1);
        v.value = clampBar(max - std::nearbyint((b - scrollOriginY) / scrollStepY));
    }
    return out;
}

std::pair<ScrollBarSettings, ScrollBarSettings> CanvasView::zoomToWindow(SegmentRows& rows, double left,
                                                                         double bottom, double right, double top) {
    zoomWindowActive = true;
    const auto w = shownWindow();
    previousWindow = {float(w[0]), float(w[1]), float(w[2]), float(w[3])};
    hasPreviousWindow = true;
    fit(*pic_, left, right, bottom, top, 0);
    redraw(rows);
    // The bars' notifications do nothing while they are set.
    zoomWindowActive = false;
    const auto bars = scrollRanges();
    zoomWindowActive = true;
    return bars;
}

std::optional<std::pair<ScrollBarSettings, ScrollBarSettings>> CanvasView::zoomPrevious(SegmentRows& rows) {
    if (!hasPreviousWindow) return std::nullopt;
    const auto p = previousWindow;
    return zoomToWindow(rows, p[0], p[2], p[1], p[3]);
}

std::pair<ScrollBarSettings, ScrollBarSettings> CanvasView::mouseWheel(SegmentRows& rows, int rotation) {
    const double cx = pic_->ScaleLeft() + pic_->ScaleWidth() / 2;
    const double cy = pic_->ScaleTop() + pic_->ScaleHeight() / 2;
    const double f = rotation > 0 ? 0.9 : 1.1;
    const double l = cx - pic_->ScaleWidth() * f / 2, r = cx + pic_->ScaleWidth() * f / 2;
    const double y1 = cy - pic_->ScaleHeight() * f / 2, y2 = cy + pic_->ScaleHeight() * f / 2;
    targetWindow = {std::min(l, r), std::min(y1, y2), std::max(l, r), std::max(y1, y2)};
    return zoomToWindow(rows, targetWindow[0], targetWindow[1], targetWindow[2], targetWindow[3]);
}

int CanvasView::wheelDelta(SegmentRows& rows, int delta, std::pair<ScrollBarSettings, ScrollBarSettings>* bars) {
    wheelRest_ += delta;
    int steps = 0;
    while (wheelRest_ >= 120 || wheelRest_ <= -120) {
        const int rotation = wheelRest_ > 0 ? 1 : -1;
        wheelRest_ -= rotation * 120;
        const auto b = mouseWheel(rows, rotation);
        if (bars) *bars = b;
        steps += rotation;
    }
    return steps;
}

bool CanvasView::scrollHorizontal(SegmentRows& rows, int value) {
    if (!zoomWindowActive) return false;
    pic_->setScaleLeft(value * double(scrollStepX) + scrollOriginX);
    redraw(rows);
    return true;
}

bool CanvasView::scrollVertical(SegmentRows& rows, int value) {
    if (!zoomWindowActive) return false;
    const double bottom = (ScrollMax - value) * double(scrollStepY) + scrollOriginY;
    pic_->setScaleTop(bottom - pic_->ScaleHeight());
    redraw(rows);
    return true;
}

void CanvasView::renderImage(kvr::plan::PictureBox& image, SegmentRows& rows) {
    image.setBackColor(screenColour);
    image.Cls();
    fit(image, extentsMinX, extentsMaxX, extentsMinY, extentsMaxY, 0.1);
    if (gridShown) drawGridOn(image);
    const SelectionKeeper keep(rows);
    image.setForeColor(lineColour);
    drawStrokes(image, rows, lineColour);
}

}  // namespace symbol_editor
