// What the canvas tools and edit commands compute: the pick distance against
// a brute-force distance, picks and snaps with their ties, Snap to Grid with
// given and automatic spacings (never looping on a spacing of 0 or below),
// the quarter turns, the rescale factor and the reading of pasted text.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

#include "SymbolTools.h"

using namespace symbol_editor;

namespace {

// The table as rows of four cells; a row with an empty cell is incomplete.
class Rows final : public SegmentRows {
public:
    std::vector<std::optional<RowValues>> rows;  // data rows from 1
    int rowCount() const override { return int(rows.size()) + 1; }
    bool readRow(int r, RowValues& v) const override {
        if (r < 1 || r > int(rows.size()) || !rows[size_t(r - 1)]) return false;
        v = *rows[size_t(r - 1)];
        return true;
    }
};

Rows table(std::initializer_list<std::optional<RowValues>> rows) {
    Rows t;
    t.rows = rows;
    return t;
}

// The distance of P from the segment, by sampling it finely.
double bruteDistance(double x1, double y1, double x2, double y2, double px, double py) {
    double best = 1e300;
    for (int i = 0; i <= 20000; ++i) {
        const double t = i / 20000.0;
        best = std::min(best, std::hypot(x1 + t * (x2 - x1) - px, y1 + t * (y2 - y1) - py));
    }
    return best;
}

}  // namespace

TEST(SymbolTools, PickDistanceIsTheDistanceFromTheStroke) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> u(-3, 3);
    for (int k = 0; k < 300; ++k) {
        double x1 = u(rng), y1 = u(rng), x2 = u(rng), y2 = u(rng);
        // Every fifth stroke horizontal, every seventh vertical: the foot lies on the box's edge.
        if (k % 5 == 0) y2 = y1;
        if (k % 7 == 0) x2 = x1;
        const double px = u(rng), py = u(rng);
        EXPECT_NEAR(strokeDistance(x1, y1, x2, y2, px, py), bruteDistance(x1, y1, x2, y2, px, py), 1e-3) << k;
    }
    // Exactly on the line of a horizontal or vertical stroke, inside it.
    EXPECT_NEAR(strokeDistance(0, 0, 1, 0, 0.5, 0.2), 0.2, 1e-12);
    EXPECT_NEAR(strokeDistance(0.3, 0, 0.3, 1, 0.1, 0.7), 0.2, 1e-12);
    EXPECT_NEAR(strokeDistance(1, 1, 1, 1, 4, 5), 5, 1e-12);
}

TEST(SymbolTools, PickAndSnapToPoint) {
    struct Case {
        Rows rows;
        float x, y;
        int picked;         // nearestRow
        bool snaps;         // SnapToPoint with radius 0.05
        float sx, sy;
    };
    const RowValues h{0, 0, 1, 0}, v{2, 0, 2, 1};
    const std::vector<Case> cases = {
        // The Part's cases: 0.03 from the stroke and nearer its end (1, 0); 0.06 is out of reach.
        {table({h}), 0.7f, 0.03f, 1, true, 1, 0},
        {table({h}), 0.7f, 0.06f, 1, false, 0.7f, 0.06f},
        // Nearer the first end; a vertical stroke.
        {table({h}), 0.2f, -0.01f, 1, true, 0, 0},
        {table({h, v}), 2.04f, 0.9f, 2, true, 2, 1},
        // A tie between the two ends gives the second end.
        {table({h}), 0.5f, 0.01f, 1, true, 1, 0},
        // Two strokes at the same distance: the earlier row.
        {table({RowValues{0, 1, 1, 1}, RowValues{0, -1, 1, -1}}), 0.5f, 0, 1, false, 0.5f, 0},
        // Far away: still picked, never snapped.
        {table({h}), 50, 50, 1, false, 50, 50},
        // Incomplete rows are invisible; no complete row picks nothing.
        {table({std::nullopt, h}), 0.7f, 0.03f, 2, true, 1, 0},
        {table({std::nullopt}), 0, 0, 0, false, 0, 0},
        {table({}), 0, 0, 0, false, 0, 0},
    };
    for (size_t k = 0; k < cases.size(); ++k) {
        Case c = cases[k];
        SCOPED_TRACE(k);
        EXPECT_EQ(nearestRow(c.rows, c.x, c.y), c.picked);
        float x = c.x, y = c.y;
        EXPECT_EQ(SnapToPoint(c.rows, 0.05, x, y), c.snaps);
        EXPECT_EQ(x, c.sx);
        EXPECT_EQ(y, c.sy);
    }
}

