#pragma once
// "CAD_" feature codes traced back to the CAD data: a code names a block
// (its point-feature definition) or an entity whose linetype has a
// line-feature definition, which takes the entity's colour and break kind;
// the line-feature definition of a coded line; the plan extents of a block
// insert. And the resolver that hands these to the feature-code lookups.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "CadBlockAccess.h"
#include "DWG_Linetypes.h"
#include "FeatureCodeLookup.h"
#include "FeatureDefs.h"
#include "FeatureItems.h"
#include "Lib_CADLayers.h"

namespace Lib_DWGImport {

// The number of the definition a "CAD_" code resolves to (0 or less: none).
// A code whose name part (between "CAD_" and the last "_", as a layer key)
// names a block of the block table sets isBlock and gives the block's Index;
// otherwise (or with an Index of 0) the entity under the code's key (the
// code after "CAD_" as a layer key, then the part after the last "_") gives
// its linetype's Index, that definition takes the entity's colour (by layer
// through CadLayerTable) and break kind, and name becomes "CAD_" + the
// linetype's name. A definition number past the definitions is returned but
// nothing is written into it. Errors are reported as "CheckCADFeat".
int16_t CheckCADFeat(const std::string& code, FeatFile::LineFeatureDefTable& lineDefs, int lineDefCount,
                     const FeatFile::PointFeatureDefTable& pointDefs, int pointDefCount, bool& isBlock,
                     std::string& name, CadBlockTableView* blocks, LinetypeTable* linetypes,
                     Lib_CADLayers::EntityTable* entities);

// The line-feature definition of a line item: a CAD line (DefIndex
// CadLineIndex) through the entity table by its code (Suffix less "CAD_"
// and every "_"), taking the entity's break kind; any other its own
// DefIndex, or 0 when that lies past the definitions. Below 1: none.
int32_t Return_LineIndex(const FeatFile::LineFeatureDefTable& lineDefs, feature_Render::LineFeatureItem& item,
                         const Lib_CADLayers::EntityTable* entities);

// The plan extents of one insert of the block: the block's extents with its
// base point, scaled (0 as 1), turned by `rotation` degrees and moved to
// (x, y); all four corners are taken, so minX <= maxX and minY <= maxY. An
// absent table or unknown block leaves the four values. Returns 0.
int32_t Return_CAD_Insert_MaxMix(const std::string& blockName, double x, double y, double rotation, double scaleX,
                                 double scaleY, double& minX, double& maxX, double& minY, double& maxY,
                                 CadBlockTableView* blocks);

// The CAD tables a resolution reads (any may be absent).
struct CadCodeTables {
    CadBlockTableView* blocks = nullptr;
    LinetypeTable* linetypes = nullptr;
    Lib_CADLayers::EntityTable* entities = nullptr;
};

// The feature-code lookups' view of CheckCADFeat. A block resolution marks
// its point definition as standing for a CAD block.
class CadFeatureCodeResolver final : public feature_Render::CadCodeResolver {
public:
    CadFeatureCodeResolver(CadCodeTables tables, FeatFile::LineFeatureDefTable& lineDefs,
                           FeatFile::PointFeatureDefTable& pointDefs)
        : tables_(tables), lines_(lineDefs), points_(pointDefs) {}
    bool resolve(const std::string& code, int32_t& pointIndex, bool& isLine) const override;

private:
    CadCodeTables tables_;
    FeatFile::LineFeatureDefTable& lines_;
    FeatFile::PointFeatureDefTable& points_;
};

// The program's block and linetype tables, as the CAD cache keeps them; the
// CAD cache sets these (until then there are none). The entity table is
// CadEntityTable.
void setProgramCadTables(std::function<CadBlockTableView*()> blocks, std::function<LinetypeTable*()> linetypes);
CadCodeTables programCadTables();

// A resolver over the program's CAD tables as they stand, for one feature
// build over these definitions.
std::unique_ptr<feature_Render::CadCodeResolver> makeProgramCadResolver(FeatFile::LineFeatureDefTable& lines,
                                                                         FeatFile::PointFeatureDefTable& points);

}  // namespace Lib_DWGImport
