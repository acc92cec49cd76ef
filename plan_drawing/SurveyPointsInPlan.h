#pragma once
// Survey points in plan: one small symbol per point of a model, on a picture
// (world scale, y upward) or, for a null target, on the program's printer.
// The symbol's look comes from one entry of PlanPointStyles and
// PlanPointSizes chosen by the points' role: 0 survey points, 2 the
// background model's points, 3 points flagged by their differences to the
// background model. No text is drawn.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "DirectXHelperRecords.h"
#include "DrawingSurface.h"
#include "PagedArray.h"

namespace feature_Render {

// The point table as the differences test reads it: its column count and
// the header text of a column.
class PointTableColumns {
public:
    virtual ~PointTableColumns() = default;
    virtual int32_t Cols() const = 0;
    virtual std::string colHeader(int32_t column) const = 0;
};

// What the differences mode tests each point against, by column number of
// the point table: whether the column takes part, and its lower ([0]) and
// upper ([1]) tolerance, 0 meaning that tolerance is off.
struct PointDifferenceColumns {
    const PointTableColumns* pointGrid = nullptr;
    std::vector<bool> columnEnabled;
    std::array<std::vector<double>, 2> columnTolerances;
};

// Pen width and symbol size in device pixels of a point style (millimetres
// times pixelsPerMm, halves to even, at least 1; a value that does not fit
// 16 bits counts as 1), and whether the symbol is drawn as a dot: its size
// is 2 pixels or less, or less than half the pen.
struct PointSymbolPixels {
    int32_t pen = 1;
    int32_t size = 1;
    bool small = true;
};
PointSymbolPixels pointSymbolPixels(float penWidthMm, float sizeMm, double pixelsPerMm);

// The difference kind (0 to 6) a point-table column header names, letter
// case ignored; -1 for any other header.
int differenceKindOfHeader(const std::string& header);

// Whether point n breaks a tolerance: the enabled columns from 11 up whose
// header names a difference kind are scanned in order, and the first whose
// BackgroundDifferences value (of magnitude below 1E+20) lies strictly above
// its upper or strictly below its lower tolerance flags the point. A column
// or point outside the arrays raises subscript error 9; a missing grid,
// invalid call 5.
bool pointBreaksTolerance(int32_t n, const PointDifferenceColumns& differences);

// Draws the symbols of points firstPoint to pointCount. A point is drawn when
// its position, turned clockwise by PlanRotationAngle about the rotation
// centre, less the offsets, lies in the view box (edges included); with
// skipMarked (and not backgroundMode) when its flag word carries neither
// 0x4000000 nor 0x8000000; in differencesMode when pointBreaksTolerance; and
// only with drawSymbols. The colour is light grey when drawing grey, else the
// override colour when one is on, else the style's colour (on a picture,
// replaced by its complement when it is too close to the BackColor).
//
// On a picture the offsets are taken off before drawing and the symbols are
// drawn in device pixels; on the printer at RenderEngine's drawing position
// of the turned point. Nothing happens when neither skipMarked nor
// drawSymbols is set or pointCount is below 1. Points beyond the coordinate
// arrays, or with a position that is not a number, are not drawn. A failure
// of the differences test is reported under "Drawing Points": Retry tests the
// point again, Ignore goes on with the next point, Cancel stops drawing.
//
// Afterwards a picture has its DrawWidth and DrawStyle back and FillStyle
// transparent (FillColor is the point colour after disc symbols, ForeColor
// the point colour); the printer has its pen and DrawWidth as before the
// call and FillStyle transparent (its current point is the last symbol's).
void drawSurveyPoints(kvr::ui::DrawingSurface* target, double offsetX, double offsetY,
                      const kvr::PagedArray<DirectXHelper::ModelPointRecord>& pointRecords,
                      const kvr::PagedArray<double>& eastings, const kvr::PagedArray<double>& northings,
                      int32_t pointCount, double boxMinX, double boxMinY, double boxMaxX, double boxMaxY,
                      double rotationCentreX, double rotationCentreY, bool skipMarked, bool drawSymbols,
                      bool backgroundMode, bool differencesMode, const PointDifferenceColumns* differences,
                      int32_t firstPoint);

// The line-feature step of the background model's plan drawing, taking the
// model's coordinates. It draws nothing and changes nothing; the background
// model's plan keeps the step in its order of drawing.
void drawLineFeatures(kvr::ui::DrawingSurface* target, double offsetX, double offsetY,
                      const kvr::PagedArray<double>& eastings, const kvr::PagedArray<double>& northings,
                      double rotationCentreX, double rotationCentreY);

}  // namespace feature_Render
