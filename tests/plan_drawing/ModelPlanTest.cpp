// One triangle in plan, whole models in plan, the triangle mesh, and the
// sample model's plan printed to PDF.
#include <gtest/gtest.h>

#include <cmath>

#include "LIB_API_Printer.h"
#include "LIB_DRAW.h"
#include "ModelFileLoader.h"
#include "PictureBox.h"
#include "PlanDrawContext.h"
#include "PlanSettings.h"
#include "PlanTestSupport.h"
#include "PlanTriangle.h"
#include "PrinterObject.h"
#include "REMODEL32.h"
#include "drawCon32.h"
#include "RenderEngineModelArrays.h"
#include "TestSupport.h"

using namespace kvr::plan::test;
using kvr::plan::PictureBox;

namespace {

// Two triangles over the square 20..80: triangle 1 (flagged, surface 1)
// below the diagonal from (20, 20) to (80, 80), triangle 2 (unflagged,
// surface 2) above it. Levels fall towards (80, 20).
kvr::FlatTriangleModelArrays twoTriangles() {
    kvr::FlatTriangleModelArrays m;
    m.NumPts = 4;
    // The arrays are used from index 1, so redim(4) gives slots 1 to 4.
    m.X.redim(4), m.Y.redim(4), m.Z.redim(4);
    const double pts[4][3] = {{20, 20, 10}, {80, 20, 0}, {80, 80, 10}, {20, 80, 20}};
    for (int i = 0; i < 4; ++i) m.X[i + 1] = pts[i][0], m.Y[i + 1] = pts[i][1], m.Z[i + 1] = pts[i][2];
    m.NumTri = 2;
    m.EdTri.redim(2), m.EdAdj.redim(2), m.EdCon.redim(2), m.EdLayers.redim(2);
    // Both triangles share the edge from corner 1 to corner 3, the diagonal from (20, 20) to (80,
    // 80).
    m.EdTri(1, 1) = 1, m.EdTri(1, 2) = 2, m.EdTri(1, 3) = 3;
    m.EdTri(2, 1) = 1, m.EdTri(2, 2) = 3, m.EdTri(2, 3) = 4;
    m.EdAdj(1, 3) = 2;  // edge 3 of triangle 1 runs 3 to 1
    m.EdAdj(2, 1) = 1;  // edge 1 of triangle 2 runs 1 to 3
    // EdCon -1 marks a triangle as flagged and 0 as unflagged. EdLayers gives each triangle's
    // surface, which indexes surfaceColours and surfaceHatches.
    m.EdCon[1] = -1, m.EdCon[2] = 0;
    m.EdLayers[1] = 1, m.EdLayers[2] = 2;
    return m;
}

REMODEL32::ModelPlanOptions options(int32_t last = 2) {
    REMODEL32::ModelPlanOptions o;
    o.lastTriangle = last;
    o.styleFlagged = {0.1f, Blue, 0};
    o.styleUnflagged = {0.1f, Black, 0};
    // Surface 1 fills red and surface 2 green. A hatch of -1 gives a solid fill, as the first
    // test's pixel colours show.
    o.surfaceColours = {White, Red, Green};
    o.surfaceHatches = {-1, -1, -1};
    o.showFlagged = -1;
    o.showUnflagged = -1;
    o.filled = true;
    return o;
}

struct Canvas {
    // One world unit per pixel with y upward, so world (x, y) lands on pixel (x, 100 - y).
    Canvas() : pic(100, 100, 15) { LIB_DRAW::scaleToFit(pic, 0, 100, 0, 100, 0); }
    PictureBox pic;
};

// Pixels of world points on the 0..100 canvas.
const int InFlagged[2] = {70, 60};    // world (70, 40)
const int InUnflagged[2] = {30, 40};  // world (30, 60)

}  // namespace

