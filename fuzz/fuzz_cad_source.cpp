// Fuzz target: a text or binary DXF drawing walked by the CAD drawing source
// into entities, with its linetypes turned into strokes and every entity
// through the records' shared conversion steps. Every box is answered by the
// mode byte's button. Entities must come out whole: a class name, a box that
// is empty or ordered, attributes only on block references. The converters
// registered in the converter table (lines, polylines with their arcs,
// faces, points, viewports, hatches; arcs, circles, ellipses, splines; texts
// and attribute definitions; block references and dimensions) take every
// entity of their class, block entities too: a kept record holds its points,
// each kind a bounded number; an arc also explodes into labelled points. The
// layouts and text styles are taken. The walk that reads values only when
// asked hands over the same entities, in the same order, and stops where the
// read stops; each other entity is asked for and must be the read's.
#include <cstdint>
#include <string>

#include "CadConverters.h"
#include "CadReaderLayers.h"
#include "DWG_Attributes.h"
#include "CadSource.h"
#include "../tests/cad/CadEntityDump.h"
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
        Lib_DWGImport::registerCadConverters(t, faces);
        return t;
    };
    static const Lib_DWGImport::CadConverterTable asFaces = table(true), asPolylines = table(false);
    const Lib_DWGImport::CadConverterTable& converters = in.mode & 2 ? asPolylines : asFaces;
    Lib_DWGImport::RecordTable records;
    Lib_DWGImport::CadReaderLayers readerLayers;
    const More_CAD_Routines::ArcRangeTable fine{{0, 1e9, 0.25}};
    CadFontTable fonts;
    // The bounds of a kept record of the curve, text and block kinds.
    auto check = [&](const kvr::cad::CadEntity& e, Mod_DWG& kept) {
        const std::string& kind = kept.KeyType;
        if (kept.NoPoints < 0) __builtin_trap();
        const size_t n = size_t(kept.NoPoints);
        if (kind == "ARC" || kind == "ELLIPSE") {
            if (n < 1 || n > size_t(Lib_DWGImport::MaxCurvePoints) + 3) __builtin_trap();
            if (kind == "ARC") {
                std::vector<std::string> labels{""};
                std::vector<double> X{0}, Y{0}, Z{0};
                int32_t count = 0;
                kept.ExplodeARC(1, nullptr, count, labels, X, Y, Z, "F", 1);
                if (count != 3 || labels[1] != "F/ST") __builtin_trap();
            }
        } else if (kind == "SPLINE") {
            if (n > SPLINE::MaxVertices) __builtin_trap();
        } else if (kind == "TEXT" || kind == "ATTDEF") {
            if (n < 1 || n > e.text.size() / 2 + 1) __builtin_trap();
        } else if (kind == "INSERT" || kind == "CIRCLE") {
            if (n != 0 || kept.attributes().size() != e.attributes.size()) __builtin_trap();
        }
    };
    auto convertOther = [&](const kvr::cad::CadEntity& e) {
        CadConversionInput c;
        c.entity = &e;
        c.layerName = e.layer;
        c.linetype = e.linetype;
        c.arcOption = in.mode & 4 ? 1 : 2;
        c.ellipseOption = in.mode & 8 ? 1 : 2;
        c.arcRange = c.ellipseRange = c.splineRange = in.mode & 16 ? &fine : nullptr;
        c.fonts = &fonts;
        c.readerLayers = &readerLayers;
        Mod_DWG r;
        const Lib_DWGImport::CadConverter* converter = converters.find(e.className);
        if (converter && (*converter)(r, c)) check(e, r);
    };
    std::vector<std::string> dumps;
    const bool done = source.read([&](const kvr::cad::CadEntity& e) {
        ++entities;
        dumps.push_back(kvr::test::dumpEntity(e));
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
        const std::string kind = e.className;
        const bool linear = kind == "AcDbLine" || kind == "AcDbPoint" || kind == "AcDbFace" || kind == "AcDbViewport" ||
                            kind == "AcDbHatch" || kind.find("Polyline") != std::string::npos;
        if (!linear) {
            convertOther(e);
        } else if (Lib_DWGImport::convertEntity(converters, c, "fuzz.dxf", records) ==
                       Lib_DWGImport::Conversion::Kept &&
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
    for (const kvr::cad::CadBlockDefinition& b : source.blocks()) {
        (void)source.blockBox(b.name);
        for (const kvr::cad::CadEntity& e : b.entities) convertOther(e);
    }
    fonts = CadFontTable(source.styles());
    const Lib_CADLayers::KeyedTable<cls_DWG_Layout> layouts = layoutsOf(source);
    for (const auto& [name, layout] : layouts.items())
        if (name != layout.Name) __builtin_trap();
    (void)entities;
    kvr::cad::CadSource walked(std::string(in.bytes), "fuzz.dxf");
    size_t n = 0;
    const bool walkDone = walked.walk([&](const kvr::cad::CadWalkEntity& e) {
        if (n >= dumps.size()) __builtin_trap();
        if (n % 2 == 0 && kvr::test::dumpEntity(e.entity()) != dumps[n]) __builtin_trap();
        // The dump begins with the type.
        if (dumps[n].rfind(std::to_string(e.type().size()) + ":" + std::string(e.type()) + " ", 0) != 0) __builtin_trap();
        ++n;
    });
    if (walkDone != done || n != dumps.size()) __builtin_trap();
    return 0;
}
