/*
 * Draws a preview of a line style from the feature symbol tables. A named continuous style, or a
 * definition without strokes, becomes a single horizontal line across the middle. Otherwise the
 * stroke rows of definition n are measured for their x extent and largest |y|. The pattern is then
 * scaled and tiled from the left edge.
 */
#include "LineStylePreview.h"

#include <algorithm>
#include <cmath>

#include "PictureBox.h"
#include "RtText.h"

namespace features_editor {

bool drawLineStylePreview(kvr::plan::PictureBox& pic, const FeatFile::FeatureSymbolTables& symbols, int n,
                          const std::string& name, uint32_t colour) {
    const double left = pic.ScaleLeft(), width = pic.ScaleWidth(), height = pic.ScaleHeight();
    const double middle = pic.ScaleTop() + height / 2;
    const std::string up = kvr::rt::UCase(kvr::rt::Trim(name));
    // Definition numbers are 1-based and must lie within both lastfeat and the stroke-count table;
    // anything else falls back to the name test below.
    const bool inTable = n >= 1 && n <= symbols.lastfeat && size_t(n) < symbols.LinesPerFeatureDef.size();
    if (!inTable) {
        // The trimmed, upper-cased name decides here, so " continuous " matches too; any other
        // unknown name draws nothing.
        if (up != "CONTINUOUS" && up != "-CONTINUOUS") return false;
        pic.Line(left, middle, left + width, middle, colour);
        return true;
    }
    // Stroke rows start at row 1 and lie one definition after another; with counts 3 and 2 for
    // definitions 1 and 2, definition 3 starts at row 6.
    int first = 1;
    for (int k = 1; k < n; ++k) first += symbols.LinesPerFeatureDef[size_t(k)];
    // Clamped to the stroke table's end; a count of 0 makes last < first, drawn as a plain line.
    const int last = std::min<int>(first + symbols.LinesPerFeatureDef[size_t(n)] - 1,
                                   int(symbols.FeatureDefLines.size()) - 1);
    if (last < first) {
        pic.Line(left, middle, left + width, middle, colour);
        return true;
    }
    double minX = 0, maxX = 0, maxY = 0;
    for (int r = first; r <= last; ++r) {
        const auto& s = symbols.FeatureDefLines[size_t(r)];
        for (int e = 0; e < 2; ++e) {
            const double x = s[size_t(2 * e)], y = std::fabs(double(s[size_t(2 * e + 1)]));
            // The first end of the first stroke seeds the x extent, so a pattern lying wholly
            // right of 0 keeps its true left edge.
            if (r == first && e == 0) minX = maxX = x;
            minX = std::min(minX, x), maxX = std::max(maxX, x), maxY = std::max(maxY, y);
        }
    }
    // A floor on the repeat keeps a pattern with no x extent, such as one vertical stroke, from
    // scaling without bound.
    const double repeat = std::max(maxX - minX, 1e-3);
    // Three repeats across, and the pattern's height within 30% of the
    // preview's either side of the middle (y keeps the picture's direction).
    double scale = std::fabs(width) / 3 / repeat;
    if (maxY > 0) scale = std::min(scale, 0.3 * std::fabs(height) / maxY);
    // Positive stroke y is drawn toward the top whichever way the picture's y scale runs.
    const double yUp = height < 0 ? 1 : -1;
    // With width 3000, repeat 10 and scale 100, tiles start at 0, 1000 and 2000.
    for (double start = left; (start - left) * (width < 0 ? -1 : 1) < std::fabs(width); start += repeat * scale)
        for (int r = first; r <= last; ++r) {
            const auto& s = symbols.FeatureDefLines[size_t(r)];
            // Each tile shifts x by minX, so the pattern's left edge sits on the tile's start.
            pic.Line(start + (s[0] - minX) * scale, middle + yUp * s[1] * scale, start + (s[2] - minX) * scale,
                     middle + yUp * s[3] * scale, colour);
        }
    return true;
}

}  // namespace features_editor
