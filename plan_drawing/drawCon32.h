#pragma once
// Point markers sized in millimetres and single-line rotated text, on a
// picture or (target null) on the printer.
#include <cstdint>
#include <string>

#include "DrawingSurface.h"

namespace drawCon32 {

inline constexpr double TwipsPerMm = 56.693;

// A marker at (x, y) in the target's drawing units: 0 circle, 1 to 5 filled
// square, 6 circle with a centre dot, 7 plus, 8 diagonal cross, 9 disc, 10
// square outline; other codes nothing. A marker of 2 pixels or less, or
// smaller than half the pen, is one dot as wide as the larger of the two.
// The target's pen is put back afterwards; after a disc its fill colour is
// the marker's and its fill style transparent.
void drawPointSymbol(kvr::ui::DrawingSurface* target, int16_t markerType, float sizeMm, float penWidthMm,
                     uint32_t colour, double x, double y);

// One line of text turned angleDegrees anticlockwise about its top-left
// corner at (x, y) (world coordinates on the printer), in the target's font
// at its size in points, in the device context's text colour. A position
// beyond the device's range raises overflow (6) to the caller; a picture
// without pixels gets nothing.
void textOutRotated(kvr::ui::DrawingSurface* target, double x, double y, const std::string& text,
                    double angleDegrees, bool reserved);

}  // namespace drawCon32
