#pragma once
// Text of one or more lines written at a world point of a plan drawing, its
// height in world units and its base line turned by an angle, on a picture
// scaled in world units or (target null) on the printer.
#include <string>

#include "DrawingSurface.h"

namespace feature_Render {

// Writes `text` with the top-left corner of its first line's cell at (x, y),
// `height` world units high and turned `rotation` radians anticlockwise from
// world X, in the target's font name, weight, slant and text colour. Every
// line feed starts a new line (a trailing one none); each next line stands
// one line height further across the text, below its base line. With
// wrapWidth above 0 lines are wrapped to it, at spaces or dashes first and,
// when boxHeight is above 0 too and the words do not fit its number of
// lines, at any character, cut to that number (at least one). Nothing is
// drawn on a target one pixel high or less, for text below minPixelHeight
// pixels on a picture or two pixels on the printer, for text ten times the
// target's scale or more, or for a text too long or a non-finite number.
// The target's font name and size are as they were afterwards.
void drawRotatedText(kvr::ui::DrawingSurface* target, double x, double y, const std::string& text, float height,
                     float rotation, float wrapWidth, float boxHeight, float minPixelHeight);

// The longest text written; a longer one draws nothing.
inline constexpr size_t MaxRotatedTextLength = 32767;

}  // namespace feature_Render
