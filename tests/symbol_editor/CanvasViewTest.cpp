// The canvas: the fit, the grid kinds, markers and highlight on the pixels
// they should hit; zoom window, Zoom Extents, Zoom Previous, wheel notches
// and the scroll bars.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "CanvasView.h"
#include "PictureBox.h"
#include "TestSupport.h"

using namespace symbol_editor;

namespace {

struct VectorRows final : SegmentRows {
    std::vector<std::optional<RowValues>> rows;
    int rowCount() const override { return int(rows.size()) + 1; }
    bool readRow(int r, RowValues& v) const override {
        if (r < 1 || r > int(rows.size()) || !rows[size_t(r - 1)]) return false;
        v = *rows[size_t(r - 1)];
        return true;
    }
};

constexpr double Tpp = 15;

uint32_t pixel(kvr::plan::PictureBox& p, int x, int y) {
    const QRgb c = p.image().pixel(x, y);
    return uint32_t(qRed(c)) | uint32_t(qGreen(c)) << 8 | uint32_t(qBlue(c)) << 16;
}

// The pixel of a drawing point.
std::pair<int, int> at(kvr::plan::PictureBox& p, double x, double y) {
    return {int(std::floor(p.toPixelX(x))), int(std::floor(p.toPixelY(y)))};
}

}  // namespace

TEST(SymbolCanvas, AFittedStrokeTheHighlightAndTheMarkersLandOnTheirPixels) {
    kvr::plan::PictureBox pic(200, 100, Tpp);
    CanvasView c(pic);
    VectorRows rows;
    rows.rows = {RowValues{0, 0, 2, 0}, RowValues{1, -0.4f, 1, 0.4f}, std::nullopt};
    c.computeExtents(rows);
    EXPECT_EQ(c.extentsMinX, 0);
    EXPECT_EQ(c.extentsMaxX, 2);
    c.highlightRow = 2;
    c.highlightColour = 0x00FF00;
    c.showCentre = true;
    c.redraw(rows);
    // Twice as wide as high: the width governs, -0.1 to 2.1, centred on y = 0.
    EXPECT_NEAR(pic.ScaleLeft(), -0.1, 1e-12);
    EXPECT_NEAR(pic.ScaleWidth(), 2.2, 1e-12);
    EXPECT_NEAR(pic.ScaleTop() + pic.ScaleHeight() / 2, 0, 1e-12);
    EXPECT_EQ(c.fittedWindow[0], -0.1f);
    // The stroke (under the centre line's dots in places) and the highlighted row.
    auto [x1, y1] = at(pic, 0.5, 0.2);
    EXPECT_EQ(pixel(pic, x1, y1), 0xFFFFFFu);
    auto [hx, hy] = at(pic, 1, 0.2);
    EXPECT_EQ(pixel(pic, hx, hy), 0x00FF00u);
    // The centre cross along x = 0, dotted, red.
    int red = 0;
    auto [cx, cy] = at(pic, 0, 0.3);
    for (int y = cy - 4; y <= cy + 4; ++y) red += pixel(pic, cx, y) == 0x0000FFu;
    EXPECT_GT(red, 0);
    EXPECT_LT(red, 9);
}

TEST(SymbolCanvas, TheInsertionCrossOfALineSymbolSitsAtItsLeftmostEnd) {
    kvr::plan::PictureBox pic(100, 100, Tpp);
    CanvasView c(pic);
    VectorRows rows;
    rows.rows = {RowValues{-0.5f, 0.5f, 1, -0.5f}};
    c.computeExtents(rows);
    c.showInsertion = true;
    c.lineSymbol = true;
    c.redraw(rows);
    const double half = std::max((c.extentsMaxX - c.extentsMinX) / 75, 0.1);
    auto [x, y] = at(pic, -0.5 + half / 2, 0);
    EXPECT_EQ(pixel(pic, x, y), 0x00FF00u);
    auto [x2, y2] = at(pic, -0.5, -half / 2);
    EXPECT_EQ(pixel(pic, x2, y2), 0x00FF00u);
    // A line symbol with no complete row has no insertion cross.
    rows.rows = {std::nullopt};
    c.computeExtents(rows);
    c.redraw(rows);
    for (int i = 0; i < 100; ++i) EXPECT_NE(pixel(pic, i, 50), 0x00FF00u);
}

TEST(SymbolCanvas, GridKindsDrawInTheGridColour) {
    for (int16_t type : {1, 2, 3}) {
        SCOPED_TRACE(type);
        kvr::plan::PictureBox pic(100, 100, Tpp);
        CanvasView c(pic);
        VectorRows rows;
        c.gridShown = true;
        c.gridType = type;
        c.gridColour = 0xFF0000;
        c.gridSpacingX = c.gridSpacingY = 0.5;
        c.redraw(rows);
        // Node (0.5, 0.5): a cross, a tick on the border or a full line.
        int blue = 0;
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 100; ++x) blue += pixel(pic, x, y) == 0xFF0000u;
        EXPECT_GT(blue, 0);
        auto [x, y] = at(pic, 0.5, 0.5);
        if (type == 3) EXPECT_EQ(pixel(pic, x, y), 0xFF0000u);
        if (type == 2) EXPECT_EQ(pixel(pic, x, y), 0xFFFFFFu);
    }
}

