// The CAD drawing reader: opening and reading, the layer list, extents,
// record details and the end of the reader. See PreviewDWG.h.
#include "PreviewDWG.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <system_error>

#include "CadEntityDrawing.h"
#include "CadSource.h"
#include "CadXmlCache.h"
#include "Errors.h"
#include "GdiDeviceContext.h"
#include "Interaction.h"
#include "LIB_API_Printer.h"
#include "LargePages.h"
#include "Module3.h"
#include "PlanDrawContext.h"
#include "PrinterObject.h"
#include "ReadBlockEntities.h"
#include "RtError.h"
#include "RtFormat.h"
#include "RtText.h"

#include <QPrinter>

namespace Lib_DWGImport {

namespace fs = std::filesystem;
using kvr::cad::CadEntity;
using kvr::cad::CadSource;
using kvr::cad::CadSpace;

const char* const PreviewDWG::ProxyWarning =
    "The file contains Proxy graphics which may cause the file to not import properly.  "
    "Proxy Graphics sometimes have extended data attached that we can not read.  \r\n"
    "You will need to attempt to explode the objects in AutoCAD to remove the Proxy Grpahics";

namespace {

// A drawing larger than this is refused before it is read.
constexpr uintmax_t MaxDrawingBytes = uintmax_t(1) << 30;

// The printer's metrics into PlanDrawContext, read from the printer's page
// set-up without starting a print job.
void refreshPrinterMetrics() {
    try {
        QPrinter& printer = kvr::ui::Printer().qprinter();
        kvr::gdi::PainterDeviceContext dc(&printer, nullptr, printer.colorMode() == QPrinter::Color ? 256 : 2);
        LIB_API::getDeviceTwipMetrics(dc, PlanDrawContext.printableWidth, PlanDrawContext.printableHeight,
                                      PlanDrawContext.twipsPerPixelX, PlanDrawContext.twipsPerPixelY);
    } catch (...) {
        // Without a printer the metrics stay as they were; the text
        // converters then use their default resolution.
    }
}

// Room in the record and style tables for the records still to come, judged
// from the share of the drawing read so far, whenever the records fill their
// room: a table grown only by doubling moves every record of a large drawing
// again at each step, which costs more than reading them. Never less than
// doubling; a drawing over its estimate grows by doubling from there.
void roomAhead(RecordTable& records, std::vector<CadStyleNote>& styles, const CadSource& source) {
    const size_t n = records.size();
    if (n < 1024 || n < records.capacity()) return;
    const size_t read = source.bytesRead(), total = source.byteCount();
    double want = 2.0 * double(n);
    if (read > 0 && read < total) want = std::max(want, double(n) * double(total) / double(read) * 1.05);
    // No record comes from fewer than 16 bytes.
    want = std::min(want, std::max(2.0 * double(n), double(total) / 16));
    try {
        records.reserve(size_t(want));
        // The room is filled front to back: large pages for it.
        kvr::files::adviseLargePages(const_cast<RecordTable::Item*>(records.items().data()),
                                     records.capacity() * sizeof(RecordTable::Item));
        styles.reserve(size_t(want));
    } catch (const std::exception&) {
        // Without the room the tables grow as they fill.
    }
}

}  // namespace

PreviewDWG::PreviewDWG() {
    LayerVisibleFlags.assign(1, false);
    mod_dispBlockDWG.emplace();
    Collect.emplace();
}

PreviewDWG::~PreviewDWG() { tearDown(); }

void PreviewDWG::startOver() {
    Collect.emplace();
    FontDirectory.emplace();
    entityLayerData_.emplace();
    styleNotes_.clear();
    layers_ = CadReaderLayers();
    counts_ = CadEntityCounts();
    entityCount_ = 0;
    LayerVisibleFlags.assign(1, false);
    lastPreview_ = {};
}

bool PreviewDWG::Open_Autocad_File(const std::string& p_File_Name, bool LoadPaperSpace, int16_t arcOption,
                                   int16_t EllipseOption, bool, const More_CAD_Routines::ArcRangeTable* arArcIntervals,
                                   const More_CAD_Routines::ArcRangeTable* arEllIntervals,
                                   const More_CAD_Routines::ArcRangeTable* arSplineIntervals, bool importText,
                                   double importLevelMin, double importLevelMax, bool threeDFacesOption) {
    kvr::ui::HourglassCursor busy;
    Stored_Layouts.reset();
    Stored_ViewPorts.reset();
    std::error_code ec;
    if (p_File_Name.empty() || !fs::is_regular_file(p_File_Name, ec)) return false;
    refreshPrinterMetrics();
    name_ = p_File_Name;
    return readDrawing(p_File_Name, LoadPaperSpace, arcOption, EllipseOption, arArcIntervals, arEllIntervals,
                       arSplineIntervals, importText, importLevelMin, importLevelMax, threeDFacesOption);
}

bool PreviewDWG::readDrawing(const std::string& path, bool loadPaperSpace, int16_t arcOption, int16_t ellipseOption,
                             const More_CAD_Routines::ArcRangeTable* arcs,
                             const More_CAD_Routines::ArcRangeTable* ellipses,
                             const More_CAD_Routines::ArcRangeTable* splines, bool importText, double levelMin,
                             double levelMax, bool threeDFaces) {
    // Every read starts from empty records, layers and counts.
    startOver();
    std::error_code ec;
    const uintmax_t size = fs::file_size(path, ec);
    if (!ec && size > MaxDrawingBytes) {
        kvr::ui::msgBox(path + " holds " + std::to_string(size) +
                            " bytes, more than a drawing this program reads can; it is not read.",
                        kvr::ui::vbCritical, OpenTitle);
        return false;
    }
    std::optional<CadSource> source;
    try {
        source.emplace(CadSource::open(path));
    } catch (const kvr::rt::Error& e) {
        // A DWG drawing, or a file that cannot be read: the reason, naming the file.
        const bool dwg = e.number() == kvr::rt::InvalidCall;
        kvr::ui::msgBox(dwg ? e.description() : path + " cannot be read: " + e.description(), kvr::ui::vbCritical,
                        OpenTitle);
        return false;
    }
    BlockReadOptions options;
    options.arcOption = arcOption;
    options.ellipseOption = ellipseOption;
    options.arcRange = arcs;
    options.ellipseRange = ellipses;
    options.splineRange = splines;
    options.importText = importText;
    options.importLevelMin = levelMin;
    options.importLevelMax = levelMax;
    options.threeDFaces = threeDFaces;
    return ReadDrawing(*source, loadPaperSpace, options);
}

bool PreviewDWG::ReadDrawing(CadSource& source_, bool loadPaperSpace, const BlockReadOptions& given) {
    CadSource* source = &source_;
    BlockReadOptions options = given;
    options.converters = nullptr;
    startOver();
    threeDFacesCAD = options.threeDFaces;
    Show_PaperSpace = loadPaperSpace;
    const CadSpace space = loadPaperSpace ? CadSpace::Paper : CadSpace::Model;
    bool fontsMade = false;
    if (!mod_dispBlockDWG) mod_dispBlockDWG.emplace();
    std::vector<kvr::cad::CadText> styledLayers;
    BlockEntityWalk walk(source->fileName(),
                         {*Collect, counts_, layers_, &entityLayerData_, &*mod_dispBlockDWG, &*FontDirectory,
                          &styleNotes_, nullptr, &styledLayers},
                         options);
    const bool complete = source->read([&](const CadEntity& e) {
        if (e.space != space || walk.stopped()) return;
        // The paper space is the active layout's: its entities, and those of
        // its block (other layouts keep theirs in blocks of their own).
        if (space == CadSpace::Paper && !e.blockName.empty() && !kvr::rt::equalsNoCase(e.blockName, "*Paper_Space"))
            return;
        if (!fontsMade) {
            // The text styles come before the entities in a drawing.
            *FontDirectory = CadFontTable(source->styles());
            fontsMade = true;
        }
        roomAhead(*Collect, styleNotes_, *source);
        walk.take(e);
    });
    walk.finish();
    if (!fontsMade) *FontDirectory = CadFontTable(source->styles());
    if (!complete || walk.stopped()) {
        // Stopped by the user: nothing half-read is kept as the drawing.
        startOver();
        return false;
    }
    entityCount_ = walk.taken();
    if (!source->proxyObjects().empty()) kvr::ui::msgBox(ProxyWarning, kvr::ui::vbExclamation, ProxyTitle);
    if (loadPaperSpace) {
        Stored_Layouts.emplace();
        for (const kvr::cad::CadLayoutEntry& l : source->layouts()) {
            if (l.name == "Model" || l.name == "*Model_Space" || Stored_Layouts->contains(l.name)) continue;
            cls_DWG_Layout layout;
            layout.ConvertFrom(l, l.name == source->activeLayout());
            Stored_Layouts->addFirst(l.name, std::move(layout));
        }
        Stored_ViewPorts.emplace();
    }
    // The layers of the block definitions follow the drawing's own, so block
    // entities are numbered in the same list as the records (block printing
    // shows them by these numbers).
    if (mod_dispBlockDWG)
        for (const auto& item : mod_dispBlockDWG->items())
            for (const auto& entity : item.second.Entities.items()) {
                Mod_DWG& r = const_cast<Mod_DWG&>(entity.second);
                int32_t layerNo = 0;
                layers_.Return_Layer_Usage(r.p_LayerName, layerNo);
                r.p_LayerNo = layerNo;
            }
    // The layers of this drawing that no styled record uses leave the CAD
    // layer table: one entry per layer name of the noted styles stands for
    // their entries there (only the layer counts).
    std::vector<std::string> names;
    names.reserve(layers_.layers().size());
    for (const auto& l : layers_.layers()) names.push_back(l.Name);
    std::optional<Lib_CADLayers::EntityTable> usedLayers;
    usedLayers.emplace();
    // The noted records' layers, each once in the order first noted (the
    // walk gathered them, so the records are not read again here).
    for (const kvr::cad::CadText& name : styledLayers) {
        const std::string& layer = name;
        if (usedLayers->contains(layer)) continue;
        Lib_CADLayers::CAD_Layer_Data d;
        d.layerName = layer;
        usedLayers->addFirst(layer, std::move(d));
    }
    Lib_CADLayers::RemoveUnusedLayers(names, layers_.count(), usedLayers);
    LayerVisibleFlags.assign(size_t(layers_.count()) + 1, false);
    publishLayers();
    return entityCount_ > 0;
}

const std::optional<Lib_CADLayers::EntityTable>& PreviewDWG::EntityLayerData() const {
    if (!styleNotes_.empty()) {
        if (entityLayerData_ && Collect) addNotedStyles(*Collect, styleNotes_, entityLayerData_);
        styleNotes_.clear();
        styleNotes_.shrink_to_fit();
    }
    return entityLayerData_;
}

void PreviewDWG::publishLayers() {
    std::vector<Lib_CADLayers::CadLayerRecord> shown;
    for (int32_t i = 1; i <= layers_.count(); ++i) shown.push_back(layers_.layers()[size_t(i)]);
    ActiveCadPreview = std::move(shown);
    published_ = true;
}

bool PreviewDWG::Layer_Visible(int32_t index) const {
    if (index < 0) kvr::rt::raise(kvr::rt::SubscriptOutOfRange);
    return index <= layers_.count() && layers_.layers()[size_t(index)].Visible;
}

void PreviewDWG::setLayer_Visible(int32_t index, bool visible) {
    if (index < 0) kvr::rt::raise(kvr::rt::SubscriptOutOfRange);
    if (index > layers_.count()) return;
    auto& layers = const_cast<CadReaderLayers&>(layers_).layers();
    if (LayerVisibleFlags.size() <= size_t(index)) LayerVisibleFlags.resize(size_t(layers_.count()) + 1, false);
    LayerVisibleFlags[size_t(index)] = visible;
    layers[size_t(index)].Visible = visible;
    Lib_CADLayers::AddLayersToLayersList(CadPreviewLayerTable, layers[size_t(index)]);
    if (ActiveCadPreview && index >= 1 && size_t(index) <= ActiveCadPreview->size())
        (*ActiveCadPreview)[size_t(index) - 1].Visible = visible;
}

int32_t PreviewDWG::Layer_Colour(int32_t index) const {
    if (index < 0) kvr::rt::raise(kvr::rt::SubscriptOutOfRange);
    return index <= layers_.count() ? layers_.layers()[size_t(index)].Colour : 0;
}

std::string PreviewDWG::Layer_Name(int32_t index) const {
    if (index < 0) kvr::rt::raise(kvr::rt::SubscriptOutOfRange);
    return index <= layers_.count() ? layers_.layers()[size_t(index)].Name : std::string();
}

std::string PreviewDWG::Layer_Linetype(int32_t index) const {
    if (index < 0) kvr::rt::raise(kvr::rt::SubscriptOutOfRange);
    return index <= layers_.count() ? layers_.layers()[size_t(index)].LineType : std::string();
}

bool PreviewDWG::layerShown(const Mod_DWG& record) const {
    return Lib_CADLayers::ReturnIsLayerOn(CadPreviewLayerTable, record.p_LayerKey);
}

void PreviewDWG::ReturnMaxMin(double& minX, double& maxX, double& minY, double& maxY, std::vector<CadExtentsRow>* lvw,
                              bool IncludeBlocks) {
    minX = minY = 1e38;
    maxX = maxY = -1e38;
    if (!Collect) return;
    Errors::StepRunner run("Return CAD Max Min Size");
    for (const auto& item : Collect->items()) {
        const Mod_DWG& r = item.second;
        const bool goOn = run.step([&] {
            if (!layerShown(r)) return;
            const std::string& k = r.KeyType;
            if (k == "ATTDEF" || k == "TEXT" || k == "MTEXT" || k == "HATCH") return;
            if (k == "INSERT") {
                // Inserts never widen the bounds; their block is only looked up.
                if (IncludeBlocks) (void)Return_Block(mod_dispBlockDWG ? &*mod_dispBlockDWG : nullptr, r.p_Block());
                return;
            }
            // Extents never set: the records' own sentinels (1E+20) or the reader's (1E+38).
            if (r.p_Min_X >= 1e20 || r.p_Min_Y >= 1e20 || r.p_Max_X <= -1e20 || r.p_Max_Y <= -1e20) return;
            for (double x : {r.p_Min_X, r.p_Max_X}) {
                if (x < minX) minX = x;
                if (x > maxX) maxX = x;
            }
            for (double y : {r.p_Min_Y, r.p_Max_Y}) {
                if (y < minY) minY = y;
                if (y > maxY) maxY = y;
            }
            if (lvw)
                lvw->push_back({r.Handle(), kvr::rt::Format(r.p_Min_X, "#0.000"), kvr::rt::Format(r.p_Min_Y, "#0.000"),
                                kvr::rt::Format(r.p_Max_X, "#0.000"), kvr::rt::Format(r.p_Max_Y, "#0.000")});
        });
        if (!goOn) return;
    }
}

double PreviewDWG::Return_Mod_Details_By_Entity(const Mod_DWG* e, int32_t& count, std::vector<double>& rx,
                                                std::vector<double>& ry, std::vector<double>& rZ, std::string& key,
                                                std::string& Layer, std::string& LineType, int32_t& Colour,
                                                int32_t& SelPt, bool) {
    count = 0;
    key.clear(), Layer.clear(), LineType.clear();
    Colour = 0;
    SelPt = -1;
    rx.assign(1, 0), ry.assign(1, 0), rZ.assign(1, 0);
    if (!e) return 0;
    bool result = false;
    Errors::StepRunner run("Return DXF Point Details");
    const bool done = run.step([&] {
        key = e->KeyType;
        const std::string layer = Layer_Name(e->p_LayerNo);
        const std::string& k = e->KeyType;
        if (k == "LINE" || k == "POLYLINE" || k == "ARC" || k == "ELLIPSE" || k == "SPLINE") {
            count = e->NoPoints;
            Layer = layer;
            LineType = e->p_Linetype;
            Colour = e->p_Colour;
            rx = e->All_X_Data(), ry = e->All_Y_Data();
            rZ.assign(e->All_Z_Data().size(), 0);
            for (size_t i = 1; i < rZ.size(); ++i) rZ[i] = e->Z_Data(int32_t(i));
            rx.resize(size_t(count) + 1), ry.resize(size_t(count) + 1), rZ.resize(size_t(count) + 1);
            result = true;
        } else if (k == "CIRCLE") {
            count = Module3::Calc_Circle_Points(e->p_X1, e->p_Y1, e->r_Z1(), e->p_Radius, rx, ry, rZ, 1.0);
            Layer = layer;
            LineType = e->p_Linetype;
            Colour = e->p_Colour;
            result = true;
        } else if (k == "POINT" || k == "INSERT") {
            count = 1;
            rx.assign(2, 0), ry.assign(2, 0), rZ.assign(2, 0);
            Layer = layer;
            rx[1] = k == "INSERT" || e->NoPoints < 1 ? e->p_X1 : e->X_Data(1);
            ry[1] = k == "INSERT" || e->NoPoints < 1 ? e->p_Y1 : e->Y_Data(1);
            rZ[1] = k == "INSERT" || e->NoPoints < 1 ? e->r_Z1() : e->Z_Data(1);
        }
    });
    return done && result ? -1 : 0;
}

void PreviewDWG::tearDown() {
    Stored_Layouts.reset();
    Stored_ViewPorts.reset();
    FontDirectory.reset();
    ClearDictionary(mod_dispBlockDWG);
    ClearDictionary(Collect);
    entityLayerData_.reset();
    styleNotes_.clear();
    styleNotes_.shrink_to_fit();
    lastPreview_ = {};
    if (published_) ActiveCadPreview.reset();
    published_ = false;
}

}  // namespace Lib_DWGImport
