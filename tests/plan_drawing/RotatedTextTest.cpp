// Rotated multi-line text: line splitting, wrapping and cutting, the step
// between lines, the chosen size, what is not drawn, and the font kept.
#include <gtest/gtest.h>

#include <QRect>
#include <cmath>

#include "LIB_DRAW.h"
#include "PictureBox.h"
#include "PlanTestSupport.h"
#include "RotatedText.h"

using namespace kvr::plan::test;
using feature_Render::drawRotatedText;
using kvr::plan::PictureBox;

namespace {

constexpr double Pi = 3.14159265358979;

// 1000 x 1000 pixels scaled 0 to 100 both ways, y upward: 10 pixels to the
// world unit. A character is 1 unit wide and a line 2 units high.
struct Recorded {
    explicit Recorded(int heightPx = 1000) : s(1000, heightPx) {
        s.Scale(0, 100, 100, 0);
        s.setFontName("Kept Face");
        s.setFontSize(9.5);
    }
    std::vector<std::string> lines() const {
        std::vector<std::string> out;
        for (const auto& t : s.dc.texts) out.push_back(t.text);
        return out;
    }
    void expectFontKept() const {
        EXPECT_EQ(s.FontName(), "Kept Face");
        EXPECT_EQ(s.FontSize(), 9.5);
    }
    RecordingSurface s;
};

}  // namespace

TEST(RotatedText, SplitsAtLineFeedsWrapsAndCutsAtTheBox) {
    struct Case {
        const char* text;
        float wrap, box;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"one\n\ntwo", 0, 0, {"one", "", "two"}},
        {"\nx", 0, 0, {"", "x"}},
        {"one\n", 0, 0, {"one"}},
        {"a\r\nb", 0, 0, {"a\r", "b"}},
        {"a\nb\nc", 0, 1, {"a", "b", "c"}},             // no wrapping: the box is not looked at
        {"aaa bbb ccc", 5, 0, {"aaa", "bbb", "ccc"}},   // at spaces, dropped
        {"aaa bbb ccc", 5, 100, {"aaa", "bbb", "ccc"}},
        {"a-b-c-d", 4, 0, {"a-b-", "c-d"}},             // at dashes, kept
        {"aaa bbbb cc", 5, 4, {"aaa b", "bbb c"}},      // words need 3 lines, the box holds 2
        {"aaa bbbb cc", 5, 1, {"aaa b"}},               // a box lower than a line shows one
        {"aaa bbbb cc", 5, 6, {"aaa", "bbbb", "cc"}},
    };
    for (const Case& c : cases) {
        Recorded r;
        drawRotatedText(&r.s, 10, 90, c.text, 1, 0, c.wrap, c.box, 2);
        EXPECT_EQ(r.lines(), c.lines) << c.text << " wrap " << c.wrap << " box " << c.box;
        r.expectFontKept();
    }
    // Without wrapping at most 32000 lines are written.
    Recorded r;
    drawRotatedText(&r.s, 10, 90, std::string(feature_Render::MaxRotatedTextLength, '\n'), 1, 0, 0, 0, 2);
    EXPECT_EQ(r.s.dc.texts.size(), 32000u);
}

TEST(RotatedText, EachLineStepsBelowTheBaseLineOfTheOneBefore) {
    struct Case {
        double rotation;
        int dx, dy;  // pixels from one line to the next, y down
        int escapement;
    };
    const Case cases[] = {
        {0, 0, 20, 0},
        {Pi / 2, 20, 0, 900},
        {Pi / 2 + 0.0004, 20, 0, 900},
        {Pi / 2 - 0.0004, 20, 0, 900},
        {3 * Pi / 2, -20, 0, 2700},
        {Pi, 0, -20, 1800},
        {Pi / 6, 10, 17, 300},
    };
    for (const Case& c : cases) {
        Recorded r;
        drawRotatedText(&r.s, 50, 50, "A\nB\nC", 1, float(c.rotation), 0, 0, 2);
        const auto& t = r.s.dc.texts;
        ASSERT_EQ(t.size(), 3u) << c.rotation;
        for (size_t i = 1; i < t.size(); ++i) {
            EXPECT_NEAR(t[i].x - t[i - 1].x, c.dx, 1) << c.rotation;
            EXPECT_NEAR(t[i].y - t[i - 1].y, c.dy, 1) << c.rotation;
        }
        EXPECT_EQ(t[0].x, 500) << c.rotation;
        EXPECT_EQ(t[0].font.escapement, c.escapement) << c.rotation;
        r.expectFontKept();
    }
}

TEST(RotatedText, SizeFromTheWantedHeightCappedAndSmall) {
    // A 2048-point trial measures a 2-unit line: 1024 points a unit, then
    // widened by the device's (cell + descent) / ascent.
    struct Case {
        float height;
        int fontHeight;  // of the font the lines are written in, device pixels
    };
    const Case cases[] = {{1, -2049}, {3, -2731}, {0.004f, -8}};
    for (const Case& c : cases) {
        Recorded r;
        drawRotatedText(&r.s, 50, 50, "A", c.height, 0, 0, 0, 0);
        ASSERT_EQ(r.s.dc.texts.size(), 1u) << c.height;
        EXPECT_EQ(r.s.dc.texts[0].font.height, c.fontHeight) << c.height;
        EXPECT_EQ(r.s.dc.texts[0].font.faceName, "Kept Face") << c.height;
        r.expectFontKept();
    }
}