TEST(PlanModel, DrawsBothSetsInTheirColours) {
    struct Case {
        const char* name;
        int16_t showUnflagged, showFlagged;
        bool filled;
        uint32_t flaggedPixel, unflaggedPixel;
    };
    const Case cases[] = {
        {"both", -1, -1, true, Red, Green},
        {"unflagged erased", 1, -1, true, Red, White},
        {"flagged only", 0, -1, true, Red, White},
        {"unflagged only", -1, 0, true, White, Green},
        {"outlines only", -1, -1, false, White, White},
    };
    for (const Case& c : cases) {
        Canvas cv;
        // Width 5 is set so the check after drawing shows that the model's pen width does not stay
        // on the picture.
        cv.pic.setDrawWidth(5);
        auto o = options();
        o.showUnflagged = c.showUnflagged, o.showFlagged = c.showFlagged, o.filled = c.filled;
        REMODEL32::drawModelPlan(&cv.pic, 0, 0, twoTriangles(), o);
        EXPECT_EQ(cv.pic.DrawWidth(), 5) << c.name;
        const QImage& img = cv.pic.image();
        EXPECT_EQ(bgr(img, InFlagged[0], InFlagged[1]), c.flaggedPixel) << c.name;
        EXPECT_EQ(bgr(img, InUnflagged[0], InUnflagged[1]), c.unflaggedPixel) << c.name;
        // Pixel (60, 80) is world (60, 20), on triangle 1's edge from corner 1 to corner 2, drawn
        // in the flagged set's blue.
        if (c.showFlagged < 0) EXPECT_EQ(bgr(img, 60, 80), Blue) << c.name;  // bottom edge of triangle 1
    }
}

TEST(PlanModel, HiddenLayersGreyDrawingAndHatches) {
    {
        Canvas cv;
        auto o = options();
        o.setLayers = {3, 4};
        o.hiddenLayers = {0, 0, 0, 0, 1};  // the flagged set's layer is hidden
        REMODEL32::drawModelPlan(&cv.pic, 0, 0, twoTriangles(), o);
        EXPECT_EQ(bgr(cv.pic.image(), InFlagged[0], InFlagged[1]), White);
        EXPECT_EQ(bgr(cv.pic.image(), InUnflagged[0], InUnflagged[1]), Green);
    }
    {
        Canvas cv;
        // greyDrawing lives in the shared PlanDrawContext. It stays set until the next block
        // clears it, and later drawing sees whatever was left.
        PlanDrawContext.greyDrawing = true;
        REMODEL32::drawModelPlan(&cv.pic, 0, 0, twoTriangles(), options());
        const QImage& img = cv.pic.image();
        EXPECT_EQ(bgr(img, InFlagged[0], InFlagged[1]), White);
        // Grey drawing leaves faces unfilled and draws edges in 0xC0C0C0.
        EXPECT_EQ(bgr(img, 60, 80), 0xC0C0C0u);
        EXPECT_EQ(countColour(img, Red), 0);
    }
    {
        Canvas cv;
        PlanDrawContext.greyDrawing = false;
        auto o = options();
        o.surfaceHatches = {-1, 4, -1};
        REMODEL32::drawModelPlan(&cv.pic, 0, 0, twoTriangles(), o);
        const int red = countColour(cv.pic.image(), Red);
        EXPECT_GT(red, 50);
        // Triangle 1 covers 60 × 60 / 2 = 1800 pixels, so the hatch must cover some of it but less
        // than half.
        EXPECT_LT(red, 30 * 60 / 2);
    }
}

TEST(PlanModel, LevelClipAndDipArrows) {
    struct Case {
        const char* name;
        bool clip;
        double level;
        double arrow;
        int redPixels;  // fill of the flagged triangle
        bool arrowDrawn;
    };
    // Triangle 1's levels are 10, 0 and 10. A clip level of 5 cuts off corner 2 and drops the fill
    // but keeps the outline. A level of 50 lies above all three corners and leaves nothing black.
    const Case cases[] = {
        {"plain", false, 0, 0, 1, false},
        {"partly below", true, 5, 0, 0, false},
        {"wholly below", true, 50, 0, 0, false},
        {"arrow", false, 0, 20, 1, true},
    };
    for (const Case& c : cases) {
        Canvas cv;
        // These globals stay set after the test, and every later drawing reads them.
        PlanLevelClip = c.clip;
        PlanClipLevel = c.level;
        DipArrowLength = c.arrow;
        auto o = options();
        o.showUnflagged = 0;
        o.dipArrow = true;
        // The outline is drawn black, the same colour the arrow is checked for.
        o.styleFlagged.Colour = Black;
        REMODEL32::drawModelPlan(&cv.pic, 0, 0, twoTriangles(), o);
        const QImage& img = cv.pic.image();
        EXPECT_EQ(countColour(img, Red) > 0, c.redPixels > 0) << c.name;
        EXPECT_EQ(countColour(img, Black) > 0, std::string(c.name) != "wholly below") << c.name;
        // The centroid (60, 40) towards the lowest corner (80, 20): the
        // shaft passes (64, 36), pixel (64, 64).
        EXPECT_EQ(bgr(img, 64, 64) == Black, c.arrowDrawn) << c.name;
    }
}

