// A small table drawn on a picture, erased, moved and printed to a PDF,
// checked by its pixels.
#include <gtest/gtest.h>

#include <QImage>
#include <cmath>
#include <string>

#include "FeatureDefs.h"
#include "FeatureSymbols.h"
#include "KVRTable.h"
#include "PictureBox.h"
#include "PlanDrawContext.h"
#include "PlanTestSupport.h"
#include "geomcalc.h"

using kvr::plan::PictureBox;
using namespace kvr::plan::test;

namespace {

// 400 by 300 pixels showing world X 0 to 40 and Y 0 to 30 (10 pixels a unit).
void worldScale(PictureBox& pic) { pic.Scale(0, 30, 40, 0); }

int pixelX(double x) { return static_cast<int>(std::lround(x * 10)); }
int pixelY(double y) { return static_cast<int>(std::lround((30 - y) * 10)); }

// Left 5, top 25, three rows 5 high over a grid 30 wide in columns of 10, a
// side box 4 wide with ramps; a solid red cell, a hatched blue cell, a text,
// a symbol and a line-style sample.
void sampleTable(KVRTable& t, double rotation) {
    FeatFile::FeatureSymbols = {};
    FeatFile::FeatureSymbols.FeatureDefNames = {"", ".X"};
    FeatFile::FeatureSymbols.LinesPerFeatureDef = {0, 2};
    FeatFile::FeatureSymbols.FeatureDefLines = {{0, 0, 0, 0}, {0, 0, 1, 1}, {0, 1, 1, 0}};
    FeatFile::FeatureSymbols.lastfeat = 1;
    FeatFile::PointFeatureDefs.assign(2, FeatFile::PointFeatureDef{});
    FeatFile::PointFeatureDefs[1].CodeReference = ".X";
    FeatFile::PointFeatureDefs[1].Colour = 0x00FF00;
    t.InitTable(5, 25, rotation, 15, 34, 3, true, 4, false, 0);
    for (int i = 0; i < 3; ++i) t.AddColumn(10);
    t.SetCellBackColour(1, 2, Red, -1);
    t.SetCellBackColour(2, 3, Blue, 4);
    t.AddTextToCell("WWW", 0, 3, 1, 0);
    t.AddFeature(1, 1, 1, 1);
    t.AddLineStyle(3, 3, "sample", 0.5f, 0x00FFFF, 0, 1);
    t.setStartCutCol(0x0000C0);
    t.setEndCutCol(0x00C0C0);
    t.setStartFillCol(0xC00000);
    t.setEndFillCol(0xC000C0);
}

bool allWhite(const QImage& img) { return countColour(img, White) == img.width() * img.height(); }

}  // namespace

TEST(TableDraw, DrawsWhereItsCellsLieAndErasesBackToTheBackground) {
    for (double rotation : {0.0, 0.5}) {
        SCOPED_TRACE(rotation);
        PictureBox pic(400, 300);
        worldScale(pic);
        pic.setForeColor(0x123456);
        KVRTable t;
        sampleTable(t, rotation);
        t.DrawMe(pic);
        EXPECT_EQ(pic.ForeColor(), 0x123456u);  // given back
        const QImage img = pic.image();
        auto at = [&](double x, double y) {
            double rx = x, ry = y;
            geomcalc::ROTATEXYCLOCKWISEAROUNDAB(x, y, rotation, 5, 25, rx, ry);
            return bgr(img, pixelX(rx), pixelY(ry));
        };
        // The red cell: column 2 (x 19 to 29 past the side box), row 1 (y 25 to 20).
        EXPECT_EQ(at(24, 22.5), Red);
        // The grid line at the grid's left edge is black.
        EXPECT_EQ(at(39, 17.5), Black);
        // Some of the text, the symbol, the sample and the ramps show.
        EXPECT_GT(countColour(img, Blue), 10);
        EXPECT_GT(countColour(img, 0x00FF00), 5);
        EXPECT_GT(countColour(img, 0x00FFFF), 5);
        int dark = 0;
        for (int y = pixelY(15); y < pixelY(10); ++y)
            for (int x = pixelX(10); x < pixelX(18); ++x) dark += rotation == 0 && bgr(img, x, y) == Black;
        if (rotation == 0) EXPECT_GT(dark, 10);

        t.removeMe(pic);
        EXPECT_TRUE(allWhite(pic.image()));
        EXPECT_EQ(pic.ForeColor(), 0x123456u);
    }
}

