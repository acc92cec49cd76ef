// The dimension annotation without a picture: its defaults and repaired
// style reads, the offset, the hit test, the measurement text, the figure and
// geometry it draws from, and its round trip through the presentation file.
#include <gtest/gtest.h>

#include <cmath>

#include "DialogState.h"
#include "Dimension.h"
#include "JobSettings.h"
#include "PRESENT.h"

namespace {

constexpr double Tol = 1e-9;

// A dimension from S to E with the offset written (no picture, no dialog).
Dimension measured(Coordinate s, Coordinate e, std::optional<double> offset = {}) {
    Dimension d;
    EXPECT_TRUE(d.addPoint(nullptr, s.CoordEasting, s.CoordNorthing, s.CoordLevel, 0, 0));
    EXPECT_TRUE(d.addPoint(nullptr, e.CoordEasting, e.CoordNorthing, e.CoordLevel, 0, 0));
    if (offset) d.setOffset(*offset);
    return d;
}

TEST(Dimension, ANewDimensionReadsItsDefaultsAndKeepsRepairs) {
    Dimension d;
    EXPECT_EQ(d.textHeight(), 0);
    EXPECT_EQ(d.ArrowXHeight(), 0.2);
    EXPECT_EQ(d.ArrowYHeight(), 0.2);
    EXPECT_EQ(d.DimensionFont(), "Arial");
    EXPECT_EQ(d.ArrowStyle(), 0);
    EXPECT_EQ(d.Colour(), 0u);
    EXPECT_FALSE(d.finished());
    EXPECT_EQ(d.offset(), 0);
    EXPECT_FALSE(d.PointInDimension(0, 0));
    EXPECT_EQ(d.getStartCoords(), nullptr);

    // Writes store as given; reads repair what is out of range.
    struct Case {
        int32_t written, read;
    };
    for (const Case c : {Case{5, 0}, Case{-1, -1}, Case{2, 2}, Case{3, 0}}) {
        d.setArrowStyle(c.written);
        EXPECT_EQ(d.ArrowStyle(), c.read) << c.written;
        EXPECT_EQ(d.ArrowStyle(), c.read) << c.written;
    }
    d.setTextHeight(-3);
    d.setArrowXHeight(0);
    d.setDimensionFont("");
    EXPECT_EQ(d.textHeight(), 0);
    EXPECT_EQ(d.ArrowXHeight(), 0.2);
    EXPECT_EQ(d.DimensionFont(), "Arial");
}

TEST(Dimension, PointsGoInOrderAndAFourthChangesNothing) {
    Dimension d;
    d.setOffset(2);  // no points yet: nothing happens
    EXPECT_TRUE(d.addPoint(nullptr, 10, 20, 1, 99, 99));
    d.setOffset(2);
    EXPECT_FALSE(d.finished());
    EXPECT_TRUE(d.addPoint(nullptr, 10, 30, 2, 99, 99));
    ASSERT_NE(d.getStartCoords(), nullptr);
    EXPECT_EQ(*d.getStartCoords(), (Coordinate{10, 20, 1}));
    EXPECT_EQ(*d.getEndCoords(), (Coordinate{10, 30, 2}));
    // The getters hand out the dimension's own points.
    d.getEndCoords()->CoordLevel = 5;
    EXPECT_EQ(d.getEndCoords()->CoordLevel, 5);
    d.setOffset(2);
    EXPECT_TRUE(d.finished());
    const Dimension before = d;
    EXPECT_TRUE(d.addPoint(nullptr, 1, 2, 3, 4, 5));
    EXPECT_EQ(d, before);
}

// Offsets are plan distances: what is written reads back, and the offset
// point lies square to the start point, on the right for a positive value,
// whatever the string scale factor.
TEST(Dimension, OffsetReadsAsWrittenOnTheRightSide) {
    struct Case {
        Coordinate s, e;
        double offset, scale;
        double expectX, expectY;  // the offset point
    };
    const Case cases[] = {
        {{0, 0, 0}, {0, 10, 0}, 2.5, 1, 2.5, 0},        // north: right is east
        {{0, 0, 0}, {0, 10, 0}, -2.5, 1, -2.5, 0},      // left is west
        {{0, 0, 0}, {10, 0, 0}, 2.5, 2, 0, -2.5},       // east: right is south
        {{5, 5, 0}, {5, 5, 0}, 3, 1, 5, 2},             // coincident: bearing east, right is south
        {{500000, 6000000, 0}, {500030, 6000040, 0}, 1.5, 0.9996, 500000 + 1.2, 6000000 - 0.9},
    };
    for (const Case& c : cases) {
        kvr::StringScaleFactor = c.scale;
        Dimension d = measured(c.s, c.e, c.offset);
        ASSERT_TRUE(d.finished());
        EXPECT_NEAR(d.offsetCoords()->CoordEasting, c.expectX, 1e-6) << c.offset;
        EXPECT_NEAR(d.offsetCoords()->CoordNorthing, c.expectY, 1e-6) << c.offset;
        EXPECT_NEAR(d.offset(), c.offset, 1e-6) << c.offset;
    }
}

TEST(Dimension, PointInDimensionIsTheStripUpToTheDimensionLine) {
    kvr::StringScaleFactor = 3;  // plays no part
    const Dimension right = measured({0, 0, 0}, {0, 10, 0}, 2);
    const Dimension left = measured({0, 0, 0}, {0, 10, 0}, -2);
    struct Case {
        const Dimension& d;
        double x, y;
        bool inside;
    };
    const Case cases[] = {
        {right, 1, 5, true},    {right, 2, 5, true},      // on the dimension line
        {right, 2.01, 5, false}, {right, 0, 5, false},    // beyond it; on the measured line
        {right, 1, -0.5, false}, {right, 1, 10.5, false}, // before the start, beyond the end
        {right, -1, 5, false},  {left, -1, 5, true},      // the other side
        {left, 1, 5, false},    {right, 1, 10, true},
    };
    for (const Case& c : cases) EXPECT_EQ(c.d.PointInDimension(c.x, c.y), c.inside) << c.x << "," << c.y;
    const Dimension same = measured({5, 5, 0}, {5, 5, 0}, 2);
    EXPECT_FALSE(same.PointInDimension(5.5, 4));  // only points with no distance along could be inside
}

// Points on the dimension line itself, wherever it lies and however it
// slants, are in the dimension; a millimetre beyond it they are not. A
// dimension whose two points coincide holds the points from them to the
// offset point, placed as the offset was.
TEST(Dimension, PointInDimensionHoldsTheDimensionLineItself) {
    struct Line {
        Coordinate s, e;
        double offset;
    };
    const Line lines[] = {
        {{500000.123, 6000000.456, 0}, {500013.7, 6000021.9, 0}, 2.5},
        {{500000.123, 6000000.456, 0}, {500013.7, 6000021.9, 0}, -2.5},
        {{1.1, 2.2, 0}, {-7.3, 0.4, 0}, 0.3},
        {{100, 100, 0}, {130, 100, 0}, -1.7},
        {{0, 0, 0}, {0.1, 10, 0}, 2},
    };
    for (const Line& l : lines) {
        const Dimension d = measured(l.s, l.e, l.offset);
        const Coordinate o = *d.offsetCoords();
        const double dx = l.e.CoordEasting - l.s.CoordEasting, dy = l.e.CoordNorthing - l.s.CoordNorthing;
        const double len = std::hypot(dx, dy);
        // The unit step away from the measured line, beyond the dimension line.
        const double ox = o.CoordEasting - l.s.CoordEasting, oy = o.CoordNorthing - l.s.CoordNorthing;
        const double on = std::hypot(ox, oy);
        for (int k = 0; k <= 16; ++k) {
            const double t = k / 16.0;
            const double x = o.CoordEasting + t * dx, y = o.CoordNorthing + t * dy;
            EXPECT_TRUE(d.PointInDimension(x, y)) << l.offset << " at " << t;
            EXPECT_FALSE(d.PointInDimension(x + 0.001 * ox / on, y + 0.001 * oy / on)) << l.offset << " at " << t;
        }
        // A millimetre before the start and beyond the end along the dimension line.
        EXPECT_FALSE(d.PointInDimension(o.CoordEasting - 0.001 * dx / len, o.CoordNorthing - 0.001 * dy / len));
        EXPECT_FALSE(d.PointInDimension(o.CoordEasting + dx + 0.001 * dx / len, o.CoordNorthing + dy + 0.001 * dy / len));
    }
    for (double offset : {2.0, -2.0, 0.75}) {
        const Dimension same = measured({5, 5, 0}, {5, 5, 0}, offset);
        const Coordinate o = *same.offsetCoords();
        for (double t : {0.1, 0.5, 1.0}) {
            const double x = 5 + t * (o.CoordEasting - 5), y = 5 + t * (o.CoordNorthing - 5);
            EXPECT_TRUE(same.PointInDimension(x, y)) << offset << " at " << t;
        }
        EXPECT_FALSE(same.PointInDimension(5 + 1.01 * (o.CoordEasting - 5), 5 + 1.01 * (o.CoordNorthing - 5)));
        EXPECT_FALSE(same.PointInDimension(5 - 0.5 * (o.CoordEasting - 5), 5 - 0.5 * (o.CoordNorthing - 5)));
        EXPECT_FALSE(same.PointInDimension(5.5, 5 + 0.5 * (o.CoordNorthing - 5)));
    }
}

TEST(Dimension, MeasurementTextReadsEachChosenPart) {
    struct Case {
        bool hd, sd, grade, brg, ht;
        int16_t bearingFormat;
        double endLevel;
        std::string text;
    };
    const Case cases[] = {
        {true, false, true, false, true, 0, 12, "Dim HD = 50m Grade = 1:-25 Ht Diff = 2m"},
        {true, false, true, true, true, 0, 12, "Dim HD = 50m Grade = 1:-25 WCB = 036'52'11.6 Ht Diff = 2m"},
        {false, false, true, false, false, 0, 10, "Dim Grade = 1:~"},
        {false, false, true, false, false, 0, 8, "Dim Grade = 1:25"},
        {false, true, false, false, true, 0, 10 - 120, "Dim SD = 130m Ht Diff = -120m"},
        {false, false, false, true, false, 1, 10, "Dim WCB = 0.6435011"},
        {false, false, false, true, false, 2, 10, "Dim WCB = 40.96655"},
        {false, false, false, false, false, 0, 12, "Dim"},
    };
    for (const Case& c : cases) {
        kvr::BearingFormat = c.bearingFormat;
        Dimension d = measured({0, 0, 10}, {30, 40, c.endLevel}, 1);
        d.prefix = "Dim";
        d.showHD = c.hd, d.showSD = c.sd, d.showGrade = c.grade, d.showBrg = c.brg, d.showHtDiff = c.ht;
        EXPECT_EQ(d.measurementText(), c.text);
    }
}

TEST(Dimension, FigureAndGeometryPlaceLinesArrowsAndText) {
    Dimension d = measured({0, 0, 0}, {10, 0, 0}, -2);  // east, dimension line to the north
    d.setArrowXHeight(1);
    d.setArrowYHeight(2);
    d.setArrowStyle(3);
    d.setTextHeight(0.5);
    d.prefix = "L";
    const DimensionFigure f = *d.figure(*d.offsetCoords());
    EXPECT_EQ(f.arrowStyle, 3);  // the stored style: filled
    const double expected[][2] = {{f.p1X, 0}, {f.p1Y, 2}, {f.p2X, 10}, {f.p2Y, 2}};
    for (const auto& e : expected) EXPECT_NEAR(e[0], e[1], Tol);
    // Start arrow: tip at P1, barbs 2 along towards P2, 0.5 either side.
    EXPECT_NEAR(f.startArrowX[1], 2, Tol);
    EXPECT_NEAR(std::abs(f.startArrowY[1] - f.startArrowY[2]), 1, Tol);
    EXPECT_NEAR(f.endArrowX[0], 10, Tol);
    EXPECT_NEAR(f.endArrowX[1], 8, Tol);
    EXPECT_TRUE(f.hasText);
    EXPECT_EQ(f.text, "L");
    EXPECT_NEAR(f.textX, 0, Tol);  // anchored at P1
    EXPECT_NEAR(f.textY, 2, Tol);
    EXPECT_NEAR(f.textAngle, 0, Tol);
    EXPECT_EQ(d.ArrowStyle(), 0);
    EXPECT_EQ(d.figure(*d.offsetCoords())->arrowStyle, 0);

    const DimensionGeometry g = d.getDimensionGeometry();
    EXPECT_EQ(g.count, 13);
    EXPECT_EQ(g.vertices[2], g.vertices[5]);
    EXPECT_EQ(g.vertices[2], g.vertices[8]);
    EXPECT_EQ(g.vertices[4], g.vertices[6]);
    EXPECT_EQ(g.vertices[4], g.vertices[11]);
    EXPECT_NEAR(g.vertices[13].X, 5, Tol);  // the midpoint, a text height further out
    EXPECT_NEAR(g.vertices[13].Y, 1.5, Tol);
    EXPECT_EQ(g.text, "L");

    // Without the offset point: the dimension line lies on the measured
    // line, the text is empty, nothing is read from a missing point.
    const DimensionGeometry open = measured({0, 0, 0}, {10, 0, 0}).getDimensionGeometry();
    EXPECT_EQ(open.count, 13);
    EXPECT_EQ(open.vertices[2], open.vertices[1]);
    EXPECT_EQ(open.text, "");
    EXPECT_EQ(Dimension().getDimensionGeometry().count, 0);
    // A rubber-band figure through another point has no text.
    const Coordinate cursor{5, 3, 0};
    EXPECT_FALSE(measured({0, 0, 0}, {10, 0, 0}).figure(cursor)->hasText);
}

TEST(Dimension, BadInputGivesFiniteFigures) {
    const double big = 1e300;
    for (const double height : {0.0, -1.0, big, std::nan("")}) {
        Dimension d = measured({1, 1, 0}, {1, 1, 0}, 1);
        d.setTextHeight(height);
        d.showGrade = d.showHD = true;
        const DimensionFigure f = *d.figure(*d.offsetCoords());
        for (double v : {f.p1X, f.p1Y, f.p2X, f.p2Y, f.startArrowX[1], f.endArrowY[2], f.textX, f.textY})
            EXPECT_TRUE(std::isfinite(v)) << height;
        EXPECT_EQ(f.text, " HD = 0m Grade = 1:~");
    }
}

// A save and a reload with a string scale factor other than 1 keep each
// dimension where it was.
TEST(Dimension, ASaveAndReloadKeepsTheDimension) {
    kvr::StringScaleFactor = 2.5;
    PRESENT::PresentationData data;
    data.dimensions.emplace();
    Dimension d = measured({500010, 6000020, 3}, {500040, 6000060, 4}, -1.75);
    d.showBrg = true;
    d.prefix = "W";
    d.setColour(255);
    d.setArrowStyle(2);
    d.setDimensionFont("DejaVu Sans");
    data.dimensions->push_back(d);
    const std::string text = PRESENT::PresentationText(data, PRESENT::SaveArguments{});
    PRESENT::PresentationData back;
    ASSERT_TRUE(PRESENT::ReadPresentationText(text, "d.prs", back));
    ASSERT_TRUE(back.dimensions);
    ASSERT_EQ(back.dimensions->size(), 1u);
    const Dimension& r = back.dimensions->front();
    EXPECT_NEAR(r.offset(), -1.75, 1e-9);
    EXPECT_NEAR(r.offsetCoords()->CoordEasting, d.offsetCoords()->CoordEasting, 1e-6);
    EXPECT_NEAR(r.offsetCoords()->CoordNorthing, d.offsetCoords()->CoordNorthing, 1e-6);
    EXPECT_EQ(r.record().font, "DejaVu Sans");
    EXPECT_EQ(r.Colour(), 255u);
    EXPECT_EQ(r.ArrowStyle(), 2);
    EXPECT_EQ(r.measurementText(), d.measurementText());
}

}  // namespace
