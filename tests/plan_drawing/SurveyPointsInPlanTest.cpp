// Survey points in plan: symbol sizes, styles and colours, which points are
// drawn, the differences test, the target's settings afterwards, the sample
// model's points on a picture and on the printer.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

#include "BackgroundDifferences.h"
#include "LIB_DRAW.h"
#include "ModelFileLoader.h"
#include "PictureBox.h"
#include "PlanDrawContext.h"
#include "PlanPointStyles.h"
#include "PlanSettings.h"
#include "PlanTestSupport.h"
#include "PrinterObject.h"
#include "RenderEngineDrawScale.h"
#include "RtError.h"
#include "SurveyPointsInPlan.h"
#include "TestSupport.h"

using namespace kvr::plan::test;
using feature_Render::drawSurveyPoints;
using kvr::plan::PictureBox;
using Record = DirectXHelper::ModelPointRecord;

namespace {

// 1000 x 1000 pixels at 15 twips per pixel (3.7795 pixels to the
// millimetre), scaled 0 to 1000 both ways with y upward: world (x, y) is
// pixel (x, 1000 - y). It records the ellipses and lines drawn in pixels
// with the drawing state of the moment.
class PixelRecorder final : public kvr::ui::DrawingSurface {
public:
    // The scale puts world y 1000 on the top pixel row and y 0 on the bottom one, so world (x, y)
    // lands on pixel (x, 1000 - y), which is what dotAt and every expected call below rely on.
    PixelRecorder() { Scale(0, 1000, 1000, 0); }
    // The size in twips is the pixel count times the twips per pixel: 1000 pixels at 15 twips each
    // gives 15000 both ways.
    double Width() const override { return 15000; }
    double Height() const override { return 15000; }
    int ClientWidth() const override { return 1000; }
    int ClientHeight() const override { return 1000; }
    double TwipsPerPixelX() const override { return 15; }
    double TwipsPerPixelY() const override { return 15; }
    kvr::gdi::DeviceContext& hDC() override { return dc; }

    // One recorded drawing call. For a line, a to d are x1, y1, x2, y2; for an ellipse they are
    // left, top, right, bottom, all in pixels. The colour, width and fill style are read from the
    // surface when the call is made, so a test sees the state the drawing code had set at that
    // moment. The defaulted comparison checks every field, so comparing two vectors of calls
    // checks each call exactly and in order.
    struct Call {
        char what;  // 'E' ellipse, 'L' line
        int a, b, c, d;
        uint32_t colour;
        int width, fillStyle;
        bool operator==(const Call&) const = default;
    };
    void pixelLine(int x1, int y1, int x2, int y2) override {
        calls.push_back({'L', x1, y1, x2, y2, ForeColor(), DrawWidth(), FillStyle()});
    }
    void pixelEllipse(int l, int t, int r, int b) override {
        calls.push_back({'E', l, t, r, b, ForeColor(), DrawWidth(), FillStyle()});
    }
    // Calls in the order they were made.
    std::vector<Call> calls;
    RecordingDC dc;
};

// Points 1 to n of a model.
struct Points {
    // Every array is indexed from 1. add grows all three arrays to hold the new index before
    // writing, so index 0 is never written by add.
    kvr::PagedArray<Record> records;
    kvr::PagedArray<double> x, y;
    int32_t count = 0;
    // The flag goes into the record's flag field, and the two coordinates go into x and y at the
    // same index.
    void add(double e, double n, int32_t flag = 0) {
        ++count;
        records.ensureElement(count), x.ensureElement(count), y.ensureElement(count);
        records[count].flag = flag;
        x[count] = e;
        y[count] = n;
    }
};

// Holds every drawSurveyPoints argument except the target and the arrays. The defaults are no
// offset, a box covering the whole PixelRecorder range, no rotation centre, and drawing from point
// 1 to the points' own count.
struct Options {
    double offsetX = 0, offsetY = 0;
    // The order is min x, min y, max x, max y, as the sample-model tests pass them.
    double box[4] = {0, 0, 1000, 1000};
    double centre[2] = {0, 0};
    bool skipMarked = false, drawSymbols = true, background = false, differences = false;
    const feature_Render::PointDifferenceColumns* columns = nullptr;
    int32_t first = 1;
    std::optional<int32_t> count;  // the points' own count when none
};

// Forwards the options in drawSurveyPoints' argument order. A count left unset falls back to the
// number of points added.
void draw(kvr::ui::DrawingSurface* target, const Points& p, const Options& o = {}) {
    drawSurveyPoints(target, o.offsetX, o.offsetY, p.records, p.x, p.y, o.count.value_or(p.count), o.box[0],
                     o.box[1], o.box[2], o.box[3], o.centre[0], o.centre[1], o.skipMarked, o.drawSymbols,
                     o.background, o.differences, o.columns, o.first);
}

// The ellipse of a dot at world (x, y).
PixelRecorder::Call dotAt(int x, int y, uint32_t colour = Black, int width = 1, int fill = 1) {
    // A dot is an ellipse one pixel either side of its centre, with y flipped. For example, world
    // (100, 200) gives E 99, 799, 101, 801.
    return {'E', x - 1, 1000 - y - 1, x + 1, 1000 - y + 1, colour, width, fill};
}

// Writes both style tables at the same entry: the pen in millimetres, the colour and the kind go
// to the styles, and the size in millimetres goes to the sizes.
void setStyle(size_t entry, float penMm, uint32_t colour, int16_t kind, float sizeMm) {
    PlanPointStyles[entry] = {penMm, colour, kind};
    PlanPointSizes[entry] = sizeMm;
}

// Provides only the column headers. Cols is the header count, and colHeader uses at, so reading a
// column beyond the headers throws std::out_of_range.
class Grid final : public feature_Render::PointTableColumns {
public:
    explicit Grid(std::vector<std::string> h) : headers(std::move(h)) {}
    int32_t Cols() const override { return int32_t(headers.size()); }
    std::string colHeader(int32_t k) const override { return headers.at(size_t(k)); }
    std::vector<std::string> headers;
};

}  // namespace