TEST(TableDraw, AMovedTableLeavesNoTrace) {
    PictureBox pic(400, 300);
    worldScale(pic);
    KVRTable t;
    sampleTable(t, 0.3);
    t.DrawMe(pic);
    t.MoveMe(pic, 2, 28);
    EXPECT_DOUBLE_EQ(t.Left(), 2);
    EXPECT_DOUBLE_EQ(t.Top(), 28);
    EXPECT_FALSE(allWhite(pic.image()));
    t.removeMe(pic);
    EXPECT_TRUE(allWhite(pic.image()));
}

TEST(TableDraw, BadValuesDrawWhatTheyCanAndKeepThePen) {
    PictureBox pic(200, 200);
    worldScale(pic);
    pic.setForeColor(0x445566);
    KVRTable nan;
    nan.InitTable(std::nan(""), 10, 0, 10, 10, 2, true, 2, true, 1);
    nan.AddColumn(5);
    nan.AddTextToCell(std::string(10000, 'x'), 0, 1, 1, 0);
    nan.SetCellBackColour(1, 1, Red, 2);
    nan.AddFeature(1, 1, 1, 7);  // no such definition
    nan.DrawMe(pic);
    EXPECT_EQ(pic.ForeColor(), 0x445566u);
    KVRTable empty;
    empty.InitTable(1, 20, 0, 0, 0, 0, false, 0, false, 0);
    empty.DrawMe(pic);
    empty.removeMe(pic);
    KVRTable huge;
    huge.InitTable(1, 20, 1e-3, 1e12, 10, 1, true, 2, false, 0);
    huge.DrawMe(pic);
    EXPECT_EQ(pic.ForeColor(), 0x445566u);
}

TEST(TableDraw, PrintingTurnsAboutThePointAndKeepsThePlace) {
    KVRTable t;
    sampleTable(t, 0);
    PlanDrawContext.planScale = 144;  // twips per unit: a tenth of an inch
    PlanDrawContext.planOriginX = 0;
    PlanDrawContext.planOriginY = 30;
    const PrintedPdf printed = printToPdf([&] { t.PrintMe(5, 25, 0.4); }, 72);
    EXPECT_DOUBLE_EQ(t.Left(), 5);
    EXPECT_DOUBLE_EQ(t.Top(), 25);
    EXPECT_DOUBLE_EQ(t.Rotation(), 0);
    ASSERT_FALSE(printed.page.isNull());
    // At 72 dpi one unit is 7.2 pixels from the page's printable origin: the
    // red cell's centre turned 0.4 about the table's corner.
    double rx = 0, ry = 0;
    geomcalc::ROTATEXYCLOCKWISEAROUNDAB(24, 22.5, 0.4, 5, 25, rx, ry);
    int red = 0;
    for (int y = 0; y < printed.page.height(); ++y)
        for (int x = 0; x < printed.page.width(); ++x) {
            const QRgb c = printed.page.pixel(x, y);
            red += qRed(c) > 200 && qGreen(c) < 60 && qBlue(c) < 60;
        }
    EXPECT_GT(red, 20);
}

TEST(TableDraw, TextSizeOnTheHiddenPicture) {
    KVRTable t;
    kvr::DefaultTextHeight = 0;
    EXPECT_EQ(t.Return_Text2Draw("Abc", 2), 0);
    PictureBox hidden(400, 400);
    t.SetHiddenPicture(&hidden, 0, 0, 100, 100);
    const double size = t.Return_Text2Draw("Abc", 2);
    EXPECT_GT(size, 0);
    EXPECT_LT(size, 2048);
    EXPECT_DOUBLE_EQ(hidden.FontSize(), size);
    // At that size the text is about as high as asked (cell height, with the
    // descent added back).
    const double th = std::abs(hidden.TextHeight("Abc"));
    EXPECT_GT(th, 1.5);
    EXPECT_LT(th, 4.0);
    EXPECT_EQ(t.Return_Text2Draw("Abc", 1e7f), 2048);
    const double tiny = t.Return_Text2Draw("Abc", 1e-4f);
    EXPECT_LT(tiny, 8);
    EXPECT_DOUBLE_EQ(hidden.FontSize(), tiny);
    t.Remove_Hidden_Picture_Object();
    EXPECT_EQ(t.hiddenPicture(), nullptr);
}
