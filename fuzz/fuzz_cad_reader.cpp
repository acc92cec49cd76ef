// Fuzz target: a text or binary DXF drawing read by the CAD drawing reader
// as its owner reads one: the block definitions first (nested blocks before
// the blocks placing them), then the model or, by the mode byte, the paper
// space into records through the entity dispatcher. Every box is answered by
// the mode byte's button. What is taken must agree with the tables: as many
// records as the count, none under an empty handle, per-kind counts adding
// up to the records, layer numbers within the layer list, style entries only
// of stored records; the extents, the nearest-entity search and the record
// details run over the records with every layer shown; then the spot heights
// and the conversion into coded points, texts and entity data, whose arrays
// must stay of one size past their counts, with a finite level for every
// spot height and entity data only of stored records.
#include <cmath>
#include <cstdint>
#include <string>

#include "CadSource.h"
#include "FuzzSupport.h"
#include "PreviewDWG.h"
#include "ReadBlockEntities.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const kvr::fuzz::Input in = kvr::fuzz::begin(data, size);
    Lib_DWGImport::PreviewDWG reader;
    Lib_DWGImport::BlockReadOptions options;
    options.threeDFaces = in.mode & 2;
    options.importText = !(in.mode & 4);
    {
        kvr::cad::CadSource blocks(std::string(in.bytes), "fuzz.dxf");
        blocks.readAll();
        Lib_DWGImport::ReadBlockDefinitions(blocks, *reader.mod_dispBlockDWG, options);
    }
    for (const auto& [key, block] : reader.mod_dispBlockDWG->items())
        if (key.empty() || block.Entity_Count() != int32_t(block.Entities.size())) __builtin_trap();
    kvr::cad::CadSource source(std::string(in.bytes), "fuzz.dxf");
    const bool read = reader.ReadDrawing(source, in.mode & 1, options);
    const auto& records = *reader.Collect;
    if (int32_t(records.size()) != reader.EntityCount() || read != (reader.EntityCount() > 0)) __builtin_trap();
    const CadEntityCounts& c = reader.counts();
    const int32_t kinds = c.Count_Point + c.Count_Circle + c.Count_Text + c.Count_line + c.Count_PolyLine +
                          c.Count_Arc + c.Count_Ellispse + c.Count_Spline + c.Count_Insertions + c.Count_Face +
                          c.Count_VP + c.Count_Hatch;
    if (kinds != reader.EntityCount()) __builtin_trap();
    for (const auto& [key, r] : records.items()) {
        if (key.empty() || key != r.Handle() || r.KeyType.empty()) __builtin_trap();
        if (r.p_LayerNo < 0 || r.p_LayerNo > reader.Number_Of_Layers()) __builtin_trap();
    }
    for (const auto& [key, d] : reader.EntityLayerData()->items())
        if (!records.contains(d.Handle)) __builtin_trap();
    for (int32_t i = 1; i <= reader.Number_Of_Layers(); ++i) reader.setLayer_Visible(i, true);
    double minX, maxX, minY, maxY;
    std::vector<Lib_DWGImport::CadExtentsRow> rows;
    reader.ReturnMaxMin(minX, maxX, minY, maxY, &rows, true);
    if (!rows.empty() && (minX > maxX || minY > maxY)) __builtin_trap();
    std::string handle;
    int32_t vertex = 0;
    if (reader.FindNearestEntity(0, 0, false, handle, vertex, in.mode & 8) && !records.contains(handle))
        __builtin_trap();
    int32_t count, colour, sel;
    std::vector<double> x, y, z;
    std::string key, layer, linetype;
    for (const auto& [k, r] : records.items())
        reader.Return_Mod_Details_By_Entity(&r, count, x, y, z, key, layer, linetype, colour, sel);

    const auto wellFormed = [](const Lib_DWGImport::CadPointArrays& p) {
        return p.count >= 0 && size_t(p.count) < p.labels.size() && p.X.size() == p.labels.size() &&
               p.Y.size() == p.labels.size() && p.Z.size() == p.labels.size();
    };
    Lib_DWGImport::CadPointArrays points;
    std::optional<Lib_DWGImport::BlockTable> blocks;
    std::string code = (in.mode & 16) ? "" : "SH", blockCode = (in.mode & 32) ? "B" : "";
    reader.Import_SpotHeight(points, in.mode & 64, false, -1000, 1000, code, true, -1e6, 1e6, blockCode, blocks);
    // An empty code becomes "PL" once a point takes it.
    if (!wellFormed(points) || (code != "SH" && code != "PL" && !code.empty())) __builtin_trap();
    for (int32_t i = 1; i <= points.count; ++i)
        if (!std::isfinite(points.Z[size_t(i)]) || points.labels[size_t(i)].empty()) __builtin_trap();
    std::vector<PRESENT::ModelTextRecord> texts;
    int32_t textCount = 0;
    std::optional<Lib_CADLayers::EntityTable> entities;
    Lib_DWGImport::PreviewDWG::ConversionSwitches sw;
    sw.hiddenLayers = in.mode & 128;
    sw.append = in.mode & 8;
    reader.Convert_Autocad_Drawing(points, texts, textCount, blocks, entities, nullptr, sw, nullptr);
    if (!wellFormed(points) || textCount < 0 || size_t(textCount) >= texts.size() || !entities) __builtin_trap();
    for (const auto& [key, d] : entities->items())
        if (!records.contains(d.Handle)) __builtin_trap();
    return 0;
}
