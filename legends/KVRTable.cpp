/*
 * Implements the table's geometry setters, its cell lists and its four outputs. DrawMe, removeMe,
 * PrintMe and ExportMe each build one TableOutput and hand it to runPasses, which calls the pass
 * methods in a fixed order over the geometry that InitTable, AddColumn, setWidth and setHeight
 * keep. A cell text takes its corners when it is added, so columns must be added before their
 * texts. Return_Text2Draw measures font sizes on the hidden picture whose scale SetHiddenPicture
 * sets.
 */
#include "KVRTable.h"

#include <cmath>

#include "FeatureDefs.h"
#include "PrinterObject.h"
#include "TableOutputs.h"
#include "geomcalc.h"

using kvr::legends::TableOutput;

namespace {

// The picture's drawing state, given back when a draw or erase ends, so that
// every draw and erase of the table starts from the same pen and fill.
class PenKeeper {
public:
    // The six pen and fill settings are read on construction; the destructor writes them back,
    // also when a pass throws.
    explicit PenKeeper(kvr::ui::DrawingSurface& p)
        : p_(p), fore_(p.ForeColor()), width_(p.DrawWidth()), style_(p.DrawStyle()), mode_(p.DrawMode()),
          fillStyle_(p.FillStyle()), fillColour_(p.FillColor()) {}
    ~PenKeeper() {
        p_.setForeColor(fore_);
        p_.setDrawWidth(width_);
        p_.setDrawStyle(style_);
        p_.setDrawMode(mode_);
        p_.setFillStyle(fillStyle_);
        p_.setFillColor(fillColour_);
    }
    PenKeeper(const PenKeeper&) = delete;
    PenKeeper& operator=(const PenKeeper&) = delete;

private:
    kvr::ui::DrawingSurface& p_;
    uint32_t fore_;
    int width_, style_, mode_, fillStyle_;
    uint32_t fillColour_;
};

constexpr double TwoPi = 6.28318530717958;
constexpr const char* LegendLayer = "LEGEND";

}  // namespace

KVRTable::~KVRTable() { Remove_Hidden_Picture_Object(); }

// A null picture only clears the hidden picture. Example: x1 0, y1 0, x2 100, y2 50 gives scale
// left 0, top 50, width 100, height 50.
void KVRTable::SetHiddenPicture(kvr::ui::DrawingSurface* picture, double x1, double y1, double x2, double y2) {
    hiddenPicture_ = picture;
    if (!picture) return;
    picture->setScaleLeft(float(x1));
    picture->setScaleTop(float(y2));
    picture->setScaleWidth(float(x2 - x1));
    picture->setScaleHeight(float(y2 - y1));
}

void KVRTable::Remove_Hidden_Picture_Object() { hiddenPicture_ = nullptr; }

void KVRTable::InitTable(double tableLeft, double tableTop, double Rotation, double tableHeight, double tableWidth,
                         int16_t numRows, bool sidebox, double sideboxWidth, bool topBox, double topBoxHeight) {
    columnWidths_.clear();
    cellTexts_.clear();
    cellFeatures_.clear();
    cellLineStyles_.clear();
    // A new table starts without the coloured cells of the one before.
    cellBackColours_.clear();
    tableLeft_ = tableLeft;
    tableTop_ = tableTop;
    tableRotation_ = Rotation;
    // The grid excludes the side box: a width of 100 with a side box of 10 leaves a grid of 90.
    gridWidth_ = sidebox ? tableWidth - sideboxWidth : tableWidth;
    tableHeight_ = tableHeight;
    // Zero rows gives a row height of 0 instead of dividing by zero; a height of 30 over 6 rows
    // gives 5.
    rowHeight_ = numRows == 0 ? 0 : tableHeight / numRows;
    rowCount_ = numRows;
    hasSideBox_ = sidebox;
    sideBoxWidth_ = sideboxWidth;
    hasTopBox_ = topBox;
    topBoxHeight_ = topBoxHeight;
    cellTexts_.reserve(100);
    cellFeatures_.reserve(100);
    cellLineStyles_.reserve(10);
}

void KVRTable::AddColumn(double ColWidth) { columnWidths_.push_back(ColWidth); }

