#pragma once
// A table of rows and columns placed in world coordinates on a plan: column
// widths, cell texts, back colours (solid or hatched), feature symbols and
// line-style samples in cells, and a side box with a cut and a fill colour
// ramp. It draws itself on a picture scaled in world units, erases itself in
// the picture's back colour, moves, prints itself on the printer (whose plan
// scale and origin the caller sets) and exports itself through the DXF
// writers, which write nothing.
//
// The table is turned clockwise by its rotation about its top-left corner:
// the width runs along the bearing rotation + pi/2 and the rows along
// rotation + pi. Rows and columns count from 1.
//
// Every output runs the same six passes (grid lines, cell texts, back
// colours, feature symbols, line-style samples, and the colour ramps when
// there is a side box) on a TableOutput; erasing runs the back colours before
// the texts.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "DrawingSurface.h"

namespace kvr::legends {

struct Pt {
    double x = 0;
    double y = 0;
};

// Where the passes send what they draw. The table works out every point and
// colour; an output only draws it on its device.
class TableOutput {
public:
    enum class Kind { Screen, Erase, Printer, Dxf };
    virtual ~TableOutput() = default;
    virtual Kind kind() const = 0;
    // The picture of the screen and erase outputs (its back colour and fore
    // colour are read by the passes); none for the printer and DXF.
    virtual kvr::ui::DrawingSurface* picture() { return nullptr; }

    // A grid line; `lineValue` and the layer go to the DXF writer only.
    virtual void gridLine(Pt a, Pt b, double lineValue, const std::string& layer) = 0;
    // A cell text at its anchor: `height` world units, turned `rotation`
    // radians anticlockwise, wrapped at `wrapWidth`, at most `maxHeight` and
    // at least `minSize` high, in `colour` (screen and erase only).
    virtual void cellText(Pt anchor, const std::string& text, float height, float rotation, float wrapWidth,
                          float maxHeight, float minSize, uint32_t colour) = 0;
    // One filled triangle of a back-colour cell (solid for a hatch below 0).
    virtual void backTriangle(const Pt (&p)[3], uint32_t colour, int16_t hatch, int16_t dxfColourIndex,
                              const std::string& layer) = 0;
    // One stripe of a colour ramp from A to B; on the printer a box when
    // `box`, else a line followed by the second line A2 to B2 when
    // `secondLine`.
    virtual void rampStripe(Pt a, Pt b, uint32_t colour, bool box, bool secondLine, Pt a2, Pt b2,
                            const std::string& layer) = 0;
    // Strokes first to last of the symbol table fitted into w by h about the centre.
    virtual void featureShape(int32_t first, int32_t last, Pt centre, float w, float h, int16_t scaleMode,
                              uint32_t colour, float rotation, const std::string& layer) = 0;
    // A standard shape (a marker of drawCon32::drawPointSymbol) `size`
    // world units across, in its colour.
    virtual void standardShape(int16_t marker, double size, uint32_t colour, Pt at) = 0;
    // An end marker of a line-style sample; `rawColour` is the entry's own
    // colour value, which the DXF writer receives.
    virtual void sampleMarker(int16_t style, float pointSize, float thickness, uint32_t colour, int32_t rawColour,
                              Pt at, const std::string& layer) = 0;
    // The sample line itself in its drawing style and width.
    virtual void sampleLine(Pt s, Pt e, uint32_t colour, int16_t style, float thickness,
                            const std::string& dxfLinetype, const std::string& layer) = 0;
};

}  // namespace kvr::legends

class KVRTable {
public:
    struct Corners {
        kvr::legends::Pt p[4];
    };
    struct TableCellText {
        int16_t row = 0, column = 0;
        Corners corners;
        std::string text;
        int16_t textPos = 0;
    };
    struct TableCellBackColour {
        int16_t row = 0, column = 0;
        int32_t colour = 0;
        int16_t hatch = 0;
    };
    struct TableCellFeature {
        int16_t row = 0, column = 0;
        int32_t kind = 0;  // 1 point feature, 2 line feature
        int16_t index = 0;
    };
    struct TableCellLineStyle {
        int16_t row = 0, column = 0;
        std::string name;
        float thickness = 0;
        int32_t colour = 0;  // negative: the window-text colour
        int16_t style = 0;   // drawing style; below 0 nothing is drawn
        float pointSize = 0;
    };
    KVRTable() = default;
    ~KVRTable();
    KVRTable(const KVRTable&) = delete;
    KVRTable& operator=(const KVRTable&) = delete;

