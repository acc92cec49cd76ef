/*
 * Builds the global layer and entity tables that the CAD dialog tests read. setLayers and
 * setEntities fill them from hand-made records. loadSampleDrawingTables fills them from the sample
 * DXF through CadSource. setEntities and the loader rebuild CadEntityEditTable from the entity
 * table, so these must run before a grid logic loads.
 */
#include "CadDialogTestSupport.h"

#include <gtest/gtest.h>

#include "CadEntityData.h"
#include "CadEntityEditTable.h"
#include "CadSource.h"
#include "TestSupport.h"

namespace cadtest {

using namespace Lib_CADLayers;

// Fixed flags and a 0.2 width, so tests vary only name, colour, visibility and line type.
KVR_Layers layer(const std::string& name, int32_t colour, bool visible, const std::string& lineType) {
    KVR_Layers l;
    l.Name = name;
    l.Colour = colour;
    l.Visible = visible;
    l.IncModel = true;
    l.XSection = true;
    l.LineWidth = 0.2;
    l.LineType = lineType;
    return l;
}

void setLayers(const std::vector<KVR_Layers>& layers) {
    CadLayerTable.emplace();
    // Each layer is stored under the key GenerateLayerKey makes from its name.
    for (const auto& l : layers) CadLayerTable->addFirst(GenerateLayerKey(l.Name), l);
}

CAD_Layer_Data entity(const std::string& kind, const std::string& handle, const std::string& layerName, int32_t colour,
                      int16_t brk, const std::string& lineType) {
    CAD_Layer_Data e;
    // Unlisted numbers go in as zero, and the box flag as false.
    e.Add_Entity(handle, kind, lineType, layerName, colour, 0, brk, 0, 0, 0, 0, false);
    return e;
}

void setEntities(const std::vector<CAD_Layer_Data>& records) {
    Lib_DWGImport::CadEntityTable.emplace();
    // Stored under kind plus handle, the same key the loader below uses.
    for (const auto& e : records) Lib_DWGImport::CadEntityTable->addFirst(e.KeyType + e.Handle, e);
    FillEntityEditTable(Lib_DWGImport::CadEntityTable);
}

void loadSampleDrawingTables() {
    kvr::cad::CadSource source = kvr::cad::CadSource::open((kvr::test::samplesFolder() / "job/Coord/drawing.dxf").string());
    ASSERT_TRUE(source.readAll());
    for (const auto& l : source.layers()) {
        kvr::cad::CadEntity colourOf;  // an entity of the layer's own colour
        colourOf.layer = l.name;
        // Dropping the sign lets entityColour resolve the layer's own colour.
        colourOf.colourNumber = static_cast<int16_t>(l.colourNumber < 0 ? -l.colourNumber : l.colourNumber);
        colourOf.trueColour = l.trueColour;
        AddLayersToLayersList(CadLayerTable, {l.name, source.entityColour(colourOf), l.linetype, l.visible()});
    }
    Lib_DWGImport::CadEntityTable.emplace();
    for (const auto& e : source.spaceEntities()) {
        std::string kind = e.type;
        // LWPOLYLINE and MTEXT fold into POLYLINE and TEXT. DXF colour 256, by layer, is stored as
        // -1.
        if (kind == "LWPOLYLINE") kind = "POLYLINE";
        if (kind == "MTEXT") kind = "TEXT";
        const int32_t colour = e.colourNumber == 256 ? -1 : source.entityColour(e);
        // LINE, POLYLINE and ARC start with Break 1, and other kinds with 0.
        const bool breaks = kind == "LINE" || kind == "POLYLINE" || kind == "ARC";
        CAD_Layer_Data d;
        d.Add_Entity(e.handle, kind, e.linetype, e.layer, colour, 0, breaks ? 1 : 0, e.box.min.x, e.box.min.y,
                     e.box.max.x, e.box.max.y, !e.box.empty());
        Lib_DWGImport::CadEntityTable->addFirst(kind + e.handle, d);
    }
    FillLayersInUseTable(Lib_DWGImport::CadEntityTable);
    FillEntityEditTable(Lib_DWGImport::CadEntityTable);
}

QImage picture(const char* name) { return dwg_import::customPicture(name); }

}  // namespace cadtest