namespace {

// Each test starts from empty point style tables (every entry 0) and sets
// the entries it draws with.
class SurveyPoints : public ::testing::Test {
protected:
    // Only these two tables are reset here. A test that changes PlanRotationAngle,
    // BackgroundDifferences or PlanDrawContext sets them itself.
    void SetUp() override {
        PlanPointStyles = {};
        PlanPointSizes = {};
    }
};

}  // namespace

// Each case gives the pen and size in millimetres and the pixels per millimetre, then the expected
// pen and size in pixels and whether the symbol counts as small. 2.5 rounds to 2 and 3.5 to 4. A
// zero pen still gives 1 pixel. A 7 pixel pen on a 3 pixel symbol is small while a 6 pixel pen is
// not. A size of 1e6 and a NaN scale both end as a 1 pixel small symbol.
TEST_F(SurveyPoints, PixelSizesRoundHalvesToEvenAndSmallSymbolsAreDots) {
    struct Case {
        float pen, size;
        double perMm;
        int32_t penPx, sizePx;
        bool small;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        {0, 0, 3.78, 1, 1, true},      {2.5f, 4, 1, 2, 4, false},  {3.5f, 4, 1, 4, 4, false},
        {1, 2, 1, 1, 2, true},         {7, 3, 1, 7, 3, true},      {6, 3, 1, 6, 3, false},
        {0.5f, 3, 2, 1, 6, false},     {1, 1e6f, 1, 1, 1, true},   {1, 3, nan, 1, 1, true},
    };
    for (const Case& c : cases) {
        // 0.5 mm at 2 pixels per millimetre gives a 1 pixel pen, and 3 mm gives 6 pixels.
        const auto px = feature_Render::pointSymbolPixels(c.pen, c.size, c.perMm);
        EXPECT_EQ(px.pen, c.penPx) << c.pen << " " << c.size;
        EXPECT_EQ(px.size, c.sizePx) << c.pen << " " << c.size;
        EXPECT_EQ(px.small, c.small) << c.pen << " " << c.size;
    }
}

