/*
 * Computes picking, snapping, quarter turns, rescaling and paste reading for the symbol editor
 * without touching the window. nearestRow measures each complete table row with strokeDistance,
 * and SnapToPoint takes the nearer end of the winner. SnapToGrid builds the nodes of the shown
 * window from the grid settings, using automaticSpacing when both spacings are 0, and finds the
 * nearest node on each axis with nearestNode. rotateEntry turns an entry's strokes in the
 * document's store, rescaleFactor works on rows already read from the table, and parsePastedCells
 * turns clipboard text into a block of cells.
 */
#include "SymbolTools.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "RtNumber.h"
#include "geomcalc.h"
#include "search.h"

namespace symbol_editor {

namespace {

// At most this many nodes are visited along one axis; beyond it the nearest
// node is found by arithmetic (a far zoom-out of a fine grid).
constexpr int64_t MaxNodeSteps = 1000000;

// Squared distances under 1e-14 count as 0, so points closer than 1e-7 are the same point and the
// square root is skipped.
double planDistance(double x1, double y1, double x2, double y2) {
    const double d2 = (x2 - x1) * (x2 - x1) + (y2 - y1) * (y2 - y1);
    return d2 < 1e-14 ? 0.0 : std::sqrt(d2);
}

// The nearest node along one axis of the nodes origin + (first + k) * step,
// k = 0, 1, ..., while not beyond `end`; the first nearest wins. Counting
// whole steps keeps a node that is a multiple of the spacing exact (0 stays
// 0). False when no node is inside.
bool nearestNode(double p, double origin, double first, double step, double end, double& best) {
    auto inside = [&](double v) { return step > 0 ? v <= end : v >= end; };
    auto node = [&](double k) { return origin + (first + k) * step; };
    // There is nothing to snap to when the spacing is zero or not finite, or when the first node
    // already lies past the end.
    if (!std::isfinite(first) || !std::isfinite(step) || step == 0 || !inside(node(0))) return false;
    // count is how many steps past the first node stay inside: node(0) = 1.5, step 0.5 and end 10
    // give 17.
    const double count = std::floor((end - node(0)) / step);
    if (count > double(MaxNodeSteps)) {
        // On a grid too fine to walk, (p - node(0)) / step is rounded and clamped to 0..count
        // without a walk.
        best = node(std::clamp(std::round((p - node(0)) / step), 0.0, count));
        return true;
    }
    double bestD = std::numeric_limits<double>::infinity();
    // Each node is computed from its index, so no error adds up along the walk: p = 2.2 over nodes
    // 1.5, 2.0, 2.5 gives 2.0, and the strict test keeps the first of equal nodes.
    for (int64_t k = 0; k <= MaxNodeSteps + 1 && inside(node(double(k))); ++k) {
        const double v = node(double(k));
        const double d = std::fabs(v - p);
        if (d < bestD) {
            bestD = d;
            best = v;
        }
    }
    // False when no distance beat infinity, as with a p that is not a number.
    return std::isfinite(bestD);
}

}  // namespace

double strokeDistance(double x1, double y1, double x2, double y2, double px, double py) {
    // A stroke of one point has no direction: the distance is to that point.
    if (x1 == x2 && y1 == y2) return planDistance(px, py, x1, y1);
    double fx = 0, fy = 0;
    search::footOfPerpendicular(x1, y1, x2, y2, px, py, fx, fy);
    // The foot of a horizontal or vertical stroke lies on its box's edge: a
    // hair of tolerance keeps rounding from pushing it out.
    const double scale = std::max({1.0, std::fabs(x1), std::fabs(y1), std::fabs(x2), std::fabs(y2)});
    if (geomcalc::FNINBOX2(x1, y1, x2, y2, fx, fy, 1e-9 * scale))
        return std::fabs(geomcalc::FNPERPENDICULAR(x1, y1, x2, y2, px, py));
    // A foot off the stroke means one of its ends is nearest.
    return std::min(planDistance(px, py, x1, y1), planDistance(px, py, x2, y2));
}

int nearestRow(SegmentRows& rows, double px, double py, double* distance) {
    int best = 0;
    double bestD = std::numeric_limits<double>::infinity();
    RowValues v;
    const int n = rows.rowCount();
    // Row 0 is never examined, so 0 can mean no row; the best == 0 test lets the first complete
    // row win even with an infinite distance.
    for (int r = 1; r < n; ++r) {
        if (!rows.readRow(r, v)) continue;
        const double d = strokeDistance(v.x1, v.y1, v.x2, v.y2, px, py);
        if (best == 0 || d < bestD) {
            best = r;
            bestD = d;
        }
    }
    if (distance) *distance = bestD;
    return best;
}

bool SnapToPoint(SegmentRows& rows, double snapRadius, float& x, float& y) {
    double d = 0;
    const int r = nearestRow(rows, x, y, &d);
    // No complete row, or the nearest stroke farther than the radius, leaves x and y unchanged.
    if (r == 0 || d > snapRadius) return false;
    RowValues v;
    // The winner is read again for its ends; nearestRow gives only its number.
    rows.readRow(r, v);
    if (planDistance(x, y, v.x2, v.y2) > planDistance(x, y, v.x1, v.y1)) {
        x = v.x1;
        y = v.y1;
    } else {
        x = v.x2;
        y = v.y2;
    }
    return true;
}

double automaticSpacing(double side) {
    double s = std::fabs(side);
    // An infinite or NaN side gives 1.
    if (!std::isfinite(s)) return 1;
    int n = 0;
    while (s >= 10) {
        s /= 10;
        ++n;
    }
    // Worked: 350 gives 3.5 with n = 2, so 4 × 10 = 40; 250 gives 2.5, so 2 × 10 = 20; 5 gives n =
    // 0, so 5 × 0.1 = 0.5, raised to 1 below.
    s = std::nearbyint(s) * std::pow(10.0, n - 1);  // the default rounding is half to even
    return s < 1 ? 1 : s;
}

bool SnapToGrid(double x, double y, const GridWindow& g, float& outX, float& outY) {
    // Grid type 0 never snaps and writes nothing.
    if (g.gridType == 0) return false;
    // b is the bottom: with the default scaleHeight of -1 it lies below t, so the y nodes run
    // upward from b to t.
    const double l = g.scaleLeft, r = l + g.scaleWidth, t = g.scaleTop, b = t + g.scaleHeight;
    double sx = g.spacingX, sy = g.spacingY;
    bool snapX = true, snapY = true;
    // Automatic spacing: the width's spacing serves both axes when showSpacing is 1, and each
    // spacing takes the sign of its window side so the nodes run toward r and t.
    if (sx == 0 && sy == 0) {
        sx = automaticSpacing(r - l);
        sy = g.showSpacing == 1 ? sx : automaticSpacing(t - b);
        sx *= (r - l) < 0 ? -1 : 1;
        sy *= (t - b) < 0 ? -1 : 1;
    } else {
        // A spacing that is not positive gives no nodes along its axis.
        snapX = sx > 0;
        snapY = sy > 0;
    }
    if (!snapX && !snapY) return false;
    double nx = x, ny = y;
    // The quotient is rounded to single before the floor: l = -1 and sx = 0.5 give -2, so first is
    // -1 and the nodes are -0.5, 0, 0.5 and so on. Without atZero they are l + k·sx from k = 1, so
    // the left edge itself is never a node.
    if (snapX) {
        // At zero: the multiples of the spacing, the first one past the left edge.
        const bool ok = g.atZero ? nearestNode(x, 0, std::floor(double(float(l / sx))) + 1, sx, r, nx)
                                 : nearestNode(x, l, 1, sx, r, nx);
        // An axis with no node inside fails the whole snap before outX or outY is written.
        if (!ok) return false;
    }
    if (snapY) {
        const bool ok = g.atZero ? nearestNode(y, 0, std::floor(double(float(b / sy))) + 1, sy, t, ny)
                                 : nearestNode(y, b, 1, sy, t, ny);
        if (!ok) return false;
    }
    // The work is done in double and narrowed to float only here.
    outX = float(nx);
    outY = float(ny);
    return true;
}

float quarterTurnAngle(int index) {
    const double degrees = index == 0 ? 270 : 90;
    // 57.29577951308238 is degrees per radian: index 0 gives 270°, about 4.712 rad, and any other
    // index 90°, about 1.571 rad, rounded to float.
    return float(degrees / 57.29577951308238);
}

void rotateEntry(EditorDocument& doc, int i, int index) {
    // An index outside the entries does nothing.
    if (i < 0 || i >= doc.entryCount()) return;
    const float angle = quarterTurnAngle(index);
    const int32_t first = doc.firstStroke[size_t(i)];
    // The walk also stops at storeSize, so a count past the store turns only the slots that exist.
    for (int32_t j = first; j < first + doc.strokeCount[size_t(i)] && j < doc.storeSize(); ++j) {
        const size_t k = size_t(j);
        // Each end is turned about (0, 0) and written back into its own slot.
        geomcalc::ROTATEXYAROUNDAB(doc.strokeX1[k], doc.strokeY1[k], angle, 0, 0, doc.strokeX1[k], doc.strokeY1[k]);
        geomcalc::ROTATEXYAROUNDAB(doc.strokeX2[k], doc.strokeY2[k], angle, 0, 0, doc.strokeX2[k], doc.strokeY2[k]);
    }
}

double rescaleFactor(const std::vector<RowValues>& rows, double lo, double hi) {
    // The bounds start at ±1e20 and are compared as float, the type of the row values.
    double minX = 1e20, maxX = -1e20, minY = 1e20, maxY = -1e20;
    for (const RowValues& v : rows) {
        for (float x : {v.x1, v.x2}) {
            if (x < float(minX)) minX = x;
            if (x > float(maxX)) maxX = x;
        }
        for (float y : {v.y1, v.y2}) {
            if (y < float(minY)) minY = y;
            if (y > float(maxY)) maxY = y;
        }
    }
    double s = 0;
    auto take = [&](double num, double den) {
        if (den == 0) return;
        const double ratio = num / den;
        if (ratio > 0 && std::isfinite(ratio) && (s == 0 || ratio < s)) s = ratio;
    };
    // x in -2..4, y in -1..3, lo = -10, hi = 10 give ratios 2.5, 3.33, 5 and 10, so 2.5 is kept; a
    // negative ratio, such as hi over a negative maxX, is never taken.
    take(hi, maxX);
    take(hi, maxY);
    take(lo, minX);
    take(lo, minY);
    // With no positive ratio the factor is 1, leaving the rows as they are.
    return s == 0 ? 1 : s;
}

void UndoRecord::reserveRows(size_t n) {
    // Growing discards the old values, since assign refills the whole store with zeros; a smaller
    // or equal need keeps them.
    if (n > values.size()) values.assign(n, std::array<float, 4>{});
}

std::optional<PastedBlock> parsePastedCells(std::string_view text, int maxColumns) {
    PastedBlock block;
    std::vector<std::string_view> lines;
    size_t start = 0;
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == '\n' || text[i] == '\r') {
            lines.push_back(text.substr(start, i - start));
            // Splitting stops once there are more lines than MaxPastedRows plus one, the one
            // allowed for a final empty line, so a huge paste is not split whole.
            if (lines.size() > size_t(MaxPastedRows) + 1) return std::nullopt;
            // CR LF counts as one line end; a lone CR or LF is one too.
            if (i < text.size() && text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            start = i + 1;
        }
    }
    // A line end after the last line ends the text.
    if (!lines.empty() && lines.back().empty() && lines.size() > 1) lines.pop_back();
    if (lines.size() > size_t(MaxPastedRows)) return std::nullopt;
    auto trim = [](std::string_view s) {
        while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
        while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
        return std::string(s);
    };
    bool anyCell = false;
    for (std::string_view line : lines) {
        std::vector<std::string> row;
        size_t from = 0;
        for (size_t i = 0; i <= line.size(); ++i) {
            if (i == line.size() || line[i] == '\t') {
                // Each tab ends a cell, so a line with n tabs has n + 1 cells.
                row.push_back(trim(line.substr(from, i - from)));
                if (int(row.size()) > maxColumns) return std::nullopt;
                from = i + 1;
            }
        }
        for (const std::string& c : row) {
            if (c.empty()) continue;
            // Empty cells are allowed; every other cell must pass the runtime's IsNumeric.
            if (!kvr::rt::IsNumeric(c)) return std::nullopt;
            anyCell = true;
        }
        // Every row must be as wide as the first.
        if (!block.cells.empty() && row.size() != block.cells.front().size()) return std::nullopt;
        block.cells.push_back(std::move(row));
    }
    // An empty text is one row holding one empty cell, and it is refused here.
    if (block.cells.empty() || (!anyCell && block.rows() == 1 && block.columns() == 1)) return std::nullopt;
    return block;
}

}  // namespace symbol_editor
