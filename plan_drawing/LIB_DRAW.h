#pragma once
// The plan-drawing primitives: fitting a picture's scale to a world extent,
// world points to pixels, lines and boxes, a colour that stays visible on a
// background, clipped and filled polygons, the coordinate grid with its scale
// bars and datum label, and splitting text to a width.
//
// A target is a picture (a drawing surface whose scale is set to world
// metres, y upward), or null for the program's printer.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "DrawingSurface.h"

namespace LIB_DRAW {

using kvr::ui::DrawingSurface;

// Sets the picture's scale so that the extent plus the margin on every side
// shows at equal units per twip across and down, centred along the axis that
// does not govern, y upward. A zero-size picture, an empty extent or one of
// 1e20 or more leaves the picture in its default twips scale.
void scaleToFit(DrawingSurface& picture, double minX, double maxX, double minY, double maxY, double margin);

// The pixel of a world point: (ScaleLeft, ScaleTop) is pixel (0, 0). An
// output whose value falls outside 32-bit integers is left as it was.
void worldToPixel(double x, double y, DrawingSurface& picture, int32_t& pixelX, int32_t& pixelY);

// A line, or with `box` a rectangle filled with the picture's fill style,
// between two points given in world units (`convert`) or in pixels, in
// `colour` or (for -1) the picture's ForeColor, which is kept.
void drawLineOrBox(DrawingSurface* picture, double x1, double y1, double x2, double y2, bool convert,
                   int64_t colour, bool box);

// The RGB complement of `colour` when it lies within 50 of the background in
// each of red, green and blue, unless `keep` is set; otherwise `colour`.
int32_t contrastingColour(int32_t colour, int32_t background, bool keep);

// A colour value above 0xFFFFFF or below 0 names a system colour: its RGB
// value (index = value AND 0xFFFFFF); other values come back unchanged.
uint32_t translateColour(int64_t colour);

// Clips vertices first to last of the polygon to the window (Sutherland and
// Hodgman against the top, right, bottom and left edges) into outXs, outYs
// from index 0; count is their number, 0 when nothing is left.
void clipPolygonToWindow(const std::vector<double>& xs, const std::vector<double>& ys, int32_t first, int32_t last,
                         std::vector<double>& outXs, std::vector<double>& outYs, int32_t& count, double windowMinX,
                         double windowMinY, double windowMaxX, double windowMaxY);
// The same on plain arrays; the output arrays must hold at least
// 2 * (last - first + 1) + 8 values.
void clipPolygonToWindow(const double* xs, const double* ys, int32_t first, int32_t last, double* outXs,
                         double* outYs, int32_t& count, double windowMinX, double windowMinY, double windowMaxX,
                         double windowMaxY);

// Fills the polygon of vertices first to last (closed) clipped to the window,
// solid (hatchStyle < 0) or hatched (0 horizontal, 1 vertical, 2 forward
// diagonal, 3 backward diagonal, 4 cross, 5 diagonal cross) when `filled`,
// and draws its outline unless `noOutline`. On a picture ForeColor is left at
// the outline colour. Nothing is reported: a failing step is left out.
void drawFilledPolygon(DrawingSurface* target, const double* xs, const double* ys, int32_t first, int32_t last,
                       int64_t outlineColour, int64_t fillColour, bool filled, double windowMinX, double windowMinY,
                       double windowMaxX, double windowMaxY, int16_t hatchStyle, bool noOutline, bool noClip);

// The coordinate grid over a picture in world scale: crosses (gridStyle 1),
// border ticks (2) or lines (3) at the given intervals or, with both 0,
// automatic ones; scale bars in the given corners (1 bottom left, 2 bottom
// right, 3 top left, 4 top right) labelled with their length and `units`; the
// datum label. A given interval that needs 100 or more lines asks first:
// the message box, or `confirmManyLines` (with the two line counts) when the
// caller gives one, as a view that keeps the answer for its window does.
void drawGrid(DrawingSurface& target, int16_t xBarCorner, bool sameInterval, int16_t yBarCorner, bool showDatum,
              const std::string& units, int16_t gridStyle, double xInterval, double yInterval, bool snapToInterval,
              uint32_t gridColour, const double& verticalScale,
              const std::function<bool(int64_t, int64_t)>& confirmManyLines = {});

// The automatic grid interval for an extent: divided by 10 until below 10,
// rounded (halves to even), scaled back by 10^(i - 1), at least 1.
double automaticGridInterval(double extent);
// The grid-line count question's text for the two counts (a count below 100
// is not mentioned).
std::string gridQuestionText(int64_t countX, int64_t countY);

// Measures text widths for splitTextToWidth.
class TextMeasure {
public:
    virtual ~TextMeasure() = default;
    virtual double textWidth(const std::string& text) = 0;
};

// The longest first part of `text` that fits `maxWidth`, preferring a break
// after the last fitting space (dropped), then after the last fitting hyphen
// (kept), unless `breakAnywhere`; `restMayWrap` false accepts a word break
// only when the rest fits on one line. At least one character goes first.
void splitTextToWidth(TextMeasure& measure, const std::string& text, float maxWidth, bool breakAnywhere,
                      bool restMayWrap, std::string& firstLine, std::string& rest);
// The same measured with the target's TextWidth (null: the printer).
void splitTextToWidth(DrawingSurface* target, const std::string& text, float maxWidth, bool breakAnywhere,
                      bool restMayWrap, std::string& firstLine, std::string& rest);

}  // namespace LIB_DRAW