// With every entry 0 the size is 0 mm, so the symbol is 1 pixel, small, and drawn as a dot.
TEST_F(SurveyPoints, EmptyStyleTablesDrawOnePixelDotsAndRestoreThePicture) {
    Points p;
    p.add(100, 200);
    p.add(500, 500);
    PixelRecorder pic;
    pic.setDrawWidth(4);
    pic.setDrawStyle(2);
    pic.setFillStyle(3);
    draw(&pic, p);
    // The dots take width 1 but keep the picture's own fill style 3 while they are drawn.
    EXPECT_EQ(pic.calls, (std::vector<PixelRecorder::Call>{dotAt(100, 200, Black, 1, 3), dotAt(500, 500, Black, 1, 3)}));
    EXPECT_EQ(pic.DrawWidth(), 4);
    EXPECT_EQ(pic.DrawStyle(), 2);
    // Draw width and draw style come back as they were set, but the fill style is left at 1 rather
    // than 3.
    EXPECT_EQ(pic.FillStyle(), 1);
}

TEST_F(SurveyPoints, EachKindDrawsItsShapeInPixels) {
    // A 4 mm symbol is 15 pixels (half size 7) with a 2 pixel pen, at (300, 400),
    // pixel (300, 600).
    using C = PixelRecorder::Call;
    struct Case {
        int16_t kind;
        std::vector<C> calls;
    };
    // Kind 0 is a circle and kind 9 the same circle with fill style 0. Kind 6 is a circle with a 1
    // pixel dot at its centre. Kind 7 is an upright cross, kind 8 a diagonal cross, and kind 10 a
    // square outline of four lines. Kinds 11 and -1 draw nothing.
    const Case cases[] = {
        {0, {{'E', 293, 593, 307, 607, Red, 2, 1}}},
        {9, {{'E', 293, 593, 307, 607, Red, 2, 0}}},
        {6, {{'E', 293, 593, 307, 607, Red, 2, 1}, {'E', 299, 599, 301, 601, Red, 1, 1}}},
        {7, {{'L', 293, 600, 307, 600, Red, 2, 1}, {'L', 300, 593, 300, 607, Red, 2, 1}}},
        {8, {{'L', 293, 593, 307, 607, Red, 2, 1}, {'L', 293, 607, 307, 593, Red, 2, 1}}},
        {10,
         {{'L', 293, 593, 307, 593, Red, 2, 1},
          {'L', 307, 593, 307, 607, Red, 2, 1},
          {'L', 307, 607, 293, 607, Red, 2, 1},
          {'L', 293, 607, 293, 593, Red, 2, 1}}},
        {11, {}},
        {-1, {}},
    };
    // The 0.5 mm pen at 3.7795 pixels to the millimetre is 1.89, rounding to 2. The 4 mm size is
    // 15.12, rounding to 15, so the symbol runs 293 to 307 across and 593 to 607 down.
    for (const Case& c : cases) {
        setStyle(0, 0.5f, Red, c.kind, 4);
        Points p;
        p.add(300, 400);
        PixelRecorder pic;
        pic.setFillColor(Green);
        draw(&pic, p);
        EXPECT_EQ(pic.calls, c.calls) << c.kind;
        EXPECT_EQ(pic.FillStyle(), 1) << c.kind;
        EXPECT_EQ(pic.DrawWidth(), 1) << c.kind;
        // Only kind 9 leaves the fill colour at the pen colour; every other kind leaves the green
        // set before the call.
        EXPECT_EQ(pic.FillColor(), c.kind == 9 ? Red : Green) << c.kind;
    }
}

// Here the shapes go onto a real 100 by 100 pixel picture scaled 0 to 100 both ways with no
// margin. The 0.3 mm pen rounds to 1 pixel.
TEST_F(SurveyPoints, FilledSquaresOfKindsOneToFiveOnAPicture) {
    for (int16_t kind = 1; kind <= 5; ++kind) {
        setStyle(0, 0.3f, Blue, kind, 4);  // 15 pixels, half size 7
        PictureBox pic(100, 100, 15);
        LIB_DRAW::scaleToFit(pic, 0, 100, 0, 100, 0);
        Points p;
        p.add(50, 50);
        p.add(98, 2);  // the square runs off the picture and is clipped
        draw(&pic, p);
        const QImage& img = pic.image();
        // The centre pixel and one 6 pixels left and 6 down lie inside the half size of 7, while
        // 10 pixels left lies outside it. Pixel (99, 99) shows the clipped square at world (98, 2)
        // in the bottom right corner.
        EXPECT_EQ(bgr(img, 50, 50), Blue) << kind;
        EXPECT_EQ(bgr(img, 44, 56), Blue) << kind;
        EXPECT_EQ(bgr(img, 40, 50), White) << kind;
        EXPECT_EQ(bgr(img, 99, 99), Blue) << kind;
        // The bounds allow about one full 15 pixel square plus the corner part of the clipped one,
        // within a pixel's rounding at the edges.
        EXPECT_GE(countColour(img, Blue), 14 * 14 + 7 * 7) << kind;
        EXPECT_LE(countColour(img, Blue), 16 * 16 + 10 * 10) << kind;
    }
}