TEST(SymbolTools, SnapToGrid) {
    // The window around the origin, y upwards: left -1, top 1, 2 wide, 2 high.
    GridWindow around;
    around.scaleLeft = -1, around.scaleTop = 1, around.scaleWidth = 2, around.scaleHeight = -2;
    struct Case {
        const char* what;
        GridWindow g;
        double x, y;
        bool snaps;
        float sx, sy;
    };
    GridWindow none = around;
    none.gridType = 0;
    GridWindow fromEdges = around;
    fromEdges.atZero = false;
    fromEdges.spacingX = fromEdges.spacingY = 0.3;  // nodes at -0.7, -0.4, ... counted from the edges
    GridWindow automatic = around;
    automatic.scaleLeft = -1.2, automatic.scaleWidth = 2.4;
    automatic.spacingX = automatic.spacingY = 0;
    GridWindow wide = automatic;
    wide.scaleLeft = -120, wide.scaleWidth = 240, wide.scaleTop = 300, wide.scaleHeight = -600;
    GridWindow wideShown = wide;
    wideShown.showSpacing = 1;
    GridWindow zeroX = around;
    zeroX.spacingX = 0;
    GridWindow negativeY = around;
    negativeY.spacingY = -0.1;
    GridWindow neither = around;
    neither.spacingX = -1, neither.spacingY = -1;
    GridWindow fine = around;
    fine.scaleLeft = -1e6, fine.scaleWidth = 2e6, fine.scaleTop = 1e6, fine.scaleHeight = -2e6;
    fine.spacingX = fine.spacingY = 1e-3;  // 2e9 nodes per axis
    GridWindow edge = around;
    edge.scaleLeft = 0, edge.scaleWidth = 1;  // a node exactly on the left edge is skipped
    const std::vector<Case> cases = {
        {"the Part's press", around, 0.23, 0.26, true, 0.2f, 0.3f},
        {"never set up", none, 0.23, 0.26, false, 0, 0},
        {"counted from the edges", fromEdges, 0.0, 0.1, true, float(-1 + 0.3 * 3), float(-1 + 0.3 * 4)},
        {"automatic: 2.4 wide gives 1 (the node on the bottom edge skipped)", automatic, 0.4, -0.6, true, 0, 0},
        {"automatic: 240 wide gives 20, 600 high 60", wide, 31, 95, true, 40, 120},
        {"automatic, spacing shown: both 20", wideShown, 31, 95, true, 40, 100},
        {"no spacing along X: X stays", zeroX, 0.23, 0.26, true, 0.23f, 0.3f},
        {"negative spacing along Y: Y stays", negativeY, 0.23, 0.26, true, 0.2f, 0.26f},
        {"no axis to snap", neither, 0.23, 0.26, false, 0, 0},
        {"two thousand million nodes", fine, 0.12345, -3.21, true, 0.123f, -3.21f},
        {"the left edge node skipped", edge, 0.01, 0.5, true, 0.1f, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        float x = 0, y = 0;
        EXPECT_EQ(SnapToGrid(c.x, c.y, c.g, x, y), c.snaps);
        if (c.snaps) {
            EXPECT_NEAR(x, c.sx, 1e-6);
            EXPECT_NEAR(y, c.sy, 1e-6);
        }
    }
    struct Spacing {
        double side, spacing;
    };
    for (const Spacing& s : std::vector<Spacing>{{2.4, 1}, {0.5, 1}, {25, 2}, {35, 4}, {240, 20}, {2500, 200}, {-240, 20}})
        EXPECT_EQ(automaticSpacing(s.side), s.spacing) << s.side;
}

TEST(SymbolTools, QuarterTurnsWithinTheSingleAngle) {
    EditorDocument doc;
    const int a = doc.appendEntry("A", PointSymbolKind, 0);
    doc.ensureSlot(1, 0);
    doc.strokeCount[size_t(a)] = 2;
    doc.strokeX1[0] = 1, doc.strokeY1[0] = 0, doc.strokeX2[0] = 0, doc.strokeY2[0] = 1;
    doc.strokeX1[1] = 3, doc.strokeY1[1] = -2, doc.strokeX2[1] = -0.5, doc.strokeY2[1] = 7;
    const std::vector<Stroke> before = doc.strokesOf(a);
    rotateEntry(doc, a, 0);
    auto near = [](const Stroke& s, const Stroke& t) {
        EXPECT_NEAR(s.x1, t.x1, 1e-6);
        EXPECT_NEAR(s.y1, t.y1, 1e-6);
        EXPECT_NEAR(s.x2, t.x2, 1e-6);
        EXPECT_NEAR(s.y2, t.y2, 1e-6);
    };
    // Clockwise: (x, y) to (y, -x); the Part's stroke within 1e-7.
    const Stroke cw = doc.strokesOf(a)[0];
    EXPECT_NEAR(cw.x1, 0, 1e-7);
    EXPECT_NEAR(cw.y1, -1, 1e-7);
    EXPECT_NEAR(cw.x2, 1, 1e-7);
    EXPECT_NEAR(cw.y2, 0, 1e-7);
    near(doc.strokesOf(a)[1], Stroke{-2, -3, 7, 0.5});
    rotateEntry(doc, a, 1);
    near(doc.strokesOf(a)[0], before[0]);
    near(doc.strokesOf(a)[1], before[1]);
    rotateEntry(doc, a, 1);
    const Stroke acw = doc.strokesOf(a)[0];
    EXPECT_NEAR(acw.x1, 0, 1e-7);
    EXPECT_NEAR(acw.y1, 1, 1e-7);
    EXPECT_NEAR(acw.x2, -1, 1e-7);
    EXPECT_NEAR(acw.y2, 0, 1e-7);
}

TEST(SymbolTools, RescaleTakesTheLargestPositiveFactor) {
    struct Case {
        const char* what;
        std::vector<RowValues> rows;
        double lo, hi, factor;
    };
    for (const Case& c : std::vector<Case>{
             {"centred", {{-0.5f, -0.25f, 0.5f, 0.25f}}, -1, 1, 2},
             {"wholly positive: no mirror", {{0.5f, 0.5f, 2, 1}}, -1, 1, 0.5},
             {"wholly negative", {{-4, -1, -2, -0.5f}}, -1, 1, 0.25},
             {"no complete row", {}, -1, 1, 1},
             {"a range on one side", {{1, 1, 2, 2}}, 2, 6, 2},
             {"a single point at the origin", {{0, 0, 0, 0}}, -1, 1, 1},
         }) {
        EXPECT_DOUBLE_EQ(rescaleFactor(c.rows, c.lo, c.hi), c.factor) << c.what;
        // Every value lands inside the range (or the factor is 1).
        const double s = rescaleFactor(c.rows, c.lo, c.hi);
        if (s != 1)
            for (const RowValues& v : c.rows)
                for (float x : {v.x1, v.y1, v.x2, v.y2})
                    if (x != 0) {
                        EXPECT_LE(x * s, std::max(c.hi, 0.0) + 1e-6) << c.what;
                        EXPECT_GE(x * s, std::min(c.lo, 0.0) - 1e-6) << c.what;
                    }
    }
}

TEST(SymbolTools, PastedText) {
    struct Case {
        const char* what;
        std::string text;
        int maxColumns;
        int rows, columns;  // 0, 0: refused
    };
    std::string many;
    for (int i = 0; i < 100000; ++i) many += "1\t2\t3\t4\n";
    std::string most;
    for (int i = 0; i < MaxPastedRows; ++i) most += "1\t2\n";
    for (const Case& c : std::vector<Case>{
             {"two rows, LF", "1\t2\t3\t4\n5\t6\t7\t8\n", 4, 2, 4},
             {"CR LF, no last line end", "1\t2\r\n3\t4", 4, 2, 2},
             {"CR only, blanks around cells", " 1 \t2\r3\t 4 ", 4, 2, 2},
             {"an empty cell", "1\t\t3\t4", 4, 1, 4},
             {"letters", "1\t2\tabc\t4", 4, 0, 0},
             {"rows of different widths", "1\t2\t3\t4\n5\t6", 4, 0, 0},
             {"more columns than the table has from the selection", "1\t2\t3", 2, 0, 0},
             {"five columns", "1\t2\t3\t4\t5", 4, 0, 0},
             {"nothing", "", 4, 0, 0},
             {"a line end only", "\n", 4, 0, 0},
             {"100,000 rows", many, 4, 0, 0},
             {"as many rows as a symbol holds", most, 4, MaxPastedRows, 2},
             {"exponents and signs", "-1.5E+2\t+.5", 4, 1, 2},
         }) {
        const auto block = parsePastedCells(c.text, c.maxColumns);
        if (c.rows == 0) {
            EXPECT_FALSE(block) << c.what;
            continue;
        }
        ASSERT_TRUE(block) << c.what;
        EXPECT_EQ(block->rows(), c.rows) << c.what;
        EXPECT_EQ(block->columns(), c.columns) << c.what;
    }
    const auto trimmed = parsePastedCells(" 1 \t2\r3\t 4 ");
    ASSERT_TRUE(trimmed);
    EXPECT_EQ(trimmed->cells[0][0], "1");
    EXPECT_EQ(trimmed->cells[1][1], "4");
}