    // The picture texts are measured on; its scale becomes x1..x2 across and
    // y2 at the top, y1 at the bottom.
    void SetHiddenPicture(kvr::ui::DrawingSurface* picture, double x1, double y1, double x2, double y2);
    void Remove_Hidden_Picture_Object();

    // Starts a new table: columns, texts, back colours, features and line
    // styles are dropped; the ramp colours stay.
    void InitTable(double tableLeft, double tableTop, double Rotation, double tableHeight, double tableWidth,
                   int16_t numRows, bool sidebox, double sideboxWidth, bool topBox, double topBoxHeight);
    void DrawMe(kvr::ui::DrawingSurface& picture);
    // Prints the table turned by Rotation about (rotX, roty) on the printer
    // page the caller has begun; the table's place and rotation stay.
    void PrintMe(double rotX, double roty, double Rotation);
    void removeMe(kvr::ui::DrawingSurface& picture);
    void MoveMe(kvr::ui::DrawingSurface& picture, double newLeft, double newTop);
    void AddColumn(double ColWidth);
    // Texts for a column outside 1 to the column count are dropped. The text
    // colour is not used: texts take the text pass's colour.
    void AddTextToCell(const std::string& TextToAdd, int32_t TextColour, int16_t TextRow, int16_t TextColumn,
                       int16_t textPos);
    void SetCellBackColour(int16_t CellRow, int16_t CellCol, int32_t Colour, int16_t hatch);

    double Left() const { return tableLeft_; }
    void setLeft(double v) { tableLeft_ = v; }
    double Top() const { return tableTop_; }
    void setTop(double v) { tableTop_ = v; }
    // The side-box width (also without a side box) plus the grid width.
    double Width() const { return sideBoxWidth_ + gridWidth_; }
    // Rescales the side box (to a tenth, when there is one) and the columns
    // in proportion; a value of 0 or less, or a table without a grid or
    // column width to scale from, changes nothing.
    void setWidth(double value);
    double Height() const { return tableHeight_; }
    void setHeight(double value);
    int32_t StartCutCol() const { return startCutCol_; }
    void setStartCutCol(int32_t c) { startCutCol_ = c; }
    int32_t endCutCol() const { return endCutCol_; }
    void setEndCutCol(int32_t c) { endCutCol_ = c; }
    int32_t StartFillCol() const { return startFillCol_; }
    void setStartFillCol(int32_t c) { startFillCol_ = c; }
    int32_t EndFillCol() const { return endFillCol_; }
    void setEndFillCol(int32_t c) { endFillCol_ = c; }

    // Runs the passes on the DXF writers (which write nothing). With
    // NoSurfaceLayer of 0 or more the back colours are layered per entry:
    // m_Layer(i), or "Surface_i" where that is empty (entries missing from
    // m_Layer count as empty). The table keeps no drawing picture afterwards.
    void ExportMe(int32_t& dxfopen, int32_t& Handle, int32_t& ver, const std::vector<std::string>& m_Layer,
                  const std::string& Layer, int32_t usefont, int16_t NoSurfaceLayer);
    void AddFeature(int16_t TextRow, int16_t TextColumn, int16_t fType, int16_t Index);
    void AddLineStyle(int16_t TextRow, int16_t TextColumn, const std::string& Name, float Style_thickness,
                      int32_t Style_Colour, int16_t Style_Style, float pointSize);
    static std::string XSgetDXFlineStyle(int16_t style);
    double Rotation() const { return tableRotation_; }
    // Brings the angle into 0 to 2 pi (both ends kept).
    void setRotation(double v);
    // The font size (points) at which the text is Height_Of_Text world units
    // high on the hidden picture, at most 2048; DefaultTextHeight without a
    // hidden picture.
    double Return_Text2Draw(const std::string& Text, float Height_Of_Text, double Rotation = 0,
                            double MaxWidth = 0);

