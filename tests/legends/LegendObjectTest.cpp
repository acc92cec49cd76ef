// The legend object: its table's life, geometry, drawing and erasing, the
// centroid guide line, the hit test and the one-line save.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "CommaDecimalLocale.h"
#include "JobSettings.h"
#include "LegendTestSupport.h"
#include "MATHSLIB.h"
#include "RtFile.h"

using namespace kvr::legends::test;
using kvr::plan::test::countColour;

namespace {

// Written to fourteen places, enough for the 1e-12 checks on folded rotations.
constexpr double Pi = 3.14159265358979;

// A surfaces legend of layers 0 and 1 at (2.5, 28), 12 wide and 6.25 high.
void surfaces(KVRLegend& legend, kvr::ui::DrawingSurface& pic) {
    // A surfaces legend draws itself as it is created, which the geometry and hit tests rely on.
    legend.createSurfacesLegend(pic, 28, 2.5, 12, 6.25, {"Top", "Rock"}, {}, {0x0000FF, 0x00FF00}, {0, 4},
                                {0, 1.5}, 1);
}

// A centroid legend of one surface at left 10, top 20, 8 by 4.
void centroid(KVRLegend& legend, kvr::ui::DrawingSurface& pic, double cx, double cy) {
    // World Y grows upward in the test picture, so the bottom edge lies at 20 - 4 = 16.
    legend.CreateCentroidLegend(pic, 20, 10, 8, 4, {"", "Fill"}, 1, {0, 12.5}, {0, 1}, {0, 2}, cx, cy);
}

}  // namespace

TEST(LegendObject, ANewLegendMakesItsTableOnlyWhenAskedForIt) {
    WorldPicture w;
    KVRLegend legend;
    // Drawing, erasing and printing before anything is created do nothing and make no table.
    legend.DrawMe(w.pic);
    legend.removeMe(w.pic);
    legend.PrintMe(0, 0, 0);
    EXPECT_EQ(legend.table(), nullptr);
    EXPECT_FALSE(legend.isInitialised());
    // Without a table, the rotation and the hidden picture are errors to the caller.
    EXPECT_EQ(kvr::test::errorNumberOf([&] { (void)legend.Rotation(); }), 91);
    EXPECT_EQ(kvr::test::errorNumberOf([&] { legend.Remove_Hidden_Picture_Object(); }), 91);
    EXPECT_EQ(legend.LegendType(), 0);  // a getter creates the table
    EXPECT_TRUE(legend.isInitialised());
    ASSERT_NE(legend.table(), nullptr);
    EXPECT_EQ(legend.Left(), 0);
    // A fresh table reports a single layer name, the empty string.
    EXPECT_EQ(legend.legendLayerNames(), std::vector<std::string>{""});
    EXPECT_FALSE(legend.isDrawn());
    EXPECT_TRUE(w.blank());
}

TEST(LegendObject, GeometryGoesThroughTheTableAndDrawingLeavesThePictureAsItWas) {
    WorldPicture w;
    w.pic.setForeColor(0x123456);
    KVRLegend legend;
    surfaces(legend, w.pic);
    EXPECT_TRUE(legend.isDrawn());
    EXPECT_EQ(legend.LegendType(), 2);
    EXPECT_FALSE(w.blank());
    // The foreground colour set before drawing is still set afterwards.
    EXPECT_EQ(w.pic.ForeColor(), 0x123456u);
    EXPECT_DOUBLE_EQ(legend.Left(), 2.5);
    EXPECT_DOUBLE_EQ(legend.Top(), 28);
    EXPECT_DOUBLE_EQ(legend.Width(), 12);
    EXPECT_DOUBLE_EQ(legend.Height(), 6.25);
    legend.removeMe(w.pic);
    EXPECT_TRUE(w.blank());
    // Moved through its properties and drawn again: nothing left behind.
    legend.setLeft(20);
    legend.setTop(15);
    legend.setWidth(6);
    legend.setHeight(3);
    EXPECT_DOUBLE_EQ(legend.table()->Left(), 20);
    EXPECT_DOUBLE_EQ(legend.table()->Top(), 15);
    EXPECT_DOUBLE_EQ(legend.table()->columnWidth(3), 3);
    EXPECT_DOUBLE_EQ(legend.table()->rowHeight(), 1);
    legend.DrawMe(w.pic);
    EXPECT_FALSE(w.blank());
    legend.removeMe(w.pic);
    EXPECT_TRUE(w.blank());
    // Rotations fold into 0 to 2π, so -π/2 reads back as 3π/2.
    legend.setRotation(-Pi / 2);
    EXPECT_NEAR(legend.Rotation(), 3 * Pi / 2, 1e-12);
}