TEST_F(SurveyPoints, WhichPointsAreDrawn) {
    // Points 1..7; 2 and 4 are marked (one with each flag bit).
    Points p;
    p.add(100, 100);
    p.add(200, 200, 0x4000000);
    p.add(300, 300);
    p.add(400, 400, 0x8000000 | 0x1);
    p.add(500, 500);
    p.add(std::numeric_limits<double>::quiet_NaN(), 600);  // 6 and 7 are never drawn
    p.add(700, std::numeric_limits<double>::infinity());
    struct Case {
        const char* name;
        Options o;
        std::vector<int> drawn;  // world x of the dots
    };
    // Builds the default options with one change applied by f.
    auto with = [](auto f) {
        Options o;
        f(o);
        return o;
    };
    // count is the last index drawn, not a number of points: first 2 with count 4 draws points 2
    // to 4. A marked point is drawn when background is set even if skipMarked is too. The box
    // edges are inclusive, and a reversed box acts as its sorted form, 250 to 400 here. In the
    // count-beyond case, a box starting at x 1 keeps the unused slots at 0, 0 out.
    const std::vector<Case> cases = {
        {"all", {}, {100, 200, 300, 400, 500}},
        {"skip marked", with([](Options& o) { o.skipMarked = true; }), {100, 300, 500}},
        {"background draws marked", with([](Options& o) { o.skipMarked = o.background = true; }),
         {100, 200, 300, 400, 500}},
        {"first and count", with([](Options& o) { o.first = 2, o.count = 4; }), {200, 300, 400}},
        {"first above count", with([](Options& o) { o.first = 8; }), {}},
        {"first at the points without a position", with([](Options& o) { o.first = 6; }), {}},
        {"count beyond the arrays (their unused slots lie at 0, 0)",
         with([](Options& o) { o.count = 100000, o.box[0] = 1; }), {100, 200, 300, 400, 500}},
        {"view box, edges in",
         with([](Options& o) { o.box[0] = 200, o.box[1] = 200, o.box[2] = 400, o.box[3] = 400; }),
         {200, 300, 400}},
        {"box reversed", with([](Options& o) { o.box[0] = 400, o.box[1] = 400, o.box[2] = 250, o.box[3] = 250; }),
         {300, 400}},
        {"no symbols", with([](Options& o) { o.skipMarked = true, o.drawSymbols = false; }), {}},
    };
    for (const Case& c : cases) {
        PixelRecorder pic;
        draw(&pic, p, c.o);
        std::vector<int> xs;
        // With empty style tables each point is one dot whose left edge is x - 1, so a + 1
        // recovers the point's world x.
        for (const auto& call : pic.calls) xs.push_back(call.a + 1);
        EXPECT_EQ(xs, c.drawn) << c.name;
    }
}