    // The six passes on any output, in the draw order or (erase) the erase order.
    void runPasses(kvr::legends::TableOutput& out, bool eraseOrder, const std::string& layer,
                   const std::string& featureLayer, double lineValue, bool useSurfaceLayers);

    // The four corners of a cell (corner 1 top-left, 2 top-right, 3
    // bottom-right, 4 bottom-left, unturned), its left side moved in by the
    // inset; false for a column outside 1 to the column count.
    bool GetCellCorners(int32_t row, int32_t column, Corners& corners, double inset) const;

    // What the table holds.
    int16_t columnCount() const { return static_cast<int16_t>(columnWidths_.size()); }
    double columnWidth(int32_t column) const { return columnWidths_.at(static_cast<size_t>(column - 1)); }
    int16_t rowCount() const { return rowCount_; }
    double rowHeight() const { return rowHeight_; }
    double gridWidth() const { return gridWidth_; }
    double sideBoxWidth() const { return sideBoxWidth_; }
    const std::vector<TableCellText>& cellTexts() const { return cellTexts_; }
    const std::vector<TableCellBackColour>& cellBackColours() const { return cellBackColours_; }
    const std::vector<TableCellFeature>& cellFeatures() const { return cellFeatures_; }
    const std::vector<TableCellLineStyle>& cellLineStyles() const { return cellLineStyles_; }
    const std::vector<std::string>& surfaceLayerNames() const { return surfaceLayerNames_; }
    kvr::ui::DrawingSurface* targetPicture() const { return targetPicture_; }
    kvr::ui::DrawingSurface* hiddenPicture() const { return hiddenPicture_; }
    // The DXF writer calls of the last export, by name, in order.
    const std::vector<std::string>& lastExportCalls() const { return exportCalls_; }

private:
    void DrawGridLines(kvr::legends::TableOutput& out, double lineValue, const std::string& layer);
    void DrawCellTexts(kvr::legends::TableOutput& out);
    void DrawCellBackColours(kvr::legends::TableOutput& out, const std::string& layer, bool useSurfaceLayers);
    void DrawCellFeatures(kvr::legends::TableOutput& out, const std::string& layer);
    void DrawCellLineStyles(kvr::legends::TableOutput& out, const std::string& layer);
    void DrawColourRamp(kvr::legends::TableOutput& out, const std::string& layer);

    kvr::legends::Pt offset(kvr::legends::Pt p, double bearing, double distance) const;
    kvr::legends::Pt right(kvr::legends::Pt p, double d) const;
    kvr::legends::Pt down(kvr::legends::Pt p, double d) const;
    kvr::legends::Pt gridOrigin() const;
    // The inner points near corners 1, 2 and 3 of a cell.
    void innerPoints(const Corners& c, kvr::legends::Pt& p0, kvr::legends::Pt& p1, kvr::legends::Pt& p2) const;
    // The distance of a point from the origin along the width direction.
    double alongWidth(kvr::legends::Pt p) const;

    double tableTop_ = 0;
    double tableLeft_ = 0;
    double gridWidth_ = 0;
    double tableHeight_ = 0;
    double tableRotation_ = 0;
    std::vector<double> columnWidths_;
    double rowHeight_ = 0;
    int16_t rowCount_ = 0;
    bool hasSideBox_ = false;
    double sideBoxWidth_ = 0;
    bool hasTopBox_ = false;
    double topBoxHeight_ = 0;
    kvr::ui::DrawingSurface* targetPicture_ = nullptr;
    std::vector<TableCellText> cellTexts_;
    std::vector<TableCellBackColour> cellBackColours_;
    int32_t startCutCol_ = 0, endCutCol_ = 0, startFillCol_ = 0, endFillCol_ = 0;
    std::vector<TableCellFeature> cellFeatures_;
    std::vector<TableCellLineStyle> cellLineStyles_;
    std::vector<std::string> surfaceLayerNames_;
    kvr::ui::DrawingSurface* hiddenPicture_ = nullptr;
    std::vector<std::string> exportCalls_;
};