TEST(LegendObject, KillErasesAndReleasesTheTableButKeepsKindAndDrawnState) {
    WorldPicture w;
    KVRLegend legend;
    surfaces(legend, w.pic);
    legend.killMe(w.pic);
    EXPECT_TRUE(w.blank());
    EXPECT_EQ(legend.table(), nullptr);
    EXPECT_FALSE(legend.isInitialised());
    EXPECT_TRUE(legend.isDrawn());
    legend.removeMe(w.pic);  // no table: nothing happens
    legend.DrawMe(w.pic);
    EXPECT_TRUE(w.blank());
    // The kind survives the kill, but the getter makes a new table with no columns.
    EXPECT_EQ(legend.LegendType(), 2);  // a fresh, empty table
    EXPECT_EQ(legend.table()->columnCount(), 0);
}

TEST(LegendObject, TheGuideLineStartsAtTheNearestCornerTiesKeepingTheEarlier) {
    WorldPicture w;
    // Corners: top-left (10, 20), top-right (18, 20), bottom-left (10, 16), bottom-right (18, 16).
    struct Case {
        double cx, cy, x, y;
    };
    // Ties go in the order top-left, top-right, bottom-left, bottom-right. The point (14, 18) is
    // the box's centre, equally far from all four corners.
    const Case cases[] = {
        {14, 25, 10, 20},  // top-left and top-right tie
        {14, 18, 10, 20},  // all four tie
        {14, 10, 10, 16},  // bottom-left and bottom-right tie
        {25, 18, 18, 20},  // top-right and bottom-right tie
        {5, 18, 10, 20},   // top-left and bottom-left tie
        {30, 10, 18, 16},
        {11, 17, 10, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.cx << "," << c.cy);
        KVRLegend legend;
        centroid(legend, w.pic, c.cx, c.cy);
        const kvr::legends::Pt p = legend.guideLineStart();
        EXPECT_EQ(p.x, c.x);
        EXPECT_EQ(p.y, c.y);
    }
    // Against the first nearest corner found by brute force, over a grid.
    for (double cx = 0; cx <= 28; cx += 1)
        for (double cy = 6; cy <= 30; cy += 1) {
            // Every whole point from X 0 to 28 and Y 6 to 30, 725 in all, gets its own legend.
            KVRLegend legend;
            centroid(legend, w.pic, cx, cy);
            const double xs[4] = {10, 18, 10, 18}, ys[4] = {20, 20, 16, 16};
            int best = 0;
            // A strict less-than keeps the earlier corner on a tie, the same order the legend
            // follows.
            for (int i = 1; i < 4; ++i)
                if (MATHSLIB::calcPlanDistance(xs[i], ys[i], cx, cy) <
                    MATHSLIB::calcPlanDistance(xs[best], ys[best], cx, cy))
                    best = i;
            const kvr::legends::Pt p = legend.guideLineStart();
            ASSERT_EQ(p.x, xs[best]) << cx << "," << cy;
            ASSERT_EQ(p.y, ys[best]) << cx << "," << cy;
        }
}

TEST(LegendObject, TheCentroidLegendDrawsOnlyWhenDrawnAndItsLineInTheForeColour) {
    WorldPicture w;
    w.pic.setForeColor(0x00FF00);
    KVRLegend legend;
    centroid(legend, w.pic, 35, 5);
    EXPECT_TRUE(w.blank());  // the create operation does not draw
    EXPECT_EQ(legend.LegendType(), 13);
    EXPECT_EQ(legend.centroidX(), 35);
    EXPECT_EQ(legend.centroidY(), 5);
    // DrawMe draws the table and a guide line to the centroid, using the picture's foreground
    // colour.
    legend.DrawMe(w.pic);
    // The line from the bottom-right corner (18, 16) to (35, 5): its middle.
    const QImage img = w.pic.image();
    // From (18, 16) to (35, 5) the midpoint is (26.5, 10.5). At 10 pixels a unit, with Y 30 on the
    // top row, that is pixel (265, 195).
    EXPECT_EQ(kvr::plan::test::bgr(img, int(std::lround(26.5 * 10)), int(std::lround((30 - 10.5) * 10))), 0x00FF00u);
    // More than 100 green pixels shows a drawn line, not a single dot.
    EXPECT_GT(countColour(img, 0x00FF00), 100);
    legend.removeMe(w.pic);
    EXPECT_TRUE(w.blank());
}