void KVRTable::AddTextToCell(const std::string& TextToAdd, int32_t, int16_t TextRow, int16_t TextColumn,
                             int16_t textPos) {
    TableCellText entry;
    // The corners are taken now, with the left side moved in by 0.5; for a column not yet added
    // GetCellCorners fails and the text is dropped.
    if (!GetCellCorners(TextRow, TextColumn, entry.corners, 0.5)) return;
    entry.row = TextRow;
    entry.column = TextColumn;
    entry.text = TextToAdd;
    entry.textPos = textPos;
    cellTexts_.push_back(std::move(entry));
}

void KVRTable::SetCellBackColour(int16_t CellRow, int16_t CellCol, int32_t Colour, int16_t hatch) {
    // Entries are appended, never merged, so a second colour for the same cell adds a second
    // entry.
    cellBackColours_.push_back({CellRow, CellCol, Colour, hatch});
}

void KVRTable::setWidth(double value) {
    if (!(value > 0)) return;
    // Scaling needs the old grid width and every column width; without them
    // nothing is changed.
    const double reference = gridWidth_;
    if (reference == 0 || !std::isfinite(reference)) return;
    for (double w : columnWidths_)
        if (w == 0 || !std::isfinite(w)) return;
    // A side box that had any width becomes a tenth of the new width.
    if (sideBoxWidth_ > 0) sideBoxWidth_ = value / 10;
    gridWidth_ = value - sideBoxWidth_;
    // Each column keeps its share of the grid. Example: old grid 90 with columns 30 and 60, new
    // width 200 and a side box: side box 20, grid 180, columns 60 and 120.
    for (double& w : columnWidths_) w = gridWidth_ / (reference / w);
}

void KVRTable::setHeight(double value) {
    if (!(value > 0)) return;
    tableHeight_ = value;
    // With no rows the row height is 0.
    rowHeight_ = rowCount_ <= 0 ? 0 : value / rowCount_;
}

void KVRTable::setRotation(double v) {
    tableRotation_ = v;
    // A non-finite angle is stored as given.
    if (!std::isfinite(v)) return;
    // Far outside one turn, the loops below would run for ever; fmod brings it near first.
    if (std::abs(tableRotation_) > 1e6) tableRotation_ = std::fmod(tableRotation_, TwoPi);
    while (tableRotation_ < 0) tableRotation_ += TwoPi;
    while (tableRotation_ > TwoPi) tableRotation_ -= TwoPi;
}

void KVRTable::AddFeature(int16_t TextRow, int16_t TextColumn, int16_t fType, int16_t Index) {
    // Any type other than 2 is stored as a point feature (kind 1).
    cellFeatures_.push_back({TextRow, TextColumn, fType == 2 ? 2 : 1, Index});
}

void KVRTable::AddLineStyle(int16_t TextRow, int16_t TextColumn, const std::string& Name, float Style_thickness,
                            int32_t Style_Colour, int16_t Style_Style, float pointSize) {
    cellLineStyles_.push_back({TextRow, TextColumn, Name, Style_thickness, Style_Colour, Style_Style, pointSize});
}

std::string KVRTable::XSgetDXFlineStyle(int16_t style) {
    // Styles 1 to 4 have names; every other value, negative ones included, is SOLID.
    switch (style) {
        case 1: return "DASHED";
        case 2: return "DOT";
        case 3: return "CENTRE";
        case 4: return "PHANTOM";
        default: return "SOLID";
    }
}

void KVRTable::runPasses(TableOutput& out, bool eraseOrder, const std::string& layer,
                         const std::string& featureLayer, double lineValue, bool useSurfaceLayers) {
    // Grid lines always come first, then texts and back colours (swapped when erasing), features,
    // line-style samples and, only with a side box, the ramps.
    DrawGridLines(out, lineValue, layer);
    if (eraseOrder) {
        DrawCellBackColours(out, layer, useSurfaceLayers);
        DrawCellTexts(out);
    } else {
        DrawCellTexts(out);
        DrawCellBackColours(out, layer, useSurfaceLayers);
    }
    DrawCellFeatures(out, featureLayer);
    DrawCellLineStyles(out, layer);
    if (hasSideBox_) DrawColourRamp(out, layer);
}

void KVRTable::DrawMe(kvr::ui::DrawingSurface& picture) {
    PenKeeper kept(picture);
    targetPicture_ = &picture;
    // The fore colour is set after PenKeeper has read the old one, so it is put back when the draw
    // ends.
    picture.setForeColor(0);
    kvr::legends::PictureOutput out(picture, false);
    runPasses(out, false, "", LegendLayer, 0, false);
}