TEST(PlanModel, DipArrowsPointDownhillAndFlatTrianglesHaveNone) {
    RecordingSurface pic(100, 100);
    pic.Scale(0, 100, 100, 0);
    DipArrowLength = 10;
    // All three corners at level 5 make the triangle flat, and it draws no Line calls.
    DRAWTRI::drawPlanTriangle(&pic, 20, 20, 5, 80, 20, 5, 50, 80, 5, Black, Red, -1, false, 0, true, true);
    EXPECT_TRUE(pic.lines.empty());
    // Levels 5, 0 and 0 make the triangle slope down towards corners 2 and 3. The first line heads
    // right and down, towards (80, 20).
    DRAWTRI::drawPlanTriangle(&pic, 20, 20, 5, 80, 20, 0, 50, 80, 0, Black, Red, -1, false, 0, true, true);
    ASSERT_EQ(pic.lines.size(), 3u);  // two equal lowest levels: towards the first, (80, 20)
    EXPECT_GT(pic.lines[0].x2, pic.lines[0].x1);
    EXPECT_LT(pic.lines[0].y2, pic.lines[0].y1);
}

TEST(PlanModel, ProgressAndCancel) {
    kvr::FlatTriangleModelArrays m = twoTriangles();
    const int32_t n = 1000;
    // 1000 copies of triangle 1's corners. Odd ones are flagged and even ones unflagged, all on
    // surface 1.
    m.EdTri.redim(n), m.EdCon.redim(n), m.EdLayers.redim(n);
    for (int32_t i = 1; i <= n; ++i) {
        m.EdTri(i, 1) = 1, m.EdTri(i, 2) = 2, m.EdTri(i, 3) = 3;
        m.EdCon[i] = i % 2 ? -1 : 0;
        m.EdLayers[i] = 1;
    }
    struct Case {
        int16_t showUnflagged;
        int maxPercent;
    };
    // Leaving the unflagged set out takes progress to 100 percent. Drawing both sets stops at 50.
    // Updates stay within 100, or 101.
    for (const Case c : {Case{0, 100}, Case{-1, 50}}) {
        Canvas cv;
        kvr::ui::KVR_Progometer progress;
        int highest = 0;
        progress.onPercent = [&](int p) { highest = std::max(highest, p); };
        auto o = options(n);
        o.showUnflagged = c.showUnflagged;
        o.progress = &progress;
        REMODEL32::drawModelPlan(&cv.pic, 0, 0, m, o);
        EXPECT_TRUE(progress.finished());
        EXPECT_EQ(highest, c.maxPercent);
        EXPECT_LE(progress.updates(), c.maxPercent == 100 ? 100 : 101);
    }
    Canvas cv;
    kvr::ui::KVR_Progometer progress;
    // Cancelling once 10 percent is reached stops the drawing at 10, and the progress bar is still
    // finished.
    progress.onPercent = [&](int p) {
        if (p >= 10) progress.setCancel(true);
    };
    auto o = options(n);
    o.progress = &progress;
    REMODEL32::drawModelPlan(&cv.pic, 0, 0, m, o);
    EXPECT_EQ(progress.PercentDone(), 10);
    EXPECT_TRUE(progress.finished());
}

