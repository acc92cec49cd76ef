// Styled line segments: the walk of repetitions along a segment, the carry
// that runs the pattern across corners, sizes, directions, the visible part,
// the caller's pattern length after a failure; and the scale-dependent width.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "Interaction.h"
#include "PlanDrawContext.h"
#include "PlanTestSupport.h"
#include "ScreenMetrics.h"
#include "StrokeRecording.h"
#include "StyledSegments.h"
#include "TestSupport.h"

namespace {

using FeatFile::SymbolStroke;
using kvr::plan::test::StrokeRecorder;

// A style of a tick across the line at its start (row 1) and the line along
// its whole length 0 to 4 (row 2): ticks show where repetitions start, the
// line runs how far each is drawn.
const std::vector<SymbolStroke> TickStyle{{0, 0, 0, 0}, {0, -1, 0, 1}, {0, 0, 4, 0}};
const std::vector<SymbolStroke> Solid{{0, 0, 0, 0}, {0, 0, 1, 0}};

struct Walk {
    std::vector<double> ticks;                       // x of the ticks drawn
    std::vector<std::pair<double, double>> runs;  // line runs of some length, x from and to
};

Walk walkOf(const StrokeRecorder& r) {
    Walk w;
    for (const auto& s : r.strokes) {
        if (std::abs(s.x1 - s.x2) < 1e-6 && std::abs(s.y1 - s.y2) > 0.5)
            w.ticks.push_back(s.x1);
        else if (std::abs(s.x2 - s.x1) > 0.02)
            w.runs.push_back({s.x1, s.x2});
    }
    return w;
}

void expectNear(const std::vector<double>& got, const std::vector<double>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(got[i], want[i], 0.011) << i;
}
void expectRuns(const std::vector<std::pair<double, double>>& got,
                  const std::vector<std::pair<double, double>>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_NEAR(got[i].first, want[i].first, 0.011) << i;
        EXPECT_NEAR(got[i].second, want[i].second, 0.011) << i;
    }
}

TEST(StyledSegment, PatternRunsOnAcrossACorner) {
    StrokeRecorder first, second;
    float pattern = 4;
    double carry = 0;
    feature_Render::drawStyledSegment(&first, -10, 0, 0, 0, TickStyle, 1, 2, pattern, 2, 2, 0xFF, carry, 0);
    EXPECT_DOUBLE_EQ(carry, 2);
    Walk a = walkOf(first);
    expectNear(std::vector<double>(a.ticks.begin(), a.ticks.begin() + 3), {-10, -6, -2});
    expectRuns(a.runs, {{-10, -6}, {-6, -2}, {-2, 0}});

    feature_Render::drawStyledSegment(&second, 0, 0, 10, 0, TickStyle, 1, 2, pattern, 2, 2, 0xFF, carry, 0);
    EXPECT_DOUBLE_EQ(carry, 4);  // the last repetition is cut to nothing
    EXPECT_EQ(pattern, 4);
    Walk b = walkOf(second);
    expectRuns(b.runs, {{0, 2}, {2, 6}, {6, 10}});
    expectNear(std::vector<double>(b.ticks.begin(), b.ticks.begin() + 2), {2, 6});
}