TEST(SymbolCanvas, ManyGridLinesAskOncePerWindow) {
    kvr::plan::PictureBox pic(100, 100, Tpp);
    CanvasView c(pic);
    VectorRows rows;
    c.gridShown = true;
    c.gridType = 3;
    c.gridSpacingX = c.gridSpacingY = 0.001;
    int asked = 0;
    c.gridQuestion = [&](int64_t, int64_t) { return ++asked, false; };
    c.redraw(rows);
    c.redraw(rows);
    EXPECT_EQ(asked, 1);
    c.mouseWheel(rows, 1);
    EXPECT_EQ(asked, 2);
}

TEST(SymbolCanvas, ZoomsAndWheel) {
    kvr::plan::PictureBox pic(200, 100, Tpp);
    CanvasView c(pic);
    VectorRows rows;
    rows.rows = {RowValues{0, 0, 2, 0}};
    c.computeExtents(rows);
    c.redraw(rows);
    const auto fitted = c.shownWindow();
    // Zoom Previous before any zoom: nothing.
    EXPECT_FALSE(c.zoomPrevious(rows));
    EXPECT_EQ(c.shownWindow(), fitted);
    // Three steps in: 0.729 as wide, same centre.
    for (int i = 0; i < 3; ++i) c.mouseWheel(rows, 1);
    const auto w = c.shownWindow();
    EXPECT_NEAR((w[1] - w[0]) / (fitted[1] - fitted[0]), 0.729, 1e-9);
    EXPECT_NEAR((w[0] + w[1]) / 2, (fitted[0] + fitted[1]) / 2, 1e-9);
    // Zoom Previous twice shows the window before the first.
    c.zoomPrevious(rows);
    const auto p1 = c.shownWindow();
    c.zoomPrevious(rows);
    c.zoomPrevious(rows);
    EXPECT_NEAR(c.shownWindow()[0], p1[0], 1e-6);
    // In then out: 0.99 of the width.
    c.zoomExtents(rows, false);
    EXPECT_FALSE(c.zoomWindowActive);
    c.mouseWheel(rows, 1);
    c.mouseWheel(rows, -1);
    const auto io = c.shownWindow();
    EXPECT_NEAR((io[1] - io[0]) / (fitted[1] - fitted[0]), 0.99, 1e-9);
    // Wheel deltas: small ones are summed to a notch.
    c.zoomExtents(rows, false);
    EXPECT_EQ(c.wheelDelta(rows, 40), 0);
    EXPECT_EQ(c.wheelDelta(rows, 40), 0);
    EXPECT_EQ(c.wheelDelta(rows, 40), 1);
    EXPECT_EQ(c.wheelDelta(rows, -120), -1);
    EXPECT_EQ(c.wheelDelta(rows, 240), 2);
}

TEST(SymbolCanvas, ScrollBars) {
    kvr::plan::PictureBox pic(200, 100, Tpp);
    CanvasView c(pic);
    VectorRows rows;
    rows.rows = {RowValues{0, 0, 2, 0}};
    c.computeExtents(rows);
    c.redraw(rows);
    // Scrolling while the extents fit is shown does nothing.
    const auto fitted = c.shownWindow();
    EXPECT_FALSE(c.scrollHorizontal(rows, 100));
    EXPECT_EQ(c.shownWindow(), fitted);
    // A zoom window: the ranges of the Part; moving the bar moves the window, keeping its size.
    const auto bars = c.zoomToWindow(rows, 0.5, -0.25, 1.5, 0.25);
    EXPECT_TRUE(c.zoomWindowActive);
    const double vw = pic.ScaleWidth();
    EXPECT_FLOAT_EQ(c.scrollOriginX, float(-0.1 - 0.9 * vw));
    const double a = 2.2 + vw;
    EXPECT_FLOAT_EQ(c.scrollStepX, float(std::max(a, pic.ScaleLeft() - c.scrollOriginX) / 32767));
    EXPECT_EQ(bars.first.value, int(std::nearbyint((pic.ScaleLeft() - c.scrollOriginX) / c.scrollStepX)));
    EXPECT_EQ(bars.first.largeChange, std::max(int(std::floor(0.9 * vw / c.scrollStepX)), 1));
    const double width = pic.ScaleWidth();
    EXPECT_TRUE(c.scrollHorizontal(rows, 0));
    EXPECT_NEAR(pic.ScaleLeft(), c.scrollOriginX, 1e-6);
    EXPECT_EQ(pic.ScaleWidth(), width);
    EXPECT_TRUE(c.scrollVertical(rows, 32767));
    EXPECT_NEAR(pic.ScaleTop() + pic.ScaleHeight(), c.scrollOriginY, 1e-6);
    // Panned far to the left and down: the bars stay within 0 to 32767.
    const auto far = c.zoomToWindow(rows, -50, -50, -49, -49.5);
    EXPECT_EQ(far.first.value, 0);
    EXPECT_EQ(far.second.value, 32767);
}

TEST(SymbolCanvas, AnEmptySymbolFitsMinusOneToOne) {
    kvr::plan::PictureBox pic(100, 100, Tpp);
    CanvasView c(pic);
    VectorRows rows;
    rows.rows = {std::nullopt};
    c.zoomExtents(rows, true);
    EXPECT_NEAR(pic.ScaleLeft(), -1.1, 1e-12);
    EXPECT_NEAR(pic.ScaleTop(), 1.1, 1e-12);
}