TEST_F(SurveyPoints, OffsetsAndRotationPlaceThePoints) {
    Points p;
    p.add(1100, 2200);
    {
        // The offsets come off before the box test and the drawing.
        PixelRecorder pic;
        Options o;
        o.offsetX = 1000, o.offsetY = 2000;
        // 1100 - 1000 = 100 and 2200 - 2000 = 200, so the dot lands at world (100, 200).
        draw(&pic, p, o);
        EXPECT_EQ(pic.calls, std::vector<PixelRecorder::Call>{dotAt(100, 200)});
    }
    {
        // A quarter turn clockwise about (1000, 2000): (1100, 2200) goes to
        // (1200, 1900), drawn at (200, -100) less the offsets: outside the
        // box, and at (200, 100) when the box is moved down.
        PlanRotationAngle = M_PI / 2;
        PixelRecorder pic;
        Options o;
        // The rotation centre is given in world coordinates, before the offsets come off.
        o.offsetX = 1000, o.offsetY = 2000, o.centre[0] = 1000, o.centre[1] = 2000;
        draw(&pic, p, o);
        EXPECT_TRUE(pic.calls.empty());
        // The same point with a y offset 200 lower: (1200, 1900) less (1000, 1800) is (200, 100).
        // The first draw recorded nothing, so only this call is in the list.
        o.offsetY = 1800;
        draw(&pic, p, o);
        EXPECT_EQ(pic.calls, std::vector<PixelRecorder::Call>{dotAt(200, 100)});
    }
    {
        // Points far beyond the picture's pixel range are not drawn.
        PlanRotationAngle = 0;
        Points far;
        far.add(1e12, 500);
        PixelRecorder pic;
        Options o;
        // The box is widened past the point so that only the pixel range can keep it from being
        // drawn.
        o.box[2] = 1e13;
        draw(&pic, far, o);
        EXPECT_TRUE(pic.calls.empty());
    }
}

TEST_F(SurveyPoints, CallsThatReturnAtOnceLeaveTheTargetAlone) {
    Points p;
    p.add(100, 100);
    struct Case {
        const char* name;
        bool skipMarked, drawSymbols;
        int32_t count, fillAfter;
    };
    // A fill style of 5 afterwards means the target's fill style was never touched. skipMarked
    // without drawSymbols still sets the fill up from style entry 0, which is kind 9, leaving fill
    // style 1 and the red fill colour, yet draws nothing.
    const Case cases[] = {
        {"neither flag", false, false, 1, 5},
        {"no points", false, true, 0, 5},
        {"negative count", true, true, -3, 5},
        {"skip marked alone: set up and cleaned up", true, false, 1, 1},
    };
    for (const Case& c : cases) {
        setStyle(0, 2, Red, 9, 10);
        PixelRecorder pic;
        pic.setFillStyle(5);
        pic.setFillColor(Green);
        pic.setDrawWidth(3);
        Options o;
        o.skipMarked = c.skipMarked, o.drawSymbols = c.drawSymbols, o.count = c.count;
        draw(&pic, p, o);
        EXPECT_TRUE(pic.calls.empty()) << c.name;
        EXPECT_EQ(pic.FillStyle(), c.fillAfter) << c.name;
        EXPECT_EQ(pic.FillColor(), c.fillAfter == 1 ? Red : Green) << c.name;
        EXPECT_EQ(pic.DrawWidth(), 3) << c.name;
    }
}

// Entry 0 colours survey points, entry 2 the background model and entry 3 points that break a
// tolerance in the differences test.
TEST_F(SurveyPoints, StyleEntryAndColourRules) {
    setStyle(0, 0, 0x102030, 0, 0);
    setStyle(2, 0, 0x405060, 0, 0);
    setStyle(3, 0, 0x708090, 0, 0);
    Points p;
    p.add(10, 10);
    // A height difference of 5 is read for point 1 against the upper tolerance of 1 in the
    // lower-case test column 11, so point 1 breaks it.
    BackgroundDifferences[0] = {0, 5};
    Grid grid(std::vector<std::string>(11, "HEIGHT DIFF B. MODEL"));
    grid.headers.push_back("height diff b. model");
    // The two tolerance vectors are lower then upper, one value per column.
    feature_Render::PointDifferenceColumns columns{&grid, std::vector<bool>(12, true), {}};
    columns.columnTolerances = {std::vector<double>(12, 0), std::vector<double>(12, 1)};
    struct Case {
        const char* name;
        bool background, differences, grey, override;
        uint32_t back, colour;
    };
    // background wins over differences, and grey wins over the override. Against a 0x405060 back
    // colour each component of 0x102030 is 48 away, so the colour becomes its complement, 0xFFFFFF
    // - 0x102030 = 0xEFDFCF. With 0x435060, one component 0x43 - 0x10 = 51 away keeps the colour.
    const Case cases[] = {
        {"survey points", false, false, false, false, White, 0x102030},
        {"background model", true, true, false, false, White, 0x405060},
        {"differences", false, true, false, false, White, 0x708090},
        {"override", false, false, false, true, White, 0xABCDEF},
        {"grey wins", true, false, true, true, White, 0xC0C0C0},
        {"close to the background: complement", false, false, false, false, 0x405060, 0xEFDFCF},
        {"51 away in one component keeps it", false, false, false, false, 0x435060, 0x102030},
    };
    for (const Case& c : cases) {
        PlanDrawContext.greyDrawing = c.grey;
        PlanDrawContext.colourOverride = c.override;
        PlanDrawContext.overrideColour = 0xABCDEF;
        PixelRecorder pic;
        pic.setBackColor(c.back);
        Options o;
        o.background = c.background, o.differences = c.differences, o.columns = &columns;
        draw(&pic, p, o);
        ASSERT_EQ(pic.calls.size(), 1u) << c.name;
        EXPECT_EQ(pic.calls[0].colour, c.colour) << c.name;
    }
}

