#pragma once
// Feature items: what the feature-code interpreter makes of the codes on a
// model's points. A point item is a symbol at a point (or a marker that
// carries the annotation of a line vertex); a line item is one vertex of a
// line, and the vertices with the same DefIndex, StringNo and Suffix make one
// line once they are grouped and chained.
//
// Item n of a table (counted from 1; element 0 is never filled) lies at slot
// n mod 100 of page n div 100. A table grows by ten pages past the page that
// an append needs; it never shrinks during a build.
#include <cstdint>
#include <string>
#include <vector>

#include "PagedArray.h"

namespace feature_Render {

// Marker kinds of a point item's DefIndex.
inline constexpr int32_t DummyMarker = -3;   // dummy symbol, or the annotation marker of a line vertex
inline constexpr int32_t CircleMarker = -4;  // the standard circle symbol
// -5, -6, -7: annotation marker of a rectangle, square or circle line (-4 minus the shape kind).

// The fields are ordered widest first so that the record carries little
// padding: a model makes about one item per point.
struct PointFeatureItem {
    std::string Suffix;
    std::string AnnotationText;  // 10 characters once written
    std::string Texture;
    double CarriedTextOffsetX = 0;
    double CarriedTextOffsetY = 0;
    int32_t DefIndex = 0;      // point definition (1 and up) or a marker kind (-3 to -7)
    int32_t LineDefIndex = 0;  // a line marker's vertex DefIndex, else 0
    int32_t PointNumber = 0;   // the word's number, then the survey point's number
    int32_t StringNo = 0;
    int32_t Link = 0;  // relative to the point, then a point number (0: none)
    float Size = 0;
    float Width = 0;
    float Height = 0;
    float Rotation = 0;
    float TextOffsetX = 0;
    float TextOffsetY = 0;
    float TextRotation = 0;
    float TextSize = 0;
    int16_t DecimalPlaces = 0;
    int16_t Parallel = 0;
    int16_t AnnotationIndex = 0;
    int16_t TextPosition = 0;
    int16_t TextPlacement = 0;  // 1 TRP, 2 TRR
    bool TextEqualsFlag = false;
    bool AnnotateZ = false;
    bool AnnotateY = false;
    bool AnnotateX = false;
    bool MarkerStartFlag = false;
    bool TextNCFlag = false;
    bool StartFlag = false;
    bool operator==(const PointFeatureItem&) const = default;
};

// One offset of a TP template: across (right positive) and along (forward positive).
struct TemplateOffset {
    double across = 0;
    double along = 0;
    bool operator==(const TemplateOffset&) const = default;
};

struct LineFeatureItem {
    std::string Suffix;
    std::string Texture;
    std::vector<TemplateOffset> TemplateOffsets;  // entries 1 to TemplateCount; entry 0 holds nothing
    double IValue = 0;
    double RCOffset = 0;
    int32_t DefIndex = 0;  // line definition; shapes REC, SQR, C name definitions 1, 2, 3
    int32_t PointDefIndex = 0;
    int32_t PointNumber = 0;
    int32_t Link = 0;  // relative to the point, then a point number (0: none)
    int32_t LinkOffset = 0;
    int32_t StringNo = 0;
    int32_t TemplateCount = 0;
    float Size = 0;
    float Width = 0;
    float Height = 0;
    float LPlus = 0;
    float ShapeSize = 0;
    int16_t BreakKind = 0;
    int16_t CurveKind = -1;  // -1: not given (filled from the definition's Smoothing)
    int16_t ShapeKind = 0;   // 1 rectangle, 2 square, 3 circle
    int16_t IRValue = 0;
    int16_t TextPlacement = 0;
    bool StartFlag = false;
    bool CloseFlag = false;
    bool EndFlag = false;
    bool EndCurveFlag = false;
    bool CloseCurveFlag = false;
    bool MRFlag = false;
    bool CSQFlag = false;
    bool DSQFlag = false;
    bool operator==(const LineFeatureItem&) const = default;
};

// The two item lists of one build and their counts. A fresh set has page 0
// only and both counts 0.
struct FeatureItemTables {
    kvr::PagedArray<PointFeatureItem> PointFeatureItems;
    int32_t PointFeatureItemCount = 0;
    kvr::PagedArray<LineFeatureItem> LineFeatureItems;
    int32_t LineFeatureItemCount = 0;

    // Back to page 0 only, counts 0.
    void clear();
    // Raises the count, grows the table when the new item's page is beyond
    // it (to that page + 10) and gives the new item, as a fresh record.
    PointFeatureItem& appendPoint();
    LineFeatureItem& appendLine();
    // Room for this many items of each kind without moving the tables.
    void reserve(int32_t points, int32_t lines);

private:
    // The highest item number ever handed out: slots past it are still fresh.
    int32_t pointsUsed_ = 0;
    int32_t linesUsed_ = 0;
};

// Case-blind text equality and the upper-case form the comparisons use.
std::string upperText(std::string_view text);
bool sameTextIgnoringCase(std::string_view a, std::string_view b);

}  // namespace feature_Render
