// Fuzz target: a text or binary DXF drawing walked by the CAD drawing source
// into entities, with its linetypes turned into strokes and every entity
// through the records' shared conversion steps. Every box is answered by the
// mode byte's button. Entities must come out whole: a class name, a box that
// is empty or ordered, attributes only on block references. The converters
// registered in the converter table (lines, polylines with their arcs,
// faces, points, viewports, hatches) take every entity of their class: a
// kept record holds its points, a bulged segment a bounded number.
#include <cstdint>
#include <string>

#include "CadLinearConversion.h"
#include "CadSource.h"
#include "DWG_Linetypes.h"
#include "FuzzSupport.h"
#include "Mod_DWG.h"
#include "RtError.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const kvr::fuzz::Input in = kvr::fuzz::begin(data, size);
    kvr::cad::CadSource source(std::string(in.bytes), "fuzz.dxf");
    size_t entities = 0;
    // 3D faces as faces or, by the mode byte, as polylines.
    auto table = [](bool faces) {
        Lib_DWGImport::CadConverterTable t;
        Lib_DWGImport::registerLinearConverters(t, faces);
        return t;
    };
    static const Lib_DWGImport::CadConverterTable asFaces = table(true), asPolylines = table(false);
    const Lib_DWGImport::CadConverterTable& converters = in.mode & 2 ? asPolylines : asFaces;
    Lib_DWGImport::RecordTable records;
    source.read([&](const kvr::cad::CadEntity& e) {
        ++entities;
        if (e.className.empty() || e.type.empty()) __builtin_trap();
        if (!e.box.empty() && (e.box.min.y > e.box.max.y || e.box.min.z > e.box.max.z)) __builtin_trap();
        if (!e.attributes.empty() && e.className != "AcDbBlockReference" && e.className != "AcDbMInsertBlock")
            __builtin_trap();
        if (e.bulges.size() > e.vertices.size()) __builtin_trap();
        CadConversionInput c;
        c.entity = &e;
        c.layerName = e.layer;
        c.linetype = e.linetype;
        c.colour = source.entityColour(e);
        c.importLevelMin = 0;
        Mod_DWG r;
        r.beginConversion("LINE", c);
        double x, y, z;
        if (r.takePoint(c, e.start, x, y, z, true)) {
            r.sizePointLists(1);
            r.appendPoint(x, y, z);
        }
        if (r.p_LayerKey != Lib_CADLayers::GenerateLayerKey(e.layer)) __builtin_trap();
        CadEntityCounts counts;
        c.counts = &counts;
        const size_t before = records.size();
        if (Lib_DWGImport::convertEntity(converters, c, "fuzz.dxf", records) == Lib_DWGImport::Conversion::Kept &&
            records.size() > before) {
            const Mod_DWG& kept = records.items().back().second;
            const size_t corners = e.vertices.size() + e.corners.size() + 2;
            if (kept.NoPoints < 1 || size_t(kept.NoPoints) > corners * (More_CAD_Routines::MaxArcSegmentSteps + 2))
                __builtin_trap();
        }
    });
    for (const kvr::cad::CadLinetypeEntry& l : source.linetypes()) {
        DWG_Linetypes t;
        t.Add_Linetype(l.name, l.description, l.pattern, "fuzz.dxf");
        if (t.IsConverted() && (t.ConvertedCount() < 1 || t.ConvertedStrokes().size() != size_t(t.ConvertedCount()) + 1))
            __builtin_trap();
    }
    for (const kvr::cad::CadBlockDefinition& b : source.blocks()) (void)source.blockBox(b.name);
    (void)entities;
    return 0;
}