TEST(RotatedText, NothingForTooSmallHugeOrBadInputAndTheFontIsKept) {
    struct Case {
        const char* what;
        std::string text;
        double x;
        float height, rotation;
        int targetHeightPx;
        size_t lines;
    };
    const float nan = std::nanf("");
    const Case cases[] = {
        {"1.9 pixels", "A", 50, 0.19f, 0, 1000, 0},
        {"2 pixels", "A", 50, 0.2f, 0, 1000, 1},
        {"ten times the scale", "A", 50, 1000, 0, 1000, 0},
        {"just below ten times", "A", 50, 999, 0, 1000, 1},
        {"empty", "", 50, 1, 0, 1000, 0},
        {"nan angle", "A", 50, 1, nan, 1000, 0},
        {"infinite height", "A", 50, INFINITY, 0, 1000, 0},
        {"nan x", "A", std::nan(""), 1, 0, 1000, 0},
        {"100000 characters", std::string(100000, 'x'), 50, 1, 0, 1000, 0},
        {"one pixel high target", "A", 50, 1, 0, 1, 0},
    };
    for (const Case& c : cases) {
        Recorded r(c.targetHeightPx);
        drawRotatedText(&r.s, c.x, 50, c.text, c.height, c.rotation, 0, 0, 2);
        EXPECT_EQ(r.s.dc.texts.size(), c.lines) << c.what;
        r.expectFontKept();
    }
}

TEST(RotatedText, OnAPictureTheTextLiesAlongItsDirection) {
    // A 200 x 200 pixel picture scaled 0 to 200, text 12 units high at the
    // centre: its ink lies right of and below the point at 0, right of and
    // above it at a quarter turn, left of and below it at three quarters.
    struct Case {
        double rotation;
        bool wide, right, below;
    };
    const Case cases[] = {{0, true, true, true}, {Pi / 2, false, true, false}, {3 * Pi / 2, false, false, true}};
    const auto ink = [](PictureBox& pic) {
        const QImage& img = pic.image();
        QRect box;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (bgr(img, x, y) != White) box |= QRect(x, y, 1, 1);
        return box;
    };
    for (const Case& c : cases) {
        PictureBox pic(200, 200, 15);
        LIB_DRAW::scaleToFit(pic, 0, 200, 0, 200, 0);
        pic.setFontName("DejaVu Sans");
        pic.setFontSize(8);
        drawRotatedText(&pic, 100, 100, "WWWWWW", 12, float(c.rotation), 0, 0, 2);
        const QRect box = ink(pic);
        ASSERT_FALSE(box.isEmpty()) << c.rotation;
        EXPECT_EQ(box.width() > box.height(), c.wide) << c.rotation;
        EXPECT_EQ(box.center().x() > 100, c.right) << c.rotation;
        EXPECT_EQ(box.center().y() > 100, c.below) << c.rotation;
        EXPECT_EQ(pic.FontSize(), 8) << c.rotation;
    }
    // Two lines stand about twice as high as one.
    int heights[2];
    for (int n = 0; n < 2; ++n) {
        PictureBox pic(200, 200, 15);
        LIB_DRAW::scaleToFit(pic, 0, 200, 0, 200, 0);
        pic.setFontName("DejaVu Sans");
        drawRotatedText(&pic, 20, 150, n ? "WWW\nWWW" : "WWW", 12, 0, 0, 0, 2);
        heights[n] = ink(pic).height();
    }
    EXPECT_GT(heights[1], heights[0] * 17 / 10);
    EXPECT_LT(heights[1], heights[0] * 3);
}

TEST(RotatedText, OnThePrinterLinesInOrderAndTinyTextLeftOut) {
    auto& printer = kvr::ui::Printer();
    std::string keptName;
    double keptSize = 0;
    const PrintedPdf out = printToPdf([&] {
        PlanDrawContext.planScale = 1440;  // an inch to the world unit
        PlanDrawContext.planOriginX = 0;
        PlanDrawContext.planOriginY = 10;
        printer.setFontName("DejaVu Sans");
        printer.setFontSize(10);
        drawRotatedText(nullptr, 1, 9, "FIRSTLINE\nSECONDLINE", 0.3f, 0, 0, 0, 2);
        // Below two printer pixels.
        drawRotatedText(nullptr, 1, 5, "TINYTEXT", float(PlanDrawContext.twipsPerPixelY / 1440), 0, 0, 0, 2);
        keptName = printer.FontName();
        keptSize = printer.FontSize();
    });
    const int first = out.text.indexOf("FIRSTLINE"), second = out.text.indexOf("SECONDLINE");
    EXPECT_GE(first, 0) << out.text.toStdString();
    EXPECT_GT(second, first) << out.text.toStdString();
    EXPECT_FALSE(out.text.contains("TINYTEXT"));
    EXPECT_EQ(keptName, "DejaVu Sans");
    EXPECT_EQ(keptSize, 10);
}