void KVRTable::removeMe(kvr::ui::DrawingSurface& picture) {
    PenKeeper kept(picture);
    targetPicture_ = &picture;
    // Erasing repeats every pass in the picture's back colour.
    picture.setForeColor(picture.BackColor());
    kvr::legends::PictureOutput out(picture, true);
    runPasses(out, true, "", LegendLayer, 0, false);
}

void KVRTable::MoveMe(kvr::ui::DrawingSurface& picture, double newLeft, double newTop) {
    // The erase must happen at the old place, before the origin changes; the picture should be the
    // one the table was drawn on.
    removeMe(picture);
    tableLeft_ = newLeft;
    tableTop_ = newTop;
    DrawMe(picture);
}

void KVRTable::PrintMe(double rotX, double roty, double Rotation) {
    // Restore's destructor puts back the place and rotation after the print, also when a pass
    // throws.
    const double left = tableLeft_, top = tableTop_, rotation = tableRotation_;
    double x = 0, y = 0;
    geomcalc::ROTATEXYCLOCKWISEAROUNDAB(tableLeft_, tableTop_, Rotation, rotX, roty, x, y);
    tableLeft_ = x;
    tableTop_ = y;
    // The angle is added directly, without setRotation, so for the print it may lie outside 0 to 2
    // pi.
    tableRotation_ += Rotation;
    struct Restore {
        KVRTable& t;
        double left, top, rotation;
        ~Restore() {
            t.tableLeft_ = left;
            t.tableTop_ = top;
            t.tableRotation_ = rotation;
        }
    } restore{*this, left, top, rotation};
    kvr::legends::PrinterOutput out;
    runPasses(out, false, "", LegendLayer, 0, false);
}

void KVRTable::ExportMe(int32_t& dxfopen, int32_t& Handle, int32_t& ver, const std::vector<std::string>& m_Layer,
                        const std::string& Layer, int32_t, int16_t NoSurfaceLayer) {
    targetPicture_ = nullptr;
    bool useSurfaceLayers = false;
    if (NoSurfaceLayer >= 0) {
        // Names run from 0 to NoSurfaceLayer. Example: NoSurfaceLayer 2 with m_Layer {"A", ""}
        // gives "A", "Surface_1", "Surface_2". Below 0 the names of the last export stay and are
        // not used.
        surfaceLayerNames_.assign(static_cast<size_t>(NoSurfaceLayer) + 1, "");
        for (int32_t i = 0; i <= NoSurfaceLayer; ++i) {
            const std::string given = static_cast<size_t>(i) < m_Layer.size() ? m_Layer[i] : "";
            surfaceLayerNames_[i] = given.empty() ? "Surface_" + std::to_string(i) : given;
        }
        useSurfaceLayers = true;
    }
    kvr::legends::DxfOutput out(dxfopen, Handle, ver);
    // The export uses Layer for both the table and its features, and a line value of 1 where the
    // screen and printer use 0.
    runPasses(out, false, Layer, Layer, 1.0, useSurfaceLayers);
    exportCalls_ = out.calls();
}

double KVRTable::Return_Text2Draw(const std::string& Text, float Height_Of_Text, double, double) {
    if (!hiddenPicture_) return kvr::DefaultTextHeight;
    kvr::ui::DrawingSurface& hidden = *hiddenPicture_;
    // The printer's font; where no printer is installed, the printer object
    // still names its default font.
    const std::string name = kvr::ui::Printer().FontName();
    hidden.setFontName(name);
    hidden.setFontSize(2048);
    // The text is measured at size 2048 and the size is scaled linearly: a wanted height of 2
    // against a measured 100 gives 40.96.
    const double th = std::abs(hidden.TextHeight(Text));
    if (!(th > 0) || !std::isfinite(th)) return kvr::DefaultTextHeight;
    double size = hidden.FontSize() * Height_Of_Text / th;
    const kvr::gdi::TextMetric tm = hidden.hDC().GetTextMetrics();
    // With usable metrics the size is stretched by (height + descent) / ascent, then the descent's
    // share of the wanted height is added.
    if (tm.ascent > 0 && tm.height > 0) {
        size = size * (tm.height + tm.descent) / tm.ascent;
        size = size + (static_cast<double>(tm.descent) / tm.height) * Height_Of_Text;
    }
    if (size > 2048) size = 2048;
    if (size < 8) {
        hidden.setFontSize(size);
        hidden.setFontName(name);
    }
    // The returned size is left set on the hidden picture.
    hidden.setFontSize(size);
    return size;
}