TEST(StyledSegment, GapsShortSegmentsAndTheVisiblePart) {
    struct Case {
        const char* name;
        double x1, x2;
        double gap, carryIn, carryOut;
        std::vector<std::pair<double, double>> runs;
    } cases[] = {
        {"a gap of 1 starts repetitions 5 apart", -10, 0, 1, 0, 4, {{-10, -6}, {-5, -1}}},
        // The overrun test comes first: the carried 2 units are not drawn.
        {"a short segment starts a fresh repetition", 0, 3, 0, 2, 1, {{0, 3}}},
        // The hidden start is passed over: the walk starts at the widened box.
        {"the walk starts at the first visible point", -30, 0, 0, 0, 1.6, {{-10.4, -6.4}, {-6.4, -2.4}, {-2.4, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StrokeRecorder r;
        float pattern = 4;
        double carry = c.carryIn;
        feature_Render::drawStyledSegment(&r, c.x1, 0, c.x2, 0, TickStyle, 1, 2, pattern, 2, 2, 0xFF, carry, c.gap);
        EXPECT_NEAR(carry, c.carryOut, 1e-9);
        // Runs cut at the picture's edge by the device are kept as recorded.
        Walk w = walkOf(r);
        w.runs.erase(std::remove_if(w.runs.begin(), w.runs.end(),
                                      [](const auto& p) { return p.second < -10.001 && p.first < -10.001; }),
                       w.runs.end());
        expectRuns(w.runs, c.runs);
    }
}

TEST(StyledSegment, OneStrokeOnTheLineCoversTheVisiblePart) {
    StrokeRecorder r;
    float pattern = 0.5f;
    double carry = 0;
    feature_Render::drawStyledSegment(&r, -5, 1, 5, 1, Solid, 1, 1, pattern, 1, 1, 0xFF, carry, 0);
    EXPECT_EQ(pattern, 0.5f);
    ASSERT_FALSE(r.strokes.empty());
    EXPECT_NEAR(r.strokes[0].x1, -5, 0.011);
    EXPECT_NEAR(r.strokes[0].x2, 5, 0.011);
    EXPECT_NEAR(r.strokes[0].y1, 1, 0.011);
}

// The stretches of the x axis that the strokes (or plain lines) cover,
// touching stretches joined.
std::vector<std::pair<double, double>> coverOf(const std::vector<StrokeRecorder::Stroke>& strokes) {
    std::vector<std::pair<double, double>> runs;
    for (const auto& s : strokes)
        if (std::abs(s.x2 - s.x1) > 1e-9) runs.push_back({std::min(s.x1, s.x2), std::max(s.x1, s.x2)});
    std::sort(runs.begin(), runs.end());
    std::vector<std::pair<double, double>> out;
    for (const auto& r : runs) {
        if (!out.empty() && r.first <= out.back().second + 0.02)
            out.back().second = std::max(out.back().second, r.second);
        else
            out.push_back(r);
    }
    return out;
}

// A style of one stroke along the line is drawn, and carries its pattern
// across the corners of a polyline, exactly as the same style made of two
// strokes: with a gap its repetitions stand apart, without one it is one run.
TEST(StyledSegment, OneStrokeStyleRunsOnAcrossSegmentsAsAStyleOfManyStrokes) {
    const std::vector<SymbolStroke> twoStrokes{{0, 0, 0, 0}, {0, 0, 0.5, 0}, {0.5, 0, 1, 0}};
    const double corners[] = {-9, -2, 3.5, 9};
    struct Case {
        const char* name;
        double gap;
        std::vector<std::pair<double, double>> cover;  // by hand; empty: only the same as two strokes
    } cases[] = {
        // Pattern 4, gap 1 over segments of 7, 5.5 and 5.5: the first segment
        // ends 2 into a repetition, which the second completes before its own.
        {"a gap of 1", 1, {{-9, -5}, {-4, 0}, {1, 5}, {6, 9}}},
        {"no gap", 0, {{-9, 9}}},
        {"a gap of 2.5", 2.5, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StrokeRecorder one, two;
        double carryOne = 0, carryTwo = 0;
        for (int k = 0; k < 3; ++k) {
            float pattern = 4;
            feature_Render::drawStyledSegment(&one, corners[k], 0, corners[k + 1], 0, Solid, 1, 1, pattern, 1, 1,
                                              0xFF, carryOne, c.gap);
            EXPECT_EQ(pattern, 4);
            feature_Render::drawStyledSegment(&two, corners[k], 0, corners[k + 1], 0, twoStrokes, 1, 2, pattern, 1,
                                              1, 0xFF, carryTwo, c.gap);
            EXPECT_NEAR(carryOne, carryTwo, 1e-9) << "after segment " << k + 1;
        }
        const auto cover = coverOf(one.strokes);
        expectRuns(cover, coverOf(two.strokes));
        if (!c.cover.empty()) expectRuns(cover, c.cover);

        // The same for lines without a style, drawn as plain runs.
        StrokeRecorder plain;
        double carryPlain = 0;
        for (int k = 0; k < 3; ++k) {
            float pattern = 4;
            feature_Render::drawStyledSegment(&plain, corners[k], 0, corners[k + 1], 0, {}, 0, 0, pattern, 1, 1, 0xFF,
                                              carryPlain, c.gap);
        }
        expectRuns(coverOf(plain.lines), coverOf(two.strokes));
        EXPECT_NEAR(carryPlain, carryTwo, 1e-9);
    }
}

TEST(StyledSegment, NothingIsDrawnOrChangedForNoVisibleLength) {
    struct Case {
        const char* name;
        double x1, y1, x2, y2;
    } cases[] = {
        {"zero length", 1, 1, 1, 1},
        {"wholly outside", 20, 20, 30, 30},
        {"not a number", std::nan(""), 0, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StrokeRecorder r;
        float pattern = 4;
        double carry = 1.5;
        feature_Render::drawStyledSegment(&r, c.x1, c.y1, c.x2, c.y2, TickStyle, 1, 2, pattern, 2, 2, 0xFF, carry, 0);
        EXPECT_TRUE(r.strokes.empty());
        EXPECT_EQ(pattern, 4);
        EXPECT_EQ(carry, 1.5);
    }
}

TEST(StyledSegment, DirectionsTurnTheStyleAlongTheSegment) {
    struct Case {
        double x1, y1, x2, y2;
    } cases[] = {{5, 0, 5, 3}, {5, 3, 5, 0}, {0, 0, -1, -1}, {2, 1, -3, 1}, {1, 1, 4, -2}};
    for (const Case& c : cases) {
        StrokeRecorder r;
        const double length = std::hypot(c.x2 - c.x1, c.y2 - c.y1);
        float pattern = float(length);
        double carry = 0;
        feature_Render::drawStyledSegment(&r, c.x1, c.y1, c.x2, c.y2, TickStyle, 1, 2, pattern, 2, 2, 0xFF, carry,
                                          0);
        ASSERT_GE(r.strokes.size(), 2u);
        const auto& line = r.strokes[1];
        EXPECT_NEAR(line.x1, c.x1, 0.011);
        EXPECT_NEAR(line.y1, c.y1, 0.011);
        EXPECT_NEAR(line.x2, c.x2, 0.011);
        EXPECT_NEAR(line.y2, c.y2, 0.011);
    }
}

TEST(StyledSegment, SizeZeroTakesAFortiethOfTheView) {
    struct Case {
        double halfHeight;
        double tick;  // half the size across the line
    } cases[] = {{50, 1.25}, {200, 2}};
    for (const Case& c : cases) {
        StrokeRecorder r;
        r.Scale(-c.halfHeight, c.halfHeight, c.halfHeight, -c.halfHeight);
        float pattern = 4;
        double carry = 0;
        feature_Render::drawStyledSegment(&r, 0, 0, 8, 0, TickStyle, 1, 2, pattern, 0, 0, 0xFF, carry, 0);
        ASSERT_FALSE(r.strokes.empty());
        const double pixel = 2 * c.halfHeight / 2000;
        EXPECT_NEAR(std::abs(r.strokes[0].y2 - r.strokes[0].y1) / 2, c.tick, pixel) << c.halfHeight;
    }
}

TEST(StyledSegment, PlainRunsAndTheCallersPatternAfterAFailure) {
    {
        StrokeRecorder r;
        float pattern = 4;
        double carry = 0;
        feature_Render::drawStyledSegment(&r, 0, 0, 6, 0, {}, 0, 0, pattern, 0, 0, 0x00FF00, carry, 0);
        ASSERT_EQ(r.lines.size(), 1u);  // one run over the visible part
        EXPECT_DOUBLE_EQ(r.lines[0].x1, 0);
        EXPECT_DOUBLE_EQ(r.lines[0].x2, 6);
        EXPECT_EQ(r.lines[0].colour, 0x00FF00u);
        EXPECT_EQ(pattern, 4);
    }
    for (int answer : {kvr::ui::vbAbort, kvr::ui::vbCancel}) {
        kvr::test::ui().reset();
        kvr::test::ui().queueAnswer(answer);
        StrokeRecorder r;
        r.failAtLine = 1;
        float pattern = 4;
        double carry = 0;
        feature_Render::drawStyledSegment(&r, 0, 0, 6, 0, {}, 0, 0, pattern, 0, 0, 0, carry, 0);
        EXPECT_EQ(pattern, 4) << answer;
        EXPECT_TRUE(r.lines.empty());
        ASSERT_EQ(kvr::test::ui().shown().size(), 1u);
        EXPECT_EQ(kvr::test::ui().shown()[0].title, "Error in Drawing Line");
    }
}

TEST(StyledSegment, OverrideColourWins) {
    PlanDrawContext.colourOverride = true;
    PlanDrawContext.overrideColour = 0x123456;
    StrokeRecorder r;
    float pattern = 4;
    double carry = 0;
    feature_Render::drawStyledSegment(&r, 0, 0, 8, 0, TickStyle, 1, 2, pattern, 1, 1, 0xFF, carry, 0);
    ASSERT_FALSE(r.strokes.empty());
    for (const auto& s : r.strokes) EXPECT_EQ(s.colour, 0x123456u);
}

TEST(ScaledLineWidth, BoundsAroundTheNominalValue) {
    kvr::plan::test::RecordingSurface picture(400, 100);
    picture.Scale(0, 5, 20, 0);
    const double s = kvr::ui::screenTwipsPerPixelX();
    const double w = 1440 / s * 10 * 20 / (400 * 15 / s);
    EXPECT_NEAR(feature_Render::scaledLineWidth(&picture, 20, 5, 0, 0, false), w, 1e-9);
    EXPECT_NEAR(feature_Render::scaledLineWidth(&picture, 20, 5, 1, 0, false), std::clamp(w, 0.5, 3.0), 1e-9);
    EXPECT_NEAR(feature_Render::scaledLineWidth(&picture, 20, 5, 1000, 0, false), 500, 1e-9);
    EXPECT_DOUBLE_EQ(feature_Render::scaledLineWidth(nullptr, 20, 5, 0, 800, false), 2);
    EXPECT_DOUBLE_EQ(feature_Render::scaledLineWidth(nullptr, 20, 5, 1, 800, false), 2);
    EXPECT_DOUBLE_EQ(feature_Render::scaledLineWidth(nullptr, 20, 5, 0.5, 800, false), 1.5);
}

}  // namespace