TEST_F(SurveyPoints, DifferencesTestAgainstTheColumnTolerances) {
    // Columns 0..10 are never read; the test columns start at 11.
    const std::string height = "HEIGHT DIFF B. MODEL", level = "LEVEL DIFFERENCE FROM NEAREST B. MODEL POINT";
    struct Case {
        const char* name;
        std::vector<std::string> extra;  // headers of columns 11 up
        std::vector<bool> enabled;       // of columns 11 up
        std::vector<double> lower, upper;
        double heightDiff, levelDiff;
        bool flagged;
    };
    // A magnitude above a nonzero upper tolerance flags, and so does a value below a nonzero lower
    // one. Equal values do not flag, a zero tolerance is not tested, and 1e20 means no difference.
    // Headers match regardless of case. A disabled or unknown column is passed over and the next
    // column is still tested.
    const Case cases[] = {
        {"above upper", {height}, {true}, {0}, {1}, 1.5, 0, true},
        {"equal to upper", {height}, {true}, {0}, {1}, 1.0, 0, false},
        {"negative, magnitude above upper", {height}, {true}, {0}, {1}, -1.5, 0, true},
        {"below lower", {height}, {true}, {0.2}, {0}, 0.1, 0, true},
        {"equal to lower", {height}, {true}, {0.2}, {0}, 0.2, 0, false},
        {"both tolerances off", {height}, {true}, {0}, {0}, 50, 0, false},
        {"no difference", {height}, {true}, {0}, {1}, 1e20, 0, false},
        {"column not enabled", {height}, {false}, {0}, {1}, 5, 0, false},
        {"lower-case header", {"level difference from nearest b. model point"}, {true}, {0}, {1}, 0, 2, true},
        {"unknown header neither flags nor stops", {"REMARKS", level}, {true, true}, {0, 0}, {0.5, 1}, 0.7, 2, true},
        {"first breaking column decides", {height, level}, {true, true}, {0, 0}, {1, 1}, 0.5, 3, true},
    };
    for (const Case& c : cases) {
        std::vector<std::string> headers(11, height);  // enabled and breaking, but never read
        headers.insert(headers.end(), c.extra.begin(), c.extra.end());
        Grid grid(headers);
        // Columns 0 to 10 get tolerances 0 and 0.1, which the height differences here would break
        // if they were read.
        feature_Render::PointDifferenceColumns d{&grid, std::vector<bool>(11, true), {}};
        d.columnEnabled.insert(d.columnEnabled.end(), c.enabled.begin(), c.enabled.end());
        d.columnTolerances[0] = std::vector<double>(11, 0.0);
        d.columnTolerances[1] = std::vector<double>(11, 0.1);
        d.columnTolerances[0].insert(d.columnTolerances[0].end(), c.lower.begin(), c.lower.end());
        d.columnTolerances[1].insert(d.columnTolerances[1].end(), c.upper.begin(), c.upper.end());
        // Entry 0's second member is the height difference and entry 5's the level difference for
        // point 1, so every case starts from a cleared table.
        BackgroundDifferences = {};
        BackgroundDifferences[0] = {0, c.heightDiff};
        BackgroundDifferences[5] = {0, c.levelDiff};
        // Tests point 1 only.
        EXPECT_EQ(feature_Render::pointBreaksTolerance(1, d), c.flagged) << c.name;
    }
}

