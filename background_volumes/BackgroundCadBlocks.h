#pragma once
// The block inserts of a background model's point features over its CAD
// cache's block table (seen through the CAD drawing's BlockTableView).
#include <memory>

#include "CadBlockAccess.h"
#include "CadXmlCache.h"
#include "PointFeaturesInPlan.h"

namespace kvr::background {

// The point features' block inserts over a block table and an entity table
// (either may be null), drawn by the CAD drawing's Draw_CAD_Insert.
std::unique_ptr<feature_Render::CadBlockInserts> cacheBlockInserts(Lib_DWGImport::BlockTable* blocks,
                                                                   const Lib_CADLayers::EntityTable* entities);

}  // namespace kvr::background