TEST(LegendObject, TheHitTestCoversTheTurnedRectangleTimesTheScaleFactor) {
    WorldPicture w;
    for (double scale : {1.0, 2.0, 0.0})
        for (double rotation : {0.0, 0.5, 4.0}) {
            SCOPED_TRACE(testing::Message() << "scale " << scale << " rotation " << rotation);
            // A scale factor of 0 acts as 1, so the third pass checks the plain size again.
            kvr::ScaleFactor = scale;
            KVRLegend legend;
            surfaces(legend, w.pic);
            legend.setRotation(rotation);
            const double s = scale == 0 ? 1 : scale;
            // Directions take sine for X and cosine for Y. At rotation 0 the width runs along +X
            // and the rows run down -Y.
            const double b = rotation + Pi / 2;
            const double wx = std::sin(b), wy = std::cos(b);                          // along the width
            const double dx = std::sin(rotation + Pi), dy = std::cos(rotation + Pi);  // down the rows
            int inside = 0;
            for (double x = -30; x <= 50; x += 0.7)
                for (double y = -10; y <= 60; y += 0.7) {
                    // u is measured along the width from the top-left corner (2.5, 28) and v down
                    // the rows. The legend covers 0 < u < W and 0 < v < H.
                    const double u = (x - 2.5) * wx + (y - 28) * wy, v = (x - 2.5) * dx + (y - 28) * dy;
                    const double W = 12 * s, H = 6.25 * s;
                    // Points within 1e-6 of an edge are skipped, so whether an edge counts as
                    // inside is never tested.
                    if (std::abs(u) < 1e-6 || std::abs(u - W) < 1e-6 || std::abs(v) < 1e-6 ||
                        std::abs(v - H) < 1e-6)
                        continue;
                    const bool expected = u > 0 && u < W && v > 0 && v < H;
                    inside += expected;
                    ASSERT_EQ(legend.IsPointInLegend(x, y), expected) << x << "," << y;
                }
            // The 0.7 grid must fall inside more than 50 times, so a hit test that always says
            // false cannot pass.
            EXPECT_GT(inside, 50);
        }
}

TEST(LegendObject, SaveLinesCarryTheKindsFieldsWithTheFullStopInAnyLocale) {
    WorldPicture w;
    LegendFolders folders;
    folders.jobFile("controls.stn", "A,1,2,3\r\n");
    // Builds the same six legends on each call, so their lines can be compared across locales.
    const auto lines = [&] {
        std::vector<std::string> out;
        KVRLegend plain;
        surfaces(plain, w.pic);
        out.push_back(plain.saveLine());
        KVRLegend features;
        features.createFeatureList(w.pic, 28, 2.5, 12, 6.25, {"0"}, {0}, 0, {0}, 0, 3, 1);
        out.push_back(features.saveLine());
        KVRLegend other;
        other.createFeatureList(w.pic, 28, 2.5, 12, 6.25, {"0"}, {0}, 0, {0}, 0, -2, 7);
        out.push_back(other.saveLine());
        KVRLegend stations;
        stations.create_ControlStationLegend(w.pic, 27, 1, 20, 5, "Name,Level", {}, {}, {}, {}, 0, 1, 100.5, 200,
                                             300.25, 400);
        out.push_back(stations.saveLine());
        KVRLegend contours;
        contours.CreateContourLegend(w.pic, 27, 1, 20, 5, "Contours (m), Colour 1", false);
        out.push_back(contours.saveLine());
        KVRLegend centroids;
        centroid(centroids, w.pic, 1, 2);
        out.push_back(centroids.saveLine());
        return out;
    };
    // Each line starts with kind, left, top, width and height. Feature lists add the type option
    // and then the display option. Stations add five numbers and then their heading text, contours
    // add their title, and plain and centroid legends add nothing more.
    const std::vector<std::string> expected = {
        "2,2.5,28,12,6.25",
        "12,2.5,28,12,6.25,1,3",
        "4,2.5,28,12,6.25,7,-2",
        "5,1,27,20,5,1,100.5,200,300.25,400,Name,Level",
        "8,1,27,20,5,Contours (m), Colour 1",
        "13,10,20,8,4",
    };
    EXPECT_EQ(lines(), expected);
    {
        kvr::test::CommaDecimalLocale comma;
        // Under a comma-decimal locale, 2.5 and 300.25 still print with a full stop.
        EXPECT_EQ(lines(), expected);
    }
    // Written to an open file as one line each, ended by CR LF.
    const std::string path = (folders.job / "legends.txt").string();
    {
        // The block ends the file object's life before its bytes are read back.
        kvr::rt::SeqFile out(path, kvr::rt::FileMode::Output);
        KVRLegend legend;
        surfaces(legend, w.pic);
        legend.SaveMe(out);
        legend.SaveMe(out);
    }
    EXPECT_EQ(kvr::test::readBytes(path), "2,2.5,28,12,6.25\r\n2,2.5,28,12,6.25\r\n");
}