TEST_F(SurveyPoints, AFailingDifferencesTestAsksAndCancelStopsAfterThePoint) {
    // Point 1 has its differences; points 2 and 3 lie beyond the table.
    Points p;
    p.add(100, 100);
    p.add(200, 200);
    p.add(300, 300);
    Grid grid(std::vector<std::string>(12, "HEIGHT DIFF B. MODEL"));
    feature_Render::PointDifferenceColumns d{&grid, std::vector<bool>(12, true), {}};
    d.columnTolerances = {std::vector<double>(12, 0), std::vector<double>(12, 1)};
    // Point 1's height difference of 2 is above the upper tolerance of 1, so its test fails.
    BackgroundDifferences[0] = {0, 2};
    struct Case {
        int answer;
        size_t boxes, dots;
    };
    // Cancel stops after the first box with only point 1 drawn. Ignore lets the drawing go on to a
    // second box, still with one dot. Either way the draw width comes back and the fill style is
    // left at 1.
    for (const Case c : {Case{kvr::ui::vbCancel, 1, 1}, Case{kvr::ui::vbIgnore, 2, 1}}) {
        kvr::test::ui().reset();
        // One queued answer for each box the case expects.
        for (size_t k = 0; k < c.boxes; ++k) kvr::test::ui().queueAnswer(c.answer);
        PixelRecorder pic;
        pic.setDrawWidth(6);
        Options o;
        o.differences = true, o.columns = &d;
        draw(&pic, p, o);
        ASSERT_EQ(kvr::test::ui().shown().size(), c.boxes);
        EXPECT_EQ(kvr::test::ui().shown()[0].title, "Error in Drawing Points");
        EXPECT_EQ(pic.calls.size(), c.dots);
        EXPECT_EQ(pic.DrawWidth(), 6);
        EXPECT_EQ(pic.FillStyle(), 1);
    }
    // No grid at all: one box, nothing drawn.
    kvr::test::ui().reset();
    // With no columns given, the differences test cannot run, so one box is shown and no point is
    // drawn.
    kvr::test::ui().queueAnswer(kvr::ui::vbAbort);
    PixelRecorder pic;
    Options o;
    o.differences = true;
    draw(&pic, p, o);
    EXPECT_EQ(kvr::test::ui().shown().size(), 1u);
    EXPECT_TRUE(pic.calls.empty());
}

namespace {

// Loads the sample model file and finds the bounds of its points 1 to NumPts. The starting values
// of plus and minus 1e300 let the first point set each bound.
struct SampleModel {
    kvr::TriangleModelArrays arrays;
    kvr::PagedArray<Record> records;
    double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
    SampleModel() {
        int16_t highest = 0;
        DirectXHelper::PointNoteTable notes;
        int32_t noteCount = 0, noteColumns = 0;
        kvr::ui::StatusLine status;
        kvr::ui::KVR_Progometer progress;
        std::string file = std::string(KVR_SAMPLES_DIR) + "/job/Coord/site.gpf";
        loaded = RenderEngine::ReadModelFile(true, true, true, file, arrays, highest, false, records, notes,
                                             noteCount, noteColumns, status, progress);
        for (int32_t i = 1; i <= arrays.NumPts; ++i) {
            minX = std::min(minX, arrays.X[i]), maxX = std::max(maxX, arrays.X[i]);
            minY = std::min(minY, arrays.Y[i]), maxY = std::max(maxY, arrays.Y[i]);
        }
    }
    // Its initialiser runs before the constructor body, so the result assigned there stays.
    bool loaded = false;
};

}  // namespace

