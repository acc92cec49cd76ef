// Polylines and arcs gathered into one painter path draw the pixels each
// draws alone, on pictures with and without a clip, in solid and broken
// pens, whatever the batch takes or leaves.
#include <gtest/gtest.h>

#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <random>
#include <vector>

#include "CadGdiDrawing.h"
#include "PictureBox.h"

namespace {

using Lib_DWGImport::PreviewStrokeBatch;

// One item to draw: an arc when arc is set (box, a0 and span in degrees, as given to arcMoveTo and
// arcTo), otherwise the polyline through points. The colour and style are the pen state in force
// when it is drawn.
struct Shape {
    bool arc = false;
    std::vector<QPointF> points;
    QRectF box;
    double a0 = 0, span = 0;
    uint32_t colour = 0;
    int style = 0;
};

// Shapes where a path of many is most likely to differ from one at a time:
// small arcs starting near a quarter turn, whole turns, tiny or closed
// polylines, shapes across the picture's edge, a pen changing now and then
// (or never: a run longer than the batch draws at once).
std::vector<Shape> shapes(unsigned seed, int width, int height, bool onePen = false) {
    // Both pictures of a test get one list from this generator, and the seed is printed on
    // failure, so a differing case can be rebuilt.
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> u(0, 1);
    std::vector<Shape> out;
    const uint32_t colours[] = {0x000000, 0x0000FF, 0x00A000};
    int style = 0;
    uint32_t colour = 0;
    for (int i = 0; i < 3000; ++i) {
        // A pen changes on about one shape in twenty, so shapes come in runs of one pen. With
        // onePen, colour and style stay 0 for all 3000 shapes.
        if (u(rng) < 0.05 && !onePen) colour = colours[int(u(rng) * 3)];
        if (u(rng) < 0.02 && !onePen) style = u(rng) < 0.7 ? 0 : 1 + int(u(rng) * 4);
        Shape s;
        s.colour = colour;
        s.style = style;
        // Positions reach 20 pixels past each edge, so some shapes lie across the picture's edge
        // or off it.
        double x = u(rng) * (width + 40) - 20, y = u(rng) * (height + 40) - 20;
        if (u(rng) < 0.3) x = std::round(x), y = std::round(y);
        if (u(rng) < 0.5) {
            s.arc = true;
            // The radius is 0.5 to 6.5 in four cases of five, otherwise 10 to a power in [0, 2),
            // so 1 to 100.
            const double r = u(rng) < 0.8 ? 0.5 + u(rng) * 6 : std::pow(10, u(rng) * 2);
            // The corners are rounded to whole pixels. One box in five keeps only half the radius
            // below the centre: r = 4 at (10, 10) gives (6, 6) to (14, 12).
            s.box = QRectF(QPointF(std::round(x - r), std::round(y - r)),
                           QPointF(std::round(x + r), std::round(y + r * (u(rng) < 0.8 ? 1 : 0.5))));
            // Most starts lie within 3 degrees either side of -180, -90, 0 or 90.
            s.a0 = u(rng) < 0.6 ? 90 * std::floor(u(rng) * 4 - 2) + (u(rng) - 0.5) * 6 : u(rng) * 360 - 180;
            const double w = u(rng);
            // 5% whole turns, 5% whole turns backwards, 2% a 0.001 degree sweep, the rest anywhere
            // in -360 to 360.
            s.span = w < 0.05 ? 360 : w < 0.1 ? -360 : w < 0.12 ? 1e-3 : u(rng) * 720 - 360;
        } else {
            const int n = 2 + int(u(rng) * 5);
            for (int k = 0; k < n; ++k) {
                s.points.emplace_back(x, y);
                // A step of 0.8 moves at most 0.4 on each axis, giving the sub-pixel steps the
                // batch refuses.
                const double step = u(rng) < 0.2 ? 0.8 : 12;
                x += (u(rng) - 0.5) * step, y += (u(rng) - 0.5) * step;
                if (u(rng) < 0.3) x = std::round(x), y = std::round(y);
            }
            // One polyline in ten ends back at its first point.
            if (u(rng) < 0.1) s.points.push_back(s.points.front());
        }
        out.push_back(std::move(s));
    }
    return out;
}

// The reference drawing: the surface's pen for the colour, no brush. Save and restore keep that
// pen from reaching the next shape.
void alone(QPainter& p, kvr::ui::DrawingSurface& surface, const Shape& s) {
    p.save();
    p.setPen(surface.statePen(s.colour));
    p.setBrush(Qt::NoBrush);
    if (s.arc) {
        QPainterPath path;
        path.arcMoveTo(s.box, s.a0);
        path.arcTo(s.box, s.a0, s.span);
        p.drawPath(path);
    } else {
        p.drawPolyline(s.points.data(), int(s.points.size()));
    }
    p.restore();
}

// The clip is a union of two overlapping rectangles, so edges cross shapes in both directions.
// Without a clip it does nothing.
void clipTo(QPainter& p, bool clip) {
    if (!clip) return;
    QRegion r(QRect(30, 20, 150, 120));
    r += QRect(120, 90, 170, 100);
    p.setClipRegion(r);
}

TEST(PreviewStrokeBatch, APathOfManyDrawsThePixelsOfEachShapeDrawnAlone) {
    constexpr int W = 300, H = 200;
    int taken = 0, left = 0;
    for (unsigned seed = 1; seed <= 12; ++seed)
        for (bool clip : {false, true}) {
            // Seeds 4, 8 and 12 use one pen throughout.
            const std::vector<Shape> all = shapes(seed, W, H, seed % 4 == 0);
            kvr::plan::PictureBox one(W, H), many(W, H);
            {
                QPainter& p = *one.activePainter();
                clipTo(p, clip);
                for (const Shape& s : all) {
                    one.setDrawStyle(s.style);
                    alone(p, one, s);
                }
                // The clip is dropped only after all drawing, so the two pictures are clipped
                // alike.
                p.setClipping(false);
            }
            {
                QPainter& p = *many.activePainter();
                clipTo(p, clip);
                PreviewStrokeBatch batch(many);
                for (const Shape& s : all) {
                    many.setDrawStyle(s.style);
                    // A shape the batch refuses is drawn at once, while taken ones wait for the
                    // batch, so the pictures agree only if that order leaves no trace in the
                    // pixels.
                    const bool took = s.arc ? batch.takeArc(p, s.colour, s.box, s.a0, s.span)
                                            : batch.takePolyline(p, s.colour, s.points.data(), s.points.size());
                    (took ? taken : left) += 1;
                    if (!took) alone(p, many, s);
                }
                // flush comes before the clip is removed. Otherwise gathered shapes would be drawn
                // unclipped.
                batch.flush();
                p.setClipping(false);
            }
            ASSERT_EQ(one.image(), many.image()) << "seed " << seed << (clip ? " with a clip" : "");
        }
    // Both ways are exercised.
    EXPECT_GT(taken, 10000);
    EXPECT_GT(left, 10000);
}

TEST(PreviewStrokeBatch, OnlyASolidOnePixelPenOnAPlainPainterIsGathered) {
    kvr::plan::PictureBox pic(100, 100);
    QPainter& p = *pic.activePainter();
    const QPointF line[] = {{10, 10}, {50, 30}};
    struct Case {
        int width, style;
        bool antialiased;
        bool taken;
    } cases[] = {{1, 0, false, true}, {1, 6, false, true}, {2, 0, false, false},
                 {1, 1, false, false}, {1, 5, false, false}, {1, 0, true, false}};
    for (const Case& c : cases) {
        // A fresh batch for each case, so nothing gathered under an earlier pen state carries
        // over.
        PreviewStrokeBatch batch(pic);
        pic.setDrawWidth(c.width);
        pic.setDrawStyle(c.style);
        p.setRenderHint(QPainter::Antialiasing, c.antialiased);
        EXPECT_EQ(batch.takePolyline(p, 0, line, 2), c.taken) << c.width << " " << c.style << " " << c.antialiased;
    }
    // A plain painter and pen again, so the refusals below come from the shapes alone.
    p.setRenderHint(QPainter::Antialiasing, false);
    pic.setDrawWidth(1);
    pic.setDrawStyle(0);
    PreviewStrokeBatch batch(pic);
    // Off the picture's 2-pixel border, closed, or a step under a pixel.
    const QPointF edge[] = {{1, 10}, {50, 30}}, closed[] = {{10, 10}, {50, 30}, {10, 10}},
                  tiny[] = {{10, 10}, {10.5, 10.4}, {50, 30}};
    // x = 1 lies inside the picture's 2-pixel border.
    EXPECT_FALSE(batch.takePolyline(p, 0, edge, 2));
    EXPECT_FALSE(batch.takePolyline(p, 0, closed, 3));
    EXPECT_FALSE(batch.takePolyline(p, 0, tiny, 3));
    // Arcs: under 4 pixels across, a whole turn.
    EXPECT_TRUE(batch.takeArc(p, 0, QRectF(20, 20, 4, 4), 10, 90));
    EXPECT_FALSE(batch.takeArc(p, 0, QRectF(20, 20, 3, 4), 10, 90));
    EXPECT_FALSE(batch.takeArc(p, 0, QRectF(20, 20, 10, 10), 10, 360));
}

}  // namespace
