#pragma once
// The CAD drawing reader: opens one DXF drawing (text or binary; a DWG
// drawing is refused with a message asking for it saved as DXF), reads the
// entities of its model space or of its paper space into CAD entity records
// through the entity dispatcher (ReadBlockEntities), numbers its layers in
// order of first use and keeps the records for the preview drawing, the
// printing and the nearest-entity search; the drawing itself is not held
// after the read.
//
// Every open starts from empty records, layers, counts and tables: two
// drawings read with one reader never mix. Block references are read only
// for blocks the caller put into mod_dispBlockDWG before the open
// (ReadBlockDefinitions fills it from a drawing).
//
// Layers are shown only once given a visibility through Layer_Visible, which
// enters them in the preview's layer table (CadPreviewLayerTable); the
// drawing, the printing, the extents and the nearest-entity search all test
// a record's layer there.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "CadEntityConversion.h"
#include "CadEntityData.h"
#include "CadImportFeatures.h"
#include "CadReaderLayers.h"
#include "DWG_Attributes.h"
#include "DWG_Block_Module.h"
#include "KeyedTable.h"
#include "Mod_DWG.h"
#include "ReadBlockEntities.h"

namespace kvr::ui {
class DrawingSurface;
class StatusLine;
}
namespace kvr::cad {
class CadSource;
}

namespace Lib_DWGImport {

// One row of the extents list of ReturnMaxMin: the handle, then the minimum
// X, minimum Y, maximum X and maximum Y in "#0.000".
using CadExtentsRow = std::array<std::string, 5>;

class PreviewDWG {
public:
    PreviewDWG();
    ~PreviewDWG();
    PreviewDWG(const PreviewDWG&) = delete;
    PreviewDWG& operator=(const PreviewDWG&) = delete;

    // --- public variables ---------------------------------------------------
    std::string Last_Viewport_Handle;
    // Block definitions under the layer key of their names; the caller fills it.
    std::optional<BlockTable> mod_dispBlockDWG;
    // Typefaces of the drawing's text styles (made anew at every read).
    std::optional<CadFontTable> FontDirectory;
    bool Show_PaperSpace = false;
    // The records of the drawing under their handles, in drawing order.
    std::optional<RecordTable> Collect;
    // The paper layouts by name (paper-space reads only).
    std::optional<Lib_CADLayers::KeyedTable<cls_DWG_Layout>> Stored_Layouts;
    std::optional<Lib_CADLayers::KeyedTable<std::string>> Stored_ViewPorts;
    int16_t IncludeArcs = 2;
    double PointsOnArc = 400, PointsOnEllipse = 400;
    int16_t IncludeEllipse = 2, IncludeSpline = 1;
    bool Import_levels_as_Minus_Nine_Nine_Nine = false;
    bool FeatureCADlabels = false;
    int16_t IncludeHatches = 0, IncludeText = 0;
    double ImportMinLevel = 0, ImportMaxLevel = 0;
    bool threeDFacesCAD = false;

    // Opens and reads the drawing: true when at least one record was taken.
    // A missing file gives false without a message; a DWG drawing, a file
    // that cannot be read or is too large, gives the refusal naming the file
    // and false. The printer metrics of PlanDrawContext are refreshed (no
    // print job is started). CAD_Lines is not used.
    bool Open_Autocad_File(const std::string& p_File_Name, bool LoadPaperSpace = false, int16_t arcOption = 2,
                           int16_t EllipseOption = 2, bool CAD_Lines = true,
                           const More_CAD_Routines::ArcRangeTable* arArcIntervals = nullptr,
                           const More_CAD_Routines::ArcRangeTable* arEllIntervals = nullptr,
                           const More_CAD_Routines::ArcRangeTable* arSplineIntervals = nullptr, bool importText = true,
                           double importLevelMin = Mod_DWG::NoLowerLimit,
                           double importLevelMax = Mod_DWG::NoUpperLimit, bool threeDFacesOption = false);

