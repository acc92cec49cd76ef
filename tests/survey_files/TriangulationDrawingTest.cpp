// What the hull, the splits and the swaps draw on a progress picture.
#include <gtest/gtest.h>

#include "DRAWTRI.h"
#include "REMODEL.h"
#include "TinTestSupport.h"

using kvr::test::modelOf;

namespace {

class RecordingPicture : public kvr::TriangulationPicture {
public:
    struct Line {
        double x1, y1, x2, y2;
        int32_t colour;
    };
    std::vector<Line> lines;
    void line(double x1, double y1, double x2, double y2, int32_t colour) override {
        lines.push_back({x1, y1, x2, y2, colour});
    }
    int32_t ForeColor() const override { return 0xF0; }
    int32_t BackColor() const override { return 0xB0; }
    int count(int32_t colour) const {
        int n = 0;
        for (const auto& l : lines) n += l.colour == colour;
        return n;
    }
};

TEST(TriangulationDrawing, HullFanSplitAndSwapDrawInTheirColours) {
    auto m = modelOf({{0, 0, 1}, {10, 0, 1}, {10, 10, 1}, {0, 10, 1}, {8, 2, 1}});
    RecordingPicture hullPicture;
    std::vector<int32_t> hull(8, 0);
    kvr::PagedArray<int16_t> q(0), flags(0);
    kvr::PagedArray<double> s(0);
    int32_t hullCount = 0;
    bool done = false;
    while (!done)
        REMODEL::convexHullStep(m.X, m.Y, m.Z, m.NumPts, &hullPicture, true, 0x11, hull, hullCount, done, q, s);
    // One line from each vertex to the next: three lines for four vertices.
    ASSERT_EQ(hullPicture.lines.size(), 3u);
    EXPECT_EQ(hullPicture.lines[0].x2, 10);
    EXPECT_EQ(hullPicture.lines[0].colour, 0x11);

    RecordingPicture picture;
    int16_t pct = 0;
    bool ok = true;
    done = false;
    while (!done)
        REMODEL::triangulateStep(m.X, m.Y, m.Z, flags, m.NumPts, &picture, 1, 2, true, 0x22, hull, hullCount, m.EdTri,
                                 m.EdAdj, m.EdCon, m.EdLayers, m.NumTri, pct, done, ok);
    EXPECT_EQ(picture.count(0x22), 6);  // the two fan triangles
    EXPECT_EQ(picture.count(0xB0), 6);  // the two triangles before the swap
    EXPECT_EQ(picture.count(0xF0), 9 + 6);  // the split's three, the swap's two
    // A split draws less the origin; the fan and the swaps at model coordinates.
    EXPECT_EQ(picture.lines[6].x1, 0 - 1);
    EXPECT_EQ(picture.lines[6].y1, 0 - 2);
}

TEST(TriangulationDrawing, CoordinatesOfAMissingTriangleAreLeftAsTheyWere) {
    auto m = modelOf({{0, 0, 1}, {10, 0, 1}, {10, 10, 1}});
    m.EdTri.at(1, 1) = 1;
    m.EdTri.at(1, 2) = 2;
    m.EdTri.at(1, 3) = 3;
    double c[6] = {7, 7, 7, 7, 7, 7};
    for (int32_t t : {0, -1, 100}) {
        DRAWTRI::getTriangleCoordinates(m.EdTri, m.X, m.Y, t, c[0], c[1], c[2], c[3], c[4], c[5]);
        for (double v : c) EXPECT_EQ(v, 7) << t;
    }
    DRAWTRI::getTriangleCoordinates(m.EdTri, m.X, m.Y, 1, c[0], c[1], c[2], c[3], c[4], c[5]);
    EXPECT_EQ(std::vector<double>(c, c + 6), (std::vector<double>{0, 0, 10, 0, 10, 10}));
}

}  // namespace
