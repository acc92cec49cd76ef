#pragma once
// What the canvas tools and the edit commands compute, apart from the window:
// picking the stroke nearest a point, snapping a point to a stroke end or to
// the grid, the quarter turns and the rescale factor, the single-level undo
// record of the table commands and the reading of pasted table text.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "CanvasView.h"
#include "EditorDocument.h"

namespace symbol_editor {

// ---- Picking and snapping ----

// Distance of P from a stroke as the pick measures it: from the line when the
// foot of the perpendicular lies on the stroke (its box, ends included, so
// horizontal and vertical strokes count), else from the nearer end.
double strokeDistance(double x1, double y1, double x2, double y2, double px, double py);

// The complete row nearest P, 0 when no row is complete; a later row wins
// only when strictly nearer. `distance` receives the winner's distance.
int nearestRow(SegmentRows& rows, double px, double py, double* distance = nullptr);

// Snap to Point: the end of the nearest stroke when that stroke lies within
// `snapRadius` of P (the end farther than the other loses; a tie gives the
// second end). False leaves x and y alone.
bool SnapToPoint(SegmentRows& rows, double snapRadius, float& x, float& y);

// The grid as Snap to Grid reads it: the window shown (the picture's scale)
// and the grid settings.
struct GridWindow {
    double scaleLeft = 0, scaleTop = 0, scaleWidth = 1, scaleHeight = -1;
    int showSpacing = 0;  // 1 when the spacing is shown
    int16_t gridType = 1;
    double spacingX = 0.1, spacingY = 0.1;
    bool atZero = true;
};

// The automatic spacing for a window side: the side divided by 10 until
// below 10 (n divisions), rounded half to even, times 10^(n - 1), at least 1.
double automaticSpacing(double side);

// Snap to Grid: the nearest grid node of the window shown, rounded to single.
// False when gridType is 0. Both spacings 0 take the automatic spacing; an
// axis whose own spacing is not positive otherwise is not snapped (its
// coordinate stays), and with neither axis snappable, or no node of a
// snappable axis inside the window, the result is false.
bool SnapToGrid(double x, double y, const GridWindow& grid, float& outX, float& outY);

// ---- Rotate and rescale ----

// Rotate 90: index 0 clockwise, 1 anticlockwise; the angle in single
// precision as the command uses it.
float quarterTurnAngle(int index);
// Turns every stroke of entry i about the origin by that angle.
void rotateEntry(EditorDocument& doc, int i, int index);

// The rescale factor of rows (only complete rows are passed) into [lo, hi]:
// the smallest of the positive ratios hi / maxX, hi / maxY, lo / minX and
// lo / minY (each only when its denominator is not 0), that is the largest
// positive factor keeping every value inside; 1 when none is positive.
double rescaleFactor(const std::vector<RowValues>& rows, double lo, double hi);

// ---- Undo ----

// The single-level undo record of the table commands.
struct UndoRecord {
    enum Kind : int16_t { Nothing = 0, Inserted = 2, Deleted = 3, Cleared = 4, Pasted = 5 };
    int16_t kind = Nothing;
    int32_t firstRow = 0, lastRow = 0;
    int16_t firstCol = 0, lastCol = 0;
    // Rows the command added to the table (a paste beyond its end); Undo removes them.
    int32_t addedRows = 0;
    // Row i belongs to firstRow + i, column c to table column c.
    std::vector<std::array<float, 4>> values{std::array<float, 4>{}};
    void clear() { kind = Nothing; }
    // Makes room for n rows: a larger need replaces the store by a zero-filled one.
    void reserveRows(size_t n);
};

// ---- Pasted text ----

// A block of pasted cells: rows of texts, each row as wide as the first.
struct PastedBlock {
    std::vector<std::vector<std::string>> cells;
    int rows() const { return int(cells.size()); }
    int columns() const { return cells.empty() ? 0 : int(cells.front().size()); }
};

// The most rows a paste may bring: a symbol holds at most 32767 strokes.
inline constexpr int MaxPastedRows = 32767;

// Reads clipboard text as the table takes it: lines (LF, CR LF or CR; a last
// line end ends the text) of tab-separated cells, each trimmed. Refused
// (nullopt): no cell at all, rows of different widths, more cells across than
// `maxColumns`, more rows than MaxPastedRows, or a cell that is neither empty
// nor a number.
std::optional<PastedBlock> parsePastedCells(std::string_view text, int maxColumns = 4);

}  // namespace symbol_editor