    // --- preview drawing and printing (PreviewDWGDrawing.cpp) ---------------
    // Draws the records of visible layers on a picture scaled in drawing
    // units; singleColour -1 keeps each record's colour. An overflow ends
    // the drawing with a report; the draw mode is restored either way.
    void DrawDXF(kvr::ui::DrawingSurface& LayerPreview, int32_t ptCol, int32_t singleColour);
    // Prints the records of visible layers on the printer's open page,
    // turned by Rotation about (rotX, roty), with PlanDrawContext's view
    // window, scale and origin.
    void PrintDXF(double rotX, double roty, double Rotation, int32_t singleColour);
    // The record (handle) and vertex nearest (X, Y) among the records of
    // visible layers; on equal distances the later record. With SelectLines
    // only line-like records answer.
    bool FindNearestEntity(double X, double Y, bool IgnoreNulls, std::string& handle, int32_t& vertex,
                           bool SelectLines);

    // --- entity selection (PreviewDWGSelection.cpp) --------------------------
    // The selection is the program-wide CadSelection (CadEntityDrawing.h):
    // one DWG_Selection per picked record, by handle. Every member that adds
    // to it makes the table when there is none. Selecting, drawing the
    // selection and its extents take a record's layer as shown by the
    // reader's own layer list (Layer_Visible at the record's layer number),
    // not by the preview's layer table that DrawDXF and the nearest-entity
    // search test: a layer whose key another layer shares is shown there
    // with it, here only by its own flag.

    // The record and vertex nearest (X, Y) (FindNearestEntity): ptEntity
    // "-1" and PointFound 0 when nothing is found. Reported as "find nearest
    // point"; a failure answers false.
    bool findNearestPoint(float X, float Y, std::string& ptEntity, int32_t& PointFound, bool SelectLines,
                          bool IgnoreNulls);
    // The highlight cross on the picture at the point of a point, insert or
    // circle, or at vertex Val2 (every vertex for -1) of a line, polyline,
    // arc, ellipse or spline; other kinds get none. Without HighlightIt, or
    // with Kill, the crosses are taken off and the preview last drawn on this
    // picture by DrawDXF is put back under them. blobsize and ptCol are not
    // used. A vertex outside the record is reported as "open Autocad File".
    void HighlightEntity(kvr::ui::DrawingSurface& ObsPic, const std::string& Entity, int32_t Val2, double blobsize,
                         int32_t ptCol, bool HighlightIt, bool Kill);
    // Selects every record of a shown layer, whole, or with a list ("|" name
    // "|" per layer, letter case ignored) only those of the layers named in
    // it. Nothing is drawn. True when at least one was selected.
    bool SelectAllInDXF(const std::string& SelectedLayer);
    // Selects vertex Index of the record (-1: the whole record). True unless
    // it was selected already. A handle that names no record, or a vertex
    // number below -1, is reported as "AddSelectedPoint", answers false and
    // leaves the selection as it was.
    bool AddSelectedPoint(const std::string& EntityHandle, int32_t Index);
    // Draws the selected records of shown layers over the preview with the
    // crosses of their selected vertices. The picture's drawing state and the
    // pointer are put back however it ends; failures are reported as "Redraw".
    void Draw_Selecected(kvr::ui::DrawingSurface& ObsPic);
    // The plan extents of the selected records of shown layers, whole,
    // passing over what ReturnMaxMin passes over (texts, hatches, inserts,
    // extents never set); 1e38, -1e38, 1e38, -1e38 when none counts.
    void ReturnMaxMinSelected(double& minX, double& maxX, double& minY, double& maxY);
    // Takes the crosses of the selection off the picture, draws the preview
    // last drawn on it again (so what Draw_Selecected drew over it goes too),
    // and drops the selection, the table with it. State and pointer as
    // Draw_Selecected.
    void Clear_Selecected(kvr::ui::DrawingSurface& ObsPic);

private:
    // Whether the record's layer is shown in the reader's layer list.
    bool selectionLayerShown(const Mod_DWG& record) const;
    // Draws the last preview of `picture` again inside the boxes of crosses
    // at the world points (null: the whole picture), on the background
    // colour; nothing when the picture holds no preview of this reader.
    void putPreviewBack(kvr::ui::DrawingSurface& picture, const std::vector<std::array<double, 2>>* crosses);
    // The picture DrawDXF last drew on, with its colours and the picture's
    // pen, fill and font then.
    struct LastPreview {
        const kvr::ui::DrawingSurface* picture = nullptr;
        int32_t pointColour = 0, singleColour = -1;
        int drawWidth = 1, drawStyle = 0, fillStyle = 1;
        uint32_t fillColour = 0;
        std::string fontName;
        double fontSize = 10;
        bool fontBold = false, fontItalic = false;
    } lastPreview_;
    void rememberPreview(kvr::ui::DrawingSurface& picture, int32_t pointColour, int32_t singleColour);

public:

