// An arc handed to the painter as the lines of arcStrokeSteps draws the
// pixels of the same arc drawn as QPainterPath's curves, for random boxes
// (whole and fractional pixels, thin, far along the picture), start angles
// (on and near the quarter turns) and sweeps (tiny to a whole turn, both
// ways), in the one-pixel pen with and without end caps.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <random>
#include <vector>

#include "PreviewArcSteps.h"

// The painter path's own placing of an arc's ends, exported by the Qt GUI
// library.
Q_GUI_EXPORT void qt_find_ellipse_coords(const QRectF& r, qreal angle, qreal length, QPointF* startPoint,
                                         QPointF* endPoint);

namespace {

using Lib_DWGImport::arcStrokeSteps;

struct Arc {
    QRectF box;
    double a0, span;
};

Arc randomArc(std::mt19937& rng) {
    std::uniform_real_distribution<double> u(0, 1);
    const double pick = u(rng);
    // Sizes: mostly a few pixels to a few dozen, some up to 300, some thin.
    double w = pick < 0.6 ? 1 + u(rng) * 30 : pick < 0.9 ? 30 + u(rng) * 270 : u(rng) * 3;
    double h = u(rng) < 0.7 ? w : u(rng) < 0.5 ? w * (0.2 + u(rng) * 2) : u(rng) * 4;
    double x = 4 + u(rng) * 10, y = 4 + u(rng) * 10;
    if (u(rng) < 0.1) x += std::floor(u(rng) * 1900);  // far along the picture
    if (u(rng) < 0.5) x = std::round(x), y = std::round(y), w = std::round(w), h = std::round(h);
    const double quarter = 90 * std::floor(u(rng) * 8 - 4);
    const double near = u(rng) < 0.3 ? 0 : u(rng) < 0.5 ? (u(rng) - 0.5) * 1e-9 : (u(rng) - 0.5) * 6;
    const double a0 = u(rng) < 0.6 ? quarter + near : u(rng) * 720 - 360;
    const double s = u(rng);
    const double span = s < 0.03   ? 360
                        : s < 0.06 ? -360
                        : s < 0.1  ? (u(rng) - 0.5) * 1e-6
                        : s < 0.3  ? 90 * std::round(u(rng) * 8 - 4) + (u(rng) < 0.5 ? 0 : (u(rng) - 0.5) * 1e-9)
                                   : u(rng) * 720 - 360;
    return {QRectF(x, y, w, h), a0, span};
}

QImage drawn(const QRectF& box, const QPainterPath& path, Qt::PenCapStyle cap) {
    QImage image(int(box.right()) + 8, int(box.bottom()) + 8, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    QPen pen(Qt::black, 1);
    pen.setCapStyle(cap);
    p.setPen(pen);
    p.drawPath(path);
    return image;
}

TEST(PreviewArcSteps, TheLinesDrawThePixelsOfThePaintersCurves) {
    std::mt19937 rng(20261214);
    int made = 0, leftToCurves = 0;
    std::vector<QPointF> steps;
    for (int i = 0; i < 40000; ++i) {
        const Arc a = randomArc(rng);
        QPainterPath curves;
        curves.arcMoveTo(a.box, a.a0);
        curves.arcTo(a.box, a.a0, a.span);
        if (!arcStrokeSteps(a.box, a.a0, a.span, steps)) {
            // Arcs the preview gathers: at least 4 pixels across, some turn.
            const bool gathered = a.box.width() >= 4 && a.box.height() >= 4 && std::fabs(a.span) >= 1e-6;
            leftToCurves += gathered;
            continue;
        }
        ++made;
        QPainterPath lines;
        lines.moveTo(steps[0]);
        for (size_t k = 1; k < steps.size(); ++k) lines.lineTo(steps[k]);
        // A closed arc's stroke reads its last curve's control point; the
        // preview keeps those as curves.
        if (steps.front().x() == steps.back().x() && steps.front().y() == steps.back().y()) continue;
        const Qt::PenCapStyle cap = i % 5 == 0 ? Qt::FlatCap : Qt::SquareCap;
        ASSERT_EQ(drawn(a.box, curves, cap), drawn(a.box, lines, cap))
            << "arc " << i << ": box " << a.box.x() << " " << a.box.y() << " " << a.box.width() << " "
            << a.box.height() << ", from " << a.a0 << " through " << a.span;
    }
    // Hardly any arc of the sizes and turns the preview gathers is left to
    // curves (tiny ones are: a line's end too near the one before).
    EXPECT_LT(leftToCurves * 1000, made) << leftToCurves << " of " << made + leftToCurves;
}

// The steps end where the painter's arc ends and start where it starts.
TEST(PreviewArcSteps, StartAndEndAreThePathsOwn) {
    const struct {
        QRectF box;
        double a0, span;
    } cases[] = {{{10, 10, 8, 8}, 10, 90}, {{10, 10, 20, 10}, 0, 360}, {{3, 4, 9, 9}, 270, -200},
                 {{50.5, 20.25, 40, 12}, -45, 30}, {{10, 10, 8, 8}, 90, 1e-9}};
    std::vector<QPointF> steps;
    for (const auto& c : cases) {
        QPainterPath path;
        path.arcMoveTo(c.box, c.a0);
        path.arcTo(c.box, c.a0, c.span);
        ASSERT_TRUE(arcStrokeSteps(c.box, c.a0, c.span, steps));
        const QPainterPath::Element first = path.elementAt(0), last = path.elementAt(path.elementCount() - 1);
        EXPECT_TRUE(steps.front().x() == first.x && steps.front().y() == first.y) << c.a0 << " " << c.span;
        EXPECT_TRUE(steps.back().x() == last.x && steps.back().y() == last.y) << c.a0 << " " << c.span;
    }
}

// The ends computed here (with their curve parameters remembered between
// calls) are the painter path's own, bit for bit, for random arcs asked
// for twice each, the second time after others.
TEST(PreviewArcSteps, EllipseEndsAreThePaintersBitForBit) {
    std::mt19937 rng(7);
    std::vector<Arc> arcs;
    for (int i = 0; i < 20000; ++i) arcs.push_back(randomArc(rng));
    arcs.push_back({QRectF(10, 10, 0, 5), 30, 60});  // empty box
    for (int round = 0; round < 2; ++round)
        for (const Arc& a : arcs) {
            QPointF s, e, qs, qe;
            Lib_DWGImport::ellipseArcEnds(a.box, a.a0, a.span, s, e);
            qt_find_ellipse_coords(a.box, a.a0, a.span, &qs, &qe);
            ASSERT_TRUE(s.x() == qs.x() && s.y() == qs.y() && e.x() == qe.x() && e.y() == qe.y())
                << "box " << a.box.x() << " " << a.box.y() << " " << a.box.width() << " " << a.box.height()
                << ", from " << a.a0 << " through " << a.span;
        }
}

}  // namespace
