#pragma once
// CAD entities turned into coded survey points: each entity becomes points
// whose labels name it ("CAD_" codes) with "/ST" on the point that starts a
// line and the parameters of circles ("/C" diameter) and inserts ("/R"
// rotation in degrees, "/S" and "/W" scales), all numbers "0.000" with a
// "." whatever the locale. Alongside, the entity's style goes into the
// entity table, its layer into CadLayerTable, its attribute texts into the
// free texts, and the blocks that inserts place are collected.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "CadBlockAccess.h"
#include "CadLabelList.h"
#include "Lib_CADLayers.h"
#include "Mod_DWG.h"
#include "More_CAD_Routines.h"
#include "PresentationData.h"

namespace Lib_DWGImport {

// The output points (slot 0 unused; points 1 to count; the four arrays
// always of one size, grown in steps) and the tables of one conversion run.
struct CadPointArrays {
    CadLabelList labels{std::string()};
    std::vector<double> X{0.0}, Y{0.0}, Z{0.0};
    int32_t count = 0;
    int32_t upperBound() const { return static_cast<int32_t>(labels.size()) - 1; }
    // All four arrays to upper bound n (kept content; new slots 0 and empty).
    void growTo(int32_t n);
};

struct CadConversionTables {
    CadBlockTableView* sourceBlocks = nullptr;
    CadBlockTableView* collectedBlocks = nullptr;
    std::optional<Lib_CADLayers::EntityTable>* entities = nullptr;
    const std::vector<Lib_CADLayers::CadLayerRecord>* layers = nullptr;  // by layer number
    // The reader's layer visibility by layer number (the drawing reader's
    // LayerVisibleFlags); a number outside it, or none given, is hidden.
    const std::vector<bool>* layerVisible = nullptr;
    std::vector<PRESENT::ModelTextRecord>* texts = nullptr;
    int32_t* textCount = nullptr;
    const More_CAD_Routines::ArcRangeTable* arcRange = nullptr;
    // The layer record this run last put into CadLayerTable (none: null).
    // Putting it in again changes nothing while nothing else writes the
    // table, so it is not put in again: whoever lets anything else write
    // CadLayerTable between conversions of the run sets this back to null.
    mutable const Lib_CADLayers::CadLayerRecord* layerAdded = nullptr;
};

// Converts one entity (see the header comment). Unless allLayers, an entity
// on a hidden layer converts to nothing; an INSERT or DIMENSION on a hidden
// layer gives no point even with allLayers (its record, layer and
// attribute texts still go in). The level range is on unless lowest is
// -1e38 or highest 1e38; a FACE's vertices are always held to it, and a
// face vertex already stored among points 1 to count is not stored again.
// Errors are reported as "Draw DXF" (an overflow skips its step silently).
void ImportEntityAsFeatures(const Mod_DWG& entity, CadPointArrays& out, const CadConversionTables& tables,
                            double lowestLevel, double highestLevel, bool allLayers, int16_t arcOption);

// Collects the block of the name and, once each, every block it places at
// any depth, into `collected` (emptied first with reset). Returns the number
// of blocks collected. Errors are reported as "Add)Cad_Blocks".
int32_t Add_Cad_Blocks(const std::string& blockName, CadBlockTableView* source, CadBlockTableView& collected,
                       bool reset);

// The "0.000" form of a label number, with "." whatever the locale.
std::string labelNumber(double value);

}  // namespace Lib_DWGImport
