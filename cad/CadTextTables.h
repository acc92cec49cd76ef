#pragma once
// The CAD text converters' view of the entity model (dxf_import's
// CadRecords.h): a text record as a CadTextEntity, and the reader's layer
// list with the CAD layer table and the entity data table as CadTables.
#include <optional>
#include <vector>

#include "CadRecords.h"
#include "Lib_CADLayers.h"
#include "Mod_DWG.h"

namespace Lib_DWGImport {

// A "TEXT" record as the text converters read it (the record must outlive it).
class ModDwgTextEntity : public Lib_Autocad::CadTextEntity {
public:
    explicit ModDwgTextEntity(const Mod_DWG& record) : r_(record) {}
    const Mod_DWG& record() const { return r_; }
    int32_t p_LayerNo() const override { return r_.p_LayerNo; }
    int32_t NoPoints() const override { return r_.NoPoints; }
    std::string Text(int32_t point) const override { return r_.Text(point); }
    double X_Data(int32_t point) const override { return r_.X_Data(point); }
    double Y_Data(int32_t point) const override { return r_.Y_Data(point); }
    double Z_Data(int32_t point) const override { return r_.Z_Data(point); }
    double p_Size() const override { return r_.p_Size(); }
    double p_Rotation() const override { return r_.p_Rotation(); }

private:
    const Mod_DWG& r_;
};

// The reader's layers (1-based; entry 0 unused) with the tables a
// conversion records into: the layer table (CadLayerTable unless given) and
// the entity data table (CadEntityTable unless given).
class DwgCadTables : public Lib_Autocad::CadTables {
public:
    DwgCadTables(std::vector<Lib_CADLayers::CadLayerRecord> layers,
                 std::optional<Lib_CADLayers::LayerTable>& layerTable,
                 std::optional<Lib_CADLayers::EntityTable>& entityTable);
    bool layerVisible(int32_t layerNo) const override;
    void addLayerToTable(int32_t layerNo) override;
    // Only records seen through ModDwgTextEntity can be recorded.
    void addEntityToTable(const Lib_Autocad::CadTextEntity& entity) override;

private:
    const Lib_CADLayers::CadLayerRecord& layer(int32_t layerNo) const;
    std::vector<Lib_CADLayers::CadLayerRecord> layers_;
    std::optional<Lib_CADLayers::LayerTable>& layerTable_;
    std::optional<Lib_CADLayers::EntityTable>& entityTable_;
};

}  // namespace Lib_DWGImport