    const std::string& Name() const { return name_; }
    // Extents of the records of visible layers but texts, hatches and
    // inserts (1e38, -1e38, 1e38, -1e38 when none counts); with a list, one
    // row per record counted.
    void ReturnMaxMin(double& minX, double& maxX, double& minY, double& maxY, std::vector<CadExtentsRow>* lvw = nullptr,
                      bool IncludeBlocks = false);
    // The points, layer, linetype and colour of a record; -1 (true) for the
    // line-like kinds and circles, 0 otherwise.
    double Return_Mod_Details_By_Entity(const Mod_DWG* ptEntity, int32_t& count, std::vector<double>& rx,
                                        std::vector<double>& ry, std::vector<double>& rZ, std::string& key,
                                        std::string& Layer, std::string& LineType, int32_t& Colour, int32_t& SelPt,
                                        bool IgnoreNulls = false);

    int32_t Number_Of_Layers() const { return layers_.count(); }
    bool Layer_Visible(int32_t index) const;
    void setLayer_Visible(int32_t index, bool visible);
    int32_t Layer_Colour(int32_t index) const;
    std::string Layer_Name(int32_t index) const;
    std::string Layer_Linetype(int32_t index) const;

    bool SHOW() const { return show_; }
    void setSHOW(bool v) { show_ = v; }
    bool Show_Text() const { return showText_; }
    void setShow_Text(bool v) { showText_ = v; }
    bool Show_Lines() const { return showLines_; }
    void setShow_Lines(bool v) { showLines_ = v; }
    bool Show_Points() const { return showPoints_; }
    void setShow_Points(bool v) { showPoints_ = v; }
    bool Show_Blocks() const { return showBlocks_; }
    void setShow_Blocks(bool v) { showBlocks_ = v; }
    bool Show_Hatches() const { return showHatches_; }
    void setShow_Hatches(bool v) { showHatches_ = v; }

    // Drops the tables; the reader holds no records or blocks afterwards.
    void tearDown();

    // The read itself, of a drawing already opened (or held in memory):
    // Open_Autocad_File reads through it. The options' converters are not used.
    bool ReadDrawing(kvr::cad::CadSource& source, bool loadPaperSpace, const BlockReadOptions& options);

