#pragma once
// Lines drawn in a line style, one straight segment at a time: repetitions
// of the style's strokes along the segment that run on across the corners of
// a polyline, or plain runs when the segment has no style; and a length on
// the paper or screen in world units of the drawing.
#include <cstdint>
#include <vector>

#include "DrawingSurface.h"
#include "FeatureSymbols.h"

namespace feature_Render {

// Draws the segment (x1, y1)-(x2, y2) with repetitions of strokes
// firstStroke to lastStroke (both 0: plain runs), each stretched to
// patternLength along the segment and to the size across it (from sizeStart
// at the start to sizeEnd at the end; 0 takes a fortieth of the view's
// height, at most the pattern length), `gap` apart, in `colour` (the plan's
// override colour when one is on). Only the part within the drawing's window
// (widened by a tenth of the pattern) is walked. On entry `carry` is what
// was left of the previous segment's last repetition (none when not between
// 0 and patternLength); a repetition that overruns this segment's end is cut
// there and its cut length comes back in `carry`, else 0. A style of one
// stroke lying on the line, or no style, with no gap is drawn as one run over
// the visible part; its carry is the one the walk of repetitions gives, so
// the pattern runs on across segments as for a style of many strokes.
// patternLength is the caller's value again on every return. A segment of
// no length, wholly outside, or with values that are not finite numbers
// draws nothing and changes nothing; a walk of more than MaxRepetitions
// repetitions, or one that cannot advance, is drawn as one plain run over
// the visible part. Failures other than overflow are reported as
// "Drawing Line".
void drawStyledSegment(kvr::ui::DrawingSurface* target, double x1, double y1, double x2, double y2,
                       const std::vector<FeatFile::SymbolStroke>& strokes, int32_t firstStroke, int32_t lastStroke,
                       float& patternLength, float sizeStart, float sizeEnd, uint32_t colour, double& carry,
                       double gap);

inline constexpr int64_t MaxRepetitions = 1'000'000;

// A length in world units of the drawing kept near `nominal` (above 0:
// between half and three times it): on a picture ten inches of screen at the
// picture's scale (extentX across the picture's pixels); on the printer with
// usePrinterScale a tenth of an inch of paper at the plan's scale, without
// it fallback / 400. A zero pixel extent raises division by zero (11).
double scaledLineWidth(kvr::ui::DrawingSurface* target, double extentX, double extentY, double nominal,
                       double fallback, bool usePrinterScale);

}  // namespace feature_Render
