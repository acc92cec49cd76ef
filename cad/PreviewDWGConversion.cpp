// The CAD drawing reader's record members and its two converters: spot
// heights from the numeric texts and attributes of a read drawing, and the
// whole drawing into coded points, placed texts and per-entity CAD data.
// See PreviewDWG.h.
#include <algorithm>
#include <cstring>
#include <string_view>
#include <string>

#include "CadBlockTableView.h"
#include "CadEntityDrawing.h"
#include "CadInsertTransforms.h"
#include "CadTextTables.h"
#include "Errors.h"
#include "Interaction.h"
#include "Lib_AutocadText.h"
#include "PreviewDWG.h"
#include "Progometer.h"

namespace Lib_DWGImport {

namespace {

// Arrays started afresh: indexes 0 to 1000, no point held.
void startPointsAfresh(CadPointArrays& p) {
    p.labels.assign(1001, std::string());
    p.X.assign(1001, 0.0);
    p.Y.assign(1001, 0.0);
    p.Z.assign(1001, 0.0);
    p.count = 0;
}

// The four arrays always of one size, at least one slot past the count:
// arrays a caller hands in any other shape are brought to it first.
void evenUp(CadPointArrays& p) {
    if (p.count < 0) p.count = 0;
    size_t n = std::max({p.labels.size(), p.X.size(), p.Y.size(), p.Z.size(), size_t(p.count) + 1});
    p.labels.resize(n);
    p.X.resize(n, 0.0);
    p.Y.resize(n, 0.0);
    p.Z.resize(n, 0.0);
}

// The blocks an import collects: a keyed table of block definitions the
// caller owns (made when absent), filled with copies of the blocks of the
// reader's block table.
class CollectedBlocks final : public CadBlockTableView {
public:
    CollectedBlocks(std::optional<BlockTable>& table, BlockTable* source)
        : table_(table), source_(source), view_([this]() -> BlockTable* { return table_ ? &*table_ : nullptr; }) {}
    CadBlockDefinition* blockByKey(const std::string& key) override { return view_.blockByKey(key); }
    size_t count() const override { return table_ ? table_->size() : 0; }
    void addBlock(const std::string& key, CadBlockDefinition&) override {
        if (!table_) table_.emplace();
        if (table_->contains(key) || !source_) return;
        if (const DWG_Block_Module* block = source_->find(key)) table_->addFirst(key, *block);
    }
    void clear() override { table_.emplace(); }

private:
    std::optional<BlockTable>& table_;
    BlockTable* source_;
    BlockTableView view_;
};

// A kind compared without a call for short texts.
inline bool isKind(const std::string& kind, std::string_view name) {
    return kind.size() == name.size() && std::memcmp(kind.data(), name.data(), name.size()) == 0;
}

// "/R" rotation in degrees, "/S" X scale, "/W" Y scale, each only when not 0.
std::string insertLabel(const Mod_DWG& r) {
    std::string label = "CAD_" + r.p_Block() + "_" + r.Handle();
    if (r.p_Rotation() != 0) label += "/R" + labelNumber(wrapTwoPi(r.p_Rotation()) * 57.29577951308238);
    if (r.p_Scale_X() != 0) label += "/S" + labelNumber(r.p_Scale_X());
    if (r.p_Scale_Y() != 0) label += "/W" + labelNumber(r.p_Scale_Y());
    return label;
}

}  // namespace

Mod_DWG* PreviewDWG::DoesItExists(const std::string& EntityHandle) {
    if (!Collect) return nullptr;
    Mod_DWG* found = nullptr;
    Errors::StepRunner run("Does it exist");
    run.step([&] { found = Collect->find(EntityHandle); });
    return found;
}

bool PreviewDWG::IsLoaded() const { return Collect && !Collect->empty(); }

void PreviewDWG::Import_SpotHeight(CadPointArrays& points, bool CheckLimits, bool appendIt, double MinVal,
                                   double MaxVal, std::string& SpotHeightCode, bool BlockLimits, double MinBlock,
                                   double MaxBlock, std::string& BlockCode, std::optional<BlockTable>& CAD_Blocks) {
    if (!appendIt) startPointsAfresh(points);
    evenUp(points);
    if (!Collect) return;
    Errors::StepRunner run("Import Spotheights");
    BlockTable* blocks = mod_dispBlockDWG ? &*mod_dispBlockDWG : nullptr;
    BlockTableView source(blocks);
    CollectedBlocks collected(CAD_Blocks, blocks);
    // A code the blocks' walk turns to "PL" must not change which rule the
    // later inserts of the drawing follow: it gets a copy.
    const std::string insertCode = BlockCode;
    // Records come in runs of one layer: its gate is asked once per run of
    // one layer number (nothing changes the layer table while the import
    // runs). Number 0 stands for several names, so it is asked each time.
    int32_t lastLayer = 0;
    bool lastShown = false;
    for (const auto& item : Collect->items()) {
        Mod_DWG& r = const_cast<Mod_DWG&>(item.second);
        r.Import_levels_as_Minus_Nine_Nine_Nine = false;
        r.ImportFeatureLabel = FeatureCADlabels ? 1 : 0;
        if (r.p_LayerNo == 0 || r.p_LayerNo != lastLayer) {
            lastLayer = r.p_LayerNo;
            lastShown = layerShown(r);
        }
        if (!lastShown) continue;
        const std::string& kind = r.KeyType;
        if (isKind(kind, "TEXT") || isKind(kind, "MTEXT") || isKind(kind, "ATTRIB")) {
            for (int32_t i = 1; i <= r.NoPoints; ++i) {
                const bool goOn = run.step([&] {
                    double level = 0;
                    if (!r.IsText_SportHight(i, level, CheckLimits, MinVal, MaxVal)) return;
                    Lib_Autocad::AddSpotHeightPoint(r.X_Data(i), r.Y_Data(i), level, points.labels, points.X,
                                                    points.Y, points.Z, points.count, SpotHeightCode);
                });
                if (!goOn) return;
            }
        } else if (isKind(kind, "INSERT")) {
            if (!r.attributes().empty() && BlockLimits) {
                for (const auto& a : r.attributes().items()) {
                    const bool goOn = run.step([&] {
                        double level = 0;
                        if (!a.second.IsAttribute_SpotHight(level, BlockLimits, MinBlock, MaxBlock)) return;
                        if (!insertCode.empty()) {
                            std::string code = insertCode;
                            Lib_Autocad::AddSpotHeightPoint(a.second.Ip(0), a.second.Ip(1), level, points.labels,
                                                            points.X, points.Y, points.Z, points.count, code);
                            return;
                        }
                        const auto& flags = LayerVisibleFlags;
                        if (r.p_LayerNo < 0 || size_t(r.p_LayerNo) >= flags.size() || !flags[size_t(r.p_LayerNo)])
                            return;
                        // The label first, so that a failure leaves no point half stored.
                        const std::string label = insertLabel(r);
                        const int32_t n = points.count + 1;
                        if (n > points.upperBound()) points.growTo(n + 100);
                        points.count = n;
                        points.X[size_t(n)] = r.p_X1;
                        points.Y[size_t(n)] = r.p_Y1;
                        points.Z[size_t(n)] = level;
                        points.labels[size_t(n)] = label;
                        Add_Cad_Blocks(r.p_Block(), &source, collected, false);
                    });
                    if (!goOn) return;
                }
            }
            const bool goOn = run.step([&] {
                DWG_Block_Module* block = Return_Block(blocks, r.p_Block());
                if (!block) return;
                std::string code = BlockCode;
                block->Import_SpotHeight(blocks, points.labels, points.X, points.Y, points.Z, points.count,
                                         CheckLimits, MinVal, MaxVal, SpotHeightCode, BlockLimits, MinBlock, MaxBlock,
                                         code);
            });
            if (!goOn) return;
        }
    }
}

void PreviewDWG::Convert_Autocad_Drawing(CadPointArrays& points, std::vector<PRESENT::ModelTextRecord>& texts,
                                         int32_t& textCount, std::optional<BlockTable>& CAD_Blocks,
                                         std::optional<Lib_CADLayers::EntityTable>& entities,
                                         const More_CAD_Routines::ArcRangeTable* arcIntervals,
                                         const ConversionSwitches& sw, kvr::ui::StatusLine* progress) {
    kvr::ui::HourglassCursor busy;
    if (!sw.append) {
        startPointsAfresh(points);
        texts.assign(11, PRESENT::ModelTextRecord{});
        textCount = 0;
        entities.emplace();
    }
    // Appending to a table that does not exist yet makes it: the entities
    // converted must not go unrecorded.
    if (!entities) entities.emplace();
    evenUp(points);
    if (textCount < 0) textCount = 0;
    if (texts.size() <= size_t(textCount)) texts.resize(size_t(textCount) + 1);
    if (!Collect) return;
    Errors::StepRunner run("Convert Autocad Drawing");
    BlockTable* blocks = mod_dispBlockDWG ? &*mod_dispBlockDWG : nullptr;
    BlockTableView source(blocks);
    CollectedBlocks collected(CAD_Blocks, blocks);
    CadConversionTables tables;
    tables.sourceBlocks = &source;
    tables.collectedBlocks = &collected;
    tables.entities = &entities;
    tables.layers = &layers_.layers();
    tables.layerVisible = &LayerVisibleFlags;
    tables.texts = &texts;
    tables.textCount = &textCount;
    tables.arcRange = arcIntervals;
    DwgCadTables textTables(layers_.layers(), Lib_CADLayers::CadLayerTable, entities);
    const size_t total = Collect->size();
    int32_t processed = 0;
    for (const auto& item : Collect->items()) {
        Mod_DWG& r = const_cast<Mod_DWG&>(item.second);
        r.Import_levels_as_Minus_Nine_Nine_Nine = Import_levels_as_Minus_Nine_Nine_Nine;
        r.ImportFeatureLabel = FeatureCADlabels ? 1 : 0;
        ++processed;
        const std::string& k = r.KeyType;
        const auto convert = [&](int16_t arcOption) {
            return run.step([&] {
                ImportEntityAsFeatures(r, points, tables, sw.lowestLevel, sw.highestLevel, sw.hiddenLayers,
                                       arcOption);
            });
        };
        bool goOn = true;
        if (k == "POINT" || k == "CIRCLE" || k == "FACE") goOn = convert(2);
        else if (k == "LINE" || k == "POLYLINE") goOn = !sw.lines || convert(2);
        else if (k == "ELLIPSE") goOn = !sw.ellipses || convert(2);
        else if (k == "SPLINE") goOn = !sw.splines || convert(2);
        else if (k == "INSERT" || k == "DIMENSION") goOn = !sw.inserts || convert(2);
        else if (k == "ARC") goOn = sw.arcs == 0 || convert(sw.arcs);
        else if (k == "TEXT" || k == "MTEXT" || k == "ATTDEF") {
            // The texts' layers go into CadLayerTable by another way.
            tables.layerAdded = nullptr;
            if (sw.texts)
                goOn = run.step([&] {
                    Lib_Autocad::AddTextEntity(ModDwgTextEntity(r), texts, textCount, textTables, sw.lowestLevel,
                                               sw.highestLevel, 1, 0, false);
                });
        } else if (k == "HATCH" && sw.hatches) {
            tables.layerAdded = nullptr;
            Lib_Autocad::ImportHatch();
        }
        if (!goOn) return;
        if (processed % 100 == 0) {
            if (progress) {
                progress->setSimpleText("processed " + std::to_string(processed) + " of " + std::to_string(total) +
                                        " objects");
                progress->Refresh();
            }
            kvr::ui::interaction().processEvents();
            // Anything may have written CadLayerTable meanwhile.
            tables.layerAdded = nullptr;
        }
    }
    // Layers used only inside blocks join the model's layer table too.
    if (!blocks) return;
    const auto& records = layers_.layers();
    for (const auto& b : blocks->items())
        for (const auto& e : b.second.Entities.items()) {
            const int32_t n = e.second.p_LayerNo;
            if (n >= 0 && size_t(n) < records.size())
                Lib_CADLayers::AddLayersToLayersList(Lib_CADLayers::CadLayerTable, records[size_t(n)]);
        }
}

}  // namespace Lib_DWGImport