TEST_F(SurveyPoints, SampleModelPointsOnAPictureAsTheBackgroundModelDrawsThem) {
    SampleModel m;
    ASSERT_TRUE(m.loaded);
    ASSERT_GT(m.arrays.NumPts, 10);
    PictureBox pic(400, 400, 15);
    // The picture is fitted to the model's bounds with a margin of 5.
    LIB_DRAW::scaleToFit(pic, m.minX, m.maxX, m.minY, m.maxY, 5);
    // 3 mm at 3.7795 pixels to the millimetre is 11.3, rounding to 11, and the 0.3 mm pen is 1
    // pixel.
    setStyle(2, 0.3f, Black, 8, 3);  // 11 pixels, half size 5
    pic.setDrawWidth(2);

    // As the background model's plan drawing: its colour for entry 2 during
    // the call, the line-feature step, then the entry's own colour back.
    const uint32_t kept = PlanPointStyles[2].colour;
    PlanPointStyles[2].colour = Red;
    // background is set, so the points take style entry 2, now red. No black pixel afterwards
    // shows that the entry's stored colour was not used during the call.
    drawSurveyPoints(&pic, 0, 0, m.records, m.arrays.X, m.arrays.Y, m.arrays.NumPts, m.minX, m.minY, m.maxX, m.maxY,
                     0, 0, false, true, true, false, nullptr, 1);
    feature_Render::drawLineFeatures(&pic, 0, 0, m.arrays.X, m.arrays.Y, 0, 0);
    PlanPointStyles[2].colour = kept;

    EXPECT_EQ(pic.DrawWidth(), 2);
    EXPECT_EQ(pic.FillStyle(), 1);
    const QImage& img = pic.image();
    for (int32_t i = 1; i <= m.arrays.NumPts; ++i) {
        int32_t px, py;
        LIB_DRAW::worldToPixel(m.arrays.X[i], m.arrays.Y[i], pic, px, py);
        EXPECT_EQ(bgr(img, px, py), Red) << i;  // the centre of its cross
    }
    EXPECT_EQ(countColour(img, Black), 0);
    // A diagonal cross of 11 pixels covers more than 10 pixels, so on average each point adds more
    // than 10 red pixels.
    EXPECT_GT(countColour(img, Red), m.arrays.NumPts * 10);
}

TEST_F(SurveyPoints, SampleModelPointsPrintAsDiscsAndThePrinterGetsItsPenBack) {
    SampleModel m;
    ASSERT_TRUE(m.loaded);
    setStyle(0, 0.2f, Blue, 9, 3);
    auto& printer = kvr::ui::Printer();
    kvr::gdi::HGDIOBJ penBefore;
    int widthAfter = 0, fillAfter = 0;
    bool samePen = false;
    const PrintedPdf printed = printToPdf([&] {
        // The model width is spread over the printable width less 2880 twips at each side. The
        // origin moves left and up by 2880 twips' worth of world units, with y running down from
        // maxY plus that amount.
        PlanDrawContext.planScale = (PlanDrawContext.printableWidth - 2 * 2880) / (m.maxX - m.minX);
        PlanDrawContext.planOriginX = m.minX - 2880 / PlanDrawContext.planScale;
        PlanDrawContext.planOriginY = m.maxY + 2880 / PlanDrawContext.planScale;
        printer.setDrawWidth(3);
        penBefore = printer.hDC().currentPen();
        // A null target draws on the printer, whose pen, draw width and fill style are read
        // straight after the call.
        drawSurveyPoints(nullptr, 0, 0, m.records, m.arrays.X, m.arrays.Y, m.arrays.NumPts, m.minX, m.minY, m.maxX,
                         m.maxY, 0, 0, false, true, false, false, nullptr, 1);
        samePen = printer.hDC().currentPen() == penBefore;
        widthAfter = printer.DrawWidth();
        fillAfter = printer.FillStyle();
    }, 72);
    EXPECT_TRUE(samePen);
    EXPECT_EQ(widthAfter, 3);
    EXPECT_EQ(fillAfter, 1);
    ASSERT_FALSE(printed.page.isNull());
    // Each point is a blue disc of 3 mm at its printed place.
    const double pixelsPerTwip = 72.0 / 1440;
    int found = 0;
    for (int32_t i = 1; i <= m.arrays.NumPts; ++i) {
        const int x = int(std::lround(RenderEngine::WorldToScreenX(m.arrays.X[i]) * pixelsPerTwip));
        const int y = int(std::lround(RenderEngine::WorldToScreenY(m.arrays.Y[i]) * pixelsPerTwip));
        const QColor c = printed.page.pixelColor(x, y);
        // Any strongly blue pixel at the printed centre counts, rather than exactly Blue.
        found += c.blue() > 150 && c.red() < 100 && c.green() < 100;
    }
    EXPECT_EQ(found, m.arrays.NumPts);
}
