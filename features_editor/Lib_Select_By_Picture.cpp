/*
 * Draws the small samples of symbol-table definitions. strokeRangeOf and strokeRangesOf turn the
 * per-definition stroke counts into row ranges of the stroke table. The line-style sample fits the
 * picture to the range's extents and lays the pattern along a line at mid-height. The symbol
 * sample gives the picture a fixed scale with y upward and hands the range to
 * Three_D::drawFeatureShape, passing over any step that throws. The overloads that take a
 * StrokeRange let a caller work out all ranges once with strokeRangesOf.
 */
#include "Lib_Select_By_Picture.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "LIB_DRAW.h"
#include "PictureBox.h"
#include "RtError.h"
#include "StyledSegments.h"
#include "Three_D.h"

namespace Lib_Select_By_Picture {

namespace {

// An index outside the count table raises a subscript error instead of reading past the vector.
int16_t countOf(const std::vector<int16_t>& counts, int k) {
    if (k < 0 || static_cast<size_t>(k) >= counts.size()) kvr::rt::raise(kvr::rt::SubscriptOutOfRange);
    return counts[static_cast<size_t>(k)];
}

struct Extents {
    // The limits start inverted so that the first stroke sets all four; with no strokes they stay
    // that way.
    double minX = 1E+38, maxX = -1E+38, minY = 1E+38, maxY = -1E+38;
};

Extents extentsOf(const std::vector<FeatFile::SymbolStroke>& lines, StrokeRange range) {
    Extents e;
    // Row 0 is not a stroke, so the scan starts at 1 at the earliest and stops at the end of the
    // table.
    for (int32_t k = std::max(range.first, 1); k <= range.last && static_cast<size_t>(k) < lines.size(); ++k) {
        const auto& s = lines[static_cast<size_t>(k)];
        e.minX = std::min({e.minX, double(s[0]), double(s[2])});
        e.maxX = std::max({e.maxX, double(s[0]), double(s[2])});
        e.minY = std::min({e.minY, double(s[1]), double(s[3])});
        e.maxY = std::max({e.maxY, double(s[1]), double(s[3])});
    }
    return e;
}

// The picture cleared and set up, and the strokes drawn when there are any
// to find (a range that could not be found leaves the picture empty).
void drawSymbolSampleOf(kvr::plan::PictureBox& picture, std::optional<StrokeRange> range,
                        const std::vector<FeatFile::SymbolStroke>& featureDefLines, uint32_t colour) {
    // Every failing step is passed over.
    auto quietly = [](auto&& step) {
        try {
            step();
        } catch (...) {
        }
    };
    quietly([&] { picture.Cls(); });
    quietly([&] { picture.setDrawWidth(1); });
    quietly([&] { picture.setDrawStyle(0); });
    quietly([&] {
        picture.setScaleLeft(0);
        // The top edge is given the picture's height and the scale height is negative, so the
        // origin lies at the bottom-left corner and y grows upward.
        picture.setScaleTop(picture.Height());
        picture.setScaleWidth(picture.Width());
        picture.setScaleHeight(-picture.Height());
    });
    // A range that could not be found leaves the picture cleared and scaled but empty.
    if (!range) return;
    quietly([&] {
        // The scale height is negative, so its absolute value is taken.
        const double width = picture.ScaleWidth(), height = std::abs(picture.ScaleHeight());
        // Fit mode 2: one scale from the height for both axes.
        Three_D::drawFeatureShape(&picture, featureDefLines, range->first, range->last, width / 2, height / 2, -1,
                                  -1, static_cast<float>(0.8 * width), static_cast<float>(0.8 * height), 2, colour, 0,
                                  0, 0);
    });
}

}  // namespace

StrokeRange strokeRangeOf(const std::vector<int16_t>& linesPerFeatureDef, int definition) {
    // The definition's own count is read first, so a definition past the table raises before any
    // summing.
    const int16_t own = countOf(linesPerFeatureDef, definition);
    int64_t before = 0;
    // Counts 1 to definition-1 are summed; for example, counts 3, 2, 4 at indexes 1 to 3 give
    // definition 3 a before value of 5, first = 6 and last = 9.
    for (int k = 1; k < definition; ++k) before += countOf(linesPerFeatureDef, k);
    StrokeRange r;
    r.first = static_cast<int32_t>(1 + before);
    // A definition with 0 strokes gets last = first - 1, which is an empty range.
    r.last = static_cast<int32_t>(r.first + own - 1);
    return r;
}

std::vector<StrokeRange> strokeRangesOf(const std::vector<int16_t>& linesPerFeatureDef) {
    std::vector<StrokeRange> ranges(linesPerFeatureDef.size());
    int64_t before = 0;
    // Index 0 and index 1 both start at row 1; for example, counts {x, 3, 2} give 1..x, 1..3 and
    // 4..5.
    for (size_t k = 0; k < linesPerFeatureDef.size(); ++k) {
        ranges[k].first = static_cast<int32_t>(1 + before);
        ranges[k].last = static_cast<int32_t>(ranges[k].first + linesPerFeatureDef[k] - 1);
        // Index 0 counts no strokes of the definitions after it.
        if (k >= 1) before += linesPerFeatureDef[k];
    }
    return ranges;
}

void drawLineStyleSample(kvr::plan::PictureBox& picture, int definition,
                         const std::vector<FeatFile::SymbolStroke>& featureDefLines,
                         const std::vector<int16_t>& linesPerFeatureDef, uint32_t colour, float patternHeight) {
    drawLineStyleSample(picture, strokeRangeOf(linesPerFeatureDef, definition), featureDefLines, colour,
                        patternHeight);
}

void drawLineStyleSample(kvr::plan::PictureBox& picture, StrokeRange range,
                         const std::vector<FeatFile::SymbolStroke>& featureDefLines, uint32_t colour,
                         float patternHeight) {
    const Extents e = extentsOf(featureDefLines, range);
    picture.Cls();
    picture.setDrawStyle(0);
    // The picture is widened by 0.5 on every side of the strokes' extents.
    fitPictureToBox(picture, e.minX - 0.5, e.maxX + 0.5, e.minY - 0.5, e.maxY + 0.5);
    // A twentieth of the width, raised to its upper bound by the picture's
    // ten inches of scale: the pattern repeats about thirteen and a half
    // times across any picture.
    const double nominal = picture.ScaleWidth() / 20;
    const double size = feature_Render::scaledLineWidth(&picture, std::abs(picture.ScaleWidth()),
                                                        std::abs(picture.ScaleHeight()), nominal, 0, true);
    // The pattern length is half of the scaled width.
    float patternLength = static_cast<float>(size / 2);
    const double y = picture.ScaleTop() + picture.ScaleHeight() / 2;
    // The line starts and ends past the visible edges, by a tenth of the pattern plus 0.2, so the
    // pattern reaches both borders.
    const double x1 = picture.ScaleLeft() - patternLength / 10.0 - 0.2;
    const double x2 = picture.ScaleLeft() + picture.ScaleWidth() + patternLength / 10.0 + 0.2;
    double carry = 0;
    feature_Render::drawStyledSegment(&picture, x1, y, x2, y, featureDefLines, range.first, range.last, patternLength,
                                      patternHeight, patternHeight, colour, carry, 0);
}

void drawSymbolSample(kvr::plan::PictureBox& picture, int definition,
                      const std::vector<FeatFile::SymbolStroke>& featureDefLines,
                      const std::vector<int16_t>& linesPerFeatureDef, int numberOfDefs, uint32_t colour) {
    // A definition outside the list returns before the picture is even cleared.
    if (definition < 1 || definition > numberOfDefs) return;
    std::optional<StrokeRange> range;
    // A failed lookup is caught here; the empty range then leaves only a cleared, scaled picture.
    try {
        range = strokeRangeOf(linesPerFeatureDef, definition);
    } catch (...) {
    }
    drawSymbolSampleOf(picture, range, featureDefLines, colour);
}

void drawSymbolSample(kvr::plan::PictureBox& picture, int definition, StrokeRange range,
                      const std::vector<FeatFile::SymbolStroke>& featureDefLines, int numberOfDefs, uint32_t colour) {
    // The definition number is used only for the range check; the strokes come from the range as
    // given.
    if (definition < 1 || definition > numberOfDefs) return;
    drawSymbolSampleOf(picture, range, featureDefLines, colour);
}


// A margin of 0 is passed, so the box fills the picture up to its limiting axis.
void fitPictureToBox(kvr::ui::DrawingSurface& picture, double minX, double maxX, double minY, double maxY) {
    LIB_DRAW::scaleToFit(picture, minX, maxX, minY, maxY, 0);
}

}  // namespace Lib_Select_By_Picture
