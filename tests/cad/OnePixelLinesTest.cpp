// Lines written straight into the picture's pixels are the painter's own:
// random open polylines (steep and shallow, every direction, on whole,
// half and 1/64 pixels, steps shorter than a pixel, partly or wholly off
// the picture) drawn by the painter's drawPolyline and drawPath and by
// OnePixelLines, every pixel compared, with square and flat pen ends.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <algorithm>
#include <cmath>
#include <random>
#include <sstream>
#include <vector>

#include "OnePixelLines.h"

namespace {

using Lib_DWGImport::OnePixelLines;

constexpr int W = 40, H = 30;

double coordinate(std::mt19937& rng, double size) {
    std::uniform_real_distribution<double> u(0, 1);
    const double v = u(rng) * (size + 16) - 8;
    const double pick = u(rng);
    if (pick < 0.25) return std::round(v);
    if (pick < 0.45) return std::floor(v) + 0.5;
    if (pick < 0.65) return std::round(v * 64) / 64;
    return v;
}

std::vector<QPointF> randomPolyline(std::mt19937& rng) {
    std::uniform_real_distribution<double> u(0, 1);
    std::vector<QPointF> pts;
    const int n = 2 + int(u(rng) * 4);
    for (int i = 0; i < n; ++i) {
        const double pick = u(rng);
        if (i > 0 && pick < 0.25) {
            // A short step, along an axis or not.
            const double d = pick < 0.1 ? (u(rng) - 0.5) * 1.6 : (u(rng) - 0.5) * 4;
            const double e = u(rng) < 0.4 ? 0 : (u(rng) - 0.5) * 1.6;
            pts.emplace_back(pts.back().x() + (u(rng) < 0.5 ? d : e), pts.back().y() + (u(rng) < 0.5 ? e : d));
        } else if (i > 0 && pick < 0.4) {
            // Along an axis or a diagonal from the point before.
            const double d = coordinate(rng, W) - pts.back().x();
            const int kind = int(u(rng) * 3);
            pts.emplace_back(pts.back().x() + (kind == 1 ? 0 : d), pts.back().y() + (kind == 0 ? 0 : d));
        } else {
            pts.emplace_back(coordinate(rng, W), coordinate(rng, H));
        }
    }
    return pts;
}

std::string describe(const std::vector<QPointF>& pts) {
    std::ostringstream out;
    out.precision(17);
    for (const QPointF& p : pts) out << "(" << p.x() << ", " << p.y() << ") ";
    return out.str();
}

// The two pictures overlaid: '#' drawn in both, 'P' by the painter only, 'W'
// by OnePixelLines only.
std::string pixelMap(const QImage& painted, const QImage& written) {
    std::string map;
    for (int y = 0; y < painted.height(); ++y) {
        for (int x = 0; x < painted.width(); ++x) {
            const bool a = painted.pixel(x, y) != 0xFFFFFFFF, b = written.pixel(x, y) != 0xFFFFFFFF;
            map += a && b ? '#' : a ? 'P' : b ? 'W' : '.';
        }
        map += '\n';
    }
    return map;
}

TEST(OnePixelLines, EveryPixelIsThePaintersOnRandomPolylines) {
    std::mt19937 rng(20261214);
    QImage painted(W, H, QImage::Format_RGB32), written(W, H, QImage::Format_RGB32);
    QImage blank(W, H, QImage::Format_RGB32);
    blank.fill(Qt::white);
    int compared = 0, withPixels = 0;
    for (int trial = 0; trial < 40000; ++trial) {
        const std::vector<QPointF> pts = randomPolyline(rng);
        if (pts.front() == pts.back()) continue;  // closed: not drawn here
        const bool asPath = trial % 2 == 1;
        QPen pen(QColor(20, 120, 220), 1);
        pen.setCapStyle(trial % 5 == 4 ? Qt::FlatCap : Qt::SquareCap);
        painted.fill(Qt::white);
        written.fill(Qt::white);
        {
            QPainter p(&painted);
            p.setPen(pen);
            if (asPath) {
                QPainterPath path;
                path.addPolygon(QPolygonF(QList<QPointF>(pts.begin(), pts.end())));
                p.drawPath(path);
            } else {
                p.drawPolyline(pts.data(), int(pts.size()));
            }
        }
        {
            QPainter p(&written);
            OnePixelLines lines(p, pen);
            ASSERT_TRUE(lines.valid());
            lines.polyline(pts.data(), pts.size(), asPath);
        }
        ASSERT_EQ(painted, written) << "trial " << trial << (asPath ? " path " : " polyline ")
                                    << (pen.capStyle() == Qt::FlatCap ? "flat " : "square ") << describe(pts)
                                    << "\n" << pixelMap(painted, written);
        ++compared;
        withPixels += painted != blank ? 1 : 0;
    }
    EXPECT_GT(compared, 35000);
    EXPECT_GT(withPixels, 30000);
}

TEST(OnePixelLines, DrawsOnlyWhereThePainterWouldDrawPlainly) {
    struct Case {
        const char* what;
        QImage::Format format;
        // 0 none, 1 clip, 2 antialiasing, 3 transform, 4 composition, 5 opacity,
        // 6 two device pixels a pixel
        int setting;
        QPen pen;
        bool valid;
    } cases[] = {
        {"plain", QImage::Format_RGB32, 0, QPen(Qt::black, 1), true},
        {"premultiplied", QImage::Format_ARGB32_Premultiplied, 0, QPen(Qt::black, 1), true},
        {"24-bit", QImage::Format_RGB888, 0, QPen(Qt::black, 1), false},
        {"clip", QImage::Format_RGB32, 1, QPen(Qt::black, 1), false},
        {"antialiasing", QImage::Format_RGB32, 2, QPen(Qt::black, 1), false},
        {"transform", QImage::Format_RGB32, 3, QPen(Qt::black, 1), false},
        {"xor", QImage::Format_RGB32, 4, QPen(Qt::black, 1), false},
        {"opacity", QImage::Format_RGB32, 5, QPen(Qt::black, 1), false},
        {"high density", QImage::Format_RGB32, 6, QPen(Qt::black, 1), false},
        {"wide", QImage::Format_RGB32, 0, QPen(Qt::black, 2), false},
        {"dashed", QImage::Format_RGB32, 0, QPen(Qt::black, 1, Qt::DashLine), false},
        {"translucent", QImage::Format_RGB32, 0, QPen(QColor(0, 0, 0, 128), 1), false},
    };
    for (const Case& c : cases) {
        QImage image(20, 20, c.format);
        if (c.setting == 6) image.setDevicePixelRatio(2);
        QPainter p(&image);
        if (c.setting == 1) p.setClipRect(2, 2, 10, 10);
        if (c.setting == 2) p.setRenderHint(QPainter::Antialiasing);
        if (c.setting == 3) p.translate(1, 0);
        if (c.setting == 4) p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        if (c.setting == 5) p.setOpacity(0.5);
        EXPECT_EQ(OnePixelLines(p, c.pen).valid(), c.valid) << c.what;
    }
}

// Points the caller has found inside (a pixel or more off the edges) draw
// without the cut tests the same pixels as with them, as a polyline and as
// a path, with square and flat ends.
TEST(OnePixelLines, PointsKnownInsideDrawAsWhenTested) {
    std::mt19937 rng(20261215);
    QImage tested(W, H, QImage::Format_RGB32), known(W, H, QImage::Format_RGB32);
    int compared = 0;
    for (int trial = 0; trial < 20000; ++trial) {
        std::vector<QPointF> pts = randomPolyline(rng);
        for (QPointF& q : pts) q = QPointF(std::clamp(q.x(), 1.0, W - 2.0), std::clamp(q.y(), 1.0, H - 2.0));
        const bool asPath = trial % 2 == 1;
        QPen pen(QColor(20, 120, 220), 1);
        pen.setCapStyle(trial % 3 == 2 ? Qt::FlatCap : Qt::SquareCap);
        tested.fill(Qt::white);
        known.fill(Qt::white);
        {
            QPainter p(&tested);
            OnePixelLines(p, pen).polyline(pts.data(), pts.size(), asPath);
        }
        {
            QPainter p(&known);
            OnePixelLines(p, pen).polylineInside(pts.data(), pts.size(), asPath);
        }
        ASSERT_EQ(tested, known) << "trial " << trial << (asPath ? " path " : " polyline ") << describe(pts) << "\n"
                                 << pixelMap(tested, known);
        ++compared;
    }
    EXPECT_EQ(compared, 20000);
}

}  // namespace