TEST(PlanModel, BadInputDrawsNothingAndNeverFails) {
    // lastTriangle 5 is past the two triangles there are.
    auto o = options(5);  // beyond the corner table: cut to its end
    PictureBox none(0, 0);
    REMODEL32::drawModelPlan(&none, 0, 0, twoTriangles(), o);
    Canvas far;
    // A 1e9 offset moves the whole model off the picture, leaving every pixel white.
    REMODEL32::drawModelPlan(&far.pic, 1e9, 1e9, twoTriangles(), o);  // everything outside the picture
    EXPECT_EQ(countColour(far.pic.image(), White), 100 * 100);
    kvr::FlatTriangleModelArrays onePoint;
    onePoint.NumPts = 1;
    onePoint.X.redim(1), onePoint.Y.redim(1), onePoint.Z.redim(1);
    // onePoint has no triangles, so lastTriangle is its NumTri.
    REMODEL32::drawModelPlan(&far.pic, 0, 0, onePoint, options(onePoint.NumTri));
    REMODEL32::drawTriangleMesh(far.pic, onePoint, 0, Red);
    Canvas huge;
    auto m = twoTriangles();
    for (int i = 1; i <= 4; ++i) m.X[i] += 1e9, m.Y[i] += 1e9;
    // Coordinates near 1e9 still fill correctly once the scale is moved to them.
    LIB_DRAW::scaleToFit(huge.pic, 1e9, 1e9 + 100, 1e9, 1e9 + 100, 0);
    REMODEL32::drawModelPlan(&huge.pic, 0, 0, m, options());
    EXPECT_GT(countColour(huge.pic.image(), Red), 100);
    // None of the bad inputs above raised a message box.
    EXPECT_TRUE(kvr::test::ui().shown().empty());
}

TEST(PlanMesh, DrawsEachSharedEdgeOnce) {
    RecordingSurface pic(100, 100);
    pic.Scale(0, 100, 100, 0);
    pic.setDrawMode(7);
    auto m = twoTriangles();
    m.EdCon[2] = -1;
    // With both triangles flagged, the shared diagonal is drawn once: 3 + 3 - 1 = 5 lines.
    REMODEL32::drawTriangleMesh(pic, m, 2, Red);
    EXPECT_EQ(pic.lines.size(), 5u);
    EXPECT_EQ(pic.DrawMode(), 7);
    // The draw mode comes back, and the hourglass is off again.
    EXPECT_FALSE(kvr::test::ui().hourglass());

    pic.lines.clear();
    m.EdCon[1] = 0;  // skipped, and not marked: triangle 2 draws the shared edge
    REMODEL32::drawTriangleMesh(pic, m, 2, Red);
    // Only triangle 2's three edges are drawn.
    EXPECT_EQ(pic.lines.size(), 3u);

    pic.lines.clear();
    pic.Scale(0, 100, 50, 50);  // the window x 0..50, y 50..100: only point 4 (20, 80) inside
    m.EdCon[1] = -1;
    REMODEL32::drawTriangleMesh(pic, m, 2, Red);
    EXPECT_EQ(pic.lines.size(), 2u);  // the edges of triangle 2 that end at point 4
}