    // --- spot heights and drawing conversion (PreviewDWGConversion.cpp) -----
    // The record under the handle (exact text); none when there is none.
    Mod_DWG* DoesItExists(const std::string& EntityHandle);
    // True when records are held (none after tearDown or before a read).
    bool IsLoaded() const;
    // Appends the spot heights of the records on layers shown in the
    // preview: numeric texts (CheckLimits: levels MinVal to MaxVal only)
    // labelled SpotHeightCode ("PL" when empty, the caller's variable too);
    // with BlockLimits, the numeric attributes of block references from
    // MinBlock to MaxBlock, at the attribute labelled BlockCode, or, with no
    // BlockCode, one point at the insert labelled "CAD_" block "_" handle
    // with "/R", "/S" and "/W" (its block's definition then collected into
    // CAD_Blocks); and the spot heights inside the blocks referenced. A text
    // that is not a number is never a spot height. Without appendIt the
    // arrays start afresh. Errors are reported under "Import Spotheights".
    void Import_SpotHeight(CadPointArrays& points, bool CheckLimits, bool appendIt, double MinVal, double MaxVal,
                           std::string& SpotHeightCode, bool BlockLimits, double MinBlock, double MaxBlock,
                           std::string& BlockCode, std::optional<BlockTable>& CAD_Blocks);
    // The kinds the conversion takes, its level window and its owner's
    // progress sink. Points, circles and faces are converted whatever the
    // switches; attributes and viewports never.
    struct ConversionSwitches {
        bool lines = true;       // LINE, POLYLINE
        int16_t arcs = 2;        // ARC when not 0, as the arc option
        bool ellipses = true, splines = true;
        bool texts = true;       // TEXT, MTEXT, ATTDEF as placed texts
        bool inserts = true;     // INSERT, DIMENSION
        bool hatches = false;    // taken to the hatch import, which adds nothing
        bool append = false;     // keep what the arrays and the entity table hold
        double lowestLevel = Mod_DWG::NoLowerLimit, highestLevel = Mod_DWG::NoUpperLimit;
        bool hiddenLayers = false;  // records of layers hidden in LayerVisibleFlags too
    };
    // Converts the records into coded points, placed texts (texts 1 to
    // textCount) and the entity table (kind followed by handle), their
    // layers into CadLayerTable, the blocks their inserts place into
    // CAD_Blocks; then the layers of every block entity into CadLayerTable.
    // After every hundredth record "processed N of M objects" goes to
    // `progress` (when given) and window events run; nothing more follows
    // the last record.
    // Errors are reported under "Convert Autocad Drawing".
    void Convert_Autocad_Drawing(CadPointArrays& points, std::vector<PRESENT::ModelTextRecord>& texts,
                                 int32_t& textCount, std::optional<BlockTable>& CAD_Blocks,
                                 std::optional<Lib_CADLayers::EntityTable>& entities,
                                 const More_CAD_Routines::ArcRangeTable* arcIntervals,
                                 const ConversionSwitches& switches, kvr::ui::StatusLine* progress = nullptr);
    // A copy of the layer records, entry 0 (no layer) included.
    std::vector<Lib_CADLayers::CadLayerRecord> Return_Layer_Records() const { return layers_.layers(); }

    // --- what the read left, for the program's own modules -------------------
    int32_t EntityCount() const { return entityCount_; }
    const CadEntityCounts& counts() const { return counts_; }
    // The style entry of each record of the linear and curved kinds, block
    // references and viewports (made from the read's notes when first asked for).
    const std::optional<Lib_CADLayers::EntityTable>& EntityLayerData() const;
    const CadReaderLayers& readerLayers() const { return layers_; }
    // The proxy warning of the last read ("" when the drawing had none).
    static const char* const ProxyWarning;
    static constexpr const char* ProxyTitle = "Proxy Graphics";
    static constexpr const char* OpenTitle = "Open DWG / DWF";

private:
    bool readDrawing(const std::string& path, bool loadPaperSpace, int16_t arcOption, int16_t ellipseOption,
                     const More_CAD_Routines::ArcRangeTable* arcs, const More_CAD_Routines::ArcRangeTable* ellipses,
                     const More_CAD_Routines::ArcRangeTable* splines, bool importText, double levelMin,
                     double levelMax, bool threeDFaces);
    void startOver();
    void publishLayers();
    bool layerShown(const Mod_DWG& record) const;

    std::string name_;
    CadReaderLayers layers_;
    CadEntityCounts counts_;
    int32_t entityCount_ = 0;
    bool published_ = false;
    mutable std::optional<Lib_CADLayers::EntityTable> entityLayerData_;
    // The style entries the read noted and EntityLayerData has not made yet.
    mutable std::vector<CadStyleNote> styleNotes_;
    bool show_ = true, showText_ = true, showBlocks_ = true, showLines_ = true, showPoints_ = true,
         showHatches_ = true;
};

}  // namespace Lib_DWGImport