TEST(PlanModel, SampleModelPrintsToPdf) {
    std::string file = std::string(KVR_SAMPLES_DIR) + "/job/Coord/site.gpf";
    kvr::TriangleModelArrays paged;
    int16_t highest = 0;
    kvr::PagedArray<DirectXHelper::ModelPointRecord> records;
    DirectXHelper::PointNoteTable notes;
    int32_t noteCount = 0, noteColumns = 0;
    kvr::ui::StatusLine status;
    kvr::ui::KVR_Progometer loadProgress;
    ASSERT_TRUE(RenderEngine::ReadModelFile(true, true, true, file, paged, highest, false, records, notes, noteCount,
                                            noteColumns, status, loadProgress));
    ASSERT_GT(paged.NumTri, 100);
    kvr::FlatTriangleModelArrays model;
    // The paged arrays are copied into the flat arrays that drawModelPlan reads.
    RenderEngine::CopyModelArrays(std::ref(paged), std::ref(model), -1, 0);

    // The bounding box of all points sets the view and the scale below.
    double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
    for (int32_t i = 1; i <= model.NumPts; ++i) {
        minX = std::min(minX, model.X[i]), maxX = std::max(maxX, model.X[i]);
        minY = std::min(minY, model.Y[i]), maxY = std::max(maxY, model.Y[i]);
    }

    const PrintedPdf printed = printToPdf([&] {
        // The model in the middle of the page, two inches from its top-left corner.
        PlanDrawContext.viewMinX = minX, PlanDrawContext.viewMinY = minY;
        PlanDrawContext.viewMaxX = maxX, PlanDrawContext.viewMaxY = maxY;
        // 2880 twips is two inches. The scale fits the model's width into the printable width less
        // two such margins. The origin is set two inches left of and above the model.
        PlanDrawContext.planScale = (PlanDrawContext.printableWidth - 2 * 2880) / (maxX - minX);
        PlanDrawContext.planOriginX = minX - 2880 / PlanDrawContext.planScale;
        PlanDrawContext.planOriginY = maxY + 2880 / PlanDrawContext.planScale;

        auto o = options(model.NumTri);
        o.surfaceColours.assign(256, Green);
        o.surfaceHatches.assign(256, -1);
        o.showUnflagged = -1;
        o.showFlagged = -1;
        // A null target draws on the printer whose metrics printToPdf loaded into PlanDrawContext.
        REMODEL32::drawModelPlan(nullptr, 0, 0, model, o);
        kvr::ui::Printer().setFontSize(14);
        // The title sits 1440 twips, one inch, above the model's top.
        drawCon32::textOutRotated(nullptr, minX, maxY + 1440 / PlanDrawContext.planScale, "Site plan", 0, false);
    }, 30);
    EXPECT_TRUE(printed.text.contains("Site plan"));
    const QImage& page = printed.page;
    ASSERT_FALSE(page.isNull());
    int green = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) {
            const QColor c = page.pixelColor(x, y);
            // A pixel counts as green when its green is above 150 and its red and blue are below
            // 100.
            green += c.green() > 150 && c.red() < 100 && c.blue() < 100;
        }
    // The filled plan must cover more than one fiftieth of the page.
    EXPECT_GT(green, page.width() * page.height() / 50);  // the filled plan
}

TEST(PlanModel, ErrorsAskAndAbortCleansUp) {
    struct Case {
        int answer;
        size_t boxes;
    };
    for (const Case c : {Case{kvr::ui::vbAbort, 1}, Case{kvr::ui::vbIgnore, 2}}) {
        kvr::test::ui().reset();
        Canvas cv;
        cv.pic.setDrawWidth(4);
        kvr::ui::KVR_Progometer progress;
        auto o = options();
        // With only one colour, surfaces 1 and 2 have none, and that raises the error box.
        o.surfaceColours = {White};  // no colour for surfaces 1 and 2
        o.progress = &progress;
        o.showUnflagged = 0;
        // Abort ends after the first box. Ignore carries on to a second box, so one answer is
        // queued per expected box.
        for (size_t k = 0; k < c.boxes; ++k) kvr::test::ui().queueAnswer(c.answer);
        REMODEL32::drawModelPlan(&cv.pic, 0, 0, twoTriangles(), o);
        ASSERT_EQ(kvr::test::ui().shown().size(), c.boxes);
        EXPECT_EQ(kvr::test::ui().shown()[0].title, "Error in Drawing Triangles");
        EXPECT_EQ(cv.pic.DrawWidth(), 4);
        EXPECT_TRUE(progress.finished());
        // After either answer, the picture is still all white, the width is still 4 and progress
        // is finished.
        EXPECT_EQ(countColour(cv.pic.image(), White), 100 * 100);
    }
}

TEST(PlanModel, ZeroSizePicturesTakeEveryDrawing) {
    // A zero-size picture takes every drawing call in turn. Its image stays null, and no message
    // box is shown.
    PictureBox none(0, 0);
    LIB_DRAW::scaleToFit(none, 0, 100, 0, 100, 0);
    LIB_DRAW::drawGrid(none, 1, false, 2, true, "m", 1, 0, 0, true, Red, 0);
    drawCon32::drawPointSymbol(&none, 9, 5, 0.5f, Red, 10, 10);
    drawCon32::textOutRotated(&none, 0, 0, "text", 30, false);
    const double xs[] = {0, 10, 10}, ys[] = {0, 0, 10};
    LIB_DRAW::drawFilledPolygon(&none, xs, ys, 0, 2, Red, Red, true, -1e38, -1e38, 1e38, 1e38, 3, false, false);
    REMODEL32::drawTriangleMesh(none, twoTriangles(), 2, Red);
    EXPECT_TRUE(none.image().isNull());
    EXPECT_TRUE(kvr::test::ui().shown().empty());
}
